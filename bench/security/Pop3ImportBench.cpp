// CPop3View::OnImport of a file of 5,000 accounts (5,000 add requests over TLS to the stand-in
// on loopback, each reply read, then one refresh of the 5,000 accounts), against a plain
// OpenSSL client sending the same 5,000 add requests over one TLS connection, their command
// enciphered with the stand-in's own cipher code, reading each reply, then reading the list
// once. Target: at least 0.7 times the plain client's rate (a time ratio of at most 1.43).
// Argument: the number of pairs (default 5).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "admin/connection/Connection.h"
#include "admin/connection/Pop3Requests.h"
#include "admin/resources/AdminResources.h"
#include "admin/security/Pop3View.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "bench/support/ShellBench.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/security/CertPop3StandIn.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::PlainClient;

constexpr int kAccounts = 5000;

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// The import file: one "pop3" element of accounts as a list reply carries them.
std::string ImportFile() {
  std::string f = "<pop3>\r\n";
  for (int i = 0; i < kAccounts; ++i) {
    const std::string n = std::to_string(i);
    f += "<item><pop3id>" + n + "</pop3id><host>pop" + n + ".example.net</host><port>110</port>"
         "<username>user" + n + "</username><password>" +
         EncodePop3Password(L"secret-" + std::wstring(n.begin(), n.end()),
                            L"user" + std::wstring(n.begin(), n.end())) +
         "</password><timeout>300</timeout><maxsize>0</maxsize><maxtotal>0</maxtotal>"
         "<deliverytype>0</deliverytype><deliveryaddr>user" + n + "@example.com</deliveryaddr>"
         "<errordeal></errordeal><errordeliveryaddr></errordeliveryaddr><savecopy>0</savecopy>"
         "<savedays>0</savedays><enable>1</enable><autoreplace>0</autoreplace>"
         "<usessl>0</usessl><parsefield>111110</parsefield><userfield></userfield></item>\r\n";
  }
  return f + "</pop3>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 5);
  const std::string dir = bench::StartShellProgram(argc, argv, "pop3", RegisterSecurityArea);
  UiTestScope ui;

  StandInServer server;
  Pop3StandIn pop3;
  server.SetHandler([&](const StandInRequest& r) -> StandInReply {
    if (auto reply = pop3.Handle(r)) return *reply;
    return StandInReply(StandInRefusalReply("failure", 1003));
  });
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  o.keepRequests = false;
  if (!server.Start(o)) Fail("the stand-in did not start");
  bench::StandInPin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);

  const std::string file = ImportFile();
  const std::string path = dir + "/pop3.txt";
  std::ofstream(path, std::ios::binary) << file;
  const std::vector<std::wstring> bodies = Pop3ImportBodies(file);
  if (bodies.size() != size_t(kAccounts)) Fail("the import file does not hold every account");
  std::vector<std::string> utf8Bodies;
  for (const std::wstring& b : bodies) utf8Bodies.push_back(WideToUtf8(b));
  std::printf("import file: %d accounts, %zu bytes\n", kAccounts, file.size());

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    CChildFrame* child = bench::OpenBenchChild(frame, server.Port());
    child->ShowNode(kNodePop3);
    auto* view = dynamic_cast<CPop3View*>(child->GetNodeView(kNodePop3));
    if (!view) Fail("no POP3 view");

    PlainClient plain(server.Port());
    const std::string session = "<session>" + server.Encipher("bench") + "</session>\r\n";
    const std::string listRequest = "<protocol>\r\n" + session + "<command>" +
                                    server.Encipher("11215") + "</command>\r\n</protocol>\r\n";
    bench::RunPaired(
        "CPop3View::OnImport, 5,000 accounts / OpenSSL client, same requests",
        [&] {
          ui.fileAnswers.push_back(std::wstring(path.begin(), path.end()));
          view->OnImport();
          if (view->ShownRows().size() != size_t(kAccounts)) Fail("the import lost accounts");
        },
        [&] {
          for (const std::string& body : utf8Bodies) {
            const std::string request = "<protocol>\r\n" + session + "<command>" +
                                        server.Encipher("11210") + "</command>\r\n" + body +
                                        "</protocol>\r\n";
            const std::string reply = plain.Fetch(request);
            if (reply.find("success") == std::string::npos) Fail("the plain add failed");
          }
          const std::string list = plain.Fetch(listRequest);
          benchmark::DoNotOptimize(list.data());
          if (pop3.Accounts().size() != size_t(kAccounts)) Fail("the plain client lost accounts");
        },
        1.0 / 0.7, pairs, [&](bool) { pop3.Clear(); });
    child->SendClose();
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
