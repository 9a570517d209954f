// The rule area's decisions without widgets: the row filter, the orders, the entries of the
// three lists, the picker's rows, and the rule bodies byte for byte.
#include <gtest/gtest.h>

#include "admin/rules/RuleModel.h"

namespace {

// SetRuleClock returns the clock it replaces. Keeping that value and setting it again in the
// destructor gives later tests the previous clock even when a test leaves early through a failed
// ASSERT.
struct ClockScope {
  explicit ClockScope(std::uint64_t t) : old(SetRuleClock([t] { return t; })) {}
  ~ClockScope() { SetRuleClock(old); }
  RuleClock old;
};

TEST(RuleFilter, OneEntryInAManagedDomainIsEnough) {
  const std::vector<std::wstring> managed = {L"mine.com", L"ours.org"};
  struct {
    const wchar_t* mailboxes;
    bool shown;
  } cases[] = {
      {L"a@other.com;b@MINE.COM", true},  // one entry, in capitals
      {L"a@other.com;;b@far.net", false},
      {L"bare", true},  // no "@": the primary domain
      {L"*@ours.org", true},
      {L"", false},
  };
  // "bare" counts as an address of the primary domain. That domain is given as "Ours.org" and
  // managed as "ours.org", so it matches when case is ignored. The empty part between two
  // semicolons and the wholly empty list match no domain.
  for (auto& c : cases)
    EXPECT_EQ(RuleInDomains(c.mailboxes, managed, L"Ours.org"), c.shown) << c.mailboxes;
}

TEST(RuleOrder, NameIgnoresCaseOtherColumnsByCodeUnit) {
  std::vector<MailRuleRecord> rows = {
      {1, L"beta", L"b", L"", L""}, {2, L"Alpha", L"B", L"", L""}, {3, L"alpha2", L"a", L"", L""}};
  auto ids = [&] {
    std::vector<std::uint64_t> out;
    for (auto& r : rows) out.push_back(r.id);
    return out;
  };
  SortMailRules(rows, {0, true});
  // Without case the names run "alpha", "alpha2", "beta", which gives 2, 3, 1. By code unit
  // "Alpha" and "alpha2" would be compared by their capitals.
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 1}));
  SortMailRules(rows, {0, false});
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{1, 3, 2}));
  SortMailRules(rows, {1, true});  // "B" < "a" < "b" by code unit
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 1}));
  // Both directions are checked because a sort needs a strict order: two different rows may not
  // each be less than the other.
  EXPECT_TRUE(MailRuleLess(rows[0], rows[1], {1, true}));
  EXPECT_FALSE(MailRuleLess(rows[1], rows[0], {1, true}));

  // A cell is cut to 512 characters for display; the record itself holds all 600.
  MailRuleRecord wide{9, L"n", std::wstring(600, L'x'), L"", L""};
  EXPECT_EQ(MailRuleCell(wide, 1).size(), 512u);
  // 4294967297 is 2^32 + 1, so an id squeezed into 32 bits on the way would come out as 1.
  EXPECT_EQ(RuleDeleteBody(SignRuleKind(), {5, 4294967297ull}),
            L"<signid>5</signid><signid>4294967297</signid>");
}

TEST(RuleEntries, TypedAndPicked) {
  EXPECT_EQ(TypedRuleEntry(L"joe", L"p.com"), L"joe@p.com");
  EXPECT_EQ(TypedRuleEntry(L"joe@x.org", L"p.com"), L"joe@x.org");
  EXPECT_EQ(TypedRuleEntry(L"*@p.com", L"p.com"), L"*@p.com");
  // An "@" at any position, even the first, marks the entry as complete, so no domain is appended.
  EXPECT_EQ(TypedRuleEntry(L"@x", L"p.com"), L"@x");
  EXPECT_TRUE(EntryInDomains(L"a@MINE.com", {L"mine.com"}));
  // The whole domain after the "@" is compared. A test for a mere beginning would accept this
  // address as part of mine.com.
  EXPECT_FALSE(EntryInDomains(L"a@mine.com.evil", {L"mine.com"}));
  // A group gets the "g:" prefix, and its empty domain is replaced by the primary one. The mailbox
  // below has a domain of its own, which wins over the primary one.
  EXPECT_EQ(PickedRuleEntry({PickerItem::kGroup, L"team", L"", L"", L"", L""}, L"p.com"),
            L"g:team@p.com");
  EXPECT_EQ(PickedRuleEntry({PickerItem::kMailbox, L"ann", L"x.org", L"", L"", L""}, L"p.com"),
            L"ann@x.org");
}

TEST(RuleEntries, DuplicatesAreExactMatchesIgnoringCase) {
  RuleEntryList list;
  // Add returns the index of the new entry, or -1 when the entry is already there. The index
  // depends on the sorting and not on the order of the calls, hence the loose check.
  EXPECT_GE(list.Add(L"a@b.com"), 0);
  EXPECT_GE(list.Add(L"a@b.c"), 0) << "a prefix of an entry is another entry";
  EXPECT_EQ(list.Add(L"A@B.COM"), -1);
  EXPECT_EQ(list.Add(L"a@b.c"), -1);
  EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{L"a@b.c", L"a@b.com"}));
}

TEST(RuleEntries, JoinShortensThePrimaryDomain) {
  RuleEntryList list;
  list.Load(L"zed;;*@p.com;@p.com;g:team;ann@X.org;bob@P.COM", L"p.com");
  EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{L"*@p.com", L"@p.com", L"ann@X.org",
                                                       L"bob@P.COM", L"g:team@p.com",
                                                       L"zed@p.com"}));
  EXPECT_EQ(list.JoinText(L"p.com"), L"*@p.com;@p.com;ann@X.org;bob;g:team;zed");
  // removing: the entry above the focused one is selected next
  EXPECT_EQ(list.Remove({3, 4}, 4), 3);
  EXPECT_EQ(list.Entries().size(), 4u);
  // With no entry left there is nothing to select, which -1 reports.
  EXPECT_EQ(list.Remove({0, 1, 2, 3}, 0), -1);
}

