/*
 * Provides SQL helpers the stores share, lends them a database back end through StoreConnection,
 * and reads and writes mailbox rows. Two lists of column names and member pointers, one for
 * reading and a smaller one inside it for writing, drive the mailbox statements. Writes first
 * prepare the password forms and pack the switches into the rights text, then build a ColumnList;
 * reads fill the fields and end in FinishUserRow, which unpacks the switches again. Name checks
 * span mailboxes, aliases and groups. Deleting a mailbox also clears its address from group lists,
 * aliases, app devices, auth codes and password history.
 */
#include "maildata/MailUserDB.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <functional>

#include "maildata/BackendPool.h"
#include "maildata/DBSqlCommon.h"
#include "maildata/DataFiles.h"
#include "maildata/MailGroupDB.h"
#include "maildata/NameCheck.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "shared/util/Decimal.h"

// ---------------------------------------------------------------------------------------------
// Helpers shared by the stores

namespace storesql {

int64_t ParseDecimal(const std::string& text) { return ReadDecimal64(text); }

// A missing column and an empty one look the same to the caller. The reference points into the row
// or to the shared empty text, so it must not be kept longer than the row.
const std::string& Column(const DbRow& row, const char* name) {
  static const std::string kEmpty;
  auto it = row.find(name);
  return it == row.end() ? kEmpty : it->second;
}

bool SameText(std::string_view a, std::string_view b) { return dbsql::IEquals(a, b); }

// Empty and the primary domain, in whatever case, both give "*"; another domain comes back in
// lower case. With the primary "main.test", "Main.Test" gives "*" and "Other.Test" gives
// "other.test". Lookups by name and domain must bind this value, since it is the form the domain
// column holds.
std::string DomainValue(const std::string& domain, const std::string& primary) {
  if (domain.empty() || SameText(domain, primary)) return "*";
  return ToLower(domain);
}

// "Ann" in the primary domain gives "ann"; elsewhere "@" and the lower-case domain follow. Group
// lists are searched for this text, so an address meant for them should be built here.
std::string MailAddress(const std::string& name, const std::string& domain,
                        const std::string& primary) {
  std::string d = DomainValue(domain, primary);
  return d == "*" ? ToLower(name) : ToLower(name) + "@" + d;
}

// Names and placeholders grow side by side, which keeps their numbers equal: columns a and b give
// "(a,b) VALUES (?,?)".
std::string ColumnList::InsertText() const {
  std::string cols = "(", vals = ") VALUES (";
  for (size_t i = 0; i < names_.size(); ++i) {
    if (i) {
      cols += ',';
      vals += ',';
    }
    cols += names_[i];
    vals += '?';
  }
  return cols + vals + ")";
}

// Columns a and b give "a=?,b=?". A caller that appends a WHERE clause must push its parameters
// after the column values.
std::string ColumnList::SetText() const {
  std::string s;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (i) s += ',';
    s += names_[i];
    s += "=?";
  }
  return s;
}

}  // namespace storesql

using namespace storesql;

// ---------------------------------------------------------------------------------------------
// StoreConnection

StoreConnection::StoreConnection(int mainTableId)
    : backend_(BorrowBackend(mainTableId)), mainTableId_(mainTableId) {}

// The back end is on loan and goes back when the connection ends, so a pointer from Db() must not
// be kept beyond that.
StoreConnection::~StoreConnection() { ReturnBackend(std::move(backend_)); }

CDBSql* StoreConnection::Db() const { return backend_->db.get(); }

const std::string& StoreConnection::Path() const { return backend_->path; }

bool StoreConnection::Open() { return OpenBorrowedBackend(*backend_, mainTableId_); }

bool StoreConnection::Ready() { return BorrowedBackendReady(*backend_, mainTableId_); }

