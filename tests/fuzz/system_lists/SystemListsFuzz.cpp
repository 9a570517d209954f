// Any reply to the blocked-address and DNS cache lists: the readers never crash, a failed
// read leaves the entries as they were, and every entry has a service its group names.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/connection/SystemRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::vector<ShieldEntry> shield(1);
  std::string error;
  ListOutcome rc = ReadShieldListReply(bytes, error, shield);
  if (rc != kListRead && (shield.size() != 1 || !shield[0].ip.empty())) std::abort();
  for (const auto& e : shield)
    if (rc == kListRead && e.service > 2) std::abort();
  for (const auto& e : shield) (void)ShieldItemText(e);

  std::vector<DnsCacheEntry> dns(1);
  rc = ReadDnsCacheReply(bytes, error, dns);
  if (rc != kListRead && (dns.size() != 1 || !dns[0].domain.empty())) std::abort();
  for (const auto& e : dns) (void)DnsCacheItemText(e);
  return 0;
}