TEST(RulePicker, RowsAndOrder) {
  std::vector<UserRecord> users(4);
  users[0].name = L"zoe", users[0].department = L"12";
  users[1].name = L"Adam", users[1].department = L"Sales:East:Team";
  users[2].name = L"far", users[2].mailhost = L"mx1";  // not on this server
  users[3].name = L"bo", users[3].department = L"0";
  std::vector<GroupRecord> groups(2);
  groups[0].name = L"crew", groups[0].description = L"the crew";
  groups[1].name = L"All";
  std::vector<DepartmentRecord> deps(2);
  deps[0].departmentid = 12, deps[0].name = L"Research";
  // Shares its id with the first department, whose name must win for zoe's 12.
  deps[1].departmentid = 12, deps[1].name = L"second of 12";
  std::vector<PickerItem> rows;
  BuildRulePickerRows(&users, &groups, &deps, rows);
  // Three local users and two groups: "far" is left out because of its mail host. Users come first
  // in the order given, so the groups are rows 3 and 4 until the list is sorted.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].department, L"Research");
  // No department has the id 0, so the text stays as it was stored.
  EXPECT_EQ(rows[2].department, L"0");
  EXPECT_EQ(rows[3].company, L"the crew");
  EXPECT_EQ(RulePickerCell(rows[1], 3), L"Sales:East");

  auto names = [&] {
    std::vector<std::wstring> out;
    for (auto& r : rows) out.push_back(r.name);
    return out;
  };
  SortRulePickerRows(rows, {0, true});
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"All", L"crew", L"Adam", L"bo", L"zoe"}));
  SortRulePickerRows(rows, {0, false});
  // Descending reverses the whole order, including the rule that groups stand before mailboxes.
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"zoe", L"bo", L"Adam", L"crew", L"All"}));
  // Groups have no department and come first. The mailboxes follow by department: "0", "Research",
  // "Sales...", which puts Adam last.
  SortRulePickerRows(rows, {3, true});
  EXPECT_EQ(rows[0].type, PickerItem::kGroup);
  EXPECT_EQ(rows[4].name, L"Adam") << "\"Research\" < \"Sales...\"";
  EXPECT_TRUE(RulePickerLess(rows[0], rows[4], {3, true}));
}

TEST(RuleBody, AddAndModifyByteForByte) {
  // With the clock fixed, the id and name taken from it are predictable. The value is above 32
  // bits, so a narrowed id would show in the body.
  ClockScope clock(4294967297ull);
  RuleDialogData d = NewRuleData(SignRuleKind());
  EXPECT_EQ(d.switches[0], 1);
  EXPECT_EQ(d.switches[1], 0);
  d.mailboxes = L"a;b@x.org";
  d.managersA = L"m<1>&";
  // The body escapes the managers' text and still writes the empty localmanager element. A filter
  // element is absent because no filter was set.
  EXPECT_EQ(BuildRuleBody(SignRuleKind(), true, d),
            L"<signid>4294967297</signid>\r\n<name>4294967297</name>\r\n"
            L"<needsign>a;b@x.org</needsign>\r\n<remotemanager>m&lt;1&gt;&amp;</remotemanager>\r\n"
            L"<localmanager></localmanager>\r\n<send>1</send>\r\n<receive>0</receive>\r\n"
            L"<notify>0</notify>\r\n");

  RuleDialogData m = NewRuleData(MonitorRuleKind());
  EXPECT_EQ(m.switches[1], 1);
  // The reply has no remote element, so switches[1] must keep the 1 that NewRuleData gave it,
  // while local and chgsubject overwrite their neighbours. The name and filter are unescaped here,
  // and the name is also converted from UTF-8.
  ReadRuleReply(MonitorRuleKind(),
                "<protocol>\r\n<result>success</result>\r\n<monitorid>2147483648</monitorid>\r\n"
                "<name>R&amp;D \xC3\xA9</name>\r\n<monitored>a</monitored>\r\n"
                "<sendmanager>s</sendmanager>\r\n<recvmanager>r</recvmanager>\r\n"
                "<local>0</local>\r\n<chgsubject>1</chgsubject>\r\n"
                "<filter>subject|contains|a&lt;b</filter>\r\n</protocol>\r\n",
                m);
  EXPECT_EQ(m.id, 2147483648ull);
  EXPECT_EQ(m.name, L"R&D \u00e9");
  EXPECT_EQ(m.switches[0], 0);
  EXPECT_EQ(m.switches[1], 1) << "missing: kept";
  EXPECT_EQ(m.switches[2], 1);
  EXPECT_EQ(m.filter, "subject|contains|a<b");
  // A modify body sends an emptied name as an empty element, unlike the add body above, where the
  // name carries the clock's number.
  m.name.clear();
  EXPECT_EQ(BuildRuleBody(MonitorRuleKind(), false, m),
            L"<monitorid>2147483648</monitorid>\r\n<name></name>\r\n<monitored>a</monitored>\r\n"
            L"<sendmanager>s</sendmanager>\r\n<recvmanager>r</recvmanager>\r\n<local>0</local>\r\n"
            L"<remote>1</remote>\r\n<chgsubject>1</chgsubject>\r\n"
            L"<filter>subject|contains|a&lt;b</filter>\r\n");
}

}  // namespace
