// The group store on every back end.
#include <gtest/gtest.h>

#include <algorithm>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "tests/maildata/stores/StoreSuite.h"

namespace {

using MaildataStoresGroup = StoreWithDomainTest;

// An empty domain stands for the primary one. The groupid is not set, so a row made here and
// passed to UpdateGroup is matched by name and domain until an insert or a read fills the id in.
GroupRow NewGroup(const std::string& name, const std::string& domain) {
  GroupRow g;
  g.name = name;
  g.domain = domain;
  return g;
}

// The group goes in under "EXAMPLE.org" and is read under three spellings of the primary domain.
// The table holds "*" for that domain, while a row that is read has "" in its place.
TEST_P(MaildataStoresGroup, RowsRoundTripInEveryDomainForm) {
  CMailGroupDB groups;
  ASSERT_TRUE(groups.Backend() && groups.Backend()->IsOpen()) << groups.LastError();
  GroupRow in = NewGroup("Staff", "EXAMPLE.org");
  in.fullname = kNastyTexts[0];
  in.description = LongText(10000);
  in.sendmailright = 1;
  in.visibleright = 2;
  in.sendervisible = 3;
  in.fromgroup = 4;
  in.rcptmember = 5;
  in.memberlist = "a;b@x.org";
  in.sendmailmember = kNastyTexts[10];
  in.managerlist = kNastyTexts[3];
  in.sendingagent = LongText(4000);
  in.subgroup = "sub@x.org";
  in.extmembername = kNastyTexts[8];
  in.sortby = 6;
  in.orderno = 7;
  in.localsend = 1;
  in.openid = "oid";
  in.mailhost = "mx";
  in.syncaction = "add";
  in.synctime = 6000000000LL;
  ASSERT_EQ(groups.InsertGroup(in), 0) << groups.LastError();
  // The column is renamed to d on purpose: the back ends read "*" in a column named domain as "",
  // and the stored text would not be seen.
  DbRowList raw = RawQuery(kTableMailGroup, "SELECT name, domain AS d FROM %T");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0]["name"], "staff");
  EXPECT_EQ(raw[0]["d"], "*");

  for (const char* d : {"", "example.org", "Example.ORG"}) {
    SCOPED_TRACE(d);
    EXPECT_TRUE(groups.GroupExists("STAFF", d));
    GroupRow out;
    ASSERT_TRUE(groups.GetGroup("staff", d, out));
    // Everything handed in has to come back, apart from the new id, the lower-case name and the
    // primary domain given as "".
    GroupRow expected = in;
    expected.groupid = out.groupid;
    expected.name = "staff";
    expected.domain = "";
    EXPECT_TRUE(out == expected);
  }
  GroupRow out;
  ASSERT_TRUE(groups.GetGroup("staff", "", out));
  // Each text goes into two columns of the row at once, so one that slips out of its value would
  // disturb its neighbour or the statement.
  for (const std::string& nasty : kNastyTexts) {
    out.description = nasty;
    out.memberlist = nasty;
    ASSERT_EQ(groups.UpdateGroup(out), 0) << groups.LastError();
    GroupRow again;
    ASSERT_TRUE(groups.GetGroup("staff", "", again));
    EXPECT_EQ(again.description, nasty);
    EXPECT_EQ(again.memberlist, nasty);
  }

  // The same name is free in another domain: a group name has to be unique within its domain only.
  GroupRow other = NewGroup("staff", "other.org");
  ASSERT_EQ(groups.InsertGroup(other), 0);
  // The domain argument has three meanings in the calls below: a null pointer takes in all
  // domains, a pointer to an empty string means the primary domain, and a pointer to a name means
  // that domain in any capitals.
  const std::string primary, otherName = "Other.org";
  EXPECT_EQ(groups.CountGroups(nullptr, nullptr), 2u);
  EXPECT_EQ(groups.CountGroups(&primary, nullptr), 1u);
  EXPECT_EQ(groups.CountGroups(&otherName, nullptr), 1u);
  // Only the first group was stored with localsend 1. The value travels as a parameter and not as
  // part of the condition text.
  EXPECT_EQ(groups.CountGroups(nullptr, "localsend=?", {DbValue::Int(1)}), 1u);
  std::vector<GroupRow> list;
  ASSERT_TRUE(groups.ListGroups(list, &otherName, "*", nullptr));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].domain, "other.org");
  ASSERT_TRUE(groups.ListGroups(list, nullptr, "*", nullptr));
  EXPECT_EQ(list.size(), 2u);
}

