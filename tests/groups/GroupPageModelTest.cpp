// The group pages without their windows: member files, the member and address lists with
// their duplicate rule and orders, and the sub-groups the General page offers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "admin/groups/GroupPageModel.h"
#include "admin/groups/MemberFile.h"
#include "admin/shell/Globals.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

// Checks the logic behind the group pages through plain calls, without a window. Member files are
// written and parsed, lists are searched, sorted and imported into, and sub-groups are offered and
// collected. The primary domain is set before lookups that depend on it, because a bare name and
// the same name at that domain are one address. Sorting is held against the comparison functions
// and the sub-group offer against LiteralOffer, a plain recursive walk, on random data from fixed
// seeds.
const int M = MemberItem::kMailbox, Gr = MemberItem::kGroup;
// An empty domain means the primary one, and the two trailing fields stay empty.
MemberItem Item(int kind, std::wstring name, std::wstring domain, std::wstring full = L"") {
  return {kind, std::move(name), std::move(domain), std::move(full), {}, {}};
}

// Binary mode keeps the CRLF line ends that the tests compare. A file that cannot be opened reads
// as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ---- member files -------------------------------------------------------------------------------

TEST(MemberFile, WritesThePlainFormAndQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(MemberFileBytes({}, L"main.org", false), "\xEF\xBB\xBF") << "an empty list: the mark";
  // ann has no domain and is written with main.org, and bob has no full name, so his line has no
  // comma. Commas, quotes and line breaks cause quoting, with inner quotes doubled; the accented
  // letter alone does not.
  std::vector<MemberItem> items = {Item(M, L"ann", L"", L"Ann Lee"), Item(M, L"bob", L"far.net"),
                                   Item(Gr, L"ops", L"other.org", L"Ops, \"night\""),
                                   Item(M, L"\u00e9ve", L"main.org", L"two\r\nlines")};
  EXPECT_EQ(MemberFileBytes(items, L"main.org", false),
            "\xEF\xBB\xBF"
            "ann@main.org,Ann Lee\r\n"
            "bob@far.net\r\n"
            "ops@other.org,\"Ops, \"\"night\"\"\"\r\n"
            "\xC3\xA9ve@main.org,\"two\r\nlines\"\r\n");
  // With the last argument true a group gets the "g:" prefix. The same entry above, written with
  // false, cannot be told from a mailbox.
  EXPECT_EQ(MemberFileBytes({items[2]}, L"main.org", true),
            "\xEF\xBB\xBFg:ops@other.org,\"Ops, \"\"night\"\"\"\r\n");
}

