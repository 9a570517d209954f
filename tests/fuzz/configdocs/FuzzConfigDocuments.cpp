// Any bytes as data/system.cfg, data/service.cfg or data/adminuser.cfg (the first byte
// picks the file), read back through every reader of the document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commaildb/mailstore/MailStore.h"
#include "maildata/AdminUser.h"
#include "maildata/DataFiles.h"
#include "maildata/ServiceCfg.h"
#include "maildata/SystemCfg.h"
#include "tests/fuzz/codec/FuzzCommon.h"

namespace {
// Set once at start-up and ends in a slash, so that file names can be appended directly.
std::string g_dir;

// Replaces the whole file, so nothing of the previous input remains; with size 0 the file is left
// empty rather than absent.
void Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  char tmpl[] = "/tmp/velmora-fuzz-cfg-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  g_dir = std::string(tmpl) + "/";
  if (std::system(("mkdir -p " + g_dir + "data " + g_dir + "locks").c_str()) != 0) std::abort();
  // The lock folder and the program directory are set before the first input, so that the readers
  // work inside the temporary folder.
  setenv("VELMORA_LOCK_DIR", (g_dir + "locks").c_str(), 1);
  SetProgramDirectory(g_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The choosing byte is not written to the file: a first byte of 4 gives 4 % 3 = 1, and
  // service.cfg gets only the bytes after it.
  const int which = data[0] % 3;
  ++data;
  --size;
  if (which == 0) {
    Write(g_dir + "data/system.cfg", data, size);
    // Made anew for each input and only after the write, so that what it loads comes from this
    // input.
    CSystemCfg cfg(true);
    DbOption option;
    (void)cfg.GetDbOption(option);
    LdapInfo ldap;
    (void)cfg.GetLdapInfo(ldap);
    (void)cfg.GetGreeting();
    std::string mailRoot, netRoot;
    (void)GetStorageRoots(mailRoot, netRoot);
  } else if (which == 1) {
    Write(g_dir + "data/service.cfg", data, size);
    CServiceCfg cfg(true);
    for (const char* name : {"smtp", "pop3", "imap", "http", "admin"}) {
      std::vector<ListenAddress> list;
      (void)cfg.GetListenAddresses(name, list);
      ServiceInfo info;
      (void)cfg.GetServiceInfo(name, info);
    }
  } else {
    Write(g_dir + "data/adminuser.cfg", data, size);
    CAdminUser admins(true);
    // The results are dropped here as in the other branches: the input passes if no reader
    // crashes.
    for (const char* name : {"admin", "root", "ADMIN", ""}) (void)admins.Exists(name);
  }
  return 0;
}
