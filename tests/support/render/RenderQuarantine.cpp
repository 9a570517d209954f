// Renders the quarantine list with rows, the quarantine settings dialog, the embedded-image
// filter with keywords and the spam statistics with rows to PNG files, served by the
// quarantine stand-in on loopback.
//   render_quarantine <output folder>
#include <ctime>
#include <filesystem>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/antispam/QuarantineSetupDlg.h"
#include "tests/support/antispam/AntispamStandIn.h"
#include "tests/support/antispam/QuarantineStandIn.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-quarantine");
  StartRenderAdmin(argc, argv, RegisterAntispamArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  AntispamStandIn store;
  QuarantineStandIn quarantine(store.Handler());
  server.SetHandler(quarantine.Handler());
  store.SetBlock(
      "<embedfilter><enable>1</enable><external>1</external><maxsize>500</maxsize>"
      "<filterword>casino;free money;Viagra;lottery winner;crypto offer</filterword></embedfilter>");
  quarantine.SetDays({"2026-12-24", "2026-12-25", "2026-12-26"});
  using Item = QuarantineStandIn::Item;
  // Ten characters of year, month and day plus the terminating null need 11 of the 16 bytes.
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
  // The items are filed under the local date of the run and that same date is made the current
  // day, so the two must use one string.
  quarantine.SetCurrentDay(today);
  quarantine.SetItems(today, {
      Item{{"id", "7"}, {"time", "1798360000"}, {"sender", "promo@bulk.example.net"},
           {"to", "alice@example.com"}, {"subject", "You have won a prize"}, {"size", "15360"},
           {"info", "Spam score 9.2"}, {"ip", "203.0.113.7"}},
      Item{{"id", "12"}, {"time", "1798350000"}, {"sender", ""}, {"from", "news@offers.example.org"},
           {"to", "bob@example.com"}, {"subject", "Weekly deals"}, {"size", "512"},
           {"info", "RBL zen.spamhaus.example"}, {"ip", "198.51.100.23"}},
      Item{{"id", "30"}, {"time", "1798340000"}, {"sender", "billing@pay.example.com"},
           {"to", "carol@example.com"}, {"subject", "Invoice overdue"}, {"size", "2097152"},
           {"info", "Image keyword: lottery winner"}, {"ip", "192.0.2.99"}}});
  quarantine.SetStats({{{"type", "RBL"}, {"item", "zen.spamhaus.example"}, {"total", "1542"}},
                       {{"type", "Greylisting"}, {"item", "203.0.113.40"}, {"total", "37"}},
                       {{"type", "Embed image filter"}, {"item", "lottery winner"}, {"total", "9"}},
                       {{"type", "Bad list"}, {"item", "bulk.example.net"}, {"total", "120"}}});

  {
    // The frame and dialog live in their own block, so they are destroyed while the server still
    // runs and the pin is still set.
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1280, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    const std::pair<int, const char*> views[] = {{kNodeQuarantine, "antispam-quarantine"},
                                                 {kNodeEmbedFilter, "antispam-embed-filter"},
                                                 {kNodeSpamStat, "antispam-spam-statistics"}};
    for (const auto& [node, name] : views) {
      child->ShowNode(node);
      child->RefreshCurrentView();
      out.Save(frame, name);
    }
    CQuarantineSetupDlg d(&frame);
    d.m_notify = 1;
    d.m_hours = L"24";
    d.m_days = L"30";
    d.m_webmailUrl = L"https://mail.example.com/webmail";
    d.Create(&frame);
    out.Save(d, "antispam-quarantine-settings");
  }
  // The pin store is a local of main that was registered by address, so it is taken out before it
  // goes out of scope.
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
