// The mailbox list on a domain of 100,000 cached mailboxes: building the shown rows under a
// filter and sorting them, and the cells of one screen, against a QSortFilterProxyModel over
// a table model of the same rows with the same filter and sort, in the same run.
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QSortFilterProxyModel>

#include <cstdio>
#include <random>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxList.h"
#include "bench/support/Paired.h"

namespace {

// A fixed clock keeps the cell texts the same from run to run. It lies after the latest generated
// times, 1709999999 for creation and 1760999999 for the last visit.
constexpr std::int64_t kNow = 1766800000;
constexpr int kScreenRows = 40;

// The fixed seed gives the same rows in every run. The order of the rng() calls is part of the
// data: adding or moving one changes all the values drawn after it.
std::vector<UserRecord> MakeMailboxes(size_t n) {
  std::mt19937 rng(11);
  const wchar_t* companies[] = {L"Example Inc.", L"acme", L"Zeta Ltd", L"Northwind", L"globex"};
  std::vector<UserRecord> v(n);
  for (size_t i = 0; i < n; ++i) {
    UserRecord& u = v[i];
    u.userid = std::uint32_t(i + 1);
    // The row index as suffix keeps names unique even where two rows draw the same random number.
    u.name = L"user" + std::to_wstring(rng() % 1000000) + L"." + std::to_wstring(i);
    u.domain = L"example.com";
    u.fullname = L"Full Name " + std::to_wstring(rng() % 100000);
    u.description = L"Mailbox of the team";
    // Five names over 100,000 rows leave long runs of equal keys for the sort by company, and
    // their mixed case makes ignoring case matter.
    u.company = companies[rng() % 5];
    // A bare id from 1 to 50, matching the ids MakeDepartments creates.
    u.department = std::to_wstring(1 + rng() % 50);
    u.jobtitle = L"Engineer";
    u.office = L"Berlin";
    u.officephone = L"+49 30 5550";
    u.mobile = L"0170 555";
    u.status = rng() % 5;
    u.mailquota = 1ull << 30;
    u.usedmailquota = rng();
    u.mailcount = 0;
    u.usedmailcount = rng() % 10000;
    u.createtime = 1700000000 + rng() % 10000000;
    u.lastvisittime = 1760000000 + rng() % 1000000;
  }
  return v;
}

DepartmentMap MakeDepartments() {
  DepartmentMap m;
  for (std::uint32_t id = 1; id <= 50; ++id) {
    DepartmentRecord d;
    d.departmentid = id;
    d.name = L"Department " + std::to_wstring(id);
    m.emplace(id, d);
  }
  return m;
}

// The peer: a table model over the same rows, its cells made when asked.
class MailboxModel : public QAbstractTableModel {
 public:
  // Holds a reference, so the vector must outlive the model and must not change its size while a
  // proxy is attached.
  explicit MailboxModel(const std::vector<UserRecord>& rows) : rows_(rows) {}
  int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return 18; }
  // Under Qt::UserRole the numeric columns return numbers, so 900 sorts before 1000, where as text
  // "1000" would come first. The other columns leave the switch and use their display text as the
  // key.
  QVariant data(const QModelIndex& i, int role) const override {
    const UserRecord& u = rows_[size_t(i.row())];
    const int c = i.column();
    if (role == Qt::UserRole) {  // the sort key
      switch (c) {
        case 2: return QVariant::fromValue<qulonglong>(u.status);
        case 11: return QVariant::fromValue<qulonglong>(u.usedmailquota);
        case 12: return QVariant::fromValue<qulonglong>(u.usedmailcount);
        case 13: return QVariant::fromValue<qulonglong>(u.usedftpquota);
        case 14: return QVariant::fromValue<qulonglong>(u.usedftpcount);
        case 15: return QVariant::fromValue<qlonglong>(qlonglong(u.lastvisittime));
        case 16: return QVariant::fromValue<qlonglong>(qlonglong(u.createtime));
        case 17: return QVariant::fromValue<qlonglong>(qlonglong(u.expiretime));
        default: break;
      }
    }
    if (role != Qt::DisplayRole && role != Qt::UserRole) return {};
    return QString::fromStdWString(MailboxCell(u, c, kNow));
  }
  // Gives the filter the record itself, so a rejected row costs no QVariant or QString.
  const UserRecord& Row(int r) const { return rows_[size_t(r)]; }

 private:
  const std::vector<UserRecord>& rows_;
};

