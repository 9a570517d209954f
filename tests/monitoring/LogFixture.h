#pragma once
// Connection windows logged in to a stand-in server that keeps per-service log files, with
// the log views the frames made, and a UI test scope.
#include <ctime>
#include <string>
#include <vector>

#include "admin/monitoring/LogView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "platform/system/Clock.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/LogStandIn.h"

class LogFixture : public AdminFrameFixture {
 protected:
  void SetUp() override { SetUpFrame("logs", RegisterMonitoringArea); }
  void TearDown() override {
    AdminFrameFixture::TearDown();
    RemoveLogOpenFolder();
  }
  static CLogView& LogViewOf(CChildFrame& f, int node) {
    auto* v = dynamic_cast<CLogView*>(f.GetNodeView(node));
    EXPECT_NE(v, nullptr) << node;
    return *v;
  }
  // Today as the views send it, by the clock they read.
  static std::string Today() { return DayText(platform::WallClockNow()); }
  // The day of a moment as the views send it ("YYYYMMDD").
  static std::string DayText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%Y%m%d", &tm);
    return b;
  }
  static std::string Text(CLogView& v) { return std::string(v.LogText().Text().Bytes()); }
  std::vector<StandInRequest> LogReads() const { return Requests("11713"); }

  LogStandIn logs{server};
};
