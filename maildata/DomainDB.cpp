/*
 * Stores mail domains and their aliases and maps table rows to DomainRow. One column list,
 * ForEachDomainColumn, drives reading, inserting and updating, and a write mode per column decides
 * which statement may touch it. The on/off switches have no columns here: they travel packed in
 * the rights text, which is unpacked after a read and packed before a write. InsertDomain,
 * UpdateDomain and AddDomainAlias first look for name clashes and report them as small status
 * numbers, while ModifyDomain wraps a read and an update in one write transaction. InsertDomain
 * also refreshes the process-wide primary domain name.
 */
#include "maildata/DomainDB.h"

#include "maildata/DataFiles.h"
#include "maildata/MailGroupDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"

using namespace storesql;

namespace {

// What the insert and the update write in a column.
enum class Write { kValue, kNever, kZeroOnInsert, kInsertOnly };

// Every column of the table in table order, with the field that holds it.
template <class R, class F>
void ForEachDomainColumn(R& r, F&& f) {
  // The id is read but not written; UpdateDomain and UpdateUsedSpace use it as the key when it is
  // not 0.
  f("domainid", r.domainid, Write::kNever);
  // The name is left out of the general write because InsertDomain adds it itself and UpdateDomain
  // adds it only for a rename.
  f("domain", r.domain, Write::kNever);
  // Type 1 marks the primary domain. It is written at the insert only, so an update from a row
  // read earlier cannot move that role.
  f("type", r.type, Write::kInsertOnly);
  f("description", r.description, Write::kValue);
  f("pwdencrypt", r.pwdencrypt, Write::kValue);
  f("mailboxstorage", r.mailboxstorage, Write::kValue);
  f("mailboxtotal", r.mailboxtotal, Write::kValue);
  f("netdiskstorage", r.netdiskstorage, Write::kValue);
  // The three usage counters start at 0 and are left out of UpdateDomain. A settings change made
  // from an older row therefore does not undo what AdjustDomainCounters or ReserveDomainCapacity
  // added meanwhile.
  f("usedmailboxstorage", r.usedmailboxstorage, Write::kZeroOnInsert);
  f("usedmailboxtotal", r.usedmailboxtotal, Write::kZeroOnInsert);
  f("usednetdiskstorage", r.usednetdiskstorage, Write::kZeroOnInsert);
  // These four used figures are only read here; neither the insert nor the update names them.
  f("usedmailquota", r.usedmailquota, Write::kNever);
  f("usedmailcount", r.usedmailcount, Write::kNever);
  f("usedftpquota", r.usedftpquota, Write::kNever);
  f("usedftpcount", r.usedftpcount, Write::kNever);
  f("everyonegroup", r.everyonegroup, Write::kValue);
  f("publicuserinfo", r.publicuserinfo, Write::kValue);
  f("pubuserinfobyself", r.pubuserinfobyself, Write::kValue);
  f("pubuserinfoaccess", r.pubuserinfoaccess, Write::kValue);
  f("authtype", r.authtype, Write::kValue);
  f("authhost", r.authhost, Write::kValue);
  f("adminmailbox", r.adminmailbox, Write::kValue);
  f("directlyvisiturl", r.directlyvisiturl, Write::kValue);
  f("directlyvisitip", r.directlyvisitip, Write::kValue);
  f("allowforward", r.allowforward, Write::kValue);
  f("defaultmailbox", r.defaultmailbox, Write::kValue);
  f("allowregister", r.allowregister, Write::kValue);
  f("adminconfirm", r.adminconfirm, Write::kValue);
  f("sendnotifymail", r.sendnotifymail, Write::kValue);
  f("mailquota", r.mailquota, Write::kValue);
  f("mailcount", r.mailcount, Write::kValue);
  f("ftpquota", r.ftpquota, Write::kValue);
  f("ftpcount", r.ftpcount, Write::kValue);
  f("warninglimit", r.warninglimit, Write::kValue);
  f("mailstorepath", r.mailstorepath, Write::kValue);
  f("ftpstorepath", r.ftpstorepath, Write::kValue);
  f("sendcontrol", r.sendcontrol, Write::kValue);
  f("senddomainlist", r.senddomainlist, Write::kValue);
  f("recvcontrol", r.recvcontrol, Write::kValue);
  f("recvdomainlist", r.recvdomainlist, Write::kValue);
  // Holds the packed switches. Changing a switch field alone does not change this text, so
  // PackRights has to run before the column is written.
  f("rights", r.rights, Write::kValue);
  f("expiretime", r.expiretime, Write::kValue);
  f("maxrcpt", r.maxrcpt, Write::kValue);
  f("maxmsgsize", r.maxmsgsize, Write::kValue);
  f("sendfreq", r.sendfreq, Write::kValue);
  f("localtimes", r.localtimes, Write::kValue);
  f("localsize", r.localsize, Write::kValue);
  f("remotetimes", r.remotetimes, Write::kValue);
  f("remotesize", r.remotesize, Write::kValue);
  f("chgpassword", r.chgpassword, Write::kValue);
  f("pwdexpiredays", r.pwdexpiredays, Write::kValue);
  f("pwdlevel", r.pwdlevel, Write::kValue);
  f("pwdlength", r.pwdlength, Write::kValue);
  f("pwdhistory", r.pwdhistory, Write::kValue);
  f("authcode", r.authcode, Write::kValue);
  f("forcechgpwd", r.forcechgpwd, Write::kValue);
  f("twiceauth", r.twiceauth, Write::kValue);
  f("addressnum", r.addressnum, Write::kValue);
  f("mailfilternum", r.mailfilternum, Write::kValue);
  f("signaturenum", r.signaturenum, Write::kValue);
  f("pop3mailnum", r.pop3mailnum, Write::kValue);
  f("pop3maxmailsize", r.pop3maxmailsize, Write::kValue);
  f("pop3maxmailcount", r.pop3maxmailcount, Write::kValue);
  f("signature", r.signature, Write::kValue);
  f("signformat", r.signformat, Write::kValue);
  f("company", r.company, Write::kValue);
  f("website", r.website, Write::kValue);
  f("icpno", r.icpno, Write::kValue);
  f("logoimage", r.logoimage, Write::kValue);
  f("thirdauth", r.thirdauth, Write::kValue);
  f("autoarchive", r.autoarchive, Write::kValue);
  f("autocleanup", r.autocleanup, Write::kValue);
  f("migration", r.migration, Write::kValue);
  f("distrib", r.distrib, Write::kValue);
  f("dkimkey", r.dkimkey, Write::kValue);
  f("syncapi", r.syncapi, Write::kValue);
  // Starts at 0 for a new domain and is not touched by UpdateDomain, so saving settings keeps the
  // stored time.
  f("lastsynctime", r.lastsynctime, Write::kZeroOnInsert);
}

// Positions of the switches in the rights text (the mailbox rows' layout).
template <class R>
void RightSwitches(R& r, uint8_t* sw[19]) {
  // The index is the position in the text, so reordering entries would give stored rows another
  // meaning. Positions 10 and 13 are null because no field of the row belongs to them; a new
  // switch must not shift the ones after it.
  uint8_t* const all[19] = {&r.pop3control,
                            &r.imapcontrol,
                            &r.webmailcontrol,
                            &r.netdiskcontrol,
                            &r.calendarcontrol,
                            &r.notebookcontrol,
                            &r.modifyuserinfo,
                            &r.externalpop3,
                            &r.autoforward,
                            &r.autoreply,
                            nullptr,
                            &r.publiccontact,
                            &r.smsnotify,
                            nullptr,
                            &r.deletemsg,
                            &r.smtpcontrol,
                            &r.archivemsg,
                            &r.pushmail,
                            &r.userstat};
  for (int i = 0; i < 19; ++i) sw[i] = all[i];
}

}  // namespace

