#include "wizard/resources/WizardResources.h"

namespace {

std::vector<DialogDef> Dialogs() {
  return {
      {IDD_INITIALIZERS_DIALOG,
       L"Initialize Wizard Tool",
       {
           {IDC_WIZARD_PICTURE, Ctl::Picture, L"", kCenter, kWizardBannerWidth,
            kWizardBannerHeight},
           {IDC_MAILBOX_LABEL, Ctl::Text, L"New mailbox name"},
           {IDC_MAILBOX, Ctl::Edit, L"", kLowerCase, 18},
           {IDC_STATIC, Ctl::Text, L"@", kSameRow},
           {IDC_DOMAIN, Ctl::Edit, L"", kSameRow | kLowerCase, 22},
           {IDC_PASSWORD_LABEL, Ctl::Text, L"Password"},
           {IDC_PASSWORD, Ctl::Password, L"", 0, 18},
           {IDC_CONFIRM_LABEL, Ctl::Text, L"Confirm password"},
           {IDC_CONFIRM, Ctl::Password, L"", 0, 18},
           {IDOK, Ctl::DefButton, L"Setup"},
           {IDCANCEL, Ctl::Button, L"Close"},
           {IDC_SEPARATOR, Ctl::Custom, L"", 0, 0, 2},
           {IDC_RESULT_LABEL, Ctl::Text, L"Initializers result", kNoLabelColumn},
           {IDC_RESULT, Ctl::MultiEdit, L"", kReadOnly | kVScroll, 0, 15},
       },
       66},
      {IDD_ABOUTBOX,
       L"About",
       {
           {IDC_ABOUT_PICTURE, Ctl::Picture, L"", kCenter, kAboutPictureSize, kAboutPictureSize},
           {IDC_ABOUT_VERSION, Ctl::Text, L"Initialize Wizard Tool %VERSION%", kCenter | kBold},
           {IDC_ABOUT_COPYRIGHT, Ctl::Text, L"Copyright (C) 2026 %COMPANYNAME%", kCenter},
           {IDC_ABOUT_RIGHTS, Ctl::Text, L"All rights reserved.", kCenter},
           {IDOK, Ctl::DefButton, L"Close"},
       },
       40},
  };
}

std::vector<StringDef> Strings() {
  return {
      {101, L"About(&A)..."},
      {102, L"Mailbox name can not be empty!"},
      {103, L"Password can not be empty!"},
      {104, L"Mailbox name contains invalid char(s)!"},
      {105, L"Password and confirm password must be the same!"},
      {106, L"Initialize Wizard Tool"},
      {107, L"Add new domain %s success."},
      {108, L"Add new domain %s failed."},
      {109, L"The domain %s has existed."},
      {110, L"Add new mailbox %s@%s success."},
      {111, L"Add new mailbox %s@%s failed."},
      {112, L"The mailbox %s@%s has existed."},
      {113, L"You can test the mailbox using Outlook Express, Palqua, etc."},
      {114, L"SMTP server: %s"},
      {115, L"SMTP port: %s"},
      {118, L"POP3 server: %s"},
      {119, L"POP3 port: %s"},
      {120, L"Webmail URL: http://%s:%s/ "},
      {121, L"The domain %s didn't find."},
      {122, L"The mailbox %s@%s didn't find."},
      {123, L"Initializtion starting......"},
      {124, L"Initializtion finish."},
      {125, L"Initializtion winsocket error!"},
      {126, L"Geting service config parameter occurs error!"},
      {127, L"POP3 user: %s"},
      {129, L"ADMIN server: %s"},
      {130, L"ADMIN port: %s"},
      {131, L"Connect %s server success!"},
      {132, L"Connect %s server failed!"},
      {137,
       L"The quota or number that all of mailbox in the domain have attached the domain "
       L"limitation!"},
      {138, L"The SMTP port has been used by IIS SMTP service! \nDo you want to stop the service?"},
      {139,
       L"The LDAP port has been used by Windows! \nDo you want to change the port value to 489?"},
      {142, L"The IIS SMTP service stop success!"},
      {143, L"The IIS SMTP service stop failed!"},
      {145, L"Password can not equals or contains the username!"},
      {146, L"Password length must be at least 8 characters (Letters, Numbers and Symbols)!"},
      {147,
       L"Password is weak! The weak password has the following forms:\n"
       L"1. Password is a simple combination of numbers (eg: 12345678, 88888888)\n"
       L"2. Password is simple words, letter and number combination (eg: password, abc12345)\n"
       L"3. password same as username or username with a simple n of numbers (eg: admin, "
       L"admin123)\n"
       L"\n"
       L"Best to use letters, numbers, symbols combination."},
      // What a run reports of a write that failed and of a system.cfg it cannot read.
      {IDS_REASON, L"Reason: %s"},
      {IDS_SMTP_OPTIONS_FAILED, L"Write the SMTP options to %s failed."},
      {IDS_MAILBOX_NOT_COUNTED,
       L"The mailbox is stored but its domain does not count it: press Setup again once the "
       L"database can be written."},
      {IDS_CONFIG_UNREADABLE, L"The configuration file %s cannot be read: %s"},
      {IDS_NOTHING_CHANGED, L"Nothing was changed: repair the file and press Setup again."},
      {IDS_RUN_INCOMPLETE, L"The set-up did not complete: see the failed steps above."},
      {IDS_LDAP_PORT_FAILED, L"Write the LDAP port to %s failed."},
      {IDS_COUNTERS_RECOUNTED,
       L"The domain %s did not count this mailbox: its counters are up to date now."},
  };
}

constexpr COLORREF kDeepBlue = RGB(0x15, 0x43, 0x7a);
constexpr COLORREF kBlue = RGB(0x24, 0x6b, 0xb3);
constexpr COLORREF kLightBlue = RGB(0x2d, 0x7c, 0xc9);
constexpr COLORREF kWhite = RGB(0xff, 0xff, 0xff);

// An envelope in a circle, centred at (cx, cy) with diameter d.
void PaintMark(CDC& dc, int cx, int cy, int d) {
  dc.Ellipse(cx - d / 2, cy - d / 2, d, d, kWhite);
  int inner = d - d / 8;
  dc.Ellipse(cx - inner / 2, cy - inner / 2, inner, inner, kLightBlue);
  int w = d / 2, h = d * 3 / 8;
  int x = cx - w / 2, y = cy - h / 2;
  dc.FillSolidRect(x, y, w, h, kWhite);
  dc.SetPen(kLightBlue, d >= 32 ? 2 : 1);
  dc.MoveTo(x, y);
  dc.LineTo(cx, y + h * 5 / 8);
  dc.LineTo(x + w, y);
}

}  // namespace

