#pragma once
// One connection window logged in to a stand-in server whose settings handler holds a system
// parameter document, with the "System Options" view the frame made.
#include <memory>
#include <string>

#include "admin/system/SystemArea.h"
#include "admin/system/SystemIds.h"
#include "admin/system/SystemView.h"
#include "shared/codec/TextConv.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/support/settings/SystemReplies.h"

class SystemFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("system", RegisterSystemArea);
    ASSERT_TRUE(StartStandIn(server));
    handler = std::make_unique<SettingsStandIn>("11813", "11814", Document());
    handler->Attach(server);
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
  }
  void TearDown() override {
    if (handler) {
      auto errors = handler->ParseErrors();
      EXPECT_TRUE(errors.empty()) << "a write body expat refused: " << errors.front();
    }
    AdminFrameFixture::TearDown();
  }
  // The document the settings handler starts with.
  virtual std::string Document() const { return system_replies::Current(); }

  CChildFrame& OpenFrame(const std::wstring& host = L"127.0.0.1") {
    return OpenChild(server.Port(), L"admin", 1, host);
  }
  static CSystemParaView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CSystemParaView*>(f.GetNodeView(kNodeSystemOptions));
    EXPECT_NE(v, nullptr);
    return *v;
  }

  std::unique_ptr<SettingsStandIn> handler;
};
