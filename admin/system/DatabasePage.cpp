/*
 * Edits which database the server uses and the connection details for each kind, and can test a
 * connection, import data or show the root password. A reply fills the model and the model fills
 * the controls; before a test or import the controls are read back, and the request is built from
 * the model. Server passwords are enciphered under their group's user name, and one that does not
 * decipher is kept as stored text beside the model. The built-in server's settings have no fields
 * here and travel as markup. Two flags record a database change and a wanted import; a load clears
 * both.
 */
#include "admin/system/DatabasePage.h"

#include <cctype>

#include "admin/connection/Command.h"
#include "admin/connection/SystemOptionRequests.h"
#include "admin/shell/ShellDialogs.h"
#include "admin/system/OptionPagesIds.h"
#include "admin/system/SystemIds.h"
#include "platform/system/SecureRandom.h"

namespace {
using M = DatabaseModel;
using F = DatabaseServerFields;

// The backend number in the model indexes both this array and kTypes, so the two must stay in the
// same order: 2 is the MySQL button and "mysql".
const int kRadios[] = {kCtlDbSqlite, kCtlDbBuiltin, kCtlDbMysql, kCtlDbPgsql, kCtlDbOdbc};
// These are the texts sent and compared in "dbtype", so they are part of the protocol and not
// display names.
const char* const kTypes[] = {"sqlite", "mysqlin", "mysql", "pgsql", "odbc"};

// The control ids of one server group, so that CheckGroup can run the same test on MySQL and
// PostgreSQL and still focus the right box.
struct GroupIds {
  int host, port, user, password, database, prefix;
};
constexpr GroupIds kMyIds{kCtlDbMyHost,     kCtlDbMyPort,     kCtlDbMyUser,
                          kCtlDbMyPassword, kCtlDbMyDatabase, kCtlDbMyPrefix};
constexpr GroupIds kPgIds{kCtlDbPgHost,     kCtlDbPgPort,     kCtlDbPgUser,
                          kCtlDbPgPassword, kCtlDbPgDatabase, kCtlDbPgPrefix};

// A C++ pointer to member cannot name a member of a nested struct such as mysql.host, so these
// functions give the field table a reference to it instead.
std::wstring& MyHost(M& m) { return m.mysql.host; }
std::wstring& MyPort(M& m) { return m.mysql.port; }
std::wstring& MyUser(M& m) { return m.mysql.user; }
std::wstring& MyPassword(M& m) { return m.mysql.password; }
std::wstring& MyDatabase(M& m) { return m.mysql.database; }
std::wstring& MyPrefix(M& m) { return m.mysql.prefix; }
std::wstring& PgHost(M& m) { return m.pgsql.host; }
std::wstring& PgPort(M& m) { return m.pgsql.port; }
std::wstring& PgUser(M& m) { return m.pgsql.user; }
std::wstring& PgPassword(M& m) { return m.pgsql.password; }
std::wstring& PgDatabase(M& m) { return m.pgsql.database; }
std::wstring& PgPrefix(M& m) { return m.pgsql.prefix; }

std::vector<PageField<M>> DatabaseFields() {
  // The number is the text limit of the box; 5 characters are enough for the highest port, 65535.
  return {Field::Check(kCtlDbWal, &M::wal),
          Field::Check(kCtlDbMsgCache, &M::msgCache),
          Field::Text(kCtlDbMyHost, &MyHost, 128),
          Field::Text(kCtlDbMyPort, &MyPort, 5),
          Field::Text(kCtlDbMyUser, &MyUser, 64),
          Field::Text(kCtlDbMyPassword, &MyPassword, 64),
          Field::Text(kCtlDbMyDatabase, &MyDatabase, 64),
          Field::Text(kCtlDbMyPrefix, &MyPrefix, 16),
          Field::Text(kCtlDbPgHost, &PgHost, 128),
          Field::Text(kCtlDbPgPort, &PgPort, 5),
          Field::Text(kCtlDbPgUser, &PgUser, 64),
          Field::Text(kCtlDbPgPassword, &PgPassword, 64),
          Field::Text(kCtlDbPgDatabase, &PgDatabase, 64),
          Field::Text(kCtlDbPgPrefix, &PgPrefix, 16),
          Field::Text(kCtlDbOdbcConnection, &M::odbcConnection, 0),
          Field::Text(kCtlDbOdbcPrefix, &M::odbcPrefix, 16)};
}

// The group's password as it travels: "{aes}" of "{BASE64}" keyed by the group's user name,
// the kept text while the box is empty, an empty element for no password.
bool WirePassword(const F& g, const std::string& kept, std::wstring& out) {
  if (g.password.empty()) {
    // The kept text was read out of XML as plain characters, so it is escaped again before it goes
    // back in.
    out = SettingsEscape(SettingsUtf8ToWide(kept));
    return true;
  }
  std::string wire;
  // The user name is the key, so a changed user name gives a different cipher text for the same
  // password. ReadServer has to decipher with the same form and key.
  if (!EncodeSecret(SecretForm::AesOfBase64, SettingsWideToUtf8(g.user), g.password, wire))
    return false;
  out = SettingsUtf8ToWide(wire);
  return true;
}

bool ServerElements(const F& g, const std::string& kept, std::wstring& out) {
  std::wstring pwd;
  // The password is worked out before anything is appended, so a failure leaves the caller's text
  // untouched.
  if (!WirePassword(g, kept, pwd)) return false;
  out += SettingLine("host", SettingsEscape(g.host));
  out += SettingLine("port", SettingsEscape(g.port));
  out += SettingLine("username", SettingsEscape(g.user));
  out += SettingLine("password", pwd);
  out += SettingLine("database", SettingsEscape(g.database));
  out += SettingLine("tblprefix", SettingsEscape(g.prefix));
  return true;
}

// One server group's children; its password deciphered under the group's user name once
// all are read.
void ReadServer(CXmlDB& doc, F& g, std::string& kept) {
  // Steps into the group so that its children can be walked; the matching OutOfElem returns to the
  // group itself, and the caller's loop goes on with the next sibling.
  doc.IntoElem();
  // Tells a missing password element from an empty one: a missing one leaves the password and the
  // kept text alone, an empty one clears both.
  bool havePassword = false;
  // Deciphering waits until the loop is over because the user name, which is the key, may come
  // after the password.
  std::string stored;
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    std::wstring value = SettingsUtf8ToWide(doc.GetChildData());
    if (tag == "host")
      g.host = value;
    else if (tag == "port")
      g.port = value;
    else if (tag == "username")
      g.user = value;
    else if (tag == "password")
      havePassword = true, stored = doc.GetChildData();
    else if (tag == "database")
      g.database = value;
    else if (tag == "tblprefix")
      g.prefix = value;
  }
  doc.OutOfElem();
  if (!havePassword) return;
  kept.clear();
  g.password.clear();
  // Text that does not decipher is kept: WirePassword sends it back while the box is empty, and
  // CheckGroup counts it as a password.
  if (!stored.empty() &&
      !DecodeSecret(SecretForm::AesOfBase64, SettingsWideToUtf8(g.user), stored, g.password))
    kept = stored;
}

