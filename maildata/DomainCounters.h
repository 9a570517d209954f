// Relative changes of a domain's usage counters. A mailbox change adjusts the counters in
// one bound UPDATE instead of writing back a domain row read earlier, so concurrent changes
// to the domain (or to its counters) are neither undone nor lost. The server's recount still
// sets the true figures.
#pragma once

#include <cstdint>
#include <string>

class CDBSql;
struct DomainRow;
struct UserRow;
struct UserInsertOptions;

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
// The same on a back end open on the domain table's database.
bool AdjustDomainCountersOn(CDBSql& db, const DomainRow& domain, const DomainCounterChange& change);

// Stores a new mailbox (CMailUserDB::InsertUser) and adds its usage (MailboxUsage) to its
// domain's counters, both or neither where the back end allows it. A server keeps both tables
// in one database: the row and the counters go in one transaction. SQLite keeps them in files
// of their own, which one transaction cannot span: the counters are changed first in a write
// transaction of domain.db left open while the mailbox is inserted, so that a refused insert
// leaves both as they were; a commit of the counters that fails then takes the mailbox out
// again. The group store's tables are made first (the name check asks it). Statuses:
// InsertUser's (0 done, 1 failed or a store that cannot be used, 2, 3, 4 the name is taken), or
// kMailboxNotCounted when the mailbox is stored but neither the counters could be changed
// nor the mailbox taken out. why receives the back ends' reasons of a failure.
constexpr int kMailboxNotCounted = 8;
int InsertCountedUser(UserRow& row, const UserInsertOptions& options, const DomainRow& domain,
                      std::string& why);

// What a new mailbox asks of its domain's limits: one mailbox, and the quotas (kilobytes)
// that count against the mail and, when netDisk, the net disk capacity.
struct DomainCapacityRequest {
  int64_t mailKb = 0;
  int64_t netKb = 0;
  bool netDisk = false;
};

// Adds the change to the domain's counters only while its limits still allow the mailbox,
// in one statement, so concurrent adds cannot pass a limit between a check and the insert.
// 0 reserved; 5 the mailbox count is at its limit; 6 a capacity would be exceeded; 7 the
// domain is gone; 1 the statement failed. A reservation whose mailbox is then not made is
// given back with AdjustDomainCounters and the negated change.
int ReserveDomainCapacity(const DomainRow& domain, const DomainCapacityRequest& request,
                          const DomainCounterChange& change);
