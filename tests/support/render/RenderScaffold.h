#pragma once
// What the render tools of the admin areas share: a registry and lock folder of the tool's
// own, admin's resources with the shell's hooks, the stand-in server with its certificate
// pinned, and a connection window logged in to it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/render/RenderOutput.h"
#include "tests/support/standin/StandIn.h"
#include "tests/support/standin/StandInPin.h"

// Points registry and locks at a fresh folder, so nothing of the user's settings shows up or
// changes; the caller removes it.
inline std::filesystem::path MakeRenderRegistry(const std::string& stem) {
  const std::filesystem::path reg =
      std::filesystem::temp_directory_path() / ("velmora-" + stem + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(reg);
  setenv("VELMORA_REGISTRY_USER_DIR", reg.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", reg.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", reg.c_str(), 1);
  return reg;
}

// The UI, admin's resources and those of one area, the program folder, branding, the shell's
// hooks and the socket layer, as admin starts them.
inline void StartRenderAdmin(int argc, char** argv, void (*registerArea)(),
                             const std::wstring& programFolder) {
  UiInitialize(argc, argv);
  RegisterAdminResources();
  registerArea();
  ProgramFolder = programFolder;
  LoadOemBranding();
  CreateRegKey(kAdminKey);
  InstallShellHooks();
  InitSocketLibrary();
}

// Starts the stand-in with admin's protocol key and pins its certificate; false, said on
// stderr, when it does not start.
inline bool StartPinnedStandIn(StandInServer& server, StandInPin& pin) {
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  if (!server.Start(o)) {
    std::cerr << "stand-in server: " << server.Error() << "\n";
    return false;
  }
  pin.fingerprint = server.Fingerprint();
  SetCertificatePinStore(&pin);
  return true;
}

// A connection window of frame, shown maximized, logged in to the stand-in on port as the
// full administrator of primary (none when empty), with the node tree filled.
inline CChildFrame* OpenRenderChild(CMainFrame& frame, unsigned port,
                                    const std::wstring& primary = L"example.com") {
  auto* child = new CChildFrame;
  child->AdoptByFrame();
  child->Create(&frame, 129);
  child->m_data.session = L"S-1";
  child->m_data.host = L"127.0.0.1";
  child->m_data.port = port;
  child->m_data.user = L"admin";
  child->m_data.adminType = 1;
  child->m_data.primaryDomain = primary;
  child->SetWindowText(L"admin@mail.example.com:6000");
  ConnectServer(L"127.0.0.1", port, child->m_socket);
  child->MDIActivate();
  child->ShowMaximized();
  child->GetLeftView().FillTree();
  return child;
}
