// The dialog's start-up: texts from the resources and the language file, branding, the
// program folder, the greeting, the local address, the About box.
#include <filesystem>

#include "platform/ui/UiImpl.h"

#include "maildata/DataFiles.h"
#include "platform/registry/Registry.h"
#include "shared/codec/TextConv.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace {

// Converts the control's text to UTF-8 so that it can be compared with plain string literals. It
// takes any CWnd, so the dialog and the About box share it.
std::string Text(CWnd& w, int id) { return WideToUtf8(w.GetDlgItemText(id)); }

// A 2 x 2 PNG picture.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
    0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd, 0x8b, 0x5f, 0x14,
    0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

using WizardStartup = WizardFixture;

// SetUp makes only the data folder, so there is no language/english.ini here and every text has to
// come from the built-in resources.
TEST_F(WizardStartup, WithoutLanguageFileShowsResourceTextsAndStringTable) {
  CInitializersDlg& d = OpenDialog();
  EXPECT_EQ(WideToUtf8(d.GetWindowText()), "Initialize Wizard Tool");
  EXPECT_EQ(Text(d, IDC_MAILBOX_LABEL), "New mailbox name");
  EXPECT_EQ(Text(d, IDC_PASSWORD_LABEL), "Password");
  EXPECT_EQ(Text(d, IDC_CONFIRM_LABEL), "Confirm password");
  EXPECT_EQ(Text(d, IDOK), "Setup");
  EXPECT_EQ(Text(d, IDCANCEL), "Close");
  EXPECT_EQ(Text(d, IDC_RESULT_LABEL), "Initializers result");
  EXPECT_EQ(Text(d, IDC_RESULT), "");
  EXPECT_EQ(d.GetResultText(123), "Initializtion starting......");
  EXPECT_EQ(d.GetResultText(113), "You can test the mailbox using Outlook Express, Palqua, etc.");
  EXPECT_EQ(d.GetResultText(146),
            "Password length must be at least 8 characters (Letters, Numbers and Symbols)!");
  // The path is filled in from the default language even though no such file exists.
  EXPECT_EQ(d.languageFile, server + "language/english.ini");
  EXPECT_TRUE(d.HasIcon());
}

TEST_F(WizardStartup, LanguageFileReplacesPresentKeysEvenWhenEmpty) {
  // Each section mixes three situations: a key with a value, a key with nothing after the equals
  // sign, and a key left out. A present key wins even with an empty value, so setup= blanks the
  // button, while a missing key falls back to the built-in text.
  WriteFile("language/english.ini",
            "[InitSetup]\r\ncaption=Assistent\r\nmailbox=Neues Postfach\r\nsetup=\r\n"
            "[InitResult]\r\n102=Name fehlt!\r\n113=\r\n"
            "147=Schwach!\\n1. Zahlen\\n\\nBesser gemischt.\r\n"
            "101=Anders\r\n125=Anders\r\n");
  CInitializersDlg& d = OpenDialog();
  EXPECT_EQ(WideToUtf8(d.GetWindowText()), "Assistent");
  EXPECT_EQ(Text(d, IDC_MAILBOX_LABEL), "Neues Postfach");
  EXPECT_EQ(Text(d, IDOK), "");           // present and empty
  EXPECT_EQ(Text(d, IDCANCEL), "Close");  // missing
  EXPECT_EQ(Text(d, IDC_PASSWORD_LABEL), "Password");
  EXPECT_EQ(d.GetResultText(102), "Name fehlt!");
  EXPECT_EQ(d.GetResultText(113), "");
  // 103 is not in the file, so this lookup falls through to the string table although its
  // neighbour 102 was replaced.
  EXPECT_EQ(d.GetResultText(103), "Password can not be empty!");
  // Only the string table for these two.
  EXPECT_EQ(d.GetResultText(101), "About(&A)...");
  EXPECT_EQ(d.GetResultText(125), "Initializtion winsocket error!");

  // Key 147 with backslash-n sequences shows line breaks in the weak-password box.
  d.mailboxName = "anna";
  d.domainName = "example.com";
  // Nine characters with neither the mailbox name nor the domain inside, so the earlier checks
  // pass. The missing capital letter is what leads to the weak-password box.
  d.password = d.confirmPassword = "abcdefgh1";
  ASSERT_FALSE(d.ValidateInput());
  // Has to stop the test when it fails, because back() on an empty list is undefined.
  ASSERT_FALSE(ui->Boxes().empty());
  EXPECT_EQ(WideToUtf8(ui->Boxes().back().text), "Schwach!\n1. Zahlen\n\nBesser gemischt.");
}

