#include "admin/transfer/SmtpParaRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>

#include "admin/shell/CsvFile.h"
#include "admin/shell/SettingsText.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
bool StartsNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
std::wstring Folded(const std::wstring& s) {
  std::wstring f(s);
  for (auto& c : f) c = wchar_t(std::towlower(wint_t(c)));
  return f;
}
std::wstring Escaped(const std::wstring& s) { return XmlEscape(s, false); }
std::wstring Flag(bool on) { return on ? L"1" : L"0"; }
const std::wstring& Part(const std::vector<std::wstring>& parts, size_t i) {
  static const std::wstring none;
  return i < parts.size() ? parts[i] : none;
}
}  // namespace

std::uint32_t SmtpDefaultPort(std::uint32_t port, bool ssl) {
  return port ? port : (ssl ? 465u : 25u);
}

std::uint32_t SmtpFieldNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  std::uint64_t n = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    n = n * 10 + std::uint64_t(text[i] - L'0');
    if (n > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return std::uint32_t(n);
}

// ---- passwords -------------------------------------------------------------------------------

void SmtpSecret::Read(const std::wstring& user, const std::wstring& stored) {
  text.clear();
  kept.clear();
  std::string v = WideToUtf8(stored);
  if (StartsNoCase(v, "{aes}")) {
    std::string plain = DecodeAesField(WideToUtf8(user), v);
    if (plain == v) {  // does not decipher under this user name
      kept = v;
      return;
    }
    v = std::move(plain);
  }
  text = Utf8ToWide(DecodeBase64ValueToString(v));
}

std::wstring SmtpSecret::Write(const std::wstring& user) const {
  if (text.empty()) return Utf8ToWide(kept);
  std::string b64 = EncodeBase64Value(WideToUtf8(text));
  std::string aes = EncodeAesField(WideToUtf8(user), b64);
  // never the password in a readable form: without a cipher nothing is sent for it
  if (!StartsNoCase(aes, "{aes}") || aes == b64) return {};
  return Utf8ToWide(aes);
}

// ---- relay servers ---------------------------------------------------------------------------

bool ParseRelayItem(const std::wstring& text, RelayServerEntry& e) {
  std::vector<std::wstring> f = SplitRecordFields(text);
  e = {};
  e.host = Part(f, 0);
  e.auth = SmtpFieldNumber(Part(f, 2)) == 1;
  e.user = Part(f, 3);
  if (!Part(f, 4).empty()) e.password.Read(e.user, Part(f, 4));
  e.mailfrom = Part(f, 5);
  e.ssl = SmtpFieldNumber(Part(f, 6)) == 1;
  e.exclude = SmtpFieldNumber(Part(f, 7)) == 1;
  e.actionusers = Part(f, 8);
  e.port = SmtpDefaultPort(SmtpFieldNumber(Part(f, 1)), e.ssl);
  return !e.host.empty();
}

std::wstring FormatRelayItem(RelayServerEntry& e) {
  e.port = SmtpDefaultPort(e.port, e.ssl);
  return Escaped(e.host) + L"||" + std::to_wstring(e.port) + L"||" + Flag(e.auth) + L"||" +
         Escaped(e.user) + L"||" + e.password.Write(e.user) + L"||" + Escaped(e.mailfrom) + L"||" +
         Flag(e.ssl) + L"||" + Flag(e.exclude) + L"||" + Escaped(e.actionusers);
}

// ---- header replacement ----------------------------------------------------------------------

bool ParseReplaceItem(const std::wstring& text, HeaderReplaceRule& r) {
  std::vector<std::wstring> f = SplitRecordFields(text);
  if (f.size() < 4) return false;
  r.replacewith = f[0];
  r.replaced = f[1];
  r.local = SmtpFieldNumber(f[2]) != 0;
  r.remote = SmtpFieldNumber(f[3]) != 0;
  return true;
}

std::wstring FormatReplaceItem(const HeaderReplaceRule& r) {
  return Escaped(r.replacewith) + L"||" + Escaped(r.replaced) + L"||" + Flag(r.local) + L"||" +
         Flag(r.remote);
}

// ---- domain delivery -------------------------------------------------------------------------

