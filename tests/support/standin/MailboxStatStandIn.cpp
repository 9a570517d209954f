/*
 * Builds the reply texts of the mailbox statistics from plain rows and keeps no state between
 * calls. Rows written by hand or made by the generator go through the list builder, which escapes
 * names, domains and values but writes element tags as they stand. The domain and detail replies
 * leave their item markup to the shared list helper.
 */
#include "tests/support/standin/MailboxStatStandIn.h"

#include "tests/support/standin/StandIn.h"

std::string MailboxStatDomainsReply(const std::vector<std::string>& domains) {
  StandInStatItems items;
  for (const std::string& d : domains) items.push_back({{"domain", d}, {"type", "0"}});
  return StandInSuccessReply(StandInListElement("domain", items));
}

std::string MailboxStatListReply(const std::vector<StandInMailboxStat>& rows) {
  // The count comes from the rows themselves, so it agrees with the number of items that follow,
  // also for an empty list.
  std::string body = "<stat><count>" + std::to_string(rows.size()) + "</count>\r\n";
  for (const StandInMailboxStat& r : rows) {
    body += "<item><name>" + StandInXmlEscape(r.name) + "</name><domain>" +
            StandInXmlEscape(r.domain) + "</domain><date>2026-12-01</date>";
    for (const auto& [tag, value] : r.values)
      body += "<" + tag + ">" + StandInXmlEscape(value) + "</" + tag + ">";
    body += "</item>\r\n";
  }
  body += "</stat>\r\n";
  return StandInSuccessReply(body);
}

std::vector<StandInMailboxStat> GeneratedMailboxStats(size_t count, const std::string& domain) {
  static const char* const kElements[] = {
      "smtpsuccess",    "smtpfailed",     "pop3success",    "pop3failed",      "imap4success",
      "imap4failed",    "ftpsuccess",     "ftpfailed",      "websuccess",      "webfailed",
      "sendlocalmsgs",  "sendlocalbytes", "sendremotemsgs", "sendremotebytes", "recvlocalmsgs",
      "recvlocalbytes", "recvremotemsgs", "recvremotebytes"};
  std::vector<StandInMailboxStat> rows(count);
  // The fixed seed gives the same rows on each call, so results can be compared between runs.
  uint32_t seed = 12345;
  for (size_t i = 0; i < count; ++i) {
    StandInMailboxStat& r = rows[i];
    // 7919 is prime, so the names are distinct and out of order unless count is a multiple of it.
    // With count 10 the rows start user0, user9, user8. A count of 0 never reaches the modulo.
    r.name = "user" + std::to_string((i * 7919) % count);
    r.domain = domain;
    for (size_t e = 0; e < std::size(kElements); ++e) {
      seed = seed * 1103515245u + 12345u;
      // Counters stay within 0 to 4999; the first one generated is 4236. Byte totals are widened
      // before multiplying, so they can exceed 32 bits.
      const uint64_t v = std::string(kElements[e]).find("bytes") != std::string::npos
                             ? uint64_t(seed) * 37
                             : uint64_t(seed >> 16) % 5000;
      r.values.push_back({kElements[e], std::to_string(v)});
    }
  }
  return rows;
}

std::string MailboxDetailReplyText(const StandInStatItems& visit, const StandInStatItems& send,
                                   const StandInStatItems& recv) {
  return StandInSuccessReply(StandInListElement("visit", visit, false) +
                             StandInListElement("send", send, false) +
                             StandInListElement("recv", recv, false));
}