// A child of the built-in block as the server gave it; one whose markup the lenient reader
// had to mend (a stray or crossed tag) goes back as its name and text, so the write stays
// well-formed.
std::string KeptChild(CXmlDB& doc) {
  const std::string sub = doc.GetChildSubDoc(), tag = doc.GetChildTagName();
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  size_t end = sub.size();
  // Trailing white space is left out of the comparisons below, but an element returned as it came
  // still has it.
  while (end > 0 && (sub[end - 1] == '\r' || sub[end - 1] == '\n' || sub[end - 1] == ' ' ||
                     sub[end - 1] == '\t'))
    --end;
  // kept as it came when it is a plain element whose text reads back to itself
  const std::string text =
      SettingsWideToUtf8(SettingsEscape(SettingsUtf8ToWide(doc.GetChildData())));
  // For "<port>6306</port>" the lengths are 6 + 4 + 7 = 17. The total is tested before the
  // compares that start at an offset, because std::string::compare throws when the start lies
  // beyond the end. An element with attributes or children fails here and is rebuilt from its name
  // and text.
  const bool leaf = sub.compare(0, open.size(), open) == 0 &&
                    end == open.size() + text.size() + close.size() &&
                    sub.compare(open.size(), text.size(), text) == 0 &&
                    sub.compare(end - close.size(), close.size(), close) == 0;
  // a name no element can have is left out (ASCII names only: no reader refuses those)
  auto nameChar = [](unsigned char c, bool first) {
    // The parameter is an unsigned char because the character class functions are undefined for
    // negative values. A digit, hyphen or dot is accepted after the first character only: "a2"
    // passes, "2a" does not.
    return std::isalpha(c) || c == '_' || (!first && (std::isdigit(c) || c == '-' || c == '.'));
  };
  if (tag.empty()) return {};
  for (size_t i = 0; i < tag.size(); ++i)
    if (!nameChar((unsigned char)tag[i], i == 0)) return {};
  // An element closed in its own tag, without attributes, is also returned unchanged.
  if (leaf || sub.compare(0, end, "<" + tag + "/>") == 0) return sub;
  return open + text + close + "\r\n";
}

