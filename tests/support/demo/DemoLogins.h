// Failed logins per account, across connections: after five failures each further attempt
// for that account waits one step longer (up to 30 steps) before it is answered, whatever
// its outcome, so that guessing a password by many connections gains nothing. A successful
// login clears the account's count.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

class DemoLoginThrottle {
 public:
  static constexpr int kFreeFailures = 5;
  static constexpr int kMaxSteps = 30;
  // Accounts tracked at most; beyond, those below the free failures are forgotten first.
  static constexpr size_t kMaxAccounts = 10000;

  explicit DemoLoginThrottle(std::chrono::milliseconds step = std::chrono::seconds(1))
      : m_step(step) {}
  void SetStep(std::chrono::milliseconds step);

  // Records one attempt for the account (compared without letter case) and gives the wait
  // before its answer: zero until five attempts have failed.
  std::chrono::milliseconds Attempt(const std::string& account, bool succeeded);

 private:
  std::mutex m_lock;
  std::chrono::milliseconds m_step;
  std::map<std::string, int> m_failures;
};
