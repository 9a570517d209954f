/*
 * Runs the SQL behind the group rows and keeps their list texts in step when addresses and groups
 * disappear or are renamed. Reads end in ReadGroupRow, which turns a result row into a GroupRow;
 * inserts and updates build their statements from a ColumnList. Changes that depend on what a row
 * already holds go through ChangeGroupRow, which locks, reads and rewrites that row in one
 * transaction. Sweeps over all groups work on a snapshot first and call ChangeGroupRow just for
 * the groups affected. Name checks cross over to CMailUserDB, which uses this class for the same
 * purpose, so the status numbers of the two must agree.
 */
#include "maildata/MailGroupDB.h"

#include <functional>
#include <list>

#include "maildata/DataFiles.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"

using namespace storesql;

namespace {

// The columns written by the insert (after name and domain) and, in the same order, by the
// update; the last four are conditional in the update.
template <class R, class F>
void ForEachGroupColumn(R& r, F&& f) {
  // This one list serves reading, InsertGroup, UpdateGroup and ModifyGroup, so a field added here
  // is picked up by all of them and needs a table column of the same name. mailhost, syncaction
  // and synctime stay out because the updates write them only when they are set.
  f("fullname", r.fullname);
  f("description", r.description);
  f("sendmailright", r.sendmailright);
  f("visibleright", r.visibleright);
  f("sendervisible", r.sendervisible);
  f("fromgroup", r.fromgroup);
  f("rcptmember", r.rcptmember);
  f("memberlist", r.memberlist);
  f("sendmailmember", r.sendmailmember);
  f("managerlist", r.managerlist);
  f("sendingagent", r.sendingagent);
  f("subgroup", r.subgroup);
  f("extmembername", r.extmembername);
  f("sortby", r.sortby);
  f("orderno", r.orderno);
  f("localsend", r.localsend);
  f("openid", r.openid);
}

std::list<std::string> Pieces(const std::string& list) {
  std::list<std::string> out;
  SplitByChar(list, ';', out, true);
  return out;
}

// "a" and "b" give "a;b"; no pieces give an empty text, so removing the last entry leaves the
// column blank.
std::string Join(const std::list<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) {
    if (!out.empty()) out += ';';
    out += p;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// List helpers

bool CMailGroupDB::ListContains(const std::string& entry, const std::string& list) {
  // Whole pieces are compared, not substrings: "ann" is not found in "joann;bob", but "Bob" is.
  if (entry.empty() || list.empty()) return false;
  for (const std::string& p : Pieces(list))
    if (SameText(p, entry)) return true;
  return false;
}

// A duplicate in another case counts as present: adding "BOB" to "ann;bob" returns false and
// leaves the text alone. A new entry goes to the end exactly as given, so a caller that wants
// lower case converts it first, as ChangeMembers does.
bool CMailGroupDB::ListAdd(const std::string& entry, std::string& list) {
  if (entry.empty() || ListContains(entry, list)) return false;
  if (!list.empty()) list += ';';
  list += entry;
  return true;
}

// Drops each matching piece, not just the first: removing "b" from "a;B;b" leaves "a".
bool CMailGroupDB::ListRemove(const std::string& entry, std::string& list) {
  if (entry.empty() || list.empty()) return false;
  std::list<std::string> pieces = Pieces(list);
  size_t before = pieces.size();
  pieces.remove_if([&](const std::string& p) { return SameText(p, entry); });
  // The text is rebuilt even without a match. The result comes from the piece count, so false
  // means that no entry was dropped.
  list = Join(pieces);
  return pieces.size() != before;
}

// Matches are replaced where they stand, which keeps the order of the list: renaming "b" to "x" in
// "a;B;c" gives "a;x;c".
bool CMailGroupDB::ListRename(const std::string& oldEntry, const std::string& newEntry,
                              std::string& list) {
  if (oldEntry.empty() || newEntry.empty() || list.empty()) return false;
  std::list<std::string> pieces = Pieces(list);
  bool changed = false;
  for (std::string& p : pieces)
    if (SameText(p, oldEntry)) {
      p = newEntry;
      changed = true;
    }
  list = Join(pieces);
  return changed;
}

// ---------------------------------------------------------------------------------------------
// Rows

CMailGroupDB::CMailGroupDB() : StoreClient(kTableMailGroup) {}
CMailGroupDB::~CMailGroupDB() = default;

void CMailGroupDB::ReadGroupRow(const DbRow& src, GroupRow& out) {
  out.Clear();
  ReadField(Column(src, "groupid"), out.groupid);
  out.name = Column(src, "name");
  out.domain = Column(src, "domain");
  ForEachGroupColumn(
      out, [&](const char* column, auto& field) { ReadField(Column(src, column), field); });
  out.mailhost = Column(src, "mailhost");
  out.syncaction = Column(src, "syncaction");
  ReadField(Column(src, "synctime"), out.synctime);
  // The stored marker of the primary domain becomes an empty domain. Passing that back to a lookup
  // works, because DomainValue turns empty into "*" again.
  if (!out.domain.empty() && out.domain[0] == '*') out.domain.clear();
}

bool CMailGroupDB::GroupExists(const std::string& name, const std::string& domain, bool* ran) {
  // ran turns true only after the query has succeeded, so each early return reports a failure,
  // while false with ran set means that no group has the name.
  if (ran) *ran = false;
  CDBSql* db = conn_.Db();
  if (!db) return false;
  DbRowList rows;
  if (!db->QueryParams(
          "SELECT COUNT(*) AS " + conn_.Name("num") + " FROM " + conn_.Table(kTableMailGroup) +
              " WHERE " + conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?",
          {DbValue::Text(name, true), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))},
          rows))
    return false;
  if (ran) *ran = true;
  return !rows.empty() && ParseDecimal(Column(rows[0], "num")) != 0;
}