// For these two results the test and import handlers show the general result message instead of
// their own failure text with the server's error.
bool IsLocalAnswer(const std::string& result) { return result == "1007" || result == "1008"; }

// Starts with a line break because it is appended to a failure message; without an error element
// it is empty and the message stands alone.
std::wstring ErrorText(const std::string& reply) {
  std::string error;
  if (!FindReplyElement(reply, "error", error)) return {};
  return L"\r\n" + SettingsUtf8ToWide(error);
}
}  // namespace

// The base page gets no setting blocks, so this class reads and writes the XML itself. It still
// uses the base page's field table for the edit boxes and check boxes, filled here together with
// the default values.
CSystemParaPage11Dlg::CSystemParaPage11Dlg() : CModelSettingsPage(kFormSysDatabase, {}) {
  m_fields = DatabaseFields();
  PageTable<M>::Defaults(m_fields, m_values);
}

std::string CSystemParaPage11Dlg::DefaultBuiltinBlock() {
  std::string pwd = platform::SecureRandomString("0123456789abcdef", 12);
  // A random source that gives too little yields an empty block. The model's block then stays
  // empty, and the next load tries again.
  if (pwd.size() != 12) return {};
  // Each of the four draws overwrites a random position with a capital letter. Positions can
  // repeat, so the 12 characters end up with one to four capitals.
  for (int i = 0; i < 4; ++i)
    pwd[platform::SecureRandomBelow(12)] = char('A' + platform::SecureRandomBelow(26));
  std::string wire;
  // The key must equal the user name written in the block below, as with the other server groups.
  EncodeSecret(SecretForm::AesOfBase64, "velmora", SettingsUtf8ToWide(pwd), wire);
  return "<host>127.0.0.1</host>\r\n<port>6306</port>\r\n<username>velmora</username>\r\n"
         "<password>" +
         wire + "</password>\r\n<database>velmora</database>\r\n<tblprefix></tblprefix>\r\n";
}

bool CSystemParaPage11Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  // The index is captured by value, since the loop variable is gone by the time a button is
  // clicked.
  for (std::uint32_t i = 0; i < 5; ++i) OnCommand(kRadios[i], [this, i] { OnRadio(i); });
  OnCommand(kCtlDbTestBuiltin, [this] { OnTest(kDbBuiltin); });
  OnCommand(kCtlDbTestMysql, [this] { OnTest(kDbMysql); });
  OnCommand(kCtlDbTestPgsql, [this] { OnTest(kDbPgsql); });
  OnCommand(kCtlDbTestOdbc, [this] { OnTest(kDbOdbc); });
  OnCommand(kCtlDbImportLocal, [this] { OnImport(kDbSqlite); });
  OnCommand(kCtlDbImportBuiltin, [this] { OnImport(kDbBuiltin); });
  OnCommand(kCtlDbImportMysql, [this] { OnImport(kDbMysql); });
  OnCommand(kCtlDbImportPgsql, [this] { OnImport(kDbPgsql); });
  OnCommand(kCtlDbImportOdbc, [this] { OnImport(kDbOdbc); });
  OnCommand(kCtlDbRootButton, [this] { OnRootPassword(); });
  // The radio buttons are not in the field table, so they are set separately from the fields.
  ShowBackend();
  return true;
}

