// A group's stored lists and external names to member entries and back.
#include <gtest/gtest.h>

#include <random>

#include "admin/groups/MemberLists.h"

namespace {

// Fills the first four fields and leaves the last two empty. They are the company and department,
// which a resolve takes from the directory.
MemberItem Item(int kind, std::wstring name, std::wstring domain, std::wstring full = L"") {
  return {kind, std::move(name), std::move(domain), std::move(full), {}, {}};
}
const int M = MemberItem::kMailbox, Gr = MemberItem::kGroup;

// main.org is the primary domain and both names are the known domains. A mailbox at far.net is
// therefore an outside address, and its full name can go into the external names.
MemberListContext Context() { return {L"main.org", {L"main.org", L"other.org"}}; }

TEST(MemberLists, BuildWritesEntriesAndExternalNames) {
  struct Case {
    const char* what;
    std::vector<MemberItem> items;
    std::wstring list, external;
  };
  const Case cases[] = {
      {"primary domain bare, written out or empty",
       {Item(M, L"a", L""), Item(M, L"b", L"MAIN.org")},
       L"a;b",
       L""},
      {"another domain keeps it", {Item(M, L"c", L"other.org", L"Cee")}, L"c@other.org", L""},
      {"groups get g:",
       {Item(Gr, L"staff", L""), Item(Gr, L"ops", L"other.org")},
       L"g:staff;g:ops@other.org",
       L""},
      {"outside addresses with a full name are named",
       {Item(M, L"x", L"far.net", L"A;B|C<D>"), Item(M, L"y", L"far.net")},
       L"x@far.net;y@far.net",
       L"A_B_C_D_|x@far.net"},
      {"an empty list", {}, L"", L""},
  };
  for (const Case& c : cases) {
    // The list starts as "old" so that the empty case also proves an overwrite: with no items the
    // text must become empty, not stay "old".
    std::wstring list = L"old", external;
    BuildMemberList(c.items, Context(), list, external);
    EXPECT_EQ(list, c.list) << c.what;
    EXPECT_EQ(external, c.external) << c.what;
  }
  std::wstring list, external = L"Z|z@far.net";
  BuildMemberList({Item(M, L"x", L"far.net", L"X")}, Context(), list, external);
  EXPECT_EQ(external, L"Z|z@far.net;X|x@far.net") << "appends, never clears";
}

TEST(MemberLists, ParseExternalNames) {
  EXPECT_EQ(ParseExternalMemberNames(L";A|B|a@x.org;;no-bar;C|noat;D|d@y@z;|e@w"),
            (std::vector<ExternalMemberName>{
                {L"a", L"x.org", L"A|B"}, {L"d", L"y@z", L"D"}, {L"e", L"w", L""}}))
      << "the last '|' and the first '@' split";
}

struct ResolveFixture : ::testing::Test {
  MailboxDirectory directory;
  GroupStore groups;
  void SetUp() override {
    UserStore users;
    UserRecord a;
    a.name = L"ann";
    a.fullname = L"Ann";
    a.company = L"Co";
    a.department = L"Sales";
    UserRecord b;
    b.name = L"bob";
    b.domain = L"other.org";
    b.fullname = L"Bob";
    // Same address as the first record but another full name, so the directory has to choose
    // between them.
    UserRecord a2 = a;
    a2.fullname = L"Second";
    users[L"*"] = {a, a2};
    users[L"other.org"] = {b};
    BuildMailboxDirectory(users, directory);
    GroupRecord g;
    g.name = L"Staff";
    g.fullname = L"All staff";
    g.description = L"d";
    groups[L"*"] = {g};
    GroupRecord h;
    h.name = L"ops";
    h.domain = L"other.org";
    h.fullname = L"Ops";
    groups[L"other.org"] = {h};
    groups[L"zz"] = {h};  // the same group cached under a second key
  }
};

TEST_F(ResolveFixture, EntriesResolveInOrder) {
  // This old item must not appear in the result, because a resolve replaces the vector's content.
  std::vector<MemberItem> items = {Item(M, L"stale", L"")};
  auto externals = ParseExternalMemberNames(L"Far Away|far@FAR.net;Gee|gone@x.org");
  ResolveMemberItems({L"ann", L"bob@other.org", L"g:staff", L"g:OPS@Other.org", L"far@far.net",
                      L"ghost", L"g:gone@x.org", L"g", L"g:"},
                     items, externals, directory, groups);
  std::vector<MemberItem> want = {
      {M, L"ann", L"", L"Ann", L"Co", L"Sales"},
      {M, L"bob", L"other.org", L"Bob", L"", L""},
      {Gr, L"Staff", L"", L"All staff", L"", L""},
      {Gr, L"ops", L"other.org", L"Ops", L"", L""},
      {Gr, L"ops", L"other.org", L"Ops", L"", L""},
      {M, L"far", L"far.net", L"Far Away", L"", L""},
      {M, L"ghost", L"", L"", L"", L""},
      {Gr, L"gone", L"x.org", L"Gee", L"", L""},
      {M, L"g", L"", L"", L"", L""},
      {Gr, L"", L"", L"", L"", L""},
  };
  EXPECT_EQ(items, want);
  EXPECT_EQ(directory.at(L"ann").fullname, L"Ann") << "the first record of an address stays";
  EXPECT_EQ(directory.count(L"bob@other.org"), 1u);
  ResolveMemberItems({}, items, externals, directory, groups);
  EXPECT_TRUE(items.empty());
}

TEST_F(ResolveFixture, AnUnknownGroupReferenceIsWrittenBackUnchanged) {
  std::vector<MemberItem> items;
  ResolveMemberItems({L"g:unknown", L"g:far@far.net"}, items, {}, directory, groups);
  std::wstring list, external;
  BuildMemberList(items, Context(), list, external);
  EXPECT_EQ(list, L"g:unknown;g:far@far.net");
}

// Random stored lists, as the builder writes them, come back from a resolve unchanged.
TEST_F(ResolveFixture, RandomListsSurviveResolveAndBuild) {
  // The fixed seed makes a failing round come back when the same build runs again.
  std::mt19937 rng(20261227);
  // Gives 0 to n-1. n must be above zero, since the remainder by zero is undefined.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto longText = [&](wchar_t c) { return std::wstring(size_t(60 + pick(300)), c); };
  const MemberListContext ctx = Context();
  for (int round = 0; round < 300; ++round) {
    std::vector<MemberItem> items;
    int n = pick(12);
    for (int i = 0; i < n; ++i) {
      switch (pick(8)) {
        case 0: items.push_back(Item(M, L"ann", L"", L"Ann")); break;
        case 1: items.push_back(Item(M, L"bob", L"other.org", L"Bob")); break;
        case 2: items.push_back(Item(Gr, L"Staff", L"", L"All staff")); break;
        case 3:
          items.push_back(Item(Gr, L"lost" + std::to_wstring(pick(5)), pick(2) ? L"" : L"x.org"));
          break;
        case 4: {
          // The same digit makes both the address and the full name, so a repeated address never
          // carries two different names.
          std::wstring k = std::to_wstring(pick(9));
          items.push_back(Item(M, L"u" + k, L"far.net", L"Name " + k));
          break;
        }
        case 5: {
          std::wstring name = longText(L'n');
          items.push_back(
              Item(M, name, longText(L'd') + L".org", std::wstring(name.size() + 70, L'f')));
          break;
        }
        case 6: items.push_back(Item(Gr, longText(L'g'), L"")); break;
        default: items.push_back(Item(M, L"plain" + std::to_wstring(pick(3)), L"")); break;
      }
    }
    // The four lists share one external string. Each build appends to it, so it ends up with the
    // names of all four.
    std::vector<std::wstring> lists(4);
    std::wstring external;
    for (auto& l : lists) BuildMemberList(items, ctx, l, external);

    auto names = ParseExternalMemberNames(external);
    // Declared outside the loop so that it gathers the names of all four rebuilt lists, as the
    // first string did.
    std::wstring external2;
    for (const std::wstring& stored : lists) {
      std::vector<std::wstring> entries;
      size_t start = 0;
      // Splits at each ';' and skips empty pieces. For "a;b" it takes 0 to 1, then 2 to the end,
      // and start becomes 4, which ends the loop.
      while (start < stored.size()) {
        size_t end = stored.find(L';', start);
        if (end == std::wstring::npos) end = stored.size();
        if (end > start) entries.push_back(stored.substr(start, end - start));
        start = end + 1;
      }
      std::vector<MemberItem> resolved;
      ResolveMemberItems(entries, resolved, names, directory, groups);
      std::wstring again;
      BuildMemberList(resolved, ctx, again, external2);
      // Compares text, not items: a resolved ann also has a company and department, which the
      // built item lacks.
      ASSERT_EQ(again, stored) << "round " << round;
    }
    ASSERT_EQ(external2, external) << "round " << round;
  }
}

}  // namespace