bool CMailGroupDB::GetGroup(const std::string& name, const std::string& domain, GroupRow& out) {
  // The row is emptied before anything can fail, so the data of an earlier lookup cannot be
  // mistaken for a result. False covers both a missing group and a failed query.
  out.Clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  DbRowList rows;
  if (!db->QueryParams(
          "SELECT * FROM " + conn_.Table(kTableMailGroup) + " WHERE " + conn_.Name("name") +
              "=? AND " + conn_.Name("domain") + "=?",
          {DbValue::Text(name, true), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))},
          rows) ||
      rows.empty())
    return false;
  ReadGroupRow(rows[0], out);
  return true;
}

bool CMailGroupDB::ListGroups(std::vector<GroupRow>& out, const std::string* domain,
                              const char* columns, const char* filter,
                              const DbParams& filterParams) {
  out.clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  // The condition that always holds lets AddScope append its parts with " AND " whether or not
  // others came before. A null domain adds no restriction, whereas a pointer to an empty string
  // selects the primary domain.
  std::string sql = "SELECT " + std::string(columns && *columns ? columns : "*") + " FROM " +
                    conn_.Table(kTableMailGroup) + " WHERE 1=1";
  DbParams params;
  conn_.AddScope(sql, params, domain, filter, filterParams);
  DbRowList rows;
  if (!db->QueryParams(sql, params, rows)) return false;
  out.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) ReadGroupRow(rows[i], out[i]);
  return true;
}

