#pragma once
// Stateful stand-in handlers for the lists the system options area opens: the blocked
// addresses of module 141 (the auto shield and the auto block, each its own list) and the
// DNS cache of module 142. A delete or an empty changes the list the next read answers.
// Other codes go to the fallback handler (the settings document). Safe from the server's
// threads.
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/standin/StandIn.h"

class SystemListsStandIn {
 public:
  struct Shield {
    std::string group;  // "smtp", "pop3", "imap"
    std::string ip, info;
    std::string time, addtime, times;  // as sent
    std::string timeTag = "time";      // "time" or "lasttime"
  };
  struct DnsEntry {
    std::string domain, ip, type, ttl, time;
  };

  explicit SystemListsStandIn(StandInHandler fallback = {}) : m_fallback(std::move(fallback)) {}
  void SetShield(const std::string& type, std::vector<Shield> entries);  // "autoshield"...
  std::vector<Shield> ShieldList(const std::string& type) const;
  void SetDns(std::vector<DnsEntry> entries);
  std::vector<DnsEntry> DnsList() const;
  // Every module-141 and -142 request body, as received.
  std::vector<std::string> Bodies() const;

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

  // The reply bodies, for tests of the readers.
  static std::string ShieldReply(const std::vector<Shield>& entries);
  static std::string DnsReply(const std::vector<DnsEntry>& entries);

 private:
  mutable std::mutex m_lock;
  StandInHandler m_fallback;
  std::vector<Shield> m_shield, m_block;
  std::vector<DnsEntry> m_dns;
  std::vector<std::string> m_bodies;
};
