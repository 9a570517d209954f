// Reading a 100,000-entry reply of the blocked-address list (14113) and of the DNS cache
// (14213) into entries, sorting them by the sheets' first column and making every cell text,
// against pugixml reading the same bytes into the same records, std::stable_sort on the same
// key and the same cell texts (target 1.2x).
// Argument: the number of pairs (default 7).
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/SystemRequests.h"
#include "admin/shell/Globals.h"
#include "admin/shell/SortedOwnerList.h"
#include "admin/system/AutoShield.h"
#include "admin/system/DnsCache.h"
#include "bench/support/Paired.h"

namespace {

constexpr size_t kEntries = 100000;

std::string ShieldReply() {
  std::string out = "<protocol>\r\n<result>success</result>\r\n";
  const char* groups[] = {"smtp", "pop3", "imap"};
  size_t per = kEntries / 3, done = 0;
  for (int g = 0; g < 3; ++g) {
    size_t n = g == 2 ? kEntries - done : per;
    out += std::string("<") + groups[g] + ">\r\n<count>" + std::to_string(n) + "</count>\r\n";
    for (size_t i = 0; i < n; ++i, ++done) {
      unsigned v = unsigned(done * 2654435761u);
      out += "<item><time>" + std::to_string(1700000000 + v % 86400) + "</time><addtime>" +
             std::to_string(1690000000 + v % 3600) + "</addtime><times>" +
             std::to_string(v % 97) + "</times><ip>" + std::to_string(v >> 24) + "." +
             std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) + "." +
             std::to_string(v & 255) + "</ip><info>guessing &amp; more</info></item>\r\n";
    }
    out += std::string("</") + groups[g] + ">\r\n";
  }
  return out + "</protocol>\r\n";
}

std::string DnsReply() {
  std::string out = "<protocol>\r\n<result>success</result>\r\n<dns>\r\n<count>" +
                    std::to_string(kEntries) + "</count>\r\n";
  for (size_t i = 0; i < kEntries; ++i) {
    unsigned v = unsigned(i * 2654435761u);
    out += "<item><domain>host" + std::to_string(v % 50000) + ".Example.com</domain><ip>192.0." +
           std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255) + "</ip><type>" +
           std::to_string(1 + v % 5) + "</type><ttl>" + std::to_string(v % 86400) +
           "</ttl><time>" + std::to_string(1700000000 + v % 86400) + "</time></item>\r\n";
  }
  return out + "</dns>\r\n</protocol>\r\n";
}

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

std::wstring Wide(const char* s) { return ReplyText(std::string_view(s, std::strlen(s))); }

void PugixmlShield(const std::string& reply, std::vector<ShieldEntry>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node protocol = doc.child("protocol");
  const char* groups[] = {"smtp", "pop3", "imap"};
  for (unsigned g = 0; g < 3; ++g) {
    const pugi::xml_node list = protocol.child(groups[g]);
    if (!list) continue;
    out.reserve(out.size() + size_t(std::max(0LL, list.child("count").text().as_llong())));
    for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
      ShieldEntry e;
      e.service = g;
      for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const char* n = c.name();
        const char* v = c.child_value();
        if (!std::strcmp(n, "time") || !std::strcmp(n, "lasttime"))
          e.lastTime = ParseInt64(std::string_view(v));
        else if (!std::strcmp(n, "addtime"))
          e.addTime = ParseInt64(std::string_view(v));
        else if (!std::strcmp(n, "times"))
          e.count = ParseUInt32(std::string_view(v));
        else if (!std::strcmp(n, "ip"))
          e.ip = Wide(v);
        else if (!std::strcmp(n, "info"))
          e.info = Wide(v);
      }
      out.push_back(std::move(e));
    }
  }
}

void PugixmlDns(const std::string& reply, std::vector<DnsCacheEntry>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("dns");
  out.reserve(size_t(std::max(0LL, list.child("count").text().as_llong())));
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    DnsCacheEntry e;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* n = c.name();
      const char* v = c.child_value();
      if (!std::strcmp(n, "domain"))
        e.domain = Wide(v);
      else if (!std::strcmp(n, "ip"))
        e.ip = Wide(v);
      else if (!std::strcmp(n, "type"))
        e.type = std::uint32_t(ParseInt32(std::string_view(v)));
      else if (!std::strcmp(n, "ttl"))
        e.ttl = std::uint32_t(ParseInt32(std::string_view(v)));
      else if (!std::strcmp(n, "time"))
        e.time = ParseInt64(std::string_view(v));
    }
    out.push_back(std::move(e));
  }
}

template <class E>
size_t AllCells(const std::vector<E>& rows, int columns, std::wstring (*cell)(const E&, int)) {
  size_t chars = 0;
  for (const E& e : rows)
    for (int c = 0; c < columns; ++c) chars += cell(e, c).size();
  return chars;
}

// The peer's key for column 0, descending: the case of A to Z ignored, as the sheets sort.
template <class E>
void PeerSort(std::vector<E>& rows, std::wstring E::*key) {
  std::stable_sort(rows.begin(), rows.end(), [key](const E& a, const E& b) {
    return CompareNoCaseAZ(b.*key, a.*key) < 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
  const std::string shield = ShieldReply(), dns = DnsReply();
  std::printf("14113 reply: %zu entries, %zu bytes; 14213 reply: %zu entries, %zu bytes\n",
              kEntries, shield.size(), kEntries, dns.size());
  const ListSortState byFirstDescending{0, false};
  std::vector<ShieldEntry> s1, s2;
  std::vector<DnsCacheEntry> d1, d2;
  size_t sink = 0;
  std::string error;

  auto oursShield = [&] {
    if (ReadShieldListReply(shield, error, s1) != kListRead) Fail("14113 not read");
    CSortedOwnerList<ShieldEntry>::SortRows(s1, byFirstDescending, CompareShieldEntries);
    sink += AllCells(s1, 6, ShieldCellText);
  };
  auto oursDns = [&] {
    if (ReadDnsCacheReply(dns, error, d1) != kListRead) Fail("14213 not read");
    CSortedOwnerList<DnsCacheEntry>::SortRows(d1, byFirstDescending, CompareDnsCacheEntries);
    sink += AllCells(d1, 5, DnsCacheCellText);
  };
  auto peerShield = [&] {
    PugixmlShield(shield, s2);
    PeerSort(s2, &ShieldEntry::ip);
  };
  auto peerDns = [&] {
    PugixmlDns(dns, d2);
    PeerSort(d2, &DnsCacheEntry::domain);
  };

  // the peer makes every cell text too, so both sides do the same work
  bench::RunPaired(
      "14113: read, sort, cells vs pugixml + stable_sort + cells", oursShield,
      [&] {
        peerShield();
        sink += AllCells(s2, 6, ShieldCellText);
      },
      1.2, pairs);
  bench::RunPaired(
      "14213: read, sort, cells vs pugixml + stable_sort + cells", oursDns,
      [&] {
        peerDns();
        sink += AllCells(d2, 5, DnsCacheCellText);
      },
      1.2, pairs);
  // both sides read the same records in the same order
  if (s1.size() != kEntries || s2.size() != kEntries || d1.size() != kEntries ||
      d2.size() != kEntries)
    Fail("entry counts differ");
  for (size_t i = 0; i < kEntries; ++i)
    if (s1[i].ip != s2[i].ip || s1[i].service != s2[i].service || d1[i].domain != d2[i].domain ||
        d1[i].type != d2[i].type)
      Fail("the two sides disagree");
  std::printf("cells: %zu characters\n", sink);
  return 0;
}
