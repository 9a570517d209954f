#include "wizard/Report.h"

#include <cstdlib>

#include "maildata/ServiceCfg.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"
#include "wizard/Probes.h"
#include "wizard/ServiceSteps.h"
#include "wizard/resources/WizardMessageIds.h"

const char kSeparatorLine[] = "=========================================";

namespace {

const char kSettingsKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

bool ReadSetting(const char* name, std::string& text) {
  auto value = platform::RegReadValue(platform::HKEY_LOCAL_MACHINE, kSettingsKey, name);
  if (!value) return false;
  text = value->type == platform::REG_DWORD ? std::to_string(value->dword) : value->text;
  return !text.empty();
}

void ReadPath(const char* name, std::string& path) {
  std::string text;
  if (ReadSetting(name, text) && text[0] == '/') path = text;
}

void ReadWord(const char* name, std::string& word) {
  std::string text;
  if (ReadSetting(name, text)) word = text;
}

// Seconds as a whole number from 0 to limit.
bool ReadSeconds(const char* name, long limit, long& seconds) {
  std::string text;
  if (!ReadSetting(name, text)) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0' || v < 0 || v > limit) return false;
  seconds = v;
  return true;
}

platform::CommandRunner& RealRunner() {
  static platform::ProcessRunner runner;
  return runner;
}

platform::ServiceClock& RealClock() {
  static platform::SteadyServiceClock clock;
  return clock;
}

// Where a section probes and what it writes: the entry's address ("0.0.0.0" replaced) and
// its port (the default when 0), as the pane shows them.
struct SectionEntry {
  std::string address;
  int port = 0;
  std::string portText;
};

SectionEntry ReadEntry(WizardStepContext& ctx, const char* service, int defaultPort,
                       const std::string& anyAddress) {
  ServiceInfo info;
  {
    CServiceCfg cfg(false);
    if (!cfg.GetServiceInfo(service, info)) {
      ctx.Append(ctx.message(126) + kLineEnd);
      ctx.Show(false);
      info = ServiceInfo{};
    }
  }
  SectionEntry e;
  e.address = info.ip == "0.0.0.0" ? anyAddress : info.ip;
  e.port = info.port == 0 ? defaultPort : info.port;
  e.portText = std::to_string(e.port);
  return e;
}

std::string Line(WizardStepContext& ctx, int id, std::initializer_list<std::string> args) {
  return FormatResultText(ctx.message(id), args) + kLineEnd;
}

void Outcome(WizardStepContext& ctx, bool ok, const char* label) {
  ctx.Append(Line(ctx, ok ? 131 : 132, {label}) + kLineEnd);
  ctx.Show(true);
}

// Probes the service of the entry with the run's timeout and writes its outcome line.
void ProbeAndReport(WizardStepContext& ctx, const char* service, const SectionEntry& e, bool tls,
                    const char* label) {
  bool ok = ProbeService(service, e.address, e.port, tls, ctx.systemName, ctx.greeting,
                         ctx.settings.probeTimeoutSeconds);
  Outcome(ctx, ok, label);
}

}  // namespace

WizardStepSettings LoadWizardStepSettings() {
  WizardStepSettings s;
  ReadWord("FirewallBackend", s.firewall.backend);
  ReadPath("UfwProgram", s.firewall.ufwPath);
  ReadPath("NftProgram", s.firewall.nftPath);
  ReadWord("NftChain", s.firewall.nftChain);
  ReadPath("SystemctlProgram", s.services.systemctlPath);
  long seconds = 0;
  if (ReadSeconds("CommandTimeout", 3600, seconds) && seconds > 0) {
    s.firewall.timeout = std::chrono::seconds(seconds);
    s.services.timeout = std::chrono::seconds(seconds);
  }
  ReadWord("ForeignSmtpUnit", s.foreignSmtpUnit);
  ReadWord("ForeignSmtpGreeting", s.foreignSmtpGreeting);
  if (ReadSeconds("ServiceWaitHint", 3600, seconds))
    s.serviceWaitHint = std::chrono::seconds(seconds);
  if (ReadSeconds("ProbeTimeout", 3600, seconds) && seconds > 0)
    s.probeTimeoutSeconds = static_cast<int>(seconds);
  return s;
}

