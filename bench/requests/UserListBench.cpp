// GetUserList of a 100,000-mailbox reply from the stand-in server over TLS on
// loopback, the same reply's bytes read by the reply reader alone, and the
// same bytes parsed by pugixml into the same records with the same field
// conversions, run in pairs (bench/support/Paired.h): GetUserList / a plain OpenSSL client
// fetching the same reply and pugixml (target 1.2x), and ReadUserListReply / pugixml on the
// bytes in memory (target 1.5x). Argument: the number of pairs (default 7).
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/MailboxRequests.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::BenchHost;
using bench::BenchPins;

constexpr int kMailboxes = 100000;

std::string BuildReply() {
  std::string s = "<protocol>\r\n<result>success</result>\r\n<user>\r\n<count>" +
                  std::to_string(kMailboxes) + "</count>\r\n";
  s.reserve(std::size_t(kMailboxes) * 900);
  auto add = [&s](const char* tag, const std::string& value) {
    s += '<';
    s += tag;
    s += '>';
    s += value;
    s += "</";
    s += tag;
    s += '>';
  };
  for (int i = 0; i < kMailboxes; ++i) {
    const std::string n = std::to_string(i);
    s += "<item>";
    add("userid", n);
    add("name", "user" + n);
    add("domain", "example.com");
    add("password", "{md5}");
    add("passwd", "0123456789abcdef0123456789ab" + std::to_string(1000 + i % 9000));
    add("fullname", "M\xC3\xBCller " + n);
    add("description", "Mailbox number " + n);
    add("authtype", "0");
    add("status", std::to_string(i % 5));
    add("mailquota", "1073741824");
    add("mailcount", "0");
    add("warninglimit", "90");
    add("ftpquota", "104857600");
    add("ftpcount", "0");
    add("usedmailquota", std::to_string(123456789LL * (i % 7)));
    add("usedmailcount", std::to_string(i % 1000));
    add("usedftpquota", "0");
    add("usedftpcount", "0");
    add("mobile", "+49 170 " + n);
    add("company", "Example &amp; Co");
    add("department", "Sales:" + std::to_string(i % 40));
    add("jobtitle", "Engineer");
    add("office", "B2");
    add("officephone", "+49 30 123");
    add("homeaddress", "Main Street " + n);
    add("homephone", "");
    add("publicinfo", "1");
    add("expiretime", "0");
    add("createtime", "1766000000");
    add("lastvisittime", std::to_string(1766700000 + i));
    add("pausetime", "0");
    add("mailhost", "");
    s += "</item>\r\n";
  }
  s += "</user>\r\n</protocol>\r\n";
  return s;
}

struct Env {
  StandInServer server;
  BenchHost host;
  BenchPins pins;
  std::string reply;
  bool ok = false;

  std::string dir;

  Env() {
    char tmpl[] = "/tmp/velmora-bench-requests-XXXXXX";
    if (mkdtemp(tmpl)) {
      dir = tmpl;
      setenv("VELMORA_REGISTRY_USER_DIR", tmpl, 1);
      setenv("VELMORA_REGISTRY_MACHINE_DIR", tmpl, 1);
      // The spool files go to the same folder, which is removed at exit.
      setenv("TMPDIR", tmpl, 1);
    }
    InitSocketLibrary();
    reply = BuildReply();
    StandInOptions options;
    options.protocolKey = DefaultAdminProtocolKey();
    if (!server.Start(options)) return;
    server.SetReply("10415", StandInReply(reply));
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);
    ok = true;
  }
  ~Env() {
    host.socket.Close();
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

Env& GetEnv() {
  static Env env;
  return env;
}

// pugixml over the same bytes, filling the records with the same conversions.
int PugixmlUserList(const std::string& reply, std::vector<UserRecord>& users) {
  users.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) return 1;
  const pugi::xml_node list = doc.child("protocol").child("user");
  if (!list) return 1;
  const long long count = list.child("count").text().as_llong();
  if (count > 0) users.reserve(std::size_t(std::min<long long>(count, kMaxReservedItems)));
  const FieldTable<UserRecord>& fields = UserFields();
  std::string password, passwd;
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    UserRecord rec;
    password.clear();
    passwd.clear();
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const std::string_view tag = c.name();
      const char* value = c.child_value();
      const std::string_view data(value, std::strlen(value));
      if (tag == "password")
        password.assign(data);
      else if (tag == "passwd")
        passwd.assign(data);
      else if (const RecordField<UserRecord>* f = fields.Find(tag))
        StoreField(rec, *f, data);
    }
    rec.password = ReplyText(password + passwd);
    CutText(rec.password, UserRecord::kPasswordLen);
    users.push_back(std::move(rec));
  }
  return 0;
}

void Check(int outcome, const std::vector<UserRecord>& users) {
  if (outcome != 0 || users.size() != std::size_t(kMailboxes) ||
      users.back().name != L"user" + std::to_wstring(kMailboxes - 1) ||
      users.back().company != L"Example & Co") {
    std::fprintf(stderr, "the records do not match the reply\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  Env& env = GetEnv();
  if (!env.ok) {
    std::fprintf(stderr, "the stand-in did not start\n");
    return 1;
  }
  auto pugixml = [&] {
    std::vector<UserRecord> users;
    Check(PugixmlUserList(env.reply, users), users);
  };
  // the peer fetches the same reply over its own TLS connection before it parses it
  bench::PlainClient plain(env.server.Port());
  const std::string request =
      BuildRequestBytes(MakeCommand(104, 15, ElementLine(L"domain", L"example.com")), L"bench");
  std::string fetched;
  bench::RunPaired(
      "GetUserList of 100,000 mailboxes / OpenSSL + pugixml",
      [&] {
        std::string result;
        std::vector<UserRecord> users;
        Check(GetUserList(result, users, L"example.com"), users);
      },
      [&] {
        plain.Fetch(request, fetched, env.reply.size());
        std::vector<UserRecord> users;
        Check(PugixmlUserList(fetched, users), users);
      },
      1.2, pairs);
  bench::RunPaired(
      "ReadUserListReply / pugixml",
      [&] {
        std::string result;
        std::vector<UserRecord> users;
        Check(ReadUserListReply(env.reply, result, users), users);
      },
      pugixml, 1.5, pairs);
  return 0;
}
