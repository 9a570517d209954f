// Renders admin's list and record views as the demo serves them over a fresh server folder:
// the administrators (with the one the folder was made with), the seeded queue, sessions,
// logs, statistics and quarantine, system information, and the areas kept in the demo table.
//   render_demo_lists <output folder>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "DemoFixture.h"
#include "DemoRenderFrame.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/groups/GroupArea.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/resources/AdminResources.h"
#include "admin/rules/RuleArea.h"
#include "admin/security/SecurityArea.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "tests/support/render/RenderScaffold.h"


namespace {
void RegisterAreas() {
  RegisterGroupArea();
  RegisterMonitoringArea();
  RegisterSecurityArea();
  RegisterAntispamArea();
  RegisterRuleArea();
}
}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const std::string folder = MakeDemoFolder();  // sets the registry to the folder
  setenv("VELMORA_LOCK_DIR", folder.c_str(), 1);
  StartRenderAdmin(argc, argv, RegisterAreas, Utf8ToWide(folder + "/"));
  UiTestScope ui;
  DemoRenderServer demo(folder);
  if (!demo.started) return 1;
  {
    CMainFrame frame;
    CChildFrame* child = OpenDemoChild(frame, demo.server);
    // The areas' id headers clash with one another: the nodes by number.
    const std::pair<int, const char*> views[] = {
        {kNodeSystemInfo, "demo-lists-system-info"},
        {40, "demo-lists-administrators"},
        {7, "demo-lists-schedules"},
        {5, "demo-lists-pop3"},
        {16, "demo-lists-certificates"},
        {18, "demo-lists-public-folders"},
        {41, "demo-lists-public-contacts"},
        {43, "demo-lists-queue"},
        {48, "demo-lists-sessions"},
        {51, "demo-lists-log-smtp"},
        {64, "demo-lists-log-admin"},
        {45, "demo-lists-service-stats"},
        {46, "demo-lists-traffic"},
        {47, "demo-lists-mailbox-stats"},
        {31, "demo-lists-quarantine"},
        {32, "demo-lists-spam-stats"},
        {13, "demo-lists-monitor-rules"},
        {11, "demo-lists-templates"},
    };
    for (const auto& [node, name] : views) {
      child->ShowNode(node);
      out.Save(frame, name);
    }
    child->SendClose();
  }
  return out.failures ? 1 : 0;
}