// Fills out from one result row. It is cleared first so that nothing of an earlier use remains,
// and the switches are unpacked last because they come from the rights column read in the loop.
void DomainRow::FromRow(const DbRow& src, DomainRow& out) {
  out.Clear();
  ForEachDomainColumn(
      out, [&](const char* column, auto& field, Write) { ReadField(Column(src, column), field); });
  out.UnpackRights();
}

// Rebuilds the rights text from the switch fields. InsertDomain and UpdateDomain call it before
// they collect the columns.
void DomainRow::PackRights() {
  uint8_t* sw[19];
  RightSwitches(*this, sw);
  const uint8_t* csw[19];
  // An array of uint8_t* does not convert to an array of const uint8_t*, so the pointers are
  // copied one by one.
  for (int i = 0; i < 19; ++i) csw[i] = sw[i];
  PackRightsText(rights, csw);
}

// The array points into this row, so unpacking the text sets the switch fields directly.
void DomainRow::UnpackRights() {
  uint8_t* sw[19];
  RightSwitches(*this, sw);
  UnpackRightsText(rights, sw);
}

CDomainDB::CDomainDB() : StoreClient(kTableDomain) {}
CDomainDB::~CDomainDB() = default;

// Tells whether any row of the table meets the condition; where starts with a space, as it is
// appended directly to the table name. False means either no such row or a count that could not be
// taken, and ran tells the two apart.
bool CDomainDB::CountIs(int tableId, const std::string& where, const DbParams& params,
                        bool* ran) {
  if (ran) *ran = false;
  CDBSql* db = conn_.Db();
  if (!db) return false;
  DbRowList rows;
  if (!db->QueryParams(
          "SELECT COUNT(*) AS " + conn_.Name("num") + " FROM " + conn_.Table(tableId) + where,
          params, rows))
    return false;
  if (ran) *ran = true;
  // The count arrives as text under the alias "num" and is parsed; any number but 0 means that a
  // row was found.
  return !rows.empty() && ParseDecimal(Column(rows[0], "num")) != 0;
}

