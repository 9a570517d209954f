#include "wizard/InitializersDlg.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"
#include "maildata/WizardStores.h"
#include "shared/codec/TextConv.h"
#include "shared/util/IniFile.h"
#include "shared/util/PasswordStrength.h"
#include "shared/util/StringHelpers.h"
#include "wizard/Firewall.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace {

const char kLineEnd[] = "\r\n";
// The first mailbox's password policy: level 1's rules (length, lower case, digit, upper
// case, no account or domain name, not a weak word) given as explicit bits.
constexpr int kPasswordPolicy = 0x1EF;
// The first domain's pwdlength; message 146 names the same number.
constexpr unsigned kMinPasswordLength = 8;

// At most chars characters of a control's text, never cutting a UTF-8 sequence.
std::string ControlText(const CWnd& wnd, int id, size_t chars) {
  std::wstring w = wnd.GetDlgItemText(id);
  if (w.size() > chars) w.resize(chars);
  return WideToUtf8(w);
}

std::string LanguageValue(const std::string& file, const char* section, const std::string& key,
                          const std::string& def) {
  return ReadIniString(file, section, key, def, 1024);
}

void Localise(CWnd& wnd, int id, const std::string& file, const char* section, const char* key) {
  std::string current = WideToUtf8(id == 0 ? wnd.GetWindowText() : wnd.GetDlgItemText(id));
  std::wstring text = Utf8ToWide(LanguageValue(file, section, key, current));
  if (id == 0)
    wnd.SetWindowText(text);
  else
    wnd.SetDlgItemText(id, text);
}

// Whether the mailbox goes into the primary domain (an empty domain field). Without a known
// primary domain the typed domain is named, so the mailbox never lands in a primary domain
// that does not exist.
bool IsPrimaryDomain(const std::string& domain) {
  const std::string& primary = TheWizardSettings().primaryDomain;
  return !primary.empty() && storesql::SameText(primary, domain);
}

std::string LanguageFilePath() {
  return TheWizardSettings().programFolder + "language/" + TheWizardSettings().language + ".ini";
}

}  // namespace

void RunServiceSteps(WizardStepContext& ctx) {
  AddFirewallRules(ctx);
  ReportSmtp(ctx);
  ReportPop3(ctx);
  ReportAdmin(ctx);
  ReportHttp(ctx);
  ReportLdap(ctx);
}

// ---- About box ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

bool CAboutDlg::OnInitDialog() {
  const WizardSettings& s = TheWizardSettings();
  const std::string file = LanguageFilePath();
  SetItemPainter(IDC_ABOUT_PICTURE, PaintAboutPicture);
  Localise(*this, 0, file, "InitAbout", "caption");
  std::string version =
      LanguageValue(file, "InitAbout", "version", WideToUtf8(GetDlgItemText(IDC_ABOUT_VERSION)));
  SetDlgItemText(IDC_ABOUT_VERSION, Utf8ToWide(ReplaceAll(version, "%VERSION%", s.version)));
  std::string copyright = LanguageValue(file, "InitAbout", "copyright",
                                        WideToUtf8(GetDlgItemText(IDC_ABOUT_COPYRIGHT)));
  SetDlgItemText(IDC_ABOUT_COPYRIGHT,
                 Utf8ToWide(ReplaceAll(copyright, "%COMPANYNAME%", s.companyName)));
  Localise(*this, IDC_ABOUT_RIGHTS, file, "InitAbout", "right");
  Localise(*this, IDOK, file, "InitAbout", "close");
  if (!s.logoBitmap.empty())
    SetItemImageFile(IDC_ABOUT_PICTURE, Utf8ToWide(WizardFilePath(s.logoBitmap)));
  return true;
}

// ---- dialog 102 --------------------------------------------------------------------------

CInitializersDlg::CInitializersDlg()
    : CDialog(IDD_INITIALIZERS_DIALOG), serviceSteps(RunServiceSteps) {}

std::string CInitializersDlg::GetResultText(int id) const {
  std::string text = WideToUtf8(LoadStringRes(id));
  if (id == 101 || id == 125 || languageFile.empty()) return text;
  return LanguageValue(languageFile, "InitResult", std::to_string(id), text);
}

bool CInitializersDlg::OnInitDialog() {
  std::string about = GetResultText(101);
  if (!about.empty()) {
    MenuItemDef separator, item;
    item.id = IDM_ABOUTBOX;
    item.text = Utf8ToWide(about);
    AppendSystemMenu(separator);
    AppendSystemMenu(item);
  }
  SetIconPainter(PaintWizardIcon);
  SetItemPainter(IDC_WIZARD_PICTURE, PaintWizardBanner);
  SetItemPainter(IDC_SEPARATOR, PaintSeparatorLine);
  SetItemLimitText(IDC_MAILBOX, 64);
  SetItemLimitText(IDC_DOMAIN, 64);
  SetItemLimitText(IDC_PASSWORD, 32);
  SetItemLimitText(IDC_CONFIRM, 32);

  LoadWizardSettings();
  const WizardSettings& s = TheWizardSettings();
  languageFile = LanguageFilePath();

  Localise(*this, 0, languageFile, "InitSetup", "caption");
  Localise(*this, IDC_MAILBOX_LABEL, languageFile, "InitSetup", "mailbox");
  Localise(*this, IDC_PASSWORD_LABEL, languageFile, "InitSetup", "password");
  Localise(*this, IDC_CONFIRM_LABEL, languageFile, "InitSetup", "confirmpwd");
  Localise(*this, IDOK, languageFile, "InitSetup", "setup");
  Localise(*this, IDCANCEL, languageFile, "InitSetup", "close");
  Localise(*this, IDC_RESULT_LABEL, languageFile, "InitSetup", "result");

  if (!s.wizardBitmap.empty())
    SetItemImageFile(IDC_WIZARD_PICTURE, Utf8ToWide(WizardFilePath(s.wizardBitmap)));

  resultText.clear();
  SetDlgItemText(IDC_RESULT, L"");
  FillStepContext();
  return true;
}

