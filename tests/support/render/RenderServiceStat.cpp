// Renders the statistics windows to PNG files: the System Status category view, the
// per-service statistics tree, the traffic chart by day and by month, and the per-mailbox
// statistics with each page of its detail sheet (scripted replies of the stand-in on
// loopback).
//   render_service_stat_windows <output folder>
#include <ctime>
#include <filesystem>

#include "admin/monitoring/MailboxStatIds.h"
#include "admin/monitoring/MailboxStatSheet.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/monitoring/TrafficChartView.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/MailboxStatStandIn.h"
#include "tests/support/standin/MonitorStandIn.h"

namespace fs = std::filesystem;

// Most views here are fed by fixed replies set per command number, so the order of SetReply and
// ShowNode decides what a picture contains. The chart data is built first, relative to the current
// day, and the two forms of it are swapped in turn under one command. The mailbox list gets its
// replies later, and the detail sheet is filled from a text without a request.
int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-stat");
  StartRenderAdmin(argc, argv, RegisterMonitoringArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  MonitorStandIn model(server);
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  // The byte counts differ in scale, so the view has to format both: 73400320 is 70 * 1024 * 1024,
  // and 1536 is one and a half times 1024.
  server.SetReply("12115", StandInReply(StandInSuccessReply(
                               "<stat><smtp><connect>1520</connect><connfailed>12</connfailed>"
                               "<authfailed>31</authfailed><sendmsgs>1404</sendmsgs>"
                               "<sendbytes>73400320</sendbytes><filtermsgs>88</filtermsgs></smtp>"
                               "<pop3><connect>610</connect><retrbytes>1536</retrbytes></pop3>"
                               "<queue><msgs>1380</msgs><bytes>70254592</bytes></queue></stat>")));
  // The closing tag is left off here and in month, and is added when the reply is set.
  std::string day = "<stat>";
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Sets the time to 00:30 local time, so each sample lies in the middle of its hour and not on a
  // boundary. The -1 lets mktime find out whether summer time applies.
  t.tm_hour = 0, t.tm_min = 30, t.tm_sec = 0, t.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&t);
  // One sample per hour, with a count that looks uneven but is the same in each run: hours 0 to 3
  // give 20, 57, 94 and 41, and the result stays between 20 and 109.
  for (int h = 0; h < 24; ++h)
    day += "<smtp><time>" + std::to_string(midnight + h * 3600) + "</time><connect>" +
           std::to_string(20 + (h * 37) % 90) + "</connect></smtp>";
  std::string month = "<stat>";
  // The month form has a day index from 0 to 29 in place of a time. The counts stay between 300
  // and 699: index 1 gives 353, and index 8 gives 324 because 424 wraps at 400.
  for (int d = 0; d < 30; ++d)
    month += "<smtp><days>" + std::to_string(d) + "</days><connect>" +
             std::to_string(300 + (d * 53) % 400) + "</connect></smtp>";

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->GetLeftView().FillTree();
    child->ShowNode(42);
    out.Save(frame, "stat-category-status");
    child->ShowNode(1);
    out.Save(frame, "stat-category-setup");
    child->ShowNode(49);
    out.Save(frame, "stat-category-logs");
    child->ShowNode(kNodeServiceStats);
    out.Save(frame, "stat-services");
    server.SetReply("12113", StandInReply(StandInSuccessReply(day + "</stat>")));
    child->ShowNode(kNodeTrafficChart);
    out.Save(frame, "stat-traffic-day");
    auto* flow = dynamic_cast<CSystemFlowView*>(child->GetNodeView(kNodeTrafficChart));
    // Both periods use command 12113, so the reply is exchanged before the period is switched. The
    // other way round the chart would ask while the day data is still set.
    server.SetReply("12113", StandInReply(StandInSuccessReply(month + "</stat>")));
    if (flow) flow->SelectComboItem(kCtlFlowPeriod, 1);
    out.Save(frame, "stat-traffic-month");
    frame.SetWindowSize(900, 600);  // a laptop's screen
    out.Save(frame, "stat-traffic-month-900x600");
    // Back to the day data before period 0 is chosen, for the same reason as above.
    server.SetReply("12113", StandInReply(StandInSuccessReply(day + "</stat>")));
    if (flow) flow->SelectComboItem(kCtlFlowPeriod, 0);
    out.Save(frame, "stat-traffic-day-900x600");
    frame.SetWindowSize(1200, 640);

    server.SetReply("10315",
                    StandInReply(MailboxStatDomainsReply({"example.com", "sales.example.org"})));
    std::vector<StandInMailboxStat> rows = GeneratedMailboxStats(40, "example.com");
    server.SetReply("13713", StandInReply(MailboxStatListReply(rows)));
    // The window was opened without a primary domain. It gets one before the mailbox node is
    // shown, matching the domain of the 40 generated rows.
    child->m_data.primaryDomain = L"example.com";
    child->ShowNode(kNodeMailboxStats);
    out.Save(frame, "stat-mailboxes");

    StandInStatItems visit, send, recv;
    // Each step goes back 5400 seconds, so twelve entries reach 16.5 hours into the past. The
    // remainders mix the values: entries 0, 3, 6 and 9 are POP3, entries 0, 4 and 8 have the
    // password error, and odd and even entries differ in folder and remote flag.
    for (int i = 0; i < 12; ++i) {
      const std::string t = std::to_string(now - i * 5400);
      visit.push_back({{"timestamp", t},
                       {"clientip", "192.0.2." + std::to_string(10 + i)},
                       {"type", i % 3 ? "IMAP4" : "POP3"},
                       {"result", i % 4 ? "OK" : "Password error"}});
      send.push_back({{"timestamp", t},
                      {"clientip", "192.0.2.7"},
                      {"rcptto", "ann@example.com;bob@example.net"},
                      {"local", "1"},
                      {"remote", "1"},
                      {"size", std::to_string(2048 * (i + 1))},
                      {"queueid", "Q2026122700" + std::to_string(i)}});
      recv.push_back({{"timestamp", t},
                      {"clientip", "198.51.100.4"},
                      {"from", "news@example.net"},
                      {"remote", i % 2 ? "1" : "0"},
                      {"size", std::to_string(4096 * (i + 1))},
                      {"queueid", "R2026122700" + std::to_string(i)},
                      {"folder", i % 2 ? "INBOX" : "&ZeVnLIqe-"},
                      {"storeid", "S" + std::to_string(i)}});
    }
    CMailUserStatSheet sheet(kStrMailStatSheet, &frame, 0);
    // The reply is set before Create, so the pages have their rows when they are built.
    sheet.SetReply(L"user1@example.com", MailboxDetailReplyText(visit, send, recv));
    if (sheet.Create(&frame)) {
      // One name for each page, in page order. The loop below runs to the page count of the sheet,
      // so a page added there needs a name here.
      const char* names[] = {"stat-mailbox-1-access", "stat-mailbox-2-sending",
                             "stat-mailbox-3-receiving"};
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        out.Save(sheet, names[i]);
      }
    }
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  // The server stops before model, which was built on it, is destroyed at the end of main.
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