bool CDomainDB::DomainExists(const std::string& name, bool* ran) {
  return CountIs(kTableDomain, " WHERE " + conn_.Name("domain") + "=?",
                 {DbValue::Text(name, true)}, ran);
}

bool CDomainDB::DomainAliasExists(const std::string& name, bool* ran) {
  return CountIs(kTableDomainAlias, " WHERE " + conn_.Name("domain") + "=?",
                 {DbValue::Text(name, true)}, ran);
}

// Tells whether another domain already uses the authentication host, comparing against the stored
// value in lower case.
bool CDomainDB::AuthHostInUse(const std::string& host, uint32_t leaveOut) {
  std::string where = " WHERE LOWER(" + conn_.Name("authhost") + ")=?";
  DbParams params = {DbValue::Text(host, true)};
  // leaveOut is the id of the domain being saved, so that it does not clash with itself: domain 7
  // adds "domainid<>7". With 0 no row is left out.
  if (leaveOut != 0) {
    where += " AND " + conn_.Name("domainid") + "<>?";
    params.push_back(DbValue::Int(leaveOut));
  }
  return CountIs(kTableDomain, where, params);
}

// Reads one domain by name, or the primary domain when the name is empty. When it returns false,
// ran tells a missing row (true) from a query that failed (false); out is cleared in either case.
bool CDomainDB::GetDomain(const std::string& name, DomainRow& out, bool* ran) {
  if (ran) *ran = false;
  out.Clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  std::string sql = "SELECT * FROM " + conn_.Table(kTableDomain);
  DbParams params;
  if (!name.empty()) {
    sql += " WHERE " + conn_.Name("domain") + "=?";
    params.push_back(DbValue::Text(name, true));
  } else {
    sql += " WHERE " + conn_.Name("type") + "=1";
  }
  DbRowList rows;
  if (!db->QueryParams(sql, params, rows)) return false;
  if (ran) *ran = true;
  if (rows.empty()) return false;
  DomainRow::FromRow(rows[0], out);
  return true;
}

// Asks the table for the row of type 1 instead of using the process-wide name, which InsertDomain
// refreshes from this answer.
std::string CDomainDB::GetPrimaryDomain() {
  CDBSql* db = conn_.Db();
  if (!db) return {};
  DbRowList rows;
  if (!db->QueryParams("SELECT " + conn_.Name("domain") + " FROM " + conn_.Table(kTableDomain) +
                           " WHERE " + conn_.Name("type") + "=1",
                       {}, rows) ||
      rows.empty())
    return {};
  return Column(rows[0], "domain");
}

// Reads all domains; null or "" for columns selects every column. The text goes into the statement
// as it stands, neither quoted nor bound, so it must be a fixed list of column names. The list is
// emptied first and stays empty when the query fails.
bool CDomainDB::ListDomains(std::vector<DomainRow>& out, const char* columns) {
  out.clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  DbRowList rows;
  if (!db->QueryParams("SELECT " + std::string(columns && *columns ? columns : "*") + " FROM " +
                           conn_.Table(kTableDomain),
                       {}, rows))
    return false;
  out.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) DomainRow::FromRow(rows[i], out[i]);
  return true;
}

