// Name checks and text helpers on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "maildata/NameCheck.h"

// Runs the name checks on the input up to its first NUL and the text helpers on all its bytes.
// Names are tested only when accepted; escaping and splitting are undone and compared with the
// input.
#define FUZZ_CHECK(cond)       \
  do {                         \
    if (!(cond)) std::abort(); \
  } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  const char* c = s.c_str();  // up to the first NUL, as the callers pass them
  if (ValidateDomainName(c))
    for (const char* p = c; *p; ++p)
      FUZZ_CHECK(isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.');
  // strchr also finds the terminating NUL, so an accepted empty name aborts here.
  if (ValidateUserName(c))
    FUZZ_CHECK(strchr("@ '\"", c[0]) == nullptr && strpbrk(c, "@ '\"<>;") == nullptr);
  IsValidUtf8(c);
  IsNumericText(c);

  std::string esc = EscapeXmlText(s, true);
  FUZZ_CHECK(esc.find_first_of("<>'\"") == std::string::npos);
  std::string back = ReplaceAllInString(esc, "&lt;", "<");
  back = ReplaceAllInString(back, "&gt;", ">");
  back = ReplaceAllInString(back, "&apos;", "'");
  back = ReplaceAllInString(back, "&quot;", "\"");
  // Must come last: input "&lt;" escapes to "&amp;lt;", and undoing "&amp;" first would let the
  // "&lt;" step turn it into "<".
  back = ReplaceAllInString(back, "&amp;", "&");
  FUZZ_CHECK(back == s);

  std::vector<std::string> parts;
  SplitStringBy(s, "||", parts, false);
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "||" : "") + parts[i];
  // Holds only if empty parts are kept: "a||||b" must split into "a", "" and "b".
  FUZZ_CHECK(joined == s);
  FUZZ_CHECK(ToLower(s).size() == s.size());
  return 0;
}
