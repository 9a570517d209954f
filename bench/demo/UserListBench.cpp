// 10415 for a domain of 100,000 mailboxes answered by the demo handlers over TLS, from the
// request to the reply's last byte, against the sqlite3 shell writing the same columns of
// the same rows to a file, run in pairs (bench/support/Paired.h). Target 3x.
// Argument: the number of pairs (default 7).
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "bench/support/Paired.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/demo/DemoSetup.h"
#include "tests/support/standin/StandIn.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds one domain of kMailboxes rows in a temporary folder, serves it from handlers in this same
// process over loopback, and runs one list request against an external shell command reading the
// same database file. The first TheWorld call does the whole set-up in order: store, rows, admin
// account, server, connection, login. DemoOnce and ShellOnce then share that folder for each run,
// and a failed check in either aborts the process, so a bad run gives no figure.
constexpr int kMailboxes = 100000;
constexpr char kColumns[] =
    "userid,name,domain,password,passwd,authtype,status,fullname,description,publicinfo,mobile,"
    "company,"
    "department,jobtitle,office,officephone,homeaddress,homephone,mailquota,mailcount,"
    "usedmailquota,"
    "usedmailcount,ftpquota,ftpcount,usedftpquota,usedftpcount,warninglimit,createtime,expiretime,"
    "lastvisittime,pausetime,mailhost";

struct World {
  std::string folder;
  StandInServer server;
  DemoHandlers handlers;
  DemoHost host{600};
  DemoPins pins;

  World() {
    char tmpl[] = "/tmp/velmora-demo-bench-XXXXXX";
    folder = mkdtemp(tmpl);
    std::filesystem::create_directories(folder + "/data");
    setenv("VELMORA_REGISTRY_USER_DIR", folder.c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", folder.c_str(), 1);
    std::string error;
    DemoOpenFolder(folder, error);
    DomainRow d;
    d.domain = "bench.example";
    {
      CDomainDB store;
      store.InsertDomain(d);
    }
    SetPrimaryDomainName(d.domain);
    Fill();
    DemoAddAdmin("admin", "Bench-Pass-1", error);

    InitSocketLibrary();
    StandInOptions options;
    options.protocolKey = GetSharedServerSettings().adminProtocolKey;
    server.SetHandler([this](const StandInRequest& r) {
      StandInReply reply = handlers.Handle(r);
      server.ClearRequests();
      return reply;
    });
    server.Start(options);
    // The options name no port, so it can be read back only once the server has started. The
    // running server's fingerprint likewise has to be in the pin store before ConnectServer.
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);
    ConnectServer(L"127.0.0.1", host.port, host.socket);
    const std::wstring body =
        ElementLine(L"username", L"admin") + ElementLine(L"password", L"Bench-Pass-1");
    const std::string reply =
        SendRequest(MakeCommandText(FormatConnectionCode(100), body), &host.socket, 30);
    std::string session;
    FindReplyElement(reply, "session", session);
    host.session.assign(session.begin(), session.end());
  }

  ~World() {
    host.socket.Close();
    // The handler captured this and uses handlers, so the server stops here, before the members
    // are destroyed.
    server.Stop();
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // One transaction of bound inserts: the rows a real domain would hold.
  void Fill() {
    StoreConnection c(kTableMailUser);
    CDBSql* db = c.Db();
    // Without the transaction SQLite would commit 100,000 times, once per insert. The Commit at
    // the end also makes the rows visible to the separate shell process.
    db->Begin();
    // Eighteen columns take fifteen parameters: authtype, status and warninglimit are the literals
    // 0, 0 and 90, so a change to the columns must keep the parameter list below in step. The
    // table name is joined in because SQL cannot bind one.
    const std::string sql =
        "INSERT INTO " + c.Table(kTableMailUser) +
        "(name,domain,password,passwd,authtype,status,fullname,description,mobile,company,"
        "department,jobtitle,mailquota,mailcount,usedmailquota,warninglimit,createtime,rights)"
        " VALUES(?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,90,?,?)";
    for (int i = 0; i < kMailboxes; ++i) {
      const std::string n = std::to_string(i);
      db->ExecuteParams(
          sql, {DbValue::Text("user" + n), DbValue::Text("*"),
                DbValue::Text("QmVuY2hQYXNzd29yZEZvcm1PZlRoZVVzZXJOdW1iZXI" + n), DbValue::Text(""),
                DbValue::Text("User Number " + n), DbValue::Text("mailbox of the benchmark"),
                DbValue::Text("+1 555 0100"), DbValue::Text("Bench & Co"), DbValue::Text("7"),
                DbValue::Text("Clerk"), DbValue::Int(104857600), DbValue::Int(0),
                DbValue::Int(123456 + i), DbValue::Int(1700000000 + i),
                DbValue::Text("0000000000000000000")});
    }
    db->Commit();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

double DemoOnce() {
  World& w = TheWorld();
  const auto t0 = std::chrono::steady_clock::now();
  const std::string reply =
      SendRequest(MakeCommand(104, 15, ElementLine(L"domain", L"*")), nullptr, kLongReceiveTimeout);
  const auto t1 = std::chrono::steady_clock::now();
  // A million bytes is only ten per mailbox, a floor that an error reply or an empty list cannot
  // reach. The closing tag shows that the end of the reply arrived too.
  if (reply.size() < 1000000 || reply.find("</protocol>") == std::string::npos) std::abort();
  (void)w;
  return std::chrono::duration<double>(t1 - t0).count();
}

double ShellOnce() {
  World& w = TheWorld();
  const std::string out = w.folder + "/shell-out.txt";
  // The double quotes keep sh from expanding the * in the WHERE clause, and the single quotes
  // inside them reach SQLite as a string literal. That * is the domain value Fill stores and
  // DemoOnce asks for.
  const std::string cmd = "sqlite3 '" + w.folder + "/data/mailuser.db' \"SELECT " + kColumns +
                          " FROM mailuser WHERE domain='*' ORDER BY userid\" > '" + out + "'";
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) std::abort();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  TheWorld();
  bench::RunPaired(
      "10415 of 100,000 mailboxes over TLS", [] { DemoOnce(); }, [] { ShellOnce(); }, 3.0,
      bench::PairsArg(argc, argv, 7));
  return 0;
}
