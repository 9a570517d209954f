#pragma once
// Replies of the per-mailbox statistics: the domain list (10315), a domain's mailbox
// counters over a range (13713) and one mailbox's logins, sent and received messages
// (13718), built from plain rows; and a generated domain of many mailboxes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct StandInMailboxStat {
  std::string name, domain;
  // the counters and byte totals, by their reply element ("sendlocalmsgs", ...)
  std::vector<std::pair<std::string, std::string>> values;
};

std::string MailboxStatDomainsReply(const std::vector<std::string>& domains);
std::string MailboxStatListReply(const std::vector<StandInMailboxStat>& rows);
// Rows of a domain of count mailboxes with counters spread over the columns.
std::vector<StandInMailboxStat> GeneratedMailboxStats(size_t count, const std::string& domain);

// The 13718 reply: each list holds items of (tag, value) pairs.
using StandInStatItems = std::vector<std::vector<std::pair<std::string, std::string>>>;
std::string MailboxDetailReplyText(const StandInStatItems& visit, const StandInStatItems& send,
                                   const StandInStatItems& recv);