void CSystemParaPage11Dlg::ShowBackend() {
  // A load can come before the window exists; OnInitDialog then shows the choice later.
  if (!IsCreated()) return;
  for (std::uint32_t i = 0; i < 5; ++i) CheckDlgButton(kRadios[i], i == m_model.backend);
}

void CSystemParaPage11Dlg::LoadFromXml(CXmlDB& doc) {
  M& m = m_model;
  if (FindSettingsElement(doc, {}, "dboption")) {
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName();
      if (tag == "dbtype") {
        const std::string t = doc.GetChildData();
        // Set before the search, which starts at 1, so both "sqlite" and an unknown type end as
        // SQLite.
        m.backend = kDbSqlite;
        for (std::uint32_t i = 1; i < 5; ++i)
          if (t == kTypes[i]) m.backend = i;
      } else if (tag == "msgcache") {
        m.msgCache = SettingsParseNumber(doc.GetChildData()) != 0;
      } else if (tag == "sqlite") {
        doc.IntoElem();
        if (doc.FindChildElem() && doc.GetChildTagName() == "wal")
          m.wal = SettingsParseNumber(doc.GetChildData()) != 0;
        doc.OutOfElem();
      } else if (tag == "mysqlin") {
        // The children of this reply replace the former block; without clearing, each load would
        // append them again.
        m.builtin.clear();
        doc.IntoElem();
        while (doc.FindChildElem()) m.builtin += KeptChild(doc);
        doc.OutOfElem();
      } else if (tag == "mysql") {
        ReadServer(doc, m.mysql, m_keptMysql);
      } else if (tag == "pgsql") {
        ReadServer(doc, m.pgsql, m_keptPgsql);
      } else if (tag == "odbc") {
        doc.IntoElem();
        while (doc.FindChildElem()) {
          if (doc.GetChildTagName() == "connection")
            m.odbcConnection = SettingsUtf8ToWide(doc.GetChildData());
          else if (doc.GetChildTagName() == "tblprefix")
            m.odbcPrefix = SettingsUtf8ToWide(doc.GetChildData());
        }
        doc.OutOfElem();
      }
    }
  } else if (FindSettingsElement(doc, {}, "sqlite")) {
    // older servers: the two switches in "<sqlite>" at the protocol level
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      if (doc.GetChildTagName() == "wal") m.wal = SettingsParseNumber(doc.GetChildData()) != 0;
      if (doc.GetChildTagName() == "msgcache")
        m.msgCache = SettingsParseNumber(doc.GetChildData()) != 0;
    }
  }
  // Fills in a generated block when neither this reply nor an earlier load gave one. A block
  // already in the model survives a reply that has none.
  if (m.builtin.empty()) m.builtin = DefaultBuiltinBlock();
  ShowModel();
  ShowBackend();
  // Cleared after the controls are filled, so nothing that happens while showing them can leave a
  // flag set.
  m_changed = m_importRequired = false;
}

bool CSystemParaPage11Dlg::OnReadBack() {
  // Without a window there are no buttons to ask, and the model's choice stands.
  if (!IsCreated()) return true;
  for (std::uint32_t i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(kRadios[i])) m_model.backend = i;
  return true;
}

