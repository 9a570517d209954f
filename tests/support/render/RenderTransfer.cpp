// Renders "Webmail Setup" with its five tabs read from the stand-in settings handler, the
// "ETRN Download" list with rows and both entry dialogs, inside a connection window
// (build/<preset>/render/transfer).
#include <filesystem>

#include "admin/shell/LeftView.h"
#include "tests/support/render/RenderOutput.h"
#include "tests/transfer/TransferFixture.h"

namespace {

namespace fs = std::filesystem;

class TransferRender : public TransferFixture {
 protected:
  static fs::path Out() {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    return fs::path(bin ? bin : ".") / "render" / "transfer";
  }
  CChildFrame& Shown() {
    mainFrame->SetWindowSize(1200, 700);
    CChildFrame& f = OpenFrame();
    f.SetWindowText(L"admin@mail.example.com:6000");
    f.ShowMaximized();
    f.GetLeftView().FillTree();
    return f;
  }
};

TEST_F(TransferRender, WebmailTabs) {
  CChildFrame& f = Shown();
  f.ShowNode(kNodeWebmail);
  CWebmailParaView& v = Webmail(f);
  RenderOutput out(Out());
  const char* names[] = {"webmail-index", "webmail-main", "webmail-register", "webmail-weak",
                         "webmail-twiceauth"};
  for (int t = 0; t < 5; ++t) {
    v.ComboSetCurSel(kCtlWebmailTab, t);
    out.Save(*mainFrame, names[t]);
  }
  EXPECT_EQ(out.failures, 0);
}

TEST_F(TransferRender, EtrnListAndDialogs) {
  for (int i = 0; i < 6; ++i)
    etrn.Add({{"domain", i % 2 ? "branch" + std::to_string(i) + ".example.com"
                               : "a.example.com;b" + std::to_string(i) + ".example.org"},
              {"host", "etrn" + std::to_string(i) + ".provider.example.net"},
              {"enable", i == 3 ? "0" : "1"},
              {"description", i == 0 ? "Head office backup MX" : "Branch relay"}});
  CChildFrame& f = Shown();
  f.ShowNode(kNodeEtrn);
  RenderOutput out(Out());
  out.Save(*mainFrame, "etrn-list");
  CEtrnAddDlg add;
  add.Create(mainFrame.get());
  out.Save(add, "etrn-add");
  CEtrnEditDlg edit;
  edit.LoadFromXml({{"etrnid", "1"},
                    {"domain", "a.example.com"},
                    {"host", "etrn.provider.example.net"},
                    {"description", "Head office backup MX"},
                    {"timeout", "120"},
                    {"enable", "1"},
                    {"isauth", "1"},
                    {"authuser", "fetch@example.com"}});
  edit.Create(mainFrame.get());
  out.Save(edit, "etrn-edit");
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
