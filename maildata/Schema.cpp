/*
 * Holds the table and index definitions of the mail database and brings an open back end into line
 * with them. A main table id selects a group, the tables that share its SQLite file, and every
 * create or check step works on that group alone. The ensuring call first looks for its key in a
 * process-wide set, then creates what is missing, then asks the database whether all of it is
 * there, and only then remembers the key. The set has its own mutex, which is not held while the
 * database is queried.
 */
#include "maildata/Schema.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "maildata/DBSql.h"
#include "maildata/DBSqlite.h"

namespace {

// Column types are written in the SQLite form; each back end translates them.
const TableDef kTables[] = {
    {kTableDomain,
     {{"domainid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"domain", "VARCHAR(64) NOT NULL UNIQUE"},
      {"type", "SMALLINT NULL"},
      {"description", "TEXT NULL"},
      {"pwdencrypt", "SMALLINT NULL"},
      {"mailboxstorage", "BIGINT NULL"},
      {"mailboxtotal", "INTEGER NULL"},
      {"netdiskstorage", "BIGINT NULL"},
      {"usedmailboxstorage", "BIGINT NULL"},
      {"usedmailboxtotal", "INTEGER NULL"},
      {"usednetdiskstorage", "BIGINT NULL"},
      {"usedmailquota", "BIGINT NULL"},
      {"usedmailcount", "BIGINT NULL"},
      {"usedftpquota", "BIGINT NULL"},
      {"usedftpcount", "BIGINT NULL"},
      {"everyonegroup", "SMALLINT NULL"},
      {"publicuserinfo", "SMALLINT NULL"},
      {"pubuserinfobyself", "SMALLINT NULL"},
      {"pubuserinfoaccess", "SMALLINT NULL"},
      {"authtype", "SMALLINT NULL"},
      {"authhost", "VARCHAR(64) NULL"},
      {"adminmailbox", "VARCHAR(128) NULL"},
      {"directlyvisiturl", "VARCHAR(128) NULL"},
      {"directlyvisitip", "VARCHAR(128) NULL"},
      {"allowforward", "SMALLINT NULL"},
      {"defaultmailbox", "VARCHAR(128) NULL"},
      {"allowregister", "SMALLINT NULL"},
      {"adminconfirm", "SMALLINT NULL"},
      {"sendnotifymail", "SMALLINT NULL"},
      {"mailquota", "BIGINT NULL"},
      {"mailcount", "INTEGER NULL"},
      {"ftpquota", "BIGINT NULL"},
      {"ftpcount", "INTEGER NULL"},
      {"warninglimit", "SMALLINT NULL"},
      {"mailstorepath", "VARCHAR(255) NULL"},
      {"ftpstorepath", "VARCHAR(255) NULL"},
      {"sendcontrol", "SMALLINT NULL"},
      {"senddomainlist", "TEXT NULL"},
      {"recvcontrol", "SMALLINT NULL"},
      {"recvdomainlist", "TEXT NULL"},
      {"rights", "VARCHAR(64) NULL"},
      {"expiretime", "BIGINT NULL"},
      {"maxrcpt", "INTEGER NULL"},
      {"maxmsgsize", "INTEGER NULL"},
      {"sendfreq", "INTEGER NULL"},
      {"localtimes", "INTEGER NULL"},
      {"localsize", "BIGINT NULL"},
      {"remotetimes", "INTEGER NULL"},
      {"remotesize", "BIGINT NULL"},
      {"chgpassword", "SMALLINT NULL"},
      {"pwdexpiredays", "INTEGER NULL"},
      {"pwdlevel", "SMALLINT NULL"},
      {"pwdlength", "SMALLINT NULL"},
      {"pwdhistory", "SMALLINT NULL"},
      {"authcode", "SMALLINT NULL"},
      {"forcechgpwd", "SMALLINT NULL"},
      {"twiceauth", "SMALLINT NULL"},
      {"addressnum", "INTEGER NULL"},
      {"mailfilternum", "INTEGER NULL"},
      {"signaturenum", "INTEGER NULL"},
      {"pop3mailnum", "INTEGER NULL"},
      {"pop3maxmailsize", "INTEGER NULL"},
      {"pop3maxmailcount", "INTEGER NULL"},
      {"signature", "TEXT NULL"},
      {"signformat", "SMALLINT NULL"},
      {"company", "VARCHAR(255) NULL"},
      {"website", "VARCHAR(255) NULL"},
      {"icpno", "VARCHAR(255) NULL"},
      {"logoimage", "TEXT NULL"},
      {"thirdauth", "TEXT NULL"},
      {"autoarchive", "VARCHAR(128) NULL"},
      {"autocleanup", "VARCHAR(128) NULL"},
      {"migration", "VARCHAR(128) NULL"},
      {"distrib", "TEXT NULL"},
      {"dkimkey", "TEXT NULL"},
      {"syncapi", "TEXT NULL"},
      {"lastsynctime", "BIGINT NULL"}}},
    {kTableDomainAlias,
     {{"domainid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"domain", "VARCHAR(64) NOT NULL UNIQUE"},
      {"realdomain", "VARCHAR(64) NOT NULL"}}},
    {kTableMailUser,
     {{"userid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"name", "VARCHAR(64) NOT NULL"},
      {"domain", "VARCHAR(64) NOT NULL"},
      {"password", "VARCHAR(64) NULL"},
      {"passwd", "VARCHAR(255) NULL"},
      {"authtype", "SMALLINT NULL"},
      {"status", "SMALLINT NULL"},
      {"fullname", "VARCHAR(128) NULL"},
      {"description", "TEXT NULL"},
      {"pwdquestion", "VARCHAR(255) NULL"},
      {"pwdanswer", "VARCHAR(128) NULL"},
      {"publicinfo", "SMALLINT NULL"},
      {"homeaddress", "VARCHAR(255) NULL"},
      {"homephone", "VARCHAR(32) NULL"},
      {"mobile", "VARCHAR(32) NULL"},
      {"company", "VARCHAR(255) NULL"},
      {"department", "VARCHAR(128) NULL"},
      {"jobtitle", "VARCHAR(128) NULL"},
      {"office", "VARCHAR(128) NULL"},
      {"officephone", "VARCHAR(32) NULL"},
      {"mailquota", "BIGINT NULL"},
      {"mailcount", "INTEGER NULL"},
      {"ftpquota", "BIGINT NULL"},
      {"ftpcount", "INTEGER NULL"},
      {"warninglimit", "SMALLINT NULL"},
      {"usedmailquota", "BIGINT NULL"},
      {"usedmailcount", "INTEGER NULL"},
      {"usedftpquota", "BIGINT NULL"},
      {"usedftpcount", "INTEGER NULL"},
      {"mailstorepath", "VARCHAR(255) NULL"},
      {"ftpstorepath", "VARCHAR(255) NULL"},
      {"sendcontrol", "SMALLINT NULL"},
      {"senddomainlist", "TEXT NULL"},
      {"recvcontrol", "SMALLINT NULL"},
      {"recvdomainlist", "TEXT NULL"},
      {"rights", "VARCHAR(64) NULL"},
      {"expiretime", "BIGINT NULL"},
      {"maxrcpt", "INTEGER NULL"},
      {"maxmsgsize", "INTEGER NULL"},
      {"sendfreq", "INTEGER NULL"},
      {"localtimes", "INTEGER NULL"},
      {"localsize", "BIGINT NULL"},
      {"remotetimes", "INTEGER NULL"},
      {"remotesize", "BIGINT NULL"},
      {"smtpacl", "TEXT NULL"},
      {"pop3acl", "TEXT NULL"},
      {"imapacl", "TEXT NULL"},
      {"webmailacl", "TEXT NULL"},
      {"ftpacl", "TEXT NULL"},
      {"chgpassword", "SMALLINT NULL"},
      {"lastchgpwdtime", "BIGINT NULL"},
      {"pwdexpiredays", "INTEGER NULL"},
      {"authcode", "SMALLINT NULL"},
      {"forcechgpwd", "SMALLINT NULL"},
      {"twiceauth", "SMALLINT NULL"},
      {"autoreplystatus", "SMALLINT NULL"},
      {"forwardaddr", "TEXT NULL"},
      {"fwdsavecopy", "SMALLINT NULL"},
      {"mailnotify", "SMALLINT NULL"},
      {"spamdealing", "SMALLINT NULL"},
      {"autoarchive", "VARCHAR(128) NULL"},
      {"autocleanup", "VARCHAR(128) NULL"},
      {"secretlevel", "INTEGER NULL"},
      {"weixin", "VARCHAR(255) NULL"},
      {"ding", "VARCHAR(255) NULL"},
      {"feishu", "VARCHAR(255) NULL"},
      {"secret", "VARCHAR(255) NULL"},
      {"appnotify", "SMALLINT NULL"},
      {"oldpassword", "VARCHAR(128) NULL"},
      {"createtime", "BIGINT NULL"},
      {"lastvisittime", "BIGINT NULL"},
      {"pausetime", "BIGINT NULL"},
      {"mailhost", "VARCHAR(128) NULL"},
      {"oldmailhost", "VARCHAR(128) NULL"},
      {"syncaction", "VARCHAR(32) NULL"},
      {"synctime", "BIGINT NULL"}}},
    {kTableUserAlias,
     {{"userid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"name", "VARCHAR(64) NOT NULL"},
      {"domain", "VARCHAR(64) NOT NULL"},
      {"realuser", "VARCHAR(128) NULL"},
      {"description", "VARCHAR(255) NULL"},
      {"mailhost", "VARCHAR(128) NULL"},
      {"syncaction", "VARCHAR(32) NULL"},
      {"synctime", "BIGINT NULL"}}},
    {kTableAppDevice,
     {{"deviceid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"userid", "VARCHAR(128) NOT NULL"},
      {"devos", "VARCHAR(64) NULL"},
      {"devname", "VARCHAR(128) NULL"},
      {"devid", "VARCHAR(255) NULL"},
      {"pushtoken", "VARCHAR(255) NOT NULL"},
      {"createtime", "BIGINT NULL"},
      {"updatetime", "BIGINT NULL"}}},
    {kTableAuthCode,
     {{"authid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"userid", "VARCHAR(128) NOT NULL"},
      {"name", "VARCHAR(128) NULL"},
      {"code", "VARCHAR(255) NOT NULL"},
      {"ip", "VARCHAR(64) NULL"},
      {"ipgeo", "VARCHAR(64) NULL"},
      {"time", "BIGINT NULL"}}},
    {kTableMailAgent,
     {{"agentid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"userid", "VARCHAR(128) NOT NULL"},
      {"authto", "VARCHAR(128) NOT NULL"},
      {"type", "VARCHAR(32) NULL"},
      {"right", "VARCHAR(32) NULL"},
      {"status", "SMALLINT NULL"},
      {"code", "VARCHAR(255) NULL"},
      {"startdate", "VARCHAR(32) NULL"},
      {"enddate", "VARCHAR(32) NULL"},
      {"memo", "TEXT NULL"},
      {"time", "BIGINT NULL"}}},
    {kTablePwdHistory,
     {{"pwdid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"userid", "VARCHAR(128) NOT NULL"},
      {"passwd", "VARCHAR(255) NOT NULL"},
      {"ip", "VARCHAR(64) NULL"},
      {"ipgeo", "VARCHAR(64) NULL"},
      {"type", "VARCHAR(65) NULL"},
      {"time", "BIGINT NULL"}}},
    {kTableDepartment,
     {{"departmentid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"name", "VARCHAR(255) NOT NULL"},
      {"domain", "VARCHAR(64) NOT NULL"},
      {"parentid", "INTEGER NULL"}}},
    {kTableMailGroup,
     {{"groupid", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
      {"name", "VARCHAR(64) NOT NULL"},
      {"domain", "VARCHAR(64) NOT NULL"},
      {"fullname", "VARCHAR(128) NULL"},
      {"description", "TEXT NULL"},
      {"sendmailright", "SMALLINT NULL"},
      {"visibleright", "SMALLINT NULL"},
      {"sendervisible", "SMALLINT NULL"},
      {"fromgroup", "SMALLINT NULL"},
      {"rcptmember", "SMALLINT NULL"},
      {"memberlist", "TEXT NULL"},
      {"sendmailmember", "TEXT NULL"},
      {"managerlist", "TEXT NULL"},
      {"sendingagent", "TEXT NULL"},
      {"subgroup", "TEXT NULL"},
      {"extmembername", "TEXT NULL"},
      {"sortby", "SMALLINT NULL"},
      {"orderno", "SMALLINT NULL"},
      {"localsend", "SMALLINT NULL"},
      {"openid", "VARCHAR(64) NULL"},
      {"mailhost", "VARCHAR(128) NULL"},
      {"syncaction", "VARCHAR(32) NULL"},
      {"synctime", "BIGINT NULL"}}},
    {-1, {}},
};

// Expands to the braces of one IndexColumnDef, so ASC("domain") becomes the pair "domain" and
// "ASC". It is undefined after the array to keep the short name out of the rest of the code.
#define ASC(c) \
  { c, "ASC" }
// Each entry gives name, unique flag, table and key columns in key order. The unique pairs of name
// and domain let the same name exist in two domains but not twice in one. A column named here must
// also exist in the definition of its table. The entry with the null name must stay last, as the
// loops below stop there.
const IndexDef kIndexes[] = {
    {"inx_domain", 1, kTableDomain, {ASC("domain")}},
    {"inx_domainalias", 1, kTableDomainAlias, {ASC("domain")}},
    {"inx_userid", 1, kTableMailUser, {ASC("name"), ASC("domain")}},
    {"inx_userdomain", 0, kTableMailUser, {ASC("domain")}},
    {"inx_usermailhost", 0, kTableMailUser, {ASC("mailhost")}},
    {"inx_usermailquota", 0, kTableMailUser, {ASC("mailquota")}},
    {"inx_userusedmailquota", 0, kTableMailUser, {ASC("usedmailquota")}},
    {"inx_usermailcount", 0, kTableMailUser, {ASC("mailcount")}},
    {"inx_userusedmailcount", 0, kTableMailUser, {ASC("usedmailcount")}},
    {"inx_userftpquota", 0, kTableMailUser, {ASC("ftpquota")}},
    {"inx_userusedftpquota", 0, kTableMailUser, {ASC("usedftpquota")}},
    {"inx_userftpcount", 0, kTableMailUser, {ASC("usedftpcount")}},
    {"inx_userweixin", 0, kTableMailUser, {ASC("weixin"), ASC("domain")}},
    {"inx_userding", 0, kTableMailUser, {ASC("ding"), ASC("domain")}},
    {"inx_userfeishu", 0, kTableMailUser, {ASC("feishu"), ASC("domain")}},
    {"inx_aliasuserid", 1, kTableUserAlias, {ASC("name"), ASC("domain")}},
    {"inx_aliasdomain", 0, kTableUserAlias, {ASC("domain")}},
    {"inx_aliasrealuser", 0, kTableUserAlias, {ASC("realuser")}},
    {"inx_aliasmailhost", 0, kTableUserAlias, {ASC("mailhost")}},
    {"inx_appdevuserid", 0, kTableAppDevice, {ASC("userid")}},
    {"inx_appdevpushtoken", 0, kTableAppDevice, {ASC("pushtoken")}},
    {"inx_appdevdevid", 0, kTableAppDevice, {ASC("devid")}},
    {"inx_authcodeuserid", 0, kTableAuthCode, {ASC("userid")}},
    {"inx_mailagentuserid", 0, kTableMailAgent, {ASC("userid")}},
    {"inx_mailagentauthto", 0, kTableMailAgent, {ASC("authto")}},
    {"inx_pwdhistoryuserid", 0, kTablePwdHistory, {ASC("userid")}},
    {"inx_departmentname", 1, kTableDepartment, {ASC("name"), ASC("domain")}},
    {"inx_departmentdomain", 0, kTableDepartment, {ASC("domain")}},
    {"inx_groupid", 1, kTableMailGroup, {ASC("name"), ASC("domain")}},
    {"inx_groupdomain", 0, kTableMailGroup, {ASC("domain")}},
    {"inx_groupmailhost", 0, kTableMailGroup, {ASC("mailhost")}},
    {"inx_groupfullname", 0, kTableMailGroup, {ASC("fullname"), ASC("domain")}},
    {"inx_groupopenid", 0, kTableMailGroup, {ASC("openid"), ASC("domain")}},
    {nullptr, 0, -1, {}},
};
#undef ASC

// The tables that live in the same SQLite file as `mainTableId` (the store's group).
bool SameGroup(int mainTableId, int tableId) {
  // An id the registry does not know gives null and belongs to no group, so a table missing from
  // the registry is silently left out of creating and checking alike.
  const TableInfo* a = LookupTable(mainTableId);
  const TableInfo* b = LookupTable(tableId);
  // An empty file name does not count as a shared one. The std::string makes this a comparison of
  // the characters; two separate texts that both read "mailuser.db" are the same group.
  return a && b && a->sqliteFile[0] && std::string(a->sqliteFile) == b->sqliteFile;
}

// Guards gEnsured and nothing else. It is taken for the lookup and again for the insertion, so two
// threads may both find a key absent and both run the creation; the set then simply keeps one copy
// of the key.
std::mutex gEnsuredLock;
// Keys of the databases whose group was found complete by this process. Entries are not removed,
// which is why a known SQLite file still gets a look at its main table.
std::set<std::string> gEnsured;

}  // namespace

// The array is static and constant: callers may keep the pointer, must not free it, and walk it up
// to the entry with the null name.
const IndexDef* MailIndexDefs() { return kIndexes; }

// Walks the definitions in order and returns a pointer into the static array, which stays valid as
// long as the process runs. Asking for -1 gives null, because the loop ends before it compares the
// end marker.
const TableDef* FindTableDef(int tableId) {
  for (const TableDef* t = kTables; t->tableId != -1; ++t)
    if (t->tableId == tableId) return t;
  return nullptr;
}

int ColumnCount(const TableDef& def) {
  // Columns left out of an initializer are zeroed by the language, so the first unused slot has a
  // null name and ends the count. The department table fills four slots and gives 4. The limit of
  // 100 is tested first, since a completely filled array has no such slot.
  int n = 0;
  while (n < 100 && def.columns[n].name && def.columns[n].name[0]) ++n;
  return n;
}

// Copies the definitions of the group into two lists and hands them to the back end in one call.
// It neither reads nor writes the remembered keys, so each call reaches the back end again.
bool EnsureStoreSchemaNow(CDBSql& db, int mainTableId) {
  if (!db.IsOpen()) return false;
  // The copies are shallow: the column names and types still point to string literals, which
  // outlive the call.
  std::vector<TableDef> tables;
  for (const TableDef* t = kTables; t->tableId != -1; ++t)
    if (SameGroup(mainTableId, t->tableId)) tables.push_back(*t);
  // EnsureSchema gets a bare pointer without a length, so the copied list needs the same end
  // marker as the static one.
  tables.push_back(TableDef{-1, {}});
  std::vector<IndexDef> indexes;
  for (const IndexDef* i = kIndexes; i->name; ++i)
    if (SameGroup(mainTableId, i->tableId)) indexes.push_back(*i);
  // The index list ends with a null name instead of a table id of -1. It is appended even when no
  // index matched, so that data() points to a real entry.
  indexes.push_back(IndexDef{nullptr, 0, -1, {}});
  // Both vectors must live until this call returns, as the pointers lead into their storage.
  return db.EnsureSchema(tables.data(), indexes.data());
}

// Asks the back end about one table after the other and stops at the first one missing, so the
// later ones are not queried.
bool StoreTablesPresent(CDBSql& db, int mainTableId) {
  if (!db.IsOpen()) return false;
  for (const TableDef* t = kTables; t->tableId != -1; ++t) {
    if (!SameGroup(mainTableId, t->tableId)) continue;
    // The definitions know only ids. The back end turns an id into the actual table name; a table
    // for which it gives an empty name is skipped and does not count as missing.
    std::string name;
    db.TableName(name, t->tableId, false);
    if (!name.empty() && !db.TableExists(name.c_str())) {
      // A message already present is kept, because a failed query also looks like a missing table
      // and its own reason tells more. A caller that wants a fresh reason has to clear the error
      // beforehand, as EnsureStoreSchema does.
      if (db.LastError().empty()) db.SetLastError("the table " + name + " is missing");
      return false;
    }
  }
  return true;
}

// Every table and index of the main table's group is there: only then is the schema
// remembered, so that an open broken off half-way is completed by the next one.
bool StoreSchemaComplete(CDBSql& db, int mainTableId) {
  // Tables come first: an index is looked up by its table, and a missing table already settles the
  // answer and leaves its message.
  if (!StoreTablesPresent(db, mainTableId)) return false;
  for (const IndexDef* i = kIndexes; i->name; ++i) {
    if (!SameGroup(mainTableId, i->tableId)) continue;
    std::string table;
    db.TableName(table, i->tableId, false);
    // The index is asked for under the name the back end derives from the definition, not under
    // the plain name in the array. Unlike a missing table, a missing index sets no message here.
    if (!table.empty() && !db.IndexExists(table.c_str(), db.SchemaIndexName(*i).c_str()))
      return false;
  }
  return true;
}

// Works in three stages: look up the key, create, verify. The usual repeated call ends after the
// first stage, without a query on the server back ends and with one on SQLite.
bool EnsureStoreSchema(CDBSql& db, int mainTableId) {
  if (!db.IsOpen()) return false;
  // May be null for an unknown id; the key then has an empty file part.
  const TableInfo* info = LookupTable(mainTableId);
  std::string where;
  // The place of the data is part of the key, so that two databases opened in one process are
  // remembered separately. SQLite is identified by the path of its open file, the other back ends
  // by the name they report for this table's database.
  if (auto* lite = dynamic_cast<CDBSqlite*>(&db))
    where = lite->OpenPath();
  else
    db.DatabaseName(where, "", mainTableId);
  // The bars keep neighbouring parts apart: prefix "a" with an empty suffix gives "a|", an empty
  // prefix with suffix "a" gives "|a". With type 1, prefix "t_", no suffix and the file
  // /d/mailuser.db, the key would read "1|t_||mailuser.db|/d/mailuser.db".
  std::string key = std::to_string(db.GetType()) + "|" + db.TablePrefix() + "|" + db.TableSuffix() +
                    "|" + (info ? info->sqliteFile : "") + "|" + where;
  std::string mainName;
  db.TableName(mainName, mainTableId, false);
  // Declared outside the block so that the lock is released before the table query that may
  // follow.
  bool known;
  {
    std::lock_guard<std::mutex> g(gEnsuredLock);
    known = gEnsured.count(key) != 0;
  }
  // A SQLite file can be replaced under us: its main table is checked again (one query).
  if (known && (db.GetType() != kDbSqlite || db.TableExists(mainName.c_str()))) return true;
  // Clears what an earlier call left behind. Otherwise an old message would be taken for the
  // reason of this failure, and the check of the tables would not write its own.
  db.SetLastError({});
  // The result is not used: what the database holds afterwards decides, through the check below.
  EnsureStoreSchemaNow(db, mainTableId);
  // The reason a table could not be made, not that of the checks after it.
  const std::string why = db.LastError();
  // This check can write a message too, which is why the reason from the creation was copied
  // before it.
  if (!StoreSchemaComplete(db, mainTableId)) {
    // If creation left no reason, the message of the check stays, for example that a table is
    // missing.
    if (!why.empty()) db.SetLastError(why);
    return false;
  }
  // Reached only after the full check. Inserting a key that is already there changes nothing, as
  // happens when a SQLite file was replaced and its tables were made anew.
  std::lock_guard<std::mutex> g(gEnsuredLock);
  gEnsured.insert(key);
  return true;
}