bool CSystemParaPage11Dlg::BuildXml(std::wstring& out) {
  const M& m = m_model;
  // The block is built in a local string and appended to the output at the end, so a failed
  // password leaves the output as it was. Every kind's settings are written, not just those of the
  // chosen one, so details entered for another kind are not lost.
  std::wstring s = L"<dboption>\r\n";
  s += SettingLine("dbtype", SettingsUtf8ToWide(kTypes[m.backend < 5 ? m.backend : 0]));
  s += SettingLine("msgcache", m.msgCache ? L"1" : L"0");
  s += L"<sqlite>\r\n" + SettingLine("wal", m.wal ? L"1" : L"0") + L"</sqlite>\r\n";
  // Not escaped, because this is markup already: KeptChild or DefaultBuiltinBlock produced it.
  s += L"<mysqlin>\r\n" + SettingsUtf8ToWide(m.builtin) + L"</mysqlin>\r\n";
  s += L"<mysql>\r\n";
  bool ok = ServerElements(m.mysql, m_keptMysql, s);
  s += L"</mysql>\r\n<pgsql>\r\n";
  // After a failure in the first group the second is skipped; the incomplete text is then thrown
  // away.
  ok = ok && ServerElements(m.pgsql, m_keptPgsql, s);
  s += L"</pgsql>\r\n<odbc>\r\n";
  s += SettingLine("connection", SettingsEscape(m.odbcConnection));
  s += SettingLine("tblprefix", SettingsEscape(m.odbcPrefix));
  s += L"</odbc>\r\n</dboption>\r\n";
  if (!ok) {
    ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
    return false;
  }
  out += s;
  return true;
}

SettingsCheck CSystemParaPage11Dlg::CheckGroup(std::uint32_t backend) const {
  // Returns the control of the first missing field, or 0 when the group is complete. The table
  // prefix is not tested and may be empty.
  auto first = [](const F& g, const std::string& kept, const GroupIds& ids) -> int {
    if (g.host.empty()) return ids.host;
    if (g.port.empty()) return ids.port;
    if (g.user.empty()) return ids.user;
    if (g.password.empty() && kept.empty()) return ids.password;
    if (g.database.empty()) return ids.database;
    return 0;
  };
  int focus = 0;
  // SQLite and the built-in server have no test here and always pass.
  if (backend == kDbMysql) focus = first(m_model.mysql, m_keptMysql, kMyIds);
  if (backend == kDbPgsql) focus = first(m_model.pgsql, m_keptPgsql, kPgIds);
  if (backend == kDbOdbc && m_model.odbcConnection.empty()) focus = kCtlDbOdbcConnection;
  if (!focus) return {};
  return {false, kStrDbFieldEmpty, focus};
}

// Checks the chosen kind alone, so a half-filled PostgreSQL group does not stop a save while
// SQLite is chosen.
SettingsCheck CSystemParaPage11Dlg::Validate() { return CheckGroup(m_model.backend); }

bool CSystemParaPage11Dlg::GroupBody(std::uint32_t backend, std::wstring& body) const {
  // Here the elements follow "dbtype" directly, without the group element that BuildXml puts
  // around them. For SQLite the type is the whole body.
  body = SettingLine("dbtype", SettingsUtf8ToWide(kTypes[backend < 5 ? backend : 0]));
  switch (backend) {
    case kDbBuiltin: body += SettingsUtf8ToWide(m_model.builtin); return true;
    case kDbMysql: return ServerElements(m_model.mysql, m_keptMysql, body);
    case kDbPgsql: return ServerElements(m_model.pgsql, m_keptPgsql, body);
    case kDbOdbc:
      // the connection string travels in "<host>" here
      body += SettingLine("host", SettingsEscape(m_model.odbcConnection));
      body += SettingLine("tblprefix", SettingsEscape(m_model.odbcPrefix));
      return true;
    default: return true;
  }
}

void CSystemParaPage11Dlg::OnRadio(std::uint32_t index) {
  // The comparison is with the kind in the model, not with the button selected before. Going back
  // to that kind drops the wanted import.
  if (index == m_model.backend) {
    m_importRequired = false;
    return;
  }
  if (ShowMessage(LoadStringRes(kStrDbMigrateAsk), MessageIcon::Question, kMsgYesNo) == kIdYes)
    m_importRequired = true;
  m_changed = true;
  Modified();
}

