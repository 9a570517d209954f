#pragma once
// A connection window logged in to a stand-in that keeps the server's services and backup
// settings, with the service list and the backup view the frame made.
#include <string>
#include <vector>

#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/monitoring/ServiceView.h"
#include "admin/shell/LeftView.h"
#include "admin/system/SystemArea.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/BackupStandIn.h"

class BackupFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    SetUpFrame("backup", [] {
      RegisterMonitoringArea();
      RegisterSystemArea();
    });
  }
  CChildFrame& OpenFrame(int adminType = 1) {
    CChildFrame& f = OpenChild(server.Port(), L"admin", adminType);
    f.GetLeftView().FillTree();
    ui.ClearBoxes();
    server.ClearRequests();
    return f;
  }
  static CSystemServiceView& ServiceView(CChildFrame& f) {
    auto* v = dynamic_cast<CSystemServiceView*>(f.GetNodeView(kNodeServices));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static CSystemBackupView& BackupView(CChildFrame& f) {
    auto* v = dynamic_cast<CSystemBackupView*>(f.GetNodeView(kNodeBackup));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The boxes since the last call, as string ids.
  std::vector<int> TakeBoxIds() {
    std::vector<int> out;
    for (auto& b : ui.Boxes()) out.push_back(b.stringId);
    ui.ClearBoxes();
    return out;
  }
  std::vector<std::string> Bodies(const std::string& code) const {
    std::vector<std::string> out;
    for (auto& r : Requests(code)) out.push_back(BackupStandIn::Body(r.raw));
    return out;
  }

  BackupStandIn model{server};
};
