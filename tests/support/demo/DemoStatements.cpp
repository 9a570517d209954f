/*
 * Runs the demo's own SQL on the mail data tables. Each public function opens a StoreConnection on
 * the store that holds its table, gives up unless the database is open, builds the statement from
 * registry names, binds the values and answers with a bool or a small status number. The alias and
 * department writers read first, to find the row or a name clash, and write only afterwards. An
 * alias rename is then carried into the group lists through CMailGroupDB, and the recount stores
 * its figures through CDomainDB.
 */
#include "tests/support/demo/DemoStatements.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"

using storesql::Column;
using storesql::DomainValue;
using storesql::ParseDecimal;

namespace {

// The database a table lives in: the table of the id itself is the store's main table.
int MainTableOf(int tableId) {
  // Domain aliases are looked for in the domain store. User aliases and departments take the
  // default, the mailbox store, which is also the one their functions below open. A table kept in
  // another store needs a case of its own here.
  switch (tableId) {
    case kTableDomain:
    case kTableDomainAlias: return kTableDomain;
    case kTableMailGroup: return kTableMailGroup;
    default: return kTableMailUser;
  }
}

// Inserts and lookups must agree on one form of the domain, so the text goes through DomainValue
// with the primary domain before it is bound. The recount does the same by hand.
DbValue DomainParam(const std::string& domain) {
  return DbValue::Text(DomainValue(domain, GetPrimaryDomainName()));
}

}  // namespace

// columns and where enter the statement as they stand, so they must be fixed SQL text with a ? for
// each entry of params. orderBy goes through c.Name and therefore has to be a single column name.
// A null where or orderBy leaves its clause out.
bool DemoListXml(int tableId, const std::string& columns, const char* where, const DbParams& params,
                 const char* orderBy, std::string& xml) {
  StoreConnection c(MainTableOf(tableId));
  if (!c.Db() || !c.Db()->IsOpen()) return false;
  std::string sql = "SELECT " + columns + " FROM " + c.Table(tableId);
  if (where) sql += std::string(" WHERE ") + where;
  if (orderBy) sql += std::string(" ORDER BY ") + c.Name(orderBy);
  return c.Db()->QueryToXmlParams(sql, params, xml);
}

// Here where is required and must not be null, unlike in DemoListXml. Nothing orders the rows, so
// a condition that matches several gives whichever comes first; pass a unique key when that
// matters. row is left untouched when the result is false.
bool DemoOneRow(int tableId, const char* where, const DbParams& params, DbRow& row) {
  StoreConnection c(MainTableOf(tableId));
  if (!c.Db() || !c.Db()->IsOpen()) return false;
  DbRowList rows;
  if (!c.Db()->QueryParams("SELECT * FROM " + c.Table(tableId) + " WHERE " + where, params, rows) ||
      rows.empty())
    return false;
  row = std::move(rows.front());
  return true;
}

