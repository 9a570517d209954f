// The action picker's rows on a domain of 100,000 cached mailboxes and 5,000 groups: building
// them from the caches under a search text and sorting them, and one screen of cells, against
// a QSortFilterProxyModel over a table model of the same records with the same filter and
// order, in the same run.
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QSortFilterProxyModel>

#include <cstdio>
#include <random>

#include "admin/mailboxes/PickerRows.h"
#include "bench/support/Paired.h"

namespace {

constexpr int kScreenRows = 40;

// The one set of records both sides read. PickerModel keeps a reference to it and BuildPickerRows
// receives the addresses of its vectors, so it must stay in place and unchanged while they are in
// use.
struct Caches {
  std::vector<UserRecord> users;
  std::vector<GroupRecord> groups;
  std::vector<DepartmentRecord> departments;
};

// The seed is fixed, so each run gets the same records; the index at the end of a name keeps names
// unique within their kind.
Caches MakeCaches() {
  std::mt19937 rng(23);
  const wchar_t* companies[] = {L"Example Inc.", L"acme", L"Zeta Ltd", L"Northwind", L"globex"};
  Caches c;
  c.users.resize(100000);
  for (size_t i = 0; i < c.users.size(); ++i) {
    UserRecord& u = c.users[i];
    u.userid = std::uint32_t(i + 1);
    u.name = L"user" + std::to_wstring(rng() % 1000000) + L"." + std::to_wstring(i);
    u.domain = L"example.com";
    u.fullname = L"Full Name " + std::to_wstring(rng() % 100000);
    u.company = companies[rng() % 5];
    u.department = std::to_wstring(1 + rng() % 50);
    // Rows 7, 47, 87 and so on get a host: 100,000 / 40 = 2,500 mailboxes, which the peer's filter
    // rejects. No group gets one, so without a search 97,500 mailboxes and 5,000 groups remain.
    if (i % 40 == 7) u.mailhost = L"mx2.example.com";
  }
  c.groups.resize(5000);
  for (size_t i = 0; i < c.groups.size(); ++i) {
    GroupRecord& g = c.groups[i];
    g.name = L"group" + std::to_wstring(rng() % 100000) + L"." + std::to_wstring(i);
    g.domain = L"example.com";
    g.fullname = L"Group " + std::to_wstring(rng() % 1000);
    g.description = L"Mail group";
  }
  for (std::uint32_t id = 1; id <= 50; ++id) {
    DepartmentRecord d;
    d.departmentid = id;
    d.name = L"Department " + std::to_wstring(id);
    c.departments.push_back(d);
  }
  return c;
}

// The peer: one table over the cached mailboxes and groups, the department name looked up
// when a cell is asked for.
class PickerModel : public QAbstractTableModel {
 public:
  // The department names are converted to QString once here, so a cell needs a map lookup and no
  // new conversion of the name.
  explicit PickerModel(const Caches& c) : c_(c) {
    for (auto& d : c.departments) names_[d.departmentid] = QString::fromStdWString(d.name);
  }
  int rowCount(const QModelIndex& = {}) const override {
    return int(c_.users.size() + c_.groups.size());
  }
  int columnCount(const QModelIndex& = {}) const override { return 4; }
  // Mailboxes take the first rows and groups follow: with 100,000 mailboxes, row 99999 is the last
  // mailbox and row 100000 is group 0. The accessors below subtract the mailbox count on this
  // rule, so rowCount and IsGroup must change together.
  bool IsGroup(int row) const { return size_t(row) >= c_.users.size(); }
  const std::wstring& Name(int row) const {
    return IsGroup(row) ? c_.groups[size_t(row) - c_.users.size()].name
                        : c_.users[size_t(row)].name;
  }
  const std::wstring& FullName(int row) const {
    return IsGroup(row) ? c_.groups[size_t(row) - c_.users.size()].fullname
                        : c_.users[size_t(row)].fullname;
  }
  const std::wstring& Host(int row) const {
    return IsGroup(row) ? c_.groups[size_t(row) - c_.users.size()].mailhost
                        : c_.users[size_t(row)].mailhost;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const int r = i.row();
    if (IsGroup(r)) {
      const GroupRecord& g = c_.groups[size_t(r) - c_.users.size()];
      switch (i.column()) {
        case 0: return QString::fromStdWString(g.name);
        case 1: return QString::fromStdWString(g.fullname);
        case 2: return QString::fromStdWString(g.description);
        // Column 3 is the department, which the peer leaves empty for a group.
        default: return QString();
      }
    }
    const UserRecord& u = c_.users[size_t(r)];
    switch (i.column()) {
      case 0: return QString::fromStdWString(u.name);
      case 1: return QString::fromStdWString(u.fullname);
      case 2: return QString::fromStdWString(u.company);
      default: {
        // The name is shown when the text is a nonzero number with a known department: "7" becomes
        // "Department 7". Text that is no number, 0 or an unknown id is shown as stored.
        bool ok = false;
        unsigned id = QString::fromStdWString(u.department).toUInt(&ok);
        auto it = ok && id ? names_.find(id) : names_.end();
        return it != names_.end() ? it->second : QString::fromStdWString(u.department);
      }
    }
  }