TEST(MemberFile, ReadsOldAndQuotedLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<MemberFileLine> lines;
  };
  // Blank lines and # lines yield no entry. In an unquoted line only the first comma splits, so
  // "Smith, John" stays whole. Blanks around an address are kept here, which leaves it to each
  // import rule whether to accept them.
  const Case cases[] = {
      {"plain lines: the address up to the first comma, the rest the name",
       "\xEF\xBB\xBF"
       "a@x.org,Smith, John\r\nb@x.org\n\n#note\r\n c@x.org ,C\r\n",
       {{L"a@x.org", L"Smith, John"}, {L"b@x.org", L""}, {L" c@x.org ", L"C"}}},
      {"# utf-8 first line", "# UTF-8\nd@x.org,\xC3\xA9\n", {{L"d@x.org", L"\u00e9"}}},
      {"quoted fields with commas, quotes and a line break",
       "\"q,1@x.org\",\"A \"\"B\"\"\r\nC\"\r\nnext@x.org,\"x\"\n",
       {{L"q,1@x.org", L"A \"B\"\r\nC"}, {L"next@x.org", L"x"}}},
      {"quotes inside an unquoted name stay",
       "e@x.org,Bob \"B\" Lee\n",
       {{L"e@x.org", L"Bob \"B\" Lee"}}},
      {"an unclosed quote runs to the end",
       "f@x.org,\"open\nstill",
       {{L"f@x.org", L"open\nstill"}}},
      {"no final line end", "g@x.org", {{L"g@x.org", L""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemberFile(c.bytes), c.lines) << c.what;
  // a line of any length is read whole
  std::string longName(10000, 'n');
  auto lines = ParseMemberFile("\xEF\xBB\xBFz@x.org," + longName + "\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].display.size(), 10000u);
}

TEST(MemberFile, WithoutMarkTheSystemCodePageIsRead) {
  // A lone E9 byte is not valid UTF-8. The expected text comes from AnsiToWide itself, so the test
  // does not depend on which code page is in use.
  auto lines = ParseMemberFile("h@x.org,Ren\xE9\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].address, L"h@x.org");
  EXPECT_EQ(lines[0].display, AnsiToWide("Ren\xE9"));
}

TEST(MemberFile, ProposedNamesStayOneFileName) {
  EXPECT_EQ(ProposedMemberFileName(L"%s-members.csv", L"sales"), L"sales-members.csv");
  // Both kinds of slash become underscores while the dots stay, so "../a\b" turns into ".._a_b"
  // and cannot lead into another folder.
  EXPECT_EQ(ProposedMemberFileName(L"%s-agents.csv", L"../a\\b"), L".._a_b-agents.csv");
}

class MemberFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir =
        std::filesystem::temp_directory_path() / ("velmora-memberfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(MemberFileOnDisk, AFailedWriteLeavesTheEarlierFileAsItWas) {
  const std::string path = (dir / "m.csv").string();
  ASSERT_TRUE(WriteFileReplacing(path, "earlier"));
  EXPECT_EQ(Slurp(path), "earlier");
  // the file system refuses the bytes past the limit, as a full disk would
  std::string big(64 * 1024, 'x');
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, and that is the case under test.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. 4,096 bytes are
  // well below the 65,536 to be written, so the write breaks off partway.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  bool written = WriteFileReplacing(path, big);
  // Limit and handler are put back before the checks, so that nothing written later runs into the
  // limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Slurp(path), "earlier");
  // The one entry is m.csv itself; a temporary file left by the failed write would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no leftovers";
  EXPECT_FALSE(WriteFileReplacing((dir / "no/such/folder.csv").string(), "x"));
}

// ---- lists
// ----------------------------------------------------------------------------------------

TEST(MemberListModel, TheDuplicateRuleTreatsThePrimaryDomainAsEmpty) {
  MemberListModel list;
  // The capital M shows that letter case is ignored on the stored side as well as in the lookups.
  list.SetPrimaryDomain(L"Main.org");
  list.Assign({Item(M, L"Ann", L""), Item(M, L"bob", L"other.org")});
  struct Case {
    std::wstring name, domain;
    bool has;
  };
  // Ann is stored bare, so she is found with no domain and with main.ORG, but not at other.org.
  // bob belongs to other.org, so a bare "bob" misses him. An empty name counts as present even at
  // a domain the list does not hold.
  const Case cases[] = {{L"ann", L"", true},           {L"ANN", L"main.ORG", true},
                        {L"ann", L"other.org", false}, {L"bob", L"OTHER.org", true},
                        {L"bob", L"", false},          {L"bob", L"main.org", false},
                        {L"", L"x.org", true}};
  for (const Case& c : cases)
    EXPECT_EQ(list.Has(c.name, c.domain), c.has) << std::string(c.name.begin(), c.name.end()) << "@"
                                                 << std::string(c.domain.begin(), c.domain.end());
  // Append refuses an address already listed and says so by returning false; Remove does the same
  // when there is nothing to remove.
  EXPECT_FALSE(list.Append(Item(M, L"ann", L"main.org")));
  EXPECT_TRUE(list.Remove(L"ANN", L"main.org")) << "the shown domain finds the bare entry";
  EXPECT_FALSE(list.Has(L"ann", L""));
  EXPECT_FALSE(list.Remove(L"ann", L""));
  // the index follows an assign with duplicates: each removal takes one
  list.Assign({Item(M, L"d", L""), Item(M, L"d", L"main.org")});
  // Assign does not filter as Append does, so both d entries are in the list although they are one
  // address. The lookup must still find the second after the first is gone.
  EXPECT_TRUE(list.Remove(L"d", L"main.org"));
  EXPECT_TRUE(list.Has(L"d", L""));
  EXPECT_TRUE(list.Remove(L"d", L""));
  EXPECT_FALSE(list.Has(L"d", L""));
}

std::vector<std::wstring> Names(const MemberListModel& l) {
  std::vector<std::wstring> out;
  for (const MemberItem& m : l.Items()) out.push_back(m.name);
  return out;
}

TEST(MemberListModel, MemberOrdersMatchTheirComparisons) {
  MemberListModel list;
  list.Assign({Item(M, L"zed", L"", L"Adam"), Item(M, L"Bea", L""), Item(M, L"carl", L"", L"bob"),
               Item(M, L"amy", L"x.org", L"Zoe")});
  // The keys compared are Adam, Bea (no full name), bob and Zoe, with letter case ignored.
  SortMembers(list, 0);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"zed", L"Bea", L"carl", L"amy"}))
      << "by display name: the full name, else the name";
  SortMembers(list, 1);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"amy", L"Bea", L"carl", L"zed"}));
  // the precomputed keys order as the Part's comparison does, on random texts
  std::mt19937 rng(7);
  // Seven characters, so the index modulo 7 never picks the terminating zero. So small a set
  // yields many ties and many texts that differ only in case.
  const wchar_t alphabet[] = L"aAbB_\u00e9 ";
  std::vector<MemberItem> items;
  for (int i = 0; i < 300; ++i) {
    MemberItem m;
    // k starts at 0 to 3 and runs down to 0, giving a name of one to four characters.
    for (int k = int(rng() % 4); k >= 0; --k) m.name += alphabet[rng() % 7];
    // k starts at -1 to 2, giving zero to three characters, so some entries have no full name and
    // fall back to the name.
    for (int k = int(rng() % 4) - 1; k >= 0; --k) m.fullname += alphabet[rng() % 7];
    items.push_back(m);
  }
  for (int key : {0, 1}) {
    list.Assign(items);
    SortMembers(list, key);
    // Only neighbours are compared: no entry may sort before the one ahead of it. Equal entries
    // pass in either order.
    for (size_t i = 1; i < list.Items().size(); ++i)
      EXPECT_FALSE(CompareMembers(list.Items()[i], list.Items()[i - 1], key)) << key << " " << i;
  }
  for (int column : {0, 1, 2})
    for (bool asc : {true, false}) {
      list.Assign(items);
      // Every third entry becomes a group, so the sort meets both kinds; the list is assigned
      // afresh for each column and direction.
      for (size_t i = 0; i < items.size(); i += 3)
        const_cast<MemberItem&>(list.Items()[i]).kind = Gr;
      ListSortState s{column, asc};
      SortAddresses(list, s, true);
      for (size_t i = 1; i < list.Items().size(); ++i)
        EXPECT_FALSE(CompareAddressEntries(list.Items()[i], list.Items()[i - 1], s, true))
            << column << asc << " " << i;
    }
}