// Mailboxes, aliases and groups share one set of names per domain. InsertGroup and UpdateGroup
// report a clash with the same codes: 1 for an empty name, 2 for a mailbox, 3 for an alias, 4 for
// another group.
TEST_P(MaildataStoresGroup, NamesAreUniqueAcrossMailboxesAliasesAndGroups) {
  CMailUserDB users;
  UserRow u;
  u.name = "mbx";
  u.domain = "d.org";
  ASSERT_EQ(users.InsertUser(u), 0);
  UserAliasRow a;
  a.name = "ali";
  a.domain = "d.org";
  a.realuser = "mbx@d.org";
  ASSERT_EQ(users.AddUserAlias(a), 0);

  CMailGroupDB groups;
  GroupRow g = NewGroup("", "d.org");
  EXPECT_EQ(groups.InsertGroup(g), 1);
  g.name = "MBX";
  EXPECT_EQ(groups.InsertGroup(g), 2);
  g.name = "ali";
  EXPECT_EQ(groups.InsertGroup(g), 3);
  g.name = "grp";
  ASSERT_EQ(groups.InsertGroup(g), 0);
  // The same row a second time is refused by its name, and the count of 1 shows that none of the
  // four refused inserts left a row.
  EXPECT_EQ(groups.InsertGroup(g), 4);
  EXPECT_EQ(groups.CountGroups(nullptr, nullptr), 1u);

  GroupRow g2 = NewGroup("grp2", "d.org");
  ASSERT_EQ(groups.InsertGroup(g2), 0);
  g2.name = "grp";
  // The second argument is the name the group has now, the row holds the one it should get. After
  // four refusals the group must still be found as "grp2".
  EXPECT_EQ(groups.UpdateGroup(g2, "grp2"), 4);
  g2.name = "mbx";
  EXPECT_EQ(groups.UpdateGroup(g2, "grp2"), 2);
  g2.name = "ali";
  EXPECT_EQ(groups.UpdateGroup(g2, "grp2"), 3);
  g2.name = "";
  EXPECT_EQ(groups.UpdateGroup(g2, "grp2"), 1);
  EXPECT_TRUE(groups.GroupExists("grp2", "d.org"));
}

TEST_P(MaildataStoresGroup, MemberLists) {
  CMailGroupDB groups;
  GroupRow g = NewGroup("team", "");
  ASSERT_EQ(groups.InsertGroup(g), 0);
  EXPECT_TRUE(groups.AddMember("team", "", {"anna", "Bob@X.org"}));
  ASSERT_TRUE(groups.GetGroup("team", "", g));
  EXPECT_EQ(g.memberlist, "anna;bob@x.org");
  // Names the same group through the primary domain's full name and adds a member that is there
  // already. That is a success, but the list must not grow.
  EXPECT_TRUE(groups.AddMember("TEAM", "example.org", {"ANNA"}));
  ASSERT_TRUE(groups.GetGroup("team", "", g));
  EXPECT_EQ(g.memberlist, "anna;bob@x.org");

  // Plain SQL puts in a list with empty pieces at both ends and in the middle. The statement has
  // no WHERE because "team" is the only group in this case.
  ASSERT_TRUE(RawExecute(kTableMailGroup, "UPDATE %T SET memberlist=?",
                         {DbValue::Text(";anna;;bob@x.org;")}));
  EXPECT_TRUE(groups.RemoveMember("team", "", {"nobody"}));
  ASSERT_TRUE(groups.GetGroup("team", "", g));
  EXPECT_EQ(g.memberlist, "anna;bob@x.org");
  EXPECT_TRUE(groups.RemoveMember("team", "", {"BOB@X.ORG", "anna"}));
  ASSERT_TRUE(groups.GetGroup("team", "", g));
  EXPECT_EQ(g.memberlist, "");

  // False is kept for calls that can do nothing: a group that does not exist, no members to add,
  // or an empty group name.
  EXPECT_FALSE(groups.AddMember("missing", "", {"anna"}));
  EXPECT_FALSE(groups.AddMember("team", "", {}));
  EXPECT_FALSE(groups.AddMember("", "", {"anna"}));
}

