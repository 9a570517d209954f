// Date formats, the branding file with Windows INI rules, and the About box.
#include "admin/shell/ShellIds.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Each row pairs an order character with the formats it must give. The first two use percent codes
// such as %m/%d/%Y, while the picker has its own notation, MM/dd/yyyy for the same order. The '7'
// row pins the fallback: a character other than 0, 1 or 2 must give the year-first formats of '2'.
TEST(ShellDates, FormatsFollowTheLocaleDateOrder) {
  struct Case {
    char order;
    const wchar_t *dateTime, *date, *picker;
  };
  for (const Case& c : {Case{'0', L"%m/%d/%Y %H:%M:%S", L"%m/%d/%Y", L"MM/dd/yyyy"},
                        Case{'1', L"%d/%m/%Y %H:%M:%S", L"%d/%m/%Y", L"dd/MM/yyyy"},
                        Case{'2', L"%Y/%m/%d %H:%M:%S", L"%Y/%m/%d", L"yyyy/MM/dd"},
                        Case{'7', L"%Y/%m/%d %H:%M:%S", L"%Y/%m/%d", L"yyyy/MM/dd"}}) {
    ChooseDateFormats(c.order);
    EXPECT_EQ(DateTimeFormat, c.dateTime) << c.order;
    EXPECT_EQ(DateFormat, c.date) << c.order;
    EXPECT_EQ(DatePickerFormat, c.picker) << c.order;
  }
}

TEST(ShellPaths, ProgramFolderEndsAfterTheLastSlash) {
  EXPECT_EQ(FolderOfPath(L"/opt/velmora/bin/admin"), L"/opt/velmora/bin/");
  std::wstring deep(600, L'x');  // no fixed buffer: a long path stays whole
  EXPECT_EQ(FolderOfPath(L"/" + deep + L"/admin"), L"/" + deep + L"/");
}

using ShellBranding = ShellFixture;

// The text packs several rules into one file: a byte order mark, CRLF line ends, a decoy
// systemname in an earlier section, names in mixed case, blanks and quotes around a value, a key
// given twice and a section given twice. Commas, semicolons and a literal backslash-n must come
// through unchanged.
TEST_F(ShellBranding, IniFollowsWindowsRules) {
  WriteConfig(
      "\xEF\xBB\xBF; comment\r\n[Other]\r\nsystemname=Wrong\r\n"
      "[CONFIG]\r\n  SystemName =  \"Acme Mail\"  \r\nversion=1.0\r\nversion=2.0\r\n"
      "list=a,b;c\\n\r\nlong=abcdefghij\r\n[config]\r\ncompanyname=Second section\r\n");
  std::wstring p = BrandingFilePath();
  struct Case {
    const wchar_t* key;
    const wchar_t* want;
    int max;
  };
  // The maximum counts a terminator, as the Windows call does: with 5, abcdefghij comes back as
  // abcd. Of the two version lines the first wins, so VERSION reads 1.0.
  for (const Case& c :
       {Case{L"systemname", L"Acme Mail", 128}, Case{L"VERSION", L"1.0", 32},
        Case{L"list", L"a,b;c\\n", 128}, Case{L"long", L"abcd", 5}, Case{L"missing", L"dflt", 128}})
    EXPECT_EQ(ReadIniString(p, L"config", c.key, L"dflt", c.max), c.want) << c.key;
  EXPECT_EQ(ReadIniString(p, L"Config", L"companyname", L"dflt", 128), L"dflt")
      << "the first section of that name is the one read";
  EXPECT_EQ(ReadIniString(p + L".none", L"Config", L"systemname", L"dflt", 128), L"dflt");
}

// With no file written, loading must still fill in the name and version. The box is raised without
// a caption of its own, so the recorded caption shows that boxes take the branding's system name.
TEST_F(ShellBranding, MissingFileGivesDefaultsAndCaptionsBoxes) {
  LoadOemBranding();
  EXPECT_EQ(OemBranding.systemName, L"Velmora Mail Server");
  EXPECT_EQ(OemBranding.version, L"7.4.1(Build 0915) x64");
  EXPECT_TRUE(OemBranding.splashBmp.empty());
  AfxMessageBox(kStrNoResponse, MB_OK | MB_ICONERROR);
  EXPECT_EQ(ui.Boxes().back().caption, L"Velmora Mail Server");
}

