#include "tests/support/demo/DemoReplies.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "tests/support/demo/DemoStatements.h"

#include <set>

using storesql::DomainValue;
using storesql::ParseDecimal;

namespace demo {

// ---- reply text -----------------------------------------------------------------------------

void Line(std::string& out, const std::string& name, const std::string& value) {
  out += "<" + name + ">" + EscapeXmlText(value, false) + "</" + name + ">\r\n";
}

std::string ListReply(const char* element, const std::string& itemsXml) {
  return DemoSuccess(std::string("<") + element + ">\r\n" + itemsXml + "</" + element + ">\r\n");
}

// "<info>" with the row's columns, leaving out the given ones.
std::string InfoReply(const DbRow& row, const std::set<std::string>& leaveOut) {
  std::string body = "<info>\r\n";
  for (const auto& [column, value] : row)
    if (!leaveOut.count(column)) Line(body, column, value);
  return DemoSuccess(body + "</info>\r\n");
}

// The action reply of a store status: 0 success; 1 "failure" with code 1 when withOne, else
// alone; any other status as its code.
std::string StatusReply(int status, bool withOne) {
  if (status == 0) return DemoSuccess();
  if (status == 1 && !withOne) return DemoRefusal();
  return DemoRefusal(status);
}

std::string PassFail(bool ok) { return ok ? DemoSuccess() : DemoRefusal(); }

// ---- request values -------------------------------------------------------------------------

std::string Lower(const std::string& s) { return ToLower(s); }

int64_t Number(const StandInRequest& r, const char* name) { return ParseDecimal(r.Value(name)); }

// The domain a request names: "*" and "" are the primary domain (""), a name is lower-cased
// and must be a valid domain name.
bool DomainKey(const std::string& given, std::string& key) {
  key = Lower(given);
  if (key == "*") key.clear();
  if (key.empty()) return true;
  if (!ValidateDomainName(key)) return false;
  // The primary domain's own name is the primary domain.
  if (key == Lower(GetPrimaryDomainName())) key.clear();
  return true;
}

bool NameOk(const std::string& name) { return ValidateUserName(name); }

// The request's elements as a result row, with the rights text made from the switches so
// that reading the row keeps them.
DbRow ElementRow(const StandInRequest& r) {
  static const char* const kRights[19] = {
      "pop3control",     "imapcontrol",    "webmailcontrol", "netdiskcontrol", "calendarcontrol",
      "notebookcontrol", "modifyuserinfo", "externalpop3",   "autoforward",    "autoreply",
      nullptr,           "publiccontact",  "smsnotify",      nullptr,          "deletemsg",
      "smtpcontrol",     "archivemsg",     "pushmail",       "userstat"};
  DbRow row;
  for (const auto& [name, value] : r.elements) row[name] = value;  // the last one counts
  std::string rights(19, '0');
  for (int i = 0; i < 19; ++i)
    if (kRights[i] && ParseDecimal(r.Value(kRights[i])) != 0) rights[static_cast<size_t>(i)] = '1';
  row["rights"] = rights;
  return row;
}

// "name" or "name@domain" as the group lists hold it.
bool ParseAddress(const std::string& text, std::string& name, std::string& domain) {
  const std::string t = Lower(text);
  const size_t at = t.find('@');
  name = t.substr(0, at);
  std::string given = at == std::string::npos ? std::string() : t.substr(at + 1);
  return NameOk(name) && DomainKey(given, domain);
}

std::string AddressOf(const std::string& name, const std::string& domain) {
  return storesql::MailAddress(name, domain, GetPrimaryDomainName());
}

std::string ListByDomain(const StandInRequest& r, int tableId, const char* element,
                         const std::string& columns, const char* order) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::string xml;
  if (!DemoListXml(tableId, columns, "domain=?",
                   {DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, order, xml))
    return DemoRefusal();
  return ListReply(element, xml);
}

}  // namespace demo