// Adds a domain. Returns 0 when stored, 1 for an unusable name or a failed statement, 2 when a
// domain has the name, 3 when an alias has it and 4 when the authentication host is in use. The
// caller's row is changed too: its type is set and its rights text rebuilt.
int CDomainDB::InsertDomain(DomainRow& row) {
  CDBSql* db = conn_.Db();
  if (!db || !IsStorableName(row.domain, kDomainFieldWidth)) return 1;
  if (DomainExists(row.domain)) return 2;
  if (DomainAliasExists(row.domain)) return 3;
  // An empty host is not compared, so several domains may go without one.
  if (!row.authhost.empty() && AuthHostInUse(row.authhost, 0)) return 4;
  const std::string primary = GetPrimaryDomain();
  // The first domain of a server becomes its primary one, whatever type the caller set; later ones
  // get type 0.
  const bool becomesPrimary = primary.empty();
  if (becomesPrimary) {
    row.type = 1;
  } else {
    SetPrimaryDomainName(primary);
    row.type = 0;
  }
  // Has to come before the columns are collected, or the old rights text would be stored.
  row.PackRights();
  ColumnList c(conn_);
  c.AddValue("domain", DbValue::Text(row.domain, true));
  // Columns marked kNever are not named in the statement, and the counters are written as 0
  // whatever the row holds.
  ForEachDomainColumn(row, [&](const char* column, const auto& field, Write w) {
    if (w == Write::kValue || w == Write::kInsertOnly) c.Add(column, field);
    if (w == Write::kZeroOnInsert) c.AddValue(column, DbValue::Int(0));
  });
  if (!db->ExecuteParams("INSERT INTO " + conn_.Table(kTableDomain) + c.InsertText(), c.Params())) {
    // A writer that took the name since the check: the unique index refused the row.
    if (DomainExists(row.domain)) return 2;
    return 1;
  }
  // The process-wide name changes only after the row is stored, so a refused insert leaves it
  // alone.
  if (becomesPrimary) SetPrimaryDomainName(ToLower(row.domain));
  return 0;
}

// Saves a domain's settings and, when formerName is given and differs, renames it. The statuses
// are those of InsertDomain. Without a formerName, row.domain is never written and serves at most
// as the key.
int CDomainDB::UpdateDomain(DomainRow& row, const std::string& formerName) {
  CDBSql* db = conn_.Db();
  if (!db) return 1;
  const bool rename = !formerName.empty() && !SameText(formerName, row.domain);
  // The name checks run for a rename only; for an unchanged name the domain would find itself and
  // be refused with 2.
  if (rename) {
    if (!IsStorableName(row.domain, kDomainFieldWidth)) return 1;
    if (DomainExists(row.domain)) return 2;
    if (DomainAliasExists(row.domain)) return 3;
  }
  if (!row.authhost.empty() && AuthHostInUse(row.authhost, static_cast<uint32_t>(row.domainid)))
    return 4;
  row.PackRights();
  ColumnList c(conn_);
  ForEachDomainColumn(row, [&](const char* column, const auto& field, Write w) {
    if (w == Write::kValue) c.Add(column, field);
  });
  if (rename) c.AddValue("domain", DbValue::Text(row.domain, true));
  std::string sql = "UPDATE " + conn_.Table(kTableDomain) + " SET " + c.SetText();
  // This is the list that already holds the SET values, so the key is appended behind them to
  // match the final placeholder.
  DbParams& params = c.Params();
  if (row.domainid != 0) {
    sql += " WHERE " + conn_.Name("domainid") + "=?";
    params.push_back(DbValue::Int(row.domainid));
  } else {
    sql += " WHERE " + conn_.Name("domain") + "=?";
    // During a rename the row is still stored under its old name, so that one is the key when no
    // id is known.
    params.push_back(DbValue::Text(rename ? formerName : row.domain, true));
  }
  if (!db->ExecuteParams(sql, params)) return 1;
  // Aliases name their domain by text and have to follow the rename. They are moved after the row,
  // so a refused update leaves them on the old name.
  if (rename) RetargetDomainAliases(formerName, row.domain);
  return 0;
}

