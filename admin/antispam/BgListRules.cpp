#include "admin/antispam/BgListRules.h"

#include <cwctype>

#include "admin/antispam/AntispamExchange.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }
bool Blank(wchar_t c) { return std::iswspace(wint_t(c)) != 0; }
}  // namespace

std::wstring NormaliseBgEntry(const std::wstring& text) {
  size_t b = 0, e = text.size();
  while (e > b && Blank(text[e - 1])) --e;
  while (b < e && Blank(text[b])) ++b;
  std::wstring out;
  out.reserve(e - b);
  for (size_t i = b; i < e; ++i)
    if (text[i] != L'<' && text[i] != L'>' && text[i] != L'\t') out += AsciiLower(text[i]);
  // blanks inside the brackets ("< a@b.org >") would stay at an end of the entry
  while (!out.empty() && Blank(out.back())) out.pop_back();
  size_t lead = 0;
  while (lead < out.size() && Blank(out[lead])) ++lead;
  return lead ? out.substr(lead) : out;
}

bool SameBgEntry(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The free-mail domains and the provider suffixes are ours to choose; each list's kind and
// count are fixed.
const std::vector<std::wstring>& FreeMailDomains() {
  static const std::vector<std::wstring> d = {
      L"gmail.com",   L"yahoo.com", L"hotmail.com", L"outlook.com", L"aol.com",  L"mail.com",
      L"gmx.com",     L"yandex.com", L"zoho.com",   L"icloud.com",  L"live.com"};
  return d;
}

const std::wstring& DefaultGoodHostList() {
  static const std::wstring l =
      L"192.168.;10.;172.16.;172.17.;172.18.;172.19.;172.20.;172.21.;172.22.;172.23.;172.24.;"
      L"172.25.;172.26.;172.27.;172.28.;172.29.;172.30.;172.31.";
  return l;
}

const std::wstring& DefaultGoodPtrList() {
  static const std::wstring l =
      L".mail.;outbound;.google.com;.outlook.com;.yahoo.com;.amazonses.com;.aol.com;"
      L".yandex.net;.zoho.com;.icloud.com;.gmx.net";
  return l;
}

bool IsFreeMailEntry(const std::wstring& entry) {
  for (const auto& d : FreeMailDomains())
    if (SameBgEntry(entry, d) || SameBgEntry(entry, L"@" + d) || SameBgEntry(entry, L"*@" + d))
      return true;
  return false;
}

std::vector<std::wstring> SplitBgList(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t e = text.find(L';', start);
    if (e == std::wstring::npos) e = text.size();
    if (e > start) out.push_back(text.substr(start, e - start));
    start = e + 1;
  }
  return out;
}

bool ReadBgList(CXmlDB& doc, const char* element, const char* legacy,
                std::vector<std::wstring>& entries) {
  entries.clear();
  if (!FindAntispamBlock(doc, "option", true)) return false;
  // looked up by name: the first occurrence wins
  doc.ResetChildPos();
  bool found = doc.FindChildElem(element);
  if (!found && legacy) {
    doc.ResetChildPos();
    found = doc.FindChildElem(legacy);
  }
  if (found) entries = SplitBgList(Utf8ToWide(doc.GetChildData()));
  return found;
}

std::wstring BgListLine(const char* element, const std::vector<std::wstring>& entries) {
  const std::wstring name = Utf8ToWide(element, -1);
  size_t size = 2 * name.size() + 6;
  for (const auto& e : entries) size += e.size() + 1;
  std::wstring s;
  s.reserve(size + size / 8);
  s += L'<';
  s += name;
  s += L'>';
  bool first = true;
  for (const auto& e : entries) {
    if (!first) s += L';';
    first = false;
    if (e.find_first_of(L"<>&") == std::wstring::npos)
      s += e;
    else
      s += XmlEscape(e);
  }
  s += L"</";
  s += name;
  s += L">\r\n";
  return s;
}

bool IsBgListElement(const std::string& name) {
  for (const char* n : {"badmailfrom", "goodmailfrom", "badrcptto", "goodrcptto", "badhost",
                        "goodhost", "badehlo", "goodptr", "goodehlo", "nofilterclient"})
    if (name == n) return true;
  return false;
}