TEST(MemberListModel, AddressOrdersPutGroupsFirstAndEmptyDomainsFirst) {
  MemberListModel list;
  list.SetPrimaryDomain(L"main.org");
  list.Assign(
      {Item(M, L"b", L"a.org"), Item(Gr, L"z", L""), Item(M, L"a", L""), Item(Gr, L"y", L"b.org")});
  // Ascending gives the groups y and z, then the mailboxes a and b. Descending turns the whole
  // order round, so the groups move to the end.
  SortAddresses(list, {0, true}, true);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"y", L"z", L"a", L"b"}));
  SortAddresses(list, {0, false}, true);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"b", L"a", L"z", L"y"}));
  SortAddresses(list, {1, true}, false);
  EXPECT_EQ(Names(list).front().size(), 1u);
  // z and a have no stored domain. Were they sorted by the shown main.org, a.org and b.org would
  // come before them.
  EXPECT_TRUE(list.Items()[0].domain.empty() && list.Items()[1].domain.empty())
      << "stored without a domain sorts first, although it shows the primary domain";
}

TEST(MemberListModel, ImportsFollowEachPagesRule) {
  const std::vector<MemberFileLine> lines = {
      {L"ann@main.org", L"Ann"},   {L"g:ops@other.org", L"Ops"},
      {L"G:staff@", L""},          {L"bad;x@a.org", L""},
      {L"pipe|x@a.org", L""},      {L"noat", L""},
      {L" sp@a.org", L""},         {L"@a.org", L""},
      {L"ann@MAIN.org", L"again"}, {L"c@far.net", L"A, \"B\""}};
  struct Case {
    ImportRule rule;
    std::vector<std::wstring> entries;  // kind, name, "@", domain
  };
  // A leading 0 is a mailbox and 1 a group. Of the ten lines the first two rules take two: they
  // refuse group lines, a semicolon or bar, a missing @, an empty name, a leading blank and the
  // repeated ann. Senders also takes groups, with "g:" in either case and even without a domain,
  // and keeps the blank in " sp".
  const Case cases[] = {
      {ImportRule::Members, {L"0 ann@main.org", L"0 c@far.net"}},
      {ImportRule::Addresses, {L"0 ann@main.org", L"0 c@far.net"}},
      {ImportRule::Senders,
       {L"0 ann@main.org", L"1 ops@other.org", L"1 staff@", L"0  sp@a.org", L"0 c@far.net"}},
  };
  for (const Case& c : cases) {
    MemberListModel list;
    list.SetPrimaryDomain(L"main.org");
    size_t added = ImportMemberLines(list, lines, c.rule);
    std::vector<std::wstring> got;
    for (const MemberItem& m : list.Items())
      got.push_back(std::to_wstring(m.kind) + L" " + m.name + L"@" + m.domain);
    EXPECT_EQ(got, c.entries) << int(c.rule);
    EXPECT_EQ(added, c.entries.size());
  }
  MemberItem m;
  // The typed sender is trimmed at both ends before it is split, unlike a line from a file, whose
  // blank stays in the name.
  EXPECT_TRUE(MakeSenderEntry(L"  out@far.net ", m));
  EXPECT_EQ(m, Item(M, L"out", L"far.net"));
  // Both name and domain must be present here, and neither separator may occur.
  for (const wchar_t* bad : {L"", L"noat", L"@far.net", L"x@", L"a;b@far.net", L"a|b@far.net"})
    EXPECT_FALSE(MakeSenderEntry(bad, m)) << std::wstring(bad).size();
}

