#include "platform/radius/Radius.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/registry/Registry.h"
#include "platform/system/SecureRandom.h"

namespace radius {

std::string Md5(const std::string& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_md5(), nullptr)) return std::string();
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string HmacMd5(const std::string& key, const std::string& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, &n))
    return std::string();
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string HidePassword(const std::string& password, const std::string& secret,
                         const std::string& authenticator) {
  std::string padded = password;
  size_t len = padded.empty() ? 16 : (padded.size() + 15) / 16 * 16;
  padded.resize(len, '\0');
  std::string out;
  std::string previous = authenticator;
  for (size_t i = 0; i < len; i += 16) {
    std::string b = Md5(secret + previous);
    if (b.size() != 16) return std::string();
    std::string block(16, '\0');
    for (size_t j = 0; j < 16; ++j) block[j] = static_cast<char>(padded[i + j] ^ b[j]);
    out += block;
    previous = block;
  }
  return out;
}

std::string RevealPassword(const std::string& hidden, const std::string& secret,
                           const std::string& authenticator) {
  if (hidden.empty() || hidden.size() % 16 != 0) return std::string();
  std::string out;
  std::string previous = authenticator;
  for (size_t i = 0; i < hidden.size(); i += 16) {
    std::string b = Md5(secret + previous);
    if (b.size() != 16) return std::string();
    for (size_t j = 0; j < 16; ++j) out += static_cast<char>(hidden[i + j] ^ b[j]);
    previous = hidden.substr(i, 16);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string Attribute(uint8_t type, const std::string& value) {
  std::string a;
  a += static_cast<char>(type);
  a += static_cast<char>(value.size() + 2);
  return a + value;
}

std::string Packet(uint8_t code, uint8_t identifier, const std::string& authenticator,
                   const std::string& attributes) {
  std::string p;
  size_t len = 20 + attributes.size();
  p += static_cast<char>(code);
  p += static_cast<char>(identifier);
  p += static_cast<char>((len >> 8) & 0xff);
  p += static_cast<char>(len & 0xff);
  p += authenticator.substr(0, 16);
  p.resize(20, '\0');
  return p + attributes;
}

namespace {

// Offset of the first attribute of that type's value, or npos; npos also for a malformed list.
size_t AttributeOffset(const std::string& packet, uint8_t type, size_t* length, bool* malformed) {
  *malformed = false;
  if (packet.size() < 20) {
    *malformed = true;
    return std::string::npos;
  }
  size_t found = std::string::npos;
  size_t i = 20;
  while (i < packet.size()) {
    if (packet.size() - i < 2) {
      *malformed = true;
      return std::string::npos;
    }
    uint8_t t = static_cast<uint8_t>(packet[i]);
    size_t l = static_cast<uint8_t>(packet[i + 1]);
    if (l < 2 || i + l > packet.size()) {
      *malformed = true;
      return std::string::npos;
    }
    if (t == type && found == std::string::npos) {
      found = i + 2;
      *length = l - 2;
    }
    i += l;
  }
  return found;
}

}  // namespace

bool FindAttribute(const std::string& packet, uint8_t type, std::string& value) {
  size_t len = 0;
  bool malformed = false;
  size_t at = AttributeOffset(packet, type, &len, &malformed);
  if (malformed || at == std::string::npos) return false;
  value = packet.substr(at, len);
  return true;
}

bool SignMessageAuthenticator(std::string& packet, const std::string& secret) {
  size_t len = 0;
  bool malformed = false;
  size_t at = AttributeOffset(packet, kMessageAuthenticator, &len, &malformed);
  if (malformed || at == std::string::npos || len != 16) return false;
  std::memset(packet.data() + at, 0, 16);
  std::string mac = HmacMd5(secret, packet);
  if (mac.size() != 16) return false;
  packet.replace(at, 16, mac);
  return true;
}

void SignResponse(std::string& reply, const std::string& requestAuthenticator,
                  const std::string& secret) {
  if (reply.size() < 20) return;
  std::string work = reply;
  work.replace(4, 16, requestAuthenticator.substr(0, 16));
  reply.replace(4, 16, Md5(work + secret));
}

}  // namespace radius

namespace {

constexpr char kSettingsKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

int ReadIntSetting(const char* name, int fallback, int low, int high) {
  uint32_t dword = 0;
  long value = fallback;
  if (platform::RegReadDword(platform::HKEY_LOCAL_MACHINE, kSettingsKey, name, dword)) {
    value = static_cast<long>(dword);
  } else {
    std::string text;
    if (!platform::RegReadString(platform::HKEY_LOCAL_MACHINE, kSettingsKey, name, text))
      return fallback;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return fallback;
  }
  if (value < low || value > high) return fallback;
  return static_cast<int>(value);
}

bool SameAddress(const sockaddr_storage& a, socklen_t alen, const sockaddr* b) {
  if (a.ss_family != b->sa_family) return false;
  if (a.ss_family == AF_INET) {
    auto* x = reinterpret_cast<const sockaddr_in*>(&a);
    auto* y = reinterpret_cast<const sockaddr_in*>(b);
    return alen >= sizeof(sockaddr_in) && x->sin_port == y->sin_port &&
           x->sin_addr.s_addr == y->sin_addr.s_addr;
  }
  if (a.ss_family == AF_INET6) {
    auto* x = reinterpret_cast<const sockaddr_in6*>(&a);
    auto* y = reinterpret_cast<const sockaddr_in6*>(b);
    return alen >= sizeof(sockaddr_in6) && x->sin6_port == y->sin6_port &&
           std::memcmp(&x->sin6_addr, &y->sin6_addr, sizeof x->sin6_addr) == 0;
  }
  return false;
}

struct ReplyOutcome {
  uint8_t code = 0;
  std::string message;
  std::string refusal;  // why the last reply that proved the secret was still refused
};

}  // namespace

bool radius::CheckReply(const std::string& packetIn, uint8_t identifier,
                        const std::string& requestAuth, const std::string& secret,
                        bool requireMessageAuthenticator, uint8_t& codeOut, std::string& messageOut,
                        std::string* refusal) {
  if (packetIn.size() < 20) return false;
  size_t len = (static_cast<uint8_t>(packetIn[2]) << 8) | static_cast<uint8_t>(packetIn[3]);
  if (len < 20 || len > packetIn.size() || len > 4096) return false;
  std::string packet = packetIn.substr(0, len);  // octets past the length are padding
  uint8_t code = static_cast<uint8_t>(packet[0]);
  if (code != radius::kAccessAccept && code != radius::kAccessReject &&
      code != radius::kAccessChallenge)
    return false;
  if (static_cast<uint8_t>(packet[1]) != identifier) return false;

  std::string work = packet;
  work.replace(4, 16, requestAuth);
  std::string expected = radius::Md5(work + secret);
  if (expected.size() != 16 || CRYPTO_memcmp(expected.data(), packet.data() + 4, 16) != 0)
    return false;

  // Walk the attributes: well-formed, at most one Message-Authenticator of 16 bytes.
  size_t maAt = std::string::npos;
  std::string message;
  for (size_t i = 20; i < packet.size();) {
    if (packet.size() - i < 2) return false;
    uint8_t t = static_cast<uint8_t>(packet[i]);
    size_t l = static_cast<uint8_t>(packet[i + 1]);
    if (l < 2 || i + l > packet.size()) return false;
    if (t == radius::kMessageAuthenticator) {
      if (l != 18 || maAt != std::string::npos) return false;
      maAt = i + 2;
    } else if (t == radius::kReplyMessage) {
      message.append(packet, i + 2, l - 2);
    }
    i += l;
  }
  // The Response Authenticator alone can be forged by an on-path attacker (an MD5
  // collision over the attributes): without a Message-Authenticator the reply is refused
  // unless the setting allows such servers.
  if (maAt == std::string::npos) {
    if (requireMessageAuthenticator) {
      if (refusal) *refusal = "reply without Message-Authenticator refused";
      return false;
    }
  } else {
    std::memset(work.data() + maAt, 0, 16);
    std::string mac = radius::HmacMd5(secret, work);
    if (mac.size() != 16 || CRYPTO_memcmp(mac.data(), packet.data() + maAt, 16) != 0) {
      if (refusal) *refusal = "reply with a wrong Message-Authenticator refused";
      return false;
    }
  }
  codeOut = code;
  messageOut = message.substr(0, 256);
  return true;
}

namespace {

enum class TryResult { Answered, TimedOut, Refused, Failed };

TryResult WaitForReply(int fd, const addrinfo* server, uint8_t identifier,
                       const std::string& requestAuth, const std::string& secret,
                       const RadiusSettings& settings, ReplyOutcome& outcome) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(settings.timeoutSeconds);
  char buf[4096];
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return TryResult::TimedOut;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      return TryResult::Failed;
    }
    if (r == 0) return TryResult::TimedOut;
    sockaddr_storage from{};
    socklen_t fromLen = sizeof from;
    ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == ECONNREFUSED) return TryResult::Refused;
      return TryResult::Failed;
    }
    if (!SameAddress(from, fromLen, server->ai_addr)) continue;
    if (radius::CheckReply(std::string(buf, static_cast<size_t>(n)), identifier, requestAuth,
                           secret, settings.requireMessageAuthenticator, outcome.code,
                           outcome.message, &outcome.refusal))
      return TryResult::Answered;
  }
}

