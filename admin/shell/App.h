#pragma once
// The application object of admin: start-up and shut-down.
#include <memory>

#include "platform/ui/Frame.h"

class CMainFrame;
namespace platform {
class NamedMutex;
}

class CMailAdminApp : public CWinApp {
 public:
  CMailAdminApp();
  ~CMailAdminApp() override;
  bool InitInstance() override;
  int ExitInstance() override;
  bool PreTranslateMessage(const MSG& msg) override;
  void OnAppAbout();
  CMainFrame* Frame() const { return m_frame.get(); }
  // The program's path, for tests that start from another folder (empty: the running program).
  std::wstring programPath;

 private:
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<platform::NamedMutex> m_instance;
  bool m_socketsStarted = false;
};

inline constexpr const char* kSingleInstanceMutex = "{763D611B-E452-43dd-9bbf-E3E89B282A10}";

// Installs the shell's message boxes, connection host and certificate prompt.
void InstallShellHooks();
void RemoveShellHooks();
