// The per-domain stores of a connection: the mailboxes, departments and groups
// of each domain, owned by the connection's child frame and refilled from the
// server on every call of the functions below.
#pragma once

#include "admin/connection/Records.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Keys are the domain texts exactly as the callers pass them ("*" for the
// primary domain), compared code unit by code unit.
using UserStore = std::map<std::wstring, std::vector<UserRecord>>;
using DepartmentStore = std::map<std::wstring, std::vector<DepartmentRecord>>;
using GroupStore = std::map<std::wstring, std::vector<GroupRecord>>;

struct DomainCaches {
  UserStore users;
  DepartmentStore departments;
  GroupStore groups;
  // Keys whose last fetch failed: their entry is empty and counts as missing.
  std::set<std::wstring> unreadUsers, unreadDepartments, unreadGroups;
};

// Each makes sure the store has an entry for the domain (an entry, once made,
// stays, empty after a failed fetch), refills it from the server and returns
// the list request's outcome (the refusal's text in result). Callers look the domain up first and
// call only to fill or refresh it.
ListOutcome GetCachedUsers(std::string& result, UserStore& store, const std::wstring& domain);
ListOutcome GetCachedDepartments(std::string& result, DepartmentStore& store,
                                 const std::wstring& domain);
ListOutcome GetCachedGroups(std::string& result, GroupStore& store, const std::wstring& domain);

// As above, and they note whether the entry was read, so that an entry whose fetch failed
// is asked for again by the next caller that finds it missing.
ListOutcome FetchCachedUsers(std::string& result, DomainCaches& caches, const std::wstring& domain);
ListOutcome FetchCachedDepartments(std::string& result, DomainCaches& caches,
                                   const std::wstring& domain);
ListOutcome FetchCachedGroups(std::string& result, DomainCaches& caches,
                              const std::wstring& domain);
// Whether the domain's entry holds a list that was read.
bool HasCachedUsers(const DomainCaches& caches, const std::wstring& domain);
bool HasCachedDepartments(const DomainCaches& caches, const std::wstring& domain);
bool HasCachedGroups(const DomainCaches& caches, const std::wstring& domain);
