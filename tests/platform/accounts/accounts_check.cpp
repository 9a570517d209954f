// Runs one account check in a process of its own (for PAM behind pam_wrapper, and for
// directory checks under another trust setting). Exit status 0 accepted, 1 refused.
//   accounts_check adsi PATH USER PASSWORD
//   accounts_check ntlm DOMAIN USER PASSWORD
#include <cstdio>
#include <cstring>

#include "platform/accounts/Accounts.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: accounts_check adsi|ntlm PATH|DOMAIN USER PASSWORD\n");
    return 2;
  }
  bool ok = std::strcmp(argv[1], "adsi") == 0 ? VerifyAdsiLogon(argv[2], argv[3], argv[4])
                                              : VerifyNtlmLogon(argv[2], argv[3], argv[4]);
  return ok ? 0 : 1;
}
