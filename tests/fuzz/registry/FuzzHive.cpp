// Any bytes as the machine hive file: every read must stay inside what the file holds, and
// an edit must keep a file that reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"
#include "tests/fuzz/codec/FuzzCommon.h"

namespace {
// Holds the temporary directory that initialization creates once and both registry locations are
// pointed to, before any input runs. Each input then replaces the hive file there, is read through
// enumeration and direct lookups, and in some runs is edited and read back.
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/velmora-fuzz-hive-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  g_dir = tmpl;
  setenv("VELMORA_REGISTRY_MACHINE_DIR", g_dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_USER_DIR", g_dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  const std::string path = RegistryHivePath(HKEY_LOCAL_MACHINE);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const char* key = "SOFTWARE\\Sorrel Velmora\\Server";
  // Names found in the damaged file go straight back into lookups, so odd names are exercised too.
  for (const RegValue& v : RegEnumValues(HKEY_LOCAL_MACHINE, key))
    (void)RegReadValue(HKEY_LOCAL_MACHINE, key, v.name);
  for (const std::string& sub : RegEnumSubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE"))
    (void)RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\" + sub);
  std::string s;
  (void)RegReadString(HKEY_LOCAL_MACHINE, key, "CodecPassPhrase", s);
  uint32_t d = 0;
  (void)RegReadDword(HKEY_LOCAL_MACHINE, key, "RadiusTimeout", d);
  // The hive's own first byte decides: when it is odd, the write must succeed however broken the
  // file is.
  if (size && data[0] & 1) {
    FUZZ_CHECK(RegWriteString(HKEY_LOCAL_MACHINE, key, "Fuzz", "value"));
    std::string back;
    FUZZ_CHECK(RegReadString(HKEY_LOCAL_MACHINE, key, "Fuzz", back) && back == "value");
  }
  return 0;
}
