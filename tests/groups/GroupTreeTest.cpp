// The sub-group hierarchy: what resolves to what, and the rows a tree shows, cycles included.
#include <gtest/gtest.h>

#include "admin/groups/GroupTree.h"

namespace {

// Fields left out of a braced row keep their defaults, so a case can give a name alone.
struct G {
  std::wstring name;
  std::wstring subgroup;
  unsigned orderno = 0;
};

// The order is kept, so an index expected in subGroups is simply the place of a group in the
// braces.
std::vector<GroupRecord> Groups(const std::vector<G>& gs) {
  std::vector<GroupRecord> out;
  for (const G& g : gs) {
    GroupRecord r;
    r.name = g.name;
    r.subgroup = g.subgroup;
    r.orderno = g.orderno;
    out.push_back(r);
  }
  return out;
}

// The rows as "depth name" texts, repeated rows marked with "*".
std::vector<std::wstring> Rows(const std::vector<GroupRecord>& groups, const std::wstring& domain) {
  GroupTree tree;
  BuildGroupTree(domain, groups, tree);
  std::vector<std::wstring> out;
  // r.index is a position in the list the tree was built from, so that same list must be at hand
  // to read the names.
  WalkGroupTree(tree, groups, [&](const GroupTreeRow& r) {
    out.push_back(std::to_wstring(r.depth) + L" " + groups[r.index].name +
                  (r.repeated ? L"*" : L""));
  });
  return out;
}

TEST(GroupTree, ResolvesEntriesByDomainWithTheNameExactAndTheDomainIgnoringCase) {
  auto groups = Groups({{L"a", L"b@D.org;c@other.org;b@d.ORG"}, {L"b"}, {L"c"}});
  GroupTree t;
  BuildGroupTree(L"d.org", groups, t);
  EXPECT_EQ(t[L"a"].subGroups, (std::vector<std::uint32_t>{1, 1})) << "duplicates stay";
  EXPECT_TRUE(t[L"b"].hasParent);
  EXPECT_FALSE(t[L"c"].hasParent);

  // The same tree is filled again and again here, so each expectation also needs the links of the
  // build before to be gone. The empty text stands for the primary domain.
  BuildGroupTree(L"", groups, t);
  EXPECT_TRUE(t[L"a"].subGroups.empty())
      << "'@domain' entries do not resolve in the primary domain";
  // c gives 2, b and b@ give 1 each; B and x name no group and a lone @ has no name, so three
  // links remain.
  groups[0].subgroup = L"c;b;B;x;@;b@";
  BuildGroupTree(L"", groups, t);
  EXPECT_EQ(t[L"a"].subGroups, (std::vector<std::uint32_t>{1, 1, 2}))
      << "ascending, 'B' is not 'b', a trailing '@' resolves in the primary domain";
  BuildGroupTree(L"d.org", groups, t);
  EXPECT_TRUE(t[L"a"].subGroups.empty()) << "bare names only in the primary domain";

  BuildGroupTree(L"", {}, t);
  EXPECT_TRUE(t.empty());
  // Both x records share one node. It keeps index 0 from the first, yet its link to y, at position
  // 2, comes from the second: entries are merged, not dropped with the repeated name.
  auto dup = Groups({{L"x", L""}, {L"x", L"y"}, {L"y"}});
  BuildGroupTree(L"", dup, t);
  EXPECT_EQ(t[L"x"].index, 0u) << "the first group of a name wins";
  EXPECT_EQ(t[L"x"].subGroups, std::vector<std::uint32_t>{2});
}

TEST(GroupTree, RowsOfTheTree) {
  // The lists are in display order already (the view sorts before building).
  struct Case {
    const char* what;
    std::vector<G> groups;
    std::wstring domain;
    std::vector<std::wstring> rows;
  };
  // In the first case zeta lists m;b and both have a parent, so the top holds just Alpha and zeta.
  // In the last, x and y are each other's parent and neither would be reached from the top; the
  // walk still has to show them, after lone.
  const Case cases[] = {
      {"top-level rows in key order, children in list order",
       {{L"zeta", L"m;b"}, {L"m"}, {L"b"}, {L"Alpha"}},
       L"",
       {L"0 Alpha", L"0 zeta", L"1 m", L"1 b"}},
      {"a group under two parents shows under each, never at the top",
       {{L"p1", L"s"}, {L"p2", L"s"}, {L"s"}},
       L"",
       {L"0 p1", L"1 s", L"0 p2", L"1 s"}},
      {"another domain: only its '@domain' entries",
       {{L"p", L"a@x.org;b;c@y.org"}, {L"a"}, {L"b"}, {L"c"}},
       L"x.org",
       {L"0 b", L"0 c", L"0 p", L"1 a"}},
      {"a group that lists itself is shown once, without children, below itself",
       {{L"me", L"me;kid"}, {L"kid"}},
       L"",
       {L"0 me", L"1 me*", L"1 kid"}},
      {"a cycle below a top-level row stops where it comes back",
       {{L"top", L"a"}, {L"a", L"b"}, {L"b", L"a"}},
       L"",
       {L"0 top", L"1 a", L"2 b", L"3 a*"}},
      {"a pure cycle is shown from its first group in key order",
       {{L"y", L"x"}, {L"x", L"y"}, {L"lone"}},
       L"",
       {L"0 lone", L"0 x", L"1 y", L"2 x*"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(Groups(c.groups), c.domain), c.rows) << c.what;
}

TEST(GroupTree, ARefillInThePreviousTreesNodesMatchesAFreshBuild) {
  // larger, smaller, renamed and emptied refills of one tree, and refills of the same names
  // moved and linked anew, each against a tree of its own
  const std::vector<std::vector<G>> fills = {
      {{L"a", L"b;c"}, {L"b", L"c"}, {L"c"}, {L"d", L"a"}},
      {{L"x", L"a"}, {L"a"}},
      {{L"a", L"a;zz"}, {L"b"}, {L"zz", L"b"}, {L"long name of a group", L"b"}, {L"q"}, {L"r"}},
      {},
      {{L"b"}, {L"a", L"b"}},
      {{L"a"}, {L"b", L"a"}},
      {{L"b", L"a"}, {L"a", L"b"}, {L"a", L"b;b"}},
  };
  // One tree lives through all fills, so each build meets the nodes the previous one left.
  GroupTree reused;
  int dummy = 0;
  for (size_t k = 0; k < fills.size(); ++k) {
    // A non-null marker is put in every node so that a handle surviving the refill shows up in the
    // nullptr check below. It is only compared, not dereferenced.
    for (auto& [name, node] : reused) node.treeItem = reinterpret_cast<TreeItemTag*>(&dummy);
    const auto groups = Groups(fills[k]);
    GroupTree fresh;
    BuildGroupTree(L"", groups, fresh);
    BuildGroupTree(L"", groups, reused);
    // The loop below advances both iterators but tests only the fresh one for the end, so unequal
    // sizes have to stop the test here.
    ASSERT_EQ(reused.size(), fresh.size()) << "fill " << k;
    for (auto r = reused.begin(), f = fresh.begin(); f != fresh.end(); ++r, ++f) {
      EXPECT_EQ(r->first, f->first) << "fill " << k;
      EXPECT_EQ(r->second.index, f->second.index) << "fill " << k;
      EXPECT_EQ(r->second.subGroups, f->second.subGroups) << "fill " << k;
      EXPECT_EQ(r->second.hasParent, f->second.hasParent) << "fill " << k;
      EXPECT_EQ(r->second.treeItem, nullptr) << "fill " << k;
      // Looking the key up must lead to the very node being visited; a renamed node left in its
      // old place would fail this.
      EXPECT_EQ(reused.find(f->first), r) << "the refilled tree is ordered and searchable";
    }
  }
}

TEST(GroupTree, RefsReadTheirPositionsAndAPositionPastTheListAsAnEmptyRecord) {
  const auto groups = Groups({{L"a"}, {L"b", L"a"}, {L"c"}});
  const std::vector<std::uint32_t> at = {2, 0, 7};  // 7: the list was read shorter since
  // There are two bounds: the count of positions, 3 here, and the length of the list behind them,
  // also 3. Position 7 breaks the second and reads as an empty record; refs.at(3) breaks the first
  // and throws.
  const GroupRefs refs(&groups, at);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].name, L"c");
  EXPECT_EQ(refs[1].name, L"a");
  EXPECT_TRUE(refs[2].name.empty());
  EXPECT_THROW(refs.at(3), std::out_of_range);
  EXPECT_TRUE(GroupRefs(nullptr, at)[0].name.empty()) << "no list at all";
  EXPECT_EQ(GroupRefs(groups).size(), 3u);
  GroupTree t;
  // b is not among the positions, so it gets no node, while the unreadable position still counts
  // as a group with an empty name.
  BuildGroupTree(L"", refs, t);
  EXPECT_EQ(t.size(), 3u) << "c, a and the empty name";
}

TEST(GroupTree, DeepChainIsWalkedWhole) {
  std::vector<G> gs;
  // Each group lists the next. The last, g1049, names g1050, which does not exist, so the chain
  // ends at depth 49 after 50 rows.
  for (int i = 0; i < 50; ++i)
    gs.push_back({L"g" + std::to_wstring(1000 + i), L"g" + std::to_wstring(1001 + i)});
  auto rows = Rows(Groups(gs), L"");
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows.front(), L"0 g1000");
  EXPECT_EQ(rows.back(), L"49 g1049");
}

}  // namespace