bool CMailGroupDB::ListGroupsWithMember(std::vector<GroupRow>& out, const std::string& entry,
                                        const char* columns, bool& searched) {
  out.clear();
  searched = false;
  CDBSql* db = conn_.Db();
  if (!db) return false;
  // No group can hold an empty entry. searched is set because the empty result is complete and the
  // caller need not walk the groups.
  if (entry.empty()) {
    searched = true;
    return true;
  }
  // The entry between two ";" inside the list with a ";" added at both ends. Each dialect's
  // match is at least as wide as the ASCII comparison of the pieces (the same lower-casing on
  // both sides, or a case-blind collation); the pieces are compared exactly below.
  const std::string list = conn_.Name("memberlist");
  std::string where;
  DbValue needle;
  switch (db->GetType()) {
    case kDbSqlite: {
      // SQLite's LIKE ignores the case of ASCII letters, as the pieces are compared.
      std::string pattern = "%;";
      // "%" and "_" are wildcards in LIKE, so they are escaped with "!", and so is "!" itself. The
      // entry "a_b" becomes "%;a!_b;%", which finds "x;a_b" but not "x;acb".
      for (char c : entry) {
        if (c == '!' || c == '%' || c == '_') pattern += '!';
        pattern += c;
      }
      pattern += ";%";
      where = "(';'||" + list + "||';') LIKE ? ESCAPE '!'";
      needle = DbValue::Text(pattern);
      break;
    }
    case kDbPgsql:
      where = "strpos(lower(';'||" + list + "||';'),lower(?))>0";
      // strpos here and LOCATE below take the needle as plain text, so neither needs escaping.
      needle = DbValue::Text(";" + entry + ";");
      break;
    case kDbMysql:
      where = "LOCATE(LOWER(?),LOWER(CONCAT(';'," + list + ",';')))>0";
      needle = DbValue::Text(";" + entry + ";");
      break;
    default: return true;  // ODBC: the driver's dialect is not known well enough
  }
  // Set before the query runs, so false with searched set means that the search was tried and
  // failed.
  searched = true;
  std::string sql = "SELECT " + std::string(columns && *columns ? columns : "*") + " FROM " +
                    conn_.Table(kTableMailGroup) + " WHERE " + where + " ORDER BY " +
                    conn_.Name("groupid");
  DbRowList rows;
  if (!db->QueryParams(sql, {needle}, rows)) return false;
  out.reserve(rows.size());
  for (const DbRow& r : rows) {
    GroupRow g;
    ReadGroupRow(r, g);
    // This exact check decides, which is why memberlist must be among the selected columns:
    // without it the list reads as empty and the row is dropped.
    if (ListContains(entry, g.memberlist)) out.push_back(std::move(g));
  }
  return true;
}

uint32_t CMailGroupDB::CountGroups(const std::string* domain, const char* filter,
                                   const DbParams& filterParams, bool* ran) {
  return conn_.CountRows(kTableMailGroup, domain, filter, filterParams, ran);
}

int CMailGroupDB::InsertGroup(const GroupRow& row) {
  CDBSql* db = conn_.Db();
  if (!db || !IsStorableName(row.name, kNameFieldWidth)) return 1;
  if (!row.domain.empty() && !IsStorableName(row.domain, kDomainFieldWidth)) return 1;
  if (GroupExists(row.name, row.domain)) return 4;
  {
    CMailUserDB users;
    if (users.UserExists(row.name, row.domain)) return 2;
    if (users.AliasExists(row.name, row.domain)) return 3;
  }
  ColumnList c(conn_);
  c.AddValue("name", DbValue::Text(row.name, true));
  c.AddValue("domain", DbValue::Text(DomainValue(row.domain, GetPrimaryDomainName())));
  ForEachGroupColumn(row, [&](const char* column, const auto& field) { c.Add(column, field); });
  c.Add("mailhost", row.mailhost);
  c.Add("syncaction", row.syncaction);
  c.Add("synctime", row.synctime);
  if (db->ExecuteParams("INSERT INTO " + conn_.Table(kTableMailGroup) + c.InsertText(),
                        c.Params()))
    return 0;
  // A writer that took the name since the check: the unique index refused the row.
  if (GroupExists(row.name, row.domain)) return 4;
  // NameTaken looks at the mailboxes and aliases as well. If nobody holds the name, the insert
  // failed for another reason and the answer is 1.
  CMailUserDB users;
  if (int taken = users.NameTaken(row.name, row.domain)) return taken;
  return 1;
}

