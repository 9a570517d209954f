// The mailbox rows without widgets: filters, counters, cells, order, single-entry changes
// and the placing of departments under their parents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxList.h"
#include "admin/shell/Globals.h"

namespace {

// Fixture for the mailbox row tests. The environment is prepared once for the suite, before any
// test formats a time: the zone is pinned to UTC so that expected texts such as 14:10:00 hold on a
// machine in any zone.
class MailboxListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    // The C library may keep the zone it read earlier, so the new TZ value takes effect reliably
    // only after this call.
    tzset();
    RegisterMailboxForms();
  }
};

// Records share the domain example.com unless a test changes it, so a lookup by name and domain is
// decided by the name alone. Tests pass id 0 where an entry must be found by name.
UserRecord Box(std::uint32_t id, const std::wstring& name, std::wstring dept = L"",
               std::uint32_t status = 0) {
  UserRecord u;
  u.userid = id;
  u.name = name;
  u.domain = L"example.com";
  u.department = std::move(dept);
  u.status = status;
  return u;
}

// The id serves both as map key and as departmentid, so the two cannot disagree. Parent 0 stands
// for a top-level department.
DepartmentMap Depts(
    std::initializer_list<std::tuple<std::uint32_t, std::wstring, std::uint32_t>> list) {
  DepartmentMap m;
  for (auto& [id, name, parent] : list) {
    DepartmentRecord d;
    d.departmentid = id;
    d.name = name;
    d.parentid = parent;
    m.emplace(id, d);
  }
  return m;
}

// Names come out in the current row order, so comparing the result checks the order as well as
// which rows are present.
std::vector<std::wstring> Names(const CMailboxList& l) {
  std::vector<std::wstring> out;
  for (auto& r : l.Rows()) out.push_back(r.name);
  return out;
}

// A fixed clock, 2023-11-14 22:13:20 UTC, handed to each call that needs the time, so expiry and
// pause results do not depend on when the test runs.
const std::int64_t kNow = 1700000000;

// Runs one cache through a table of filters. The braces in the table fill department id, search
// text and the localhost-only flag; id 0 and an empty text leave their filter off.
TEST_F(MailboxListTest, BuildCases) {
  std::vector<UserRecord> cache = {
      Box(1, L"abel"),       Box(2, L"xAByz"),       Box(3, L"carl"),           Box(4, L"Everyone"),
      Box(5, L"dora", L"7"), Box(6, L"emil", L"12"), Box(7, L"fritz", L"R:D:9")};
  // GRAB and xAByz both hold AB in capitals only, so the search for "ab" must skip this entry
  // while "AB" finds it.
  cache[1].fullname = L"GRAB";
  cache[2].fullname = L"Carl Abner";
  // The one entry with a mail host set, hence the only row that the localhost filter drops.
  cache[2].mailhost = L"mx2";
  cache[2].company = L"Remote Co";
  cache[0].company = L"Acme";
  cache[5].company = L"Acme";
  std::wstring longName(140, L'n');
  DepartmentMap depts = Depts({{7, L"Sales", 0}, {12, longName, 0}, {9, L"R:D", 0}});

  struct Case {
    const char* what;
    MailboxFilter filter;
    std::vector<std::wstring> names;
  } cases[] = {
      {"no filter", {}, {L"abel", L"xAByz", L"carl", L"Everyone", L"dora", L"emil", L"fritz"}},
      {"search is case-sensitive", {0, L"ab"}, {L"abel"}},
      {"search in name, upper case", {0, L"AB"}, {L"xAByz"}},
      {"search in full name", {0, L"Abner"}, {L"carl"}},
      {"only localhost",
       {0, L"", true},
       {L"abel", L"xAByz", L"Everyone", L"dora", L"emil", L"fritz"}},
      {"department by rewritten id", {7}, {L"dora"}},
      {"department whose name was cut", {12}, {L"emil"}},
      {"department name holding a colon", {9}, {L"fritz"}},
      {"unknown department", {8}, {}},
  };
  for (const Case& c : cases) {
    // Build rewrites departments inside the vector it is given, turning "7" into "Sales:7". A
    // fresh copy lets each case start from the raw ids.
    std::vector<UserRecord> copy = cache;
    CMailboxList l;
    l.Build(&copy, depts, c.filter, kNow);
    EXPECT_EQ(Names(l), c.names) << c.what;
  }

  // the rewrite goes into the cache, cut to the field's width without losing ":id"
  std::vector<UserRecord> copy = cache;
  CMailboxList l;
  l.Build(&copy, depts, {}, kNow);
  EXPECT_EQ(copy[4].department, L"Sales:7");
  // The name gives way, not the id: 140 letters are cut to 125, and ":12" fills the last three
  // places, 128 in all.
  EXPECT_EQ(copy[5].department.size(), UserRecord::kDepartmentLen);
  EXPECT_EQ(copy[5].department.substr(125), L":12");
  EXPECT_EQ(copy[6].department, L"R:D:9");  // not all digits: left alone
  // Column 6 shows the department name without its id, and only the last ":9" is taken off, so the
  // colon inside the name survives.
  EXPECT_EQ(l.Cell(6, 6, kNow), L"R:D");
  EXPECT_EQ(l.Cell(4, 6, kNow), L"Sales");
  EXPECT_TRUE(l.Everyone());
  EXPECT_EQ(l.Companies(&copy), (std::set<std::wstring>{L"Acme", L"Remote Co"}));

  // companies of skipped remote rows are not offered; the search does not hide them
  l.Build(&copy, depts, {0, L"", true}, kNow);
  EXPECT_EQ(l.Companies(&copy), (std::set<std::wstring>{L"Acme"}));
  l.Build(&copy, depts, {0, L"zzz"}, kNow);
  EXPECT_EQ(l.Companies(&copy), (std::set<std::wstring>{L"Acme", L"Remote Co"}));
  // No row matches "zzz", yet the flag stays set: it reflects the entries before the search is
  // applied, not the visible rows.
  EXPECT_TRUE(l.Everyone());
  // A null cache is valid input. It empties the list and also clears the Everyone flag left by the
  // previous build.
  l.Build(nullptr, depts, {}, kNow);
  EXPECT_EQ(l.Size(), 0u);
  EXPECT_FALSE(l.Everyone());
}

