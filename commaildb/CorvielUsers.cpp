// The mailbox and user-alias methods of MailDBInterface.
#include <vector>

#include "commaildb/Boundary.h"
#include "commaildb/CorvielUserHelpers.h"
#include "commaildb/MailDBInterface.h"
#include "commaildb/mailstore/MailStore.h"
#include "commaildb/mailstore/SorrelLdap.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"

using namespace corviel;

namespace {

// A new mailbox takes these settings from its domain; everything else starts empty or 0
// (status normal, password kept in the database, maxrcpt and userstat clear).
void TakeDomainDefaults(const DomainRow& d, UserRow& u) {
  u.pwdencrypt = d.pwdencrypt;
  u.expiretime = d.expiretime;
  u.publicinfo = d.publicuserinfo;
  u.mailquota = static_cast<uint64_t>(d.mailquota);
  CopyDomainMailboxSettings(d, u);
  u.ftpquota = static_cast<uint64_t>(d.ftpquota);
  u.warninglimit = d.warninglimit;
  u.spamdealing = 0;
}

// A list text (UTF-8) as the result in the system code page. Plain printable ASCII reads the
// same in every code page the server runs with, so it is widened as it stands; anything
// else (and "\\" and "~", which some Far-Eastern code pages map elsewhere) goes through
// the code page.
BSTR ListResult(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E || c == '\\' || c == '~') return AnsiResult(DisplayText(text));
  std::u16string wide(text.begin(), text.end());
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

}  // namespace

int16_t CMailDBInterface::AddUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPassword) {
  const std::string user = NameArg(pstrUser);
  std::string domain = NameArg(pstrDomain);
  const std::string password = Utf8Arg(pstrPassword);
  if (user.empty() || password.empty()) return 1;
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return 1;
  if (password.size() > kMailboxPasswordWidth) return 1;
  if (domain.empty()) domain = GetPrimaryDomainName();

  DomainRow drow;
  {
    CDomainDB domains;
    if (!domains.GetDomain(domain, drow)) return 7;
  }
  if (drow.mailboxtotal != 0 && drow.usedmailboxtotal >= drow.mailboxtotal) return 5;
  if (drow.mailboxstorage != 0 &&
      drow.mailquota / 1024 + drow.usedmailboxstorage > drow.mailboxstorage)
    return 6;
  if (drow.netdiskcontrol && drow.netdiskstorage != 0 &&
      drow.ftpquota / 1024 + drow.usednetdiskstorage > drow.netdiskstorage)
    return 6;

  const bool otherDomain = drow.type == 0;
  UserRow row;
  row.name = user;
  if (otherDomain) row.domain = domain;
  row.password = password;
  TakeDomainDefaults(drow, row);
  // A password whose stored form cannot be kept whole would never log in.
  if (!StoredPasswordFits(row)) return 1;
  // The limits are checked again where the counters change, in one statement with the
  // reservation, so concurrent adds cannot pass them; a mailbox not made gives it back.
  const DomainCounterChange usage = MailboxUsage(row, +1);
  DomainCapacityRequest request;
  request.mailKb = drow.mailquota / 1024;
  request.netDisk = drow.netdiskcontrol != 0 && drow.netdiskstorage != 0;
  request.netKb = drow.ftpquota / 1024;
  if (const int refused = ReserveDomainCapacity(drow, request, usage))
    return static_cast<int16_t>(refused);
  {
    CMailUserDB users;
    const int status = users.InsertUser(row);
    if (status != 0) {
      AdjustDomainCounters(drow, MailboxUsage(row, -1));
      return static_cast<int16_t>(status);
    }
  }

  if (row.status == 0 && row.publicinfo == 1) {
    CSorrelLdap mirror;
    mirror.DeleteEntry(row.name, row.domain);
    mirror.AddEntry(row);
  }

  if (drow.everyonegroup == 1) {
    const std::string member = otherDomain ? user + "@" + row.domain : user;
    const std::string groupDomain = otherDomain ? domain : std::string();
    CMailGroupDB groups;
    if (groups.GroupExists("everyone", groupDomain)) {
      groups.AddMember("everyone", groupDomain, {member});
    } else {
      GroupRow group;
      group.name = "everyone";
      group.domain = groupDomain;
      group.memberlist = member;
      groups.InsertGroup(group);
    }
  }

  return 0;
}

int16_t CMailDBInterface::DeleteUser(BSTR pstrUser, BSTR pstrDomain) {
  const std::string user = NameArg(pstrUser);
  std::string domain = NameArg(pstrDomain);
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return 1;

  UserRow deleted;
  {
    CMailUserDB users;
    if (!users.DeleteUser(user, domain, &deleted)) return 2;
  }
  if (domain.empty()) domain = GetPrimaryDomainName();
  DomainRow drow;
  bool domainFound;
  {
    CDomainDB domains;
    domainFound = domains.GetDomain(domain, drow);
    if (!domainFound) drow.Clear();
  }

  SetAsideMailbox(deleted.name, deleted.domain, deleted.mailstorepath, deleted.ftpstorepath,
                  drow.mailstorepath, drow.ftpstorepath);
  if (domainFound) AdjustDomainCounters(drow, MailboxUsage(deleted, -1));
  {
    CSorrelLdap mirror;
    mirror.DeleteEntry(deleted.name, deleted.domain);
  }
  return 0;
}