// An update from a sparse row writes fullname but keeps mailhost, syncaction and synctime when the
// row leaves them unset. A caller that does not know these three fields therefore cannot wipe
// them.
TEST_P(MaildataStoresGroup, UpdateSelectsAndKeepsUnsetColumns) {
  CMailGroupDB groups;
  GroupRow g = NewGroup("g", "d.org");
  g.mailhost = "mx1";
  g.syncaction = "add";
  g.synctime = 5;
  ASSERT_EQ(groups.InsertGroup(g), 0);
  GroupRow change = NewGroup("G", "D.org");  // groupid 0: selected by name and domain
  change.fullname = "Full";
  ASSERT_EQ(groups.UpdateGroup(change), 0);
  GroupRow out;
  ASSERT_TRUE(groups.GetGroup("g", "d.org", out));
  EXPECT_EQ(out.fullname, "Full");
  EXPECT_EQ(out.mailhost, "mx1");
  EXPECT_EQ(out.syncaction, "add");
  EXPECT_EQ(out.synctime, 5);
  EXPECT_EQ(out.name, "g");
}

TEST_P(MaildataStoresGroup, DeleteAndRenameRepairSubgroupReferences) {
  CMailGroupDB groups;
  GroupRow inner = NewGroup("inner", "d.org");
  ASSERT_EQ(groups.InsertGroup(inner), 0);
  GroupRow top = NewGroup("top", "");
  ASSERT_EQ(groups.InsertGroup(top), 0);
  GroupRow a = NewGroup("a", "x.org");
  a.subgroup = "inner@d.org;top;other@d.org";
  ASSERT_EQ(groups.InsertGroup(a), 0);
  GroupRow b = NewGroup("b", "");
  // In capitals, to show that references are matched regardless of case; the rename then writes
  // the new one in lower case.
  b.subgroup = "INNER@D.ORG";
  ASSERT_EQ(groups.InsertGroup(b), 0);

  // Rename inner -> Renamed: lower-cased, and every reference follows.
  ASSERT_TRUE(groups.GetGroup("inner", "d.org", inner));
  inner.name = "Renamed";
  ASSERT_EQ(groups.UpdateGroup(inner, "inner"), 0) << groups.LastError();
  EXPECT_TRUE(groups.GroupExists("renamed", "d.org"));
  // Looks the row up by its id, so the check proves that the old row got a new name and not that a
  // second row was added.
  DbRowList raw = RawQuery(kTableMailGroup, "SELECT name FROM %T WHERE groupid=?",
                           {DbValue::Int(inner.groupid)});
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0]["name"], "renamed");
  ASSERT_TRUE(groups.GetGroup("a", "x.org", a));
  EXPECT_EQ(a.subgroup, "renamed@d.org;top;other@d.org");
  ASSERT_TRUE(groups.GetGroup("b", "", b));
  EXPECT_EQ(b.subgroup, "renamed@d.org");

  // Delete: references go; a primary-domain group is referenced by its bare name.
  GroupRow gone;
  // The last argument receives the deleted row; null is passed below where the row is not wanted.
  ASSERT_TRUE(groups.DeleteGroup("renamed", "d.org", &gone));
  EXPECT_EQ(gone.name, "renamed");
  ASSERT_TRUE(groups.DeleteGroup("TOP", "example.org", nullptr));
  ASSERT_TRUE(groups.GetGroup("a", "x.org", a));
  EXPECT_EQ(a.subgroup, "other@d.org");
  ASSERT_TRUE(groups.GetGroup("b", "", b));
  EXPECT_EQ(b.subgroup, "");
  EXPECT_FALSE(groups.DeleteGroup("renamed", "d.org", nullptr));
}

