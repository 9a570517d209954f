/*
 * Keeps a count of failures per lower-cased account name under one mutex and turns it into a wait;
 * nothing sleeps here, the caller applies the wait.
 */
#include "tests/support/demo/DemoLogins.h"

#include <algorithm>

void DemoLoginThrottle::SetStep(std::chrono::milliseconds step) {
  std::lock_guard<std::mutex> g(m_lock);
  m_step = step;
}

std::chrono::milliseconds DemoLoginThrottle::Attempt(const std::string& account, bool succeeded) {
  std::string key = account;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_failures.find(key);
  const int before = it == m_failures.end() ? 0 : it->second;
  // Counts failures before this attempt: 4 give no step, 5 give one, 34 or more give 30.
  const int steps = std::min(kMaxSteps, std::max(0, before - kFreeFailures + 1));
  if (succeeded) {
    if (it != m_failures.end()) m_failures.erase(it);
  } else if (it != m_failures.end()) {
    // Stops at 35, past which the wait could not grow.
    if (it->second < kFreeFailures + kMaxSteps) ++it->second;
  } else {
    if (m_failures.size() >= kMaxAccounts) {
      for (auto i = m_failures.begin(); i != m_failures.end();)
        i = i->second < kFreeFailures ? m_failures.erase(i) : std::next(i);
    }
    if (m_failures.size() < kMaxAccounts) m_failures.emplace(key, 1);
  }
  return m_step * steps;
}
