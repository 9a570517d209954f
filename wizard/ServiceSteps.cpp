#include "wizard/ServiceSteps.h"

#include <algorithm>

#include "maildata/DataFiles.h"
#include "maildata/ServiceCfg.h"
#include "wizard/resources/WizardMessageIds.h"

namespace {

bool IsPending(const std::string& state) {
  return state == "activating" || state == "deactivating" || state == "reloading";
}

}  // namespace

bool StopService(platform::ServiceManager& services, const std::string& name) {
  return services.Stop(name);
}

bool SetServiceStartType(platform::ServiceManager& services, const std::string& name, int mode) {
  switch (mode) {
    case 0:
    case 2:  // systemd has no start on demand of its own: a disabled unit still starts when asked
      return services.Disable(name);
    case 1: return services.Enable(name);
    default: return false;
  }
}

bool WaitServiceSettled(platform::ServiceManager& services, platform::ServiceClock& clock,
                        std::chrono::milliseconds waitHint, const std::string& name,
                        bool& running) {
  using std::chrono::milliseconds;
  running = false;
  std::string load;
  if (!services.LoadState(name, load) || load == "not-found") return false;
  std::string state;
  if (!services.ActiveState(name, state)) return false;

  const milliseconds hint = std::max(waitHint, milliseconds(0));
  const milliseconds pause = std::clamp(hint / 10, milliseconds(1000), milliseconds(10000));
  // A unit whose state keeps changing does not hold the run for ever.
  const milliseconds limit = 10 * std::max(hint, milliseconds(10000));
  const milliseconds start = clock.Now();
  milliseconds since = start;
  while (IsPending(state)) {
    clock.Sleep(pause);
    std::string now;
    if (!services.ActiveState(name, now)) break;
    if (now != state) {
      state = now;
      since = clock.Now();
    } else if (clock.Now() - since > hint) {
      break;
    }
    if (clock.Now() - start > limit) break;
  }
  running = state == "active";
  return true;
}

bool MoveLdapPort(std::string* why) {
  if (why) why->clear();
  CServiceCfg cfg(false);
  CXmlDB& doc = *cfg.GetDocument();
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem()) return false;
  if (!doc.FindElem("service") || !doc.IntoElem()) return false;
  if (doc.FindElem("ldap")) {
    doc.ResetChildPos();
    if (doc.FindChildElem("port")) doc.SetChildData("489");
  }
  if (cfg.Save()) return true;
  if (why) *why = cfg.SaveProblem();
  return false;
}

void RunForeignSmtpStep(WizardStepContext& ctx) {
  if (!ctx.AskYes(138)) return;
  platform::ServiceManager services(ctx.Runner(), ctx.settings.services);
  const std::string& unit = ctx.settings.foreignSmtpUnit;
  StopService(services, unit);
  SetServiceStartType(services, unit, 0);
  bool running = false;
  bool followed =
      WaitServiceSettled(services, ctx.Clock(), ctx.settings.serviceWaitHint, unit, running);
  ctx.Append(ctx.message(followed && !running ? 142 : 143) + kLineEnd);
}

void RunLdapPortStep(WizardStepContext& ctx) {
  if (!ctx.AskYes(139)) return;
  std::string why;
  if (MoveLdapPort(&why) || why.empty()) return;
  ctx.Append(FormatResultText(ctx.message(IDS_LDAP_PORT_FAILED), {DataFilePath("service.cfg")}) +
             kLineEnd + FormatResultText(ctx.message(IDS_REASON), {why}) + kLineEnd);
  ctx.Show(true);
  ctx.runFailed = true;
}