void CInitializersDlg::FillStepContext() {
  const WizardSettings& s = TheWizardSettings();
  steps_.localAddress = s.localAddress;
  steps_.systemName = s.systemName;
  steps_.greeting = s.greeting;
  steps_.resultText = &resultText;
  steps_.summaryText = &summaryText;
  steps_.message = [this](int n) { return GetResultText(n); };
  steps_.show = [this](bool repaint) { ShowResult(repaint); };
  steps_.messageBox = [](const std::string& text, const std::string& caption, unsigned flags) {
    return MessageBoxW(Utf8ToWide(text), Utf8ToWide(caption), flags);
  };
  steps_.scrollToEnd = [this] { ScrollResultToEnd(); };
  steps_.settings = LoadWizardStepSettings();
}

void CInitializersDlg::OnSysCommand(unsigned command) {
  if ((command & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(command);
}

int CInitializersDlg::ShowMessage(const std::string& text, unsigned flags) {
  return MessageBoxW(Utf8ToWide(text), Utf8ToWide(GetResultText(106)), flags);
}

void CInitializersDlg::ReadControls() {
  mailboxName = ControlText(*this, IDC_MAILBOX, 64);
  domainName = ControlText(*this, IDC_DOMAIN, 64);
  password = ControlText(*this, IDC_PASSWORD, 32);
  confirmPassword = ControlText(*this, IDC_CONFIRM, 32);
}

void CInitializersDlg::ShowResult(bool repaint) {
  SetDlgItemText(IDC_RESULT, Utf8ToWide(resultText));
  if (repaint) {
    Invalidate();
    UpdateWindow();
    PumpMessages();
  }
}

void CInitializersDlg::ScrollResultToEnd() {
  int lines = GetItemLineCount(IDC_RESULT);
  LineScrollItem(IDC_RESULT, lines - 15);
}

bool CInitializersDlg::ValidateInput() {
  const unsigned box = MB_OK | MB_ICONEXCLAMATION;
  if (mailboxName.empty() || domainName.empty()) {
    ShowMessage(GetResultText(102), box);
    return false;
  }
  if (password.empty() || confirmPassword.empty()) {
    ShowMessage(GetResultText(103), box);
    return false;
  }
  if (!ValidateUserName(mailboxName.c_str()) || !ValidateDomainName(domainName.c_str())) {
    ShowMessage(GetResultText(104), box);
    return false;
  }
  if (password != confirmPassword) {
    ShowMessage(GetResultText(105), box);
    return false;
  }
  int strength =
      CheckPasswordStrength(password, kPasswordPolicy, kMinPasswordLength, mailboxName, domainName);
  if (strength == 0) return true;
  int message = strength == 1 ? 146 : strength == 7 ? 145 : 147;
  ShowMessage(ReplaceAll(GetResultText(message), "\\n", "\n"), box);
  return false;
}

void CInitializersDlg::OnOK() {
  resultText.clear();
  summaryText.clear();
  SetDlgItemText(IDC_RESULT, L"");
  ReadControls();
  TrimString(mailboxName, 0, " \t\r\n");
  TrimString(domainName, 0, " \t\r\n");
  if (!ValidateInput()) return;

  EnableItem(IDOK, false);
  EnableItem(IDCANCEL, false);
  mailboxOutcome = -1;

  resultText += GetResultText(123) + kLineEnd + kLineEnd;
  ShowResult(true);

  AddFirstDomain();

  WizardSettings& s = TheWizardSettings();
  pop3User = mailboxName;
  if (!IsPrimaryDomain(domainName)) pop3User += "@" + domainName;

  mailboxOutcome = AddFirstMailbox();

  WriteWizardSmtpOptions(s.primaryDomain);  // its outcome is not shown

  steps_.pop3User = pop3User;
  steps_.mailboxOutcome = mailboxOutcome;
  if (serviceSteps) serviceSteps(steps_);
  ReportSummary(steps_);

  EnableItem(IDOK, true);
  EnableItem(IDCANCEL, true);
}

// ---- the first domain and the first mailbox ----------------------------------------------

int CInitializersDlg::AddFirstDomain() {
  WizardSettings& s = TheWizardSettings();
  int outcome;
  {
    CDomainDB domains;
    if (domains.DomainAliasExists(domainName) || domains.DomainExists(domainName)) {
      outcome = 1;
    } else {
      DomainRow row;
      row.Clear();
      row.domain = domainName.substr(0, 127);
      row.type = s.primaryDomain.empty() ? 1 : 0;
      row.mailquota = 104857600;
      row.mailcount = 50000;
      row.ftpquota = 524288000;
      row.ftpcount = 10000;
      row.warninglimit = 80;
      row.netdiskcontrol = 1;
      row.calendarcontrol = 1;
      row.notebookcontrol = 1;
      row.autoforward = 1;
      row.pwdlevel = 1;
      row.pwdlength = static_cast<int32_t>(kMinPasswordLength);
      row.pwdhistory = 1;
      row.addressnum = 1000;
      row.signaturenum = 10;
      row.mailfilternum = 100;
      row.pop3mailnum = 10;
      row.pop3maxmailsize = 52428800;
      row.pop3maxmailcount = 1000;
      // The library's insert decides the type from the table and keeps the process-wide
      // primary domain current; the wizard's record follows it.
      SetPrimaryDomainName(s.primaryDomain);
      outcome = domains.InsertDomain(row) == 0 ? 0 : -1;
      if (outcome == 0) s.primaryDomain = GetPrimaryDomainName();
    }
  }
  if (outcome == 1) {
    resultText += FormatResultText(GetResultText(109), {domainName}) + kLineEnd;
  } else {
    resultText += FormatResultText(GetResultText(121), {domainName}) + kLineEnd;
    resultText +=
        FormatResultText(GetResultText(outcome == 0 ? 107 : 108), {domainName}) + kLineEnd;
  }
  resultText += kLineEnd;
  ShowResult(true);
  return outcome;
}

int CInitializersDlg::AddFirstMailbox() {
  int outcome = -1;
  {
    CMailUserDB users;
    CDomainDB domains;
    CMailGroupDB groups;
    DomainRow d;
    if (!domainName.empty() && domains.GetDomain(domainName, d)) {
      if (users.AliasExists(mailboxName, domainName) || users.UserExists(mailboxName, domainName) ||
          groups.GroupExists(mailboxName, domainName)) {
        outcome = 1;
      } else {
        UserRow u;
        u.Clear();
        u.name = mailboxName.substr(0, 64);
        if (!IsPrimaryDomain(domainName)) u.domain = domainName.substr(0, 128);
        u.password = password;
        u.pwdencrypt = d.pwdencrypt;
        u.expiretime = d.expiretime;
        u.publicinfo = d.publicuserinfo;

        // Capacities count kilobytes, quotas bytes. The remaining space is signed, so a
        // used counter above the capacity leaves no room.
        const int64_t mailquota = d.mailquota < 0 ? 0 : d.mailquota;
        const int64_t ftpquota = d.ftpquota < 0 ? 0 : d.ftpquota;
        bool over = false;
        if (d.mailboxstorage != 0) {
          int64_t remaining = d.mailboxstorage - d.usedmailboxstorage;
          if (mailquota == 0 || remaining < mailquota / 1024)
            over = true;
          else
            u.mailquota = static_cast<uint64_t>(mailquota);
        } else {
          u.mailquota = static_cast<uint64_t>(mailquota);
        }
        if (d.mailboxtotal != 0 && d.usedmailboxtotal >= d.mailboxtotal) over = true;
        if (d.netdiskcontrol) {
          if (d.netdiskstorage != 0) {
            int64_t remaining = d.netdiskstorage - d.usednetdiskstorage;
            if (ftpquota == 0 || remaining < ftpquota / 1024)
              over = true;
            else
              u.ftpquota = static_cast<uint64_t>(ftpquota);
          } else {
            u.ftpquota = static_cast<uint64_t>(ftpquota);
          }
        }
        if (over) {
          outcome = 2;
        } else {
          CopyDomainMailboxSettings(d, u);
          u.userstat = d.userstat;
          u.maxrcpt = d.maxrcpt;
          UserInsertOptions options;
          options.writeHistory = false;
          options.resolveDepartment = false;
          if (users.InsertUser(u, options) == 0) {
            outcome = 0;
            d.usedmailboxtotal += 1;
            d.usedmailboxstorage += static_cast<int64_t>(u.mailquota / 1024);
            if (u.netdiskcontrol) d.usednetdiskstorage += static_cast<int64_t>(u.ftpquota / 1024);
            domains.UpdateUsedSpace(d);
          }
        }
        u.password.assign(u.password.size(), '\0');
      }
    }
  }
  if (outcome == 1) {
    resultText += FormatResultText(GetResultText(112), {mailboxName, domainName}) + kLineEnd;
  } else {
    resultText += FormatResultText(GetResultText(122), {mailboxName, domainName}) + kLineEnd;
    resultText +=
        FormatResultText(GetResultText(outcome == 0 ? 110 : 111), {mailboxName, domainName});
    if (outcome == 2) resultText += kLineEnd + GetResultText(137);
    resultText += kLineEnd;
  }
  resultText += kLineEnd;
  ShowResult(true);
  return outcome;
}
