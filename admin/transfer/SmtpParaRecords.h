#pragma once
// The records of the SMTP setup's lists and their texts, without windows: relay servers,
// header replacement rules and domain delivery rules as the server sends them ("||"-joined
// fields, ":" on older servers, domain rules also ";"-joined), and the "domainhost.txt" file.
//
// Texts are held whole, whatever their length. A password that does not decipher under its
// user name is kept as it came and written back unchanged.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// 0 stands for the default port: 465 with SSL, else 25.
std::uint32_t SmtpDefaultPort(std::uint32_t port, bool ssl);
// A decimal number as the server's fields hold it (leading digits; none gives 0).
std::uint32_t SmtpFieldNumber(const std::wstring& text);

// A password field: "{aes}" of "{BASE64}" of the UTF-8 text, keyed by the user name.
struct SmtpSecret {
  std::wstring text;  // the password as typed
  std::string kept;   // a stored value that did not decipher: written back as it came
  void Read(const std::wstring& user, const std::wstring& stored);
  std::wstring Write(const std::wstring& user) const;
  void Set(const std::wstring& typed) {
    text = typed;
    kept.clear();
  }
};

struct RelayServerEntry {
  std::wstring host;
  std::uint32_t port = 0;
  bool auth = false;
  std::wstring user;
  SmtpSecret password;
  std::wstring mailfrom;
  bool ssl = false, exclude = false;
  std::wstring actionusers;
};
// One "<relayitem>" text; false when its host is empty (the item is dropped).
bool ParseRelayItem(const std::wstring& text, RelayServerEntry& e);
// The item's text, escaped; a port of 0 becomes its default in the entry first.
std::wstring FormatRelayItem(RelayServerEntry& e);

struct HeaderReplaceRule {
  std::wstring replacewith, replaced;
  bool local = false, remote = false;
};
// One "<replaceitem>" text; false when it has fewer than four parts.
bool ParseReplaceItem(const std::wstring& text, HeaderReplaceRule& r);
std::wstring FormatReplaceItem(const HeaderReplaceRule& r);

struct DomainDeliveryRule {
  std::uint32_t order = 0;
  std::wstring domain, host;
  std::uint32_t port = 0;
  bool auth = false;
  std::wstring user;
  SmtpSecret pass;
  std::wstring mailfrom;
  bool ssl = false;
};
// The rule texts of one "<domainhost>" element (";"-separated, empty parts skipped).
std::vector<std::wstring> SplitDomainRuleTexts(const std::wstring& text);
// One rule text; false when it has fewer than two fields or lacks its domain or host.
bool ParseDomainRule(const std::wstring& text, std::uint32_t order, DomainDeliveryRule& r);
// The rule's text, escaped; a port of 0 becomes its default in the rule first.
std::wstring FormatDomainRule(DomainDeliveryRule& r);

// Whether a plain text field holds what would split its record on the next read.
bool HoldsFieldSeparator(const std::wstring& text);
bool HoldsRuleSeparator(const std::wstring& text);  // "||" or ";"

// "domainhost.txt": a header line, then domain,host,port,mailfrom,auth,user,pass a line.
extern const wchar_t kDomainHostHeader[];
std::wstring FormatDomainHostLine(const DomainDeliveryRule& r);
// Writes the file with mode 0600 (it carries reversible passwords); false when it cannot.
bool WriteDomainHostFile(const std::wstring& path, const std::vector<DomainDeliveryRule>& rules);

// The (domain, host) pairs of a rule list, without regard to case, for the duplicate test.
class DomainRuleKeys {
 public:
  explicit DomainRuleKeys(const std::vector<DomainDeliveryRule>& rules);
  bool Has(const std::wstring& domain, const std::wstring& host) const;
  bool Insert(const std::wstring& domain, const std::wstring& host);  // false when present

 private:
  static std::wstring Key(const std::wstring& domain, const std::wstring& host);
  std::unordered_set<std::wstring> m_keys;
};
// The rules that import lines add: checked lines whose (domain, host) is new, each ordered
// after the largest order so far, SSL off. Returns the count added.
size_t ImportDomainHostLines(const std::vector<std::wstring>& lines,
                             std::vector<DomainDeliveryRule>& rules);
// The largest order plus one, 0 for no rules.
std::uint32_t NextDomainRuleOrder(const std::vector<DomainDeliveryRule>& rules);
