// The pickers' and the alias list's rules without a window: list texts in and out, rows from
// the caches, their order and cells, the mailbox choice, the group ticks, the alias cells.
#include <gtest/gtest.h>

#include "admin/mailboxes/AliasList.h"
#include "admin/mailboxes/PickerRows.h"

namespace {

// Exercises the logic behind the pickers and the alias list on plain records, with no window or
// server. The helpers build records with mostly empty fields, and each test passes them through
// the free functions or small models and compares names, cells or joined text. Most calls take the
// primary domain as an argument, which decides when a bare name gains or loses its domain. Several
// tests reuse one list, model or sort state from step to step, so the order of their statements
// matters.
const std::wstring kPrimary = L"example.com";

// The department is text, not a number: it may hold an id, "0" or something like "R:D:5". A
// non-empty host marks a mailbox of another server, which the picker rows leave out.
UserRecord User(const std::wstring& name, const std::wstring& full = L"",
                const std::wstring& dept = L"", const std::wstring& host = L"") {
  UserRecord u;
  u.name = name;
  u.fullname = full;
  u.department = dept;
  u.mailhost = host;
  return u;
}

// The defaults describe a local group of the primary domain with order number 0, so a test names
// only the fields its case depends on.
GroupRecord Group(const std::wstring& name, const std::wstring& sub = L"", unsigned order = 0,
                  const std::wstring& host = L"", const std::wstring& domain = L"") {
  GroupRecord g;
  g.name = name;
  g.subgroup = sub;
  g.orderno = order;
  g.mailhost = host;
  g.domain = domain;
  return g;
}

std::vector<std::wstring> Names(const std::vector<PickerItem>& rows) {
  std::vector<std::wstring> out;
  for (auto& r : rows) out.push_back(r.name);
  return out;
}

TEST(ActionList, ListTextThroughTheListBoxAndBack) {
  struct Case {
    const char* what;
    std::wstring in;
    std::vector<std::wstring> typed;  // pressed "->" with each text
    std::vector<std::wstring> shown;
    std::wstring out;
  };
  const Case cases[] = {
      {"empty stays empty", L"", {}, {}, L""},
      {"a bare name shows with the primary domain and goes back bare",
       L"bob",
       {},
       {L"bob@example.com"},
       L"bob"},
      {"another domain and group prefixes are kept",
       L"g:team;ann@other.org;g:staff@other.org",
       {},
       {L"ann@other.org", L"g:staff@other.org", L"g:team@example.com"},
       L"ann@other.org;g:staff@other.org;g:team"},
      {"'*@' and the primary domain stay as typed",
       L"",
       {L"*@example.com"},
       {L"*@example.com"},
       L"*@example.com"},
      {"an empty edit gives '@' and the primary domain, kept whole",
       L"",
       {L""},
       {L"@example.com"},
       L"@example.com"},
      {"a typed name without domain, and the primary domain matched ignoring case",
       L"",
       {L"carl", L"dora@EXAMPLE.COM"},
       {L"carl@example.com", L"dora@EXAMPLE.COM"},
       L"carl;dora"},
      {"an entry that begins an existing one is refused, ignoring case",
       L"annabel@other.org",
       {L"Anna", L"ANNABEL@other", L"annabel@other.org.x"},
       {L"Anna@example.com", L"annabel@other.org", L"annabel@other.org.x"},
       L"Anna;annabel@other.org;annabel@other.org.x"},
      {"the list box's order ignores case", L"Zed;adam;Bert", {}, {}, L"adam;Bert;Zed"},
  };
  for (const Case& c : cases) {
    ActionEntryList list;
    list.Load(c.in, kPrimary);
    for (const std::wstring& t : c.typed) list.Add(TypedActionEntry(t, kPrimary));
    // An empty shown list means the entries are not compared, so the case about ordering is
    // checked through its output text alone.
    if (!c.shown.empty()) {
      EXPECT_EQ(list.Entries(), c.shown) << c.what;
    }
    EXPECT_EQ(list.ListText(kPrimary), c.out) << c.what;
  }
}

TEST(ActionList, RowsAddedAndRemoved) {
  ActionEntryList list;
  PickerItem group{PickerItem::kGroup, L"team", L"", L"", L"", L""};
  PickerItem other{PickerItem::kMailbox, L"olga", L"other.org", L"", L"", L""};
  EXPECT_GE(list.Add(RowActionEntry(group, kPrimary)), 0);
  EXPECT_GE(list.Add(RowActionEntry(other, kPrimary)), 0);
  EXPECT_EQ(list.Add(RowActionEntry(other, kPrimary)), -1) << "already there";
  EXPECT_EQ(list.ListText(kPrimary), L"g:team;olga@other.org");
  // Sorts ahead of "g:team", which shifts the two older entries to positions 1 and 2 used below.
  list.Add(L"anna@example.com");
  // anna, g:team, olga; remove the last two with the focus on the last: select the one above
  EXPECT_EQ(list.Remove({2, 1}, 2), 0);
  EXPECT_EQ(list.Entries(), std::vector<std::wstring>{L"anna@example.com"});
  // Removing the last entry leaves nothing to select, hence -1.
  EXPECT_EQ(list.Remove({0}, 0), -1);
}

TEST(PickerRows, RowsFromTheCaches) {
  std::vector<DepartmentRecord> depts(3);
  // Two departments share id 12 so that the lookup has to pick one; the first in cache order wins.
  depts[0].departmentid = 12, depts[0].name = L"Sales";
  depts[1].departmentid = 12, depts[1].name = L"Second of id 12";
  depts[2].departmentid = 7, depts[2].name = L"Support";
  std::vector<UserRecord> users = {
      User(L"anna", L"Anna Berg", L"12"), User(L"bert", L"", L"0"),
      User(L"carl", L"", L"99"),          User(L"dora", L"", L"R:D:5"),
      User(L"far", L"", L"", L"mx2"),     User(L"Emil", L"emil Search"),
      User(L"eve", L"Has Search inside"),
  };
  std::vector<GroupRecord> groups = {Group(L"team"), Group(L"remote", L"", 0, L"mx1")};
  std::vector<PickerItem> rows;
  // An empty search text lets every local row through. Mailboxes come before groups here because
  // building does not sort; that is a separate step.
  BuildPickerRows(&users, &groups, &depts, L"", rows);
  ASSERT_EQ(Names(rows), (std::vector<std::wstring>{L"anna", L"bert", L"carl", L"dora", L"Emil",
                                                    L"eve", L"team"}))
      << "mail-host rows left out, cache order";
  EXPECT_EQ(rows[0].department, L"Sales") << "digits of a known id, the first of that id";
  // No department has id 0 or 99, so the text stays as it came instead of turning blank.
  EXPECT_EQ(rows[1].department, L"0");
  EXPECT_EQ(rows[2].department, L"99") << "unknown id";
  // The cell cuts "R:D:5" at its last colon, so a colon inside the name survives.
  EXPECT_EQ(PickerCell(rows[3], 3), L"R:D") << "up to the last ':'";
  EXPECT_EQ(rows[6].type, PickerItem::kGroup);

  // Building replaces the previous contents of rows. The text may stand anywhere in the full name,
  // as in "Has Search inside".
  BuildPickerRows(&users, &groups, &depts, L"Search", rows);
  EXPECT_EQ(Names(rows), (std::vector<std::wstring>{L"Emil", L"eve"})) << "in the full name";
}

TEST(PickerRows, SearchIsCaseSensitive) {
  std::vector<UserRecord> users = {User(L"mark"), User(L"other", L"Mark Twain"), User(L"Markus")};
  std::vector<PickerItem> rows;
  // The group and department caches may be null. "mark" fails on case, "other" matches by its full
  // name and "Markus" by its own.
  BuildPickerRows(&users, nullptr, nullptr, L"Mark", rows);
  EXPECT_EQ(Names(rows), (std::vector<std::wstring>{L"other", L"Markus"}));
}

TEST(PickerRows, GroupsFirstAscendingAndTheReverseAfterOneClick) {
  std::vector<UserRecord> users = {User(L"bob"), User(L"Al")};
  std::vector<GroupRecord> groups = {Group(L"zeta"), Group(L"Beta")};
  std::vector<PickerItem> rows;
  BuildPickerRows(&users, &groups, nullptr, L"", rows);
  ListSortState sort;
  // The default state sorts by column 0 ascending, with the type compared before the name, so
  // "zeta" the group precedes "Al" the mailbox.
  SortPickerRows(rows, sort);
  EXPECT_EQ(Names(rows), (std::vector<std::wstring>{L"Beta", L"zeta", L"Al", L"bob"}));
  // A click on the current column flips its direction. The whole order reverses, type included, so
  // mailboxes now come before groups.
  ClickSortColumn(sort, 0);
  SortPickerRows(rows, sort);
  EXPECT_EQ(Names(rows), (std::vector<std::wstring>{L"bob", L"Al", L"zeta", L"Beta"}));
  ClickSortColumn(sort, 3);
  EXPECT_EQ(sort.column, 3);
  EXPECT_TRUE(sort.ascending) << "another column sorts ascending";
}

TEST(PickerRows, DomainCombo) {
  const std::vector<std::wstring> names = {L"zeta.org", L"Example.com", L"beta.net"};
  // Starts at a value no call here returns, so the check proves that the index was written.
  int sel = -2;
  EXPECT_EQ(PickerDomains(names, 1, {}, kPrimary, sel),
            (std::vector<std::wstring>{L"beta.net", L"Example.com", L"zeta.org"}));
  EXPECT_EQ(sel, 1) << "the primary domain by prefix, ignoring case";
  // The managed names are matched ignoring case, but the result keeps the spelling from the domain
  // list: "ZETA.org" selects "zeta.org".
  EXPECT_EQ(PickerDomains(names, 2, {L"ZETA.org", L"example.com"}, kPrimary, sel),
            (std::vector<std::wstring>{L"Example.com", L"zeta.org"}));
  EXPECT_EQ(sel, 0) << "a domain administrator's first domain";
  // When none of the managed domains exists, the combo is empty and the index becomes -1.
  EXPECT_TRUE(PickerDomains(names, 2, {L"none.org"}, kPrimary, sel).empty());
  EXPECT_EQ(sel, -1);
}

TEST(MailboxChoice, LowestSelectedRowAndTheJoinedSelection) {
  std::vector<PickerItem> rows = {{0, L"anna", L"example.com"},
                                  {0, L"bert", L""},
                                  {0, L"carl", L"other.org"},
                                  {0, L"dora", L"example.com"}};
  MailboxChoice c;
  // The indexes arrive unordered, yet the joined text runs in row order. The highest index, 2,
  // supplies the user and address. "bert" has no domain and stays bare in the selection.
  ASSERT_TRUE(ChooseMailboxes(rows, {2, 0, 1}, kPrimary, c));
  EXPECT_EQ(c.selection, L"anna@example.com;bert;carl@other.org");
  EXPECT_EQ(c.user, L"carl@other.org");
  EXPECT_EQ(c.address, L"carl@other.org");
  ASSERT_TRUE(ChooseMailboxes(rows, {1}, kPrimary, c));
  EXPECT_EQ(c.user, L"bert") << "a row without a domain";
  // Unlike the user text, the address is completed with the primary domain when the row has none.
  EXPECT_EQ(c.address, L"bert@example.com");
  // An empty selection returns false and must leave the output as it was.
  MailboxChoice untouched{L"u", L"a", L"s"};
  EXPECT_FALSE(ChooseMailboxes(rows, {}, kPrimary, untouched));
  EXPECT_EQ(untouched.selection, L"s");
}

// "depth name" rows of the model, "+" after ticked ones.
std::vector<std::wstring> TreeRows(const GroupPickModel& m) {
  std::vector<std::wstring> out;
  // Rows refer to groups by index into Shown(), so a group under two parents has two rows but one
  // tick state.
  for (const GroupTreeRow& r : m.Rows())
    out.push_back(std::to_wstring(r.depth) + L" " + m.Shown()[r.index].name +
                  (m.IsTicked(r.index) ? L"+" : L""));
  return out;
}

TEST(GroupPick, OrderHostsCyclesAndTicksAcrossDomains) {
  // The sub-groups of "staff" have order numbers 1, 1 and 0, so "gamma" comes first and "alpha"
  // and "Beta" are settled by name. At top level "Zulu" precedes "staff" because capitals have
  // lower code units.
  std::vector<GroupRecord> primary = {
      Group(L"staff", L"Beta;alpha;gamma"),
      Group(L"Beta", L"", 1),
      Group(L"alpha", L"", 1),
      Group(L"gamma", L"", 0),
      Group(L"remote", L"", 0, L"mx1"),
      Group(L"Admins"),
      Group(L"Zulu"),
  };
  // "a" and "b" contain each other and so have no natural top; they follow the real top-level
  // groups although "a" would sort first. "s" is shared by "p1" and "p2".
  std::vector<GroupRecord> other = {Group(L"a", L"b@other.org", 0, L"", L"other.org"),
                                    Group(L"b", L"a@other.org", 0, L"", L"other.org"),
                                    Group(L"p1", L"s@other.org", 0, L"", L"other.org"),
                                    Group(L"p2", L"s@other.org", 0, L"", L"other.org"),
                                    Group(L"s", L"", 0, L"", L"other.org")};
  GroupPickModel m;
  m.selected = {Group(L"GAMMA")};
  m.Load(&primary, L"");
  EXPECT_EQ(TreeRows(m), (std::vector<std::wstring>{L"0 Admins", L"0 Zulu", L"0 staff", L"1 gamma+",
                                                    L"1 alpha", L"1 Beta"}))
      << "top level in code-unit order, sub-groups by order number then name ignoring case, "
         "mail-host groups left out, the caller's tick matched ignoring case";
  // Toggle returns a non-negative value for a shown group and -1 for one that is not, such as the
  // mail-host group.
  EXPECT_GE(m.Toggle(L"alpha"), 0);
  EXPECT_EQ(m.Toggle(L"remote"), -1) << "not shown";

  m.Load(&other, L"other.org");
  EXPECT_EQ(TreeRows(m),
            (std::vector<std::wstring>{L"0 p1", L"1 s", L"0 p2", L"1 s", L"0 a", L"1 b", L"2 a"}))
      << "a cycle is shown once from its first group";
  m.Toggle(L"s");
  m.Toggle(L"b");
  EXPECT_EQ(TreeRows(m), (std::vector<std::wstring>{L"0 p1", L"1 s+", L"0 p2", L"1 s+", L"0 a",
                                                    L"1 b+", L"2 a"}))
      << "a group under two parents is ticked in both places";

  // Load swaps the shown groups but keeps selected, which now holds GAMMA, alpha, s and b in the
  // order ticked.
  m.Load(&primary, L"");
  EXPECT_EQ(TreeRows(m)[4], L"1 alpha+") << "ticks kept across domains";
  // Unticks the record the caller gave as "GAMMA", again ignoring case, which leaves three and
  // moves "alpha" to the front.
  m.Toggle(L"gamma");
  ASSERT_EQ(m.selected.size(), 3u);
  EXPECT_EQ(m.selected[0].name, L"alpha");
  EXPECT_EQ(m.selected[1].name, L"s");
  EXPECT_EQ(m.selected[2].name, L"b");
}

// A userid of 0 means no id; such a record is matched by name and domain instead.
UserAliasRecord Alias(std::uint32_t id, const std::wstring& name, const std::wstring& real,
                      const std::wstring& desc = L"", const std::wstring& host = L"",
                      const std::wstring& domain = L"") {
  UserAliasRecord a;
  a.userid = id;
  a.name = name;
  a.realuser = real;
  a.description = desc;
  a.mailhost = host;
  a.domain = domain;
  return a;
}

TEST(AliasList, CellsFiltersOrderAndMatching) {
  const UserAliasRecord local = Alias(1, L"sales", L"anna");
  const UserAliasRecord remote = Alias(2, L"info", L"bert", L"front desk", L"mx1", L"other.org");
  const UserAliasRecord full = Alias(3, L"hr", L"carl@other.org", L"People");
  EXPECT_EQ(AliasCell(local, 1, kPrimary), L"anna@example.com");
  EXPECT_EQ(AliasCell(remote, 1, kPrimary), L"bert") << "another server's alias as it is";
  EXPECT_EQ(AliasCell(full, 1, kPrimary), L"carl@other.org");
  // Without a primary domain the cell shows the bare name, with no trailing '@'.
  EXPECT_EQ(AliasCell(local, 1, L""), L"anna");
  // The E-Mail column uses the alias's own domain and falls back to the primary one when it is
  // empty.
  EXPECT_EQ(AliasCell(local, 3, kPrimary), L"sales@example.com");
  EXPECT_EQ(AliasCell(remote, 3, kPrimary), L"info@other.org");
  EXPECT_EQ(AliasCell(local, 3, L""), L"sales");
  EXPECT_EQ(AliasCell(remote, 4, kPrimary), L"mx1");

  const std::vector<UserAliasRecord> all = {local, remote, full};
  std::vector<UserAliasRecord> shown;
  // Captures shown by reference, so each call reflects the latest filter or sort. Every name is
  // followed by a space, the last one too.
  auto names = [&] {
    std::wstring s;
    for (auto& a : shown) s += a.name + L" ";
    return s;
  };
  FilterAliases(all, {L"desk", false}, shown);
  EXPECT_EQ(names(), L"info ") << "the description";
  FilterAliases(all, {L"carl", false}, shown);
  EXPECT_EQ(names(), L"") << "not the real mailbox";
  FilterAliases(all, {L"Sales", false}, shown);
  EXPECT_EQ(names(), L"") << "case-sensitive";
  // The flag keeps only aliases without a mail host, which drops "info" on mx1.
  FilterAliases(all, {L"", true}, shown);
  EXPECT_EQ(names(), L"sales hr ");

  // Starts again from all three records, because the last filter left one out.
  shown = all;
  SortAliases(shown, {3, true});
  EXPECT_EQ(names(), L"hr info sales ") << "the E-Mail column orders by alias name";
  // The real mailboxes are anna, bert and carl, so descending order puts carl's alias "hr" first.
  SortAliases(shown, {1, false});
  EXPECT_EQ(names(), L"hr info sales ") << "real mailbox, descending";
  // An empty description comes first. "front desk" precedes "People" only because case is ignored;
  // by code units the capital would win.
  SortAliases(shown, {2, true});
  EXPECT_EQ(names(), L"sales info hr ") << "description ignoring case";

  UserAliasRecord added = Alias(0, L"new", L"x", L"", L"", L"Other.org");
  shown.push_back(added);
  UserAliasRecord changed = Alias(0, L"new", L"y", L"", L"", L"other.ORG");
  EXPECT_TRUE(ReplaceAlias(shown, changed, changed)) << "no userid: name and domain ignoring case";
  EXPECT_EQ(shown.back().realuser, L"y");
  changed.name = L"NEW";
  EXPECT_FALSE(RemoveAlias(shown, changed)) << "the name exactly";
  // Shares nothing but userid 2 with the "info" record, so a match proves that the id decides,
  // whatever the name.
  UserAliasRecord byId = Alias(2, L"renamed", L"z");
  EXPECT_TRUE(ReplaceAlias(shown, byId, byId));
  EXPECT_TRUE(RemoveAlias(shown, byId));
  // Three records plus the added one, minus the one removed by id.
  EXPECT_EQ(shown.size(), 3u);

  EXPECT_EQ(AliasNameOf(L"sales@example.com"), L"sales");
  EXPECT_EQ(AliasNameOf(L"sales"), L"sales");
  // The primary domain is added only to a name without '@', and only when there is one to add.
  EXPECT_EQ(RealMailboxOfUser(L"anna", kPrimary), L"anna@example.com");
  EXPECT_EQ(RealMailboxOfUser(L"anna@x.org", kPrimary), L"anna@x.org");
  EXPECT_EQ(RealMailboxOfUser(L"anna", L""), L"anna");
}

}  // namespace
