// The Sending List page loading a status document of 100,000 "send" items (about 20 MB)
// and sorting it by date and by recipient, against pugixml parsing the same text into the
// same entries (same conversions) and sorting them by the same keys. Target: within 1.5x.
//   mailboxes_log_bench [pairs]
#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "admin/mailboxes/MailboxLogs.h"
#include "bench/support/Paired.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

// Builds the same document in every run: the values come from a seeded generator whose unsigned
// overflow wraps by definition. An item takes at most about 250 bytes, well inside buf, and the
// index in queueid keeps the ids unique.
std::string Document(int items) {
  std::string doc = "<status><sendlocaltimes>12</sendlocaltimes>";
  doc += "<send>";
  char buf[512];
  unsigned seed = 12345;
  for (int i = 0; i < items; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::snprintf(buf, sizeof buf,
                  "<item><timestamp>%u</timestamp><clientip>10.%u.%u.%u</clientip>"
                  "<rcptto>user%05u@partner%03u.example.net;c%u@x.example.org</rcptto>"
                  "<local>%u</local><remote>%u</remote><size>%u</size>"
                  "<queueid>%06u.%08X</queueid></item>\r\n",
                  1700000000u + (seed % 5000000u), (seed >> 8) % 256, (seed >> 16) % 256,
                  i % 256, (seed >> 4) % 100000, (seed >> 12) % 1000, i, seed % 5,
                  (seed >> 3) % 5, (seed >> 5) % 50000000, i, seed);
    doc += buf;
  }
  doc += "</send></status>";
  return doc;
}

struct PeerEntry {
  std::int64_t timestamp = 0;
  std::wstring clientip, rcptto, queueid;
  std::uint32_t local = 0, remote = 0;
  std::uint64_t size = 0;
};

// Clamps to the int32 range before narrowing, so "5000000000" gives 2147483647 instead of its low
// bits, "-1" wraps to 4294967295, and text without a number gives 0.
std::uint32_t Count(const char* s) {
  long long v = std::strtoll(s, nullptr, 10);
  return std::uint32_t(std::int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
}

void Peer(const std::string& doc, std::vector<PeerEntry>& out) {
  out.clear();
  pugi::xml_document d;
  // load_buffer parses a private copy, so the const text can be parsed again in the next round.
  d.load_buffer(doc.data(), doc.size());
  // A missing status or send yields a null node, whose children are null too, so the loop then
  // runs zero times.
  for (pugi::xml_node i = d.child("status").child("send").child("item"); i;
       i = i.next_sibling("item")) {
    // A tag that is absent from an item leaves its field at the default.
    PeerEntry e;
    for (pugi::xml_node c = i.first_child(); c; c = c.next_sibling()) {
      const char* n = c.name();
      const char* v = c.child_value();
      if (!std::strcmp(n, "timestamp")) e.timestamp = std::strtoll(v, nullptr, 10);
      else if (!std::strcmp(n, "clientip")) e.clientip = Utf8ToWide(v);
      else if (!std::strcmp(n, "rcptto")) e.rcptto = Utf8ToWide(v);
      else if (!std::strcmp(n, "local")) e.local = Count(v);
      else if (!std::strcmp(n, "remote")) e.remote = Count(v);
      else if (!std::strcmp(n, "size")) e.size = std::strtoull(v, nullptr, 10);
      else if (!std::strcmp(n, "queueid")) e.queueid = Utf8ToWide(v);
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(),
            [](const PeerEntry& a, const PeerEntry& b) { return a.timestamp > b.timestamp; });
  // Both sorts are run because the page does both. std::sort is not stable, so entries with the
  // same recipient need not stay in date order.
  std::sort(out.begin(), out.end(), [](const PeerEntry& a, const PeerEntry& b) {
    return CompareTextNoCase(a.rcptto, b.rcptto) < 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string doc = Document(100000);
  std::printf("status document: %zu bytes, 100000 send items\n", doc.size());
  CAddUserPage12 page;
  page.m_status = doc;
  std::vector<PeerEntry> peer;
  auto r = bench::RunPaired(
      "Sending List: load, sort by date and by recipient",
      [&] {
        // The sort state belongs to the class and outlasts a round, so it is reset; otherwise a
        // round would start from the order the previous column click left.
        CAddUserPage12::Sort() = {};
        page.LoadEntries();
        page.SortAndShow();
        page.OnColumnClick(2);
      },
      [&] { Peer(doc, peer); }, 1.5, bench::PairsArg(argc, argv));
  // Both sides still hold the entries of their last round. Differing counts would mean they did
  // unequal work, so that fails the run whatever the times were.
  if (page.Entries().size() != peer.size()) {
    std::printf("entry counts differ: %zu and %zu\n", page.Entries().size(), peer.size());
    return 1;
  }
  return r.meetsTarget ? 0 : 1;
}