// Each entry falls into exactly one status group, so the total of 7 is 3 + 1 + 2 + 1. Expired is
// counted on top of that and is not part of the sum.
TEST_F(MailboxListTest, CountersAndTheirLine) {
  std::vector<UserRecord> cache = {Box(1, L"a", L"", 0), Box(2, L"b", L"", 1), Box(3, L"c", L"", 2),
                                   Box(4, L"d", L"", 3), Box(5, L"e", L"", 4), Box(6, L"f", L"", 1),
                                   Box(7, L"g", L"", 0)};
  cache[5].expiretime = kNow;      // expired and disabled: counted in both
  cache[6].expiretime = kNow + 1;  // not yet
  CMailboxList l;
  l.Build(&cache, {}, {}, kNow);
  const MailboxCounters& c = l.Counters();
  EXPECT_EQ(c.normal, 3u);  // 0, 4 (suspended) and 0
  EXPECT_EQ(c.disabled, 2u);
  EXPECT_EQ(c.pending, 1u);
  EXPECT_EQ(c.pause, 1u);
  EXPECT_EQ(c.expired, 1u);
  EXPECT_EQ(l.CountersLine(), L"Total:7 (Normal:3, Pause:1, Disabled:2, Pending:1, Expired: 1)");
}

// Checks the texts of single cells. An unknown status such as 9 reads as Normal, and a pause lasts
// 600 seconds from pausetime: at 599 it still holds, at 600 it reads as freed.
TEST_F(MailboxListTest, CellTexts) {
  UserRecord u = Box(1, L"anna");
  struct {
    std::uint32_t status;
    std::uint64_t pause;
    std::int64_t now;
    const wchar_t* word;
  } words[] = {
      {0, 0, kNow, L"Normal"},
      {1, 0, kNow, L"Disabled"},
      {2, 0, kNow, L"Pending"},
      {4, 0, kNow, L"Suspended"},
      {9, 0, kNow, L"Normal"},
      // paused at 14:00:00 UTC
      {3, 1700056800, 1700056800, L"Pause(Until 14:10:00)"},
      {3, 1700056800, 1700056800 + 599, L"Pause(Until 14:10:00)"},
      {3, 1700056800, 1700056800 + 600, L"Pause(Freed)"},
      {3, 0, kNow, L"Pause(Freed)"},
  };
  for (auto& w : words) {
    u.status = w.status;
    u.pausetime = w.pause;
    EXPECT_EQ(MailboxCell(u, 2, w.now), w.word) << w.status << " " << w.now;
  }
  // 1572864 bytes are 1.5 times 1048576, hence 1.50 MB. The used part is padded on the left to a
  // fixed width, and a limit of 0 reads as Unlimited.
  EXPECT_EQ(MailboxQuotaText(1572864, 104857600), L"     1.50 MB/100 MB");
  EXPECT_EQ(MailboxQuotaText(0, 0), L"     0.00 MB/Unlimited");
  EXPECT_EQ(MailboxCountText(42, 1000), L"    42/1000");
  EXPECT_EQ(MailboxCountText(7, 0), L"     7/Unlimited");
  u.usedftpcount = 3;
  u.ftpcount = 0;
  EXPECT_EQ(MailboxCell(u, 14, kNow), L"     3/Unlimited");

  const std::uint64_t t = 1700056800;  // 2023-11-15 14:00:00 UTC
  const struct {
    char order;
    const wchar_t* text;
  } formats[] = {
      {'0', L"11/15/2023 14:00:00"}, {'1', L"15/11/2023 14:00:00"}, {'2', L"2023/11/15 14:00:00"}};
  for (auto& f : formats) {
    // The format is not an argument of MailboxCell, so it has to be chosen before the cell is
    // read. The last choice, '2', stays in force after the loop.
    ChooseDateFormats(f.order);
    u.createtime = t;
    EXPECT_EQ(MailboxCell(u, 16, kNow), f.text);
  }
  // A time of zero means no visit and gives an empty cell, not a date in 1970.
  u.lastvisittime = 0;
  EXPECT_EQ(MailboxCell(u, 15, kNow), L"");
}

