// The mailbox store: one mailbox as the library holds it (`UserRow`) and `CMailUserDB`, the
// access object of the mailbox database (mailuser, useralias, department, appdevice,
// authcode, mailagent and pwdhistory; all in mailuser.db under SQLite).
//
// A caller makes a CMailUserDB on the stack for one operation: the constructor borrows the
// configured back end, open and with its tables checked (BackendPool.h); the destructor
// gives it back for the next store.
//
//   CMailUserDB users;
//   UserRow row;
//   if (users.GetUser("anna", "example.org", row)) { row.fullname = "Anna"; users.UpdateUser(row,
//   false); }
//
// The primary domain is stored as "*" in the domain column: an empty domain or the primary
// domain's name (any case) selects it, and rows read back carry an empty domain. A mailbox's
// address (group members, alias targets, side-table keys, password history) is its name, or
// name "@" domain outside the primary domain. Names and domains are stored lower-cased.
//
// Results: inserts answer 0 done, 1 failed (no back end, empty name, statement refused),
// 2 a mailbox, 3 a user alias, 4 a group of that name exists in the domain; the other
// operations a success flag or a count. Nothing throws; the back end keeps its last error
// (LastError()). Every value goes to the database as a bound parameter; only the column
// lists and filters of the list and count operations are SQL fragments, and those must come
// from the calling code, never from outside input (bind outside values through filterParams).
//
// Texts are held whole: reading a row and writing it back never cuts a column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maildata/DBSql.h"

class CMailGroupDB;
struct UserAliasRow;

// One mailbox. Texts are UTF-8; numbers as their columns, the wide ones 64-bit.
struct UserRow {
  int32_t userid = 0;
  std::string name;
  std::string domain;      // empty for the primary domain
  std::string password;    // before a write: as handed in (clear, "{scheme}..." or stored form);
                           // after a read: the "{scheme}..." form, outer layer removed
  uint8_t pwdencrypt = 0;  // 0 md5, 1 sha1, 2 plain, 3 crypt, 4 sha256, 5 sm3; others mean 0
  uint8_t authtype = 0;    // 0 own password, 1 Windows domain account, 2 outside server
  uint8_t status = 0;      // 0 normal, 3 paused (see pausetime)
  std::string fullname;
  std::string description;
  std::string pwdquestion;
  std::string pwdanswer;  // clear here, enciphered in the table
  uint8_t publicinfo = 0;
  std::string homeaddress;
  std::string homephone;
  std::string mobile;
  std::string company;
  std::string department;  // an id or a department name on write; see ResolveDepartment
  std::string jobtitle;
  std::string office;
  std::string officephone;
  uint64_t mailquota = 0;
  int32_t mailcount = 0;
  uint64_t usedmailquota = 0;
  int32_t usedmailcount = 0;
  uint64_t ftpquota = 0;
  int32_t ftpcount = 0;
  uint64_t usedftpquota = 0;
  int32_t usedftpcount = 0;
  std::string mailstorepath;
  std::string ftpstorepath;
  int32_t warninglimit = 0;
  uint8_t sendcontrol = 0;
  uint8_t recvcontrol = 0;
  std::string senddomainlist;
  std::string recvdomainlist;
  std::string rights;  // the packed rights text (PackRights / UnpackRights)
  uint8_t smtpcontrol = 0;
  uint8_t pop3control = 0;
  uint8_t imapcontrol = 0;
  uint8_t webmailcontrol = 0;
  uint8_t netdiskcontrol = 0;
  uint8_t calendarcontrol = 0;
  uint8_t notebookcontrol = 0;
  uint8_t modifyuserinfo = 0;
  uint8_t externalpop3 = 0;
  uint8_t publiccontact = 0;
  uint8_t autoforward = 0;
  uint8_t autoreply = 0;
  uint8_t smsnotify = 0;
  uint8_t deletemsg = 0;
  uint8_t archivemsg = 0;
  uint8_t pushmail = 0;
  uint8_t userstat = 0;
  uint8_t chgpassword = 0;
  int32_t pwdexpiredays = 0;
  int32_t authcode = 0;
  int32_t forcechgpwd = 0;
  int32_t twiceauth = 0;
  std::string smtpacl;
  std::string pop3acl;
  std::string imapacl;
  std::string webmailacl;
  std::string ftpacl;
  int32_t maxrcpt = 0;
  int32_t maxmsgsize = 0;
  int32_t sendfreq = 0;
  int32_t localtimes = 0;
  int64_t localsize = 0;
  int32_t remotetimes = 0;
  int64_t remotesize = 0;
  int32_t autoreplystatus = 0;
  std::string forwardaddr;
  uint8_t fwdsavecopy = 0;
  uint8_t mailnotify = 0;
  uint8_t spamdealing = 0;
  std::string autoarchive;
  std::string autocleanup;
  uint8_t secretlevel = 0;
  std::string weixin;
  std::string ding;
  std::string feishu;
  std::string secret;  // clear here, enciphered in the table
  uint8_t appnotify = 0;
  std::string oldpassword;
  int64_t createtime = 0;
  int64_t expiretime = 0;
  int64_t lastchgpwdtime = 0;
  int64_t lastvisittime = 0;
  int64_t pausetime = 0;
  std::string mailhost;
  std::string oldmailhost;
  std::string syncaction;
  int64_t synctime = 0;

