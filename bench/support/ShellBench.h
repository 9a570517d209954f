#pragma once
// What the benchmarks through the shell's connection host share: the program set up as admin
// sets itself up (registry, locks and spool in a folder of the run's own, the resources, the
// shell's hooks), a pin store that trusts the stand-in's certificate, and a connection's frame
// on the stand-in.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/Ui.h"
#include "shared/util/RegistryHelpers.h"

namespace bench {

[[noreturn]] inline void ShellFail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// The program as admin starts it, in a new folder /tmp/velmora-<name>-bench-XXXXXX, with the
// area's registration (null: the shell's alone); the folder.
inline std::string StartShellProgram(int argc, char** argv, const char* name,
                                     void (*registerArea)() = nullptr) {
  std::string pattern = std::string("/tmp/velmora-") + name + "-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) ShellFail("no folder for the run");
  const std::string& dir = pattern;
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  if (registerArea) registerArea();
  ProgramFolder = std::wstring(dir.begin(), dir.end()) + L"/";
  LoadOemBranding();
  CreateRegKey(kAdminKey);
  InstallShellHooks();
  InitSocketLibrary();
  return dir;
}

// Trusts the one certificate it is given.
class StandInPin : public ICertificatePinStore {
 public:
  std::string fp;
  std::string FindPin(const std::wstring&, unsigned) override { return fp; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

// A super administrator's connection frame in the main frame, connected to the stand-in on
// loopback and active; the main frame owns it.
inline CChildFrame* OpenBenchChild(CMainFrame& frame, unsigned port) {
  auto* child = new CChildFrame;
  child->AdoptByFrame();
  child->Create(&frame, 129);
  child->m_data.session = L"bench";
  child->m_data.host = L"127.0.0.1";
  child->m_data.port = port;
  child->m_data.user = L"admin";
  child->m_data.adminType = 1;
  if (!ConnectServer(L"127.0.0.1", port, child->m_socket)) ShellFail("no connection");
  child->MDIActivate();
  return child;
}

}  // namespace bench
