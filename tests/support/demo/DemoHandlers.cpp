#include "tests/support/demo/DemoHandlers.h"

#include "maildata/AdminUser.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "maildata/UserPassword.h"
#include "shared/markup/XmlDB.h"
#include "tests/support/demo/DemoStatements.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <strings.h>

#include <list>
#include <set>

using storesql::Column;
using storesql::DomainValue;
using storesql::ParseDecimal;

namespace {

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
std::string StatusReply(int status, bool withOne = false) {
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
      "pop3control", "imapcontrol", "webmailcontrol", "netdiskcontrol", "calendarcontrol",
      "notebookcontrol", "modifyuserinfo", "externalpop3", "autoforward", "autoreply", nullptr,
      "publiccontact", "smsnotify", nullptr, "deletemsg", "smtpcontrol", "archivemsg", "pushmail",
      "userstat"};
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

// ---- domains --------------------------------------------------------------------------------

std::string AddDomain(const StandInRequest& r) {
  const std::string name = Lower(r.Value("domain"));
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal();
  DomainRow row;
  DomainRow::FromRow(ElementRow(r), row);
  row.domainid = 0;
  row.domain = name;
  CDomainDB store;
  return StatusReply(store.InsertDomain(row));
}

std::string ModifyDomain(const StandInRequest& r) {
  const std::string name = Lower(r.Value("domain"));
  const std::string former = Lower(r.Value("olddomain"));
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal();
  if (!former.empty() && !ValidateDomainName(former.c_str())) return DemoRefusal();
  CDomainDB store;
  DomainRow current;
  if (!store.GetDomain(former.empty() ? name : former, current)) return DemoRefusal();
  const bool rename = !former.empty() && former != name;
  // Mailboxes, aliases and groups name their domain: a rename would leave them behind.
  if (rename && !IsDomainEmpty(current.domain)) return DemoRefusal();
  DomainRow row;
  DomainRow::FromRow(ElementRow(r), row);
  row.domainid = current.domainid;
  row.domain = name;
  return StatusReply(store.UpdateDomain(row, rename ? current.domain : std::string()));
}

std::string DeleteDomain(const StandInRequest& r) {
  std::string name = Lower(r.Value("domain"));
  if (name.empty() && Number(r, "domainid") != 0) {
    DbRow row;
    if (DemoOneRow(kTableDomain, "domainid=?", {DbValue::Int(Number(r, "domainid"))}, row))
      name = Column(row, "domain");
  }
  if (name.empty() || !ValidateDomainName(name.c_str())) return DemoRefusal(1);
  CDomainDB store;
  if (!store.DomainExists(name)) return DemoRefusal(1);
  // The reader takes a refusal without a code for success: every refusal carries one.
  return StatusReply(store.DeleteDomain(name), true);
}

std::string GetDomain(const StandInRequest& r) {
  const std::string name = Lower(r.Value("domain"));
  DbRow row;
  bool found = false;
  if (!name.empty()) {
    if (!ValidateDomainName(name.c_str())) return DemoRefusal();
    found = DemoOneRow(kTableDomain, "domain=?", {DbValue::Text(name)}, row);
  } else if (Number(r, "domainid") != 0) {
    found = DemoOneRow(kTableDomain, "domainid=?", {DbValue::Int(Number(r, "domainid"))}, row);
  }
  return found ? InfoReply(row, {}) : DemoRefusal();
}

std::string ListDomains() {
  std::string xml;
  if (!DemoListXml(kTableDomain, "*", nullptr, {}, "domainid", xml)) return DemoRefusal();
  return ListReply("domain", xml);
}

std::string AddDomainAlias(const StandInRequest& r) {
  const std::string alias = Lower(r.Value("domain"));
  const std::string real = Lower(r.Value("realdomain"));
  if (alias.empty() || real.empty() || !ValidateDomainName(alias.c_str()) || !ValidateDomainName(real.c_str()))
    return DemoRefusal();
  CDomainDB store;
  if (!store.DomainExists(real)) return DemoRefusal();
  DomainAliasRow row;
  row.domain = alias;
  row.realdomain = real;
  return StatusReply(store.AddDomainAlias(row));
}

std::string DeleteDomainAlias(const StandInRequest& r) {
  const std::string alias = Lower(r.Value("domain"));
  if (alias.empty() || !ValidateDomainName(alias.c_str())) return DemoRefusal();
  CDomainDB store;
  if (!store.DomainAliasExists(alias)) return DemoRefusal();
  return PassFail(store.DeleteDomainAlias(alias));
}

std::string ListDomainAliases() {
  std::string xml;
  if (!DemoListXml(kTableDomainAlias, "*", nullptr, {}, "domain", xml)) return DemoRefusal();
  return ListReply("domainalias", xml);
}

// ---- mailboxes ------------------------------------------------------------------------------

// The mailbox fields of a request; passwords, answer and secret as they came (not decoded).
void RequestUserRow(const StandInRequest& r, const std::string& name, const std::string& domain, UserRow& row) {
  CMailUserDB users;
  users.ReadUserRow(ElementRow(r), row);
  row.userid = 0;
  row.name = name;
  row.domain = domain;
  row.password = r.Value("password");
  row.pwdencrypt = static_cast<uint8_t>(Number(r, "pwdencrypt"));
  row.pwdanswer = r.Value("pwdanswer");
  row.secret.clear();  // never taken from a request
}

std::string AddUser(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  DomainRow drow;
  {
    CDomainDB domains;
    if (!domains.GetDomain(domain, drow)) return DemoRefusal();
  }
  UserRow row;
  RequestUserRow(r, name, domain, row);
  if (row.password.empty()) return DemoRefusal();
  // The domain's limits: mailbox count, mailbox storage and (with the netdisk on) its storage.
  if (drow.mailboxtotal != 0 && drow.usedmailboxtotal >= drow.mailboxtotal) return DemoRefusal();
  if (drow.mailboxstorage != 0 &&
      static_cast<int64_t>(row.mailquota / 1024) + drow.usedmailboxstorage > drow.mailboxstorage)
    return DemoRefusal();
  if (row.netdiskcontrol && drow.netdiskstorage != 0 &&
      static_cast<int64_t>(row.ftpquota / 1024) + drow.usednetdiskstorage > drow.netdiskstorage)
    return DemoRefusal();
  int status;
  {
    CMailUserDB users;
    status = users.InsertUser(row);
  }
  if (status == 0) AdjustDomainCounters(drow, MailboxUsage(row, +1));
  return StatusReply(status);
}

// The mailbox a request names by userid, else by name and domain.
bool FindUser(const StandInRequest& r, UserRow& out, std::string& domain) {
  std::string name = Lower(r.Value("name"));
  if (!DomainKey(r.Value("domain"), domain)) return false;
  CMailUserDB users;
  if (name.empty() && Number(r, "userid") != 0) {
    DbRow row;
    if (!DemoOneRow(kTableMailUser, "userid=?", {DbValue::Int(Number(r, "userid"))}, row)) return false;
    name = Column(row, "name");
    domain = Column(row, "domain");
  }
  if (!NameOk(name)) return false;
  return users.GetUser(name, domain, out);
}

std::string ModifyUser(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  UserRow row;
  RequestUserRow(r, current.name, current.domain, row);
  row.userid = current.userid;
  const bool changed = Number(r, "passwordchanged") != 0;
  // Unchanged: the form the client received goes back as it is; anything else keeps the
  // stored password.
  if (!changed && (row.password.empty() || PasswordSchemeOf(row.password) < 0)) row.password = current.password;
  if (changed && row.password.empty()) return DemoRefusal();
  // The usage the domain counts is the server's, not the client's copy.
  row.usedmailquota = current.usedmailquota;
  row.usedmailcount = current.usedmailcount;
  row.usedftpquota = current.usedftpquota;
  row.usedftpcount = current.usedftpcount;
  DomainRow drow;
  bool haveDomain;
  {
    CDomainDB domains;
    haveDomain = domains.GetDomain(current.domain, drow);
  }
  DomainCounterChange change = MailboxUsage(row, +1);
  const DomainCounterChange before = MailboxUsage(current, +1);
  change.mailboxes = 0;
  change.mailKb -= before.mailKb;
  change.netKb -= before.netKb;
  if (haveDomain && change.mailKb > 0 && drow.mailboxstorage != 0 &&
      drow.usedmailboxstorage + change.mailKb > drow.mailboxstorage)
    return DemoRefusal();
  if (haveDomain && change.netKb > 0 && drow.netdiskstorage != 0 &&
      drow.usednetdiskstorage + change.netKb > drow.netdiskstorage)
    return DemoRefusal();
  bool ok;
  {
    CMailUserDB users;
    ok = users.UpdateUser(row, changed);
  }
  if (ok && haveDomain && !change.Empty()) AdjustDomainCounters(drow, change);
  return PassFail(ok);
}

std::string DeleteUser(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  UserRow deleted;
  bool ok;
  {
    CMailUserDB users;
    ok = users.DeleteUser(current.name, current.domain, &deleted);
  }
  if (ok) {
    CDomainDB domains;
    DomainRow drow;
    if (domains.GetDomain(current.domain, drow)) AdjustDomainCounters(drow, MailboxUsage(deleted, -1));
  }
  return PassFail(ok);
}

std::string ChangeMailHost(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  return PassFail(DemoSetMailHost(current.name, current.domain, r.Value("mailhost"), r.Value("oldmailhost")));
}

std::string GetUser(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  DbRow row;
  if (!DemoOneRow(kTableMailUser, "userid=?", {DbValue::Int(current.userid)}, row)) return DemoRefusal();
  // The stored forms: the whole enciphered password in one element, the answer as stored;
  // the secret never leaves the server.
  row["password"] = Column(row, "password") + Column(row, "passwd");
  return InfoReply(row, {"passwd", "secret"});
}

const char kUserListColumns[] =
    "userid,name,domain,password,passwd,authtype,status,fullname,description,publicinfo,mobile,company,"
    "department,jobtitle,office,officephone,homeaddress,homephone,mailquota,mailcount,usedmailquota,"
    "usedmailcount,ftpquota,ftpcount,usedftpquota,usedftpcount,warninglimit,createtime,expiretime,"
    "lastvisittime,pausetime,mailhost";

std::string ListUsers(const StandInRequest& r) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::string xml;
  if (!DemoListXml(kTableMailUser, kUserListColumns, "domain=?",
                   {DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, "userid", xml))
    return DemoRefusal();
  return ListReply("user", xml);
}

// ---- group membership -----------------------------------------------------------------------

std::string SetUserGroups(const StandInRequest& r) {
  std::string name, domain;
  if (!ParseAddress(r.Value("userid"), name, domain)) return DemoRefusal();
  {
    CMailUserDB users;
    if (!users.UserExists(name, domain)) return DemoRefusal();
  }
  const std::string member = AddressOf(name, domain);
  std::set<std::string> wanted;  // group references
  std::vector<std::string> parts;
  SplitStringBy(r.Value("usergroup"), ";", parts, true);
  for (const std::string& p : parts) {
    std::string g, gd;
    if (!ParseAddress(p, g, gd)) return DemoRefusal();
    wanted.insert(AddressOf(g, gd));
  }
  CMailGroupDB groups;
  std::vector<GroupRow> all;
  if (!groups.ListGroups(all, nullptr, "*", nullptr)) return DemoRefusal();
  std::set<std::string> known;
  for (const GroupRow& g : all) known.insert(AddressOf(g.name, g.domain));
  for (const std::string& w : wanted)
    if (!known.count(w)) return DemoRefusal();
  bool ok = true;
  for (const GroupRow& g : all) {
    const bool in = CMailGroupDB::ListContains(member, g.memberlist);
    const bool want = wanted.count(AddressOf(g.name, g.domain)) != 0;
    if (in == want) continue;
    ok = (want ? groups.AddMember(g.name, g.domain, {member}) : groups.RemoveMember(g.name, g.domain, {member})) &&
         ok;
  }
  return PassFail(ok);
}

std::string GetUserGroups(const StandInRequest& r) {
  std::string name, domain;
  if (!ParseAddress(r.Value("userid"), name, domain)) return DemoRefusal();
  const std::string member = AddressOf(name, domain);
  CMailGroupDB groups;
  std::vector<GroupRow> all;
  if (!groups.ListGroups(all, nullptr, "*", nullptr)) return DemoRefusal();
  std::string body;
  for (const GroupRow& g : all) {
    if (!CMailGroupDB::ListContains(member, g.memberlist)) continue;
    body += "<item>";
    body += "<name>" + EscapeXmlText(g.name, false) + "</name>";
    body += "<domain>" + EscapeXmlText(g.domain, false) + "</domain>";
    body += "<fullname>" + EscapeXmlText(g.fullname, false) + "</fullname>";
    body += "<description>" + EscapeXmlText(g.description, false) + "</description>";
    body += "</item>\r\n";
  }
  return DemoSuccess(body);
}

std::string SetGroupMembers(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::vector<std::string> parts;
  SplitStringBy(r.Value("members"), ";", parts, true);
  std::string list;
  for (const std::string& p : parts) {
    std::string m, md;
    if (!ParseAddress(p, m, md)) return DemoRefusal();
    CMailGroupDB::ListAdd(AddressOf(m, md), list);
  }
  CMailGroupDB groups;
  GroupRow row;
  if (!groups.GetGroup(name, domain, row)) return DemoRefusal();
  row.memberlist = list;
  return PassFail(groups.UpdateGroup(row) == 0);
}

// ---- groups ---------------------------------------------------------------------------------

void RequestGroupRow(const StandInRequest& r, const std::string& name, const std::string& domain, GroupRow& row) {
  CMailGroupDB::ReadGroupRow(ElementRow(r), row);
  row.groupid = 0;
  row.name = name;
  row.domain = domain;
}

std::string AddGroup(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  GroupRow row;
  RequestGroupRow(r, name, domain, row);
  CMailGroupDB groups;
  return StatusReply(groups.InsertGroup(row));
}

std::string ModifyGroup(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  const std::string former = Lower(r.Value("oldname"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  if (!former.empty() && !NameOk(former)) return DemoRefusal();
  CMailGroupDB groups;
  GroupRow current;
  if (!groups.GetGroup(former.empty() ? name : former, domain, current)) return DemoRefusal();
  GroupRow row;
  RequestGroupRow(r, name, domain, row);
  row.groupid = current.groupid;
  return StatusReply(groups.UpdateGroup(row, former.empty() ? std::string() : current.name));
}

std::string DeleteGroup(const StandInRequest& r) {
  std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  if (name.empty() && Number(r, "groupid") != 0) {
    DbRow row;
    if (!DemoOneRow(kTableMailGroup, "groupid=?", {DbValue::Int(Number(r, "groupid"))}, row))
      return DemoRefusal();
    name = Column(row, "name");
    domain = Column(row, "domain");
  }
  if (!NameOk(name)) return DemoRefusal();
  CMailGroupDB groups;
  return PassFail(groups.DeleteGroup(name, domain, nullptr));
}

std::string GetGroup(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  DbRow row;
  bool found = false;
  if (!name.empty()) {
    if (!NameOk(name)) return DemoRefusal();
    found = DemoOneRow(kTableMailGroup, "name=? AND domain=?",
                       {DbValue::Text(name), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, row);
  } else if (Number(r, "groupid") != 0) {
    found = DemoOneRow(kTableMailGroup, "groupid=?", {DbValue::Int(Number(r, "groupid"))}, row);
  }
  return found ? InfoReply(row, {}) : DemoRefusal();
}

std::string ListByDomain(const StandInRequest& r, int tableId, const char* element, const std::string& columns,
                         const char* order) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::string xml;
  if (!DemoListXml(tableId, columns, "domain=?", {DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))},
                   order, xml))
    return DemoRefusal();
  return ListReply(element, xml);
}

// ---- user aliases ---------------------------------------------------------------------------

std::string AddUserAlias(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  std::string realName, realDomain;
  if (!ParseAddress(r.Value("realuser"), realName, realDomain)) return DemoRefusal();
  UserAliasRow row;
  row.name = name;
  row.domain = domain;
  row.realuser = AddressOf(realName, realDomain);
  row.description = r.Value("description");
  CMailUserDB users;
  return StatusReply(users.AddUserAlias(row));
}

std::string ModifyUserAlias(const StandInRequest& r) {
  const std::string name = Lower(r.Value("name"));
  const std::string former = Lower(r.Value("oldname"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  if (!former.empty() && !NameOk(former)) return DemoRefusal();
  std::string realName, realDomain;
  if (!ParseAddress(r.Value("realuser"), realName, realDomain)) return DemoRefusal();
  // With a new name the old one finds the row; the id is the caller's and may be stale.
  const int32_t id = former.empty() ? static_cast<int32_t>(Number(r, "userid")) : 0;
  return StatusReply(DemoUpdateUserAlias(id, former, domain, name, AddressOf(realName, realDomain),
                                         r.Value("description")));
}

std::string DeleteUserAlias(const StandInRequest& r) {
  std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  if (name.empty() && Number(r, "userid") != 0) {
    DbRow row;
    if (!DemoOneRow(kTableUserAlias, "userid=?", {DbValue::Int(Number(r, "userid"))}, row)) return DemoRefusal();
    name = Column(row, "name");
    domain = Column(row, "domain");
  }
  if (!NameOk(name)) return DemoRefusal();
  CMailUserDB users;
  return PassFail(users.DeleteUserAlias(name, domain, nullptr));
}

// ---- departments ----------------------------------------------------------------------------

// Department names are display texts: any text without control characters.
bool DepartmentNameOk(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (unsigned char c : name)
    if (c < 0x20) return false;
  return true;
}

std::string AddDepartment(const StandInRequest& r) {
  const std::string name = r.Value("name");
  std::string domain;
  if (!DepartmentNameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  int64_t id = 0;
  const int status = DemoAddDepartment(domain, name, Number(r, "parentid"), id);
  if (status != 0) return StatusReply(status);
  return DemoSuccess("<departmentid>" + std::to_string(id) + "</departmentid>\r\n");
}

std::string ModifyDepartment(const StandInRequest& r) {
  const std::string name = r.Value("name");
  std::string domain;
  if (!DepartmentNameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  int64_t id = Number(r, "departmentid");
  if (id == 0) {
    DbRow row;
    const std::string former = r.Value("oldname").empty() ? name : r.Value("oldname");
    if (!DemoOneRow(kTableDepartment, "name=? AND domain=?",
                    {DbValue::Text(former), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, row))
      return DemoRefusal();
    id = ParseDecimal(Column(row, "departmentid"));
  }
  return StatusReply(DemoUpdateDepartment(id, domain, name, Number(r, "parentid")));
}

std::string DeleteDepartment(const StandInRequest& r) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  return PassFail(DemoDeleteDepartment(Number(r, "departmentid"), domain, r.Value("name")));
}

}  // namespace

// ---- replies --------------------------------------------------------------------------------

std::string DemoSuccess(const std::string& body) {
  return "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>\r\n";
}

std::string DemoRefusal(int errorCode) {
  std::string s = "<protocol>\r\n<result>failure</result>\r\n";
  if (errorCode >= 0) s += "<errorcode>" + std::to_string(errorCode) + "</errorcode>\r\n";
  return s + "</protocol>\r\n";
}

std::string DemoResult(const std::string& result) {
  return "<protocol>\r\n<result>" + result + "</result>\r\n</protocol>\r\n";
}

bool DemoAdminPasswordMatches(const std::string& clear, const std::string& stored) {
  if (clear.empty() || stored.empty()) return false;
  AdminUserItem item;
  item.password = clear;
  std::string made, secret;
  CAdminUser::PreparePassword(item, made, secret);
  // Stored forms are "{sha1}" and 40 hex digits: compare without regard to the letters' case,
  // in time independent of where they differ.
  if (made.size() != stored.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(made[i]), b = static_cast<unsigned char>(stored[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    diff |= static_cast<unsigned char>(a ^ b);
  }
  return diff == 0;
}

// ---- the handler set ------------------------------------------------------------------------

DemoHandlers::DemoHandlers() = default;

StandInReply DemoHandlers::Login(const StandInRequest& r, Session& session) {
  const std::string user = r.Value("username");
  const std::string password = r.Value("password");
  struct Account {
    std::string password, status, usertype, adminrange, mailmonitor, mailsign;
  } account;
  bool found = false;
  {
    std::lock_guard<std::mutex> g(m_storeLock);
    CAdminUser admins(true);
    CXmlDB& doc = *admins.GetDocument();
    doc.ResetPos();
    if (!user.empty() && doc.FindElem("database") && doc.IntoElem() && doc.FindElem("adminuser") &&
        doc.IntoElem()) {
      while (!found && doc.FindElem("item")) {
        doc.ResetChildPos();
        if (!doc.FindChildElem("username") || strcasecmp(doc.GetChildData().c_str(), user.c_str()) != 0) continue;
        found = true;
        auto child = [&](const char* name) {
          doc.ResetChildPos();
          return doc.FindChildElem(name) ? doc.GetChildData() : std::string();
        };
        account = {child("password"), child("status"),  child("usertype"),
                   child("adminrange"), child("mailmonitor"), child("mailsign")};
      }
    }
  }
  const bool passwordOk = DemoAdminPasswordMatches(password, found ? account.password : std::string());
  // The demo keeps no administration ranges: only super administrators (type 0) get in.
  const bool super = account.usertype.empty() || ParseDecimal(account.usertype) == 0;
  const bool admitted = found && passwordOk && ParseDecimal(account.status) == 0 && super;
  const int waitMs = static_cast<int>(m_logins.Attempt(user, admitted).count());
  if (!admitted) {
    session.id.clear();
    StandInReply reply(DemoResult("1005"));
    reply.delayMs = waitMs;
    if (++session.failedLogins >= kMaxFailedLogins) reply.closeAfter = true;
    return reply;
  }
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return StandInReply(DemoRefusal());
  static const char hex[] = "0123456789abcdef";
  session.id.clear();
  for (unsigned char b : bytes) {
    session.id += hex[b >> 4];
    session.id += hex[b & 15];
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  session.failedLogins = 0;
  std::string primary;
  {
    std::lock_guard<std::mutex> g(m_storeLock);
    CDomainDB domains;
    primary = domains.GetPrimaryDomain();
  }
  std::string body;
  Line(body, "session", session.id);
  Line(body, "usertype", "0");
  Line(body, "adminrange", account.adminrange);
  Line(body, "mailmonitor", account.mailmonitor.empty() ? "0" : account.mailmonitor);
  Line(body, "mailsign", account.mailsign.empty() ? "0" : account.mailsign);
  Line(body, "twiceauth", "0");
  Line(body, "nosecret", "0");
  Line(body, "primarydomain", primary);
  StandInReply reply(DemoSuccess(body));
  reply.delayMs = waitMs;
  return reply;
}

StandInReply DemoHandlers::Handle(const StandInRequest& r) {
  if (!r.wellFormed) return StandInReply(DemoResult("1003"));
  const std::string& code = r.code;
  if (code == "100") {
    Session session;
    {
      std::lock_guard<std::mutex> g(m_sessionsLock);
      session = m_sessions[r.connection];
    }
    StandInReply reply = Login(r, session);
    std::lock_guard<std::mutex> g(m_sessionsLock);
    m_sessions[r.connection] = session;
    return reply;
  }
  // The second factor is never asked for.
  if (code == "190") return StandInReply(DemoResult("1003"));
  {
    std::lock_guard<std::mutex> g(m_sessionsLock);
    auto it = m_sessions.find(r.connection);
    const std::string id = it == m_sessions.end() ? std::string() : it->second.id;
    const bool sessionOk = !id.empty() && r.hasSession && r.sessionEnciphered && r.session.size() == id.size() &&
                           CRYPTO_memcmp(r.session.data(), id.data(), id.size()) == 0;
    if (!sessionOk) return StandInReply(DemoResult("1007"));
    if (code == "101") {
      it->second.id.clear();
      return StandInReply(DemoSuccess());
    }
  }
  std::lock_guard<std::mutex> g(m_storeLock);
  if (code == "12213") {
    CDomainDB domains;
    std::string body;
    Line(body, "maindomain", domains.GetPrimaryDomain());
    return StandInReply(DemoSuccess(body));
  }
  if (code == "19615") return StandInReply(DemoSuccess());
  if (code == "10310") return StandInReply(AddDomain(r));
  if (code == "10311") return StandInReply(DeleteDomain(r));
  if (code == "10312") return StandInReply(ModifyDomain(r));
  if (code == "10313") return StandInReply(GetDomain(r));
  if (code == "10314") return StandInReply(PassFail(DemoRecountDomains()));
  if (code == "10315") return StandInReply(ListDomains());
  if (code == "10610") return StandInReply(AddDomainAlias(r));
  if (code == "10611") return StandInReply(DeleteDomainAlias(r));
  if (code == "10615") return StandInReply(ListDomainAliases());
  if (code == "10410") return StandInReply(AddUser(r));
  if (code == "10411") return StandInReply(DeleteUser(r));
  if (code == "10412") return StandInReply(ModifyUser(r));
  if (code == "10413") return StandInReply(GetUser(r));
  if (code == "10415") return StandInReply(ListUsers(r));
  if (code == "10418") return StandInReply(ChangeMailHost(r));
  if (code == "11912") return StandInReply(SetUserGroups(r));
  if (code == "11915") return StandInReply(GetUserGroups(r));
  if (code == "11919") return StandInReply(SetGroupMembers(r));
  if (code == "10510") return StandInReply(AddGroup(r));
  if (code == "10511") return StandInReply(DeleteGroup(r));
  if (code == "10512") return StandInReply(ModifyGroup(r));
  if (code == "10513") return StandInReply(GetGroup(r));
  if (code == "10515") return StandInReply(ListByDomain(r, kTableMailGroup, "group", "*", "groupid"));
  if (code == "10710") return StandInReply(AddUserAlias(r));
  if (code == "10711") return StandInReply(DeleteUserAlias(r));
  if (code == "10712") return StandInReply(ModifyUserAlias(r));
  if (code == "10715") return StandInReply(ListByDomain(r, kTableUserAlias, "useralias", "*", "userid"));
  if (code == "14810") return StandInReply(AddDepartment(r));
  if (code == "14811") return StandInReply(DeleteDepartment(r));
  if (code == "14812") return StandInReply(ModifyDepartment(r));
  if (code == "14815")
    return StandInReply(
        ListByDomain(r, kTableDepartment, "department", "departmentid,name,domain,parentid", "departmentid"));
  return StandInReply(DemoResult("1003"));
}