std::string StoreConnection::Reason() const {
  const CDBSql* db = Db();
  if (!db) return "no back end";
  // A general text stands in when the back end has recorded no error, so the reason is not left
  // blank.
  std::string why = db->LastError().empty() ? std::string("the database cannot be used")
                                             : db->LastError();
  const std::string& path = Path();
  if (path.empty()) return why;
  // Only the file name is shown, without its directories: "/data/mailuser.db" gives "mailuser.db:
  // " and the reason.
  const size_t slash = path.find_last_of('/');
  return (slash == std::string::npos ? path : path.substr(slash + 1)) + ": " + why;
}

// Without a back end the result is empty, as it is for Name, so callers test Db() before they
// build a statement.
std::string StoreConnection::Table(int tableId) const {
  std::string t;
  if (CDBSql* db = Db()) db->TableName(t, tableId, true);
  return t;
}

// Quoting is left to the back end because databases differ in it: MySQL uses backticks by default,
// PostgreSQL double quotes.
std::string StoreConnection::Name(const char* column) const {
  std::string n;
  if (CDBSql* db = Db()) db->QuoteName(n, column);
  return n;
}

// The text must already hold a WHERE condition, because both parts start with " AND ". Parameters
// are appended in the order of their placeholders, the domain before those of the filter.
void StoreConnection::AddScope(std::string& sql, DbParams& params, const std::string* domain,
                               const char* filter, const DbParams& filterParams) const {
  if (domain) {
    sql += " AND " + Name("domain") + "=?";
    params.push_back(DbValue::Text(DomainValue(*domain, GetPrimaryDomainName())));
  }
  if (filter) {
    // The brackets keep an OR inside the filter from escaping the domain restriction: without them
    // "domain=? AND a=1 OR b=2" would let in rows of other domains.
    sql += " AND (" + std::string(filter) + ")";
    params.insert(params.end(), filterParams.begin(), filterParams.end());
  }
}

uint32_t StoreConnection::CountRows(int tableId, const std::string* domain, const char* filter,
                                    const DbParams& filterParams, bool* ran) const {
  // A result of 0 is ambiguous by itself; ran becomes true only once a count has been read.
  if (ran) *ran = false;
  CDBSql* db = Db();
  if (!db) return 0;
  std::string sql = "SELECT COUNT(*) AS " + Name("num") + " FROM " + Table(tableId) + " WHERE 1=1";
  DbParams params;
  AddScope(sql, params, domain, filter, filterParams);
  DbRowList rows;
  if (!db->QueryParams(sql, params, rows) || rows.empty()) return 0;
  if (ran) *ran = true;
  return static_cast<uint32_t>(ParseDecimal(Column(rows[0], "num")));
}

// ---------------------------------------------------------------------------------------------
// Columns of mailuser

