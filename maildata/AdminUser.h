#pragma once
// data/adminuser.cfg: the accounts that may log in to the server's administration service.

#include <cstdint>
#include <string>

#include "maildata/Cfg.h"

struct AdminUserItem {
  std::string username;  // at most 64 characters; compared without regard to case
  std::string password;  // in clear, or an "{md5}" or "{sha1}" form
  uint8_t status = 0;
  std::string description;  // at most 256 characters
  uint8_t usertype = 0;
  std::string adminrange;  // the domains a restricted administrator manages
  uint8_t mailmonitor = 0;
  uint8_t mailsign = 0;
  uint8_t mailarchive = 0;
  std::string secret;  // in clear or already in the "{aes}" form

  void Clear() { *this = AdminUserItem{}; }
};

class CAdminUser {
 public:
  explicit CAdminUser(bool force = false);
  virtual ~CAdminUser();

  bool Load(bool force);
  bool Save();
  bool WasReloaded() const { return reloaded; }
  CXmlDB* GetDocument() { return &document; }
  const std::string& GetPath() const { return path; }

  // Whether an item with that username exists in the loaded document.
  bool Exists(const std::string& username);
  // Appends the account and saves. False when the name exists, the file or its "adminuser"
  // element is missing, or the save fails. The file is read afresh and written under its
  // named mutex held throughout, so concurrent writers never lose each other's changes.
  bool Add(const AdminUserItem& item);
  // Removes the first item with that username (any case) and saves; false when there is
  // none or the save fails. Held under the named mutex as Add is.
  bool Delete(const std::string& username);

  // The stored forms: the password always as "{sha1}" and 40 hex digits (a given "{sha1}"
  // form is kept, an "{md5}" form is hashed once more, clear text becomes the SHA-1 of its
  // "{md5}" form); the secret as "{aes}" under the username. Empty inputs stay empty.
  static void PreparePassword(const AdminUserItem& item, std::string& outPassword,
                              std::string& outSecret);

 private:
  // Positions the document on the first item named username; false when there is none.
  bool FindItem(const std::string& username);

  CXmlDB document;
  bool reloaded = false;
  std::string path;
};
