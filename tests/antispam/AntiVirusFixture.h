/*
 * Starts the server, attaches the handler that answers for it and loads the main frame, in that
 * order, because the frame is given the running server's fingerprint. Tests then open the view,
 * act on its pages and compare the write bodies the handler recorded. TearDown also fails a test
 * whose write bodies did not parse.
 */
#pragma once
// One connection window logged in to a stand-in server that holds an anti-virus settings
// document, with the "Anti-Virus Setup" view the frame made.
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "admin/antispam/AntiVirusArea.h"
#include "admin/antispam/AntiVirusIds.h"
#include "admin/antispam/AntiVirusView.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Controls.h"
#include "shared/codec/TextConv.h"
#include "tests/support/antivirus/AntiVirusStandIn.h"
#include "tests/support/frame/AdminFrameFixture.h"

class AntiVirusFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // Makes the C library read the new TZ value.
    tzset();
    DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
    PrepareFolder("antivirus", RegisterAntiVirusArea);
    ASSERT_TRUE(StartStandIn(server));
    handler = std::make_unique<AntiVirusStandIn>(Document());
    handler->Attach(server);
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
  }
  void TearDown() override {
    // A failed ASSERT_TRUE leaves SetUp before handler is made, so it can be null here.
    if (handler) {
      auto errors = handler->Settings().ParseErrors();
      // The message is evaluated only on failure, so front() is not called on an empty list.
      EXPECT_TRUE(errors.empty()) << "a write body expat refused: " << errors.front();
    }
    AdminFrameFixture::TearDown();
  }
  virtual std::string Document() const { return antivirus_replies::Current(); }

  // The view of a new connection window, read once.
  CAntiVirusView& OpenView(bool refresh = true) {
    CChildFrame& f = OpenChild(server.Port(), L"admin", 1);
    auto* v = dynamic_cast<CAntiVirusView*>(f.GetNodeView(kNodeAntiVirus));
    EXPECT_NE(v, nullptr);
    if (refresh) {
      EXPECT_TRUE(v->Refresh());
    }
    TakeBoxes();
    return *v;
  }
  static bool Modified(const CAntiVirusView& v) {
    // Both buttons must be enabled to count as modified.
    return v.IsItemEnabled(kCtlApply) && v.IsItemEnabled(kCtlReset);
  }
  static void MarkModified(CAntiVirusView& v) {
    v.EnableItem(kCtlApply, true);
    v.EnableItem(kCtlReset, true);
  }
  std::string LastWrite() const {
    auto b = handler->Settings().Bodies();
    return b.empty() ? std::string() : b.back();
  }
  size_t Writes() const { return handler->Settings().Bodies().size(); }

  std::unique_ptr<AntiVirusStandIn> handler;
};
