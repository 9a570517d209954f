#include "platform/system/ServiceManager.h"

#include <thread>

namespace platform {

std::chrono::milliseconds SteadyServiceClock::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyServiceClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

ServiceManager::ServiceManager(CommandRunner& runner, ServiceManagerSettings settings)
    : runner_(runner), settings_(std::move(settings)) {}

bool ServiceManager::ValidUnitName(const std::string& unit) {
  if (unit.empty() || unit.size() > 256 || unit[0] == '-') return false;
  for (char c : unit) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ':' || c == '_' || c == '.' || c == '@' || c == '-' || c == '\\';
    if (!ok) return false;
  }
  return true;
}

bool ServiceManager::Simple(std::vector<std::string> argv) {
  if (!ValidUnitName(argv.back())) return false;
  return runner_.Run(argv, settings_.timeout).Succeeded();
}

bool ServiceManager::Stop(const std::string& unit) {
  return Simple({settings_.systemctlPath, "--no-block", "stop", unit});
}

bool ServiceManager::Disable(const std::string& unit) {
  return Simple({settings_.systemctlPath, "disable", unit});
}

bool ServiceManager::Enable(const std::string& unit) {
  return Simple({settings_.systemctlPath, "enable", unit});
}

bool ServiceManager::Show(const std::string& property, const std::string& unit,
                          std::string& value) {
  value.clear();
  if (!ValidUnitName(unit)) return false;
  CommandResult r = runner_.Run({settings_.systemctlPath, "show", "-p", property, "--value", unit},
                                settings_.timeout);
  if (!r.Succeeded()) return false;
  std::string text = r.output;
  size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  if (text.empty()) return false;
  value = text;
  return true;
}

bool ServiceManager::ActiveState(const std::string& unit, std::string& state) {
  return Show("ActiveState", unit, state);
}

bool ServiceManager::LoadState(const std::string& unit, std::string& state) {
  return Show("LoadState", unit, state);
}

}  // namespace platform
