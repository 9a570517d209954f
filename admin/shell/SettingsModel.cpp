#include "admin/shell/SettingsModel.h"

#include <cctype>

#include "admin/connection/Command.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {
bool StartsNoCase(const std::string& s, const char* mark) {
  size_t n = std::char_traits<char>::length(mark);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(mark[i])))
      return false;
  return true;
}
}  // namespace

bool FindSettingsElement(CXmlDB& doc, const std::vector<std::string>& path,
                         const std::string& name) {
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem()) return false;
  for (const auto& p : path)
    if (!doc.FindElem(p.c_str()) || !doc.IntoElem()) return false;
  return doc.FindElem(name.c_str());
}

bool DecodeSecret(SecretForm form, const std::string& keyUtf8, const std::string& stored,
                  std::wstring& text) {
  text.clear();
  std::string v = stored;
  if (form != SecretForm::Base64Only && StartsNoCase(v, "{aes}")) {
    std::string plain = DecodeAesField(keyUtf8, v);
    if (plain == v) return false;  // does not decipher under this key
    v = std::move(plain);
  }
  if (form != SecretForm::AesOnly) v = DecodeBase64ValueToString(v);
  text = Utf8ToWide(v);
  return true;
}

bool EncodeSecret(SecretForm form, const std::string& keyUtf8, const std::wstring& text,
                  std::string& wire) {
  wire.clear();
  if (text.empty()) return true;  // an empty secret is an empty element
  std::string v = WideToUtf8(text);
  if (form != SecretForm::AesOnly) v = EncodeBase64Value(v);
  if (form == SecretForm::Base64Only) {
    wire = std::move(v);
    return true;
  }
  std::string aes = EncodeAesField(keyUtf8, v);
  if (aes == v || !StartsNoCase(aes, "{aes}")) return false;
  wire = std::move(aes);
  return true;
}

bool ReadSwitch(SwitchRule rule, const std::string& text) {
  switch (rule) {
    case SwitchRule::NonZero: return ParseInt64(text) != 0;
    case SwitchRule::ExactlyOne: return ParseInt64(text) == 1;
    case SwitchRule::TextOne: return text == "1";
  }
  return false;
}

std::wstring SettingLine(const std::string& name, const std::wstring& text) {
  std::wstring n(name.begin(), name.end());
  return L"<" + n + L">" + text + L"</" + n + L">\r\n";
}

void SplitTime(std::uint64_t seconds, const std::vector<TimeUnit>& units, std::wstring& text,
               int& unit) {
  unit = units.empty() ? -1 : int(units.size()) - 1;
  for (size_t i = 0; i < units.size(); ++i)
    if (units[i].seconds && seconds % units[i].seconds == 0) {
      unit = int(i);
      break;
    }
  text = std::to_wstring(
      unit >= 0 && units[size_t(unit)].seconds ? seconds / units[size_t(unit)].seconds : seconds);
}

std::wstring SettingsUtf8ToWide(const std::string& s) { return Utf8ToWide(s); }
std::string SettingsWideToUtf8(const std::wstring& s) { return WideToUtf8(s); }
std::uint64_t SettingsParseNumber(const std::string& s) {
  // leading blanks and a sign as the records read numbers; a negative value counts as 0
  std::int64_t n = ParseInt64(s);
  if (n < 0) return 0;
  return ParseUInt64(s);
}
std::wstring SettingsEscape(const std::wstring& s) {
  // characters no markup may hold (a lenient read lets them through) are left out, so what
  // is written always parses
  std::wstring text;
  text.reserve(s.size());
  for (wchar_t c : s) {
    const auto u = std::uint32_t(c);
    if ((u < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || (u >= 0xD800 && u <= 0xDFFF) ||
        u == 0xFFFE || u == 0xFFFF || u > 0x10FFFF)
      continue;
    text += c;
  }
  return XmlEscape(text, false);
}
bool SettingsSameText(const std::string& a, const std::string& b, bool noCase) {
  if (!noCase) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
