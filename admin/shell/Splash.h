#pragma once
// The picture shown for 1.5 seconds at start-up; closing it opens the login.
#include <string>

#include "platform/ui/Wnd.h"

void EnableSplashScreen(bool enable);

class CSplashWnd : public CWnd {
 public:
  static void ShowSplashScreen(CWnd* parent);
  static void HideSplashScreen();
  static bool PreTranslateAppMessage(const MSG& msg);
  static CSplashWnd* Current();
  void OnPaint(CDC& dc) override;
  void OnTimer(int id) override;
  // What closing runs when "ShowDilaog" is "1" (the main frame's Connect command).
  static void SetConnectCommand(std::function<void()> connect);

 private:
  std::wstring picture_;  // empty: the built-in picture
};
