#include "admin/connection/DomainCaches.h"

#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"

ListOutcome GetCachedUsers(std::string& result, UserStore& store, const std::wstring& domain) {
  return GetUserList(result, store[domain], domain);
}

ListOutcome GetCachedDepartments(std::string& result, DepartmentStore& store,
                                 const std::wstring& domain) {
  return GetDepartmentList(result, store[domain], domain);
}

ListOutcome GetCachedGroups(std::string& result, GroupStore& store, const std::wstring& domain) {
  return GetGroupList(result, store[domain], domain);
}

namespace {
ListOutcome Note(ListOutcome rc, std::set<std::wstring>& unread, const std::wstring& domain) {
  // a malformed reply counts as read: the entry holds what could be read
  if (rc == kListRefused || rc == kListNoReply)
    unread.insert(domain);
  else
    unread.erase(domain);
  return rc;
}
template <class Store>
bool Has(const Store& store, const std::set<std::wstring>& unread, const std::wstring& domain) {
  return store.count(domain) != 0 && unread.count(domain) == 0;
}
}  // namespace

ListOutcome FetchCachedUsers(std::string& result, DomainCaches& c, const std::wstring& domain) {
  return Note(GetCachedUsers(result, c.users, domain), c.unreadUsers, domain);
}
ListOutcome FetchCachedDepartments(std::string& result, DomainCaches& c,
                                   const std::wstring& domain) {
  return Note(GetCachedDepartments(result, c.departments, domain), c.unreadDepartments, domain);
}
ListOutcome FetchCachedGroups(std::string& result, DomainCaches& c, const std::wstring& domain) {
  return Note(GetCachedGroups(result, c.groups, domain), c.unreadGroups, domain);
}
bool HasCachedUsers(const DomainCaches& c, const std::wstring& domain) {
  return Has(c.users, c.unreadUsers, domain);
}
bool HasCachedDepartments(const DomainCaches& c, const std::wstring& domain) {
  return Has(c.departments, c.unreadDepartments, domain);
}
bool HasCachedGroups(const DomainCaches& c, const std::wstring& domain) {
  return Has(c.groups, c.unreadGroups, domain);
}
