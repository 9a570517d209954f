#include "wizard/InitializersDlg.h"

#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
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
  runFailed = false;

  resultText += GetResultText(123) + kLineEnd + kLineEnd;
  ShowResult(true);

  // A damaged system.cfg may name another database: nothing is touched until it is read.
  if (!ConfigurationReadable()) {
    ShowResult(true);
    ScrollResultToEnd();
    EnableItem(IDOK, true);
    EnableItem(IDCANCEL, true);
    return;
  }

  AddFirstDomain();

  pop3User = mailboxName;
  if (!IsPrimaryDomain(domainName)) pop3User += "@" + domainName;

  mailboxOutcome = AddFirstMailbox();

  WriteSmtpOptionsStep();

  steps_.pop3User = pop3User;
  steps_.mailboxOutcome = mailboxOutcome;
  steps_.runFailed = runFailed;
  if (serviceSteps) serviceSteps(steps_);
  runFailed = steps_.runFailed;
  ReportSummary(steps_);

  EnableItem(IDOK, true);
  EnableItem(IDCANCEL, true);
}

void CInitializersDlg::AppendReason(const std::string& why) {
  resultText += FormatResultText(GetResultText(IDS_REASON), {why}) + kLineEnd;
}

bool CInitializersDlg::ConfigurationReadable() {
  WizardSettings& s = TheWizardSettings();
  if (s.systemCfgProblem.empty() || LoadWizardConfiguration()) return true;
  resultText += FormatResultText(GetResultText(IDS_CONFIG_UNREADABLE),
                                 {DataFilePath("system.cfg"), s.systemCfgProblem}) +
                kLineEnd;
  resultText += GetResultText(IDS_NOTHING_CHANGED) + kLineEnd + kLineEnd;
  runFailed = true;
  return false;
}

bool CInitializersDlg::WriteSmtpOptionsStep() {
  std::string why;
  if (WriteWizardSmtpOptions(TheWizardSettings().primaryDomain, why) != WizardSmtpWrite::kFailed)
    return true;
  resultText +=
      FormatResultText(GetResultText(IDS_SMTP_OPTIONS_FAILED), {DataFilePath("system.cfg")}) +
      kLineEnd;
  AppendReason(why);
  resultText += kLineEnd;
  ShowResult(true);
  runFailed = true;
  return false;
}

bool CInitializersDlg::CountExistingMailbox(CMailUserDB& users, const DomainRow& d,
                                            std::string& why) {
  recounted_ = false;
  bool ran = false;
  const uint32_t held = users.CountUsers(&domainName, nullptr, {}, &ran);
  if (!ran) {
    why = users.Reason();
    return false;
  }
  // A run that stopped between the mailbox and its domain's counters left it uncounted.
  if (d.usedmailboxtotal < 0 || static_cast<uint32_t>(d.usedmailboxtotal) >= held) return true;
  UserRow existing;
  if (!users.GetUser(mailboxName, domainName, existing)) {
    why = users.Reason();
    return false;
  }
  CDomainDB domains;
  CDBSql* db = domains.Ready() ? domains.Backend() : nullptr;
  if (!db || !AdjustDomainCountersOn(*db, d, MailboxUsage(existing, +1))) {
    why = domains.Reason();
    return false;
  }
  recounted_ = true;
  return true;
}

// ---- the first domain and the first mailbox ----------------------------------------------