// The blocks share one server folder and build on each other's files. WriteFile replaces
// config.ini as a whole, so a key from one block is gone in the next unless it is written again,
// and each OpenDialog has to read the branding afresh.
TEST_F(WizardStartup, BrandingFileMissingPartialAndFull) {
  {
    OpenDialog();
    const WizardSettings& s = TheWizardSettings();
    EXPECT_EQ(s.systemName, "Velmora Mail Server");
    EXPECT_EQ(s.version, "7.4(Build 0512) x64");
    EXPECT_EQ(s.companyName, "Sorrel Velmora");
    EXPECT_EQ(s.logoBitmap, "");
    EXPECT_EQ(s.wizardBitmap, "");
    EXPECT_EQ(s.greeting, "Velmora Mail Server");  // no system.cfg
  }
  {
    // Only the version is given, so the other values must keep their defaults key by key; one
    // present key does not switch the defaults off.
    WriteFile("config/config.ini", "[Config]\r\nversion=8.0\r\n");
    OpenDialog();
    const WizardSettings& s = TheWizardSettings();
    EXPECT_EQ(s.systemName, "Velmora Mail Server");
    EXPECT_EQ(s.version, "8.0");
    EXPECT_EQ(s.companyName, "Sorrel Velmora");
  }
  {
    // The version is 35 characters long: "1.2." and 31 digits. The expected value stops after 31
    // characters, which drops the final "0123". The logo path is written with a backslash on
    // purpose, see the last check of this block.
    WriteFile("config/config.ini",
              "[Config]\r\nsystemname=Acme Mail\r\nversion=1.2.3456789012345678901234567890123\r\n"
              "companyname=Acme Ltd\r\nlogobmp=pics\\logo.png\r\ninittoolbmp=pics/wizard.png\r\n");
    // The length is passed explicitly because the picture contains zero bytes. Built from the
    // pointer alone, the string would end after the first eight bytes.
    WriteFile("pics/logo.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    WriteFile("pics/wizard.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    CInitializersDlg& d = OpenDialog();
    const WizardSettings& s = TheWizardSettings();
    EXPECT_EQ(s.systemName, "Acme Mail");
    EXPECT_EQ(s.version, "1.2.345678901234567890123456789");  // 31 characters kept
    EXPECT_EQ(s.companyName, "Acme Ltd");
    // There is still no system.cfg, so the greeting follows the system name, here the one from
    // config.ini.
    EXPECT_EQ(s.greeting, "Acme Mail");
    // The picture that loads replaces the banner (shown at its own size).
    EXPECT_EQ(d.GetItemRect(IDC_WIZARD_PICTURE).Width(), 2);
    // The backslash from config.ini comes back as a slash, and the relative path is resolved
    // against the server folder.
    EXPECT_EQ(WizardFilePath(s.logoBitmap), server + "pics/logo.png");
  }
  {
    WriteFile("config/config.ini", "[Config]\r\ninittoolbmp=pics/broken.png\r\n");
    // The file exists but can't be decoded, which is a different case from a path that leads
    // nowhere.
    WriteFile("pics/broken.png", "not a picture");
    CInitializersDlg& d = OpenDialog();
    EXPECT_EQ(d.GetItemRect(IDC_WIZARD_PICTURE).Width(), kWizardBannerWidth);  // the built-in stays
  }
}

// The greeting is chosen in the order greeting element, service banner, system name. An element
// that is present but empty ends the search for a banner, yet still leaves the system name as the
// final fallback.
TEST_F(WizardStartup, GreetingRules) {
  struct Case {
    const char* parameter;
    const char* greeting;
  } cases[] = {
      {"<greeting>Hello ESMTP</greeting><servicebanner>Banner</servicebanner>", "Hello ESMTP"},
      {"<servicebanner>Banner</servicebanner>", "Banner"},
      // An empty greeting wins over the banner, so the system name is used.
      {"<greeting></greeting><servicebanner>Banner</servicebanner>", "Velmora Mail Server"},
      {"", "Velmora Mail Server"},
  };
  // The settings object is shared and not reset between the cases, so each start-up must overwrite
  // the greeting. The third case follows one that left "Banner" there and would fail on a stale
  // value.
  for (const Case& c : cases) {
    WriteSystemCfg(std::string("<advanced><parameter>") + c.parameter + "</parameter></advanced>");
    OpenDialog();
    EXPECT_EQ(TheWizardSettings().greeting, c.greeting) << c.parameter;
  }
  // Here the parameter element itself is absent, not just empty, and the result is the same
  // fallback.
  WriteSystemCfg("<advanced></advanced>");
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().greeting, "Velmora Mail Server");
}

