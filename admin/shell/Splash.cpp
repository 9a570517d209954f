/*
 * Puts up a start-up picture and runs the connect command once it closes. ShowSplashScreen creates
 * the popup and starts its timer; either the timer or a key or mouse press seen by
 * PreTranslateAppMessage then leads to HideSplashScreen. g_current ties these together: it is set
 * while a splash is up and null otherwise. EnableSplashScreen must come before showing, and
 * SetConnectCommand before closing, to have an effect.
 */
#include "admin/shell/Splash.h"

#include "admin/shell/Branding.h"
#include "admin/shell/Globals.h"

static bool g_enabled = false;
static CSplashWnd* g_current = nullptr;
static std::function<void()> g_connect;

void EnableSplashScreen(bool enable) { g_enabled = enable; }
CSplashWnd* CSplashWnd::Current() { return g_current; }
void CSplashWnd::SetConnectCommand(std::function<void()> connect) {
  g_connect = std::move(connect);
}

void CSplashWnd::ShowSplashScreen(CWnd* parent) {
  if (!g_enabled || g_current) return;
  auto* w = new CSplashWnd;
  int width = 520, height = 300;
  if (!OemBranding.splashBmp.empty()) {
    w->picture_ = BrandingFile(OemBranding.splashBmp);
    if (!ImageFileSize(w->picture_, width, height)) {
      delete w;  // no splash at all, and so no automatic login
      return;
    }
  }
  g_current = w;
  w->CreatePopup(width, height, parent);
  w->CenterWindow();
  w->SetTimer(101, 1500);
  w->ShowWindow(true);
  w->UpdateWindow();
}

void CSplashWnd::HideSplashScreen() {
  CSplashWnd* w = g_current;
  if (!w) return;
  w->KillTimer(101);
  std::wstring show = ReadShowDialogValue();
  // Cleared before the window goes and the command runs, so a nested call returns at once and
  // PreTranslateAppMessage stops swallowing input.
  g_current = nullptr;
  w->DestroyWindow();
  delete w;
  if (show == L"1" && g_connect) g_connect();
}

bool CSplashWnd::PreTranslateAppMessage(const MSG& msg) {
  if (!g_current) return false;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: HideSplashScreen(); return true;
    default: return false;
  }
}

// The call deletes this object, so no member may be touched after it.
void CSplashWnd::OnTimer(int) { HideSplashScreen(); }

void PaintBuiltInLogo(CDC& dc, const std::wstring& name);

void CSplashWnd::OnPaint(CDC& dc) {
  // A picture that cannot be drawn falls through to the built-in one.
  if (!picture_.empty() && dc.DrawImageFile(0, 0, dc.Width(), dc.Height(), picture_)) return;
  int w = dc.Width(), h = dc.Height();
  dc.FillGradient(0, 0, w, h, RGB(0x24, 0x6b, 0xb3), RGB(0x0f, 0x33, 0x5e));
  for (int i = 0; i < 5; ++i) {
    // The box starts at (w - r, h - r) with side 2 * r, which centres each ring on the corner; the
    // radii run 90, 118, 146, 174, 202.
    int r = 90 + i * 28;  // rings around the lower right corner
    dc.Arc(w - r, h - r, 2 * r, 2 * r, 90, 90, 1, RGB(0x3d, 0x80, 0xc8));
  }
  dc.Ellipse(40, 70, 96, 96, RGB(0xff, 0xff, 0xff));
  dc.Ellipse(46, 76, 84, 84, RGB(0x2d, 0x7c, 0xc9));
  dc.FillSolidRect(62, 100, 52, 36, RGB(0xff, 0xff, 0xff));
  dc.SetPen(RGB(0x2d, 0x7c, 0xc9), 3);
  dc.MoveTo(62, 100);
  dc.LineTo(88, 120);
  dc.LineTo(114, 100);
  dc.SetTextColor(RGB(0xff, 0xff, 0xff));
  dc.SelectFont(L"DejaVu Sans", 22, true);
  dc.DrawText(160, 76, w - 180, 44, OemBranding.systemName, DT_LEFT | DT_VCENTER);
  dc.SelectFont(L"DejaVu Sans", 12);
  dc.SetTextColor(RGB(0xc8, 0xdc, 0xf0));
  dc.DrawText(160, 122, w - 180, 30, L"Administration Tool", DT_LEFT);
  dc.SelectFont(L"DejaVu Sans", 9);
  dc.DrawText(20, h - 34, w - 40, 20, L"Version " + OemBranding.version, DT_LEFT);
  dc.DrawText(20, h - 34, w - 40, 20, L"Starting...", DT_RIGHT);
}