platform::CommandRunner& WizardStepContext::Runner() const {
  return runner ? *runner : RealRunner();
}

platform::ServiceClock& WizardStepContext::Clock() const { return clock ? *clock : RealClock(); }

bool WizardStepContext::AskYes(int messageId) const {
  if (!messageBox) return false;
  return messageBox(message(messageId), message(106), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void WizardStepContext::Append(const std::string& text, bool toSummary) const {
  resultText->append(text);
  if (toSummary) summaryText->append(text);
}

void WizardStepContext::Show(bool repaint) const {
  if (show) show(repaint);
}

std::string FormatResultText(const std::string& text, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(text.size() + 64);
  auto next = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == 's') {
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void ReportSmtp(WizardStepContext& ctx) {
  SectionEntry e = ReadEntry(ctx, "smtp", 25, ctx.localAddress);
  ctx.Append(Line(ctx, 114, {e.address}), true);
  ctx.Append(Line(ctx, 115, {e.portText}), true);
  ctx.Show(true);  // the probe may wait for its whole time-out
  const int timeout = ctx.settings.probeTimeoutSeconds;
  bool ok = ProbeService("smtp", e.address, e.port, false, ctx.systemName, ctx.greeting, timeout);
  if (!ok && ProbeIisSmtp(e.address, e.port, ctx.settings.foreignSmtpGreeting, timeout))
    RunForeignSmtpStep(ctx);
  Outcome(ctx, ok, "SMTP");
}

void ReportPop3(WizardStepContext& ctx) {
  SectionEntry e = ReadEntry(ctx, "pop3", 110, ctx.localAddress);
  ctx.Append(Line(ctx, 118, {e.address}), true);
  ctx.Append(Line(ctx, 119, {e.portText}), true);
  if (ctx.mailboxOutcome == 0 || ctx.mailboxOutcome == 1)
    ctx.Append(Line(ctx, 127, {ctx.pop3User}), true);
  ctx.Show(true);
  ProbeAndReport(ctx, "pop3", e, false, "POP3");
}

void ReportAdmin(WizardStepContext& ctx) {
  SectionEntry e = ReadEntry(ctx, "admin", 6000, ctx.localAddress);
  ctx.Append(Line(ctx, 129, {e.address}));
  ctx.Append(Line(ctx, 130, {e.portText}));
  ctx.Show(true);
  ProbeAndReport(ctx, "admin", e, true, "ADMIN");
}

void ReportHttp(WizardStepContext& ctx) {
  SectionEntry e = ReadEntry(ctx, "http", 6080, ctx.localAddress);
  ctx.Append(Line(ctx, 120, {e.address, e.portText}), true);
  ctx.Show(true);
  ProbeAndReport(ctx, "http", e, false, "HTTP");
}

void ReportLdap(WizardStepContext& ctx) {
  SectionEntry e = ReadEntry(ctx, "ldap", 389, "127.0.0.1");
  const int timeout = ctx.settings.probeTimeoutSeconds;
  if (ProbeService("ldap", e.address, e.port, false, ctx.systemName, ctx.greeting, timeout) &&
      !ProbeLdapBind(e.address, e.port, timeout))
    RunLdapPortStep(ctx);
}

void ReportSummary(WizardStepContext& ctx) {
  ctx.Append(std::string(kSeparatorLine) + kLineEnd + kLineEnd);
  ctx.Show(true);
  ctx.Append(ctx.message(124) + kLineEnd);
  // The pane's last word on a run that left something undone.
  if (ctx.runFailed) ctx.Append(ctx.message(IDS_RUN_INCOMPLETE) + kLineEnd);
  ctx.Append(kLineEnd);
  ctx.Show(true);
  ctx.Append(ctx.message(113) + kLineEnd);
  ctx.Show(false);
  ctx.Append(std::string(kSeparatorLine) + kLineEnd + *ctx.summaryText);
  ctx.Show(true);
  if (ctx.scrollToEnd) ctx.scrollToEnd();
}
