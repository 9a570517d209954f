// Side actions of the system options pages: emptying the built-in directory (module 143),
// testing, filling and reading the server's database (module 144). Each hands back the whole
// reply; the pages read it, since each page reports its own outcomes.
#pragma once

#include <string>

// 14316: empties the built-in directory.
std::string EmptyBuiltinDirectory();
// 14418 with a back end's body: tests the connection (120 s).
std::string TestDatabaseConnection(const std::wstring& body);
// 14419 with a back end's body: rebuilds that database from the current data (600 s).
std::string ImportDatabase(const std::wstring& body);
// 14413: the built-in database's root password ("rootpwd").
std::string GetDatabaseRootPassword();

// The directory the user synchronisation reads from, as its page holds it.
#include <vector>

#include "admin/connection/Outcomes.h"
#include "admin/connection/Records.h"

struct SyncDirectory {
  std::wstring server, user, password, filter;  // the password plain
};
// The "password" element of the directory reads: "{aes}" keyed by the user over the
// "{BASE64}" form; empty for an empty password.
std::string SyncDirectoryPassword(const SyncDirectory& d);
// 14513: the directory's attribute names ("field", split at ";", empty parts dropped). A
// reply without "result" is read all the same; names is left alone unless kListRead.
ListOutcome GetSyncImportFields(const SyncDirectory& d, std::vector<std::wstring>& names);
// 14519: the directory's users ("ldapuser"), with the field map sent as "field". users is
// emptied first; a reply without "ldapuser" or without "result" reads as kListRead.
ListOutcome GetSyncDirectoryUsers(const SyncDirectory& d, const std::wstring& fieldMap,
                                  std::string& result, std::vector<UserInfoRecord>& users);
// The reading part of 14519, on a reply already received.
ListOutcome ReadSyncDirectoryUsers(std::string reply, std::string& result,
                                   std::vector<UserInfoRecord>& users);
