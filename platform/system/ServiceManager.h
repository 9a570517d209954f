#pragma once
// The machine's services through systemctl: stop without waiting, disable, enable, and the
// unit's load and active states. Every command goes through a CommandRunner and is waited
// for. The clock lets callers that wait on a unit run without sleeping in tests.

#include <chrono>
#include <string>
#include <vector>

#include "platform/system/CommandRunner.h"

namespace platform {

class ServiceClock {
 public:
  virtual ~ServiceClock() = default;
  virtual std::chrono::milliseconds Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class SteadyServiceClock : public ServiceClock {
 public:
  std::chrono::milliseconds Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// A clock that only moves when slept on; the sleeps are recorded.
class ManualServiceClock : public ServiceClock {
 public:
  std::chrono::milliseconds Now() override { return now_; }
  void Sleep(std::chrono::milliseconds duration) override {
    sleeps.push_back(duration);
    now_ += duration;
  }
  std::vector<std::chrono::milliseconds> sleeps;

 private:
  std::chrono::milliseconds now_{0};
};

struct ServiceManagerSettings {
  std::string systemctlPath = "/usr/bin/systemctl";
  std::chrono::milliseconds timeout{30000};  // for each command
};

class ServiceManager {
 public:
  ServiceManager(CommandRunner& runner, ServiceManagerSettings settings);

  // "systemctl --no-block stop UNIT": true when the stop job was queued.
  bool Stop(const std::string& unit);
  // "systemctl disable UNIT" / "systemctl enable UNIT": true when it exited with 0.
  bool Disable(const std::string& unit);
  bool Enable(const std::string& unit);
  // "systemctl show -p ActiveState --value UNIT": "active", "deactivating", ...
  bool ActiveState(const std::string& unit, std::string& state);
  // "systemctl show -p LoadState --value UNIT": "loaded", "not-found", "masked", ...
  bool LoadState(const std::string& unit, std::string& state);

  // A unit name systemctl takes as a name (letters, digits, ":_.@-\", not beginning with
  // "-"); other names are refused without running anything.
  static bool ValidUnitName(const std::string& unit);

 private:
  bool Simple(std::vector<std::string> argv);
  bool Show(const std::string& property, const std::string& unit, std::string& value);

  CommandRunner& runner_;
  ServiceManagerSettings settings_;
};

}  // namespace platform
