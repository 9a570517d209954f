// Runs the set-up wizard offscreen on a server folder, as its administrator would: types the
// first mailbox, domain and password and presses Setup, without the firewall and service
// steps. Prints the result pane; the exit code is the mailbox step's outcome.
//   demo_wizard_run SERVER-FOLDER MAILBOX DOMAIN PASSWORD
// The registry the caller's environment names gets "ProgPath" = SERVER-FOLDER.
#include <cstdio>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "wizard/InitializersDlg.h"
#include "wizard/Probes.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: demo_wizard_run SERVER-FOLDER MAILBOX DOMAIN PASSWORD\n");
    return 2;
  }
  std::string server = argv[1];
  if (server.back() != '/') server += '/';
  const char* key = "SOFTWARE\\Sorrel Velmora\\Server";
  if (!platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, key, "ProgPath", server) ||
      !platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, key, "FirewallBackend", "none") ||
      !platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, key, "ProbeTimeout", "2")) {
    std::fprintf(stderr, "demo_wizard_run: the registry cannot be written\n");
    return 2;
  }
  SetLocalHostNameSource([] { return std::string("localhost"); });
  TheWizardSettings() = WizardSettings{};
  RegisterWizardResources();
  int outcome;
  {
    UiTestScope ui;
    CInitializersDlg dlg;
    if (!dlg.Create()) return 2;
    dlg.serviceSteps = nullptr;
    dlg.TypeItemText(IDC_MAILBOX, Utf8ToWide(argv[2]));
    dlg.TypeItemText(IDC_DOMAIN, Utf8ToWide(argv[3]));
    dlg.TypeItemText(IDC_PASSWORD, Utf8ToWide(argv[4]));
    dlg.TypeItemText(IDC_CONFIRM, Utf8ToWide(argv[4]));
    dlg.ClickItem(IDOK);
    std::fputs(dlg.resultText.c_str(), stdout);
    outcome = dlg.mailboxOutcome;
  }
  SetLocalHostNameSource(nullptr);
  return outcome;
}
