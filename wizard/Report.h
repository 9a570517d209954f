#pragma once
// The set-up run's steps after the database work: the firewall rules, the service report
// with its two questions, and the closing summary. They work on a WizardStepContext (the
// pane text, the summary, the message lookup and the message-box seam, the settings), so
// they run and are tested without the dialog.
//
// For the dialog's OnOK (steps 11 to 17 of the run):
//
//   WizardStepContext& c = m_steps;             // a member, filled once in OnInitDialog:
//   c.localAddress = settings.localAddress;     //   localAddress, systemName, greeting
//   c.systemName = settings.systemName;
//   c.greeting = settings.greeting;
//   c.resultText = &resultText;                 //   the dialog's own fields
//   c.summaryText = &summaryText;
//   c.message = [this](int n) { return GetResultText(n); };
//   c.show = [this](bool repaint) { /* pane := resultText; repaint now when asked */ };
//   c.messageBox = [](const std::string& text, const std::string& caption, unsigned flags) {
//     return MessageBoxW(Widen(text), Widen(caption), flags); };   // IDYES / IDNO
//   c.scrollToEnd = [this] { /* line count n, LineScroll(n - 15) */ };
//   c.settings = LoadWizardStepSettings();      // registry values, see below
//   ...
//   c.pop3User = pop3User;                      // before the sections, each run
//   c.mailboxOutcome = mailboxOutcome;
//   AddFirewallRules(c);                        // wizard/Firewall.h
//   ReportSmtp(c); ReportPop3(c); ReportAdmin(c); ReportHttp(c); ReportLdap(c);
//   ReportSummary(c);                           // separator, 124, 113, separator, summary, scroll
//
// Functions of the four files:
//   wizard/Report.h       LoadWizardStepSettings, FormatResultText, ReportSmtp, ReportPop3,
//                         ReportAdmin, ReportHttp, ReportLdap, ReportSummary, kSeparatorLine,
//                         kLineEnd
//   wizard/Firewall.h     AddFirewallRules, FirewallRulesPresent, kFirewallRules,
//                         kFirewallRuleMarkers
//   wizard/ServiceSteps.h StopService, SetServiceStartType, WaitServiceSettled, MoveLdapPort,
//                         RunForeignSmtpStep (message 138), RunLdapPortStep (message 139)
//   wizard/Probes.h       ProbeService, ProbeIisSmtp, ProbeLdapBind, GetWizardLdapInfo
// They link platform_system, platform_registry, maildata, net, libldap and liblber; they use
// only the answer and flag numbers of platform/ui/Ui.h, not the layer itself.
//
// Settings (machine registry, HKEY_LOCAL_MACHINE "SOFTWARE\Sorrel Velmora\Server"; REG_SZ or
// REG_DWORD; a missing or unusable value keeps the default):
//   "FirewallBackend"      "auto"               "auto", "ufw", "nftables" or "none"
//   "UfwProgram"           "/usr/sbin/ufw"      absolute paths of the programs run
//   "NftProgram"           "/usr/sbin/nft"
//   "NftChain"             "inet filter input"  nftables family, table and chain
//   "SystemctlProgram"     "/usr/bin/systemctl"
//   "CommandTimeout"       30                   seconds each firewall or service command may run
//   "ForeignSmtpUnit"      "Smtpsvc"            unit of a foreign SMTP server on the SMTP port
//   "ForeignSmtpGreeting"  "Microsoft ESMTP MAIL Service"   its greeting marker
//   "ServiceWaitHint"      30                   seconds the stop wait lasts without a change
//   "ProbeTimeout"         120                  seconds of each probe's socket time-out

#include <chrono>
#include <functional>
#include <string>

#include "platform/system/CommandRunner.h"
#include "platform/system/FirewallBackend.h"
#include "platform/system/ServiceManager.h"

struct WizardStepSettings {
  platform::FirewallSettings firewall;
  platform::ServiceManagerSettings services;
  std::string foreignSmtpUnit = "Smtpsvc";
  std::string foreignSmtpGreeting = "Microsoft ESMTP MAIL Service";
  std::chrono::milliseconds serviceWaitHint{30000};
  int probeTimeoutSeconds = 120;
};

// The settings from the machine registry, each with its default.
WizardStepSettings LoadWizardStepSettings();

struct WizardStepContext {
  // Gathered at start-up.
  std::string localAddress = "127.0.0.1";
  std::string systemName;
  std::string greeting;
  // Of the current run.
  std::string pop3User;
  int mailboxOutcome = -1;
  // A step of the run failed (a write that did not happen, a mailbox not added): the summary
  // says so and the program ends with a failure status.
  bool runFailed = false;
  std::string* resultText = nullptr;   // the pane's whole text (required)
  std::string* summaryText = nullptr;  // the lines repeated at the end (required)
  // Seams.
  std::function<std::string(int)> message;  // the text of message N (required)
  std::function<void(bool repaint)> show;   // the pane shows *resultText; repaint at once
  // A message box; answers IDYES, IDNO... (platform/ui numbering). Without it every
  // question is answered No.
  std::function<int(const std::string& text, const std::string& caption, unsigned flags)>
      messageBox;
  std::function<void()> scrollToEnd;  // brings the pane's last lines into view
  // Without a runner or a clock the real ones are used.
  platform::CommandRunner* runner = nullptr;
  platform::ServiceClock* clock = nullptr;
  WizardStepSettings settings;

  platform::CommandRunner& Runner() const;
  platform::ServiceClock& Clock() const;
  // Asks message N with Yes and No, the exclamation icon and caption message 106.
  bool AskYes(int messageId) const;
  // Appends text to the pane (and to the summary when asked); no line end is added.
  void Append(const std::string& text, bool toSummary = false) const;
  void Show(bool repaint) const;
};

// 41 equals signs.
extern const char kSeparatorLine[];
// The end of each line of the result pane.
inline constexpr char kLineEnd[] = "\r\n";

// Message text with each "%s" replaced by the next argument ("%%" gives "%"); other "%"
// sequences stay as they are. Language files are outside input, so no printf formatting.
std::string FormatResultText(const std::string& text, std::initializer_list<std::string> args);

// The five service sections, in the run's order.
void ReportSmtp(WizardStepContext& ctx);
void ReportPop3(WizardStepContext& ctx);
void ReportAdmin(WizardStepContext& ctx);
void ReportHttp(WizardStepContext& ctx);
void ReportLdap(WizardStepContext& ctx);
// The end of the run: separator, message 124 (and 155 after a run that failed), message 113,
// separator, the summary, then the pane scrolled to its end.
void ReportSummary(WizardStepContext& ctx);