class MailboxProxy : public QSortFilterProxyModel {
 public:
  MailboxFilter filter;

 protected:
  // The conditions are joined by "and", and an empty search or a department of 0 switches its
  // condition off. The search is case-sensitive and may match either name, so "12" accepts
  // "user312045.9". DepartmentIdOf is used because the cached text may be "7" or "name:7".
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    const UserRecord& u = static_cast<const MailboxModel*>(sourceModel())->Row(row);
    if (filter.localOnly && !u.mailhost.empty()) return false;
    if (!filter.search.empty() && u.name.find(filter.search) == std::wstring::npos &&
        u.fullname.find(filter.search) == std::wstring::npos)
      return false;
    if (filter.department && DepartmentIdOf(u.department) != filter.department) return false;
    return true;
  }
};

// Collects the cell lengths and is printed at the end, so the optimizer cannot discard the cell
// work.
std::size_t g_sink = 0;

void Compare(const char* name, std::vector<UserRecord>& cache, const DepartmentMap& depts,
             const MailboxFilter& filter, const MailboxSort& sort, MailboxModel& model) {
  CMailboxList list;
  auto ours = [&] {
    // The cache is passed by a non-const pointer because Build may rewrite department texts in it;
    // the peer's model reads the same vector.
    list.Build(&cache, depts, filter, kNow);
    list.Sort(sort);
    // A filter may leave fewer rows than one screen, hence the second bound.
    for (int r = 0; r < kScreenRows && r < int(list.Size()); ++r)
      for (int c = 0; c < 18; ++c) g_sink += list.Cell(r, c, kNow).size();
  };
  auto peer = [&] {
    // A new proxy per round makes the peer filter and sort from scratch, since a kept one would
    // already hold its row mapping. Role and case rule are set before sort(), because changing
    // them afterwards would sort again.
    MailboxProxy proxy;
    proxy.filter = filter;
    proxy.setDynamicSortFilter(false);
    proxy.setSortRole(Qt::UserRole);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&model);
    proxy.sort(sort.column, sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (int r = 0; r < kScreenRows && r < proxy.rowCount(); ++r)
      for (int c = 0; c < 18; ++c)
        g_sink += size_t(proxy.data(proxy.index(r, c)).toString().size());
  };
  bench::RunPaired(name, ours, peer, 1.0, 7);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterMailboxForms();
  std::vector<UserRecord> cache = MakeMailboxes(100000);
  const DepartmentMap depts = MakeDepartments();
  {
    // Done before the model exists and before timing, so the first round does not pay for the
    // rewriting and both sides read the same texts.
    CMailboxList warm;  // the first build turns the department ids into "name:id"
    warm.Build(&cache, depts, {}, kNow);
  }
  MailboxModel model(cache);
  std::printf("100,000 cached mailboxes; build, sort and one screen of cells\n");
  // The filter is given as department then search, the sort as column then ascending: {0, L"12"}
  // is a search in all departments, and {11, false} puts the largest used quota first.
  Compare("search text \"12\", sorted by name", cache, depts, {0, L"12"}, {0, true}, model);
  Compare("department 7, sorted by name", cache, depts, {7}, {0, true}, model);
  Compare("no filter, sorted by name", cache, depts, {}, {0, true}, model);
  Compare("no filter, sorted by company", cache, depts, {}, {5, true}, model);
  Compare("no filter, sorted by used quota", cache, depts, {}, {11, false}, model);
  Compare("department 7, sorted by company", cache, depts, {7}, {5, true}, model);

  // the cells of one screen alone
  CMailboxList list;
  // Both sides are built and sorted outside the timed part, which then reads 100 x 40 x 18 =
  // 72,000 cells. With no filter there are always 40 rows to read, so the loops need no size
  // check.
  list.Build(&cache, depts, {}, kNow);
  list.Sort({0, true});
  MailboxProxy proxy;
  proxy.setSortRole(Qt::UserRole);
  proxy.setSourceModel(&model);
  proxy.sort(0);
  bench::RunPaired(
      "cells of one screen (x100)",
      [&] {
        for (int k = 0; k < 100; ++k)
          for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < 18; ++c) g_sink += list.Cell(r, c, kNow).size();
      },
      [&] {
        for (int k = 0; k < 100; ++k)
          for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < 18; ++c)
              g_sink += size_t(proxy.data(proxy.index(r, c)).toString().size());
      },
      1.0, 7);
  std::printf("(%zu)\n", g_sink % 10);
  return 0;
}