namespace {

// The columns that the insert and the update both write as the row's field.
template <class F>
void ForEachPlainMember(F&& f) {
  // Only columns that both writes store unchanged and unconditionally belong here; UpdateUser
  // writes them even when empty or zero. Columns that are converted, defaulted or written only
  // when set are named in the two methods instead. Pointers to members let the same list build the
  // read table, when there is no row yet.
  f("authtype", &UserRow::authtype);
  f("status", &UserRow::status);
  f("fullname", &UserRow::fullname);
  f("description", &UserRow::description);
  f("pwdquestion", &UserRow::pwdquestion);
  f("publicinfo", &UserRow::publicinfo);
  f("homeaddress", &UserRow::homeaddress);
  f("homephone", &UserRow::homephone);
  f("mobile", &UserRow::mobile);
  f("company", &UserRow::company);
  f("jobtitle", &UserRow::jobtitle);
  f("office", &UserRow::office);
  f("officephone", &UserRow::officephone);
  f("mailquota", &UserRow::mailquota);
  f("mailcount", &UserRow::mailcount);
  f("ftpquota", &UserRow::ftpquota);
  f("ftpcount", &UserRow::ftpcount);
  f("warninglimit", &UserRow::warninglimit);
  f("mailstorepath", &UserRow::mailstorepath);
  f("ftpstorepath", &UserRow::ftpstorepath);
  f("usedmailquota", &UserRow::usedmailquota);
  f("usedmailcount", &UserRow::usedmailcount);
  f("usedftpquota", &UserRow::usedftpquota);
  f("usedftpcount", &UserRow::usedftpcount);
  f("sendcontrol", &UserRow::sendcontrol);
  f("senddomainlist", &UserRow::senddomainlist);
  f("recvcontrol", &UserRow::recvcontrol);
  f("recvdomainlist", &UserRow::recvdomainlist);
  f("rights", &UserRow::rights);
  f("expiretime", &UserRow::expiretime);
  f("maxrcpt", &UserRow::maxrcpt);
  f("maxmsgsize", &UserRow::maxmsgsize);
  f("sendfreq", &UserRow::sendfreq);
  f("localtimes", &UserRow::localtimes);
  f("localsize", &UserRow::localsize);
  f("remotetimes", &UserRow::remotetimes);
  f("remotesize", &UserRow::remotesize);
  f("smtpacl", &UserRow::smtpacl);
  f("pop3acl", &UserRow::pop3acl);
  f("imapacl", &UserRow::imapacl);
  f("webmailacl", &UserRow::webmailacl);
  f("ftpacl", &UserRow::ftpacl);
  f("chgpassword", &UserRow::chgpassword);
  f("pwdexpiredays", &UserRow::pwdexpiredays);
  f("authcode", &UserRow::authcode);
  f("forcechgpwd", &UserRow::forcechgpwd);
  f("twiceauth", &UserRow::twiceauth);
  f("autoreplystatus", &UserRow::autoreplystatus);
  f("forwardaddr", &UserRow::forwardaddr);
  f("fwdsavecopy", &UserRow::fwdsavecopy);
  f("mailnotify", &UserRow::mailnotify);
  f("spamdealing", &UserRow::spamdealing);
  f("autoarchive", &UserRow::autoarchive);
  f("autocleanup", &UserRow::autocleanup);
  f("secretlevel", &UserRow::secretlevel);
}

// Every column a read fills directly (password and passwd are joined apart).
template <class F>
void ForEachReadMember(F&& f) {
  // A column that is not named here is dropped on reading, even if the query selected it.
  f("userid", &UserRow::userid);
  f("name", &UserRow::name);
  f("domain", &UserRow::domain);
  ForEachPlainMember(f);
  f("pwdanswer", &UserRow::pwdanswer);
  f("department", &UserRow::department);
  f("lastchgpwdtime", &UserRow::lastchgpwdtime);
  f("weixin", &UserRow::weixin);
  f("ding", &UserRow::ding);
  f("feishu", &UserRow::feishu);
  f("secret", &UserRow::secret);
  f("appnotify", &UserRow::appnotify);
  f("oldpassword", &UserRow::oldpassword);
  f("createtime", &UserRow::createtime);
  f("lastvisittime", &UserRow::lastvisittime);
  f("pausetime", &UserRow::pausetime);
  f("mailhost", &UserRow::mailhost);
  f("oldmailhost", &UserRow::oldmailhost);
  f("syncaction", &UserRow::syncaction);
  f("synctime", &UserRow::synctime);
}

// The row's field of each member, for the write side.
template <class F>
void ForEachPlainColumn(const UserRow& r, F&& f) {
  ForEachPlainMember([&](const char* column, auto member) { f(column, r.*member); });
}

// The read side walks a result row (ordered by column name) against this table, ordered the
// same way, instead of looking every column up.
struct ReadEntry {
  std::string column;
  std::function<void(UserRow&, std::string&, bool)> set;  // bool: the value may be moved
};

// Fields that are not text are converted from it, so move makes no difference to them.
template <class T>
void TakeField(std::string& v, bool move, T& f) {
  ReadField(v, f);
}
// This overload is preferred for text fields. Swapping saves the copy but leaves the field's old
// content in v, so a moved value must not be read again.
inline void TakeField(std::string& v, bool move, std::string& f) {
  if (move)
    f.swap(v);
  else
    f = v;
}

// Built on the first call and shared from then on; C++ lets only one thread run the
// initialisation, and the table is not changed afterwards.
const std::vector<ReadEntry>& ReadTable() {
  static const std::vector<ReadEntry> table = [] {
    std::vector<ReadEntry> t;
    ForEachReadMember([&](const char* column, auto member) {
      t.push_back({column, [member](UserRow& r, std::string& v, bool move) {
                     TakeField(v, move, r.*member);
                   }});
    });
    // Both readers depend on this order: one walks the table alongside a sorted row, the other
    // does a binary search in it.
    std::sort(t.begin(), t.end(),
              [](const ReadEntry& a, const ReadEntry& b) { return a.column < b.column; });
    return t;
  }();
  return table;
}

// Positions of the switches in the rights text; -1 stands for the two unused positions.
template <class R>
uint8_t* RightSwitch(R& r, int position) {
  // The number is the index of the character in the stored rights text, so giving a switch another
  // number would change the meaning of rows already written. Positions 10 and 13 have no switch
  // and give null.
  switch (position) {
    case 0: return &r.pop3control;
    case 1: return &r.imapcontrol;
    case 2: return &r.webmailcontrol;
    case 3: return &r.netdiskcontrol;
    case 4: return &r.calendarcontrol;
    case 5: return &r.notebookcontrol;
    case 6: return &r.modifyuserinfo;
    case 7: return &r.externalpop3;
    case 8: return &r.autoforward;
    case 9: return &r.autoreply;
    case 11: return &r.publiccontact;
    case 12: return &r.smsnotify;
    case 14: return &r.deletemsg;
    case 15: return &r.smtpcontrol;
    case 16: return &r.archivemsg;
    case 17: return &r.pushmail;
    case 18: return &r.userstat;
    default: return nullptr;
  }
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// In UpdateUser an empty mailhost means "leave the column alone"; this marker is how a caller asks
// for it to be emptied.
bool IsLocalhostMarker(const std::string& host) { return SameText(host, "<localhost>"); }

}  // namespace

// The rights text layout is shared with the domain rows (DomainDB.cpp uses these too).
namespace storesql {
void PackRightsText(std::string& rights, const uint8_t* const switches[19]) {
  // A short text is padded with '0'; a longer one keeps whatever follows its first 19 characters.
  if (rights.size() < 19) rights.resize(19, '0');
  // A null switch and a switch of 0 both give '0'. With only pop3control (0) and smtpcontrol (15)
  // on, a new text becomes "1000000000000001000".
  for (int i = 0; i < 19; ++i)
    rights[static_cast<size_t>(i)] = switches[i] && *switches[i] ? '1' : '0';
}
void UnpackRightsText(const std::string& rights, uint8_t* const switches[19]) {
  // Each switch is set one way or the other, so positions beyond the end of a short text are
  // turned off: "1" leaves on just the switch at position 0.
  for (int i = 0; i < 19; ++i)
    if (switches[i])
      *switches[i] =
          static_cast<size_t>(i) < rights.size() && rights[static_cast<size_t>(i)] == '1';
}
}  // namespace storesql

// Must run before the columns are collected: the switches are not written themselves, only through
// row.rights, so a changed switch would otherwise be lost.
void CMailUserDB::PackRights(UserRow& row) {
  const uint8_t* sw[19];
  for (int i = 0; i < 19; ++i) sw[i] = RightSwitch(row, i);
  PackRightsText(row.rights, sw);
}

void CMailUserDB::UnpackRights(UserRow& row) {
  uint8_t* sw[19];
  for (int i = 0; i < 19; ++i) sw[i] = RightSwitch(row, i);
  UnpackRightsText(row.rights, sw);
}

// ---------------------------------------------------------------------------------------------
// CMailUserDB: object, names and counts

CMailUserDB::CMailUserDB() : StoreClient(kTableMailUser) {}
CMailUserDB::~CMailUserDB() = default;

// Serves mailboxes and aliases alike, because both tables are searched by the same stored forms of
// name and domain.
bool CMailUserDB::CountQuery(int tableId, const std::string& name, const std::string& domain,
                             bool* ran) {
  if (ran) *ran = false;
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string primary = GetPrimaryDomainName();
  std::string sql = "SELECT COUNT(*) AS " + conn_.Name("num") + " FROM " + conn_.Table(tableId) +
                    " WHERE " + conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?";
  DbRowList rows;
  if (!db->QueryParams(
          sql, {DbValue::Text(name, true), DbValue::Text(DomainValue(domain, primary))}, rows))
    return false;
  // From here on false means that the name is not there, not that the query failed.
  if (ran) *ran = true;
  return !rows.empty() && ParseDecimal(Column(rows[0], "num")) != 0;
}

// The order settles the answer when more than one holds the name: mailbox, then alias, then group.
// InsertUser and InsertGroup pass these numbers on unchanged, so they are part of the statuses of
// both.
int CMailUserDB::NameTaken(const std::string& name, const std::string& domain) {
  if (UserExists(name, domain)) return 2;
  if (AliasExists(name, domain)) return 3;
  CMailGroupDB groups;
  if (groups.GroupExists(name, domain)) return 4;
  return 0;
}

bool CMailUserDB::UserExists(const std::string& name, const std::string& domain, bool* ran) {
  return CountQuery(kTableMailUser, name, domain, ran);
}

bool CMailUserDB::AliasExists(const std::string& name, const std::string& domain, bool* ran) {
  return CountQuery(kTableUserAlias, name, domain, ran);
}

uint32_t CMailUserDB::CountUsers(const std::string* domain, const char* filter,
                                 const DbParams& filterParams, bool* ran) {
  return conn_.CountRows(kTableMailUser, domain, filter, filterParams, ran);
}

uint32_t CMailUserDB::CountUserAliases(const std::string* domain, const char* filter,
                                       const DbParams& filterParams, bool* ran) {
  return conn_.CountRows(kTableUserAlias, domain, filter, filterParams, ran);
}

// ---------------------------------------------------------------------------------------------
// Mailbox rows

namespace {

// The working forms of a row just filled from its columns.
void FinishUserRow(UserRow& out) {
  // Both fillers call this last, when the rights text, the domain and the joined password are in
  // the row.
  CMailUserDB::UnpackRights(out);
  CMailUserDB::DecodeStoredForms(out);
  if (!out.domain.empty() && out.domain[0] == '*') out.domain.clear();
}

// Fills a cleared row from a result row; with move the row's texts are taken, not copied.
void FillUserRow(DbRow& src, UserRow& out, bool move) {
  // Both sides are sorted by column name, so one pass is enough: t only moves forward, past
  // entries that the result lacks. Result columns without an entry, such as "passwd", are skipped.
  const std::vector<ReadEntry>& table = ReadTable();
  auto t = table.begin();
  for (auto& [column, value] : src) {
    while (t != table.end() && t->column < column) ++t;
    if (t == table.end()) break;
    if (t->column == column) t->set(out, value, move);
  }
  // Neither column is in the read table, so both values are still in place here even when the
  // other texts were moved out of the row.
  out.password = Column(src, "password") + Column(src, "passwd");
  FinishUserRow(out);
}

// Where each result column goes: an entry of the read table, or one of the two password
// columns; -1 for a column without a field (and for a repeated name: the first one wins).
constexpr int kSlotNone = -1, kSlotPassword = -2, kSlotPasswd = -3;
std::vector<int> ColumnSlots(const std::vector<std::string>& columns) {
  // The slots are worked out once for a result, so that its rows can be filled by index without
  // looking up names.
  const std::vector<ReadEntry>& table = ReadTable();
  std::vector<int> slots(columns.size(), kSlotNone);
  for (size_t i = 0; i < columns.size(); ++i) {
    // Looks for the same name further left. A hit leaves the slot at kSlotNone, so a second "name"
    // column cannot overwrite the first.
    if (std::find(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(i), columns[i]) !=
        columns.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    if (columns[i] == "password") {
      slots[i] = kSlotPassword;
    } else if (columns[i] == "passwd") {
      slots[i] = kSlotPasswd;
    } else {
      // lower_bound gives the first entry not less than the name, which may be another column,
      // hence the comparison that follows.
      auto it =
          std::lower_bound(table.begin(), table.end(), columns[i],
                           [](const ReadEntry& e, const std::string& c) { return e.column < c; });
      if (it != table.end() && it->column == columns[i])
        slots[i] = static_cast<int>(it - table.begin());
    }
  }
  return slots;
}

void FillUserRow(const std::vector<int>& slots, std::vector<std::string>& values, UserRow& out) {
  const std::vector<ReadEntry>& table = ReadTable();
  std::string passwd;
  for (size_t i = 0; i < slots.size() && i < values.size(); ++i) {
    int slot = slots[i];
    if (slot >= 0)
      table[static_cast<size_t>(slot)].set(out, values[i], true);
    else if (slot == kSlotPassword)
      out.password.swap(values[i]);
    else if (slot == kSlotPasswd)
      passwd.swap(values[i]);
  }
  // The two password columns may arrive in either order. passwd is held apart until now, so the
  // result is password followed by passwd, as in the other filler.
  out.password += passwd;
  FinishUserRow(out);
}

}  // namespace

void CMailUserDB::ReadUserRow(const DbRow& src, UserRow& out) {
  out.Clear();
  // The cast relies on move being false: the texts are then copied and src stays unchanged.
  FillUserRow(const_cast<DbRow&>(src), out, false);
}

bool CMailUserDB::GetUser(const std::string& name, const std::string& domain, UserRow& out) {
  // Every failure leaves an empty row behind, and a missing mailbox is not told apart from a
  // failed query.
  out.Clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string primary = GetPrimaryDomainName();
  std::string sql = "SELECT * FROM " + conn_.Table(kTableMailUser) + " WHERE " +
                    conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?";
  DbRowList rows;
  if (!db->QueryParams(
          sql, {DbValue::Text(name, true), DbValue::Text(DomainValue(domain, primary))}, rows) ||
      rows.empty())
    return false;
  ReadUserRow(rows[0], out);
  return true;
}

bool CMailUserDB::ListUsers(std::vector<UserRow>& out, const std::string* domain,
                            const char* columns, const char* filter, uint32_t pageIndex,
                            uint32_t pageSize, const DbParams& filterParams) {
  out.clear();
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string cols = columns && *columns ? columns : "*";
  std::string sql = "SELECT " + cols + " FROM " + conn_.Table(kTableMailUser) + " WHERE 1=1";
  DbParams params;
  conn_.AddScope(sql, params, domain, filter, filterParams);
  // A page size of 0 means no limit. Pages count from 0: index 2 with size 50 gives LIMIT 50
  // OFFSET 100. The product is taken in 64 bits, so a high page number does not wrap around.
  if (pageSize != 0) {
    sql += " LIMIT " + std::to_string(pageSize) + " OFFSET " +
           std::to_string(static_cast<uint64_t>(pageIndex) * pageSize);
  }
  // Rows are turned into UserRows as they are read: nothing but the output is held.
  std::vector<int> slots;
  bool mapped = false;
  bool ok = db->QueryEachParams(
      sql, params, [&](const std::vector<std::string>& columns, std::vector<std::string>& values) {
        // The columns are the same for the whole result, so they are mapped at the first row and
        // the slots reused.
        if (!mapped) {
          slots = ColumnSlots(columns);
          mapped = true;
        }
        out.emplace_back();
        FillUserRow(slots, values, out.back());
      });
  // Rows may have been added before the failure; dropping them keeps a partial list from passing
  // for a full one.
  if (!ok) out.clear();
  return ok;
}

int CMailUserDB::InsertUser(UserRow& row, const UserInsertOptions& options) {
  CDBSql* db = conn_.Db();
  if (!db || !IsStorableName(row.name, kNameFieldWidth)) return 1;
  if (!row.domain.empty() && !IsStorableName(row.domain, kDomainFieldWidth)) return 1;
  if (int taken = NameTaken(row.name, row.domain)) return taken;
  const std::string primary = GetPrimaryDomainName();
  const int64_t now = Now();

  std::string passwordCol, passwdCol, answer, secret;
  // password, passwd, pwdanswer and secret are written from these prepared texts, not from the
  // row's fields, which is why they are not in the plain list. A failure here ends the insert
  // before anything is written.
  if (!PreparePasswordForms(row, passwordCol, passwdCol, answer, secret)) return 1;
  PackRights(row);
  std::string department =
      options.resolveDepartment ? ResolveDepartment(row.domain, row.department) : row.department;

  ColumnList c(conn_);
  c.AddValue("name", DbValue::Text(row.name, true));
  c.AddValue("domain", DbValue::Text(DomainValue(row.domain, primary)));
  c.Add("password", passwordCol);
  c.Add("passwd", passwdCol);
  ForEachPlainColumn(row, [&](const char* column, const auto& field) { c.Add(column, field); });
  c.Add("pwdanswer", answer);
  c.Add("department", department);
  // 0 means "not given", so the time of the insert is stored; createtime below follows the same
  // rule.
  c.Add("lastchgpwdtime", row.lastchgpwdtime ? row.lastchgpwdtime : now);
  c.Add("weixin", row.weixin);
  c.Add("ding", row.ding);
  c.Add("feishu", row.feishu);
  c.Add("secret", secret);
  c.Add("appnotify", row.appnotify);
  c.Add("oldpassword", row.oldpassword);
  c.Add("createtime", row.createtime ? row.createtime : now);
  // A new mailbox starts without a visit, whatever the row says.
  c.Add("lastvisittime", int64_t{0});
  // Status 3 is the one that gets a pause time. The row's own pausetime is ignored here, unlike in
  // UpdateUser.
  c.Add("pausetime", row.status == 3 ? now : int64_t{0});
  c.Add("mailhost", IsLocalhostMarker(row.mailhost) ? std::string() : row.mailhost);
  c.Add("oldmailhost", std::string());
  c.Add("syncaction", row.syncaction);
  c.Add("synctime", row.synctime);
  if (!db->ExecuteParams("INSERT INTO " + conn_.Table(kTableMailUser) + c.InsertText(), c.Params())) {
    // A writer that took the name since the check: the unique index refused the row.
    if (int taken = NameTaken(row.name, row.domain)) return taken;
    return 1;
  }
  // Comes after the insert has succeeded, so a refused mailbox adds no history.
  if (options.writeHistory) AddPasswordHistory(row.name, row.domain, row.password, "COM API");
  return 0;
}

bool CMailUserDB::UpdateUser(UserRow& row, bool passwordChanged) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  const std::string primary = GetPrimaryDomainName();
  const int64_t now = Now();

