// Renders each window and dialog of admin to a PNG file, so they can be looked at.
//   render_windows <output folder>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "admin/resources/AdminResources.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/GraphCtrl.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/RequestProgress.h"
#include "admin/shell/ShellDialogs.h"
#include "admin/shell/Splash.h"
#include "admin/shell/TreeList.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/render/RenderOutput.h"

namespace fs = std::filesystem;

// Two connection windows, each with a button on the selector bar and its tree filled, then
// handed to `ready`.
static void OpenTwoConnections(CMainFrame& frame, const std::function<void(CChildFrame&)>& ready) {
  for (const wchar_t* host : {L"backup.example.org", L"mail.example.org"}) {
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    child->Create(&frame, kMenuChild);
    child->m_data = {L"", host, 6000, L"admin", 1, {}, 0, 0, L"example.org"};
    child->SetWindowText(std::wstring(L"admin@") + host + L":6000");
    frame.Selector().AddFrameButton(child, kMenuChild);
    child->GetLeftView().FillTree();
    ready(*child);
  }
}

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  // a registry of its own, so nothing of the user's settings shows up or changes
  fs::path reg = fs::temp_directory_path() / ("velmora-render-" + std::to_string(getpid()));
  fs::create_directories(reg);
  setenv("VELMORA_REGISTRY_USER_DIR", reg.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", reg.c_str(), 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  ProgramFolder = (reg / "").wstring();
  LoadOemBranding();
  CreateRegKey(kAdminKey);
  UiTestScope ui;  // no box or modal run may block the tool

  {
    CLoginDlg login;
    login.Create();
    out.Save(login, "login");
  }
  {
    WriteAdminValue(L"HostType", L"1");
    WriteAdminValue(L"LastHost1",
                    FormatHistoryValue({L"mail.example.org", 6001, L"postmaster", L""}));
    WriteAdminValue(L"LastHost2", FormatHistoryValue({L"10.0.0.5", 6000, L"admin", L"secret"}));
    CLoginDlg login;
    login.Create();
    out.Save(login, "login-remote");
  }
  {
    CBlockSocket socket;
    CLoginAuth2Dlg auth(L"session", L"admin", socket, true);
    auth.Create();
    out.Save(auth, "second-factor");
  }
  {
    CLoginQRCodeDlg qr(
        BuildEnrolmentLink(L"admin@example.com", L"JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"));
    qr.Create();
    out.Save(qr, "qrcode");
  }
  {
    CAboutDlg about;
    about.Create();
    out.Save(about, "about");
  }
  {
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> received{734003200};
    CRequestProgressDlg progress(done, received);
    progress.Create();
    out.Save(progress, "request-progress");
  }
  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1000, 640);
    out.Save(frame, "main-frame");
    // two connections: the selector bar holds a button for each
    OpenTwoConnections(frame, [](CChildFrame& child) { child.ShowNode(0); });
    // the connected frame with its System Information is drawn by the monitoring tool, which
    // has a server to ask
    if (auto* child = frame.ActiveFrame()) {
      child->SelectNode(1);
      out.Save(frame, "child-frame-category");
      child->SelectNode(23);
      out.Save(frame, "child-frame-antispam");
    }
  }
  {
    // connection windows that are not maximised, tiled and cascaded, in a frame that shrinks
    // to a laptop's screen
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1280, 800);
    frame.ShowWindow(true);
    OpenTwoConnections(frame, [](CChildFrame& child) { child.SelectNode(1); });
    frame.SendCommand(kCmdWindowTile);
    out.Save(frame, "frame-tiled-1280x800");
    frame.SetWindowSize(900, 600);
    out.Save(frame, "frame-tiled-900x600");
    frame.SetWindowSize(1280, 800);
    frame.SendCommand(kCmdWindowCascade);
    frame.SetWindowSize(900, 600);
    out.Save(frame, "frame-cascaded-900x600");
  }
  {
    // the shell's controls on forms of the tool's own
    RegisterDialogs({{39001, L"Mail flow", {{100, Ctl::Custom, L"", kStretch, 520, 300}}, 70},
                     {39002, L"Groups", {{101, Ctl::Placeholder, L"", kStretch, 520, 260}}, 70}});
    CDialog chart(39001);
    chart.Create();
    CGraphCtrl graph;
    graph.SubclassDlgItem(100, &chart);
    graph.SetRange(0, 60);
    graph.SetStep(10);
    const int values[] = {12, 30, 45, 22, 8, 51, 37, 18};
    const wchar_t* days[] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun", L"Mon"};
    for (int i = 0; i < 8; ++i) graph.AddBar(values[i], RGB(0x2f, 0x6f, 0xb7), days[i]);
    chart.SetWindowSize(560, 340);
    out.Save(chart, "graph");

    CDialog groups(39002);
    groups.Create();
    CTreeListWnd list;
    list.m_checkBoxes = true;
    list.SubclassDlgItem(101, &groups);
    CTreeListCtrl& t = list.Tree();
    t.InsertColumn(0, L"Group", LVCFMT_LEFT, 200);
    t.InsertColumn(1, L"Members", LVCFMT_RIGHT, 90);
    t.InsertColumn(2, L"Description", LVCFMT_LEFT, 220);
    HTREEITEM sales = t.InsertItem(L"sales");
    t.SetItemText(sales, 1, L"12");
    t.SetItemText(sales, 2, L"Sales and marketing? both");
    for (const wchar_t* g : {L"sales-east", L"sales-west"}) {
      HTREEITEM i = t.InsertItem(g, sales);
      t.SetItemText(i, 1, L"6");
    }
    HTREEITEM it = t.InsertItem(L"it");
    t.SetItemText(it, 1, L"4");
    t.SetCheck(it, true);
    t.Expand(sales);
    groups.SetWindowSize(560, 300);
    out.Save(groups, "tree-list");

    CMigrateDlg migrate;
    migrate.m_host = L"<localhost>";
    migrate.m_hostList = L"mail2.example.org;mail3.example.org";
    migrate.Create();
    out.Save(migrate, "migrate");
  }
  {
    EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);
    if (CSplashWnd* s = CSplashWnd::Current()) {
      out.Save(*s, "splash");
      CSplashWnd::SetConnectCommand(nullptr);
      WriteAdminValue(L"ShowDilaog", L"0");
      CSplashWnd::HideSplashScreen();
    }
  }
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
