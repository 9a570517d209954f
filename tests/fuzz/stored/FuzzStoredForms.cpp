// The password, passwd, pwdanswer and secret columns of a mailbox row as any table may hold
// them, turned back into working form, and a candidate checked against what came out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maildata/MailUserDB.h"
#include "maildata/UserPassword.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fields split at 0x1F: name, password (the joined columns), answer, secret, candidate.
  std::string f[5];
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1F && k < 4) {
      ++k;
      continue;
    }
    f[k].push_back(static_cast<char>(data[i]));
  }
  UserRow row;
  row.name = f[0];
  row.password = f[1];
  row.pwdanswer = f[2];
  row.secret = f[3];
  row.pwdencrypt = size ? data[0] % 8 : 0;
  CMailUserDB::DecodeStoredForms(row);
  (void)VerifyStoredPassword(f[4], row.password);
  return 0;
}