int CMailGroupDB::UpdateGroup(const GroupRow& row, const std::string& oldName) {
  CDBSql* db = conn_.Db();
  if (!db) return 1;
  // A change of case alone is not a rename: "Sales" to "sales" skips the checks and leaves the
  // name column and the references as they are.
  const bool rename = !oldName.empty() && !SameText(oldName, row.name);
  if (rename) {
    if (!IsStorableName(row.name, kNameFieldWidth)) return 1;
    if (GroupExists(row.name, row.domain)) return 4;
    CMailUserDB users;
    if (users.UserExists(row.name, row.domain)) return 2;
    if (users.AliasExists(row.name, row.domain)) return 3;
  }
  const std::string primary = GetPrimaryDomainName();
  ColumnList c(conn_);
  ForEachGroupColumn(row, [&](const char* column, const auto& field) { c.Add(column, field); });
  // Empty or zero means "leave as stored" for these three, so a row without the values does not
  // wipe them, and this method cannot blank them either.
  if (!row.mailhost.empty()) c.Add("mailhost", row.mailhost);
  if (!row.syncaction.empty()) c.Add("syncaction", row.syncaction);
  if (row.synctime) c.Add("synctime", row.synctime);
  if (rename) c.AddValue("name", DbValue::Text(row.name, true));
  std::string sql = "UPDATE " + conn_.Table(kTableMailGroup) + " SET " + c.SetText();
  DbParams& params = c.Params();
  // The id finds the row when there is one. Without it the search uses the old name, since the
  // table still holds that until this statement runs. The domain is part of the condition but not
  // of the SET list, so a group cannot move to another domain here.
  if (row.groupid != 0) {
    sql += " WHERE " + conn_.Name("groupid") + "=?";
    // Parameters are positional: the SET values are already in the list, so those of the WHERE
    // clause must come after them.
    params.push_back(DbValue::Int(row.groupid));
  } else {
    sql += " WHERE " + conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?";
    params.push_back(DbValue::Text(rename ? oldName : row.name, true));
    params.push_back(DbValue::Text(DomainValue(row.domain, primary)));
  }
  if (!db->ExecuteParams(sql, params)) return 1;
  // The references are rewritten only once the row carries its new name, so a refused update
  // leaves them pointing at the old one.
  if (rename)
    RenameSubgroupEverywhere(MailAddress(oldName, row.domain, primary),
                             MailAddress(row.name, row.domain, primary));
  return 0;
}

bool CMailGroupDB::DeleteGroup(const std::string& name, const std::string& domain, GroupRow* out) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  GroupRow scratch;
  // The stored row supplies the groupid for the delete, and the name and domain for the reference
  // clean-up.
  if (!GetGroup(name, domain, scratch)) return false;
  // Copied before the delete, so out is also filled when the delete then fails.
  if (out) *out = scratch;
  if (!db->ExecuteParams(
          "DELETE FROM " + conn_.Table(kTableMailGroup) + " WHERE " + conn_.Name("groupid") + "=?",
          {DbValue::Int(scratch.groupid)}))
    return false;
  RemoveSubgroupEverywhere(MailAddress(scratch.name, scratch.domain, GetPrimaryDomainName()));
  return true;
}

// The change of one group row that reads it and writes it back, in one write transaction
// that holds the row from its first statement: a concurrent change waits for it instead of
// being written over with what was read before it. change(row, columns) edits the row and
// adds the columns to write; false leaves the row as it is. False when the row is missing or
// a statement fails (nothing is then written).
template <class Change>
bool CMailGroupDB::ChangeGroupRow(const std::string& where, const DbParams& whereParams,
                                  Change&& change) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  DbWriteTransaction tx(*db);
  if (!tx.Begun()) return false;
  const std::string table = conn_.Table(kTableMailGroup);
  // A write to the row takes its lock on every back end before it is read.
  if (!db->ExecuteParams("UPDATE " + table + " SET " + conn_.Name("name") + "=" +
                             conn_.Name("name") + " WHERE " + where,
                         whereParams))
    return false;
  DbRowList rows;
  if (!db->QueryParams("SELECT * FROM " + table + " WHERE " + where, whereParams, rows) ||
      rows.empty())
    return false;
  GroupRow g;
  ReadGroupRow(rows[0], g);
  ColumnList c(conn_);
  // When change declines, no columns are written, but the transaction is still committed and the
  // call counts as a success.
  if (change(g, c)) {
    DbParams& params = c.Params();
    // The id is taken after change has run, so a callback must leave groupid alone or the write
    // goes to another group.
    params.push_back(DbValue::Int(g.groupid));
    if (!db->ExecuteParams(
            "UPDATE " + table + " SET " + c.SetText() + " WHERE " + conn_.Name("groupid") + "=?",
            params))
      return false;
  }
  return tx.Commit();
}

bool CMailGroupDB::ChangeGroupByName(const std::string& name, const std::string& domain,
                                     const std::function<bool(GroupRow&, ColumnList&)>& change) {
  return ChangeGroupRow(conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?",
                        {DbValue::Text(name, true),
                         DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))},
                        change);
}

