#include "admin/shell/Branding.h"

#include <algorithm>

#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/RegistryHelpers.h"

OemBrandingValues OemBranding;

std::wstring BrandingFilePath() { return ProgramFolder + L"config/config.ini"; }

// A name with a leading slash or backslash counts as absolute and does not get the program folder:
// "img\logo.bmp" becomes ProgramFolder + "img/logo.bmp", while "\img\logo.bmp" becomes
// "/img/logo.bmp". An empty name yields the folder itself, so test for empty before calling.
std::wstring BrandingFile(const std::wstring& relative) {
  std::wstring r = relative;
  for (auto& c : r)
    if (c == L'\\') c = L'/';
  if (!r.empty() && r[0] == L'/') return r;
  return ProgramFolder + r;
}

std::wstring MakerSetting(const std::wstring& name) {
  static const std::pair<const wchar_t*, const wchar_t*> kDefaults[] = {
      {L"CompanyName", L"Sorrel Velmora"},
      {L"SupportUrl", L"https://www.velmora.example/support/"},
      {L"DownloadUrl", L"https://www.velmora.example/download/"},
      {L"HomepageText", L"www.velmora.example"},
      {L"HomepageUrl", L"https://www.velmora.example/"},
      {L"EmailText", L"support@velmora.example"},
      {L"EmailUrl", L"mailto:support@velmora.example"},
      {L"UpdateHost", L"update.velmora.example"},
  };
  // An empty stored value counts as not set, so a default cannot be blanked out through the
  // registry. A name outside the table, which is compared case-sensitively, gives an empty string.
  std::wstring v = ReadAdminValue(name);
  if (!v.empty()) return v;
  for (auto& [k, d] : kDefaults)
    if (name == k) return d;
  return {};
}

void LoadOemBranding() {
  // Starting from fresh defaults keeps values of an earlier load from surviving when their keys
  // have since gone.
  OemBranding = OemBrandingValues{};
  OemBranding.companyName = MakerSetting(L"CompanyName");
  std::wstring path = BrandingFilePath();
  if (IniFileExists(path)) {
    auto read = [&](const wchar_t* key, const std::wstring& def, int max) {
      return ReadIniString(path, L"Config", key, def, max);
    };
    OemBranding.systemName = read(L"systemname", OemBranding.systemName, 128);
    OemBranding.version = read(L"version", OemBranding.version, 32);
    // The default passed here is the MakerSetting result from above, so the file wins over the
    // registry, and the registry over the built-in name.
    OemBranding.companyName = read(L"companyname", OemBranding.companyName, 128);
    OemBranding.logoBmp = read(L"logobmp", L"", 128);
    OemBranding.logoAvi = read(L"logoavi", L"", 128);
    OemBranding.logoIcon = read(L"logoicon", L"", 128);
    OemBranding.splashBmp = read(L"splashbmp", L"", 128);
  }
  SetAppCaption(OemBranding.systemName);
}

std::wstring ReadLanguageValue(const std::wstring& key, const std::wstring& def) {
  return ReadIniString(BrandingFilePath(), CurrentLanguage, key, def, 256);
}

// ---- About box -----------------------------------------------------------------------------

