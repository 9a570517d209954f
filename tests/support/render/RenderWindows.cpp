// Renders each window and dialog of admin to a PNG file, so they can be looked at.
//   render_windows <output folder>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "admin/resources/AdminResources.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/Globals.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/Splash.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "shared/util/RegistryHelpers.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("render");
  fs::create_directories(out);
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
  int failures = 0;
  auto save = [&](CWnd& w, const char* name) {
    std::wstring path = (out / (std::string(name) + ".png")).wstring();
    bool ok = w.SaveImage(path);
    std::cout << (ok ? "rendered " : "FAILED ") << (out / (std::string(name) + ".png")).string() << "\n";
    failures += !ok;
  };

  {
    CLoginDlg login;
    login.Create();
    save(login, "login");
  }
  {
    WriteAdminValue(L"HostType", L"1");
    WriteAdminValue(L"LastHost1", FormatHistoryValue({L"mail.example.org", 6001, L"postmaster", L""}));
    WriteAdminValue(L"LastHost2", FormatHistoryValue({L"10.0.0.5", 6000, L"admin", L"secret"}));
    CLoginDlg login;
    login.Create();
    save(login, "login-remote");
  }
  {
    CBlockSocket socket;
    CLoginAuth2Dlg auth(L"session", L"admin", socket, true);
    auth.Create();
    save(auth, "second-factor");
  }
  {
    CLoginQRCodeDlg qr(BuildEnrolmentLink(L"admin@example.com", L"JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"));
    qr.Create();
    save(qr, "qrcode");
  }
  {
    CAboutDlg about;
    about.Create();
    save(about, "about");
  }
  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1000, 640);
    save(frame, "main-frame");
    // two connections: the selector bar holds a button for each
    for (const wchar_t* host : {L"backup.example.org", L"mail.example.org"}) {
      auto* child = new CChildFrame;
      child->AdoptByFrame();
      child->Create(&frame, 129);
      child->m_data = {L"", host, 6000, L"admin", 1, {}, 0, 0, L"example.org"};
      child->SetWindowText(std::wstring(L"admin@") + host + L":6000");
      frame.Selector().AddFrameButton(child, 129);
      child->GetLeftView().FillTree();
      child->ShowNode(0);
    }
    save(frame, "main-frame-connected");
    if (auto* child = frame.ActiveFrame()) {
      child->SelectNode(1);
      save(frame, "child-frame-category");
      child->SelectNode(23);
      save(frame, "child-frame-antispam");
    }
  }
  {
    EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);
    if (CSplashWnd* s = CSplashWnd::Current()) {
      save(*s, "splash");
      CSplashWnd::SetConnectCommand(nullptr);
      WriteAdminValue(L"ShowDilaog", L"0");
      CSplashWnd::HideSplashScreen();
    }
  }
  fs::remove_all(reg);
  return failures ? 1 : 0;
}
