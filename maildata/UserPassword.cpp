#include "maildata/UserPassword.h"

#include <strings.h>

#include <cstring>
#include <ctime>

#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/codec/TextConv.h"

namespace {

const char* const kPrefixes[] = {"{md5}", "{sha1}", "{plain}", "{crypt}", "{sha256}", "{sm3}"};

// Equal texts of equal length compare in time independent of where they differ.
bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff = static_cast<unsigned char>(
        diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
  return diff == 0;
}

// The key text of both cipher layers: the mailbox name as the table holds it.
std::string KeyText(const UserRow& row) { return ToLower(row.name); }

void SplitOuter(const std::string& outer, std::string& passwordCol, std::string& passwdCol) {
  passwordCol = outer.substr(0, 64);
  passwdCol = outer.size() > 64 ? outer.substr(64, 129) : std::string();
}

}  // namespace

int PasswordSchemeOf(const std::string& form) {
  for (int i = 0; i < 6; ++i) {
    size_t n = strlen(kPrefixes[i]);
    if (form.size() >= n && strncasecmp(form.c_str(), kPrefixes[i], n) == 0) return i;
  }
  return -1;
}

std::string MakeInnerPassword(const std::string& password, int scheme) {
  if (PasswordSchemeOf(password) >= 0) return password;
  switch (scheme) {
    case kSchemeSha1: return "{sha1}" + Sha1Hex(password);
    case kSchemePlain: return "{plain}" + Base64EncodeRaw(password);
    case kSchemeCrypt: return "{crypt}" + MakeCryptPassword(password);
    case kSchemeSha256: return "{sha256}" + Sha256Hex(password);
    case kSchemeSm3: return "{sm3}" + Sm3Hex(password);
    default: return "{md5}" + Md5Hex(password);
  }
}

bool VerifyStoredPassword(const std::string& candidate, const std::string& w) {
  int scheme = PasswordSchemeOf(w);
  if (scheme < 0) return ConstantTimeEquals(candidate, w);
  const std::string rest = w.substr(strlen(kPrefixes[scheme]));
  std::string made;
  switch (scheme) {
    case kSchemeMd5: made = Md5Hex(candidate); break;
    case kSchemeSha1: made = Sha1Hex(candidate); break;
    case kSchemePlain: made = Base64EncodeRaw(candidate); break;
    case kSchemeCrypt:
      // A stored text without the "$1$" shape can match nothing.
      if (rest.compare(0, 3, "$1$") != 0) return false;
      made = MakeCryptPassword(candidate, rest);
      break;
    case kSchemeSha256: made = Sha256Hex(candidate); break;
    default: made = Sm3Hex(candidate); break;
  }
  return !made.empty() && ConstantTimeEquals(made, rest);
}

std::string PasswordHistoryDigest(const std::string& password) { return Sha1Hex(Md5Hex(password)); }

bool CMailUserDB::PreparePasswordForms(const UserRow& row, std::string& passwordCol,
                                       std::string& passwdCol, std::string& answer,
                                       std::string& secretOut) {
  passwordCol.clear();
  passwdCol.clear();
  answer.clear();
  secretOut.clear();
  const std::string key = KeyText(row);
  if (!row.password.empty()) {
    // Already the stored form (a row read and written back): copied as it is.
    if (IsBase64ShapedNonEmpty(row.password) &&
        PasswordSchemeOf(DecodeKeyField(key, row.password)) >= 0) {
      if (row.password.size() > kMaxOuterPassword) return false;
      SplitOuter(row.password, passwordCol, passwdCol);
    } else {
      std::string outer = EncodeKeyField(key, MakeInnerPassword(row.password, row.pwdencrypt));
      if (outer.size() > kMaxOuterPassword) return false;
      SplitOuter(outer, passwordCol, passwdCol);
    }
  }
  if (!row.pwdanswer.empty()) {
    answer = EncodeAesField(key, row.pwdanswer);
    if (answer.size() > kMaxStoredAnswer) return false;
  }
  if (!row.secret.empty()) {
    secretOut = EncodeAesField(key, row.secret);
    if (secretOut.size() > kMaxStoredSecret) return false;
  }
  return true;
}

void CMailUserDB::DecodeStoredForms(UserRow& row) {
  const std::string key = KeyText(row);
  if (!row.password.empty()) {
    row.password = DecodeKeyField(key, row.password);
    int scheme = PasswordSchemeOf(row.password);
    row.pwdencrypt = static_cast<uint8_t>(scheme < 0 ? 0 : scheme);
  }
  if (!row.pwdanswer.empty()) row.pwdanswer = DecodeAesField(key, row.pwdanswer);
  if (!row.secret.empty()) row.secret = DecodeAesField(key, row.secret);
}

bool CMailUserDB::AddPasswordHistory(const std::string& name, const std::string& domain,
                                     const std::string& password, const std::string& type) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string address = storesql::MailAddress(name, domain, GetPrimaryDomainName());
  std::string sql = "INSERT INTO " + conn_.Table(kTablePwdHistory) + "(" + conn_.Name("userid") +
                    "," + conn_.Name("passwd") + "," + conn_.Name("type") + "," +
                    conn_.Name("time") + ") VALUES(?,?,?,?)";
  return db->ExecuteParams(
      sql, {DbValue::Text(address), DbValue::Text(PasswordHistoryDigest(password)),
            DbValue::Text(type), DbValue::Int(static_cast<int64_t>(std::time(nullptr)))});
}

bool CMailUserDB::DeletePasswordHistory(const std::string& address) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  return db->ExecuteParams(
      "DELETE FROM " + conn_.Table(kTablePwdHistory) + " WHERE " + conn_.Name("userid") + "=?",
      {DbValue::Text(address, true)});
}
