// Renders "Anti-Virus Setup" with each of its tabs, read from the stand-in, inside a
// connection window, and the pattern and command-line dialogs (build/<preset>/render/antivirus).
#include <filesystem>

#include "admin/shell/LeftView.h"
#include "tests/antispam/AntiVirusFixture.h"
#include "tests/support/render/RenderOutput.h"

namespace {

namespace fs = std::filesystem;

class AntiVirusRender : public AntiVirusFixture {
 protected:
  static fs::path Out() {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    return fs::path(bin ? bin : ".") / "render" / "antivirus";
  }
};

TEST_F(AntiVirusRender, EveryTabAndDialog) {
  mainFrame->SetWindowSize(1200, 760);
  CChildFrame& f = OpenChild(server.Port(), L"admin", 1);
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeAntiVirus);
  auto* v = dynamic_cast<CAntiVirusView*>(f.GetNodeView(kNodeAntiVirus));
  ASSERT_NE(v, nullptr);
  RenderOutput out(Out());
  const char* names[] = {"engine", "attachments", "action"};
  for (int tab = 0; tab < 3; ++tab) {
    v->ComboSetCurSel(kCtlAvTab, tab);
    out.Save(*mainFrame, names[tab]);
  }
  // the external command line chosen
  v->ComboSetCurSel(kCtlAvTab, 0);
  v->ScanPage().ClickItem(kCtlAvExternal);
  out.Save(*mainFrame, "engine-external");

  CDlgAttachFilterSet pattern;
  pattern.m_modify = true;
  pattern.m_pattern = L"*.exe";
  pattern.m_description = L"Programs";
  pattern.m_enable = true;
  ASSERT_TRUE(pattern.Create(nullptr));
  out.Save(pattern, "pattern-dialog");
  CVirusCmdDlg cmd;
  cmd.m_found = L"FOUND";
  cmd.m_notFound = L"OK";
  ASSERT_TRUE(cmd.Create(nullptr));
  out.Save(cmd, "command-line-dialog");
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
