// Peak memory of GetDomains on a 100 MB reply from the stand-in over TLS on loopback (target:
// peak RSS at most 4 times the reply). Two replies of that size: items with every element of
// the record as a server sends them, and minimal items (a domain name only), where the
// records themselves outweigh the reply. Each runs in a process of its own, whose peak RSS
// (getrusage) is measured before and after; the reply is made as it is sent, so the
// stand-in holds no copy of it. What the records hold on the heap (their texts) is counted
// apart from their own size, and the rest of the peak is the read's: the reply and the
// parser's index of its elements. A third run takes the minimal reply as text only
// (SendCommand), which shows what the exchange itself holds at its peak: the reply once.
//   domain_list_memory_bench [full|minimal|text]
#include "admin/connection/Connection.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/Records.h"
#include "bench/support/BenchConnection.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kReplyBytes = std::size_t{100} << 20;
constexpr double kTarget = 4.0;

// Heap bytes in use, mapped blocks included.
double HeapMiB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1 << 20);
}

long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One item with every field of the domain record, texts as a server fills them.
std::string FullItem(std::size_t n) {
  const std::string id = std::to_string(n);
  std::string s = "<item>";
  for (const auto& f : DomainFields().Fields()) {
    std::string value;
    if (f.name == "domainid")
      value = id;
    else if (f.name == "domain")
      value = "d" + id + ".example.org";
    else if (f.name == "description")
      value = "Domain number " + id;
    else if (f.name == "mailstorepath" || f.name == "ftpstorepath")
      value = "/var/velmora/d" + id;
    else if (f.name == "adminmailbox")
      value = "postmaster";
    else if (f.name == "rights")
      value = "1111111111111111";
    else if (f.kind != FieldKind::Text)
      value = std::to_string((n * 7 + f.name.size()) % 100000);
    s += '<';
    s += f.name;
    s += '>';
    s += value;
    s += "</";
    s += f.name;
    s += ">\r\n";
  }
  return s + "</item>\r\n";
}

std::string MinimalItem(std::size_t n) {
  return "<item><domain>d" + std::to_string(n) + ".example.org</domain></item>";
}

enum Run { kFull, kMinimal, kText };
const char* const kRunNames[] = {"full", "minimal", "text"};

int RunOne(Run run) {
  const bool full = run == kFull;
  char tmpl[] = "/tmp/velmora-domain-memory-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  setenv("VELMORA_REGISTRY_USER_DIR", tmpl, 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", tmpl, 1);
  setenv("TMPDIR", tmpl, 1);
  InitSocketLibrary();
  bench::BenchHost host;
  bench::BenchPins pins;
  StandInServer server;
  StandInOptions options;
  options.protocolKey = GetSharedServerSettings().adminProtocolKey;
  options.keepRequests = false;
  if (!server.Start(options)) return 1;
  // the items as they go out, until the reply has its size
  struct Made {
    std::size_t bytes = 0, items = 0;
    bool ended = false;
  };
  auto made = std::make_shared<Made>();
  const std::string head = "<protocol>\r\n<result>success</result>\r\n<domain>\r\n";
  const std::string tail = "</domain>\r\n</protocol>\r\n";
  StandInReply reply(head);
  made->bytes = head.size();
  reply.stream = [made, full, tail](std::string& chunk) {
    if (made->ended) return false;
    chunk.clear();
    while (chunk.size() < (std::size_t{1} << 16) &&
           made->bytes + chunk.size() + tail.size() < kReplyBytes)
      chunk += full ? FullItem(made->items++) : MinimalItem(made->items++);
    if (made->bytes + chunk.size() + tail.size() >= kReplyBytes || chunk.empty()) {
      chunk += tail;
      made->ended = true;
    }
    made->bytes += chunk.size();
    return true;
  };
  server.SetReply("10315", reply);
  host.port = server.Port();
  pins.pin = server.Fingerprint();
  SetConnectionHost(&host);
  SetCertificatePinStore(&pins);
  if (!ConnectServer(L"127.0.0.1", host.port, host.socket)) return 1;
  const long before = PeakKiB();
  const double heapBefore = HeapMiB();
  bool ok = false;
  if (run == kText) {
    const std::string text = SendCommand(103, 15, {}, kLongReceiveTimeout);
    const double replyMiB = double(made->bytes) / (1 << 20);
    const double peakMiB = double(PeakKiB() - before) / 1024;
    std::printf("text     reply %.1f MiB taken as text: the request's peak RSS %.0f MiB = %.2f x the reply\n",
                replyMiB, peakMiB, peakMiB / replyMiB);
    ok = text.size() == made->bytes;
  } else {
    std::string result;
    std::vector<DomainRecord> domains;
    const ListOutcome outcome = GetDomains(result, domains);
    const long peak = PeakKiB();
    // the reply and the parser are gone once GetDomains has returned
    const double records = HeapMiB() - heapBefore;
    const double ownSize = double(domains.size() * sizeof(DomainRecord)) / (1 << 20);
    const double replyMiB = double(made->bytes) / (1 << 20);
    const double peakMiB = double(peak) / 1024;
    std::printf(
        "%-8s reply %.1f MiB, %zu domains (read %zu, outcome %d): peak RSS %.0f MiB "
        "(%.0f MiB before the request) = %.2f x the reply; the records %.0f MiB (%.0f MiB their "
        "own size, %.0f MiB their texts), the read itself %.0f MiB = %.2f x the reply; "
        "target %.1f x: %s\n",
        kRunNames[run], replyMiB, made->items, domains.size(), int(outcome), peakMiB,
        double(before) / 1024, peakMiB / replyMiB, records, ownSize, records - ownSize,
        peakMiB - double(before) / 1024 - records,
        (peakMiB - double(before) / 1024 - records) / replyMiB, kTarget,
        peakMiB <= kTarget * replyMiB ? "met" : "MISSED");
    ok = outcome == kListRead && domains.size() == made->items;
  }
  host.socket.Close();
  SetConnectionHost(nullptr);
  SetCertificatePinStore(nullptr);
  server.Stop();
  std::filesystem::remove_all(tmpl);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Run> runs;
  const std::string only = argc > 1 ? argv[1] : "";
  for (Run r : {kFull, kMinimal, kText})
    if (only.empty() || only == kRunNames[r]) runs.push_back(r);
  int failed = 0;
  for (Run run : runs) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      const int rc = RunOne(run);
      std::fflush(stdout);
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed ? 1 : 0;
}
