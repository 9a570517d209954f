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
