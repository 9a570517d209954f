// The program's main frame against the demo handlers on a fresh folder, over TLS on loopback:
// Open() gives a connection window with the administrator logged in.
#pragma once

#include "DemoFixture.h"

#include "shared/codec/TextConv.h"
#include "tests/support/frame/AdminFrameFixture.h"

#include <filesystem>
#include <string>

class DemoFrameFixture : public AdminFrameFixture {
 protected:
  // The demo answering through handler (the demo's own handlers when none is given), and the
  // main frame trusting its certificate.
  void StartDemo(StandInHandler handler = {}) {
    StandInOptions options;
    options.protocolKey = GetSharedServerSettings().adminProtocolKey;
    demo.SetHandler(handler ? std::move(handler) : handlers.Handler());
    ASSERT_TRUE(demo.Start(options)) << demo.Error();
    pins.fingerprint = demo.Fingerprint();
    LoadMainFrame(pins);
  }
  void StopStandIns() override {
    demo.Stop();
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(demoFolder, ec);
  }
  // A connection window logged in to the demo.
  CChildFrame& Open() {
    CChildFrame& f = OpenChild(demo.Port(), L"admin", 1, L"127.0.0.1", false);
    const std::wstring body = ElementLine(L"username", Utf8ToWide(std::string(kAdminName))) +
                              ElementLine(L"password", Utf8ToWide(std::string(kAdminPassword)));
    const std::string reply =
        SendRequest(MakeCommandText(FormatConnectionCode(100), body), &f.m_socket, 30);
    std::string session;
    EXPECT_TRUE(FindReplyElement(reply, "session", session)) << reply;
    f.m_data.session = Utf8ToWide(session);
    f.m_data.primaryDomain = Utf8ToWide(kFirstDomain);
    f.MDIActivate();
    return f;
  }

  std::string demoFolder;
  DemoHandlers handlers;
  StandInServer demo;
};