// Reads a domain, lets set change it and saves it in one write transaction, so that a change made
// by someone else in between is not overwritten. Returns 0 when committed, -1 when the row could
// not be read, 1 for other failures, or UpdateDomain's status.
int CDomainDB::ModifyDomain(const std::string& name, const std::function<void(DomainRow&)>& set) {
  CDBSql* db = conn_.Db();
  // An empty name is refused because GetDomain would answer it with the primary domain.
  if (!db || name.empty()) return 1;
  DbWriteTransaction tx(*db);
  if (!tx.Begun()) return 1;
  // A write to the row takes its lock on every back end before it is read.
  if (!db->ExecuteParams("UPDATE " + conn_.Table(kTableDomain) + " SET " + conn_.Name("domain") +
                             "=" + conn_.Name("domain") + " WHERE " + conn_.Name("domain") + "=?",
                         {DbValue::Text(name, true)}))
    return 1;
  DomainRow row;
  if (!GetDomain(name, row)) return -1;
  set(row);
  // No former name is passed, so set cannot rename the domain, and changes it makes to the type or
  // the usage counters are not stored. It must leave domainid alone, which selects the row to
  // write. An early return here skips the commit.
  if (int status = UpdateDomain(row)) return status;
  return tx.Commit() ? 0 : 1;
}

// True only when users, user aliases and groups were all counted and each count was zero. An empty
// name gives false, which keeps DeleteDomain from going ahead.
bool IsDomainEmpty(const std::string& name) {
  if (name.empty()) return false;
  // A count that could not be taken proves nothing: the domain then counts as not empty,
  // so that a delete never goes ahead on a failed look.
  bool ran = false;
  {
    CMailUserDB users;
    // A zero alone is not enough: ran has to confirm that the count was really taken.
    if (users.CountUsers(&name, nullptr, {}, &ran) != 0 || !ran) return false;
    if (users.CountUserAliases(&name, nullptr, {}, &ran) != 0 || !ran) return false;
  }
  CMailGroupDB groups;
  return groups.CountGroups(&name, nullptr, {}, &ran) == 0 && ran;
}

// Removes a domain that has no mailboxes, user aliases or groups left. Returns 0 when the delete
// ran, even if no row had the name, 1 for a failure or for the primary domain, and 2 for an empty
// name or a domain not shown to be empty.
int CDomainDB::DeleteDomain(const std::string& name) {
  CDBSql* db = conn_.Db();
  if (!db) return 1;
  if (name.empty()) return 2;
  DbRowList rows;
  if (db->QueryParams("SELECT " + conn_.Name("type") + " FROM " + conn_.Table(kTableDomain) +
                          " WHERE " + conn_.Name("domain") + "=?",
                      {DbValue::Text(name, true)}, rows) &&
      !rows.empty() && Column(rows[0], "type") == "1")
    return 1;
  if (!IsDomainEmpty(name)) return 2;
  if (!db->ExecuteParams(
          "DELETE FROM " + conn_.Table(kTableDomain) + " WHERE " + conn_.Name("domain") + "=?",
          {DbValue::Text(name, true)}))
    return 1;
  // The aliases go after the row, so a delete refused above keeps them.
  DeleteAliasesOfDomain(name);
  return 0;
}

// Adds a second name for a domain. Domains and aliases share one set of names, so the alias may
// match neither; the statuses 2 and 3 mean the same as in InsertDomain.
int CDomainDB::AddDomainAlias(const DomainAliasRow& alias) {
  CDBSql* db = conn_.Db();
  if (!db || !IsStorableName(alias.domain, kDomainFieldWidth)) return 1;
  // An empty realdomain is accepted; only a given one has to be storable.
  if (!alias.realdomain.empty() && !IsStorableName(alias.realdomain, kDomainFieldWidth)) return 1;
  if (DomainExists(alias.domain)) return 2;
  if (DomainAliasExists(alias.domain)) return 3;
  if (db->ExecuteParams(
          "INSERT INTO " + conn_.Table(kTableDomainAlias) + "(" + conn_.Name("domain") + "," +
              conn_.Name("realdomain") + ") VALUES (?,?)",
          {DbValue::Text(alias.domain, true), DbValue::Text(alias.realdomain, true)}))
    return 0;
  if (DomainAliasExists(alias.domain)) return 3;  // taken since the check
  return 1;
}

// True means that the statement ran, also when no alias had that name.
bool CDomainDB::DeleteDomainAlias(const std::string& alias) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  return db->ExecuteParams(
      "DELETE FROM " + conn_.Table(kTableDomainAlias) + " WHERE " + conn_.Name("domain") + "=?",
      {DbValue::Text(alias, true)});
}

