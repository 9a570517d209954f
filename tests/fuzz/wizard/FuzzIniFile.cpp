// ReadIniString on any file: never crashes, keeps to its bound, cuts only between UTF-8
// sequences, and gives the default for a key no line names.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "shared/util/IniFile.h"

namespace {
const std::string& Path() {
  static const std::string p = "/tmp/velmora-fuzz-ini-" + std::to_string(getpid()) + ".ini";
  return p;
}
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(Path(), std::ios::binary | std::ios::trunc) << text;
  for (const char* section : {"InitSetup", "InitResult", ""}) {
    for (const char* key : {"caption", "147", ""}) {
      const std::string whole = ReadIniString(Path(), section, key, "default-text", 0);
      for (int max : {1, 8, 1024}) {
        std::string v = ReadIniString(Path(), section, key, "default-text", max);
        if (Chars(v) > static_cast<size_t>(max - 1)) abort();
        // A cut value is a prefix of the whole one that ends between two sequences.
        if (v != whole && (whole.compare(0, v.size(), v) != 0 ||
                           (static_cast<unsigned char>(whole[v.size()]) & 0xC0) == 0x80))
          abort();
      }
    }
  }
  if (text.find("zz-absent-key") == std::string::npos &&
      ReadIniString(Path(), "InitSetup", "zz-absent-key", "dflt", 1024) != "dflt")
    abort();
  return 0;
}
