// The rule dialogs' picker on a domain of 100,000 cached mailboxes (departments by id) and
// 5,000 groups: filling it from the caches, then a header click on each of the four columns
// (each sorts the rows again, as the dialog does), against std::sort of the same items by keys
// folded beforehand, in the same run. A code-page conversion per comparison would miss the
// target.
#include <cstdio>
#include <random>

#include "admin/rules/RuleModel.h"
#include "bench/support/Paired.h"
#include "shared/codec/TextConv.h"

namespace {

struct Caches {
  std::vector<UserRecord> users;
  std::vector<GroupRecord> groups;
  std::vector<DepartmentRecord> departments;
};

Caches MakeCaches() {
  std::mt19937 rng(51);
  const wchar_t* companies[] = {L"Example Inc.", L"acme", L"Zeta Ltd", L"Northwind", L"globex"};
  Caches c;
  c.users.resize(100000);
  for (size_t i = 0; i < c.users.size(); ++i) {
    UserRecord& u = c.users[i];
    u.name = L"user" + std::to_wstring(rng() % 1000000) + L"." + std::to_wstring(i);
    u.domain = L"example.com";
    u.fullname = L"Full Name " + std::to_wstring(rng() % 100000);
    u.company = companies[rng() % 5];
    u.department = std::to_wstring(1 + rng() % 50);
  }
  c.groups.resize(5000);
  for (size_t i = 0; i < c.groups.size(); ++i) {
    c.groups[i].name = L"Group" + std::to_wstring(rng() % 100000) + L"." + std::to_wstring(i);
    c.groups[i].fullname = L"Group " + std::to_wstring(rng() % 1000);
    c.groups[i].description = L"Mail group";
  }
  for (std::uint32_t id = 1; id <= 50; ++id) {
    DepartmentRecord d;
    d.departmentid = id;
    d.name = L"Department " + std::to_wstring(id);
    c.departments.push_back(d);
  }
  return c;
}

// The clicks after the first filling: column 0 again (descending), then 1, 2 and 3.
const ListSortState kOrders[] = {{0, true}, {0, false}, {1, true}, {2, true}, {3, true}};

std::string Folded(const std::wstring& text) {
  std::string key = WideToAnsi(text);
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return key;
}

size_t g_sink = 0;

}  // namespace

int main() {
  const Caches c = MakeCaches();
  std::vector<PickerItem> base;
  BuildRulePickerRows(&c.users, &c.groups, &c.departments, base);

  // the peer's keys, folded before the timing: one per item and column
  struct Keyed {
    const PickerItem* item;
    std::string keys[4];
  };
  std::vector<Keyed> keyed;
  keyed.reserve(base.size());
  for (const PickerItem& it : base)
    keyed.push_back({&it, {Folded(it.name), Folded(it.fullName), Folded(it.company),
                           Folded(it.department)}});

  std::printf("rule picker: 100,000 cached mailboxes and 5,000 groups of one domain\n");
  auto ours = [&] {
    std::vector<PickerItem> rows;
    BuildRulePickerRows(&c.users, &c.groups, &c.departments, rows);
    for (const ListSortState& s : kOrders) {
      SortRulePickerRows(rows, s);
      g_sink += rows.front().name.size();
    }
  };
  auto peer = [&] {
    std::vector<Keyed> rows = keyed;  // the items, as ours builds its rows once
    for (const ListSortState& s : kOrders) {
      std::sort(rows.begin(), rows.end(), [&s](const Keyed& a, const Keyed& b) {
        if (a.item->type != b.item->type)
          return s.ascending ? a.item->type > b.item->type : a.item->type < b.item->type;
        const int x = a.keys[s.column].compare(b.keys[s.column]);
        return s.ascending ? x < 0 : x > 0;
      });
      g_sink += rows.front().item->name.size();
    }
  };
  const bench::PairedResult r =
      bench::RunPaired("fill, then four header clicks", ours, peer, 2.0, 7);
  std::printf("(%zu)\n", g_sink % 10);
  return r.meetsTarget ? 0 : 1;
}
