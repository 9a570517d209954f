// Replies to an Access-Request: raw datagrams, and replies that prove the shared secret
// around attribute lists taken from the input, so the attribute walk is reached too.
#include "platform/radius/Radius.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Drives the reply check in two ways, chosen by the lowest bit of the first input byte. Raw
// datagrams must merely yield a known code and a short message if taken. Signed replies are built
// from the input, and a separate attribute walk predicts whether the check takes them; any
// disagreement aborts. A taken reply may then be altered in one octet and must be refused.
const std::string kSecret = "fuzz-shared-secret";
const std::string kRequestAuth = "0123456789abcdef";
constexpr uint8_t kIdentifier = 42;

struct Walk {
  bool wellFormed = true;
  int messageAuthenticators = 0;
};

// Attribute list from offset 20 to the header's length.
Walk WalkAttributes(const std::string& packet) {
  Walk w;
  size_t len = (static_cast<uint8_t>(packet[2]) << 8) | static_cast<uint8_t>(packet[3]);
  for (size_t i = 20; i < len;) {
    // The length octet counts the type and itself, so a value below 2 is malformed, and 0 would
    // keep the loop from advancing.
    if (len - i < 2 || static_cast<uint8_t>(packet[i + 1]) < 2 ||
        i + static_cast<uint8_t>(packet[i + 1]) > len) {
      w.wellFormed = false;
      break;
    }
    if (static_cast<uint8_t>(packet[i]) == radius::kMessageAuthenticator) {
      ++w.messageAuthenticators;
      // 18 is type, length and a 16-octet value; another size spoils the list, but the walk goes
      // on counting.
      if (static_cast<uint8_t>(packet[i + 1]) != 18) w.wellFormed = false;
    }
    i += static_cast<uint8_t>(packet[i + 1]);
  }
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4000) return 0;
  const uint8_t mode = data[0];
  const bool require = mode & 0x10;
  std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  uint8_t code = 0;
  std::string message;

  if (!(mode & 1)) {
    std::string datagram(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (radius::CheckReply(datagram, kIdentifier, kRequestAuth, kSecret, require, code, message)) {
      if (code != radius::kAccessAccept && code != radius::kAccessReject &&
          code != radius::kAccessChallenge)
        std::abort();
      if (message.size() > 256) std::abort();
    }
    std::string value;
    radius::FindAttribute(datagram, radius::kReplyMessage, value);
    radius::RevealPassword(rest, kSecret, kRequestAuth);
    return 0;
  }

  // A reply signed with the secret: it must be taken exactly when its attributes are sound.
  static const uint8_t codes[] = {radius::kAccessAccept, radius::kAccessReject,
                                  radius::kAccessChallenge};
  // Bit 2 lets any code through, so refused codes are covered too; otherwise data[1] = 5 picks
  // index 2, a challenge.
  const uint8_t replyCode = (mode & 2) ? data[1] : codes[data[1] % 3];
  std::string attributes = rest;
  if (mode & 4)
    attributes += radius::Attribute(radius::kMessageAuthenticator, std::string(16, '\0'));
  std::string packet = radius::Packet(replyCode, kIdentifier, kRequestAuth, attributes);
  bool signedMa = false;
  std::string ignored;
  // This comes before SignResponse because the response authenticator covers the attributes,
  // including the value filled in here.
  if (radius::FindAttribute(packet, radius::kMessageAuthenticator, ignored) ||
      WalkAttributes(packet).messageAuthenticators > 0)
    signedMa = radius::SignMessageAuthenticator(packet, kSecret);
  radius::SignResponse(packet, kRequestAuth, kSecret);
  if (mode & 8) packet += std::string(data[1] % 7, '\x5a');  // octets past the length

  const Walk w = WalkAttributes(packet);
  const bool validCode = replyCode == radius::kAccessAccept || replyCode == radius::kAccessReject ||
                         replyCode == radius::kAccessChallenge;
  // Without a message authenticator the reply is taken only if none is required; a single one must
  // have been signed, and two or more mean refusal. The size limit always holds: at most 20 + 3998
  // + 18 = 4036 octets.
  const bool expected =
      validCode && w.wellFormed && 20 + attributes.size() <= 4096 &&
      (w.messageAuthenticators == 0 ? !require : (w.messageAuthenticators == 1 && signedMa));
  const bool taken =
      radius::CheckReply(packet, kIdentifier, kRequestAuth, kSecret, require, code, message);
  if (taken != expected) std::abort();
  if (taken && (code != replyCode || message.size() > 256)) std::abort();

  // Any changed octet within the length breaks the proof.
  if (taken && (mode & 0x20)) {
    // Leaves out the octets appended past the length, since changing those would not break the
    // proof.
    const size_t len = 20 + attributes.size();
    std::string forged = packet;
    // The XOR value runs from 1 to 4, never 0, so the octet always changes.
    forged[data[1] % len] ^= static_cast<char>(1 + (mode >> 6));
    if (radius::CheckReply(forged, kIdentifier, kRequestAuth, kSecret, require, code, message))
      std::abort();
  }
  return 0;
}