TEST_F(WizardStartup, ProgramFolderFromProgPathOrExecutable) {
  OpenDialog();
  // SetUp stored this folder as ProgPath, so the first start-up takes it from the registry. The
  // settings and GetProgramDirectory must agree on it.
  EXPECT_EQ(TheWizardSettings().programFolder, server);
  EXPECT_EQ(GetProgramDirectory(), server);

  // If the value stayed in place, the next start-up would find the server folder again and never
  // reach the fallback, so a failed delete ends the test.
  ASSERT_TRUE(platform::RegDeleteValue(platform::HKEY_LOCAL_MACHINE,
                                       "SOFTWARE\\Sorrel Velmora\\Server", "ProgPath"));
  OpenDialog();
  // The link leads to the running test binary, whose folder is the expected fallback.
  // parent_path() gives no closing slash, while the program folder always carries one, so it is
  // added here.
  std::string exeFolder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(TheWizardSettings().programFolder, exeFolder);

  // The same rule without a dialog: the first argument is the registry value, the second the
  // executable's path. A slash is added only where one is missing, so the first two calls give the
  // same folder.
  EXPECT_EQ(WizardProgramFolder("/srv/velmora", "/usr/bin/Initializers"), "/srv/velmora/");
  EXPECT_EQ(WizardProgramFolder("/srv/velmora/", "/usr/bin/Initializers"), "/srv/velmora/");
  EXPECT_EQ(WizardProgramFolder("", "/opt/velmora/bin/Initializers"), "/opt/velmora/bin/");
  EXPECT_EQ(WizardProgramFolder("", "/Initializers"), "/");  // a root folder: one slash
  // With nothing to go on the result stays empty. Adding a slash here would turn "unknown" into
  // the root folder.
  EXPECT_EQ(WizardProgramFolder("", ""), "");
}

// The registry's Language value becomes part of a file path, so it may hold only a short plain
// name. Everything else falls back to english.
TEST_F(WizardStartup, LanguageValueMustBeAPlainName) {
  WriteFile("language/deutsch.ini", "[InitSetup]\r\nsetup=Einrichten\r\n");
  // Lies exactly where "language/../outside.ini" would lead. If the value were used unchecked, the
  // button would read "Outside".
  WriteFile("outside.ini", "[InitSetup]\r\nsetup=Outside\r\n");
  SetMachineValue("Language", "deutsch");
  CInitializersDlg& d = OpenDialog();
  EXPECT_EQ(Text(d, IDOK), "Einrichten");

  SetMachineValue("Language", "../outside");
  // OpenDialog destroys the earlier dialog, so d is dangling from here on and only d2 may be used.
  CInitializersDlg& d2 = OpenDialog();
  EXPECT_EQ(TheWizardSettings().language, "english");
  EXPECT_EQ(Text(d2, IDOK), "Setup");

  // A slash, dots, the empty name, a blank, and a name of 33 characters. The last good name below
  // has 32, which puts the limit between the two; underscore and hyphen are allowed.
  for (const char* bad : {"a/b", "..", "", "x y", "abcdefghijabcdefghijabcdefghijabc"})
    EXPECT_EQ(WizardLanguage(bad), "english") << bad;
  for (const char* good : {"english", "zh_CN", "pt-BR", "abcdefghijabcdefghijabcdefghijab"})
    EXPECT_EQ(WizardLanguage(good), good);
}