// Points every alias of formerName at newName. The new name is bound first because SET stands
// before WHERE.
bool CDomainDB::RetargetDomainAliases(const std::string& formerName, const std::string& newName) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  return db->ExecuteParams("UPDATE " + conn_.Table(kTableDomainAlias) + " SET " +
                               conn_.Name("realdomain") + "=? WHERE " + conn_.Name("realdomain") +
                               "=?",
                           {DbValue::Text(newName, true), DbValue::Text(formerName, true)});
}

bool CDomainDB::DeleteAliasesOfDomain(const std::string& name) {
  CDBSql* db = conn_.Db();
  // Aliases may be stored with an empty realdomain, so an empty name here would delete all of
  // those.
  if (!db || name.empty()) return false;
  return db->ExecuteParams(
      "DELETE FROM " + conn_.Table(kTableDomainAlias) + " WHERE " + conn_.Name("realdomain") + "=?",
      {DbValue::Text(name, true)});
}

// Writes the three usage counters as absolute figures, unlike AdjustDomainCounters, which adds to
// them. Whatever was counted since the caller worked out its figures is replaced, so this suits a
// recount and not a single mailbox change.
bool CDomainDB::UpdateUsedSpace(const DomainRow& row) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  std::string sql = "UPDATE " + conn_.Table(kTableDomain) + " SET " +
                    conn_.Name("usedmailboxstorage") + "=?," + conn_.Name("usedmailboxtotal") +
                    "=?," + conn_.Name("usednetdiskstorage") + "=?";
  DbParams params = {DbValue::Int(row.usedmailboxstorage), DbValue::Int(row.usedmailboxtotal),
                     DbValue::Int(row.usednetdiskstorage)};
  if (row.domainid != 0) {
    sql += " WHERE " + conn_.Name("domainid") + "=?";
    params.push_back(DbValue::Int(row.domainid));
  } else {
    sql += " WHERE " + conn_.Name("domain") + "=?";
    params.push_back(DbValue::Text(row.domain, true));
  }
  return db->ExecuteParams(sql, params);
}

// Gives a mailbox the settings of its domain. Fields not assigned here keep the caller's values:
// mailcount and ftpcount are copied, but mailquota and ftpquota are not.
void CopyDomainMailboxSettings(const DomainRow& d, UserRow& u) {
  u.mailcount = d.mailcount;
  u.ftpcount = d.ftpcount;
  // The switches are copied as fields, and the mailbox's own rights text is not rebuilt here. The
  // domain's userstat switch is not passed on.
  u.smtpcontrol = d.smtpcontrol;
  u.pop3control = d.pop3control;
  u.imapcontrol = d.imapcontrol;
  u.webmailcontrol = d.webmailcontrol;
  // This switch also decides whether MailboxUsage counts the mailbox's net disk quota, so it has
  // to be settled before the usage is worked out.
  u.netdiskcontrol = d.netdiskcontrol;
  u.calendarcontrol = d.calendarcontrol;
  u.notebookcontrol = d.notebookcontrol;
  u.modifyuserinfo = d.modifyuserinfo;
  u.externalpop3 = d.externalpop3;
  u.autoforward = d.autoforward;
  u.autoreply = d.autoreply;
  u.publiccontact = d.publiccontact;
  u.smsnotify = d.smsnotify;
  u.archivemsg = d.archivemsg;
  u.pushmail = d.pushmail;
  u.deletemsg = d.deletemsg;
  u.sendcontrol = d.sendcontrol;
  u.recvcontrol = d.recvcontrol;
  u.senddomainlist = d.senddomainlist;
  u.recvdomainlist = d.recvdomainlist;
  u.maxmsgsize = d.maxmsgsize;
  u.sendfreq = d.sendfreq;
  u.localtimes = d.localtimes;
  u.localsize = d.localsize;
  u.remotetimes = d.remotetimes;
  u.remotesize = d.remotesize;
  u.chgpassword = d.chgpassword;
  u.pwdexpiredays = d.pwdexpiredays;
  u.authcode = d.authcode;
  u.forcechgpwd = d.forcechgpwd;
  u.twiceauth = d.twiceauth;
  u.autoarchive = d.autoarchive;
  u.autocleanup = d.autocleanup;
}