void RegisterWizardResources() {
  RegisterDialogs(Dialogs());
  RegisterStrings(Strings());
}

void PaintWizardBanner(CDC& dc) {
  int w = dc.Width(), h = dc.Height();
  dc.FillGradient(0, 0, w, h, kBlue, kDeepBlue);
  int d = h - 20;
  PaintMark(dc, 10 + d / 2, h / 2, d);
  dc.SetTextColor(kWhite);
  dc.SelectFont(L"DejaVu Sans", 15, true);
  dc.TextOut(d + 26, 12, L"Initialize Wizard Tool");
  dc.SelectFont(L"DejaVu Sans", 9, false);
  dc.TextOut(d + 28, h - 28, L"The first domain, the first mailbox and the server's services");
}

void PaintAboutPicture(CDC& dc) {
  int w = dc.Width(), h = dc.Height();
  int d = std::min(w, h);
  dc.Ellipse((w - d) / 2, (h - d) / 2, d, d, kDeepBlue);
  PaintMark(dc, w / 2, h / 2, d - 8);
}

void PaintWizardIcon(CDC& dc) {
  int s = std::min(dc.Width(), dc.Height());
  dc.FillSolidRect(0, 0, s, s, kDeepBlue);
  PaintMark(dc, s / 2, s / 2, s - 2);
  // a small spark: the wizard's mark beside the envelope
  int k = std::max(3, s / 6);
  dc.FillSolidRect(s - k - 1, 1, k, k, RGB(0xf5, 0xc2, 0x1b));
}

void PaintSeparatorLine(CDC& dc) {
  int w = dc.Width();
  dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
  dc.MoveTo(0, 0);
  dc.LineTo(w, 0);
  dc.SetPen(GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.MoveTo(0, 1);
  dc.LineTo(w, 1);
}