// A search for a member must match a whole piece between ";" and nothing shorter or longer. Back
// ends that search by themselves and those that leave the search to the caller have to give the
// same groups in the same order.
TEST_P(MaildataStoresGroup, MemberSearchMatchesWholeListPiecesOnly) {
  CMailGroupDB groups;
  ASSERT_TRUE(groups.Backend() && groups.Backend()->IsOpen()) << groups.LastError();
  // Near misses, LIKE wildcards and the pattern's escape character in member names, empty
  // pieces, other capitals and other domains.
  const std::pair<const char*, const char*> lists[] = {
      {"g1", "Bob@Example.org;carol"}, {"g2", "bobby@example.org;bob@example.orgx"},
      {"g3", "x;b_b@example.org"},     {"g4", "b%b@example.org"},
      {"g5", "bxxb@example.org"},      {"g6", ";;BOB@EXAMPLE.ORG;;"},
      {"g7", "bob@example.org"},       {"g8", ""},
      {"g9", "b!b@example.org;b!%"},   {"g10", "a;bob@example.org.;xbob@example.org"},
  };
  for (const auto& [name, members] : lists) {
    // The name is turned into a std::string because == on two char pointers would compare
    // addresses. g7 is put into another domain to show that the search is not bound to one.
    GroupRow g = NewGroup(name, std::string(name) == "g7" ? "other.net" : "");
    g.memberlist = members;
    ASSERT_EQ(groups.InsertGroup(g), 0) << name << " " << groups.LastError();
  }
  const std::pair<const char*, const char*> cases[] = {
      {"bob@example.org", "g1 g6 g7"},
      {"b_b@example.org", "g3"},
      {"b%b@example.org", "g4"},
      {"b!b@example.org", "g9"},
      {"b!%", "g9"},
      {"carol", "g1"},
      {"CAROL", "g1"},
      {"nobody", ""},
      {"%", ""},
      {"_", ""},
  };
  const std::string columns = "*";
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE(entry);
    std::vector<GroupRow> found;
    bool searched = false;
    // True means that nothing failed. Whether the back end did look is told by searched, so an
    // empty result counts as "no such group" only when that flag is set.
    ASSERT_TRUE(groups.ListGroupsWithMember(found, entry, columns.c_str(), searched))
        << groups.LastError();
    if (!searched) {  // the back end cannot search: the caller's walk over every group
      ASSERT_TRUE(found.empty());
      std::vector<GroupRow> all;
      ASSERT_TRUE(groups.ListGroups(all, nullptr, "*", nullptr));
      // The listing is requested without an order, while the expected names are in groupid order.
      std::sort(all.begin(), all.end(),
                [](const GroupRow& a, const GroupRow& b) { return a.groupid < b.groupid; });
      // ListContains applies the same whole-piece rule to a list in memory, so this path has to
      // reach the names that the search gives elsewhere.
      for (GroupRow& g : all)
        if (CMailGroupDB::ListContains(entry, g.memberlist)) found.push_back(g);
    }
    std::string names;
    for (const GroupRow& g : found) names += (names.empty() ? "" : " ") + g.name;
    EXPECT_EQ(names, expected);
  }
  // Runs one more search just for its flag: the ODBC back end has to report that it did not
  // search, the others that they did. Without this check a back end that stopped searching would
  // go unnoticed, because the walk above gives the right names anyway.
  EXPECT_EQ(GetParam().type != kDbOdbc, [&] {
    std::vector<GroupRow> found;
    bool searched = false;
    groups.ListGroupsWithMember(found, "carol", "*", searched);
    return searched;
  }());
}

// Creates one set of the group cases per back end; the ODBC branch above depends on the parameter
// passed in here.
INSTANTIATE_TEST_SUITE_P(All, MaildataStoresGroup, ::testing::ValuesIn(StoreBackends()),
                         StoreBackendName);

}  // namespace
