#pragma once
// One connection window logged in to a stand-in server whose settings handler holds an SMTP
// parameter document, with the "SMTP Setup" view the frame made.
#include <memory>
#include <string>

#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/SmtpIds.h"
#include "admin/transfer/SmtpParaView.h"
#include "shared/codec/TextConv.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/support/settings/SmtpReplies.h"

class SmtpFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("smtp", RegisterSmtpArea);
    ASSERT_TRUE(StartStandIn(server));
    handler = std::make_unique<SettingsStandIn>("10813", "10814", Document());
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
  virtual std::string Document() const { return smtp_replies::Current(); }

  CChildFrame& OpenFrame() { return OpenChild(server.Port(), L"admin", 1); }
  static CSmtpParaView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CSmtpParaView*>(f.GetNodeView(kNodeSmtpSetup));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The view of a new window, read from the handler's document.
  CSmtpParaView& Loaded() {
    CSmtpParaView& v = View(OpenFrame());
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  // The write body the view would send now (every page read back first).
  std::string Body(CSmtpParaView& v) {
    for (const auto& t : v.Config().tabs) EXPECT_TRUE(t.page->ReadBack());
    std::wstring request;
    EXPECT_TRUE(v.BuildRequest(108, 14, request));
    return RequestBody("<protocol>\r\n" + WideToUtf8(request) + "</protocol>\r\n");
  }

  std::unique_ptr<SettingsStandIn> handler;
};
