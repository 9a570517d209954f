#include "maildata/AdminUser.h"

#include <strings.h>

#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"

namespace {

// Puts the document on its <adminuser> element (below <database>); false when either is missing.
bool FindAdminList(CXmlDB& doc) {
  doc.ResetPos();
  if (!doc.FindElem("database")) return false;
  doc.IntoElem();
  doc.ResetMainPos();
  return doc.FindElem("adminuser");
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

}  // namespace

CAdminUser::CAdminUser(bool force) : path(DataFilePath("adminuser.cfg")) { Load(force); }

CAdminUser::~CAdminUser() = default;

bool CAdminUser::Load(bool force) {
  return LoadConfigFile(AdminUserCache(), path, document, reloaded, force);
}

bool CAdminUser::Save() { return SaveConfigFile(AdminUserCache(), path, document); }

void CAdminUser::PreparePassword(const AdminUserItem& item, std::string& outPassword,
                                 std::string& outSecret) {
  outPassword.clear();
  outSecret.clear();
  const std::string& pw = item.password;
  if (!pw.empty()) {
    if (StartsWithNoCase(pw, "{sha1}"))
      outPassword = pw;
    else if (StartsWithNoCase(pw, "{md5}"))
      outPassword = "{sha1}" + Sha1Hex(pw);
    else
      outPassword = "{sha1}" + Sha1Hex("{md5}" + Md5Hex(pw));
  }
  // The whole enciphered value is kept: a cut one could never be deciphered again.
  if (!item.secret.empty()) outSecret = EncodeAesField(item.username, item.secret);
}

bool CAdminUser::FindItem(const std::string& username) {
  CXmlDB& doc = document;
  if (!FindAdminList(doc)) return false;
  doc.IntoElem();
  doc.ResetMainPos();
  while (doc.FindElem("item")) {
    doc.ResetChildPos();
    std::string name;
    if (doc.FindChildElem("username")) name = doc.GetChildData();
    if (strcasecmp(name.c_str(), username.c_str()) == 0) return true;
  }
  return false;
}

bool CAdminUser::Exists(const std::string& username) { return FindItem(username); }

bool CAdminUser::Add(const AdminUserItem& item) {
  ConfigFileCache& cache = AdminUserCache();
  CMyMutexGuard guard(&cache.fileLock);
  if (!guard.Locked()) return false;
  // This library never creates the file; and the change goes onto the file as it is now.
  if (!GetFileStamp(path, nullptr) || !Load(true)) return false;
  if (Exists(item.username)) return false;

  std::string password, secret;
  PreparePassword(item, password, secret);

  CXmlDB& doc = document;
  if (!FindAdminList(doc)) return false;
  if (!doc.AddChildElem("item") || !doc.IntoElem()) return false;
  bool ok = doc.AddChildElem("username", item.username.c_str()) &&
            doc.AddChildElem("password", password.c_str()) &&
            doc.AddChildElemInt("status", item.status) &&
            doc.AddChildElem("description", item.description.c_str()) &&
            doc.AddChildElemInt("usertype", item.usertype) &&
            doc.AddChildElem("adminrange", item.adminrange.c_str()) &&
            doc.AddChildElemInt("mailmonitor", item.mailmonitor) &&
            doc.AddChildElemInt("mailsign", item.mailsign) &&
            doc.AddChildElemInt("mailarchive", item.mailarchive) &&
            doc.AddChildElem("secret", secret.c_str());
  if (!ok) return false;
  return Save();
}

bool CAdminUser::Delete(const std::string& username) {
  ConfigFileCache& cache = AdminUserCache();
  CMyMutexGuard guard(&cache.fileLock);
  if (!guard.Locked()) return false;
  if (!GetFileStamp(path, nullptr) || !Load(true)) return false;
  if (!FindItem(username)) return false;
  if (!document.RemoveElem()) return false;
  return Save();
}
