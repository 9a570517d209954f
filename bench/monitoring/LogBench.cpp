// A 1 GB log in the SMTP log view, streamed by the stand-in on loopback:
//  - CLogView::Refresh (request, content decoded into the text as the reply arrives, the end
//    shown and painted) against a plain OpenSSL client reading the same reply from the same
//    stand-in (target 1.3x);
//  - the resident memory the load adds at its peak (target at most 2.5 times the log's size)
//    and what stays once the log is shown (at most 1.3 times);
//  - find-next of a word near the end against grep -F -b -m1 on the same text as a file
//    (target 2x), and without regard to case against grep -F -i -b -m1 (target 3x).
// Arguments: the number of pairs (default 5), the log's size in MB (default 1024).
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <openssl/ssl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/monitoring/LogView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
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
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/LogStandIn.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::PlainClient;

constexpr const char* kMarker = "Zq7MarkerWord";

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// The log: one megabyte of generated lines sent again and again, then a tail that holds the
// marker once, a few lines before the end.
struct GeneratedReply {
  std::string head, block, tail;
  size_t repeats = 0;
  uint64_t ContentBytes() const { return block.size() * repeats + tail.size(); }
  StandInReply Reply() const {
    StandInReply r;
    r.text = head;
    auto sent = std::make_shared<size_t>(0);
    r.stream = [this, sent](std::string& chunk) {
      if (*sent > repeats) return false;
      chunk = *sent < repeats ? block : tail + "</content>\r\n</protocol>\r\n";
      ++*sent;
      return true;
    };
    return r;
  }
};

GeneratedReply MakeReply(uint64_t megabytes) {
  GeneratedReply g;
  g.head =
      "<protocol>\r\n<logdays>30</logdays>\r\n<filelist>smtp.log;</filelist>\r\n"
      "<filename>smtp.log</filename>\r\n<content>";
  for (uint64_t n = 0; g.block.size() < (1u << 20); ++n) g.block += LogStandIn::GeneratedLogLine(n);
  g.repeats = size_t(megabytes * (1u << 20) / g.block.size());
  for (uint64_t n = 0; n < 40; ++n) {
    if (n == 30) g.tail += std::string("2026-12-27 23:59:59.000 [99999999] alert ") + kMarker + "\r\n";
    g.tail += LogStandIn::GeneratedLogLine(50000000 + n);
  }
  return g;
}

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0 && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}
bool ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  return bool(f);
}

double Seconds(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 5);
  const uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const std::string dir = bench::StartShellProgram(argc, argv, "log", RegisterMonitoringArea);
  UiTestScope ui;

  const GeneratedReply log = MakeReply(megabytes);
  const uint64_t logBytes = log.ContentBytes();
  const size_t replyBytes = log.head.size() + logBytes + 27;
  std::printf("log: %.1f MB in the reply's content\n", double(logBytes) / (1 << 20));

  StandInServer server;
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  o.keepRequests = false;
  if (!server.Start(o)) Fail("the stand-in did not start");
  server.SetHandler([&log](const StandInRequest& r) -> StandInReply {
    if (r.code == "11713") return log.Reply();
    return StandInSuccessReply();
  });
  bench::StandInPin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    frame.ShowWindow(true);
    CChildFrame* child = bench::OpenBenchChild(frame, server.Port());
    child->ShowNode(0);  // a quiet node first: a log view loads when shown
    auto* view = dynamic_cast<CLogView*>(child->GetNodeView(kNodeLogSmtp));
    if (!view) Fail("no SMTP log view");

    // ---- memory: the peak the load adds, and what the shown log keeps
    malloc_trim(0);
    const long base = StatusKb("VmRSS");
    if (!ResetPeak()) std::printf("(the peak cannot be reset: it counts from the start)\n");
    const long peakBefore = StatusKb("VmHWM");
    child->ShowNode(kNodeLogSmtp);
    view->UpdateWindow();
    const long peak = StatusKb("VmHWM");
    const long held = StatusKb("VmRSS");
    if (view->LogText().Text().Size() != logBytes) Fail("the view did not load the whole log");
    const double size = double(logBytes) / 1024;
    std::printf("memory: base %.0f MB; peak while loading +%.0f MB = %.2fx the log (target 2.5x: "
                "%s); held once shown +%.0f MB = %.2fx (target 1.3x: %s)%s\n",
                base / 1024.0, (peak - base) / 1024.0, (peak - base) / size,
                (peak - base) / size <= 2.5 ? "met" : "MISSED", (held - base) / 1024.0,
                (held - base) / size, (held - base) / size <= 1.3 ? "met" : "MISSED",
                peakBefore > peak ? " (peak not reset)" : "");
    std::fflush(stdout);

    // ---- time from the request to the shown end
    PlainClient plain(server.Port());
    const std::string request =
        BuildRequestBytes(MakeCommand(117, 13, ElementLine(L"date", L"20261227") +
                                                   ElementLine(L"filename", L"smtp.log")),
                          L"bench");
    std::string peerReply;
    bench::RunPaired(
        "CLogView::Refresh, 1 GB log to its shown end / OpenSSL client reading the reply",
        [&] {
          if (!view->Refresh()) Fail("refresh failed");
          view->UpdateWindow();
          if (view->LogText().GetLastVisibleLine() + 1 != view->LogText().GetLineCount())
            Fail("the end is not shown");
        },
        [&] {
          if (plain.Fetch(request, peerReply, replyBytes) < logBytes) Fail("short peer reply");
        },
        1.3, pairs,
        [&](bool) {
          // neither side pays for dropping the last run's log
          peerReply.clear();
          peerReply.shrink_to_fit();
          view->LogText().Clear();
          malloc_trim(0);
        });
    peerReply.clear();
    peerReply.shrink_to_fit();
    if (view->LogText().Text().Size() != logBytes && !view->Refresh()) Fail("reload failed");

    // ---- find-next of the marker near the end, against grep on the same text as a file
    const std::string file = dir + "/smtp.log.txt";
    {
      const std::string_view t = view->LogText().Text().Bytes();
      std::ofstream f(file, std::ios::binary);
      f.write(t.data(), std::streamsize(t.size()));
    }
    const std::string_view text = view->LogText().Text().Bytes();
    const std::int64_t expected = std::int64_t(text.find(kMarker));
    std::string lower = kMarker;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto grep = [&](const char* flags, const std::string& word) {
      const std::string cmd =
          "LC_ALL=C grep " + std::string(flags) + " '" + word + "' '" + file + "' > /dev/null";
      if (std::system(cmd.c_str()) != 0) Fail("grep found nothing");
    };
    bench::RunPaired(
        "find-next, word near the end / grep -F -b -m1",
        [&] {
          if (view->LogText().Find(Utf8ToWide(kMarker), 0, true, false) != expected)
            Fail("find missed");
        },
        [&] { grep("-F -b -m1", kMarker); }, 2.0, pairs);
    bench::RunPaired(
        "find-next without case / grep -F -i -b -m1",
        [&] {
          if (view->LogText().Find(Utf8ToWide(lower), 0, false, false) != expected)
            Fail("find missed");
        },
        [&] { grep("-F -i -b -m1", lower); }, 3.0, pairs);
    std::printf("select all + copy of the shown log: %.3f s\n", Seconds([&] {
                  view->OnSelectAll();
                  view->OnCopy();
                }));
    ui.clipboardUtf8.clear();
    ui.clipboardUtf8.shrink_to_fit();
    std::filesystem::remove(file);
    child->SendClose();
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
