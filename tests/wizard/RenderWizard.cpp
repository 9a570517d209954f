// Renders the wizard's windows to PNG files, so they can be looked at:
//   render_wizard_windows <output folder>
// Dialog 102 empty and after a run (on a server folder of its own), and the About box.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "maildata/DataFiles.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "wizard/InitializersDlg.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace fs = std::filesystem;

// Takes the output folder from the first argument, "render" when there is none, and returns 1 if
// at least one picture could not be saved.
int main(int argc, char** argv) {
  fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("render");
  fs::create_directories(out);
  // The process id in the name keeps two runs at the same time out of each other's files.
  fs::path root = fs::temp_directory_path() / ("velmora-render-wizard-" + std::to_string(getpid()));
  fs::create_directories(root / "server" / "data");
  fs::create_directories(root / "registry");
  // These variables are set ahead of the first registry write below, so the values go into the
  // scratch folder and leave with it.
  setenv("VELMORA_REGISTRY_MACHINE_DIR", (root / "registry").c_str(), 1);
  setenv("VELMORA_REGISTRY_USER_DIR", (root / "registry").c_str(), 1);
  setenv("VELMORA_LOCK_DIR", (root / "registry").c_str(), 1);
  platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorrel Velmora\\Server",
                           "ProgPath", (root / "server").string());
  platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorrel Velmora\\Server",
                           "FirewallBackend", "none");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a dialog can read it.
  std::ofstream(root / "server" / "data" / "system.cfg")
      << "<?xml version=\"1.0\" "
         "encoding=\"UTF-8\"?>\r\n<database><smtpoption><option><sendauth>0</sendauth>"
         "<bouncemailaddress></bouncemailaddress></option></smtpoption></database>\r\n";
  UiInitialize(argc, argv);
  RegisterWizardResources();
  SetLocalHostNameSource([] { return std::string("localhost"); });
  UiTestScope ui;  // no box or modal run may block the tool
  int failures = 0;
  // A picture that fails is reported and counted but does not stop the ones after it; !ok adds 1
  // to failures.
  auto save = [&](CWnd& w, const char* name) {
    fs::path path = out / (std::string(name) + ".png");
    bool ok = w.SaveImage(path.wstring());
    std::cout << (ok ? "rendered " : "FAILED ") << path.string() << "\n";
    failures += !ok;
  };
  {
    CInitializersDlg dlg;
    dlg.Create();
    save(dlg, "wizard-setup");
    dlg.TypeItemText(IDC_MAILBOX, L"postmaster");
    dlg.TypeItemText(IDC_DOMAIN, L"example.com");
    dlg.TypeItemText(IDC_PASSWORD, L"Render2026x");
    dlg.TypeItemText(IDC_CONFIRM, L"Render2026x");
    // The service probes would wait for closed ports; the rest of the run is real.
    dlg.serviceSteps = [](WizardStepContext& c) {
      // The lines passed with true are the ones SetupRunTest.cpp expects again in the closing
      // summary: SMTP, POP3 and Webmail, not ADMIN.
      c.Append("SMTP server: 127.0.0.1\r\n", true);
      c.Append("SMTP port: 25\r\n", true);
      c.Append("Connect SMTP server success!\r\n\r\n");
      c.Append("POP3 server: 127.0.0.1\r\n", true);
      c.Append("POP3 port: 110\r\n", true);
      c.Append("POP3 user: postmaster\r\n", true);
      c.Append("Connect POP3 server success!\r\n\r\n");
      c.Append(
          "ADMIN server: 127.0.0.1\r\nADMIN port: 6000\r\nConnect ADMIN server success!\r\n\r\n");
      c.Append("Webmail URL: http://127.0.0.1:6080/ \r\n", true);
      c.Append("Connect HTTP server success!\r\n\r\n");
    };
    // The next picture is taken as soon as this returns, so the run has to finish inside the
    // click.
    dlg.ClickItem(IDOK);
    save(dlg, "wizard-after-run");
  }
  {
    CAboutDlg about;
    about.Create();
    save(about, "wizard-about");
  }
  std::error_code ec;
  // The error_code overload does not throw, so a scratch folder that cannot be removed leaves the
  // exit code alone.
  fs::remove_all(root, ec);
  return failures ? 1 : 0;
}
