#include "tests/support/demo/DemoHandlers.h"

#include "maildata/AdminUser.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/TableRegistry.h"
#include "shared/markup/XmlDB.h"
#include "tests/support/demo/DemoReplies.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <strings.h>

#include <cstdio>

using storesql::ParseDecimal;
using namespace demo;

// ---- replies --------------------------------------------------------------------------------

std::string DemoSuccess(const std::string& body) {
  return "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>\r\n";
}

std::string DemoRefusal(int errorCode) {
  std::string s = "<protocol>\r\n<result>failure</result>\r\n";
  if (errorCode >= 0) s += "<errorcode>" + std::to_string(errorCode) + "</errorcode>\r\n";
  return s + "</protocol>\r\n";
}

std::string DemoResult(const std::string& result) {
  return "<protocol>\r\n<result>" + result + "</result>\r\n</protocol>\r\n";
}

bool DemoAdminPasswordMatches(const std::string& clear, const std::string& stored) {
  if (clear.empty() || stored.empty()) return false;
  AdminUserItem item;
  item.password = clear;
  std::string made, secret;
  CAdminUser::PreparePassword(item, made, secret);
  // Stored forms are "{sha1}" and 40 hex digits: compare without regard to the letters' case,
  // in time independent of where they differ.
  if (made.size() != stored.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(made[i]),
                  b = static_cast<unsigned char>(stored[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    diff |= static_cast<unsigned char>(a ^ b);
  }
  return diff == 0;
}

bool DemoDatabaseReachable(std::string& why) {
  std::string reason;
  {
    StoreConnection c(kTableDomain);
    if (c.Db() && c.Db()->IsOpen()) return true;
    reason = c.LastError();
  }
  // The servers' texts hold no password, but a back end may echo its settings: the
  // configured ones never reach the log.
  for (const std::string& secret : {GetMysqlParams().password, GetPgsqlParams().password}) {
    if (secret.empty()) continue;
    for (size_t at = reason.find(secret); at != std::string::npos;
         at = reason.find(secret, at + 8))
      reason.replace(at, secret.size(), "********");
  }
  why.clear();
  for (char c : reason) {
    const bool blank = static_cast<unsigned char>(c) < 0x20;
    if (!blank)
      why += c;
    else if (!why.empty() && why.back() != ' ')
      why += ' ';
  }
  while (!why.empty() && why.back() == ' ') why.pop_back();
  if (why.empty()) why = "no reason given";
  return false;
}

// ---- the handler set ------------------------------------------------------------------------

DemoHandlers::DemoHandlers() {
  // one line per area
  AddDemoDomainCommands(m_commands);
  AddDemoMailboxCommands(m_commands);
  AddDemoGroupCommands(m_commands);
  AddDemoRuleCommands(m_commands);
  AddDemoMonitoringCommands(m_commands);
  AddDemoSettingsCommands(m_commands);
  AddDemoSecurityCommands(m_commands);
  AddDemoAccountCommands(m_commands);
  AddDemoPublicCommands(m_commands);
  m_commands["12213"] = [](const StandInRequest&) {
    CDomainDB domains;
    const std::string primary = domains.GetPrimaryDomain();
    // what the login answers: kept current without the login asking the database
    if (!primary.empty()) SetPrimaryDomainName(primary);
    std::string body;
    Line(body, "maindomain", primary);
    return DemoSuccess(body);
  };
  m_commands["19615"] = [](const StandInRequest&) { return DemoSystemInformation(); };
  // Every command but the settings documents' and the administrators' works on the database.
  DemoCommands files;
  AddDemoSettingsCommands(files);
  AddDemoAccountCommands(files);
  for (const auto& [code, command] : m_commands)
    if (!files.count(code)) m_databaseCommands.insert(code);
}

StandInReply DemoHandlers::DatabaseFailure(const std::string& code, const std::string& why) {
  std::fprintf(stderr,
               "admin-demo-server: request %s answered 1009: the mail database cannot be "
               "reached: %s\n",
               code.c_str(), why.c_str());
  std::fflush(stderr);
  return StandInReply(
      "<protocol>\r\n<result>1009</result>\r\n<errorcode>1009</errorcode>\r\n</protocol>\r\n");
}

StandInReply DemoHandlers::Login(const StandInRequest& r, Session& session) {
  const std::string user = r.Value("username");
  const std::string password = r.Value("password");
  struct Account {
    std::string password, status, usertype, adminrange, mailmonitor, mailsign;
  } account;
  bool found = false;
  {
    // The file's own lock and cache keep this apart from the administrators' commands, so
    // a login never waits for the database work the store lock serializes.
    CAdminUser admins(true);
    CXmlDB& doc = *admins.GetDocument();
    doc.ResetPos();
    if (!user.empty() && doc.FindElem("database") && doc.IntoElem() && doc.FindElem("adminuser") &&
        doc.IntoElem()) {
      while (!found && doc.FindElem("item")) {
        doc.ResetChildPos();
        if (!doc.FindChildElem("username") ||
            strcasecmp(doc.GetChildData().c_str(), user.c_str()) != 0)
          continue;
        found = true;
        auto child = [&](const char* name) {
          doc.ResetChildPos();
          return doc.FindChildElem(name) ? doc.GetChildData() : std::string();
        };
        account = {child("password"),   child("status"),      child("usertype"),
                   child("adminrange"), child("mailmonitor"), child("mailsign")};
      }
    }
  }
  const bool passwordOk =
      DemoAdminPasswordMatches(password, found ? account.password : std::string());
  // The demo keeps no administration ranges: only super administrators (type 0) get in. The
  // others are told so, but only once the password proved them; a wrong one says no more
  // than for an unknown account.
  const bool super = account.usertype.empty() || ParseDecimal(account.usertype) == 0;
  const bool enabled = ParseDecimal(account.status) == 0;
  const bool admitted = found && passwordOk && enabled && super;
  const int waitMs = static_cast<int>(m_logins.Attempt(user, admitted).count());
  if (!admitted) {
    session.id.clear();
    StandInReply reply(
        DemoResult(found && passwordOk && enabled ? kSuperAdministratorsOnly : "1005"));
    reply.delayMs = waitMs;
    if (++session.failedLogins >= kMaxFailedLogins) reply.closeAfter = true;
    return reply;
  }
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return StandInReply(DemoRefusal());
  static const char hex[] = "0123456789abcdef";
  session.id.clear();
  for (unsigned char b : bytes) {
    session.id += hex[b >> 4];
    session.id += hex[b & 15];
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  session.failedLogins = 0;
  // as the folder was opened, or as 12213 read it since
  const std::string primary = GetPrimaryDomainName();
  std::string body;
  Line(body, "session", session.id);
  Line(body, "usertype", "0");
  Line(body, "adminrange", account.adminrange);
  Line(body, "mailmonitor", account.mailmonitor.empty() ? "0" : account.mailmonitor);
  Line(body, "mailsign", account.mailsign.empty() ? "0" : account.mailsign);
  Line(body, "twiceauth", "0");
  Line(body, "nosecret", "0");
  Line(body, "primarydomain", primary);
  StandInReply reply(DemoSuccess(body));
  reply.delayMs = waitMs;
  return reply;
}

StandInReply DemoHandlers::Handle(const StandInRequest& r) {
  if (!r.wellFormed) return StandInReply(DemoResult("1003"));
  const std::string& code = r.code;
  if (code == "100") {
    Session session;
    {
      std::lock_guard<std::mutex> g(m_sessionsLock);
      session = m_sessions[r.connection];
    }
    StandInReply reply = Login(r, session);
    std::lock_guard<std::mutex> g(m_sessionsLock);
    m_sessions[r.connection] = session;
    return reply;
  }
  // The second factor is never asked for.
  if (code == "190") return StandInReply(DemoResult("1003"));
  {
    std::lock_guard<std::mutex> g(m_sessionsLock);
    auto it = m_sessions.find(r.connection);
    const std::string id = it == m_sessions.end() ? std::string() : it->second.id;
    const bool sessionOk = !id.empty() && r.hasSession && r.sessionEnciphered &&
                           r.session.size() == id.size() &&
                           CRYPTO_memcmp(r.session.data(), id.data(), id.size()) == 0;
    if (!sessionOk) return StandInReply(DemoResult("1007"));
    if (code == "101") {
      it->second.id.clear();
      return StandInReply(DemoSuccess());
    }
  }
  // A NUL would go back raw in every reply that carries the row, and no reader takes such a
  // reply: refuse it before anything is stored.
  for (const auto& element : r.elements)
    if (element.second.find('\0') != std::string::npos) return StandInReply(DemoRefusal());
  auto command = m_commands.find(code);
  if (command == m_commands.end()) return StandInReply(DemoResult("1003"));
  std::lock_guard<std::mutex> g(m_storeLock);
  const bool database = m_databaseCommands.count(code) != 0;
  std::string why;
  // A database that cannot be reached answers so at once; one that stopped answering in the
  // middle of the command, after it.
  if (database && !DemoDatabaseReachable(why)) return DatabaseFailure(code, why);
  StandInReply reply(command->second(r));
  if (database && reply.text.find("<result>success</result>") == std::string::npos &&
      !DemoDatabaseReachable(why))
    return DatabaseFailure(code, why);
  return reply;
}