std::vector<std::wstring> SplitDomainRuleTexts(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool ParseDomainRule(const std::wstring& text, std::uint32_t order, DomainDeliveryRule& r) {
  std::vector<std::wstring> f = SplitRecordFields(text);
  if (f.size() < 2) return false;
  r = {};
  r.order = order;
  r.domain = f[0];
  r.host = f[1];
  r.auth = SmtpFieldNumber(Part(f, 3)) == 1;
  r.user = Part(f, 4);
  if (!Part(f, 5).empty()) r.pass.Read(r.user, Part(f, 5));
  r.mailfrom = Part(f, 6);
  r.ssl = SmtpFieldNumber(Part(f, 7)) == 1;
  r.port = SmtpDefaultPort(SmtpFieldNumber(Part(f, 2)), r.ssl);
  return !r.domain.empty() && !r.host.empty();
}

std::wstring FormatDomainRule(DomainDeliveryRule& r) {
  r.port = SmtpDefaultPort(r.port, r.ssl);
  return Escaped(r.domain) + L"||" + Escaped(r.host) + L"||" + std::to_wstring(r.port) + L"||" +
         Flag(r.auth) + L"||" + Escaped(r.user) + L"||" + r.pass.Write(r.user) + L"||" +
         Escaped(r.mailfrom) + L"||" + Flag(r.ssl);
}

bool HoldsFieldSeparator(const std::wstring& text) {
  return text.find(L"||") != std::wstring::npos;
}
bool HoldsRuleSeparator(const std::wstring& text) {
  return HoldsFieldSeparator(text) || text.find(L';') != std::wstring::npos;
}

// ---- the list file ---------------------------------------------------------------------------

const wchar_t kDomainHostHeader[] = L"#domain,host,port,mailfrom,auth,user,pass";

std::wstring FormatDomainHostLine(const DomainDeliveryRule& r) {
  return r.domain + L"," + r.host + L"," + std::to_wstring(SmtpDefaultPort(r.port, r.ssl)) + L"," +
         r.mailfrom + L"," + Flag(r.auth) + L"," + r.user + L"," + r.pass.Write(r.user);
}

bool WriteDomainHostFile(const std::wstring& path, const std::vector<DomainDeliveryRule>& rules) {
  std::string bytes = WideToUtf8(kDomainHostHeader) + "\r\n";
  for (const auto& r : rules) bytes += WideToUtf8(FormatDomainHostLine(r)) + "\r\n";
  // relay passwords: private
  return WriteFileReplacing(path, bytes, FileAccess::Private);
}

DomainRuleKeys::DomainRuleKeys(const std::vector<DomainDeliveryRule>& rules) {
  m_keys.reserve(rules.size() * 2);
  for (const auto& r : rules) m_keys.insert(Key(r.domain, r.host));
}
std::wstring DomainRuleKeys::Key(const std::wstring& domain, const std::wstring& host) {
  std::wstring k = Folded(domain);
  k += L'\0';
  k += Folded(host);
  return k;
}
bool DomainRuleKeys::Has(const std::wstring& domain, const std::wstring& host) const {
  return m_keys.count(Key(domain, host)) != 0;
}
bool DomainRuleKeys::Insert(const std::wstring& domain, const std::wstring& host) {
  return m_keys.insert(Key(domain, host)).second;
}

std::uint32_t NextDomainRuleOrder(const std::vector<DomainDeliveryRule>& rules) {
  if (rules.empty()) return 0;
  std::uint32_t top = 0;
  for (const auto& r : rules) top = std::max(top, r.order);
  return top + 1;
}

size_t ImportDomainHostLines(const std::vector<std::wstring>& lines,
                             std::vector<DomainDeliveryRule>& rules) {
  DomainRuleKeys keys(rules);
  std::uint32_t next = NextDomainRuleOrder(rules);
  size_t added = 0;
  for (const auto& line : lines) {
    if (line.empty() || line[0] == L'#') continue;
    std::vector<std::wstring> f;
    size_t start = 0;
    while (true) {
      size_t end = line.find(L',', start);
      if (end == std::wstring::npos) {
        f.push_back(line.substr(start));
        break;
      }
      f.push_back(line.substr(start, end - start));
      start = end + 1;
    }
    if (f.size() < 7 || f[0].empty() || f[1].empty()) continue;
    if (!IsValidHostName(f[0], true)) continue;
    if (!IsValidHostName(f[1], true) && !IsValidIpAddress(f[1], true)) continue;
    // a sender or user name that would split the record or the rule on the next read
    if (HoldsRuleSeparator(f[3]) || HoldsRuleSeparator(f[5])) continue;
    if (!keys.Insert(f[0], f[1])) continue;
    DomainDeliveryRule r;
    r.domain = f[0];
    r.host = f[1];
    r.port = SmtpDefaultPort(SmtpFieldNumber(f[2]), false);
    r.mailfrom = f[3];
    r.auth = SmtpFieldNumber(f[4]) != 0;
    r.user = f[5];
    if (!f[6].empty()) r.pass.Read(r.user, f[6]);
    r.order = next++;
    rules.push_back(std::move(r));
    ++added;
  }
  return added;
}
