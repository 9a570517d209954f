#include "maildata/DomainCounters.h"

#include <string>

#include "maildata/DomainDB.h"
#include "maildata/TableRegistry.h"

bool AdjustDomainCounters(const DomainRow& domain, const DomainCounterChange& change) {
  if (change.Empty()) return true;
  CDomainDB domains;
  CDBSql* db = domains.Backend();
  if (!db || !db->IsOpen()) return false;
  std::string table, column, key;
  db->TableName(table, kTableDomain, true);
  std::string sets;
  DbParams params;
  auto add = [&](const char* name, int64_t delta) {
    if (delta == 0) return;
    db->QuoteName(column, name);
    // CASE instead of MAX/GREATEST: every back end's dialect has it.
    const std::string current = "COALESCE(" + column + ",0)";
    if (!sets.empty()) sets += ",";
    sets += column + "=CASE WHEN " + current + "+? < 0 THEN 0 ELSE " + current + "+? END";
    params.push_back(DbValue::Int(delta));
    params.push_back(DbValue::Int(delta));
  };
  add("usedmailboxtotal", change.mailboxes);
  add("usedmailboxstorage", change.mailKb);
  add("usednetdiskstorage", change.netKb);
  std::string sql = "UPDATE " + table + " SET " + sets + " WHERE ";
  if (domain.domainid != 0) {
    db->QuoteName(key, "domainid");
    params.push_back(DbValue::Int(domain.domainid));
  } else {
    db->QuoteName(key, "domain");
    params.push_back(DbValue::Text(domain.domain, true));
  }
  return db->ExecuteParams(sql + key + "=?", params);
}

DomainCounterChange MailboxUsage(const UserRow& row, int sign) {
  DomainCounterChange c;
  c.mailboxes = sign;
  c.mailKb = sign * static_cast<int64_t>(row.mailquota / 1024);
  if (row.netdiskcontrol) c.netKb = sign * static_cast<int64_t>(row.ftpquota / 1024);
  return c;
}
