// Paired figures of the groups area, printed by bench::RunPaired:
// - the group view's Refresh of a domain of 20,000 groups (sub-group chains 8 deep, 300,000
//   member entries) from the group stand-in over TLS on loopback (its replies built once), tree
//   filled, against pugixml parsing the same two replies (domains, groups) into the same
//   records; target 2.
// - the member picker's RefreshList over 100,000 cached mailboxes (search text, local-only,
//   selected entries left out, sorted by full name) against a QSortFilterProxyModel over a
//   QStandardItemModel of the same rows doing the same; target 1.
#include <pugixml.hpp>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/MemberPicker.h"
#include "admin/resources/AdminResources.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Ui.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/standin/GroupServer.h"

namespace {

// Runs two paired measurements one after the other, each in its own block of main so that its
// objects are gone before the next begins. The first sends the view's Refresh through a loopback
// server whose replies come from FillGroups, while PugixmlRefresh parses the same strings from
// memory. The second needs no server: the picker and PickerProxy both work on the same vector of
// cached users, with matching search text, chosen entries and sort column. Differing row counts
// print a message, but only a missed target makes the exit code 1.
void FillGroups(GroupServer& s) {
  s.primary = "example.com";
  s.domains = {"example.com", "other.org"};
  // The list reply in main is asked for under this same key.
  auto& gs = s.groups["*"];
  for (int i = 0; i < 20000; ++i) {
    StandInGroup g;
    g.name = "group" + std::to_string(i);
    g.fullname = "Group number " + std::to_string(i);
    g.description = "Description of group " + std::to_string(i);
    // Members run on from group to group and wrap at 50,000, so each user is in six groups. Group
    // 3 holds user45 to user59, and group 3334 starts at user10.
    for (int m = 0; m < 15; ++m)
      g.memberlist += (m ? ";" : "") + std::string("user") + std::to_string((i * 15 + m) % 50000);
    // Each group names the next one except at every eighth: group0 leads down to group7, which
    // names none, and group8 starts a new chain. As 20,000 divides by 8, the last group also ends
    // a chain and none names a group that does not exist.
    if (i % 8 != 7) g.subgroup = "group" + std::to_string(i + 1);
    g.orderno = unsigned(i % 3);
    if (i % 10 == 0) g.mailhost = "mx2.example.com";
    gs.push_back(g);
  }
}

// pugixml over the same bytes, with the list reader's conversions.
void PugixmlRefresh(const std::string& domains, const std::string& groups,
                    std::vector<std::wstring>& names, std::vector<GroupRecord>& out) {
  names.clear();
  out.clear();
  pugi::xml_document d;
  d.load_buffer(domains.data(), domains.size());
  for (pugi::xml_node i = d.child("protocol").child("domain").child("item"); i;
       i = i.next_sibling("item")) {
    const char* v = i.child("domain").child_value();
    if (*v) names.push_back(ReplyText(std::string_view(v, std::strlen(v))));
  }
  pugi::xml_document g;
  g.load_buffer(groups.data(), groups.size());
  // Names and conversions come from the shared field table, so a field added there is read here as
  // well.
  const FieldTable<GroupRecord>& fields = GroupFields();
  for (pugi::xml_node i = g.child("protocol").child("group").child("item"); i;
       i = i.next_sibling("item")) {
    GroupRecord rec;
    for (pugi::xml_node c = i.first_child(); c; c = c.next_sibling()) {
      const char* v = c.child_value();
      // Find gives null for an element that is not in the table, and that element is skipped.
      if (const RecordField<GroupRecord>* f = fields.Find(c.name()))
        StoreField(rec, *f, std::string_view(v, std::strlen(v)));
    }
    // A group without a full name shows its description instead, which is then emptied so the text
    // is not held twice. FillGroups sets both texts, so its groups do not take this path.
    if (rec.fullname.empty()) {
      rec.fullname = rec.description;
      rec.description.clear();
    }
    out.push_back(std::move(rec));
  }
}

// The peer of the picker: the same rows in a model, filtered and sorted by a proxy.
class PickerProxy : public QSortFilterProxyModel {
 public:
  QString search;
  std::set<QString> chosen;  // folded "name\ndomain"
 protected:
  // Columns are those main fills: 0 name, 1 full name, 4 mail host, 5 domain. A row with a mail
  // host is not local and goes out first, before any text is searched.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    QAbstractItemModel* m = sourceModel();
    if (!m->index(row, 4, parent).data().toString().isEmpty()) return false;
    const QString name = m->index(row, 0, parent).data().toString();
    if (!search.isEmpty() && !name.contains(search) &&
        !m->index(row, 1, parent).data().toString().contains(search))
      return false;
    // The key must be built just as main builds the entries of chosen: lower-case name, line feed,
    // lower-case domain. With the empty domain used here, user3 becomes "user3" and a line feed.
    return !chosen.count(name.toLower() + '\n' +
                         m->index(row, 5, parent).data().toString().toLower());
  }
  // The proxy passes indexes of the column being sorted, so sort(1) in main makes this compare
  // full names.
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    return a.data().toString().compare(b.data().toString(), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/velmora-bench-groups-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "";
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  // Has to be set before UiInitialize creates the Qt application, which chooses its platform then.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterGroupArea();
  InitSocketLibrary();

  int failures = 0;
  {
    GroupServer state;
    FillGroups(state);
    const std::string domainsReply = state.DomainListReply();
    const std::string groupsReply = state.GroupListReply("*");
    // The handler refers to state and both replies, so they are declared first and outlive the
    // server.
    StandInServer server;
    StandInOptions o;
    o.protocolKey = DefaultAdminProtocolKey();
    o.keepRequests = false;
    // the replies are built once: the server's own cost of making them is not the view's
    server.SetHandler([&](const StandInRequest& r) -> StandInReply {
      if (r.code == "10315") return domainsReply;
      if (r.code == "10515") return groupsReply;
      return state.Handle(r);
    });
    DemoHost host{300};
    host.session = L"bench";
    DemoPins pins;
    // The port and the fingerprint are read from the running server, so nothing below can work if
    // it did not start.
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
    CGroupView view;
    // Called when the view wants its connection; the pointers inside refer to locals declared
    // before the view, which outlive it.
    view.m_source = [&]() -> std::optional<ConnectionAccess> {
      return ConnectionAccess{L"example.com", 1, {}, &names, &caches};
    };
    view.Create(&frame);
    std::vector<std::wstring> peerNames;
    std::vector<GroupRecord> peerGroups;
    auto r = bench::RunPaired(
        "CGroupView::Refresh, 20,000 groups / pugixml on the same replies",
        [&] {
          if (!view.Refresh() || view.Groups().size() != 20000)
            std::fprintf(stderr, "refresh failed\n");
          // the tree lays its rows out in the next turn of the event loop
          PumpMessages();
        },
        [&] { PugixmlRefresh(domainsReply, groupsReply, peerNames, peerGroups); }, 2.0, 7);
    if (peerGroups.size() != 20000)
      std::fprintf(stderr, "peer read %zu groups\n", peerGroups.size());
    // the tree asks the view for texts as it paints; filled means every row handed to it
    if (view.Tree().GetCount() != 20000)
      std::fprintf(stderr, "the tree holds %d rows\n", view.Tree().GetCount());
    failures += r.meetsTarget ? 0 : 1;
    // The client side closes first, then the global pointers are cleared while host and pins still
    // exist, and the server stops last.
    host.socket.Close();
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
  }
  {
    std::vector<std::wstring> names = {L"example.com"};
    DomainCaches caches;
    auto& users = caches.users[L"*"];
    for (int i = 0; i < 100000; ++i) {
      UserRecord u;
      u.name = L"user" + std::to_wstring(i);
      // Multiplying by 7919, which shares no factor with 100,000, gives each number once in
      // scattered order: user1 is Person 7919 and user13 is Person 2947. The sort by full name
      // therefore does not meet sorted input.
      u.fullname = L"Person " + std::to_wstring((i * 7919) % 100000);
      u.company = L"Example Ltd";
      u.department = L"Dept " + std::to_wstring(i % 40);
      // Every tenth mailbox lives on another host, so the local-only rule drops 10,000 rows on
      // both sides.
      if (i % 10 == 0) u.mailhost = L"mx2.example.com";
      users.push_back(u);
    }
    // The server of the first block is gone, so the caches stand in for it; departments gets an
    // empty entry under the same key.
    caches.departments[L"*"] = {};
    CGroupSelectMember picker;
    picker.localOnly = 1;
    // USER0 to USER597 in steps of three, in capitals so that they match the cached names only
    // when letter case is ignored.
    for (int i = 0; i < 200; ++i)
      picker.selected.push_back(
          {MemberItem::kMailbox, L"USER" + std::to_wstring(i * 3), L"", L"", L"", L""});
    picker.m_source = [&]() -> std::optional<ConnectionAccess> {
      return ConnectionAccess{L"example.com", 1, {}, &names, &caches};
    };
    // Column 1 ascending is the full name, the same order the proxy is given below.
    CGroupSelectMember::SortState() = {1, true};
    picker.Create();
    // The text goes into a control of the dialog, so Create has to come first.
    picker.SetDlgItemText(kCtlPickSearchText, L"9");

    QStandardItemModel model(int(users.size()), 6);
    for (int i = 0; i < int(users.size()); ++i) {
      const UserRecord& u = users[size_t(i)];
      // The model takes ownership of each item, so nothing here deletes them.
      model.setItem(i, 0, new QStandardItem(QString::fromStdWString(u.name)));
      model.setItem(i, 1, new QStandardItem(QString::fromStdWString(u.fullname)));
      model.setItem(i, 2, new QStandardItem(QString::fromStdWString(u.company)));
      model.setItem(i, 3, new QStandardItem(QString::fromStdWString(u.department)));
      model.setItem(i, 4, new QStandardItem(QString::fromStdWString(u.mailhost)));
      model.setItem(i, 5, new QStandardItem(QString()));
    }
    PickerProxy proxy;
    proxy.setSourceModel(&model);
    proxy.search = "9";
    for (const MemberItem& m : picker.selected)
      proxy.chosen.insert(QString::fromStdWString(m.name).toLower() + '\n');
    // With dynamic sorting off, the proxy does not sort again by itself, and the work is left to
    // the calls in the timed run.
    proxy.setDynamicSortFilter(false);
    size_t shown = 0;
    int peerRows = 0;
    auto r = bench::RunPaired(
        "CGroupSelectMember::RefreshList, 100,000 mailboxes / QSortFilterProxyModel",
        [&] {
          picker.RefreshList();
          shown = picker.available.size();
        },
        [&] {
          // Drops the rows kept from the run before, so the filter is applied afresh. rowCount
          // stays inside the timed part because the proxy builds its row mapping on demand.
          proxy.invalidate();
          proxy.sort(1, Qt::AscendingOrder);
          peerRows = proxy.rowCount();
        },
        1.0, 7);
    if (int(shown) != peerRows)
      std::fprintf(stderr, "picker shows %zu rows, the proxy %d\n", shown, peerRows);
    failures += r.meetsTarget ? 0 : 1;
  }
  // Both blocks have ended by now, so their objects no longer use the folder.
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
