#include "admin/connection/Connection.h"

#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"

#include <mutex>
#include <string>

namespace {
// The envelope's key text, the digest of the protocol key: made again only when the key
// changes, not for every enciphered part.
std::string ProtocolKeyText() {
  static std::mutex lock;
  static std::string key, text;
  static bool made = false;
  const SharedServerSettings settings = GetSharedServerSettings();
  std::lock_guard<std::mutex> g(lock);
  if (!made || settings.adminProtocolKey != key) {
    key = settings.adminProtocolKey;
    text = Md5Hex(key);
    made = true;
  }
  return text;
}

std::string EncryptWith(const std::string& text, const std::string& keyText) {
  std::string out;
  if (text.empty() || !AesBase64Encrypt(text, keyText, out)) return text;
  out.insert(out.begin(), 'a');
  return out;
}

std::string EncryptCommandWith(const std::wstring& request, const std::string& keyText) {
  std::string utf8 = WideToUtf8(request);
  static const char open[] = "<command>", close[] = "</command>";
  size_t start = utf8.find(open);
  if (start == std::string::npos) return utf8;
  size_t content = start + sizeof open - 1;
  size_t end = utf8.find(close, content);
  if (end == std::string::npos || end == content) return utf8;
  return utf8.substr(0, content) + EncryptWith(utf8.substr(content, end - content), keyText) +
         utf8.substr(end);
}
}  // namespace

std::string EncryptProtocolText(const std::string& text) {
  return EncryptWith(text, ProtocolKeyText());
}

std::string EncryptCommandElement(const std::wstring& request) {
  return EncryptCommandWith(request, ProtocolKeyText());
}

std::string BuildRequestBytes(const std::wstring& request, const std::wstring& session) {
  const std::string keyText = ProtocolKeyText();
  std::string bytes = "<protocol>\r\n";
  if (!session.empty())
    bytes += "<session>" + EncryptWith(WideToUtf8(session), keyText) + "</session>\r\n";
  bytes += EncryptCommandWith(request, keyText);
  bytes += "</protocol>\r\n";
  return bytes;
}