TEST(MemberListModel, EachPagesExportImportsBackWhole) {
  const std::vector<MemberItem> items = {
      Item(M, L"ann", L"", L"Lee, Ann"), Item(M, L"bob", L"far.net", L"Bob \"B\""),
      Item(M, L"cy", L"main.org", L"line\r\nbreak"), Item(M, L"dee", L"x.org")};
  struct Case {
    bool groups;
    ImportRule rule;
  };
  // Groups are written only for the Senders rule, the one that reads the "g:" prefix back. The
  // other two would refuse such a line.
  for (Case c : {Case{false, ImportRule::Members}, Case{true, ImportRule::Senders},
                 Case{false, ImportRule::Addresses}}) {
    std::vector<MemberItem> written = items;
    if (c.groups) written.push_back(Item(Gr, L"ops", L"other.org", L"Ops"));
    MemberListModel back;
    back.SetPrimaryDomain(L"main.org");
    ImportMemberLines(back, ParseMemberFile(MemberFileBytes(written, L"main.org", c.groups)),
                      c.rule);
    ASSERT_EQ(back.Items().size(), written.size()) << int(c.rule);
    for (size_t i = 0; i < written.size(); ++i) {
      const MemberItem& w = written[i];
      const MemberItem& b = back.Items()[i];
      EXPECT_EQ(b.kind, w.kind);
      EXPECT_EQ(b.name, w.name);
      EXPECT_EQ(b.fullname, w.fullname);
      EXPECT_EQ(b.domain, w.domain.empty() ? L"main.org" : w.domain)
          << "the primary domain comes back written out";
    }
  }
}

// ---- sub-groups --------------------------------------------------------------------------------

GroupRecord G(std::wstring name, std::wstring sub, std::wstring domain = L"",
              std::wstring mailhost = L"") {
  GroupRecord g;
  g.name = std::move(name);
  g.subgroup = std::move(sub);
  g.domain = std::move(domain);
  g.mailhost = std::move(mailhost);
  g.fullname = g.name + L" full";
  return g;
}

// A trailing star marks a ticked row, so one list of texts checks order, keys and ticks together.
std::vector<std::wstring> Keys(const std::vector<SubGroupRow>& rows) {
  std::vector<std::wstring> out;
  for (const SubGroupRow& r : rows) out.push_back(r.key + (r.ticked ? L"*" : L""));
  return out;
}

