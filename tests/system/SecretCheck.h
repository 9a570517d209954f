#pragma once
// Deciphers an "{aes}" value as the server would, with the openssl command, under the key text.
#include <string>

#include "shared/codec/SharedSettings.h"
#include "tests/codec/OpenSslTool.h"

inline std::string DecipherOutside(const std::string& wire, const std::string& keyText) {
  if (wire.rfind("{aes}", 0) != 0) return "(not an {aes} value: " + wire + ")";
  std::string hex =
      openssl_tool::Digest("md5", keyText.empty() ? kDefaultCodecPassPhrase : keyText);
  std::string k;
  for (char c : hex) k += kDefaultCodecAlphabetMd5[std::string("0123456789abcdef").find(c)];
  return openssl_tool::DecryptBase64(wire.substr(5), k.substr(0, 16));
}