int DemoUpdateUserAlias(int32_t userid, const std::string& oldName, const std::string& domain,
                        const std::string& name, const std::string& realuser,
                        const std::string& description) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen()) return 1;
  const std::string table = c.Table(kTableUserAlias);
  DbRowList rows;
  // The alias is found by its id, else by its name before the change.
  const std::string lookup = oldName.empty() ? name : oldName;
  // A nonzero userid decides alone. With userid 0, oldName "ann" and name "anna" the row of "ann"
  // is looked up; with an empty oldName the name is taken as unchanged and "anna" itself is looked
  // up.
  bool found = userid != 0
                   ? db->QueryParams("SELECT * FROM " + table + " WHERE " + c.Name("userid") + "=?",
                                     {DbValue::Int(userid)}, rows)
                   : db->QueryParams("SELECT * FROM " + table + " WHERE " + c.Name("name") +
                                         "=? AND " + c.Name("domain") + "=?",
                                     {DbValue::Text(lookup, true), DomainParam(domain)}, rows);
  if (!found || rows.empty()) return 1;
  // From here on the id and name of the stored row count, because the userid argument may be 0 and
  // the name before the change is needed for the group lists.
  const int64_t id = ParseDecimal(Column(rows[0], "userid"));
  const std::string current = Column(rows[0], "name");
  // An unchanged name skips these checks, as the alias would otherwise find itself and return 3.
  // When several kinds hold the new name, the order of the tests picks the status: mailbox, then
  // alias, then group.
  if (!storesql::SameText(current, name)) {
    CMailUserDB users;
    if (users.UserExists(name, domain)) return 2;
    if (users.AliasExists(name, domain)) return 3;
    CMailGroupDB groups;
    if (groups.GroupExists(name, domain)) return 4;
  }
  // The domain is not among the columns set, so an alias stays in its domain whatever the caller
  // passes.
  const bool ok =
      db->ExecuteParams("UPDATE " + table + " SET " + c.Name("name") + "=?," + c.Name("realuser") +
                            "=?," + c.Name("description") + "=? WHERE " + c.Name("userid") + "=?",
                        {DbValue::Text(name, true), DbValue::Text(realuser, true),
                         DbValue::Text(description), DbValue::Int(id)});
  if (!ok) return 1;
  // The comparison is repeated after the UPDATE because the lists may only change once the alias
  // itself has its new name.
  if (!storesql::SameText(current, name)) {
    // Group lists name the alias by its address: they follow the rename.
    const std::string primary = GetPrimaryDomainName();
    const std::string before = storesql::MailAddress(current, domain, primary);
    const std::string after = storesql::MailAddress(name, domain, primary);
    CMailGroupDB groups;
    std::vector<GroupRow> all;
    if (groups.ListGroups(all, nullptr, "*", nullptr)) {
      for (GroupRow& g : all) {
        // Groups that do not hold the old address are passed over, so they are not written back.
        if (!CMailGroupDB::ListContains(before, g.memberlist)) continue;
        CMailGroupDB::ListRename(before, after, g.memberlist);
        groups.UpdateGroup(g);
      }
    }
  }
  return 0;
}

// id is written only when the result is 0. An empty name is refused before any query is run.
int DemoAddDepartment(const std::string& domain, const std::string& name, int64_t parentid,
                      int64_t& id) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen() || name.empty()) return 1;
  const std::string table = c.Table(kTableDepartment);
  DbRowList rows;
  if (!db->QueryParams("SELECT " + c.Name("departmentid") + " FROM " + table + " WHERE " +
                           c.Name("name") + "=? AND " + c.Name("domain") + "=?",
                       {DbValue::Text(name), DomainParam(domain)}, rows))
    return 1;
  // The clash test ignores the parent: two departments of one domain cannot share a name even
  // under different parents.
  if (!rows.empty()) return 2;
  if (!db->ExecuteParams("INSERT INTO " + table + "(" + c.Name("name") + "," + c.Name("domain") +
                             "," + c.Name("parentid") + ") VALUES(?,?,?)",
                         {DbValue::Text(name), DomainParam(domain), DbValue::Int(parentid)}))
    return 1;
  id = db->LastInsertId();
  return 0;
}

int DemoUpdateDepartment(int64_t id, const std::string& domain, const std::string& name,
                         int64_t parentid) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen() || name.empty() || id == 0) return 1;
  const std::string table = c.Table(kTableDepartment);
  DbRowList rows;
  // The "<>?" condition leaves the department itself out of the clash test. Saving department 7
  // under its present name with a new parent thus finds no row and goes on, while a name held by
  // department 8 gives 2.
  if (!db->QueryParams("SELECT " + c.Name("departmentid") + " FROM " + table + " WHERE " +
                           c.Name("name") + "=? AND " + c.Name("domain") + "=? AND " +
                           c.Name("departmentid") + "<>?",
                       {DbValue::Text(name), DomainParam(domain), DbValue::Int(id)}, rows))
    return 1;
  if (!rows.empty()) return 2;
  // A department cannot become its own parent.
  if (parentid == id) return 1;
  if (!db->ExecuteParams("UPDATE " + table + " SET " + c.Name("name") + "=?," + c.Name("parentid") +
                             "=? WHERE " + c.Name("departmentid") + "=?",
                         {DbValue::Text(name), DbValue::Int(parentid), DbValue::Int(id)}))
    return 1;
  // An UPDATE that matches no row still succeeds as a statement, so the row count is what tells an
  // unknown id from a change.
  return db->ChangedRows() == 0 ? 1 : 0;
}

