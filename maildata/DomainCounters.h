// Relative changes of a domain's usage counters. A mailbox change adjusts the counters in
// one bound UPDATE instead of writing back a domain row read earlier, so concurrent changes
// to the domain (or to its counters) are neither undone nor lost. The server's recount still
// sets the true figures.
#pragma once

#include <cstdint>

struct DomainRow;
struct UserRow;

struct DomainCounterChange {
  int64_t mailboxes = 0;  // usedmailboxtotal
  int64_t mailKb = 0;     // usedmailboxstorage, kilobytes
  int64_t netKb = 0;      // usednetdiskstorage, kilobytes
  bool Empty() const { return mailboxes == 0 && mailKb == 0 && netKb == 0; }
};

// What one mailbox adds to its domain's counters (sign +1 or -1): one mailbox, its mail quota
// and, with the net disk on, its net disk quota, in kilobytes rounded down.
DomainCounterChange MailboxUsage(const UserRow& row, int sign);

// Adds the change to the counters of the domain (found by domainid, or by name when the id
// is 0); a counter never goes below 0. True when the statement ran (also for no change).
bool AdjustDomainCounters(const DomainRow& domain, const DomainCounterChange& change);