// The three rows are filled so that the different columns give telling orders. Sorting column 11
// by quota would give 3, 1, 2, whereas used bytes give 2, 3, 1.
TEST_F(MailboxListTest, OrderByEachKeyKind) {
  std::vector<UserRecord> rows = {Box(1, L"bob", L"Sales:7"), Box(2, L"Alice", L"Sales:12"),
                                  Box(3, L"carol", L"")};
  rows[0].usedmailquota = 500;
  rows[0].mailquota = 1;
  rows[1].usedmailquota = 100;
  rows[1].mailquota = 9999;
  rows[2].usedmailquota = 300;
  rows[0].fullname = L"b";
  rows[1].fullname = L"C";
  rows[2].fullname = L"a";
  rows[0].createtime = 30;
  rows[1].createtime = 10;
  rows[2].createtime = 20;
  rows[0].status = 2;
  rows[1].status = 0;
  rows[2].status = 1;
  // Sorts a copy, so each call starts from the same unsorted rows and no result depends on the
  // call before it.
  auto sorted = [&](int col, bool asc) {
    std::vector<UserRecord> r = rows;
    SortMailboxes(r, {col, asc});
    std::vector<std::uint32_t> ids;
    for (auto& u : r) ids.push_back(u.userid);
    // the comparison agrees with the sort
    for (size_t i = 1; i < r.size(); ++i)
      EXPECT_FALSE(CompareMailboxes(r[i], r[i - 1], {col, asc}));
    return ids;
  };
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(sorted(0, true), (V{2, 1, 3}));  // wide, ignoring case
  EXPECT_EQ(sorted(0, false), (V{3, 1, 2}));
  EXPECT_EQ(sorted(1, true), (V{3, 1, 2}));    // code page, letters folded
  EXPECT_EQ(sorted(2, true), (V{2, 3, 1}));    // status number
  EXPECT_EQ(sorted(6, true), (V{3, 2, 1}));    // whole text: ":12" before ":7"
  EXPECT_EQ(sorted(11, true), (V{2, 3, 1}));   // used bytes, not the quota
  EXPECT_EQ(sorted(16, false), (V{1, 3, 2}));  // signed times
}