 private:
  const Caches& c_;
  std::map<unsigned, QString> names_;
};

class PickerProxy : public QSortFilterProxyModel {
 public:
  std::wstring search;

 protected:
  // Rows with a host are dropped before the search is tried. The search is case-sensitive and
  // accepts a match in either name; an empty one accepts the rest. The cast requires the source to
  // be a PickerModel.
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    auto* m = static_cast<const PickerModel*>(sourceModel());
    if (!m->Host(row).empty()) return false;
    return search.empty() || m->Name(row).find(search) != std::wstring::npos ||
           m->FullName(row).find(search) != std::wstring::npos;
  }
  // Groups before mailboxes ascending; within a kind the column's text ignoring case.
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    auto* m = static_cast<const PickerModel*>(sourceModel());
    const bool ga = m->IsGroup(a.row()), gb = m->IsGroup(b.row());
    // When the kinds differ, the row that is a group is the smaller one, whatever the column
    // holds; this also keeps the order consistent, as the text decides only within one kind.
    if (ga != gb) return ga;
    // data() without a role asks for the display text, so column 3 is ordered by department name:
    // "Department 10" comes before "Department 2".
    return QString::compare(a.data().toString(), b.data().toString(), Qt::CaseInsensitive) < 0;
  }
};

// Sums the cell lengths for the final printf, so the cell reads count as used and stay in the
// timed work.
std::size_t g_sink = 0;

void Compare(const char* name, const Caches& c, const std::wstring& search, int column,
             PickerModel& model) {
  std::vector<PickerItem> rows;
  // Ascending is fixed here and must match the Qt::AscendingOrder given to the peer.
  const ListSortState sort{column, true};
  auto ours = [&] {
    BuildPickerRows(&c.users, &c.groups, &c.departments, search, rows);
    SortPickerRows(rows, sort);
    for (int r = 0; r < kScreenRows && r < int(rows.size()); ++r)
      for (int col = 0; col < 4; ++col) g_sink += PickerCell(rows[size_t(r)], col).size();
  };
  auto peer = [&] {
    // Made anew in every round, so no row mapping is carried over. The search is set before the
    // source model because the filter reads it when the proxy maps the rows.
    PickerProxy proxy;
    proxy.search = search;
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::AscendingOrder);
    // A narrow search could leave less than one screen, so the row count bounds the loop as well.
    for (int r = 0; r < kScreenRows && r < proxy.rowCount(); ++r)
      for (int col = 0; col < 4; ++col)
        g_sink += size_t(proxy.data(proxy.index(r, col)).toString().size());
  };
  bench::RunPaired(name, ours, peer, 1.0, 7);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Caches caches = MakeCaches();
  PickerModel model(caches);
  std::printf("action picker: 100,000 cached mailboxes and 5,000 groups of one domain\n");
  Compare("search text \"12\", sorted by name", caches, L"12", 0, model);
  // Sorting by column 3 costs the peer a department lookup for each mailbox cell it compares,
  // while sorting by name reads the stored text directly.
  Compare("search text \"12\", sorted by department", caches, L"12", 3, model);
  Compare("no search, sorted by name", caches, L"", 0, model);
  Compare("no search, sorted by department", caches, L"", 3, model);
  std::printf("(%zu)\n", g_sink % 10);
  return 0;
}
