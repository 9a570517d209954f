#include "shared/codec/SharedSettings.h"

#include <strings.h>

#include <chrono>
#include <mutex>

#include "platform/registry/Registry.h"

namespace {

// Each byte of the key text, XOR the sequence 0x5A, 0x61, 0x68... (adding 7 each byte).
constexpr unsigned char kMaskedProtocolKey[] = {
    0x0c, 0x04, 0x04, 0x02, 0x19, 0x0f, 0xe5, 0xa6, 0xd3, 0xfd, 0xcd, 0xce, 0xc0,
    0x98, 0xec, 0xb1, 0xa5, 0xa5, 0xb7, 0xbc, 0x89, 0x81, 0xd9, 0xb0, 0x67, 0x70};

bool UsableAlphabet(const std::string& a) {
  if (a.size() != 16) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] < 0x21 || a[i] > 0x7E) return false;
    if (a.find(a[i], i + 1) != std::string::npos) return false;
  }
  return true;
}

SharedServerSettings Load() {
  SharedServerSettings s{kDefaultCodecPassPhrase, kDefaultCodecAlphabetMd5,
                         kDefaultCodecAlphabetSha1, DefaultAdminProtocolKey()};
  using platform::HKEY_LOCAL_MACHINE;
  for (const platform::RegValue& v :
       platform::RegEnumValues(HKEY_LOCAL_MACHINE, kServerSettingsKey)) {
    if (v.type != platform::REG_SZ) continue;
    auto is = [&](const char* name) { return strcasecmp(v.name.c_str(), name) == 0; };
    if (is("CodecPassPhrase") && !v.text.empty())
      s.codecPassPhrase = v.text;
    else if (is("CodecAlphabetMd5") && UsableAlphabet(v.text))
      s.codecAlphabetMd5 = v.text;
    else if (is("CodecAlphabetSha1") && UsableAlphabet(v.text))
      s.codecAlphabetSha1 = v.text;
    else if (is("AdminProtocolKey") && !v.text.empty())
      s.adminProtocolKey = v.text;
  }
  return s;
}

}  // namespace

std::string DefaultAdminProtocolKey() {
  // read through a volatile so the compiler cannot fold the text back into one constant
  static volatile unsigned char start = 0x5A;
  unsigned char step = start;
  std::string key(sizeof kMaskedProtocolKey, '\0');
  for (std::size_t i = 0; i < key.size(); ++i, step = static_cast<unsigned char>(step + 7))
    key[i] = static_cast<char>(kMaskedProtocolKey[i] ^ step);
  return key;
}

// Called for every derived key (each stored password form read back), so the hive file is
// not looked at on every call: again after this process wrote a hive, after the hive's path
// changed, or once a second for what other processes wrote; it is read again only when its
// stamp changed.
SharedServerSettings GetSharedServerSettings() {
  using Clock = std::chrono::steady_clock;
  static std::mutex m;
  static SharedServerSettings cached;
  static std::uint64_t stamp = 0;
  static std::uint64_t writes = 0;
  static std::string path;
  static Clock::time_point looked;
  static bool loaded = false;
  const std::string nowPath = platform::RegistryHivePath(platform::HKEY_LOCAL_MACHINE);
  const std::uint64_t nowWrites = platform::RegWriteCount();
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> g(m);
  if (loaded && nowWrites == writes && nowPath == path && now - looked < std::chrono::seconds(1))
    return cached;
  const std::uint64_t nowStamp = platform::RegHiveStamp(platform::HKEY_LOCAL_MACHINE);
  if (!loaded || nowStamp != stamp || nowPath != path) {
    cached = Load();
    stamp = nowStamp;
    path = nowPath;
    loaded = true;
  }
  writes = nowWrites;
  looked = now;
  return cached;
}