TEST_F(WizardStartup, UnresolvableHostGivesLoopbackAddress) {
  // Names under .invalid are reserved and never resolve, so the lookup fails without depending on
  // the machine's network. TearDown puts the default source back.
  SetLocalHostNameSource([] { return std::string("no-such-host.invalid"); });
  EXPECT_EQ(GetLocalAddress(), "");
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().localAddress, "127.0.0.1");
  // A numeric address needs no name server. It differs from the fallback on purpose, so the check
  // can tell a looked-up address from the default one.
  SetLocalHostNameSource([] { return std::string("127.0.0.9"); });
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().localAddress, "127.0.0.9");
}

// Runs a whole set-up to get a domain into the database, then starts a second dialog on the same
// folder and expects it to find that domain.
TEST_F(WizardStartup, PrimaryDomainFoundAtStart) {
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().primaryDomain, "");
  Type("anna", "example.com", "Secret123");
  // Acts on the open dialog only, so it has to come after OpenDialog and before the button is
  // pressed.
  WithoutServiceSteps();
  PressSetup();
  // Clears what the run left in the shared settings, so the domain checked below was put there by
  // the second start-up.
  TheWizardSettings() = WizardSettings{};
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().primaryDomain, "example.com");
}

TEST_F(WizardStartup, SystemMenuCommand16OpensAboutBoxWithPlaceholdersReplaced) {
  WriteFile("config/config.ini", "[Config]\r\nversion=9.1(Build 7)\r\ncompanyname=Acme Ltd\r\n");
  WriteFile("language/english.ini",
            "[InitAbout]\r\ncopyright=(C) %COMPANYNAME% and %COMPANYNAME%\r\nclose=OK\r\n");
  CInitializersDlg& d = OpenDialog();
  std::string version, copyright, rights, close, caption;
  // The box exists only while it runs modally, so its texts are copied out here and compared
  // later. Clicking OK ends the modal run; without it the call that opened the box would not come
  // back.
  ui->OnModal<CAboutDlg>([&](CAboutDlg& about) {
    version = Text(about, IDC_ABOUT_VERSION);
    copyright = Text(about, IDC_ABOUT_COPYRIGHT);
    rights = Text(about, IDC_ABOUT_RIGHTS);
    close = Text(about, IDOK);
    caption = WideToUtf8(about.GetWindowText());
    about.ClickItem(IDOK);
  });
  // The system menu's item, chosen as the administrator would.
  ui->menuAnswers.push_back(IDM_ABOUTBOX);
  ASSERT_TRUE(d.ShowSystemMenu());
  ASSERT_EQ(ui->menus.size(), 1u);
  const auto& items = ui->menus.back();
  // Guards the index size() - 2 below and also shows that the separator and the About item were
  // added to a menu that had something in it.
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[items.size() - 2].id, 0);  // separator
  EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
  EXPECT_EQ(WideToUtf8(items.back().text), "About(&A)...");

  ASSERT_EQ(ui->Modals().size(), 1u);
  EXPECT_EQ(ui->Modals()[0].templateId, IDD_ABOUTBOX);
  EXPECT_EQ(caption, "About");
  // Put together from the wizard's caption and the version in config.ini.
  EXPECT_EQ(version, "Initialize Wizard Tool 9.1(Build 7)");
  // Every occurrence of the placeholder is replaced, not only the first. The next line is absent
  // from the language file and so shows the built-in text.
  EXPECT_EQ(copyright, "(C) Acme Ltd and Acme Ltd");
  EXPECT_EQ(rights, "All rights reserved.");
  EXPECT_EQ(close, "OK");

  // The low four bits are not part of the command; other commands open nothing.
  d.OnSysCommand(IDM_ABOUTBOX | 0x3);
  // The list of modal runs keeps growing: one entry from the menu, a second from this command. The
  // count staying at two below shows that the other command opened nothing.
  EXPECT_EQ(ui->Modals().size(), 2u);
  d.OnSysCommand(0xF120);
  EXPECT_EQ(ui->Modals().size(), 2u);
  EXPECT_FALSE(d.IsEnded());
  d.OnSysCommand(SC_CLOSE);
  EXPECT_TRUE(d.IsEnded());
}

