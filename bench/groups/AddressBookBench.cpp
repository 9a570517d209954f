// Paired figure of the public address book, printed by bench::RunPaired: the view's Refresh of
// 100,000 entries (half outside contacts, the rest in 50 domains) from the public stand-in over
// TLS on loopback (its replies built once), filed, filtered, sorted and shown, against pugixml
// parsing the same two replies (domains, contacts) into the same records; target 2.
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/LDAPUserView.h"
#include "admin/resources/AdminResources.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/standin/PublicServer.h"

namespace {

// Times the view's refresh through a real client connection to a server in the same process,
// paired with pugixml reading the same two reply strings straight from memory. main fills a
// PublicServer, fixes its domain and contact replies as strings, starts the server, installs the
// host and pin store, and only then creates the view. Both sides should end with one record per
// entry, which main checks after the runs. The exit code is 1 for a missed target and 2 if the
// server does not start.
constexpr int kEntries = 100000;

// Number 0 is the primary domain. FillContacts and the domain reply in main both use 0 to 49, and
// the two ranges have to stay equal.
std::string DomainName(int k) { return k == 0 ? "example.com" : "domain" + std::to_string(k) + ".org"; }

void FillContacts(PublicServer& s) {
  for (int i = 0; i < kEntries; ++i) {
    StandInContact c;
    c.outside = i % 2 == 1;
    const int k = (i / 2) % 50;
    const std::string n = "person" + std::to_string(i);
    c.dn = "uid=" + n + (c.outside ? ",ou=contacts" : ",ou=people");
    const std::string uid = c.outside ? "" : (k == 0 ? n : n + "@" + DomainName(k));
    // 7919 shares no factor with 100,000, so each cn number occurs exactly once but out of order,
    // which leaves the sort real work: entry 1 gets 7919 and entry 13 gets 2947.
    c.fields = {{"uid", uid},
                {"cn", "Person " + std::to_string((i * 7919) % kEntries)},
                {"sn", "Person " + std::to_string(i)},
                {"mail", n + "@" + (c.outside ? "outside.net" : DomainName(k))},
                {"o", "Company " + std::to_string(i % 300)},
                {"ou", "Department " + std::to_string(i % 40)},
                {"title", "Engineer"},
                {"telephonenumber", "+44 20 7946 " + std::to_string(i % 10000)},
                {"mobile", "+44 7700 " + std::to_string(i % 100000)},
                {"l", "London"},
                {"c", "United Kingdom"}};
    s.contacts.push_back(std::move(c));
  }
}

using Member = std::wstring ContactRecord::*;
const std::map<std::string, std::pair<Member, size_t>>& PeerFields() {
  using R = ContactRecord;
  // The macro turns each listed text into its name, its member pointer and its length limit.
  // PugixmlRead looks names up in lower case, so a listed name with a capital would never be
  // found.
  static const std::map<std::string, std::pair<Member, size_t>> m = {
#define VELMORA_PEER_FIELD(name, len) {#name, {&R::name, len}},
      VELMORA_CONTACT_TEXTS(VELMORA_PEER_FIELD)
#undef VELMORA_PEER_FIELD
  };
  return m;
}

std::string Lower(const char* s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// pugixml over the same bytes, with the reader's conversions and cuts.
void PugixmlRead(const std::string& domains, const std::string& contacts,
                 std::vector<std::wstring>& names, std::vector<ContactRecord>& out) {
  // The vectors are reused from run to run; without clearing, the counts would grow with each one.
  names.clear();
  out.clear();
  pugi::xml_document d;
  d.load_buffer(domains.data(), domains.size());
  // A missing element gives pugixml's null node, so a reply without the list ends the loop at
  // once.
  for (pugi::xml_node i = d.child("protocol").child("domain").child("item"); i;
       i = i.next_sibling("item")) {
    const char* v = i.child("domain").child_value();
    if (*v) names.push_back(ReplyText(std::string_view(v, std::strlen(v))));
  }
  pugi::xml_document c;
  c.load_buffer(contacts.data(), contacts.size());
  const auto& fields = PeerFields();
  for (const char* list : {"account", "sysaccount"})
    for (pugi::xml_node i = c.child("protocol").child(list).child("item"); i;
         i = i.next_sibling("item")) {
      ContactRecord rec;
      for (pugi::xml_node f = i.first_child(); f; f = f.next_sibling()) {
        auto it = fields.find(Lower(f.name()));
        if (it == fields.end()) continue;
        const char* v = f.child_value();
        std::wstring text = ReplyText(std::string_view(v, std::strlen(v)));
        // Cut after the conversion, so the limit counts wide characters and not the bytes of the
        // reply.
        if (text.size() > it->second.second) text.resize(it->second.second);
        rec.*(it->second.first) = std::move(text);
      }
      // The first letter is enough to tell account from sysaccount.
      rec.type = list[0] == 'a' ? kOutsideContact : kMailboxContact;
      if (!rec.cn.empty()) out.push_back(std::move(rec));
    }
}

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/velmora-bench-contacts-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "";
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  // Qt picks its platform plugin when the application object is created, so this must come before
  // UiInitialize; offscreen needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterGroupArea();
  InitSocketLibrary();

  int failures = 0;
  {
    PublicServer state;
    FillContacts(state);
    std::vector<std::vector<std::pair<std::string, std::string>>> items;
    for (int k = 0; k < 50; ++k) items.push_back({{"domain", DomainName(k)}});
    const std::string domainsReply = StandInSuccessReply(StandInListElement("domain", items));
    const std::string contactsReply = state.ContactListReply();
    // Declared after state and both replies, so it is destroyed before the objects its handler
    // refers to.
    StandInServer server;
    StandInOptions o;
    o.protocolKey = DefaultAdminProtocolKey();
    o.keepRequests = false;
    // the replies are built once: the server's own cost of making them is not the view's
    server.SetHandler([&](const StandInRequest& r) -> StandInReply {
      if (r.code == "10315") return domainsReply;
      if (r.code == "12915") return contactsReply;
      return state.Handle(r);
    });
    DemoHost host{300};
    host.session = L"bench";
    DemoPins pins;
    if (!server.Start(o)) return 2;
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);

    CDialog frame(0);
    frame.Create();
    frame.SetWindowSize(1000, 600);
    std::vector<std::wstring> names;
    DomainCaches caches;
    CLDAPUserView view;
    // The access holds pointers to names and caches, which therefore have to outlive the view's
    // use of them.
    view.m_source = [&]() -> std::optional<ConnectionAccess> {
      return ConnectionAccess{L"example.com", 1, {}, &names, &caches};
    };
    view.Create(&frame);
    std::vector<std::wstring> peerNames;
    std::vector<ContactRecord> peerContacts;
    size_t filed = 0;
    auto r = bench::RunPaired(
        "CLDAPUserView::Refresh, 100,000 entries / pugixml on the same replies",
        [&] {
          if (!view.Refresh()) std::fprintf(stderr, "refresh failed\n");
          filed = 0;
          for (const auto& [key, list] : view.Book().Cache()) filed += list.size();
        },
        [&] { PugixmlRead(domainsReply, contactsReply, peerNames, peerContacts); }, 2.0, 7);
    if (filed != size_t(kEntries) || peerContacts.size() != size_t(kEntries))
      std::fprintf(stderr, "the view filed %zu entries, the peer read %zu\n", filed,
                   peerContacts.size());
    std::printf("shown for the primary domain: %zu rows\n", view.ShownContacts().size());
    failures += r.meetsTarget ? 0 : 1;
    host.socket.Close();
    // The global pointers are cleared before host and pins go out of scope.
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
  }
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