  void Clear() { *this = UserRow(); }
  bool operator==(const UserRow&) const = default;
};

// Options of InsertUser. The set-up wizard inserts with both off.
struct UserInsertOptions {
  bool writeHistory = true;       // write the password-history row
  bool resolveDepartment = true;  // look up or create the department; off: store the text as is
};

struct PooledBackend;

// The connection a store holds for its one operation (shared by the three stores), borrowed
// from the process's kept back ends (BackendPool.h) and given back at the end.
class StoreConnection {
 public:
  // Borrows the configured back end, open on the database of mainTableId, its tables ensured.
  explicit StoreConnection(int mainTableId);
  ~StoreConnection();
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;

  bool Open();
  CDBSql* Db() const;
  const std::string& Path() const;
  // Open with every table of the store's group in place (BorrowedBackendReady); a schema cut
  // short is tried again first.
  bool Ready();
  // The back end's last error, after the SQLite file's name ("mailuser.db: 13:database or disk
  // is full"); "no back end" without one.
  std::string Reason() const;
  // Quoted table name of a table id; quoted column name.
  std::string Table(int tableId) const;
  std::string Name(const char* column) const;
  std::string LastError() const { return Db() ? Db()->LastError() : std::string("no back end"); }

  // Appends " AND domain=?" (domain null: every domain; "" the primary domain) and
  // " AND (filter)" (a trusted SQL condition or null) with their values.
  void AddScope(std::string& sql, DbParams& params, const std::string* domain, const char* filter,
                const DbParams& filterParams) const;
  // Rows of the table in that scope; 0 also when the query fails, ran (when given) tells
  // the two apart.
  uint32_t CountRows(int tableId, const std::string* domain, const char* filter,
                     const DbParams& filterParams, bool* ran) const;

 private:
  std::unique_ptr<PooledBackend> backend_;
  int mainTableId_;
};

// What every store offers over its connection.
class StoreClient {
 public:
  explicit StoreClient(int mainTableId) : conn_(mainTableId) {}
  virtual ~StoreClient() = default;
  StoreClient(const StoreClient&) = delete;
  StoreClient& operator=(const StoreClient&) = delete;

  bool Open() { return conn_.Open(); }
  CDBSql* Backend() const { return conn_.Db(); }
  std::string LastError() const { return conn_.LastError(); }
  bool Ready() { return conn_.Ready(); }
  std::string Reason() const { return conn_.Reason(); }

 protected:
  StoreConnection conn_;
};

class CMailUserDB : public StoreClient {
 public:
  CMailUserDB();
  ~CMailUserDB() override;

  // --- names and counts ---
  // False also when the query fails; ran (when given) tells the two apart.
  bool UserExists(const std::string& name, const std::string& domain, bool* ran = nullptr);
  bool AliasExists(const std::string& name, const std::string& domain, bool* ran = nullptr);
  // Which kind of address holds the name in the domain: 2 a mailbox, 3 a user alias, 4 a
  // group, 0 none.
  int NameTaken(const std::string& name, const std::string& domain);
  // domain null: every domain; "" the primary domain. filter: trusted SQL condition or null,
  // with "?" placeholders for filterParams. 0 also when the query fails; ran (when given)
  // tells the two apart.
  uint32_t CountUsers(const std::string* domain, const char* filter,
                      const DbParams& filterParams = {}, bool* ran = nullptr);
  uint32_t CountUserAliases(const std::string* domain, const char* filter,
                            const DbParams& filterParams = {}, bool* ran = nullptr);

  // --- mailbox rows ---
  bool GetUser(const std::string& name, const std::string& domain, UserRow& out);
  // columns: trusted SQL column list ("*"); pageSize 0 lists every row.
  bool ListUsers(std::vector<UserRow>& out, const std::string* domain, const char* columns,
                 const char* filter, uint32_t pageIndex, uint32_t pageSize,
                 const DbParams& filterParams = {});
  int InsertUser(UserRow& row, const UserInsertOptions& options = {});
  bool UpdateUser(UserRow& row, bool passwordChanged);
  bool DeleteUser(const std::string& name, const std::string& domain, UserRow* out);
  void ReadUserRow(const DbRow& src, UserRow& out);