  std::string passwordCol, passwdCol, answer, secret;
  if (!PreparePasswordForms(row, passwordCol, passwdCol, answer, secret)) return false;
  PackRights(row);
  std::string department = ResolveDepartment(row.domain, row.department);

  ColumnList c(conn_);
  c.Add("password", passwordCol);
  c.Add("passwd", passwdCol);
  c.Add("pwdanswer", answer);
  c.Add("department", department);
  // These are written as they stand, empty and zero included, so the row should have been read in
  // full beforehand; a partly filled one would replace stored values with defaults.
  ForEachPlainColumn(row, [&](const char* column, const auto& field) { c.Add(column, field); });
  // From here on, fields other than pausetime are written only when set. A row that lacks them
  // leaves the stored values alone, and apart from mailhost with its marker they cannot be emptied
  // through this method.
  if (row.lastchgpwdtime) c.Add("lastchgpwdtime", row.lastchgpwdtime);
  if (!row.weixin.empty()) c.Add("weixin", row.weixin);
  if (!row.ding.empty()) c.Add("ding", row.ding);
  if (!row.feishu.empty()) c.Add("feishu", row.feishu);
  // The test looks at the row's field, but the prepared form is what gets stored.
  if (!row.secret.empty()) c.Add("secret", secret);
  if (row.appnotify) c.Add("appnotify", row.appnotify);
  if (!row.oldpassword.empty()) c.Add("oldpassword", row.oldpassword);
  // Status 3 without a pause time starts it now, and one already running is kept, so repeated
  // updates do not restart it: 0 becomes the current time, 500 stays 500.
  c.Add("pausetime", row.status == 3 && row.pausetime == 0 ? now : row.pausetime);
  if (row.createtime) c.Add("createtime", row.createtime);
  if (row.lastvisittime) c.Add("lastvisittime", row.lastvisittime);
  if (!row.mailhost.empty())
    c.Add("mailhost", IsLocalhostMarker(row.mailhost) ? std::string() : row.mailhost);
  if (!row.oldmailhost.empty()) c.Add("oldmailhost", row.oldmailhost);
  if (!row.syncaction.empty()) c.Add("syncaction", row.syncaction);
  if (row.synctime) c.Add("synctime", row.synctime);

