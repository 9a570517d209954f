// CMailQueueView::Refresh of a 100,000-message queue from the stand-in on loopback (reply
// received, parsed into records, sorted, row count set), against a plain OpenSSL client that
// reads the same bytes from the same stand-in, parses them with pugixml into the same records
// and sorts them with std::sort on the same key (target 1.5x), and the same for a queue of
// 1,000 messages (target 2x). Then a header click sorting the
// records by "From", against std::sort over keys lower-cased beforehand (target 2x). Then the
// per-mailbox statistics view's Search and sort of a 13713 reply of 100,000 mailboxes against
// the same client parsing it with pugixml and sorting by name (target 1.5x).
// Argument: the number of pairs (default 7).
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
#include <cwctype>
#include <filesystem>
#include <memory>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/Records.h"
#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MailboxStatIds.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/monitoring/MailboxStatView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "bench/support/ShellBench.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "shared/util/StringHelpers.h"
#include "tests/support/standin/MailboxStatStandIn.h"
#include "tests/support/standin/MonitorStandIn.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::PlainClient;

constexpr size_t kMessages = 100000;

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

void PugixmlQueue(const std::string& reply, std::vector<MailQueueRecord>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("mailqueue");
  const long long count = list.child("count").text().as_llong();
  if (count > 0) out.reserve(size_t(std::min<long long>(count, kMaxReservedItems)));
  const FieldTable<MailQueueRecord>& fields = MailQueueFields();
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    MailQueueRecord rec;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* value = c.child_value();
      if (const RecordField<MailQueueRecord>* f = fields.Find(c.name()))
        StoreField(rec, *f, std::string_view(value, std::strlen(value)));
    }
    out.push_back(std::move(rec));
  }
}