  static void PackRights(UserRow& row);
  static void UnpackRights(UserRow& row);

  // --- stored passwords (UserPassword.cpp) ---
  // The column texts of row.password (password: at most 64, passwd: at most 129 characters)
  // and the enciphered answer and secret; outputs of empty sources stay empty. False (and
  // nothing may be written) when a form does not fit its columns.
  static bool PreparePasswordForms(const UserRow& row, std::string& passwordCol,
                                   std::string& passwdCol, std::string& answer,
                                   std::string& secretOut);
  // Turns password, pwdanswer and secret of a row read from the table into working form and
  // sets pwdencrypt from the password's prefix.
  static void DecodeStoredForms(UserRow& row);
  bool AddPasswordHistory(const std::string& name, const std::string& domain,
                          const std::string& password, const std::string& type);
  bool DeletePasswordHistory(const std::string& address);

  // --- user aliases, departments, side tables (UserAlias.cpp) ---
  bool GetUserAlias(const std::string& name, const std::string& domain, UserAliasRow& out);
  static void ReadUserAliasRow(const DbRow& src, UserAliasRow& out);
  int AddUserAlias(const UserAliasRow& row);
  bool DeleteUserAlias(const std::string& name, const std::string& domain, UserAliasRow* out);
  bool DeleteAliasesOfUser(const std::string& address, CMailGroupDB& groups);
  // The department id text to store for `department` (may replace it by the department's
  // name when it was an id); "" when empty or when it can neither be found nor made.
  std::string ResolveDepartment(const std::string& domain, std::string& department);
  bool DeleteAppDevices(const std::string& address);
  bool DeleteAuthCodes(const std::string& address);

 private:
  bool CountQuery(int tableId, const std::string& name, const std::string& domain, bool* ran);
};

// Helpers shared by the stores.
namespace storesql {

// Leading white space, an optional sign, the digits up to the first other character;
// 0 without digits; clamped to the 64-bit range.
int64_t ParseDecimal(const std::string& text);
// The value of a column of a result row; "" when the row lacks it.
const std::string& Column(const DbRow& row, const char* name);
// The domain column's value: "*" for an empty domain or the primary domain, else lower case.
std::string DomainValue(const std::string& domain, const std::string& primary);
// name, or name "@" domain; lower case. The primary domain gives the bare name.
std::string MailAddress(const std::string& name, const std::string& domain,
                        const std::string& primary);
bool SameText(std::string_view a, std::string_view b);  // ASCII case ignored

// The 19-position rights text of '1'/'0' characters shared by mailbox and domain rows;
// switches[i] is the switch at position i (null at the unused positions 10 and 13).
// Packing keeps characters after position 18.
void PackRightsText(std::string& rights, const uint8_t* const switches[19]);
void UnpackRightsText(const std::string& rights, uint8_t* const switches[19]);

// Reading a column into a field of any of the row types.
inline void ReadField(const std::string& v, std::string& f) { f = v; }
inline void ReadField(const std::string& v, uint8_t& f) {
  f = static_cast<uint8_t>(ParseDecimal(v));
}
inline void ReadField(const std::string& v, int32_t& f) {
  f = static_cast<int32_t>(ParseDecimal(v));
}
inline void ReadField(const std::string& v, int64_t& f) { f = ParseDecimal(v); }
inline void ReadField(const std::string& v, uint64_t& f) {
  f = static_cast<uint64_t>(ParseDecimal(v));
}
// Binding a field as a statement value.
inline DbValue Bind(const std::string& f) { return DbValue::Text(f); }
template <class N>
inline DbValue Bind(N f) {
  return DbValue::Int(static_cast<int64_t>(f));
}

// Builds "a=?,b=?" or "(a,b) VALUES (?,?)" lists with their values.
class ColumnList {
 public:
  explicit ColumnList(const StoreConnection& c) : conn_(c) {}
  template <class V>
  void Add(const char* column, const V& value) {
    names_.push_back(conn_.Name(column));
    params_.push_back(Bind(value));
  }
  void AddValue(const char* column, DbValue value) {
    names_.push_back(conn_.Name(column));
    params_.push_back(std::move(value));
  }
  std::string InsertText() const;  // "(a,b) VALUES (?,?)"
  std::string SetText() const;     // "a=?,b=?"
  DbParams& Params() { return params_; }

 private:
  const StoreConnection& conn_;
  std::vector<std::string> names_;
  DbParams params_;
};

}  // namespace storesql
