// The quarantine list and its download, from the quarantine stand-in on loopback.
// 1. A day of 200,000 quarantined messages: fetched, read into items, searched by sender and
//    receiver and sorted by sender (what Refresh, Search and a header click do), against the
//    same fetch, pugixml reading the bytes into the same items, the same search and
//    std::stable_sort (target 1.5x).
// 2. The download of a 50 MB message: fetched, checked whole, its content found and written
//    to a file (what OnDownload does after the dialog), against a plain OpenSSL client reading
//    the same reply from the same stand-in and writing the same bytes (target: at least 0.7x
//    of its throughput).
// Argument: the number of pairs (default 7).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/antispam/QuarantineData.h"
#include "admin/antispam/QuarantineView.h"
#include "admin/connection/Connection.h"
#include "admin/connection/Records.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/antispam/QuarantineStandIn.h"

namespace {

using bench::BenchHost;
using bench::BenchPins;

using bench::PlainClient;

constexpr std::uint32_t kItems = 200000;
constexpr size_t kMessageBytes = size_t(50) << 20;

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

std::wstring Wide(const char* s) { return ReplyText(std::string_view(s, std::strlen(s))); }

void PugixmlDay(const std::string& reply, std::vector<QuarantineItem>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node list = doc.child("protocol").child("spam");
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    QuarantineItem e;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* n = c.name();
      const char* v = c.child_value();
      if (!std::strcmp(n, "id")) e.id = std::uint32_t(std::strtoul(v, nullptr, 10));
      else if (!std::strcmp(n, "time")) e.time = std::strtoll(v, nullptr, 10);
      else if (!std::strcmp(n, "sender")) e.sender = Wide(v);
      else if (!std::strcmp(n, "from")) e.from = Wide(v);
      else if (!std::strcmp(n, "to")) e.receiver = Wide(v);
      else if (!std::strcmp(n, "subject")) e.subject = Wide(v);
      else if (!std::strcmp(n, "size")) e.size = std::uint32_t(std::strtoul(v, nullptr, 10));
      else if (!std::strcmp(n, "info")) e.info = Wide(v);
      else if (!std::strcmp(n, "ip")) e.ip = Wide(v);
    }
    if (e.sender.empty()) e.sender = e.from;
    out.push_back(std::move(e));
  }
}

std::vector<QuarantineItem> Search(const std::vector<QuarantineItem>& all) {
  std::vector<QuarantineItem> shown;
  for (const auto& it : all)
    if (it.sender.find(L"sender") != std::wstring::npos &&
        it.receiver.find(L"example.org") != std::wstring::npos)
      shown.push_back(it);
  return shown;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  char tmpl[] = "/tmp/velmora-bench-quarantine-XXXXXX";
  if (!mkdtemp(tmpl)) Fail("no folder");
  setenv("VELMORA_REGISTRY_USER_DIR", tmpl, 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", tmpl, 1);
  setenv("TMPDIR", tmpl, 1);
  InitSocketLibrary();
  QuarantineStandIn quarantine;
  quarantine.SetItems("", QuarantineStandIn::MakeItems(kItems));
  std::string message;
  message.reserve(kMessageBytes);
  for (size_t i = 0; message.size() < kMessageBytes; ++i)
    message += "Line " + std::to_string(i) + " of a large quarantined message, <b>&amp; bytes</b>\r\n";
  quarantine.SetMessage(1, message);
  StandInServer server;
  StandInOptions options;
  options.protocolKey = DefaultAdminProtocolKey();
  options.keepRequests = false;
  if (!server.Start(options)) Fail("stand-in did not start");
  server.SetHandler(quarantine.Handler());
  BenchHost host;
  BenchPins pins;
  host.port = server.Port();
  pins.pin = server.Fingerprint();
  SetConnectionHost(&host);
  SetCertificatePinStore(&pins);
  const std::string dayReply = quarantine.ListReply("");
  std::printf("14015 reply: %u items, %zu bytes; 14013 message: %zu bytes\n", kItems,
              dayReply.size(), message.size());

  // ---- the day
  const ListSortState bySender{1, true};
  std::vector<QuarantineItem> ours, peer;
  auto oursSide = [&] {
    QuarantineDay day;
    std::string result;
    std::string reply = SendCommand(140, 15, L"<date></date>\r\n");
    const size_t bytes = reply.size();
    if (const ListOutcome rc = ReadQuarantineReply(std::move(reply), day, result); rc != kListRead) {
      std::fprintf(stderr, "outcome %d, %zu bytes, result %s\n", int(rc), bytes, result.c_str());
      Fail("14015 not read");
    }
    ours = Search(day.items);
    CSortedOwnerList<QuarantineItem>::SortRows(ours, bySender, QuarantineLess);
  };
  auto peerSide = [&] {
    std::vector<QuarantineItem> all;
    PugixmlDay(SendCommand(140, 15, L"<date></date>\r\n"), all);
    peer = Search(all);
    std::stable_sort(peer.begin(), peer.end(),
                     [](const auto& a, const auto& b) { return QuarantineLess(a, b, 1); });
  };
  const bench::PairedResult day = bench::RunPaired(
      "14015 day of 200,000: fetch, read, search, sort vs fetch, pugixml + search + stable_sort",
      oursSide, peerSide, 1.5, pairs);
  if (ours.size() != peer.size() || ours.empty()) Fail("item counts differ");
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i].id != peer[i].id || ours[i].subject != peer[i].subject) Fail("the two sides disagree");

  // ---- the download
  const std::string oursFile = std::string(tmpl) + "/ours.eml", peerFile = std::string(tmpl) + "/peer.eml";
  PlainClient plain(server.Port());
  const std::string request =
      BuildRequestBytes(MakeCommand(140, 13, L"<msgid>1</msgid>\r\n"), L"bench");
  std::string peerReply;
  const bench::PairedResult dl = bench::RunPaired(
      "14013 download of 50 MB: fetch, check, write vs OpenSSL client fetch and write",
      [&] {
        CReplyBytes reply;
        std::string_view content;
        if (!FetchQuarantinedMessage(1, reply, content) || !WriteFile(oursFile, content))
          Fail("download failed");
      },
      [&] {
        plain.Fetch(request, peerReply);
        std::string_view content;
        if (!FindMessageContent(peerReply, content) || !WriteFile(peerFile, content))
          Fail("peer download failed");
      },
      1 / 0.7, pairs);
  if (std::filesystem::file_size(oursFile) != message.size() ||
      std::filesystem::file_size(peerFile) != message.size())
    Fail("a saved message differs in size");
  std::printf("ratios: day %.2fx (target 1.5x: %s); download throughput %.2fx of the peer "
              "(target at least 0.7x: %s)\n",
              day.medianRatio, day.meetsTarget ? "met" : "MISSED",
              dl.medianRatio > 0 ? 1 / dl.medianRatio : 0, dl.meetsTarget ? "met" : "MISSED");
  host.socket.Close();
  SetConnectionHost(nullptr);
  SetCertificatePinStore(nullptr);
  server.Stop();
  std::filesystem::remove_all(tmpl);
  return 0;
}