void CopyOut(char* dst, size_t capacity, const std::string& text) {
  if (!dst) return;
  size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

}  // namespace

RadiusSettings ReadRadiusSettings() {
  RadiusSettings s;
  s.timeoutSeconds = ReadIntSetting("RadiusTimeout", 3, 1, 60);
  s.tries = ReadIntSetting("RadiusTries", 3, 1, 10);
  s.requireMessageAuthenticator = ReadIntSetting("RadiusRequireMessageAuthenticator", 1, 0, 1) == 1;
  return s;
}

int RADIUS_Authen(const char* server, int port, const char* secret, const char* nasIdentifier,
                  const char* user, const char* password, char* result, char* replyMessage) {
  if (!server || !*server || !secret || !*secret || !user || !*user || !password)
    return kRadiusBadArgument;
  const std::string sharedSecret = secret;
  const std::string userName = user;
  const std::string pass = password;
  const std::string nas = nasIdentifier ? nasIdentifier : "";
  if (userName.size() > 253 || pass.size() > 128 || nas.size() > 253 || port < 0 || port > 65535)
    return kRadiusBadArgument;
  const RadiusSettings settings = ReadRadiusSettings();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port == 0 ? 1812 : port);
  if (getaddrinfo(server, service.c_str(), &hints, &list) != 0 || !list) return kRadiusNetworkError;

  uint8_t identifier = 0;
  std::string requestAuth(16, '\0');
  if (!platform::SecureRandomBytes(&identifier, 1) ||
      !platform::SecureRandomBytes(requestAuth.data(), 16)) {
    freeaddrinfo(list);
    return kRadiusNetworkError;
  }
  std::string attributes = radius::Attribute(radius::kUserName, userName) +
                           radius::Attribute(radius::kUserPassword,
                                             radius::HidePassword(pass, sharedSecret, requestAuth));
  if (!nas.empty()) attributes += radius::Attribute(radius::kNasIdentifier, nas);
  attributes += radius::Attribute(radius::kMessageAuthenticator, std::string(16, '\0'));
  std::string request = radius::Packet(radius::kAccessRequest, identifier, requestAuth, attributes);
  if (!radius::SignMessageAuthenticator(request, sharedSecret)) {
    freeaddrinfo(list);
    return kRadiusNetworkError;
  }

  int outcomeCode = kRadiusNetworkError;
  ReplyOutcome outcome;
  bool answered = false;
  for (addrinfo* a = list; a && !answered; a = a->ai_next) {
    int fd = socket(a->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    // Connected: the kernel drops datagrams from elsewhere and reports a closed port.
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      continue;
    }
    outcomeCode = kRadiusNoReply;
    for (int t = 0; t < settings.tries && !answered; ++t) {
      if (send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        if (errno == ECONNREFUSED) break;
        continue;
      }
      TryResult r = WaitForReply(fd, a, identifier, requestAuth, sharedSecret, settings, outcome);
      if (r == TryResult::Answered)
        answered = true;
      else if (r == TryResult::Refused || r == TryResult::Failed)
        break;
    }
    close(fd);
  }
  freeaddrinfo(list);
  if (!answered) {
    CopyOut(replyMessage, 257, outcome.refusal);
    return outcomeCode;
  }
  CopyOut(result, 10, std::to_string(outcome.code));
  CopyOut(replyMessage, 257, outcome.message);
  if (outcome.code == radius::kAccessAccept) return kRadiusAccepted;
  if (outcome.code == radius::kAccessReject) return kRadiusRejected;
  return kRadiusChallenged;
}
