// The filtered host list of the SMTP dynamic sheet: a 13920 reply of 200,000 hosts served by
// the stand-in on loopback, fetched and read into entries (what LoadList does), sorted by the
// page's first-start order and every cell text made (what SortAndShow and the list's cell
// requests do), against the same fetch, pugixml reading the bytes into the same entries and
// std::stable_sort on the same key (target 1.5x). A second pair makes the cells on the peer's
// side too, so parse and sort alone can be told from the whole work.
// Argument: the number of pairs (default 7).
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/antispam/SmtpDynamicSheet.h"
#include "admin/connection/Connection.h"
#include "admin/shell/Globals.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::BenchHost;
using bench::BenchPins;

constexpr size_t kHosts = 200000;

std::string BuildReply() {
  std::string s = "<protocol>\r\n<result>success</result>\r\n<spam>\r\n<count>" +
                  std::to_string(kHosts) + "</count>\r\n";
  for (size_t i = 0; i < kHosts; ++i) {
    unsigned v = unsigned(i * 2654435761u);
    s += "<item><time>" + std::to_string(1790000000 + v % 8000000) + "</time><ip>" +
         std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." +
         std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255) +
         "</ip><ipgeo>ZZ</ipgeo><domain>mx" + std::to_string(v % 40000) +
         ".Example&amp;Co.net</domain><info>RBL zen.example</info></item>\r\n";
  }
  return s + "</spam>\r\n</protocol>\r\n";
}

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

std::wstring Wide(const char* s) { return ReplyText(std::string_view(s, std::strlen(s))); }

void PugixmlHosts(const std::string& reply, std::vector<FilteredHostEntry>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("spam");
  const long long count = list.child("count").text().as_llong();
  if (count > 0) out.reserve(size_t(std::min<long long>(count, kMaxReservedItems)));
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    FilteredHostEntry e;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* n = c.name();
      const char* v = c.child_value();
      if (!std::strcmp(n, "time"))
        e.time = ParseInt64(std::string_view(v));
      else if (!std::strcmp(n, "ip"))
        e.ip = Wide(v);
      else if (!std::strcmp(n, "domain"))
        e.domain = Wide(v);
      else if (!std::strcmp(n, "info"))
        e.info = Wide(v);
    }
    out.push_back(std::move(e));
  }
}

size_t AllCells(const std::vector<FilteredHostEntry>& rows) {
  const auto& kind = CSmtpDynamicPage1::Kind();
  size_t chars = 0;
  for (const auto& e : rows)
    for (int c = 0; c < int(kind.columns.size()); ++c) chars += HostCellText(kind, e, c).size();
  return chars;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
  char tmpl[] = "/tmp/velmora-bench-antispam-XXXXXX";
  if (!mkdtemp(tmpl)) Fail("no folder");
  setenv("VELMORA_REGISTRY_USER_DIR", tmpl, 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", tmpl, 1);
  setenv("TMPDIR", tmpl, 1);
  InitSocketLibrary();
  const std::string reply = BuildReply();
  StandInServer server;
  StandInOptions options;
  options.protocolKey = DefaultAdminProtocolKey();
  options.keepRequests = false;
  if (!server.Start(options)) Fail("stand-in did not start");
  server.SetReply("13920", StandInReply(reply));
  BenchHost host;
  BenchPins pins;
  host.port = server.Port();
  pins.pin = server.Fingerprint();
  SetConnectionHost(&host);
  SetCertificatePinStore(&pins);
  std::printf("13920 reply: %zu hosts, %zu bytes\n", kHosts, reply.size());

  const auto& kind = CSmtpDynamicPage1::Kind();
  const ListSortState firstStart{0, false};
  auto less = [&kind](const FilteredHostEntry& a, const FilteredHostEntry& b, int c) {
    return CompareHostEntries(kind, a, b, c);
  };
  std::vector<FilteredHostEntry> ours, peer;
  size_t sink = 0;
  auto oursSide = [&] {
    if (!ReadHostList(kind.operation, kind.type, kind.listElement, kind.fields, ours))
      Fail("13920 not read");
    CSortedOwnerList<FilteredHostEntry>::SortRows(ours, firstStart, less);
    sink += AllCells(ours);
  };
  auto peerSide = [&] {
    PugixmlHosts(SendHostListRequest(kind.operation, kind.type), peer);
    std::stable_sort(peer.begin(), peer.end(), [](const auto& a, const auto& b) {
      return CompareNoCaseAZ(b.ip, a.ip) < 0;
    });
  };
  bench::RunPaired("13920: fetch, read, sort, cells vs fetch, pugixml + stable_sort", oursSide,
                   peerSide, 1.5, pairs);
  bench::RunPaired("13920: the same work on both sides (cells too)", oursSide,
                   [&] {
                     peerSide();
                     sink += AllCells(peer);
                   },
                   1.5, pairs);
  if (ours.size() != kHosts || peer.size() != kHosts) Fail("entry counts differ");
  for (size_t i = 0; i < kHosts; ++i)
    if (ours[i].ip != peer[i].ip || ours[i].domain != peer[i].domain ||
        ours[i].time != peer[i].time)
      Fail("the two sides disagree");
  std::printf("cells: %zu characters\n", sink);
  host.socket.Close();
  SetConnectionHost(nullptr);
  SetCertificatePinStore(nullptr);
  server.Stop();
  std::filesystem::remove_all(tmpl);
  return 0;
}