// The General page's walk as written: every cached group at every step.
struct LiteralOffer {
  // Held by reference, so the caller's list must outlive this object.
  const std::vector<GroupRecord>& list;
  // The keys found to lead to the edited group, starting with that group itself. It grows during
  // the walk, so what one group shows counts for those judged after it.
  std::vector<std::wstring> excluded;
  // Used for the parts of a stored sub-group text, whose letter case may differ from the key's:
  // "Sales" matches "sales". InExcluded, used for keys built from the list, compares exactly.
  bool InExcludedNoCase(const std::wstring& p) const {
    for (const auto& e : excluded)
      if (EqualsNoCaseAZ(p, e)) return true;
    return false;
  }
  bool InExcluded(const std::wstring& p) const {
    return std::find(excluded.begin(), excluded.end(), p) != excluded.end();
  }
  // True if the text names an excluded key, or names a listed group whose own text does so in
  // turn. k is the group whose text is being read.
  bool Reaches(const std::wstring& k, const std::wstring& text, int depth) {
    // Offer starts at depth 1, so at most ten texts are read along one chain. This also ends the
    // walk when groups list each other in a ring.
    if (depth > 10 || text.empty()) return false;
    std::vector<std::wstring> parts;
    SplitText(text, L';', parts, true);
    for (const std::wstring& p : parts) {
      if (InExcludedNoCase(p)) return true;
      for (const GroupRecord& h : list) {
        std::wstring hk = h.domain.empty() ? h.name : h.name + L"@" + h.domain;
        // Skips the group whose text is being read, which may list itself, and groups already
        // known to be excluded.
        if (hk == k || InExcluded(hk)) continue;
        // The step to a listed group needs an exact match, while the test for excluded keys above
        // ignores case. The model under test has to keep both rules.
        if (hk == p && Reaches(hk, h.subgroup, depth + 1)) {
          // Once recorded, this key ends later walks as soon as a text names it, without going
          // down again and so without using up more levels.
          excluded.push_back(hk);
          return true;
        }
      }
    }
    return false;
  }
  std::vector<std::wstring> Offer(const std::wstring& own, const std::wstring& primary) {
    // Starts afresh for each call with only the edited group, or with an empty key when a group is
    // being added.
    excluded = {own};
    std::vector<std::wstring> keys;
    for (const GroupRecord& g : list) {
      // Groups on another mail host get no row, but Reaches still looks at the full list and can
      // pass through them.
      if (!g.mailhost.empty()) continue;
      std::wstring k = !g.domain.empty() && !EqualsNoCaseAZ(g.domain, primary)
                           ? g.name + L"@" + g.domain
                           : g.name;
      if (EqualsNoCaseAZ(k, own)) continue;
      if (Reaches(k, g.subgroup, 1)) {
        // Recorded so that groups further down the list that name this one are dropped too. Rows
        // already offered are not judged again, so the list's order can affect the result.
        excluded.push_back(k);
        continue;
      }
      keys.push_back(k);
    }
    return keys;
  }
};

TEST(SubGroupOffer, OfferedRowsFollowTheHostTheOwnKeyTheCycleRuleAndTheAdministrator) {
  std::vector<GroupRecord> list = {
      G(L"sales", L"team"),           G(L"team", L""),
      G(L"remote", L"", L"", L"mx2"),  // another mail host: never a row
      G(L"parent", L"Sales"),          // lists the edited group (letter case ignored)
      G(L"grand", L"parent"),          // reaches it through parent
      G(L"sales", L"", L"other.org"),  // the same name in another domain
      G(L"main", L"", L"MAIN.org"),    // a record naming the primary domain is keyed bare
  };
  SubGroupOffer o;
  o.groups = &list;
  o.primaryDomain = L"main.org";
  o.subGroupText = L"team;SALES@other.org;remote;gone";
  EXPECT_EQ(Keys(OfferSubGroups(o)),
            (std::vector<std::wstring>{L"sales", L"team*", L"parent", L"grand", L"sales@other.org*",
                                       L"main"}))
      << "adding: nothing excluded";
  o.ownKey = L"sales";
  auto rows = OfferSubGroups(o);
  EXPECT_EQ(Keys(rows), (std::vector<std::wstring>{L"team*", L"sales@other.org*", L"main"}));
  EXPECT_EQ(rows[1].domain, L"other.org");
  EXPECT_EQ(rows[0].domain, L"main.org") << "an empty domain shows the primary one";
  // a domain administrator sees only the groups of managed domains
  o.adminType = kDomainAdmin;
  // Domain names are matched without regard to case, so OTHER.org admits the groups of other.org
  // and the others fall away.
  o.managedDomains = {L"OTHER.org"};
  EXPECT_EQ(Keys(OfferSubGroups(o)), (std::vector<std::wstring>{L"sales@other.org*"}));

  // collected: ticked rows in row order, then stored keys without a row, in stored order
  rows[0].ticked = false;
  rows[2].ticked = true;
  EXPECT_EQ(CollectSubGroups(rows, o.subGroupText, L"main.org"),
            L"sales@other.org;main;remote;gone")
      << "the unticked row is dropped; the remote group and the missing one stay linked";
}

