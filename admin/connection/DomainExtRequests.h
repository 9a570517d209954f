// Requests of the domain sheet's distributed and synchronisation pages: the check of a slave
// domain with its master (10318) and the directory reads made on the page's behalf (14513,
// 14519, 14520). The functions send and hand back what came; the pages judge the replies.
#pragma once

#include "admin/connection/Records.h"

#include <string>
#include <vector>

// 10318 with "domain" and "distrib" (both escaped); the whole reply (empty when none came,
// the local 1007/1008 answer when no exchange was possible).
std::string SendDistributedCheck(const std::wstring& domain, const std::wstring& distrib);

// The connection data of a directory as the synchronisation page holds it.
struct DirectoryQuery {
  std::wstring server;    // text 1
  std::wstring userName;  // text 2
  std::wstring password;  // text 3, plain
  std::wstring filter;    // text 4
};

// The "password" element of the directory reads: "{aes}" keyed by the user name over the
// "{BASE64}" form of the password. Empty for an empty password unless always is set.
std::string DirectoryPasswordValue(const DirectoryQuery& q, bool always);

// Outcome of the directory reads: the list form without kListMalformed.
inline constexpr ListOutcome kDirectoryRead =
    kListRead;  // "result" success (the list may be empty)
inline constexpr ListOutcome kDirectoryRefused = kListRefused;  // a "result" other than success
inline constexpr ListOutcome kDirectoryNoAnswer =
    kListNoReply;  // no reply, or no "protocol" or "result"

// 14513: the directory's attribute names ("field", split at ";", empty parts skipped).
ListOutcome GetLdapFieldNames(const DirectoryQuery& q, std::vector<std::wstring>& names);
// 14519: the LDAP users, with the field map sent as "field"; appended to users.
ListOutcome GetLdapUsers(const DirectoryQuery& q, const std::wstring& fieldMap,
                         std::vector<UserInfoRecord>& users);
// 14520: the messaging service's users; filter is the plain text sent as "filter".
ListOutcome GetApiUsers(const DirectoryQuery& q, const std::string& filter,
                        std::vector<UserInfoRecord>& users);

// The reading part of 14519 and 14520 on a reply already received.
ListOutcome ReadDirectoryUsers(const std::string& reply, const char* listElement,
                               std::vector<UserInfoRecord>& users);
