// The mailbox, mailbox-group and user-alias commands of the demo server.
#include "tests/support/demo/DemoReplies.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "maildata/UserPassword.h"
#include "tests/support/demo/DemoStatements.h"

#include <set>

using storesql::Column;
using storesql::DomainValue;

namespace {

using namespace demo;

// ---- mailboxes ------------------------------------------------------------------------------

// The mailbox fields of a request; passwords, answer and secret as they came (not decoded).
void RequestUserRow(const StandInRequest& r, const std::string& name, const std::string& domain,
                    UserRow& row) {
  CMailUserDB users;
  users.ReadUserRow(ElementRow(r), row);
  // The id, name and domain read from the elements give way to the caller's checked values; a
  // command that changes an existing row must set userid again afterwards.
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
  // A new mailbox needs a password. This is settled before any capacity is reserved, so the
  // refusal has nothing to give back.
  if (row.password.empty()) return DemoRefusal();
  // The domain's limits: mailbox count, mailbox storage and (with the netdisk on) its storage.
  if (drow.mailboxtotal != 0 && drow.usedmailboxtotal >= drow.mailboxtotal) return DemoRefusal();
  // A limit of 0 means no limit. The quota is divided by 1024 and rounded down before it is
  // compared: with 900 used of 1000, a mailquota of 102400 adds 100 and passes, while 103424 adds
  // 101 and is refused.
  if (drow.mailboxstorage != 0 &&
      static_cast<int64_t>(row.mailquota / 1024) + drow.usedmailboxstorage > drow.mailboxstorage)
    return DemoRefusal();
  if (row.netdiskcontrol && drow.netdiskstorage != 0 &&
      static_cast<int64_t>(row.ftpquota / 1024) + drow.usednetdiskstorage > drow.netdiskstorage)
    return DemoRefusal();
  // The limits are checked again where the counters change, in one statement with the
  // reservation, so that adds of other writers at the same time (Corviel, the wizard) cannot
  // pass them; a mailbox not made gives its place back.
  DomainCapacityRequest request;
  request.mailKb = static_cast<int64_t>(row.mailquota / 1024);
  // The same condition as in the check above: the network disk counts only if the mailbox has it
  // and the domain limits it.
  request.netDisk = row.netdiskcontrol != 0 && drow.netdiskstorage != 0;
  request.netKb = static_cast<int64_t>(row.ftpquota / 1024);
  // The place is taken before the mailbox exists. A nonzero result ends the command here, with no
  // insert and no counter to restore.
  if (ReserveDomainCapacity(drow, request, MailboxUsage(row, +1)) != 0) return DemoRefusal();
  int status;
  {
    CMailUserDB users;
    status = users.InsertUser(row);
  }
  // Takes back the reservation, with the usage worked out from the same row and the sign reversed.
  // Without it each failed insert would leave the domain counting a mailbox it does not have.
  if (status != 0) AdjustDomainCounters(drow, MailboxUsage(row, -1));
  return StatusReply(status);
}

// The mailbox a request names by userid, else by name and domain.
bool FindUser(const StandInRequest& r, UserRow& out, std::string& domain) {
  std::string name = Lower(r.Value("name"));
  if (!DomainKey(r.Value("domain"), domain)) return false;
  CMailUserDB users;
  // A name takes precedence over the userid. When the id is used, the row's own name and domain
  // replace those of the request, so the domain handed back may differ from the one asked for.
  if (name.empty() && Number(r, "userid") != 0) {
    DbRow row;
    if (!DemoOneRow(kTableMailUser, "userid=?", {DbValue::Int(Number(r, "userid"))}, row))
      return false;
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
  // The stored name and domain go in rather than the request's, so this command cannot rename or
  // move a mailbox.
  RequestUserRow(r, current.name, current.domain, row);
  row.userid = current.userid;
  const bool changed = Number(r, "passwordchanged") != 0;
  // Unchanged: the form the client received goes back as it is; anything else keeps the
  // stored password.
  if (!changed && (row.password.empty() || PasswordSchemeOf(row.password) < 0))
    row.password = current.password;
  // Only an intended change can still be empty here, since an empty unchanged password was
  // replaced by the stored one just above.
  if (changed && row.password.empty()) return DemoRefusal();
  // The usage the domain counts is the server's, not the client's copy.
  row.usedmailquota = current.usedmailquota;
  row.usedmailcount = current.usedmailcount;
  row.usedftpquota = current.usedftpquota;
  row.usedftpcount = current.usedftpcount;
  DomainRow drow;
  // Without a domain row the update still goes ahead, but no limit is checked and no counter is
  // moved.
  bool haveDomain;
  {
    CDomainDB domains;
    haveDomain = domains.GetDomain(current.domain, drow);
  }
  // Becomes the difference between the new and the stored usage: a mailbox going from 100 to 150
  // mailKb leaves +50, and one going back leaves -50. The number of mailboxes is set to 0 because
  // a modification neither adds nor removes one.
  DomainCounterChange change = MailboxUsage(row, +1);
  const DomainCounterChange before = MailboxUsage(current, +1);
  change.mailboxes = 0;
  change.mailKb -= before.mailKb;
  change.netKb -= before.netKb;
  // Only growth is held against the limit, so a mailbox in a domain already over it can still be
  // edited or made smaller.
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
  // The counters follow only an update that succeeded, and are left alone when the quotas did not
  // change.
  if (ok && haveDomain && !change.Empty()) AdjustDomainCounters(drow, change);
  return PassFail(ok);
}

std::string DeleteUser(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  // Receives the row as it was removed; the counters are lowered by its usage, not by that of the
  // copy read earlier.
  UserRow deleted;
  bool ok;
  {
    CMailUserDB users;
    ok = users.DeleteUser(current.name, current.domain, &deleted);
  }
  if (ok) {
    CDomainDB domains;
    DomainRow drow;
    // If the domain row is gone there are no counters to lower, and the deletion is still reported
    // as a success.
    if (domains.GetDomain(current.domain, drow))
      AdjustDomainCounters(drow, MailboxUsage(deleted, -1));
  }
  return PassFail(ok);
}

std::string ChangeMailHost(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  return PassFail(
      DemoSetMailHost(current.name, current.domain, r.Value("mailhost"), r.Value("oldmailhost")));
}

std::string GetUser(const StandInRequest& r) {
  UserRow current;
  std::string domain;
  if (!FindUser(r, current, domain)) return DemoRefusal();
  // FindUser gives a typed UserRow, but the reply is built from raw columns, so the row is read a
  // second time by its id.
  DbRow row;
  if (!DemoOneRow(kTableMailUser, "userid=?", {DbValue::Int(current.userid)}, row))
    return DemoRefusal();
  // The stored forms: the whole enciphered password in one element, the answer as stored;
  // the secret never leaves the server.
  row["password"] = Column(row, "password") + Column(row, "passwd");
  // The passwd column is left out because its text has just been appended to the password element;
  // sending it as well would repeat that part.
  return InfoReply(row, {"passwd", "secret"});
}

// Columns are named one by one rather than with "*", which keeps the secret out of the list. The
// literals are joined into one string, so each piece but the last must end with a comma or two
// column names would run together. Here password and passwd remain separate, unlike in GetUser.
const char kUserListColumns[] =
    "userid,name,domain,password,passwd,authtype,status,fullname,description,publicinfo,mobile,"
    "company,"
    "department,jobtitle,office,officephone,homeaddress,homephone,mailquota,mailcount,"
    "usedmailquota,"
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
  // In the membership commands userid holds a mailbox address, not the number it is in the mailbox
  // commands.
  if (!ParseAddress(r.Value("userid"), name, domain)) return DemoRefusal();
  {
    CMailUserDB users;
    if (!users.UserExists(name, domain)) return DemoRefusal();
  }
  const std::string member = AddressOf(name, domain);
  // Being a set, it makes a group named twice in the request count once.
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
  // Every group is checked before the first change, so a request naming one unknown group leaves
  // all memberships as they were.
  for (const std::string& w : wanted)
    if (!known.count(w)) return DemoRefusal();
  bool ok = true;
  // Only the differences are written. A member of a and b for whom b and c are wanted is removed
  // from a, added to c, and b is not touched.
  for (const GroupRow& g : all) {
    const bool in = CMailGroupDB::ListContains(member, g.memberlist);
    const bool want = wanted.count(AddressOf(g.name, g.domain)) != 0;
    if (in == want) continue;
    // The call stands to the left of "&& ok" so that it runs even after an earlier group failed;
    // the other way round, the first failure would skip all the remaining changes. Changes already
    // made are not undone, and the reply then reports failure.
    ok = (want ? groups.AddMember(g.name, g.domain, {member})
               : groups.RemoveMember(g.name, g.domain, {member})) &&
         ok;
  }
  return PassFail(ok);
}

std::string GetUserGroups(const StandInRequest& r) {
  std::string name, domain;
  if (!ParseAddress(r.Value("userid"), name, domain)) return DemoRefusal();
  // The address is rebuilt from its parsed parts so that it has the same form as the entries
  // SetUserGroups and SetGroupMembers write. Whether the mailbox exists is not checked: an address
  // found in no list gets a success without items.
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
  // Starts empty rather than from the stored list, so the request replaces the membership as a
  // whole. One address that cannot be parsed refuses the request before anything is written.
  std::string list;
  for (const std::string& p : parts) {
    std::string m, md;
    if (!ParseAddress(p, m, md)) return DemoRefusal();
    CMailGroupDB::ListAdd(AddressOf(m, md), list);
  }
  CMailGroupDB groups;
  GroupRow row;
  // The whole row is read first because UpdateGroup takes a full row; only memberlist is changed,
  // and the other fields go back as they were read.
  if (!groups.GetGroup(name, domain, row)) return DemoRefusal();
  row.memberlist = list;
  return PassFail(groups.UpdateGroup(row) == 0);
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
  // Stored in the form AddressOf builds, not as typed. Only the address's form is checked here,
  // not whether such a mailbox exists.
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
  // An empty oldname is allowed and means the alias keeps its name; a given one must pass the same
  // check as the new name.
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
  // As with groups, the id is used only when no name came, and the row it finds then decides both
  // name and domain.
  if (name.empty() && Number(r, "userid") != 0) {
    DbRow row;
    if (!DemoOneRow(kTableUserAlias, "userid=?", {DbValue::Int(Number(r, "userid"))}, row))
      return DemoRefusal();
    name = Column(row, "name");
    domain = Column(row, "domain");
  }
  // Checked after the lookup, so one test covers a name from the request, one from the row, and
  // the case where neither a name nor an id was given.
  if (!NameOk(name)) return DemoRefusal();
  CMailUserDB users;
  return PassFail(users.DeleteUserAlias(name, domain, nullptr));
}

}  // namespace

void AddDemoMailboxCommands(DemoCommands& commands) {
  commands["10410"] = AddUser;
  commands["10411"] = DeleteUser;
  commands["10412"] = ModifyUser;
  commands["10413"] = GetUser;
  commands["10415"] = ListUsers;
  commands["10418"] = ChangeMailHost;
  commands["11912"] = SetUserGroups;
  commands["11915"] = GetUserGroups;
  commands["11919"] = SetGroupMembers;
  commands["10710"] = AddUserAlias;
  commands["10711"] = DeleteUserAlias;
  commands["10712"] = ModifyUserAlias;
  // The wrapper fixes the table, element name, columns and sort column, since a command receives
  // nothing but the request.
  commands["10715"] = [](const StandInRequest& r) {
    return ListByDomain(r, kTableUserAlias, "useralias", "*", "userid");
  };
}
