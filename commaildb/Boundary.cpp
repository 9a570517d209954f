#include "commaildb/Boundary.h"

#include <string_view>
#include <vector>

#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/TextConv.h"

namespace corviel {

std::string Utf8Arg(BSTR b) {
  if (!b) return {};
  uint32_t n = SysStringLen(b);
  if (n == 0) return {};
  return BstrToString(b, static_cast<int>(n));
}

std::string AnsiArg(BSTR b) {
  if (!b) return {};
  std::wstring wide = platform::Utf16ToWideText(std::u16string_view(b, SysStringLen(b)));
  return WideToAnsi(wide);
}

// The text conversion stops at a NUL; a name keeps it (converted piece by piece), so that
// the name checks refuse it instead of the piece before it naming another account.
std::string NameArg(BSTR b) {
  if (!b) return {};
  const std::u16string_view all(b, SysStringLen(b));
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t nul = all.find(u'\0', start);
    const std::u16string_view piece =
        all.substr(start, nul == std::u16string_view::npos ? all.npos : nul - start);
    if (!piece.empty()) out += BstrToString(piece.data(), static_cast<int>(piece.size()));
    if (nul == std::u16string_view::npos) break;
    out += '\0';
    start = nul + 1;
  }
  return ToLower(out);
}

bool IsValidName(const std::string& name) { return ValidateUserName(std::string_view(name)); }

bool IsValidDomain(const std::string& domain) {
  return ValidateDomainName(std::string_view(domain));
}

bool IsValidOptionalDomain(const std::string& domain) {
  return domain.empty() || IsValidDomain(domain);
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Back off over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string DisplayText(const std::string& utf8) { return Utf8ToAnsi(utf8); }

BSTR AnsiResult(const std::string& text) {
  std::u16string wide = platform::WideToUtf16Text(AnsiToWide(text));
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

std::string NormaliseAddress(const std::string& piece, const std::string& primaryDomain) {
  size_t at = piece.find('@');
  if (at != std::string::npos && storesql::SameText(piece.substr(at + 1), primaryDomain))
    return piece.substr(0, at);
  return piece;
}

std::string NormaliseList(const std::string& list, const std::string& primaryDomain) {
  std::vector<std::string> pieces;
  SplitStringBy(list, ";", pieces, true);
  std::string out;
  for (const std::string& p : pieces) {
    std::string n = NormaliseAddress(p, primaryDomain);
    if (n.empty()) continue;
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

}  // namespace corviel