void CSystemParaPage11Dlg::OnFieldChanged(int control) {
  // Most edits matter only if they touch the kind in the model: typing a MySQL host while that
  // kind is SQLite does not set m_changed.
  const std::uint32_t stored = m_model.backend;
  bool flag = false;
  switch (control) {
    case kCtlDbWal: flag = true; break;
    case kCtlDbMyHost:
    case kCtlDbMyPort:
    case kCtlDbMyUser:
    case kCtlDbMyPassword:
    case kCtlDbMyDatabase:
    case kCtlDbMyPrefix: flag = stored == kDbMysql; break;
    case kCtlDbPgHost:
    case kCtlDbPgPort:
    case kCtlDbPgUser:
    case kCtlDbPgPassword:
    case kCtlDbPgDatabase:
    case kCtlDbPgPrefix:
    case kCtlDbMsgCache: flag = stored == kDbPgsql; break;
    case kCtlDbOdbcConnection:
    case kCtlDbOdbcPrefix: flag = stored == kDbOdbc; break;
    default: break;
  }
  if (flag) m_changed = true;
}

bool CSystemParaPage11Dlg::ReadForAction(std::uint32_t backend) {
  // the fields and the stored choice as typed and clicked, whether or not applied
  if (!ReadBack()) return false;
  // Checks the group whose button was pressed, not the selected kind, so a MySQL connection can be
  // tried while SQLite is still selected.
  SettingsCheck c = CheckGroup(backend);
  if (c.ok) return true;
  SetItemFocus(c.focus);
  ShowMessage(LoadStringRes(c.message), MessageIcon::Warning);
  return false;
}

void CSystemParaPage11Dlg::OnTest(std::uint32_t backend) {
  // Past this point the model holds what is on screen and the group has its required fields.
  if (!ReadForAction(backend)) return;
  std::wstring body;
  if (!GroupBody(backend, body)) {
    ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
    return;
  }
  const std::string reply = TestDatabaseConnection(body);
  std::string result;
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ShowNoReplyMessage(); break;
    case ReplyState::NoResult: break;
    case ReplyState::Success:
      ShowMessage(LoadStringRes(kStrDbConnected), MessageIcon::Information);
      break;
    case ReplyState::Refused:
      if (IsLocalAnswer(result))
        ShowResultMessage(result);
      else
        ShowMessage(LoadStringRes(kStrDbConnectFailed) + ErrorText(reply), MessageIcon::Error);
      break;
  }
}

void CSystemParaPage11Dlg::OnImport(std::uint32_t backend) {
  if (!ReadForAction(backend)) return;
  // Asked after the field check, so the question does not appear for an incomplete group, and
  // before the request, so answering No sends nothing.
  if (ShowMessage(LoadStringRes(kStrDbImportAsk), MessageIcon::Information, kMsgYesNo) != kIdYes)
    return;
  std::wstring body;
  if (!GroupBody(backend, body)) {
    ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
    return;
  }
  const std::string reply = ImportDatabase(body);
  std::string result;
  // the requirement holds until the data did move
  switch (CheckRequestReply(reply, result)) {
    // With no reply, an unusable one or a refusal, m_importRequired keeps its value, so a failed
    // import still counts as outstanding.
    case ReplyState::NoReply:
    case ReplyState::Unusable: ShowNoReplyMessage(); break;
    case ReplyState::NoResult: m_importRequired = false; break;
    case ReplyState::Success:
      m_importRequired = false;
      ShowMessage(LoadStringRes(kStrDbImported), MessageIcon::Information);
      break;
    case ReplyState::Refused:
      if (IsLocalAnswer(result))
        ShowResultMessage(result);
      else
        ShowMessage(LoadStringRes(kStrDbImportFailed) + ErrorText(reply), MessageIcon::Error);
      break;
  }
}

void CSystemParaPage11Dlg::OnRootPassword() {
  const std::string reply = GetDatabaseRootPassword();
  std::string result, pwd;
  ReplyState state = CheckRequestReply(reply, result);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    ShowNoReplyMessage();
    return;
  }
  FindReplyElement(reply, "rootpwd", pwd);
  CDBRootPwd dlg;
  // Handed over before DoModal, which does not return until the dialog is closed.
  dlg.m_password = SettingsUtf8ToWide(pwd);
  dlg.DoModal();
}
