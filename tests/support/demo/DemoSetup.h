// The demo program's work on the server folder: opening it (program folder, back end from
// data/system.cfg, primary domain) and adding an administrator account.
#pragma once

#include <string>

// The banner the program prints when it starts.
extern const char kDemoBanner[];

// Sets the folder as the program folder, selects the back end that data/system.cfg names
// (SQLite when there is no such file or it names none) and reads the primary domain. False
// when the folder or its data folder is missing, or when data/system.cfg exists but cannot be
// read (its name and the reason; no database is opened then).
bool DemoOpenFolder(const std::string& folder, std::string& error);

// Adds a super administrator with the password (stored in its hashed form). Makes an empty
// account file first when there is none. False with a reason when the name is invalid or
// taken, the password is empty or the file cannot be written.
bool DemoAddAdmin(const std::string& name, const std::string& password, std::string& error);

// The checks of DemoAddAdmin on the name alone, so that a taken or invalid name is refused
// before the password is asked for.
bool DemoAdminNameFree(const std::string& name, std::string& error);
