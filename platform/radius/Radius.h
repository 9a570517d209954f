#pragma once
// RADIUS authentication of one user name and password (RFC 2865, PAP), in place of the
// closed RADIUS library.
//
// The request carries User-Name, User-Password (hidden with the shared secret), the
// NAS-Identifier when one is given, and a Message-Authenticator (RFC 3579). A reply counts
// only when it comes from the server's address and port, carries the request's identifier,
// proves the shared secret in its Response Authenticator and, when it has a
// Message-Authenticator, in that too; anything else is dropped and the wait goes on.
//
// Settings, machine registry values under "SOFTWARE\Sorrel Velmora\Server" (REG_DWORD or
// a decimal REG_SZ):
//   "RadiusTimeout"                      seconds to wait for each try, default 3 (1..60)
//   "RadiusTries"                        sends of the request, default 3 (1..10)
//   "RadiusRequireMessageAuthenticator"  1 (the default): a reply without one is refused;
//                                        0 accepts one from an old server

#include <cstddef>
#include <cstdint>
#include <string>

// Results of RADIUS_Authen: only 0 is an acceptance.
enum RadiusResult : int {
  kRadiusAccepted = 0,
  kRadiusRejected = 1,     // Access-Reject
  kRadiusChallenged = 2,   // Access-Challenge: PAP cannot answer it
  kRadiusNoReply = 3,      // no valid reply within the tries
  kRadiusBadArgument = 4,  // missing server, secret or user, or a text too long
  kRadiusNetworkError = 5  // the server name does not resolve, or no socket
};

// server: host name or address; port 0 means 1812; nasIdentifier: sent as NAS-Identifier
// when not empty; result: 10 bytes or null, gets the reply code as decimal text;
// replyMessage: 257 bytes or null, gets the Reply-Message texts of an accepted or refused
// reply, cut to 256 bytes; without a valid reply, why a reply that proved the secret was
// refused (a missing or wrong Message-Authenticator), else empty.
int RADIUS_Authen(const char* server, int port, const char* secret, const char* nasIdentifier,
                  const char* user, const char* password, char* result, char* replyMessage);

struct RadiusSettings {
  int timeoutSeconds = 3;
  int tries = 3;
  bool requireMessageAuthenticator = true;
};
RadiusSettings ReadRadiusSettings();

// Packet building blocks, for the exchange and for test responders. Byte strings.
namespace radius {

inline constexpr uint8_t kAccessRequest = 1, kAccessAccept = 2, kAccessReject = 3,
                         kAccessChallenge = 11;
inline constexpr uint8_t kUserName = 1, kUserPassword = 2, kReplyMessage = 18, kNasIdentifier = 32,
                         kMessageAuthenticator = 80;

std::string Md5(const std::string& bytes);
std::string HmacMd5(const std::string& key, const std::string& bytes);
// User-Password hiding of RFC 2865 section 5.2 (password up to 128 bytes).
std::string HidePassword(const std::string& password, const std::string& secret,
                         const std::string& authenticator);
std::string RevealPassword(const std::string& hidden, const std::string& secret,
                           const std::string& authenticator);
// One attribute: type, length, value (value up to 253 bytes).
std::string Attribute(uint8_t type, const std::string& value);
// A packet with its length set: code, identifier, authenticator (16 bytes), attributes.
std::string Packet(uint8_t code, uint8_t identifier, const std::string& authenticator,
                   const std::string& attributes);
// Fills the value of a Message-Authenticator attribute already in the packet (16 bytes of
// anything): HMAC-MD5 over the packet with that value zeroed. For a reply, the
// authenticator field must hold the request's authenticator while this runs.
bool SignMessageAuthenticator(std::string& packet, const std::string& secret);
// Sets the Response Authenticator of a reply to the request with requestAuthenticator.
void SignResponse(std::string& reply, const std::string& requestAuthenticator,
                  const std::string& secret);
// Whether a datagram is a valid reply to the request with that identifier and authenticator:
// a known code, the identifier, a well-formed attribute list, the Response Authenticator and
// the Message-Authenticator (when present, or required) proving the secret. code and
// message (the Reply-Message texts, at most 256 bytes) are set for a valid reply. A reply
// whose Response Authenticator proves the secret but whose Message-Authenticator is missing
// (when required) or wrong sets refusal (when given) to why it was refused.
bool CheckReply(const std::string& datagram, uint8_t identifier,
                const std::string& requestAuthenticator, const std::string& secret,
                bool requireMessageAuthenticator, uint8_t& code, std::string& message,
                std::string* refusal = nullptr);
// The value of the first attribute of that type; false when absent or the packet is malformed.
bool FindAttribute(const std::string& packet, uint8_t type, std::string& value);

}  // namespace radius
