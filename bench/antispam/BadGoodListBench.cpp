// The bad and good list view: Refresh of a 13913 reply whose "option" block holds the eight
// lists of 50,000 entries each (fetched from the stand-in on loopback, read into the pages'
// lists, the kept children taken), then the 13914 text of the following Apply, against the
// same fetch with pugixml reading the reply and splitting, sorting without regard to case,
// escaping and joining the same lists into the same text (target 2x). The list boxes are not
// filled on either side: the view runs without its windows.
// Argument: the number of pairs (default 7).
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/connection/Connection.h"
#include "bench/support/BenchConnection.h"
#include "bench/support/Paired.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/StringHelpers.h"
#include "tests/support/standin/StandIn.h"

namespace {

using bench::BenchHost;
using bench::BenchPins;

constexpr size_t kEntries = 50000;
const char* const kLists[] = {"badmailfrom", "goodmailfrom", "badrcptto", "goodrcptto",
                              "badhost",     "goodhost",     "badehlo",   "goodptr"};

std::string BuildReply() {
  std::string s =
      "<protocol>\r\n<result>success</result>\r\n<antispam>\r\n<option>\r\n"
      "<spfcheck>1</spfcheck>\r\n<maxsendfreq>100</maxsendfreq>\r\n";
  for (size_t l = 0; l < 8; ++l) {
    s += std::string("<") + kLists[l] + ">";
    for (size_t i = 0; i < kEntries; ++i) {
      unsigned v = unsigned((i + 1) * 2654435761u + l * 40503u);
      if (i) s += ';';
      s += "User" + std::to_string(v % 100000) + "@Mail" + std::to_string(v % 977) +
           (v % 16 == 0 ? ".A&amp;B" : "") + ".example.org";
    }
    s += std::string("</") + kLists[l] + ">\r\n";
  }
  return s + "</option>\r\n<autoblock><interval>15</interval></autoblock>\r\n</antispam>\r\n"
             "</protocol>\r\n";
}

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

std::wstring Folded(const std::wstring& s) {
  std::wstring f(s);
  for (auto& c : f)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c + 32);
  return f;
}

// The peer: pugixml, split, sort without regard to case, escape, join.
std::wstring PeerText(const std::string& reply) {
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) Fail("pugixml: unreadable reply");
  const pugi::xml_node option = doc.child("protocol").child("antispam").child("option");
  std::wstring text = L"<command>13914</command>\r\n<option>\r\n";
  for (pugi::xml_node c = option.first_child(); c; c = c.next_sibling()) {
    const std::string name = c.name();
    bool list = false;
    for (const char* l : kLists) list = list || name == l;
    if (list) continue;
    const std::wstring n = Utf8ToWide(name);
    text += L"<" + n + L">" + XmlEscape(Utf8ToWide(c.child_value())) + L"</" + n + L">\r\n";
  }
  for (const char* l : kLists) {
    const std::wstring all = Utf8ToWide(option.child(l).child_value());
    struct Entry {
      std::wstring key, text;
    };
    std::vector<Entry> entries;
    size_t start = 0;
    while (start <= all.size()) {
      size_t e = all.find(L';', start);
      if (e == std::wstring::npos) e = all.size();
      if (e > start) {
        std::wstring t = all.substr(start, e - start);
        entries.push_back({Folded(t), std::move(t)});
      }
      start = e + 1;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      int c = a.key.compare(b.key);
      return c != 0 ? c < 0 : a.text < b.text;
    });
    const std::wstring n = Utf8ToWide(l);
    text += L"<" + n + L">";
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i) text += L';';
      text += XmlEscape(entries[i].text);
    }
    text += L"</" + n + L">\r\n";
  }
  return text + L"</option>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  char tmpl[] = "/tmp/velmora-bench-bglist-XXXXXX";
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
  server.SetReply("13913", StandInReply(reply));
  BenchHost host;
  BenchPins pins;
  host.port = server.Port();
  pins.pin = server.Fingerprint();
  SetConnectionHost(&host);
  SetCertificatePinStore(&pins);
  std::printf("13913 reply: 8 lists of %zu entries, %zu bytes\n", kEntries, reply.size());

  CBgListSetupView view;
  std::wstring ours, peer;
  auto oursSide = [&] {
    if (!view.Refresh()) Fail("13913 not read");
    ours = view.MakeCommand(139, 14);
  };
  auto peerSide = [&] { peer = PeerText(SendAntispamRequest(kAntispamRead)); };
  bench::RunPaired("bad/good lists: Refresh, then the 13914 text vs pugixml", oursSide, peerSide,
                   2.0, pairs);
  const size_t end = ours.find(L"</option>\r\n");
  if (end == std::wstring::npos || ours.substr(0, end + 11) != peer)
    Fail("the two sides disagree");
  std::printf("13914 text: %zu characters\n", ours.size());
  host.socket.Close();
  SetConnectionHost(nullptr);
  SetCertificatePinStore(nullptr);
  server.Stop();
  std::filesystem::remove_all(tmpl);
  return 0;
}
