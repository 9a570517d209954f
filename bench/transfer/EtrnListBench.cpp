// CEtrnView::Refresh of 100,000 entries from the stand-in on loopback (reply received, parsed
// into records, sorted, row count set) with every cell of every row produced, against a plain
// OpenSSL client that reads the same bytes from the same stand-in, parses them with pugixml
// into the same records, sorts them with std::stable_sort by the same order and produces the
// same cells. Target: within 1.5x. Argument: the number of pairs (default 7).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <openssl/ssl.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/EtrnRequests.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "admin/transfer/EtrnIds.h"
#include "admin/transfer/EtrnView.h"
#include "admin/transfer/TransferArea.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "bench/support/ShellBench.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::PlainClient;

constexpr size_t kEntries = 100000;

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// 100,000 entries: domains in random order, a few entries with several domains, one in four
// disabled.
std::string EtrnReply() {
  std::vector<std::vector<std::pair<std::string, std::string>>> items;
  items.reserve(kEntries);
  unsigned x = 12345;
  for (size_t i = 0; i < kEntries; ++i) {
    x = x * 1103515245u + 12345u;
    std::string d = "d" + std::to_string(x % 1000003) + ".example.com";
    if (i % 50 == 0) d += ";mx" + std::to_string(i) + ".example.org";
    items.push_back({{"etrnid", std::to_string(i + 1)},
                     {"domain", d},
                     {"host", "etrn" + std::to_string(x % 997) + ".provider.example.net"},
                     {"enable", i % 4 ? "1" : "0"},
                     {"description", "entry " + std::to_string(i) + " & more"}});
  }
  return StandInSuccessReply(StandInListElement("etrn", items));
}

void PugixmlEtrn(const std::string& reply, std::vector<EtrnHostRecord>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("etrn");
  const long long count = list.child("count").text().as_llong();
  if (count > 0) out.reserve(size_t(std::min<long long>(count, kMaxReservedItems)));
  const FieldTable<EtrnHostRecord>& fields = EtrnHostFields();
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    EtrnHostRecord rec;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* value = c.child_value();
      if (const RecordField<EtrnHostRecord>* f = fields.Find(c.name()))
        StoreField(rec, *f, std::string_view(value, std::strlen(value)));
    }
    out.push_back(std::move(rec));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  const std::string dir = bench::StartShellProgram(argc, argv, "etrn", RegisterTransferArea);
  UiTestScope ui;

  StandInServer server;
  const std::string reply = EtrnReply();
  server.SetHandler([&](const StandInRequest& r) -> StandInReply {
    if (r.code == "11315") return reply;
    return StandInRefusalReply("1003");
  });
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  o.keepRequests = false;
  if (!server.Start(o)) Fail("the stand-in did not start");
  bench::StandInPin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);
  std::printf("ETRN list reply: %zu entries, %zu bytes\n", kEntries, reply.size());

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    CChildFrame* child = bench::OpenBenchChild(frame, server.Port());
    child->ShowNode(kNodeEtrn);
    auto* view = dynamic_cast<CEtrnView*>(child->GetNodeView(kNodeEtrn));
    if (!view || view->ShownRows().size() != kEntries) Fail("the view did not load the list");

    PlainClient plain(server.Port());
    const std::string request = BuildRequestBytes(MakeCommand(113, 15), L"bench");
    const ListSortState byDomain{0, true};
    const std::wstring enabled = LoadStringRes(kStrEtrnEnabled),
                       disabled = LoadStringRes(kStrEtrnDisabled);
    size_t cellBytes = 0;
    bench::RunPaired(
        "CEtrnView::Refresh + every cell, 100,000 entries / OpenSSL + pugixml + stable_sort",
        [&] {
          CEtrnView::SortState() = byDomain;
          if (!view->Refresh() || view->ShownRows().size() != kEntries) Fail("refresh failed");
          size_t n = 0;
          for (int r = 0; r < int(kEntries); ++r)
            for (int c = 0; c < 4; ++c) n += view->OnGetDispInfo(r, c).size();
          cellBytes = n;
        },
        [&] {
          std::vector<EtrnHostRecord> rows;
          PugixmlEtrn(plain.Fetch(request), rows);
          std::stable_sort(rows.begin(), rows.end(),
                           [&](const EtrnHostRecord& a, const EtrnHostRecord& b) {
                             return CompareEtrnHosts(a, b, byDomain);
                           });
          if (rows.size() != kEntries) Fail("pugixml read a different list");
          size_t n = 0;
          for (const auto& e : rows) {
            std::wstring cells[4] = {e.domain, e.host, e.enable ? enabled : disabled,
                                     e.description};
            for (const auto& s : cells) n += s.size();
          }
          if (n != cellBytes && cellBytes) Fail("the cells differ");
          benchmark::DoNotOptimize(rows.data());
        },
        1.5, pairs);
    child->SendClose();
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  std::filesystem::remove_all(dir);
  return 0;
}