bool DemoDeleteDepartment(int64_t id, const std::string& domain, const std::string& name) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen()) return false;
  const std::string table = c.Table(kTableDepartment);
  DbRowList rows;
  // A nonzero id decides alone; name and domain serve only when it is 0.
  bool ok = id != 0 ? db->QueryParams(
                          "SELECT * FROM " + table + " WHERE " + c.Name("departmentid") + "=?",
                          {DbValue::Int(id)}, rows)
                    : db->QueryParams("SELECT * FROM " + table + " WHERE " + c.Name("name") +
                                          "=? AND " + c.Name("domain") + "=?",
                                      {DbValue::Text(name), DomainParam(domain)}, rows);
  if (!ok || rows.empty()) return false;
  const int64_t found = ParseDecimal(Column(rows[0], "departmentid"));
  const int64_t parent = ParseDecimal(Column(rows[0], "parentid"));
  // Children move up before the row goes, so none is left pointing at a deleted parent. If 5 lies
  // under 1 and 9 under 5, deleting 5 first gives 9 the parent 1. When the move fails, nothing is
  // deleted.
  if (!db->ExecuteParams("UPDATE " + table + " SET " + c.Name("parentid") + "=? WHERE " +
                             c.Name("parentid") + "=?",
                         {DbValue::Int(parent), DbValue::Int(found)}))
    return false;
  return db->ExecuteParams("DELETE FROM " + table + " WHERE " + c.Name("departmentid") + "=?",
                           {DbValue::Int(found)});
}

bool DemoRecountDomains() {
  std::vector<DomainRow> domains;
  {
    // The block ends the life of the domain store before the mailbox store is opened; only the
    // rows are kept.
    CDomainDB store;
    if (!store.ListDomains(domains, "*")) return false;
  }
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen()) return false;
  // Position 4 of the rights text is the netdisk switch; only an enabled netdisk counts.
  const std::string sql = "SELECT COUNT(*) AS " + c.Name("n") + ", SUM(" + c.Name("mailquota") +
                          "/1024) AS " + c.Name("mkb") + ", SUM(CASE WHEN SUBSTR(" +
                          c.Name("rights") + ",4,1)='1' THEN " + c.Name("ftpquota") +
                          "/1024 ELSE 0 END) AS " + c.Name("nkb") + " FROM " +
                          c.Table(kTableMailUser) + " WHERE " + c.Name("domain") + "=?";
  const std::string primary = GetPrimaryDomainName();
  bool all = true;
  for (DomainRow& d : domains) {
    DbRowList rows;
    // An aggregate query returns one row even for a domain without mailboxes, with a count of 0,
    // so an empty result is treated as a failure. The other domains are still recounted.
    if (!db->QueryParams(sql, {DbValue::Text(DomainValue(d.domain, primary))}, rows) ||
        rows.empty()) {
      all = false;
      continue;
    }
    d.usedmailboxtotal = static_cast<int32_t>(ParseDecimal(Column(rows[0], "n")));
    // The storage figures add up quotas, each divided by 1024, and not the space messages take.
    // Mail quotas of 2048 and 1024 give 3. For the netdisk, rights "0001" adds its share and
    // "1110" adds 0.
    d.usedmailboxstorage = ParseDecimal(Column(rows[0], "mkb"));
    d.usednetdiskstorage = ParseDecimal(Column(rows[0], "nkb"));
    CDomainDB store;
    // The update stands left of && so that it runs even after an earlier domain has failed; the
    // other way round, one failure would skip all later updates.
    all = store.UpdateUsedSpace(d) && all;
  }
  return all;
}

bool DemoSetMailHost(const std::string& name, const std::string& domain,
                     const std::string& mailhost, const std::string& oldmailhost) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!db || !db->IsOpen()) return false;
  // The marker "<localhost>" is stored as an empty mail host; oldmailhost is bound as given.
  const std::string host = storesql::SameText(mailhost, "<localhost>") ? std::string() : mailhost;
  if (!db->ExecuteParams("UPDATE " + c.Table(kTableMailUser) + " SET " + c.Name("mailhost") +
                             "=?," + c.Name("oldmailhost") + "=? WHERE " + c.Name("name") +
                             "=? AND " + c.Name("domain") + "=?",
                         {DbValue::Text(host), DbValue::Text(oldmailhost),
                          DbValue::Text(name, true), DomainParam(domain)}))
    return false;
  // No changed row means no mailbox matched the name and domain, which is reported as false.
  return db->ChangedRows() != 0;
}