TEST_F(WizardStartup, EditsLowerCaseMailboxAndDomainAndHidePasswords) {
  CInitializersDlg& d = OpenDialog();
  // Mailbox and domain are lower-cased in the control itself, so the administrator sees the name
  // that will be used.
  d.TypeItemText(IDC_MAILBOX, L"Anna.SMITH");
  d.TypeItemText(IDC_DOMAIN, L"Example.COM");
  d.TypeItemText(IDC_PASSWORD, L"Secret123");
  EXPECT_EQ(Text(d, IDC_MAILBOX), "anna.smith");
  EXPECT_EQ(Text(d, IDC_DOMAIN), "example.com");
  EXPECT_EQ(Text(d, IDC_PASSWORD), "Secret123");  // passwords keep their case
}

TEST_F(WizardStartup, RightClickOpensTheSystemMenuAndKeysAreLowerCased) {
  CInitializersDlg& d = OpenDialog();
  QWidget* w = d.GetImpl()->widget;
  ASSERT_TRUE(w);
  // The event wants the same point twice, in the widget's coordinates and in the screen's.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack and
  // the menu is already recorded on the next line.
  QApplication::sendEvent(w, &menu);
  ASSERT_EQ(ui->menus.size(), 1u);
  EXPECT_EQ(ui->menus[0].front().id, int(SC_CLOSE));
  EXPECT_EQ(ui->menus[0].back().id, IDM_ABOUTBOX);

  // Real key presses into the mailbox edit: capitals arrive in lower case.
  QWidget* edit = d.GetImpl()->Item(IDC_MAILBOX);
  ASSERT_TRUE(edit);
  for (QChar c : QString("AnNa")) {
    // The key code is 0, so the edit has only the text argument to go by. The capitals must
    // therefore be changed by the edit's own handling.
    QKeyEvent key(QEvent::KeyPress, 0, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                  QString(c));
    QApplication::sendEvent(edit, &key);
  }
  EXPECT_EQ(Text(d, IDC_MAILBOX), "anna");
  // The limits of the fields.
  d.TypeItemText(IDC_PASSWORD, std::wstring(40, L'x'));
  EXPECT_EQ(d.GetItemLimitText(IDC_PASSWORD), 32);
  EXPECT_EQ(d.GetDlgItemText(IDC_PASSWORD).size(), 32u) << "typed up to the limit";
  EXPECT_EQ(d.GetItemLimitText(IDC_DOMAIN), 64);
}

TEST_F(WizardStartup, EscapeClosesFromTheEditsAndFromTheResultPane) {
  // The casts give the list a single type, since the ids may come from different enumerations or
  // macros.
  for (int id : {int(IDC_MAILBOX), int(IDC_PASSWORD), int(IDC_RESULT)}) {
    // Escape ends a dialog for good, so each control needs a fresh one.
    CInitializersDlg& d = OpenDialog();
    d.SetDlgItemText(IDC_RESULT, L"Initializtion finish.\r\n");
    d.PressItemKey(id, 0x1B);
    EXPECT_TRUE(d.IsEnded()) << "Escape in control " << id;
    // Escape must give the same result as the Close button.
    EXPECT_EQ(d.Result(), int(IDCANCEL)) << id;
  }
}
