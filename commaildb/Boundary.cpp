#include "commaildb/Boundary.h"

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

std::string NameArg(BSTR b) { return ToLower(Utf8Arg(b)); }

// The checks read up to the first NUL; a NUL inside would let the rest through unchecked.
bool IsValidName(const std::string& name) {
  return !name.empty() && name.size() <= kNameWidth && name.find('\0') == std::string::npos &&
         ValidateUserName(name.c_str());
}

bool IsValidDomain(const std::string& domain) {
  return !domain.empty() && domain.size() <= kDomainWidth && domain.find('\0') == std::string::npos &&
         ValidateDomainName(domain.c_str());
}

bool IsValidOptionalDomain(const std::string& domain) { return domain.empty() || IsValidDomain(domain); }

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
