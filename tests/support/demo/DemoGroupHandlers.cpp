// The group and department commands of the demo server.
#include "tests/support/demo/DemoReplies.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "tests/support/demo/DemoStatements.h"

using storesql::Column;
using storesql::DomainValue;
using storesql::ParseDecimal;

namespace {

using namespace demo;

// ---- groups ---------------------------------------------------------------------------------

void RequestGroupRow(const StandInRequest& r, const std::string& name, const std::string& domain,
                     GroupRow& row) {
  // Every column is read from the request's elements first, then the id, name and domain are
  // overwritten, so the values the caller has checked win over the raw ones and a client cannot
  // choose the groupid.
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
  // Empty when the group keeps its name; otherwise the name under which the row is still stored.
  const std::string former = Lower(r.Value("oldname"));
  std::string domain;
  if (!NameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  if (!former.empty() && !NameOk(former)) return DemoRefusal();
  CMailGroupDB groups;
  GroupRow current;
  // The row is looked up under its present name: name "sales" with oldname "team" reads "team",
  // while "sales" alone reads "sales".
  if (!groups.GetGroup(former.empty() ? name : former, domain, current)) return DemoRefusal();
  GroupRow row;
  RequestGroupRow(r, name, domain, row);
  // RequestGroupRow left the id at 0, so the stored one has to be put back before the update.
  row.groupid = current.groupid;
  return StatusReply(groups.UpdateGroup(row, former.empty() ? std::string() : current.name));
}

std::string DeleteGroup(const StandInRequest& r) {
  std::string name = Lower(r.Value("name"));
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  // The id counts only when no name came. The row found then supplies both name and domain,
  // replacing the request's domain, though that one must still have passed DomainKey.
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
  // Stays false when the request carries neither a name nor a nonzero groupid, which ends in a
  // refusal.
  bool found = false;
  if (!name.empty()) {
    if (!NameOk(name)) return DemoRefusal();
    found = DemoOneRow(
        kTableMailGroup, "name=? AND domain=?",
        {DbValue::Text(name), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))}, row);
  } else if (Number(r, "groupid") != 0) {
    found = DemoOneRow(kTableMailGroup, "groupid=?", {DbValue::Int(Number(r, "groupid"))}, row);
  }
  return found ? InfoReply(row, {}) : DemoRefusal();
}

// ---- departments ----------------------------------------------------------------------------

// Department names are display texts: any text without control characters.
bool DepartmentNameOk(const std::string& name) {
  // The limit counts bytes, so a UTF-8 name with accented letters reaches 255 with fewer
  // characters.
  if (name.empty() || name.size() > 255) return false;
  // Read as unsigned char: where plain char is signed, bytes from 0x80 up would be negative, fall
  // below 0x20 and get every non-ASCII name refused.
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
  // Unlike a new group, a new department is answered with its id, which the later commands accept
  // as departmentid.
  return DemoSuccess("<departmentid>" + std::to_string(id) + "</departmentid>\r\n");
}

std::string ModifyDepartment(const StandInRequest& r) {
  const std::string name = r.Value("name");
  std::string domain;
  if (!DepartmentNameOk(name) || !DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  int64_t id = Number(r, "departmentid");
  // Without an id the row is found by oldname, or by name when no oldname came, so a request that
  // only moves a department to another parentid need not repeat the name as oldname.
  if (id == 0) {
    DbRow row;
    const std::string former = r.Value("oldname").empty() ? name : r.Value("oldname");
    if (!DemoOneRow(
            kTableDepartment, "name=? AND domain=?",
            {DbValue::Text(former), DbValue::Text(DomainValue(domain, GetPrimaryDomainName()))},
            row))
      return DemoRefusal();
    id = ParseDecimal(Column(row, "departmentid"));
  }
  return StatusReply(DemoUpdateDepartment(id, domain, name, Number(r, "parentid")));
}

std::string DeleteDepartment(const StandInRequest& r) {
  std::string domain;
  if (!DomainKey(r.Value("domain"), domain)) return DemoRefusal();
  // Id and name are both handed on as they came; the name does not pass DepartmentNameOk here.
  return PassFail(DemoDeleteDepartment(Number(r, "departmentid"), domain, r.Value("name")));
}

}  // namespace

// DemoHandlers' constructor counts these codes as database commands as long as the settings and
// administrators' areas do not register them too. Handle then checks that the database is
// reachable before each one, and again after a reply without success.
void AddDemoGroupCommands(DemoCommands& commands) {
  commands["10510"] = AddGroup;
  commands["10511"] = DeleteGroup;
  commands["10512"] = ModifyGroup;
  commands["10513"] = GetGroup;
  commands["10515"] = [](const StandInRequest& r) {
    return ListByDomain(r, kTableMailGroup, "group", "*", "groupid");
  };
  commands["14810"] = AddDepartment;
  commands["14811"] = DeleteDepartment;
  commands["14812"] = ModifyDepartment;
  commands["14815"] = [](const StandInRequest& r) {
    return ListByDomain(r, kTableDepartment, "department", "departmentid,name,domain,parentid",
                        "departmentid");
  };
}
