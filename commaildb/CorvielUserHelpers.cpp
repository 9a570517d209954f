#include "commaildb/CorvielUserHelpers.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "commaildb/mailstore/MailStore.h"
#include "commaildb/mailstore/OutsideAuth.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "platform/accounts/Accounts.h"
#include "platform/registry/Registry.h"
#include "shared/codec/Digest.h"
#include "shared/util/Base64.h"

namespace corviel {

namespace {

constexpr char kSettingsKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

bool SameBytes(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool StartsNoCase(const std::string& text, const char* prefix, size_t n) {
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The expiry rule of a local password whose "expires" bit is set: with 30 days the password
// is refused once more than 29 days have passed (single precision, as the server does it).
bool LocalPasswordExpired(const UserRow& row, int64_t now) {
  if (row.lastchgpwdtime == 0) return true;
  const uint32_t days = row.pwdexpiredays == 0 ? 30u : static_cast<uint32_t>(row.pwdexpiredays);
  const float remaining = static_cast<float>(
      static_cast<double>(days) - static_cast<double>(now - row.lastchgpwdtime) / 86400.0);
  return std::floor(remaining) <= 0;
}

}  // namespace

int64_t MailboxNow() { return static_cast<int64_t>(MailStoreNow()); }

bool LocalPasswordMatches(const std::string& given, const std::string& stored) {
  struct Scheme {
    const char* prefix;
    size_t length;
    std::string (*make)(const std::string& given, const std::string& rest);
  };
  static const Scheme kSchemes[] = {
      {"{md5}", 5, [](const std::string& g, const std::string&) { return Md5Hex(g); }},
      {"{sha1}", 6, [](const std::string& g, const std::string&) { return Sha1Hex(g); }},
      {"{plain}", 7,
       [](const std::string& g, const std::string&) { return Base64Encode(g, false); }},
      {"{crypt}", 7,
       [](const std::string& g, const std::string& rest) {
         // Without the "$1$" shape there is no salt to take, and a new one matches nothing.
         return rest.compare(0, 3, "$1$") == 0 ? MakeCryptPassword(g, rest) : std::string();
       }},
      {"{sha256}", 8, [](const std::string& g, const std::string&) { return Sha256Hex(g); }},
      {"{sm3}", 5, [](const std::string& g, const std::string&) { return Sm3Hex(g); }},
  };
  for (const Scheme& s : kSchemes) {
    if (!StartsNoCase(stored, s.prefix, s.length)) continue;
    const std::string rest = stored.substr(s.length);
    const std::string made = s.make(given, rest);
    return !made.empty() && SameBytes(made, rest);
  }
  return SameBytes(given, stored);
}

bool StoredPasswordFits(const UserRow& row) {
  std::string password, passwd, answer, secret;
  return CMailUserDB::PreparePasswordForms(row, password, passwd, answer, secret);
}

bool FolderCountStoredFormAllowed() {
  uint32_t dword = 0;
  if (platform::RegReadDword(platform::HKEY_LOCAL_MACHINE, kSettingsKey, "FolderCountStoredForm",
                             dword))
    return dword == 1;
  std::string text;
  if (platform::RegReadString(platform::HKEY_LOCAL_MACHINE, kSettingsKey, "FolderCountStoredForm",
                              text))
    return std::strtol(text.c_str(), nullptr, 10) == 1;
  return false;
}

bool AuthenticateNtDomain(const std::string& name, const std::string& domain,
                          const std::string& password) {
  const std::string which = domain.empty() ? GetPrimaryDomainName() : domain;
  CDomainDB domains;
  DomainRow row;
  if (!domains.GetDomain(which, row) || row.authhost.empty()) return false;
  if (row.authhost.find("://") != std::string::npos)
    return VerifyAdsiLogon(row.authhost.c_str(), name.c_str(), password.c_str());
  return VerifyNtlmLogon(row.authhost.c_str(), name.c_str(), password.c_str());
}

bool AuthenticateExternal(const std::string& name, const std::string& domain,
                          const std::string& password) {
  const std::string which = domain.empty() ? GetPrimaryDomainName() : domain;
  std::string thirdauth;
  {
    CDomainDB domains;
    DomainRow row;
    if (!domains.GetDomain(which, row)) return false;
    thirdauth = row.thirdauth;
  }  // the store is closed before the network is asked
  if (thirdauth.empty()) return false;
  return ThirdAuthAuthenticate(thirdauth, name, password);
}

MailboxAuth CheckMailbox(const UserRow& row, const std::string& name, const std::string& domain,
                         const std::string& password, bool storedFormShortcut) {
  if (row.status != 0) return MailboxAuth::kDisabled;
  const int64_t now = MailboxNow();
  if (row.expiretime != 0 && now > row.expiretime) return MailboxAuth::kExpired;
  if (row.authtype == 1)
    return AuthenticateNtDomain(name, domain, password) ? MailboxAuth::kAccepted
                                                        : MailboxAuth::kNtRefused;
  if (row.authtype == 2)
    return AuthenticateExternal(name, domain, password) ? MailboxAuth::kAccepted
                                                        : MailboxAuth::kOutsideRefused;
  if (row.chgpassword & 4) return MailboxAuth::kPasswordExpired;
  if ((row.chgpassword & 2) && LocalPasswordExpired(row, now)) return MailboxAuth::kPasswordExpired;
  bool match;
  if (storedFormShortcut && password.size() >= 20 && password[0] == '{')
    match = SameBytes(password, row.password);
  else
    match = LocalPasswordMatches(password, row.password);
  return match ? MailboxAuth::kAccepted : MailboxAuth::kWrongPassword;
}

}  // namespace corviel
