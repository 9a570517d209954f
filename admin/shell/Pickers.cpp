#include "admin/shell/Pickers.h"

namespace {
PickerFunctions& Registered() {
  static PickerFunctions f;
  return f;
}
}  // namespace

PickerFunctions SetPickerFunctions(PickerFunctions functions) {
  PickerFunctions old = std::move(Registered());
  Registered() = std::move(functions);
  return old;
}

bool PickActionUsers(std::wstring& users, bool& exclude) {
  auto& f = Registered().actionUsers;
  return f && f(users, exclude);
}

bool PickMailboxes(MailboxChoice& choice) {
  auto& f = Registered().mailboxes;
  return f && f(choice);
}

bool PickDepartment(const std::map<std::uint32_t, DepartmentRecord>& departments,
                    std::wstring& name, std::uint32_t& id) {
  auto& f = Registered().department;
  return f && f(departments, name, id);
}

bool PickGroups(std::vector<GroupRecord>& groups) {
  auto& f = Registered().groups;
  return f && f(groups);
}
