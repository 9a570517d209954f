#include "admin/connection/DomainCaches.h"

#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"

ListOutcome GetCachedUsers(std::string& result, UserStore& store, const std::wstring& domain) {
  return GetUserList(result, store[domain], domain);
}

ListOutcome GetCachedDepartments(std::string& result, DepartmentStore& store, const std::wstring& domain) {
  return GetDepartmentList(result, store[domain], domain);
}

ListOutcome GetCachedGroups(std::string& result, GroupStore& store, const std::wstring& domain) {
  return GetGroupList(result, store[domain], domain);
}
