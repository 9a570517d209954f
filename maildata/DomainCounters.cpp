/*
 * Keeps a domain's usage counters in step with its mailboxes through UPDATE statements that add a
 * difference to the stored value. MailboxUsage turns a mailbox row into such a difference, and
 * AdjustDomainCountersOn applies it on an open back end. InsertCountedUser joins that step to the
 * mailbox insert, in one transaction or, on SQLite, across two stores. ReserveDomainCapacity does
 * the same arithmetic but puts the domain's limits in the WHERE clause, so that a full domain
 * matches no row.
 */
#include "maildata/DomainCounters.h"

#include <string>

#include "maildata/MailUserDB.h"

#include "maildata/DBSql.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/TableRegistry.h"

// True says only that the statement ran: a domain that matches no row also gives true here.
// CountMailbox is the variant that asks for a changed row.
bool AdjustDomainCounters(const DomainRow& domain, const DomainCounterChange& change) {
  if (change.Empty()) return true;
  CDomainDB domains;
  CDBSql* db = domains.Backend();
  if (!db || !db->IsOpen()) return false;
  return AdjustDomainCountersOn(*db, domain, change);
}

bool AdjustDomainCountersOn(CDBSql& db, const DomainRow& domain, const DomainCounterChange& change) {
  // With no difference the SET list would stay empty and the UPDATE would not parse.
  if (change.Empty()) return true;
  std::string table, column, key;
  db.TableName(table, kTableDomain, true);
  std::string sets;
  DbParams params;
  // Adds one column to the SET list together with its bound values, so placeholders and params
  // stay in the same order.
  auto add = [&](const char* name, int64_t delta) {
    if (delta == 0) return;
    db.QuoteName(column, name);
    // CASE instead of MAX/GREATEST: every back end's dialect has it.
    const std::string current = "COALESCE(" + column + ",0)";
    if (!sets.empty()) sets += ",";
    // The difference stands twice in the expression and is therefore bound twice. A counter of 3
    // with a change of -5 gives -2 < 0 and is stored as 0; with +2 it becomes 5. A NULL counter
    // counts as 0.
    sets += column + "=CASE WHEN " + current + "+? < 0 THEN 0 ELSE " + current + "+? END";
    params.push_back(DbValue::Int(delta));
    params.push_back(DbValue::Int(delta));
  };
  add("usedmailboxtotal", change.mailboxes);
  add("usedmailboxstorage", change.mailKb);
  add("usednetdiskstorage", change.netKb);
  std::string sql = "UPDATE " + table + " SET " + sets + " WHERE ";
  if (domain.domainid != 0) {
    db.QuoteName(key, "domainid");
    params.push_back(DbValue::Int(domain.domainid));
  } else {
    db.QuoteName(key, "domain");
    params.push_back(DbValue::Text(domain.domain, true));
  }
  // The key is the last placeholder, so its value has to be pushed after those of the SET list.
  return db.ExecuteParams(sql + key + "=?", params);
}

namespace {

// The mailbox's usage added to its domain, which must still be there to count it.
bool CountMailbox(CDBSql& db, const DomainRow& domain, const DomainCounterChange& usage) {
  if (!AdjustDomainCountersOn(db, domain, usage)) return false;
  // An UPDATE that matches no row still succeeds, so the row count tells whether the domain
  // exists. The usage must not be empty, as no statement would then run; MailboxUsage with +1
  // meets this.
  if (db.ChangedRows() != 0) return true;
  db.SetLastError("the domain " + domain.domain + " is not in the database");
  return false;
}

}  // namespace

int InsertCountedUser(UserRow& row, const UserInsertOptions& options, const DomainRow& domain,
                      std::string& why) {
  why.clear();
  const DomainCounterChange usage = MailboxUsage(row, +1);
  {
    // The name check asks the groups too: their tables are made now, not by a connection of
    // the check's own that would wait on the transaction below.
    CMailGroupDB groups;
    groups.Ready();
  }
  CMailUserDB users;
  if (!users.Ready()) {
    why = users.Reason();
    return 1;
  }
  CDBSql& udb = *users.Backend();
  if (udb.GetType() != kDbSqlite) {
    DbWriteTransaction both(udb);
    if (!both.Begun()) {
      why = users.Reason();
      return 1;
    }
    const int status = users.InsertUser(row, options);
    if (status != 0) {
      why = users.Reason();
      return status;
    }
    // The counters are changed on the mailbox store's own back end, which puts them inside the
    // same transaction.
    if (!CountMailbox(udb, domain, usage)) {
      why = users.Reason();
      return 1;  // the transaction rolls back
    }
    if (both.Commit()) return 0;
    why = users.Reason();
    return 1;
  }

  CDomainDB domains;
  if (!domains.Ready()) {
    why = domains.Reason();
    return 1;
  }
  CDBSql& ddb = *domains.Backend();
  DbWriteTransaction counters(ddb);
  // The insert below runs through the other store, so this transaction covers the counters alone.
  if (!counters.Begun() || !CountMailbox(ddb, domain, usage)) {
    why = domains.Reason();
    return 1;
  }
  const int status = users.InsertUser(row, options);
  if (status != 0) {
    why = users.Reason();
    return status;  // the counters' transaction rolls back
  }
  if (counters.Commit()) return 0;
  why = domains.Reason();
  // The mailbox is already stored when the counters' commit fails, so it is removed by hand;
  // status 1 then means that neither change remains.
  if (users.DeleteUser(row.name, row.domain, nullptr)) return 1;
  why += "; " + users.Reason();
  return kMailboxNotCounted;
}

