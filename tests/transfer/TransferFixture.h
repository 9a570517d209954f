#pragma once
// One connection window logged in to a stand-in server whose handlers keep a webmail
// settings document (13413 answers it, 13414 merges into it) and the ETRN entries, with the
// views the frame made.
#include <memory>
#include <string>

#include "admin/transfer/EtrnIds.h"
#include "admin/transfer/EtrnView.h"
#include "admin/transfer/TransferArea.h"
#include "admin/transfer/WebmailIds.h"
#include "admin/transfer/WebmailView.h"
#include "shared/codec/TextConv.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/support/transfer/EtrnStandIn.h"
#include "tests/support/transfer/WebmailReplies.h"

class TransferFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("transfer", RegisterTransferArea);
    ASSERT_TRUE(StartStandIn(server));
    settings = std::make_unique<SettingsStandIn>("13413", "13414", Document());
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      if (r.code.rfind("134", 0) == 0) return settings->Handle(r);
      return etrn.Handle(r);
    });
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
    CEtrnView::SortState() = {};
  }
  void TearDown() override {
    if (settings) {
      auto errors = settings->ParseErrors();
      EXPECT_TRUE(errors.empty()) << "a write body expat refused: " << errors.front();
    }
    AdminFrameFixture::TearDown();
  }
  virtual std::string Document() const { return webmail_replies::Current(); }

  CChildFrame& OpenFrame() { return OpenChild(server.Port(), L"admin", 1); }
  static CWebmailParaView& Webmail(CChildFrame& f) {
    auto* v = dynamic_cast<CWebmailParaView*>(f.GetNodeView(kNodeWebmail));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static CEtrnView& Etrn(CChildFrame& f) {
    auto* v = dynamic_cast<CEtrnView*>(f.GetNodeView(kNodeEtrn));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // A page's block as the view would write it.
  static std::string Block(CSettingsPage& p) {
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }

  std::unique_ptr<SettingsStandIn> settings;
  EtrnStandIn etrn;
};