int CMailGroupDB::ModifyGroup(const std::string& name, const std::string& domain,
                              const std::function<void(GroupRow&)>& set) {
  // Without this check a missing back end would come out as 2, no such group, because the callback
  // would not run.
  if (!conn_.Db()) return 1;
  bool found = false;
  const bool done = ChangeGroupByName(name, domain, [&](GroupRow& g, ColumnList& c) {
    // The callback runs only after the row has been read, so found together with a failure points
    // to the write or the commit.
    found = true;
    set(g);
    // name and domain are not in this list, so changes that set makes to them are not stored.
    ForEachGroupColumn(g, [&](const char* column, const auto& field) { c.Add(column, field); });
    if (!g.mailhost.empty()) c.Add("mailhost", g.mailhost);
    if (!g.syncaction.empty()) c.Add("syncaction", g.syncaction);
    if (g.synctime) c.Add("synctime", g.synctime);
    return true;
  });
  return done ? 0 : (found ? 1 : 2);
}

bool CMailGroupDB::ChangeMembers(const std::string& name, const std::string& domain,
                                 const std::vector<std::string>& entries, bool add) {
  if (!conn_.Db() || name.empty() || entries.empty()) return false;
  return ChangeGroupByName(name, domain, [&](GroupRow& g, ColumnList& c) {
    // All entries are applied to the one locked row and written together. Adding a member twice or
    // removing an absent one is not an error and can still give true.
    for (const std::string& e : entries) {
      if (add)
        ListAdd(ToLower(e), g.memberlist);  // addresses are stored in lower case like the names
      else
        ListRemove(e, g.memberlist);
    }
    c.Add("memberlist", g.memberlist);
    return true;
  });
}

bool CMailGroupDB::AddMember(const std::string& name, const std::string& domain,
                             const std::vector<std::string>& entries) {
  return ChangeMembers(name, domain, entries, true);
}

bool CMailGroupDB::RemoveMember(const std::string& name, const std::string& domain,
                                const std::vector<std::string>& entries) {
  return ChangeMembers(name, domain, entries, false);
}

// Walks every group of every domain; change(row, columns) edits the lists and adds the
// changed ones to columns, which are then written. A group the change touches is read again
// and changed in a transaction of its own, so a member added meanwhile stays. Single changes
// that fail are skipped.
template <class Change>
bool CMailGroupDB::ForEveryGroup(Change&& change) {
  std::vector<GroupRow> groups;
  if (!ListGroups(groups, nullptr, "*", nullptr)) return false;
  for (GroupRow& g : groups) {
    // The first call works on the snapshot just to learn whether the group is affected, and its
    // columns are thrown away. The second runs inside ChangeGroupRow on the row as it is then. The
    // callback can therefore run twice for a group and must depend on nothing but its arguments.
    ColumnList probe(conn_);
    if (!change(g, probe)) continue;
    ChangeGroupRow(conn_.Name("groupid") + "=?", {DbValue::Int(g.groupid)}, change);
  }
  return true;
}

bool CMailGroupDB::RemoveAddressEverywhere(const std::string& entry) {
  if (!conn_.Db() || entry.empty()) return false;
  return ForEveryGroup([&](GroupRow& g, ColumnList& c) {
    bool changed = ListRemove(entry, g.memberlist);
    // ListRemove stands left of "||" so that it runs on each list; the other way round, a hit in
    // memberlist would skip the remaining ones.
    changed = ListRemove(entry, g.sendmailmember) || changed;
    changed = ListRemove(entry, g.managerlist) || changed;
    changed = ListRemove(entry, g.sendingagent) || changed;
    if (!changed) return false;
    c.Add("memberlist", g.memberlist);
    c.Add("sendmailmember", g.sendmailmember);
    c.Add("managerlist", g.managerlist);
    c.Add("sendingagent", g.sendingagent);
    return true;
  });
}

bool CMailGroupDB::RemoveSubgroupEverywhere(const std::string& reference) {
  if (!conn_.Db() || reference.empty()) return false;
  return ForEveryGroup([&](GroupRow& g, ColumnList& c) {
    // Returning false here spares a group without the reference its transaction.
    if (!ListRemove(reference, g.subgroup)) return false;
    c.Add("subgroup", g.subgroup);
    return true;
  });
}

bool CMailGroupDB::RenameSubgroupEverywhere(const std::string& oldReference,
                                            const std::string& newReference) {
  if (!conn_.Db() || oldReference.empty() || newReference.empty()) return false;
  return ForEveryGroup([&](GroupRow& g, ColumnList& c) {
    if (!ListRename(oldReference, newReference, g.subgroup)) return false;
    c.Add("subgroup", g.subgroup);
    return true;
  });
}
