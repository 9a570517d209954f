// BSTR arguments and results as UTF-8 text, for tests that call MailDBInterface directly.
#pragma once

#include <string>

#include "platform/com/Dispatch.h"

// An owned BSTR made from UTF-8; passes as a BSTR argument.
class Bstr {
 public:
  Bstr(const std::string& text) : b_(BstrFromUtf8(text)) {}  // NOLINT: implicit on purpose
  Bstr(const char* text) : b_(BstrFromUtf8(text)) {}         // NOLINT
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b_; }  // NOLINT

 private:
  BSTR b_;
};

// A result BSTR as UTF-8; frees it.
inline std::string Take(BSTR b) {
  std::string s = BstrToUtf8(b);
  SysFreeString(b);
  return s;
}