DomainCounterChange MailboxUsage(const UserRow& row, int sign) {
  DomainCounterChange c;
  c.mailboxes = sign;
  // The division comes before the sign, so -1 takes back exactly what +1 added: a quota of 2047
  // bytes counts as 1 and later as -1.
  c.mailKb = sign * static_cast<int64_t>(row.mailquota / 1024);
  if (row.netdiskcontrol) c.netKb = sign * static_cast<int64_t>(row.ftpquota / 1024);
  return c;
}

int ReserveDomainCapacity(const DomainRow& domain, const DomainCapacityRequest& request,
                          const DomainCounterChange& change) {
  CDomainDB domains;
  CDBSql* db = domains.Backend();
  if (!db || !db->IsOpen()) return 1;
  auto name = [&](const char* column) {
    std::string q;
    db->QuoteName(q, column);
    return q;
  };
  // A NULL column reads as 0, which in a limit column means unlimited.
  auto value = [&](const char* column) { return "COALESCE(" + name(column) + ",0)"; };
  std::string table;
  db->TableName(table, kTableDomain, true);
  std::string sets;
  DbParams params;
  auto add = [&](const char* column, int64_t delta) {
    if (delta == 0) return;
    if (!sets.empty()) sets += ",";
    sets += name(column) + "=CASE WHEN " + value(column) + "+? < 0 THEN 0 ELSE " + value(column) +
            "+? END";
    params.push_back(DbValue::Int(delta));
    params.push_back(DbValue::Int(delta));
  };
  add("usedmailboxtotal", change.mailboxes);
  add("usedmailboxstorage", change.mailKb);
  add("usednetdiskstorage", change.netKb);
  // Assigning a column to itself keeps the statement valid when no counter moves, while the WHERE
  // clause still tests the limits.
  if (sets.empty()) sets = name("usedmailboxtotal") + "=" + name("usedmailboxtotal");
  // The same limits as before an insert: a count at its limit, a quota beyond a capacity.
  std::string limits = "(" + value("mailboxtotal") + "=0 OR " + value("usedmailboxtotal") + "<" +
                       value("mailboxtotal") + ") AND (" + value("mailboxstorage") + "=0 OR ?+" +
                       value("usedmailboxstorage") + "<=" + value("mailboxstorage") + ")";
  // Values are bound in the order of the text: SET list, mail quota, net disk quota if asked for,
  // then the key. With a capacity of 1000 and 800 used, a request of 200 passes and 201 is
  // refused.
  params.push_back(DbValue::Int(request.mailKb));
  if (request.netDisk) {
    limits += " AND (" + value("netdiskstorage") + "=0 OR ?+" + value("usednetdiskstorage") +
              "<=" + value("netdiskstorage") + ")";
    params.push_back(DbValue::Int(request.netKb));
  }
  std::string key;
  if (domain.domainid != 0) {
    key = name("domainid");
    params.push_back(DbValue::Int(domain.domainid));
  } else {
    key = name("domain");
    params.push_back(DbValue::Text(domain.domain, true));
  }
  if (!db->ExecuteParams("UPDATE " + table + " SET " + sets + " WHERE " + limits + " AND " + key + "=?",
                         params))
    return 1;
  if (db->ChangedRows() > 0) return 0;
  // Refused: which limit, as the domain stands now.
  DomainRow now;
  // This second look only explains the refusal and reserves nothing. Status 6 is what remains when
  // the domain exists and its mailbox count is below the limit.
  if (!domains.GetDomain(domain.domain, now)) return 7;
  if (now.mailboxtotal != 0 && now.usedmailboxtotal >= now.mailboxtotal) return 5;
  return 6;
}
