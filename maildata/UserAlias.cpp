#include "maildata/UserAlias.h"

#include "maildata/DataFiles.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"

using namespace storesql;

void CMailUserDB::ReadUserAliasRow(const DbRow& src, UserAliasRow& out) {
  out.Clear();
  ReadField(Column(src, "userid"), out.userid);
  out.name = Column(src, "name");
  out.domain = Column(src, "domain");
  out.realuser = Column(src, "realuser");
  out.description = Column(src, "description");
  out.mailhost = Column(src, "mailhost");
  out.syncaction = Column(src, "syncaction");
  ReadField(Column(src, "synctime"), out.synctime);
  if (!out.domain.empty() && out.domain[0] == '*') out.domain.clear();
}

bool CMailUserDB::GetUserAlias(const std::string& name, const std::string& domain,
                               UserAliasRow& out) {
  out.Clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string primary = GetPrimaryDomainName();
  DbRowList rows;
  if (!db->QueryParams("SELECT * FROM " + conn_.Table(kTableUserAlias) + " WHERE " +
                           conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?",
                       {DbValue::Text(name, true), DbValue::Text(DomainValue(domain, primary))},
                       rows) ||
      rows.empty())
    return false;
  ReadUserAliasRow(rows[0], out);
  return true;
}

int CMailUserDB::AddUserAlias(const UserAliasRow& row) {
  CDBSql* db = conn_.Db();
  if (!db || !IsStorableName(row.name, kNameFieldWidth)) return 1;
  if (!row.domain.empty() && !IsStorableName(row.domain, kDomainFieldWidth)) return 1;
  if (int taken = NameTaken(row.name, row.domain)) return taken;
  const std::string primary = GetPrimaryDomainName();
  ColumnList c(conn_);
  c.AddValue("name", DbValue::Text(row.name, true));
  c.AddValue("domain", DbValue::Text(DomainValue(row.domain, primary)));
  c.AddValue("realuser", DbValue::Text(row.realuser, true));
  c.Add("description", row.description);
  c.Add("mailhost", row.mailhost);
  c.Add("syncaction", row.syncaction);
  c.Add("synctime", row.synctime);
  if (db->ExecuteParams("INSERT INTO " + conn_.Table(kTableUserAlias) + c.InsertText(),
                        c.Params()))
    return 0;
  // A writer that took the name since the check: the unique index refused the row.
  if (int taken = NameTaken(row.name, row.domain)) return taken;
  return 1;
}

bool CMailUserDB::DeleteUserAlias(const std::string& name, const std::string& domain,
                                  UserAliasRow* out) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  UserAliasRow alias;
  if (!GetUserAlias(name, domain, alias)) return false;
  if (out) *out = alias;
  if (!db->ExecuteParams(
          "DELETE FROM " + conn_.Table(kTableUserAlias) + " WHERE " + conn_.Name("userid") + "=?",
          {DbValue::Int(alias.userid)}))
    return false;
  CMailGroupDB groups;
  groups.RemoveAddressEverywhere(MailAddress(alias.name, alias.domain, GetPrimaryDomainName()));
  return true;
}

bool CMailUserDB::DeleteAliasesOfUser(const std::string& address, CMailGroupDB& groups) {
  CDBSql* db = conn_.Db();
  if (!db || address.empty()) return false;
  const std::string where = " WHERE " + conn_.Name("realuser") + "=?";
  const DbParams params = {DbValue::Text(address, true)};
  DbRowList rows;
  if (!db->QueryParams("SELECT * FROM " + conn_.Table(kTableUserAlias) + where, params, rows) ||
      rows.empty())
    return false;
  if (db->ExecuteParams("DELETE FROM " + conn_.Table(kTableUserAlias) + where, params)) {
    const std::string primary = GetPrimaryDomainName();
    for (const DbRow& r : rows)
      groups.RemoveAddressEverywhere(MailAddress(Column(r, "name"), Column(r, "domain"), primary));
  }
  return true;
}

std::string CMailUserDB::ResolveDepartment(const std::string& domain, std::string& department) {
  CDBSql* db = conn_.Db();
  if (!db || department.empty()) return {};
  const std::string table = conn_.Table(kTableDepartment);
  const std::string idName = conn_.Name("departmentid");
  DbRowList rows;
  const DbValue domainValue = DbValue::Text(DomainValue(domain, GetPrimaryDomainName()));
  // The department sheet hands in "name:id": the id is taken when it names one of the
  // domain's departments, so that the text never becomes a new department.
  if (const size_t colon = department.rfind(':'); colon != std::string::npos) {
    const std::string digits = department.substr(colon + 1);
    if (IsNumericText(digits.c_str()) && !digits.empty() && digits.size() <= 18 &&
        db->QueryParams("SELECT " + conn_.Name("name") + " FROM " + table + " WHERE " + idName +
                            "=? AND " + conn_.Name("domain") + "=?",
                        {DbValue::Int(ParseDecimal(digits)), domainValue}, rows) &&
        !rows.empty()) {
      department = Column(rows[0], "name");
      return digits;
    }
    rows.clear();
  }
  // Digits may be the id of an existing department (in any domain).
  if (IsNumericText(department.c_str()) && department.size() <= 18) {
    if (db->QueryParams(
            "SELECT " + conn_.Name("name") + " FROM " + table + " WHERE " + idName + "=?",
            {DbValue::Int(ParseDecimal(department))}, rows) &&
        !rows.empty()) {
      std::string id = department;
      department = Column(rows[0], "name");
      return id;
    }
  }
  const std::string lookup = "SELECT " + idName + " FROM " + table + " WHERE " +
                             conn_.Name("domain") + "=? AND " + conn_.Name("name") + "=?";
  auto find = [&]() -> std::string {
    rows.clear();
    if (db->QueryParams(lookup, {domainValue, DbValue::Text(department)}, rows) && !rows.empty())
      return Column(rows[0], "departmentid");
    return {};
  };
  std::string id = find();
  if (!id.empty()) return id;
  // A writer that made the same department at the same moment wins the unique index:
  // its row is looked up again either way.
  db->ExecuteParams("INSERT INTO " + table + "(" + conn_.Name("domain") + "," + conn_.Name("name") +
                        "," + conn_.Name("parentid") + ") VALUES(?,?,0)",
                    {domainValue, DbValue::Text(department)});
  return find();
}

bool CMailUserDB::DeleteAppDevices(const std::string& address) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  return db->ExecuteParams(
      "DELETE FROM " + conn_.Table(kTableAppDevice) + " WHERE " + conn_.Name("userid") + "=?",
      {DbValue::Text(address, true)});
}

bool CMailUserDB::DeleteAuthCodes(const std::string& address) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  return db->ExecuteParams(
      "DELETE FROM " + conn_.Table(kTableAuthCode) + " WHERE " + conn_.Name("userid") + "=?",
      {DbValue::Text(address, true)});
}