TEST_F(ShellBranding, PartialAndFullFiles) {
  // Bare line feeds here, unlike the CRLF text above, so both line ends are covered.
  WriteConfig("[Config]\nsystemname=Acme Mail\n");
  LoadOemBranding();
  EXPECT_EQ(OemBranding.systemName, L"Acme Mail");
  EXPECT_EQ(OemBranding.version, L"7.4.1(Build 0915) x64") << "a missing key keeps its default";
  EXPECT_EQ(AppCaption(), L"Acme Mail");
  WriteConfig(
      "[Config]\nsystemname=Acme Mail\nversion=9.9 (Build 1)\ncompanyname=Acme Ltd\n"
      "logobmp=img\\logo.png\nlogoavi=logo.gif\nlogoicon=/usr/share/acme.png\n"
      "splashbmp=img\\splash.png\n");
  LoadOemBranding();
  EXPECT_EQ(OemBranding.version, L"9.9 (Build 1)");
  EXPECT_EQ(OemBranding.companyName, L"Acme Ltd");
  // The stored path is relative with a backslash; BrandingFile turns img\splash.png into
  // img/splash.png under the program folder. The icon below is compared as stored, without that
  // step.
  EXPECT_EQ(BrandingFile(OemBranding.splashBmp), ProgramFolder + L"img/splash.png");
  EXPECT_EQ(OemBranding.logoIcon, L"/usr/share/acme.png");
}

using ShellAbout = ShellFixture;

TEST_F(ShellAbout, WithoutBrandingBothLinksAreHidden) {
  CAboutDlg about;
  about.Create();
  EXPECT_EQ(about.GetWindowText(), L"About Velmora Mail Server");
  EXPECT_EQ(about.GetDlgItemText(kCtlAboutVersion), L"Velmora Mail Server 7.4.1(Build 0915) x64");
  EXPECT_EQ(about.GetDlgItemText(kCtlAboutCopyright).find(L"%COMPANYNAME%"), std::wstring::npos);
  EXPECT_FALSE(about.IsItemVisible(kCtlAboutHomepage));
  EXPECT_FALSE(about.IsItemVisible(kCtlAboutEmail));
  EXPECT_FALSE(about.IsItemVisible(kCtlAboutCredits));
}

TEST_F(ShellAbout, LanguageSectionDecidesTheLinks) {
  // The word _BLANK as a value hides its link, and a text with a URL becomes an anchor. The first
  // box lives in its own block so that it is gone before the file is rewritten for the second one.
  WriteConfig("[english]\nhomepage=Acme home\nhomepageurl=https://acme.example/\nemail=_BLANK\n");
  {
    CAboutDlg about;
    about.Create();
    EXPECT_TRUE(about.IsItemVisible(kCtlAboutHomepage));
    EXPECT_FALSE(about.IsItemVisible(kCtlAboutEmail));
    EXPECT_EQ(about.GetDlgItemText(kCtlAboutHomepage),
              L"<a href=\"https://acme.example/\">Acme home</a>");
    about.ClickLink(kCtlAboutHomepage);
    EXPECT_EQ(ui.opened, std::vector<std::wstring>{L"https://acme.example/"});
  }
  // A key that is present but empty differs from a missing one: email= shows the link with the
  // maker's own text and address, while the homepage, now without a key, is hidden.
  WriteConfig("[english]\nemail=\n");
  CAboutDlg about;
  about.Create();
  EXPECT_FALSE(about.IsItemVisible(kCtlAboutHomepage));
  EXPECT_TRUE(about.IsItemVisible(kCtlAboutEmail));
  EXPECT_EQ(
      about.GetDlgItemText(kCtlAboutEmail),
      L"<a href=\"" + MakerSetting(L"EmailUrl") + L"\">" + MakerSetting(L"EmailText") + L"</a>");
}

// The toggle needs three things together: a double click, a point inside the logo, and Ctrl
// without Shift. The first two attempts each break one condition and must leave the credits
// hidden. Once shown, the credits take the place of the version text, and the same gesture brings
// the normal texts back.
TEST_F(ShellAbout, CtrlDoubleClickOnTheLogoTogglesTheCredits) {
  CAboutDlg about;
  about.Create();
  about.SaveImage((dir_ / "about.png").wstring());  // lays the box out
  CRect logo = about.GetItemRect(kCtlAboutLogo);
  int x = logo.left + 10, y = logo.top + 10;
  UiTestScope::SendDoubleClick(about, x, y, MK_CONTROL | MK_SHIFT);
  EXPECT_FALSE(about.CreditsShown()) << "Ctrl and Shift";
  UiTestScope::SendDoubleClick(about, logo.right + 5, logo.bottom + 20, MK_CONTROL);
  EXPECT_FALSE(about.CreditsShown()) << "outside the logo";
  UiTestScope::SendDoubleClick(about, x, y, MK_CONTROL);
  EXPECT_TRUE(about.CreditsShown());
  EXPECT_TRUE(about.IsItemVisible(kCtlAboutCredits));
  EXPECT_FALSE(about.IsItemVisible(kCtlAboutVersion));
  UiTestScope::SendDoubleClick(about, x, y, MK_CONTROL);
  EXPECT_FALSE(about.CreditsShown());
  EXPECT_TRUE(about.IsItemVisible(kCtlAboutCopyright));
}

}  // namespace