void PugixmlMailboxStats(const std::string& reply, std::vector<DomainStatRecord>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("stat");
  const long long count = list.child("count").text().as_llong();
  if (count > 0) out.reserve(size_t(std::min<long long>(count, kMaxReservedItems)));
  const FieldTable<DomainStatRecord>& fields = DomainStatFields();
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    DomainStatRecord rec;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* value = c.child_value();
      if (const RecordField<DomainStatRecord>* f = fields.Find(c.name()))
        StoreField(rec, *f, std::string_view(value, std::strlen(value)));
    }
    out.push_back(std::move(rec));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  const std::string dir = bench::StartShellProgram(argc, argv, "queue", RegisterMonitoringArea);
  UiTestScope ui;

  StandInServer server;
  MonitorStandIn model(server);
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  if (!server.Start(o)) Fail("the stand-in did not start");
  bench::StandInPin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);
  const std::string reply =
      MonitorStandIn::QueueReply(MonitorStandIn::GeneratedQueue(kMessages), false);
  model.queueReplyCache = reply;
  std::printf("queue reply: %zu messages, %zu bytes\n", kMessages, reply.size());

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    CChildFrame* child = bench::OpenBenchChild(frame, server.Port());
    child->ShowNode(kNodeMailQueue);
    auto* view = dynamic_cast<CMailQueueView*>(child->GetNodeView(kNodeMailQueue));
    if (!view || view->Records().size() != kMessages) Fail("the view did not load the queue");

    PlainClient plain(server.Port());
    const std::string request = BuildRequestBytes(MakeCommand(120, 15), L"bench");
    const ListSortState byId{0, true};
    // the view's Refresh of `count` messages against pugixml and std::sort of the same reply
    auto refreshPair = [&](const char* name, size_t count, double target, int runs) {
      bench::RunPaired(
          name,
          [&] {
            CMailQueueView::SortState() = byId;
            if (!view->Refresh() || view->Records().size() != count) Fail("refresh failed");
          },
          [&] {
            std::vector<MailQueueRecord> rows;
            PugixmlQueue(plain.Fetch(request), rows);
            std::sort(rows.begin(), rows.end(),
                      [&](const MailQueueRecord& a, const MailQueueRecord& b) {
                        return CompareQueueRecords(a, b, byId);
                      });
            if (rows.size() != count) Fail("pugixml read a different queue");
            benchmark::DoNotOptimize(rows.data());
          },
          target, runs);
    };
    refreshPair("CMailQueueView::Refresh, 100,000 messages / OpenSSL + pugixml + std::sort",
                kMessages, 1.5, pairs);

    // a header click on "From", from the Queue ID order
    std::vector<std::pair<std::wstring, size_t>> keys;
    bench::RunPaired(
        "header click sorting 100,000 records by From / std::sort of lower-cased keys",
        [&] { view->OnColumnClick(5); },
        [&] {
          std::sort(keys.begin(), keys.end());
          benchmark::DoNotOptimize(keys.data());
        },
        2.0, pairs,
        [&](bool ours) {
          CMailQueueView::SortState() = byId;
          view->SortRecords();
          if (!ours) {
            keys.clear();
            keys.reserve(kMessages);
            for (size_t i = 0; i < view->Records().size(); ++i) {
              std::wstring k = view->Records()[i].mailfrom;
              for (wchar_t& c : k) c = wchar_t(std::towlower(c));
              keys.emplace_back(std::move(k), i);
            }
          }
        });

    // a Refresh of a queue of 1,000 messages, where the exchange and the list's reset weigh
    // more than the parse
    constexpr size_t kSmallQueue = 1000;
    model.queueReplyCache =
        MonitorStandIn::QueueReply(MonitorStandIn::GeneratedQueue(kSmallQueue), false);
    refreshPair("CMailQueueView::Refresh, 1,000 messages / OpenSSL + pugixml + std::sort",
                kSmallQueue, 2.0, std::max(pairs, 21));
    model.queueReplyCache = reply;
    if (!view->Refresh() || view->Records().size() != kMessages) Fail("refresh failed");

    // Ctrl+A over the 100,000 rows, for the record
    auto t0 = std::chrono::steady_clock::now();
    view->PreTranslateMessage({kCharMessage, kCharSelectAll, nullptr});
    const double selectAll =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("Ctrl+A over %zu rows: %.1f ms (%zu selected)\n", kMessages, selectAll * 1e3,
                view->List().GetSelectedRows().size());

    // the per-mailbox statistics of a domain of 100,000 mailboxes, sorted by name
    server.SetReply("10315", StandInReply(MailboxStatDomainsReply({"example.com"})));
    const std::string stats = MailboxStatListReply(GeneratedMailboxStats(kMessages, "example.com"));
    server.SetReply("13713", StandInReply(stats));
    std::printf("statistics reply: %zu mailboxes, %zu bytes\n", kMessages, stats.size());
    child->m_data.primaryDomain = L"example.com";
    child->ShowNode(kNodeMailboxStats);
    auto* statView = dynamic_cast<CMailUserStatView*>(child->GetNodeView(kNodeMailboxStats));
    if (!statView || statView->Records().size() != kMessages) Fail("the view did not list them");
    const std::string statRequest =
        BuildRequestBytes(MakeCommand(137, 13,
                                      ElementLine(L"domain", L"example.com") +
                                          ElementLine(L"startdate", statView->StartDate()) +
                                          ElementLine(L"enddate", statView->EndDate())),
                          L"bench");
    bench::RunPaired(
        "CMailUserStatView::Search + SortRecords, 100,000 mailboxes / OpenSSL + pugixml + "
        "std::sort",
        [&] {
          CMailUserStatView::SortState() = {0, true};
          if (!statView->Search() || statView->Records().size() != kMessages) Fail("search failed");
        },
        [&] {
          std::vector<DomainStatRecord> rows;
          PugixmlMailboxStats(plain.Fetch(statRequest), rows);
          std::sort(rows.begin(), rows.end(),
                    [](const DomainStatRecord& a, const DomainStatRecord& b) {
                      return CompareTextNoCase(a.name, b.name) < 0;
                    });
          if (rows.size() != kMessages) Fail("pugixml read a different list");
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
