// SendRequest receiving a 50 MB reply over loopback TLS, against a plain OpenSSL client that
// reads the same reply from the same stand-in server, run in pairs (bench/support/Paired.h).
// Target: at least 0.7x the plain client's throughput, so a time ratio within 1.43x.
// Argument: the number of pairs (default 7).
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "tests/support/standin/StandIn.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr size_t kReplyBytes = 50u * 1024 * 1024;

class BenchHost : public IConnectionHost {
 public:
  CBlockSocket socket;
  unsigned port = 0;
  bool HasMainWindow() override { return true; }
  bool GetActiveConnection(ActiveConnection& out) override {
    out.socket = &socket;
    out.host = L"127.0.0.1";
    out.port = port;
    out.session = L"bench-session";
    return true;
  }
  void SetBusy(bool) override {}
  CertificateTrust AskCertificateTrust(const std::wstring&, unsigned,
                                       const TlsPeerCertificate&) override {
    return CertificateTrust::Cancel;
  }
};

class OnePin : public ICertificatePinStore {
 public:
  std::string pin;
  std::string FindPin(const std::wstring&, unsigned) override { return pin; }
  void SavePin(const std::wstring&, unsigned, const std::string& fp) override { pin = fp; }
};

struct World {
  std::string dir;
  StandInServer server;
  BenchHost host;
  OnePin pins;
  std::string reply;
  std::string requestBytes;

  World() {
    char tmpl[] = "/tmp/roundtrip-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/u");
    std::filesystem::create_directories(dir + "/m");
    setenv("VELMORA_REGISTRY_USER_DIR", (dir + "/u").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir + "/m").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    if (!server.Start(o)) std::abort();
    std::string body = "<content>";
    body.append(kReplyBytes, 'm');
    body += "</content>\r\n";
    reply = StandInSuccessReply(body);
    server.SetReply("11713", reply);
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);
    requestBytes = BuildRequestBytes(MakeCommand(117, 13), L"bench-session");
  }
  ~World() {
    host.socket.Close();
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
    std::filesystem::remove_all(dir);
  }
};

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// A plain OpenSSL client on one TLS connection: sends the same request bytes and reads the
// reply until the end marker, keeping it in memory or (keep false) only counting it. The
// counting client is the stand-in's own pace, the floor for any client on this server.
struct PlainClient {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  int fd = -1;
  SSL* ssl = nullptr;
  std::unique_ptr<char[]> buf{new char[1 << 16]};

  explicit PlainClient(unsigned port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) <= 0) std::abort();
  }
  ~PlainClient() {
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
  }
  size_t Fetch(const std::string& request, size_t expected, bool keep) {
    if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) <= 0) std::abort();
    std::string r;
    size_t counted = 0;
    for (;;) {
      int n = SSL_read(ssl, buf.get(), 1 << 16);
      if (n <= 0) break;
      if (!keep) {
        counted += static_cast<size_t>(n);
        if (counted >= expected) break;
        continue;
      }
      r.append(buf.get(), static_cast<size_t>(n));
      if (r.size() >= 13 && r.compare(r.size() - 13, 13, "</protocol>\r\n") == 0) break;
    }
    benchmark::DoNotOptimize(r.data());
    return keep ? r.size() : counted;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  World w;
  PlainClient plain(w.server.Port());
  auto ours = [&] {
    std::string r = SendRequest(MakeCommand(117, 13), nullptr, 300);
    if (r.size() != w.reply.size()) Fail("short reply");
  };
  auto peer = [&] {
    if (plain.Fetch(w.requestBytes, w.reply.size(), true) != w.reply.size()) Fail("short reply");
  };
  bench::RunPaired("SendRequest, 50 MB reply (spool file)", ours, peer, 1.43, pairs);
  // The same without a spool file (no temporary folder): the reply is collected in memory.
  setenv("TMPDIR", (w.dir + "/missing").c_str(), 1);
  bench::RunPaired("SendRequest, 50 MB reply (in memory)", ours, peer, 1.43, pairs);
  setenv("TMPDIR", w.dir.c_str(), 1);
  // The stand-in's own pace, against the keeping client: how much of the peer is the server.
  bench::RunPaired(
      "server pace (counting client) / keeping client",
      [&] {
        if (plain.Fetch(w.requestBytes, w.reply.size(), false) != w.reply.size())
          Fail("short reply");
      },
      peer, 1.0, pairs);
  return 0;
}
