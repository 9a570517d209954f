/*
 * Prepares a server folder for the demo and adds administrator accounts to it. DemoOpenFolder
 * works in a fixed order, program directory, configuration, database back end, then primary
 * domain, since each step relies on the one before. The account functions find their file through
 * DataFilePath, so the program directory should be set before they are called. Failures come back
 * as false with a reason in error.
 */
#include "tests/support/demo/DemoSetup.h"

#include "maildata/AdminUser.h"
#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/NameCheck.h"
#include "maildata/SystemCfg.h"

#include <sys/stat.h>

const char kDemoBanner[] =
    "admin-demo-server: a demo of the administration protocol over local files.\n"
    "It answers every view of admin from the data folder (the queue, sessions, logs and\n"
    "statistics show demo data); it is no mail server: no mail is sent or received.\n"
    "Loopback connections only.\n";

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DemoOpenFolder(const std::string& folder, std::string& error) {
  if (folder.empty() || !IsDirectory(folder)) {
    error = "no such folder: " + folder;
    return false;
  }
  // GetDataFolder takes no argument, so the directory has to be set before the check below. It
  // stays set even when a later step fails.
  SetProgramDirectory(folder);
  if (!IsDirectory(GetDataFolder())) {
    error = "the folder has no data folder (" + GetDataFolder() + "); run Initializers on it first";
    return false;
  }
  {
    CSystemCfg cfg(true);
    // A damaged file may name a server database: no SQLite files are made in its place.
    if (!cfg.LoadProblem().empty()) {
      error = cfg.GetPath() + " cannot be read: " + cfg.LoadProblem();
      return false;
    }
    DbOption option;
    cfg.GetDbOption(option);  // without the file the defaults select SQLite
    // The back end must be selected before CDomainDB opens, or the domains would be looked for in
    // whichever one was selected earlier.
    SelectDbBackend(option);
  }
  std::string primary;
  {
    CDomainDB domains;
    if (!domains.Open()) {
      error = "the domain database cannot be opened: " + domains.LastError();
      return false;
    }
    primary = domains.GetPrimaryDomain();
  }
  SetPrimaryDomainName(primary);
  return true;
}

bool DemoAdminNameFree(const std::string& name, std::string& error) {
  const std::string user = ToLower(name);
  // The length is tested on the lower-case name: 64 characters pass, 65 are refused.
  if (user.empty() || user.size() > 64 || !ValidateUserName(user.c_str())) {
    error = "invalid administrator name: " + name;
    return false;
  }
  FileStamp stamp;
  // The file is looked for first, and without it no CAdminUser is built: with no accounts yet,
  // every valid name is free.
  if (GetFileStamp(DataFilePath("adminuser.cfg"), &stamp) && CAdminUser(true).Exists(user)) {
    error = "an administrator named " + user + " exists already";
    return false;
  }
  return true;
}

bool DemoAddAdmin(const std::string& name, const std::string& password, std::string& error) {
  const std::string user = ToLower(name);
  if (user.empty() || user.size() > 64 || !ValidateUserName(user.c_str())) {
    error = "invalid administrator name: " + name;
    return false;
  }
  if (password.empty()) {
    error = "the password is empty";
    return false;
  }
  const std::string path = DataFilePath("adminuser.cfg");
  FileStamp stamp;
  // All checks on the arguments come before this point, so a refused name or password creates no
  // file.
  if (!GetFileStamp(path, &stamp)) {
    // The library never makes this file; the demo starts it with an empty container.
    const std::string empty =
        "<?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?>\r\n<database>\r\n<adminuser>\r\n</adminuser>\r\n</database>\r\n";
    if (!WriteFileWithBackup(path, empty, false)) {
      error = "cannot write " + path;
      return false;
    }
    ::chmod(path.c_str(), 0600);
  }
  // Built only once the file is sure to exist, so it reads the container just written when there
  // was none.
  CAdminUser admins(true);
  // Checked here again because this function can be called without DemoAdminNameFree, or after the
  // name was taken in between.
  if (admins.Exists(user)) {
    error = "an administrator named " + user + " exists already";
    return false;
  }
  AdminUserItem item;
  item.username = user;
  item.password = password;
  item.status = 0;
  item.usertype = 0;  // super administrator
  item.description = "added by admin-demo-server";
  if (!admins.Add(item)) {
    error = "cannot add the administrator to " + path;
    return false;
  }
  return true;
}