// A list rebuilt and sorted again over and over (the view after every change) shows exactly
// the order a list built once and sorted gives, ties included, whatever changed in between.
TEST_F(MailboxListTest, RebuildKeepsTheOrderAFreshSortGives) {
  std::vector<UserRecord> cache;
  for (std::uint32_t i = 0; i < 300; ++i) {
    // 7919 and 300 have no common factor, so the products modulo 300 hit each number from 0 to 299
    // once: the names are unique but scattered.
    UserRecord u = Box(i + 1, L"user" + std::to_wstring((i * 7919) % 300));
    // The remainder runs through 0 to 4, which puts 60 entries in each company. Sorting by company
    // therefore depends heavily on how ties are ordered.
    u.company = L"Co" + std::to_wstring((i * 31) % 5);  // many ties
    u.status = (i * 13) % 3;
    cache.push_back(u);
  }
  auto ids = [](const std::vector<UserRecord>& rows) {
    std::vector<std::uint32_t> v;
    for (const UserRecord& u : rows) v.push_back(u.userid);
    return v;
  };
  CMailboxList l;
  MailboxFilter filter;
  MailboxSort sort{5, true};
  // Compares the long-lived list, which carries state from earlier calls, with one built from
  // scratch. Cache, filter and sort are captured by reference, so a change made between two calls
  // is seen by the next one. User ids are unique, so a swapped tie shows up as a difference.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<UserRecord> copy = cache;
    CMailboxList fresh;
    fresh.Build(&copy, {}, filter, kNow);
    l.Build(&cache, {}, filter, kNow);
    fresh.Sort(sort);
    l.Sort(sort);
    EXPECT_EQ(ids(l.Rows()), ids(fresh.Rows()));
    EXPECT_EQ(l.CountersLine(), fresh.CountersLine());
  };
  check("first build");
  check("nothing changed");
  cache[10].mailquota = 5;
  check("another field changed behind the list");
  cache[20].company = L"Co9";
  check("a key changed behind the list");
  UserRecord upd = cache[30];
  upd.company = L"Co7";
  l.Update(&cache, upd);
  check("a key changed through the list");
  upd = cache[40];
  upd.fullname = L"Renamed";
  l.Update(&cache, upd);
  check("another field changed through the list");
  l.Add(&cache, Box(1000, L"added"));
  check("an entry added");
  l.Remove(&cache, cache[50]);
  check("an entry removed");
  cache.pop_back();
  check("the last entry dropped behind the list");
  sort = {2, false};
  check("another column, numbers with ties");
  check("nothing changed on a number column");
  sort = {5, true};
  check("the sort choice changed elsewhere");
  filter.search = L"user1";
  check("fewer rows shown");
  // a rebuild that keeps the order reads as built until it is sorted
  std::vector<UserRecord> copy = cache;
  CMailboxList fresh;
  fresh.Build(&copy, {}, filter, kNow);
  l.Build(&cache, {}, filter, kNow);
  EXPECT_EQ(l.Cell(0, 0, kNow), fresh.Cell(0, 0, kNow));
  // Sorting and rebuilding again puts the list back into the same state, so that FindByPrefix, and
  // later Rows, is also tested as the first read after a rebuild.
  l.Sort(sort);
  l.Build(&cache, {}, filter, kNow);
  EXPECT_EQ(l.FindByPrefix(0, L"user12"), fresh.FindByPrefix(0, L"user12"));
  l.Sort(sort);
  l.Build(&cache, {}, filter, kNow);
  EXPECT_EQ(ids(l.Rows()), ids(fresh.Rows()));
}

TEST_F(MailboxListTest, SingleEntriesFoundByIdOrNameAndDomain) {
  std::vector<UserRecord> cache = {Box(1, L"anna"), Box(0, L"bert"), Box(0, L"Bert"),
                                   Box(3, L"cara")};
  cache[1].domain = L"Example.COM";
  CMailboxList l;
  l.Build(&cache, {}, {}, kNow);
  // Descending order makes the rows differ from the cache, so an update that used a row number as
  // a cache position would hit the wrong entry.
  l.Sort({0, false});

  UserRecord upd = Box(0, L"bert");
  upd.fullname = L"Bert B";
  l.Update(&cache, upd);  // exact name, domain ignoring case
  EXPECT_EQ(cache[1].fullname, L"Bert B");
  EXPECT_EQ(cache[2].fullname, L"");
  // With a nonzero id the id decides, so the record is found although its name no longer matches,
  // and the entry takes the new name.
  UserRecord byId = Box(3, L"renamed");
  l.Update(&cache, byId);
  EXPECT_EQ(cache[3].name, L"renamed");
  // the index follows a change made behind it
  cache.insert(cache.begin(), Box(9, L"zed"));
  l.Update(&cache, Box(1, L"anna2"));
  EXPECT_EQ(cache[1].name, L"anna2");

  l.Remove(&cache, Box(0, L"Bert"));
  EXPECT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache[2].name, L"bert");
  EXPECT_EQ(cache[3].name, L"renamed");
  std::vector<std::wstring> names = Names(l);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"Bert"), 0);
  // The rows went from four to three. The entry zed was put into the cache directly and no rebuild
  // followed, so it is not among them.
  EXPECT_EQ(l.Size(), 3u);
  // The lower-case spelling sets the flag too, so the name is matched without regard to case.
  l.Add(&cache, Box(0, L"everyone"));
  EXPECT_TRUE(l.Everyone());
  l.Remove(&cache, Box(0, L"everyone"));
  EXPECT_FALSE(l.Everyone());
}

