// 10,000 small requests in a row (a reply of 77 bytes), each a whole round trip: through the
// shell's exchange host (the request functions' SendCommand, on the exchange thread, with the
// wait cursor and the busy indicator) against a plain OpenSSL client sending the same request
// bytes over its own TLS connection to the same stand-in (target 1.5x); and the same requests
// run inline, on a host that runs the exchange where it is asked, for the record (target 1.5x).
// Argument: the number of pairs (default 7).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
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
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/StandIn.h"

namespace {

constexpr int kRequests = 10000;

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  const std::string dir = bench::StartShellProgram(argc, argv, "exchange");
  UiTestScope ui;

  StandInServer server;
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  o.keepRequests = false;
  if (!server.Start(o)) Fail("the stand-in did not start");
  const std::string reply = StandInSuccessReply("<domain>example.com</domain>\r\n");
  server.SetReply("12213", reply);
  bench::StandInPin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);
  std::printf("reply: %zu bytes\n", reply.size());

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    CChildFrame* child = bench::OpenBenchChild(frame, server.Port());

    bench::PlainClient plain(server.Port());
    const std::string request = BuildRequestBytes(MakeCommand(122, 13), L"bench");
    std::string got;
    auto peer = bench::Repeat(kRequests, [&] {
      plain.Fetch(request, got);
      if (got != reply) Fail("the plain client read another reply");
    });
    auto ours = bench::Repeat(kRequests, [&] {
      if (SendCommand(122, 13) != reply) Fail("the request read another reply");
    });
    bench::RunPaired("10,000 small requests, shell's exchange host / OpenSSL client", ours, peer,
                     1.5, pairs);

    // the same connection's requests with the exchange run inline
    bench::BenchHost inline_;
    inline_.port = server.Port();
    if (!ConnectServer(L"127.0.0.1", server.Port(), inline_.socket)) Fail("no connection");
    IConnectionHost* shell = SetConnectionHost(&inline_);
    bench::RunPaired("10,000 small requests, run inline / OpenSSL client", ours, peer, 1.5, pairs);
    SetConnectionHost(shell);
    inline_.socket.Close();
    child->m_socket.Close();
  }
  server.Stop();
  RemoveShellHooks();
  std::filesystem::remove_all(dir);
  return 0;
}
