// The demo handler set of the stand-in administration server: answers the login, the
// domain, domain-alias, mailbox, user-alias, department and group commands from the mail
// data library over the data folder the program was pointed at; the administrators from
// data/adminuser.cfg; the list and record areas (certificates, POP3 accounts, schedules,
// public folders and contacts, rules, templates, the queue, sessions, logs, statistics,
// quarantine) from their stand-ins over the demo table (DemoState.h); the settings documents
// from files of the data folder (DemoSettingsStore.h). A command of none of them gets result
// 1003. Each connection has its own session; only super administrators log in, since
// no administration ranges are kept. The stores are used one request at a time, so that
// SQLite sees a single writer; a login reads only data/adminuser.cfg, so it never waits for
// them. A command on the mail database that finds it unreachable (before it runs, or after
// it failed) is answered 1009, and the back end's reason is logged once for the request.
#pragma once

#include "tests/support/demo/DemoLogins.h"
#include "tests/support/standin/StandIn.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

// The commands of one area, by code: the reply text to a request. Each area's file under
// tests/support/demo adds its own (AddDemoDomainCommands...); DemoHandlers' constructor
// calls every area's function. Commands run with the store lock held and after the session
// check.
using DemoCommand = std::function<std::string(const StandInRequest&)>;
using DemoCommands = std::map<std::string, DemoCommand>;
void AddDemoDomainCommands(DemoCommands& commands);
void AddDemoMailboxCommands(DemoCommands& commands);
void AddDemoGroupCommands(DemoCommands& commands);
void AddDemoRuleCommands(DemoCommands& commands);
void AddDemoMonitoringCommands(DemoCommands& commands);
void AddDemoSettingsCommands(DemoCommands& commands);  // DemoSettingsHandlers.cpp
void AddDemoSecurityCommands(DemoCommands& commands);
void AddDemoAccountCommands(DemoCommands& commands);  // the administrators, DemoSecurityHandlers.cpp
void AddDemoPublicCommands(DemoCommands& commands);

class DemoHandlers {
 public:
  // Failed logins after which the connection is closed.
  static constexpr int kMaxFailedLogins = 5;
  // The login's answer to a domain or role administrator whose password is right: the demo
  // keeps no administration ranges to limit them to. admin shows the text as it stands.
  static constexpr char kSuperAdministratorsOnly[] =
      "Login refused: the demo server keeps no administration ranges, so only super "
      "administrators can log in.";

  // The program folder (with data/ below it) must be set and the back end selected.
  DemoHandlers();

  StandInReply Handle(const StandInRequest& request);
  // For handing to StandInServer::SetHandler.
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }
  // Failed logins per account across connections.
  DemoLoginThrottle& Logins() { return m_logins; }

 private:
  struct Session {
    std::string id;  // 32 hex digits once logged in
    int failedLogins = 0;
  };

  StandInReply Login(const StandInRequest& request, Session& session);
  // The 1009 answer to a command that found the mail database unreachable, logged on
  // standard error.
  static StandInReply DatabaseFailure(const std::string& code, const std::string& why);

  DemoCommands m_commands;
  std::set<std::string> m_databaseCommands;  // the codes that work on the mail database
  std::mutex m_sessionsLock;
  std::map<int, Session> m_sessions;
  std::mutex m_storeLock;  // one store operation at a time
  DemoLoginThrottle m_logins;
};

// The stored form of a clear administrator password compared with an account's stored form,
// in constant time.
bool DemoAdminPasswordMatches(const std::string& clear, const std::string& stored);

// The 19615 reply: the counts of domains and mailboxes in the store and the host's figures.
std::string DemoSystemInformation();

// Whether the mail database answers: a connection to it can be had, open. Otherwise why
// holds the back end's reason on one line, without the configured passwords.
bool DemoDatabaseReachable(std::string& why);

// Reply texts.
std::string DemoSuccess(const std::string& body = {});
std::string DemoRefusal(int errorCode = -1);        // "failure", with the code when >= 0
std::string DemoResult(const std::string& result);  // result alone ("1003", "1007"...)
