// Renders "System Options" with each tab the view builds, read from the stand-in settings
// handler, inside a connection window (build/<preset>/render/system).
#include <filesystem>

#include "admin/shell/LeftView.h"
#include "tests/support/render/RenderOutput.h"
#include "tests/system/SystemFixture.h"

namespace {

namespace fs = std::filesystem;

class SystemRender : public SystemFixture {
 protected:
  static fs::path Out() {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    return fs::path(bin ? bin : ".") / "render" / "system";
  }
};

TEST_F(SystemRender, EveryBuiltTab) {
  mainFrame->SetWindowSize(1200, 700);
  CChildFrame& f = OpenFrame();
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeSystemOptions);
  CSystemParaView& v = View(f);
  RenderOutput out(Out());
  struct Tab {
    int index;
    const char* name;
  };
  for (const auto& t : std::vector<Tab>{{0, "basic-kept"},
                                        {2, "ipv6"},
                                        {4, "reports"},
                                        {5, "signature"},
                                        {7, "http"},
                                        {9, "admin"}}) {
    v.ComboSetCurSel(kCtlSysTab, t.index);
    out.Save(*mainFrame, t.name);
  }
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