TEST_F(MailboxListTest, TypeAheadWraps) {
  std::vector<UserRecord> cache = {Box(1, L"anna"), Box(2, L"Bert"), Box(3, L"axel")};
  CMailboxList l;
  l.Build(&cache, {}, {}, kNow);
  // The search runs forward from the given row and ignores case. A start beyond the end, such as
  // 99, is accepted, and -1 means that no row matches.
  EXPECT_EQ(l.FindByPrefix(1, L"a"), 2);
  EXPECT_EQ(l.FindByPrefix(2, L"AN"), 0);  // wraps
  EXPECT_EQ(l.FindByPrefix(99, L"b"), 1);
  EXPECT_EQ(l.FindByPrefix(0, L"q"), -1);
}

// Parents must be placed before their children whatever the map order. A missing parent puts the
// department under the root, and a cycle is broken at its first member: of 1 and 2 naming each
// other, 1 goes to the root and 2 below it.
TEST_F(MailboxListTest, DepartmentPlacement) {
  struct Case {
    const char* what;
    DepartmentMap map;
    std::map<std::uint32_t, std::uint32_t> parentOf;  // id -> parent item's id (0 root)
    std::vector<std::uint32_t> order;                 // insertion order
  } cases[] = {
      {"orphan under the root", Depts({{1, L"a", 0}, {2, L"b", 99}}), {{1, 0}, {2, 0}}, {1, 2}},
      {"child listed before its parent",
       Depts({{3, L"child", 8}, {8, L"parent", 0}}),
       {{3, 8}, {8, 0}},
       {8, 3}},
      {"three levels",
       Depts({{1, L"top", 0}, {2, L"mid", 1}, {3, L"low", 2}}),
       {{1, 0}, {2, 1}, {3, 2}},
       {1, 2, 3}},
      {"cycle",
       Depts({{1, L"a", 2}, {2, L"b", 1}, {5, L"c", 5}}),
       {{1, 0}, {2, 1}, {5, 0}},
       {1, 2, 5}},
  };
  for (Case& c : cases) {
    std::map<std::uintptr_t, std::uint32_t> idOfItem;  // item -> id; root is item 1
    std::map<std::uint32_t, std::uint32_t> parentOf;
    std::vector<std::uint32_t> order;
    // Item handles start at 100, so none can be confused with the root handle 1.
    std::uintptr_t next = 100;
    PlaceDepartments(c.map, 1, [&](std::uintptr_t parent, const DepartmentRecord& d) {
      // at() throws for a handle that was not handed out before, so a child placed ahead of its
      // parent cannot pass unnoticed.
      parentOf[d.departmentid] = parent == 1 ? 0 : idOfItem.at(parent);
      order.push_back(d.departmentid);
      idOfItem[next] = d.departmentid;
      return next++;
    });
    EXPECT_EQ(parentOf, c.parentOf) << c.what;
    EXPECT_EQ(order, c.order) << c.what;
    // Placement also stores the returned handle in each record of the map, which is why the cases
    // are not const here.
    for (auto& [id, d] : c.map) EXPECT_NE(d.treeitem, 0u) << c.what;
  }
}

// An id counts only when the text after the last colon, or the whole text, is digits. "R:D"
// therefore has id 0.
TEST_F(MailboxListTest, DepartmentTexts) {
  EXPECT_EQ(DepartmentIdOf(L"Sales:7"), 7u);
  EXPECT_EQ(DepartmentIdOf(L"R:D:9"), 9u);
  EXPECT_EQ(DepartmentIdOf(L"12"), 12u);
  EXPECT_EQ(DepartmentIdOf(L"Sales"), 0u);
  EXPECT_EQ(DepartmentIdOf(L"R:D"), 0u);
  EXPECT_EQ(DepartmentNameOf(L"R:D:9"), L"R:D");
  EXPECT_EQ(DepartmentNameOf(L"Sales"), L"Sales");
  EXPECT_EQ(DepartmentText(L"Sales", 7), L"Sales:7");
}

}  // namespace
