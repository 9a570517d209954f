// Importing and exporting mailboxes, each paired with a peer doing the same work in the same
// run (bench/support/Paired.h):
// - a 10,000-line import file read, split and added line by line (ImportLine, one 10410 per
//   line to the stand-in server over TLS on loopback, without the result page's pause and
//   repaint), against 10,000 AddUser calls of the same records prepared beforehand; target
//   1.2x.
// - 100,000 mailboxes exported to a file (header, 24 columns, the password enciphered, dates),
//   against the sqlite3 shell writing the same 24 columns of the same rows as CSV; target 2x.
// Argument: the number of pairs (default 5).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/mailboxes/MailboxExport.h"
#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/mailboxes/MailboxImportRun.h"
#include "admin/shell/CsvFile.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::BenchHost;
using bench::BenchPins;

namespace fs = std::filesystem;

constexpr int kLines = 10000, kExported = 100000;

std::string ImportFile() {
  std::string s = "\xEF\xBB\xBF#Mailbox,Password,Full name,Department,Office Phone,Max. MailQuota,"
                  "Create Date\r\n";
  for (int n = 0; n < kLines; ++n)
    s += "user" + std::to_string(n) + "@example.com,Secret" + std::to_string(n) + ",User " +
         std::to_string(n) + ",Sales,555-" + std::to_string(n) + ",104857600,2024/03/05\r\n";
  return s;
}

std::vector<UserRecord> ExportRows() {
  std::vector<UserRecord> rows(kExported);
  for (int n = 0; n < kExported; ++n) {
    UserRecord& r = rows[size_t(n)];
    r.name = L"user" + std::to_wstring(n);
    r.password = L"{md5}" + std::to_wstring(1000000 + n);
    r.fullname = L"User " + std::to_wstring(n);
    r.status = n % 3;
    r.mobile = L"555-" + std::to_wstring(n);
    r.company = L"Example Co";
    r.department = L"Sales:12";
    r.jobtitle = L"Clerk";
    r.office = L"B" + std::to_wstring(n % 40);
    r.officephone = L"100";
    r.homeaddress = L"1 Main St";
    r.homephone = L"200";
    r.mailquota = 104857600;
    r.usedmailquota = 1234;
    r.mailcount = 1000;
    r.ftpquota = 2097152;
    r.ftpcount = 50;
    r.createtime = 1709596800 + std::uint64_t(n);
    r.lastvisittime = n % 2 ? 1709683200 : 0;
    r.expiretime = 0;
  }
  return rows;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 5);
  char tmpl[] = "/tmp/velmora-bench-mailbox-import-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  setenv("VELMORA_REGISTRY_USER_DIR", tmpl, 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", tmpl, 1);
  setenv("TMPDIR", tmpl, 1);
  setenv("TZ", "UTC", 1);
  InitSocketLibrary();
  StandInServer server;
  StandInOptions options;
  options.protocolKey = DefaultAdminProtocolKey();
  if (!server.Start(options)) {
    std::fprintf(stderr, "the stand-in did not start\n");
    return 1;
  }
  server.SetReply("10410", StandInReply("<protocol>\r\n<result>success</result>\r\n</protocol>\r\n"));
  BenchHost host;
  BenchPins pins;
  host.port = server.Port();
  pins.pin = server.Fingerprint();
  SetConnectionHost(&host);
  SetCertificatePinStore(&pins);

  // ---- the import
  const fs::path file = dir / "users.csv";
  std::ofstream(file, std::ios::binary) << ImportFile();
  DomainRecord domain;
  domain.domain = L"example.com";
  domain.mailquota = 1048576;
  FileImportSettings s;
  s.defaultDomain = L"example.com";
  std::vector<UserInfoRecord> prepared;
  // the records the lines give, prepared once with the values ImportLine sends
  {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s.keys = ColumnKeys(FieldMapRows(ReadImportHeader(bytes).names));
    ForEachImportLine(bytes, true, [&](const std::vector<std::wstring>& v) {
      UserInfoRecord r;
      r.name = v[0].substr(0, v[0].find(L'@'));
      r.domain = L"example.com";
      r.password = v[1];
      r.fullname = v[2];
      r.department = v[3];
      r.officephone = v[4];
      r.mailquota = 104857600;
      r.mailcount = domain.mailcount;
      r.createtime = 1709596800;
      prepared.push_back(r);
    });
  }
  int failed = 0;
  auto oursImport = [&] {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ImportHeader h = ReadImportHeader(bytes);
    CMailboxImportRun run({domain}, L"other.org");
    std::wstring address;
    ForEachImportLine(bytes, h.utf8, [&](const std::vector<std::wstring>& v) {
      if (run.ImportLine(s, v, address) != kStrMbxImportSuccess) ++failed;
    });
  };
  auto peerImport = [&] {
    std::string result;
    for (const UserInfoRecord& r : prepared)
      if (!AddUser(result, r, false).Succeeded()) ++failed;
  };
  bench::RunPaired("import 10,000 lines vs 10,000 AddUser calls", oursImport, peerImport, 1.2,
                   pairs);
  if (failed) std::fprintf(stderr, "%d adds failed\n", failed);

  // ---- the export
  const std::vector<UserRecord> rows = ExportRows();
  const fs::path db = dir / "users.db", ourFile = dir / "ours.csv", peerFile = dir / "peer.csv";
  {
    // the same rows as the file holds them, in a table of 24 columns
    const std::string exported = ExportFileBytes(rows, L"example.com", true);
    // the header line names the table's columns (without its "#")
    std::ofstream(dir / "rows.csv", std::ios::binary) << exported.substr(exported.find('#', 4) + 1);
    std::ofstream(dir / "load.sql")
        << ".mode csv\n.import " << (dir / "rows.csv").string() << " users\n";
    const std::string load = "sqlite3 " + db.string() + " < " + (dir / "load.sql").string();
    if (std::system(load.c_str()) != 0) return 1;
  }
  const std::string query =
      "sqlite3 -csv -header " + db.string() + " " + Quoted("select * from users") + " > " +
      peerFile.string();
  auto oursExport = [&] {
    if (!WriteFileReplacing(ourFile.string(), ExportFileBytes(rows, L"example.com", true)))
      std::abort();
  };
  auto peerExport = [&] {
    if (std::system(query.c_str()) != 0) std::abort();
  };
  bench::RunPaired("export 100,000 mailboxes vs sqlite3 -csv of the same rows", oursExport,
                   peerExport, 2.0, pairs);
  std::printf("export file: %ju bytes, sqlite3's: %ju bytes\n", std::uintmax_t(fs::file_size(ourFile)),
              std::uintmax_t(fs::file_size(peerFile)));

  host.socket.Close();
  SetConnectionHost(nullptr);
  SetCertificatePinStore(nullptr);
  server.Stop();
  fs::remove_all(dir);
  return 0;
}