  std::string sql = "UPDATE " + conn_.Table(kTableMailUser) + " SET " + c.SetText();
  DbParams& params = c.Params();
  // name and domain only help to find the row when there is no id. They are not in the SET list,
  // so a mailbox cannot be renamed or moved to another domain here.
  if (row.userid != 0) {
    sql += " WHERE " + conn_.Name("userid") + "=?";
    params.push_back(DbValue::Int(row.userid));
  } else {
    sql += " WHERE " + conn_.Name("name") + "=? AND " + conn_.Name("domain") + "=?";
    params.push_back(DbValue::Text(row.name, true));
    params.push_back(DbValue::Text(DomainValue(row.domain, primary)));
  }
  if (!db->ExecuteParams(sql, params)) return false;
  // The flag is the caller's word; the password columns were written either way. The history entry
  // and the removal of app devices wait until the update has succeeded.
  if (passwordChanged) {
    AddPasswordHistory(row.name, row.domain, row.password, "COM API");
    DeleteAppDevices(MailAddress(row.name, row.domain, primary));
  }
  return true;
}

bool CMailUserDB::DeleteUser(const std::string& name, const std::string& domain, UserRow* out) {
  CDBSql* db = conn_.Db();
  if (!db) return false;
  UserRow scratch;
  // Read first for the userid and the stored name. A missing mailbox ends here with false, before
  // any clean-up.
  if (!GetUser(name, domain, scratch)) return false;
  if (out) *out = scratch;
  if (!db->ExecuteParams(
          "DELETE FROM " + conn_.Table(kTableMailUser) + " WHERE " + conn_.Name("userid") + "=?",
          {DbValue::Int(scratch.userid)}))
    return false;
  // The clean-up follows the delete, so a failed delete leaves the references in place. The
  // address has the form used in the group lists, the bare name in the primary domain.
  const std::string address = MailAddress(scratch.name, scratch.domain, GetPrimaryDomainName());
  CMailGroupDB groups;
  groups.RemoveAddressEverywhere(address);
  // The group store opened above is passed on, so the alias clean-up has it at hand.
  DeleteAliasesOfUser(address, groups);
  DeleteAppDevices(address);
  DeleteAuthCodes(address);
  DeletePasswordHistory(address);
  return true;
}