int CInitializersDlg::AddFirstDomain() {
  WizardSettings& s = TheWizardSettings();
  int outcome;
  std::string why;
  {
    CDomainDB domains;
    bool asked = domains.Ready(), aliasAsked = false, domainAsked = false;
    if (asked && (domains.DomainAliasExists(domainName, &aliasAsked) ||
                  (aliasAsked && domains.DomainExists(domainName, &domainAsked)))) {
      outcome = 1;
    } else if (!asked || !aliasAsked || !domainAsked) {
      // The database cannot say whether the name is free: nothing is written.
      outcome = -1;
      why = domains.Reason();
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
      const int status = domains.InsertDomain(row);
      outcome = status == 0 ? 0 : -1;
      if (outcome == 0) s.primaryDomain = GetPrimaryDomainName();
      if (status == 1) why = domains.Reason();
    }
  }
  if (outcome == 1) {
    resultText += FormatResultText(GetResultText(109), {domainName}) + kLineEnd;
  } else {
    resultText += FormatResultText(GetResultText(121), {domainName}) + kLineEnd;
    resultText +=
        FormatResultText(GetResultText(outcome == 0 ? 107 : 108), {domainName}) + kLineEnd;
    if (!why.empty()) AppendReason(why);
    if (outcome == -1) runFailed = true;
  }
  resultText += kLineEnd;
  ShowResult(true);
  return outcome;
}

int CInitializersDlg::AddFirstMailbox() {
  int outcome = -1;
  recounted_ = false;
  bool stored = false;  // stored, but its domain does not count it
  std::string why;
  DomainRow d;
  UserRow u;
  bool checked = false;  // the domain was found and the name is free
  {
    CMailUserDB users;
    CDomainDB domains;
    CMailGroupDB groups;
    // A store that cannot answer is no "the name is free": every one must be whole.
    bool asked = false, aliasAsked = false, userAsked = false, groupAsked = false;
    if (!domains.Ready()) {
      why = domains.Reason();
    } else if (!users.Ready()) {
      why = users.Reason();
    } else if (!groups.Ready()) {
      why = groups.Reason();
    } else if (domainName.empty() || !domains.GetDomain(domainName, d, &asked)) {
      // No domain to add it to (its step failed, or the name is a domain alias).
      why = asked || domainName.empty() ? FormatResultText(GetResultText(121), {domainName})
                                        : domains.Reason();
    } else if (users.AliasExists(mailboxName, domainName, &aliasAsked)) {
      outcome = 1;
    } else if (!aliasAsked) {
      why = users.Reason();
    } else if (users.UserExists(mailboxName, domainName, &userAsked)) {
      outcome = 1;
      CountExistingMailbox(users, d, why);
    } else if (!userAsked) {
      why = users.Reason();
    } else if (groups.GroupExists(mailboxName, domainName, &groupAsked)) {
      outcome = 1;
    } else if (!groupAsked) {
      why = groups.Reason();
    } else {
      checked = true;
    }
  }
  if (checked) {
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
      // The mailbox and its place in the domain's counters, both or neither.
      const int status = InsertCountedUser(u, options, d, why);
      if (status == 0) outcome = 0;
      stored = status == kMailboxNotCounted;
      if (status != 1 && !stored) why.clear();
    }
    u.password.assign(u.password.size(), '\0');
  }
  if (outcome == 1) {
    resultText += FormatResultText(GetResultText(112), {mailboxName, domainName}) + kLineEnd;
    if (recounted_)
      resultText +=
          FormatResultText(GetResultText(IDS_COUNTERS_RECOUNTED), {domainName}) + kLineEnd;
    // The counters of an uncounted mailbox could not be brought up to date.
    if (!why.empty()) {
      AppendReason(why);
      runFailed = true;
    }
  } else {
    resultText += FormatResultText(GetResultText(122), {mailboxName, domainName}) + kLineEnd;
    resultText +=
        FormatResultText(GetResultText(outcome == 0 ? 110 : 111), {mailboxName, domainName});
    if (outcome == 2) resultText += kLineEnd + GetResultText(137);
    resultText += kLineEnd;
    if (!why.empty()) AppendReason(why);
    if (stored) resultText += GetResultText(IDS_MAILBOX_NOT_COUNTED) + kLineEnd;
    if (outcome != 0) runFailed = true;
  }
  resultText += kLineEnd;
  ShowResult(true);
  return outcome;
}