TEST(SubGroupOffer, TheCycleRuleFollowsTenLevels) {
  // c0 lists c1, ... c(n-1) lists the edited group "own"
  for (int depth : {1, 9, 10, 11, 12}) {
    std::vector<GroupRecord> list;
    for (int i = 0; i < depth; ++i)
      list.push_back(G(L"c" + std::to_wstring(i),
                       i + 1 < depth ? L"c" + std::to_wstring(i + 1) : std::wstring(L"own")));
    SubGroupOffer o;
    o.groups = &list;
    o.ownKey = L"own";
    o.primaryDomain = L"p.org";
    auto keys = Keys(OfferSubGroups(o));
    // The rows follow the list's order, so c0 can only be the first one if it is offered at all.
    bool topOffered = !keys.empty() && keys.front() == L"c0";
    EXPECT_EQ(topOffered, depth > 10) << "a chain of " << depth << " levels";
    EXPECT_EQ(keys, LiteralOffer{list}.Offer(L"own", L"p.org"));
  }
}

TEST(SubGroupOffer, RandomGraphsOfferWhatTheLiteralWalkOffers) {
  std::mt19937 rng(31);
  const std::wstring names[] = {L"a", L"b", L"c", L"d", L"e", L"f",
                                L"g", L"h", L"i", L"j", L"k", L"l"};
  for (int round = 0; round < 400; ++round) {
    // Two to twelve groups, never more than the twelve names above.
    const int n = 2 + int(rng() % 11);
    std::vector<GroupRecord> list;
    for (int i = 0; i < n; ++i) {
      std::wstring sub;
      // Zero to three links per group, all to names within the first n, so that rings and shared
      // targets are frequent.
      for (int k = int(rng() % 4); k > 0; --k) {
        std::wstring p = names[rng() % size_t(n)];
        // Now and then a capital or a domain is put in, because following a link and matching an
        // excluded key treat letter case differently.
        if (rng() % 6 == 0) p[0] = wchar_t(std::towupper(p[0]));
        if (rng() % 8 == 0) p += L"@o.org";
        sub += (sub.empty() ? L"" : L";") + p;
      }
      // a few duplicates of a name, and some in another domain
      std::wstring domain = rng() % 7 == 0 ? L"o.org" : L"";
      // The second group takes the first one's name about one time in three, so equal keys with
      // different sub-groups occur as well.
      list.push_back(G(i < 2 && rng() % 3 == 0 ? names[0] : names[i], sub, domain,
                       rng() % 10 == 0 ? L"mx" : L""));
    }
    std::wstring own = names[rng() % size_t(n)];
    SubGroupOffer o;
    o.groups = &list;
    o.ownKey = own;
    o.primaryDomain = L"p.org";
    std::vector<std::wstring> got;
    for (const SubGroupRow& r : OfferSubGroups(o)) got.push_back(r.key);
    // Stops at the first round that differs, since its number is enough to find the graph again.
    // Only keys are compared, not ticks.
    ASSERT_EQ(got, LiteralOffer{list}.Offer(own, L"p.org")) << "round " << round;
  }
}

TEST(SubGroupOffer, ADenseGraphIsWalkedOnceNotExponentially) {
  // 2,000 groups, each listing 20 others; a tenth of them list the edited group. The literal
  // walk would not end in a lifetime here.
  std::mt19937 rng(5);
  // With 20 links and ten levels one group can have up to 20^10, about 10^13, paths, so this test
  // checks properties of the result and does not compare it with LiteralOffer.
  std::vector<GroupRecord> list;
  for (int i = 0; i < 2000; ++i) {
    // The 200 groups whose number ends in 3 list the edited group directly and must not be
    // offered.
    std::wstring sub = i % 10 == 3 ? L"own" : L"";
    for (int k = 0; k < 20; ++k)
      sub += (sub.empty() ? L"" : L";") + (L"g" + std::to_wstring(rng() % 2000));
    list.push_back(G(L"g" + std::to_wstring(i), sub));
  }
  SubGroupOffer o;
  o.groups = &list;
  o.ownKey = L"own";
  o.primaryDomain = L"p.org";
  auto rows = OfferSubGroups(o);
  for (const SubGroupRow& r : rows) {
    // A key is "g" and the number, so g123 gives 123, whose last digit tells whether it listed the
    // edited group.
    int i = std::stoi(r.key.substr(1));
    EXPECT_NE(i % 10, 3) << "a group listing the edited one is offered";
  }
  EXPECT_LT(rows.size(), 2000u);
}

}  // namespace