static std::wstring HtmlEscape(const std::wstring& s) {
  // One pass over the input, so the ampersands it writes are not escaped again: "a&b<" gives
  // "a&amp;b&lt;". Quotes matter because the URLs are placed inside a quoted href.
  std::wstring out;
  for (wchar_t c : s) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The built-in logo: a banner with the envelope mark and the system name.
void PaintBuiltInLogo(CDC& dc, const std::wstring& name) {
  int w = dc.Width(), h = dc.Height();
  dc.FillGradient(0, 0, w, h, RGB(0x24, 0x6b, 0xb3), RGB(0x15, 0x43, 0x7a));
  // The disc keeps 14 pixels free above and below. For h = 88, d is 60 and its centre is (48, 44);
  // the 32 by 22 envelope then starts at (32, 33), which centres it on the same point. The text
  // begins at 92, 14 pixels right of the disc.
  int d = h - 28;
  dc.Ellipse(18, 14, d, d, RGB(0xff, 0xff, 0xff));
  dc.Ellipse(22, 18, d - 8, d - 8, RGB(0x2d, 0x7c, 0xc9));
  int ex = 18 + d / 2 - 16, ey = 14 + d / 2 - 11;
  dc.FillSolidRect(ex, ey, 32, 22, RGB(0xff, 0xff, 0xff));
  dc.SetPen(RGB(0x2d, 0x7c, 0xc9), 2);
  dc.MoveTo(ex, ey);
  dc.LineTo(ex + 16, ey + 12);
  dc.LineTo(ex + 32, ey);
  dc.SetTextColor(RGB(0xff, 0xff, 0xff));
  dc.SelectFont(L"DejaVu Sans", 15, true);
  dc.DrawText(d + 32, 0, w - d - 40, h - 18, name, DT_LEFT | DT_VCENTER);
  dc.SelectFont(L"DejaVu Sans", 9);
  dc.SetTextColor(RGB(0xc8, 0xdc, 0xf0));
  dc.DrawText(d + 32, h / 2 + 4, w - d - 40, h / 2 - 4, L"Administration Tool", DT_LEFT);
}

CAboutDlg::CAboutDlg() : CDialog(kFormAbout) {
  OnLinkClick(kCtlAboutHomepage, [](const std::wstring& href) { ShellOpen(href); });
  OnLinkClick(kCtlAboutEmail, [](const std::wstring& href) { ShellOpen(href); });
}

bool CAboutDlg::OnInitDialog() {
  std::wstring caption = GetWindowText();
  caption = ReplaceAll(caption, L"%SYSTEMNAME%", OemBranding.systemName);
  SetWindowText(caption);
  std::wstring line = GetDlgItemText(kCtlAboutVersion);
  line = ReplaceAll(line, L"%SYSTEMNAME%", OemBranding.systemName);
  line = ReplaceAll(line, L"%VERSION%", OemBranding.version);
  SetDlgItemText(kCtlAboutVersion, line);
  std::wstring copy = GetDlgItemText(kCtlAboutCopyright);
  copy = ReplaceAll(copy, L"%COMPANYNAME%", OemBranding.companyName);
  SetDlgItemText(kCtlAboutCopyright, copy);
  std::wstring name = OemBranding.systemName;
  // The painter holds its own copy of the name, so later changes to OemBranding do not reach an
  // open box.
  SetItemPainter(kCtlAboutLogo, [name](CDC& dc) { PaintBuiltInLogo(dc, name); });
  if (!OemBranding.logoBmp.empty())
    SetItemImageFile(kCtlAboutLogo, BrandingFile(OemBranding.logoBmp));
  creditsShown_ = false;
  ShowItem(kCtlAboutCredits, false);
  for (int id : {kCtlAboutVersion, kCtlAboutCopyright, kCtlAboutRights}) ShowItem(id, true);
  SetItemPainter(kCtlAboutCredits, [this](CDC& dc) { PaintCredits(dc); });

  // Two special values are told apart: "_blank", also the default for a missing key, hides the
  // link, while an empty text shows it with the maker's setting. Visibility is therefore decided
  // before the fallback below.
  std::wstring homepage = ReadLanguageValue(L"homepage", L"_blank");
  std::wstring homepageUrl = ReadLanguageValue(L"homepageurl", L"_blank");
  std::wstring email = ReadLanguageValue(L"email", L"_blank");
  std::wstring emailUrl = ReadLanguageValue(L"emailurl", L"_blank");
  ShowItem(kCtlAboutHomepage, !EqualsNoCaseAZ(homepage, L"_blank"));
  ShowItem(kCtlAboutEmail, !EqualsNoCaseAZ(email, L"_blank"));
  // Text and URL are replaced together, so the maker's address is never paired with a URL from the
  // file.
  if (email.empty()) {
    email = MakerSetting(L"EmailText");
    emailUrl = MakerSetting(L"EmailUrl");
  }
  if (homepage.empty()) {
    homepage = MakerSetting(L"HomepageText");
    homepageUrl = MakerSetting(L"HomepageUrl");
  }
  SetDlgItemText(kCtlAboutHomepage,
                 L"<a href=\"" + HtmlEscape(homepageUrl) + L"\">" + HtmlEscape(homepage) + L"</a>");
  SetDlgItemText(kCtlAboutEmail,
                 L"<a href=\"" + HtmlEscape(emailUrl) + L"\">" + HtmlEscape(email) + L"</a>");
  return true;
}

void CAboutDlg::OnLButtonDblClk(unsigned flags, int x, int y) {
  // The flags must match exactly: Ctrl with the left button, and no Shift or other button, on the
  // logo.
  if (flags != (MK_LBUTTON | MK_CONTROL) || !GetItemRect(kCtlAboutLogo).PtInRect(x, y)) return;
  creditsShown_ = !creditsShown_;
  for (int id : {kCtlAboutVersion, kCtlAboutCopyright, kCtlAboutRights})
    ShowItem(id, !creditsShown_);
  ShowItem(kCtlAboutCredits, creditsShown_);
  // Each showing starts again from below the box; at 40 ms a tick and one pixel each, the text
  // climbs up to 25 pixels a second.
  scroll_ = 0;
  if (creditsShown_)
    SetTimer(1, 40);
  else
    KillTimer(1);
}

void CAboutDlg::OnTimer(int id) {
  if (id != 1) return;
  ++scroll_;
  Invalidate();
}

void CAboutDlg::PaintCredits(CDC& dc) {
  dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), RGB(0x15, 0x2a, 0x44));
  dc.SelectFont(L"DejaVu Sans", 9);
  dc.SetTextColor(RGB(0xe8, 0xf0, 0xfa));
  std::wstring all = kCredits;
  int lh = dc.GetTextHeight() + 2;
  int count = 1 + int(std::count(all.begin(), all.end(), L'|'));
  // One cycle is the text's height plus the box's. With 8 lines of 16 pixels and a box of 100,
  // total is 228: y0 runs from 100, just below the box, to -127, where one pixel row is left, then
  // starts over.
  int total = count * lh + dc.Height();
  int y0 = dc.Height() - (scroll_ % total);
  size_t start = 0;
  for (int i = 0; i < count; ++i) {
    size_t bar = all.find(L'|', start);
    std::wstring line =
        all.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
    dc.DrawText(0, y0 + i * lh, dc.Width(), lh, line, DT_CENTER);
    // Two bars in a row give an empty substring, which is drawn as a blank line.
    start = bar == std::wstring::npos ? all.size() : bar + 1;
  }
}