int16_t CMailDBInterface::CheckUser(BSTR pstrUser, BSTR pstrDomain) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  if (user.empty()) return 1;
  {
    CMailUserDB users;
    if (users.UserExists(user, domain)) return 2;
    if (users.AliasExists(user, domain)) return 3;
  }
  CMailGroupDB groups;
  if (groups.GroupExists(user, domain)) return 4;
  return 0;
}

int16_t CMailDBInterface::GetUserStatus(BSTR pstrUser, BSTR pstrDomain) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return -1;
  CMailUserDB users;
  UserRow row;
  if (!users.GetUser(user, domain, row)) return -2;
  return row.status;
}

int16_t CMailDBInterface::AddUserAlias(BSTR pstrAliasUser, BSTR pstrDomain, BSTR pstrRealMailbox) {
  const std::string alias = NameArg(pstrAliasUser);
  const std::string domain = NameArg(pstrDomain);
  std::string target = NameArg(pstrRealMailbox);
  if (alias.empty() || target.empty()) return 1;
  if (!IsValidName(alias) || !IsValidOptionalDomain(domain)) return 1;
  // A mailbox of the primary domain is named by its bare name.
  target = NormaliseAddress(target, GetPrimaryDomainName());
  if (target.empty() || target.size() > kDomainWidth) return 1;
  UserAliasRow row;
  row.name = alias;
  row.domain = domain;
  row.realuser = target;
  CMailUserDB users;
  return static_cast<int16_t>(users.AddUserAlias(row));
}

int16_t CMailDBInterface::DeleteUserAlias(BSTR pstrAliasUser, BSTR pstrDomain) {
  const std::string alias = NameArg(pstrAliasUser);
  const std::string domain = NameArg(pstrDomain);
  if (!IsValidName(alias) || !IsValidOptionalDomain(domain)) return 1;
  CMailUserDB users;
  return users.DeleteUserAlias(alias, domain, nullptr) ? 0 : 2;
}

BSTR CMailDBInterface::GetAllUsers(BSTR pstrDomain) {
  const std::string domain = Utf8Arg(pstrDomain);
  if (domain.empty()) return AnsiResult("ERROR: user is empty");
  if (!IsValidDomain(domain)) return AnsiResult("ERROR: domain is invalid");
  DbRowList rows;
  bool joined = false;
  {
    // Only what is printed, straight from the store's back end: no mailbox row is built and
    // no password deciphered per row. Where the dialect is known the database joins the
    // entries itself: SQLite and PostgreSQL the whole list (in scan order, as a plain
    // SELECT returns them), MySQL each entry (its GROUP_CONCAT cuts long lists).
    CMailUserDB users;
    CDBSql* db = users.Backend();
    if (!db || !db->IsOpen()) return AnsiResult("");
    std::string table, name, fullname, domainColumn;
    db->TableName(table, kTableMailUser, true);
    db->QuoteName(name, "name");
    db->QuoteName(fullname, "fullname");
    db->QuoteName(domainColumn, "domain");
    const std::string full = "COALESCE(" + fullname + ",'')";
    std::string select;
    switch (db->GetType()) {
      case kDbSqlite:
        select = "group_concat(" + name + "||'{'||" + full + "||'}',';') AS e";
        joined = true;
        break;
      case kDbPgsql:
        select = "string_agg(" + name + "||'{'||" + full + "||'}',';') AS e";
        joined = true;
        break;
      case kDbMysql:
        select = "CONCAT(" + name + ",'{'," + full + ",'}') AS e";
        joined = true;
        break;
      default: select = name + "," + fullname; break;
    }
    if (!db->QueryParams("SELECT " + select + " FROM " + table + " WHERE " + domainColumn + "=?",
                         {DbValue::Text(storesql::DomainValue(domain, GetPrimaryDomainName()))},
                         rows))
      return AnsiResult("");
  }
  std::string text;
  if (joined && rows.size() == 1) {
    text.swap(rows[0]["e"]);
  } else if (joined) {
    size_t size = 0;
    for (const DbRow& r : rows) size += storesql::Column(r, "e").size() + 1;
    text.reserve(size);
    for (const DbRow& r : rows) {
      if (!text.empty()) text += ';';
      text += storesql::Column(r, "e");
    }
  } else {
    bool first = true;
    for (const DbRow& r : rows) {
      if (!first) text += ';';
      first = false;
      text += storesql::Column(r, "name");
      text += '{';
      text += storesql::Column(r, "fullname");
      text += '}';
    }
  }
  DbRowList().swap(rows);
  return ListResult(text);
}
