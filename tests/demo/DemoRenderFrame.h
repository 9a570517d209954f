#pragma once
// The connection window of the demo render tools: logged in to the demo server on loopback as
// the folder's administrator, maximised in the frame, its navigation tree filled.
#include <filesystem>
#include <string>

#include "DemoFixture.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "tests/support/render/RenderScaffold.h"

// The demo server of a render tool, over the render's demo folder: its handlers behind the
// stand-in server with a pinned certificate. At the end the pins, the shell's hooks, the server
// and the folder go.
struct DemoRenderServer {
  explicit DemoRenderServer(std::string demoFolder) : folder(std::move(demoFolder)) {
    server.SetHandler(handlers.Handler());
    started = StartPinnedStandIn(server, pin);
  }
  ~DemoRenderServer() {
    SetCertificatePinStore(nullptr);
    RemoveShellHooks();
    server.Stop();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  DemoHandlers handlers;
  StandInServer server;
  StandInPin pin;
  bool started = false;
};

inline CChildFrame* OpenDemoChild(CMainFrame& frame, StandInServer& server) {
  frame.LoadFrame(kFrameResource);
  frame.SetWindowSize(1200, 640);
  auto* child = new CChildFrame;
  child->AdoptByFrame();
  child->Create(&frame, kMenuChild);
  ConnectServer(L"127.0.0.1", server.Port(), child->m_socket);
  const std::wstring body = ElementLine(L"username", L"admin") +
                            ElementLine(L"password", Utf8ToWide(std::string(kAdminPassword)));
  std::string session;
  FindReplyElement(
      SendRequest(MakeCommandText(FormatConnectionCode(100), body), &child->m_socket, 30),
      "session", session);
  child->m_data = {Utf8ToWide(session),
                   L"127.0.0.1",
                   server.Port(),
                   L"admin",
                   1,
                   {},
                   0,
                   0,
                   Utf8ToWide(std::string(kFirstDomain))};
  child->SetWindowText(L"admin@127.0.0.1:" + std::to_wstring(server.Port()));
  child->MDIActivate();
  child->ShowMaximized();
  child->GetLeftView().FillTree();
  return child;
}
