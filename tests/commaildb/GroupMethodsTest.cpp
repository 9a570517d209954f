// The group methods on SQLite, read back with the sqlite3 shell.
#include "tests/commaildb/CorvielFixture.h"
#include "tests/maildata/NastyTexts.h"

namespace {

// Gives each test an object with two domains, primary.org and example.org. The tests rely on the
// difference between them: groups of the primary domain are stored with "*" as their domain, and
// its members without "@primary.org".
class CorvielGroupTest : public CorvielTest {
 protected:
  // The base class is set up first because Init uses what it prepares. A failed ASSERT here keeps
  // the test body from running with a null o_.
  void SetUp() override {
    CorvielTest::SetUp();
    o_ = Init();
    ASSERT_NE(o_, nullptr);
    // The order matters: the domain added first becomes the primary one.
    ASSERT_EQ(o_->AddDomain(Bstr("primary.org")), 0);
    ASSERT_EQ(o_->AddDomain(Bstr("example.org")), 0);
  }
  // Reads the named columns straight from the table, bypassing the server. Name and domain must be
  // given as stored, in lower case and with "*" for the primary domain, and without quotes, since
  // they are pasted into the SQL.
  std::vector<std::string> Group(const std::string& name, const std::string& domain,
                                 const std::string& columns) {
    return SqlRow("mailgroup.db", "SELECT " + columns + " FROM mailgroup WHERE name='" + name +
                                      "' AND domain='" + domain + "'");
  }
  // The order differs from AddGroup: the description comes last here so that most calls can leave
  // it out.
  int16_t Add(const std::string& name, const std::string& domain, const std::string& members,
              int16_t right = 0, const std::string& senders = "",
              const std::string& description = "") {
    return o_->AddGroup(Bstr(name), Bstr(domain), Bstr(description), Bstr(members), right,
                        Bstr(senders));
  }
  IMailDBInterface* o_ = nullptr;
};

TEST_F(CorvielGroupTest, AddGroupNormalisesItsLists) {
  struct Case {
    const char* list;
    const char* stored;
  };
  // Lists are cut at ";", empty pieces are dropped, and a primary domain is removed in any case of
  // letters. "@primary.org" alone thus becomes empty and disappears. The letters of what remains
  // are kept, as in "BOB", and a longer domain such as primary.orgx is not touched.
  const Case cases[] = {
      {"bob@Primary.ORG;;carol@example.org", "bob;carol@example.org"},
      {";;", ""},
      {"BOB;Eve@primary.orgx", "BOB;Eve@primary.orgx"},
      {"@primary.org;dave", "dave"},
      {"x@primary.org@y.org", "x@primary.org@y.org"},  // only the text after the first "@" counts
      {" ann@primary.org ", " ann@primary.org "},      // pieces are not trimmed
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "g" + std::to_string(++n);
    // The same list is passed as members and as senders, so each row checks both columns.
    ASSERT_EQ(Add(name, "", c.list, 0, c.list), 0) << c.list;
    EXPECT_EQ(Group(name, "*", "memberlist,sendmailmember"),
              (std::vector<std::string>{c.stored, c.stored}))
        << c.list;
    // The group was added with an empty domain and is read with "PRIMARY.org"; both lead to the
    // row stored under "*".
    EXPECT_EQ(Take(o_->GetGroupMember(Bstr(name), Bstr("PRIMARY.org"))), c.stored) << c.list;
  }
}

TEST_F(CorvielGroupTest, AddGroupWritesItsRow) {
  struct Case {
    const char* name;
    const char* domain;
    int16_t right;
    const char* storedDomain;
    const char* storedRight;
  };
  // A right of 3 is kept, while 7 and -1 are stored as 0. The domain is stored in lower case, or
  // as "*" when it is empty or names the primary one.
  const Case cases[] = {
      {"Sales", "", 3, "*", "3"},
      {"ops", "Primary.ORG", 7, "*", "0"},
      {"dev", "EXAMPLE.org", -1, "example.org", "0"},
      {"qa", "example.org", 0, "example.org", "0"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Add(c.name, c.domain, "m", c.right, "", "about"), 0) << c.name;
    // Names are stored in lower case, so "Sales" has to be looked up as "sales".
    std::string lower = c.name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The remaining columns show the defaults of a new group: sendervisible is 1, visibleright 0,
    // and the text given goes to description while fullname stays empty.
    EXPECT_EQ(Group(lower, c.storedDomain,
                    "sendmailright,visibleright,sendervisible,managerlist,description,fullname"),
              (std::vector<std::string>{c.storedRight, "0", "1", "", "about", ""}))
        << c.name;
  }
}

TEST_F(CorvielGroupTest, AddGroupStatuses) {
  ASSERT_EQ(Add("sales", "example.org", ""), 0);
  // The name is compared without regard to case, so "SALES" already exists: status 4. An unknown
  // domain gives 5.
  EXPECT_EQ(Add("SALES", "example.org", ""), 4);
  EXPECT_EQ(Add("sales", "nowhere.org", ""), 5);
  // The two refused calls must not have left a row.
  EXPECT_EQ(SqlValue("mailgroup.db", "SELECT count(*) FROM mailgroup"), "1");
  // The alias is written directly into the user database. A group may not take a name that is
  // already a user alias in the same domain, which is status 3.
  SqlExec("mailuser.db",
          "INSERT INTO useralias(name,domain,realuser) VALUES ('info','example.org','bob')");
  EXPECT_EQ(Add("info", "example.org", ""), 3);
  for (const char* bad : {"", "-sales", "sales.", "a b", "a@b"})
    EXPECT_EQ(Add(bad, "example.org", ""), 1) << bad;
  EXPECT_EQ(Add(std::string(65, 'g'), "example.org", ""), 1);  // wider than the name field
  // 64 characters is the longest name accepted.
  EXPECT_EQ(Add(std::string(64, 'g'), "example.org", ""), 0);
  // An invalid domain is status 1 and not the 5 of a valid but unknown one.
  EXPECT_EQ(Add("x", "bad_domain.org", ""), 1);
}

TEST_F(CorvielGroupTest, ModifyMethodsChangeTheirColumnsOnly) {
  ASSERT_EQ(Add("team", "example.org", "a", 1, "s", "first"), 0);
  const std::string before =
      Group("team", "example.org", "groupid,fullname,fromgroup,rcptmember")[0];

  // The group is found although name and domain differ in case, and both lists are normalised as
  // in AddGroup.
  EXPECT_EQ(o_->ModifyGroup(Bstr("Team"), Bstr("Example.org"), Bstr("second"),
                            Bstr("bob@primary.org;c@example.org"), 7, Bstr(";ann@PRIMARY.org")),
            0);
  // Unlike AddGroup, ModifyGroup stores a right of 7 as it is.
  EXPECT_EQ(Group("team", "example.org", "description,memberlist,sendmailright,sendmailmember"),
            (std::vector<std::string>{"second", "bob;c@example.org", "7", "ann"}));
  EXPECT_EQ(
      o_->ModifyGroup(Bstr("team"), Bstr("example.org"), Bstr("second"), Bstr(""), 300, Bstr("")),
      0);
  // Only the low byte of the right is kept: 300 - 256 = 44. The empty list replaces the old
  // members instead of leaving them.
  EXPECT_EQ(Group("team", "example.org", "sendmailright,memberlist"),
            (std::vector<std::string>{"44", ""}));

  EXPECT_EQ(
      o_->ModifyGroup1(Bstr("team"), Bstr("example.org"), Bstr("sub@primary.org;other@example.org"),
                       Bstr("boss@primary.org"), 1, 0),
      0);
  EXPECT_EQ(Group("team", "example.org", "subgroup,managerlist,visibleright,sendervisible"),
            (std::vector<std::string>{"sub;other@example.org", "boss", "1", "0"}));
  EXPECT_EQ(o_->ModifyGroup2(Bstr("team"), Bstr("example.org"), Bstr("kid@example.org")), 0);
  EXPECT_EQ(Take(o_->GetGroupChildren(Bstr("team"), Bstr("example.org"))), "kid@example.org");
  EXPECT_EQ(o_->ModifyGroup3(Bstr("team"), Bstr("example.org"), -5, 258), 0);
  // orderno keeps its sign, but sortby is cut to a byte: 258 - 256 = 2. The manager and
  // description set by the earlier calls must still be there.
  EXPECT_EQ(Group("team", "example.org", "orderno,sortby,managerlist,description"),
            (std::vector<std::string>{"-5", "2", "boss", "second"}));
  EXPECT_EQ(Group("team", "example.org", "groupid,fullname,fromgroup,rcptmember")[0], before);

  // The plus sign turns each lambda into a plain function pointer, giving the list one common
  // type. Status 2 covers a missing name, an existing name in the wrong domain, and an unknown
  // domain.
  for (auto* call : {+[](IMailDBInterface* o) {
                       return o->ModifyGroup(Bstr("nobody"), Bstr("example.org"), Bstr(""),
                                             Bstr(""), 0, Bstr(""));
                     },
                     +[](IMailDBInterface* o) {
                       return o->ModifyGroup1(Bstr("nobody"), Bstr(""), Bstr(""), Bstr(""), 0, 0);
                     },
                     +[](IMailDBInterface* o) {
                       return o->ModifyGroup2(Bstr("team"), Bstr("primary.org"), Bstr(""));
                     },
                     +[](IMailDBInterface* o) {
                       return o->ModifyGroup3(Bstr("team"), Bstr("nowhere.org"), 0, 0);
                     }})
    EXPECT_EQ(call(o_), 2);
  // Invalid input is status 1: first an empty name, then a domain without a dot.
  EXPECT_EQ(o_->ModifyGroup3(Bstr(""), Bstr("example.org"), 0, 0), 1);
  EXPECT_EQ(o_->ModifyGroup2(Bstr("team"), Bstr("example"), Bstr("")), 1);
}

TEST_F(CorvielGroupTest, MembersAreAddedAndRemoved) {
  ASSERT_EQ(Add("team", "example.org", ""), 0);
  EXPECT_EQ(
      o_->AddGroupMember(Bstr("team"), Bstr("example.org"), Bstr("bob@PRIMARY.org;;x@example.org")),
      0);
  // "BOB" counts as the stored "bob", so the call succeeds and the list does not grow.
  EXPECT_EQ(o_->AddGroupMember(Bstr("team"), Bstr("example.org"), Bstr("BOB")),
            0);  // already there
  EXPECT_EQ(Take(o_->GetGroupMember(Bstr("team"), Bstr("example.org"))), "bob;x@example.org");
  // Removal ignores case too, and a member that is not in the list is passed over without an
  // error.
  EXPECT_EQ(o_->DelGroupMember(Bstr("TEAM"), Bstr("example.org"), Bstr("X@Example.org;nobody")), 0);
  EXPECT_EQ(Take(o_->GetGroupMember(Bstr("team"), Bstr("example.org"))), "bob");
  // An empty member and a missing group share status 3 here, where the Modify methods and
  // DeleteGroup answer 2 for a missing group.
  EXPECT_EQ(o_->AddGroupMember(Bstr("team"), Bstr("example.org"), Bstr("")), 3);
  EXPECT_EQ(o_->AddGroupMember(Bstr("missing"), Bstr("example.org"), Bstr("a")), 3);
  EXPECT_EQ(o_->DelGroupMember(Bstr("missing"), Bstr("example.org"), Bstr("a")), 3);
  EXPECT_EQ(o_->AddGroupMember(Bstr("team"), Bstr("ex ample.org"), Bstr("a")), 1);

  EXPECT_EQ(o_->DeleteGroup(Bstr("Team"), Bstr("EXAMPLE.org")), 0);
  EXPECT_EQ(o_->DeleteGroup(Bstr("team"), Bstr("example.org")), 2);
  EXPECT_EQ(o_->DeleteGroup(Bstr("team"), Bstr("")), 2);
  EXPECT_EQ(o_->DeleteGroup(Bstr("-"), Bstr("")), 1);
}

TEST_F(CorvielGroupTest, TextMethodsAndTheirErrors) {
  struct Case {
    const char* name;
    const char* domain;
    const char* text;
  };
  // Invalid input is answered with an error text, but a group that does not exist gives an empty
  // text, just like a group without members.
  const Case cases[] = {
      {"", "example.org", "ERROR: name is empty"},
      {"bad name", "example.org", "ERROR: name is invalid"},
      {"team", "bad_domain.org", "ERROR: domain is invalid"},
      {"missing", "example.org", ""},
      {"missing", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Take(o_->GetGroupMember(Bstr(c.name), Bstr(c.domain))), c.text)
        << c.name << " " << c.domain;
    EXPECT_EQ(Take(o_->GetGroupChildren(Bstr(c.name), Bstr(c.domain))), c.text)
        << c.name << " " << c.domain;
  }

  EXPECT_EQ(Take(o_->GetAllGroups(Bstr(""))), "ERROR: user is empty");
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("nodot"))), "ERROR: domain is invalid");
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("example.org"))), "");
  ASSERT_EQ(Add("sales", "example.org", "", 0, "", "Sales desk"), 0);
  ASSERT_EQ(Add("ops", "example.org", "", 0, "", "unused"), 0);
  ASSERT_EQ(Add("team", "", "", 0, "", "home"), 0);
  SqlExec("mailgroup.db", "UPDATE mailgroup SET fullname='Operations' WHERE name='ops'");
  // The braces hold the full name when there is one and the description otherwise, so the "unused"
  // description of ops does not appear.
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("Example.ORG"))), "sales{Sales desk};ops{Operations}");
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("primary.org"))), "team{home}");
}

TEST_F(CorvielGroupTest, GroupsOfAUserMatchItsFullAddress) {
  ASSERT_EQ(Add("sales", "example.org", "Bob@Example.ORG;carol", 0, "", "Sales"), 0);
  ASSERT_EQ(Add("team", "", "ann;BOB", 0, "", "Team"), 0);
  ASSERT_EQ(Add("near", "example.org", "bobby@example.org;bob@example.orgx", 0, "", "Near"), 0);
  ASSERT_EQ(Add("both", "example.org", "x;bob", 0, "", "Both"), 0);
  SqlExec("mailgroup.db", "UPDATE mailgroup SET fullname='Sales desk' WHERE name='sales'");
  struct Case {
    const char* user;
    const char* domain;
    const char* text;
  };
  // Groups of the primary domain are listed by name alone, the others with "@" and their domain.
  const Case cases[] = {
      {"bob", "example.org", "sales@example.org{Sales desk}"},
      {"BOB", "EXAMPLE.ORG", "sales@example.org{Sales desk}"},
      {"bob", "", "team{Team};both@example.org{Both}"},
      {"bob", "Primary.org", "team{Team};both@example.org{Both}"},
      {"carol", "", "sales@example.org{Sales desk}"},
      {"nobody", "example.org", ""},
      {"", "example.org", "ERROR: user is empty"},
      {".bob", "example.org", "ERROR: user is invalid"},
      {"bob", "example..org", "ERROR: domain is invalid"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Take(o_->GetGroupsOfUser(Bstr(c.user), Bstr(c.domain))), c.text)
        << c.user << "@" << c.domain;
}

TEST_F(CorvielGroupTest, GroupsOfAUserAreFoundAcrossTheWholeTable) {
  // The SQL below needs the mailgroup table, so a group is added through the interface first; its
  // row is then deleted.
  ASSERT_EQ(Add("seed", "example.org", ""), 0);
  SqlExec("mailgroup.db",
          "DELETE FROM mailgroup;"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1200) "
          "INSERT INTO mailgroup(groupid,name,domain,description,memberlist) "
          "SELECT i,'g'||i,'example.org','d'||i,CASE WHEN i IN (1,1000,1001,1200) THEN "
          "'x;BOB@example.org' "
          "ELSE 'bob@example.orgx;x' END FROM n");
  const std::string expected =
      "g1@example.org{d1};g1000@example.org{d1000};g1001@example.org{d1001};"
      "g1200@example.org{d1200}";
  EXPECT_EQ(Take(o_->GetGroupsOfUser(Bstr("bob"), Bstr("example.org"))), expected);
  // Ids far apart read the same.
  SqlExec("mailgroup.db", "UPDATE mailgroup SET groupid=5000000 WHERE groupid=1200");
  // 5000000 is still the highest id, so the order of the answer stays the same.
  EXPECT_EQ(Take(o_->GetGroupsOfUser(Bstr("bob"), Bstr("example.org"))), expected);
  SqlExec("mailgroup.db", "DELETE FROM mailgroup");
  EXPECT_EQ(Take(o_->GetGroupsOfUser(Bstr("bob"), Bstr("example.org"))), "");
}

TEST_F(CorvielGroupTest, AwkwardTextsAreStoredAndReturnedUnchanged) {
  int n = 0;
  for (const std::string& text : kNastyTexts) {
    const std::string name = "n" + std::to_string(++n);
    // Each text is used as member list, sender list and description at once, so it must pass the
    // list handling unchanged as well as the storage.
    ASSERT_EQ(Add(name, "example.org", text, 0, text, text), 0) << text;
    EXPECT_EQ(Take(o_->GetGroupMember(Bstr(name), Bstr("example.org"))), text);
    EXPECT_EQ(Group(name, "example.org", "description,sendmailmember"),
              (std::vector<std::string>{text, text}));
    // The added "2" makes the new description differ from the old one, so an update that did
    // nothing would be noticed.
    ASSERT_EQ(
        o_->ModifyGroup(Bstr(name), Bstr("example.org"), Bstr(text + "2"), Bstr(text), 0, Bstr("")),
        0);
    EXPECT_EQ(Group(name, "example.org", "description")[0], text + "2");
  }
  // One row for each text shows that no quoting inside a text changed which rows the statements
  // touched.
  EXPECT_EQ(SqlValue("mailgroup.db", "SELECT count(*) FROM mailgroup"),
            std::to_string(kNastyTexts.size()));
  // A description is held whole.
  const std::string longText(5000, 'd');
  ASSERT_EQ(Add("long", "example.org", "", 0, "", longText), 0);
  // Searches for the entry instead of comparing the whole answer, as the groups from the loop are
  // listed too.
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("example.org"))).find("long{" + longText + "}") !=
                std::string::npos,
            true);
}

TEST_F(CorvielGroupTest, NonAsciiFullNamesWithTheDefaultCodePage) {
  ASSERT_EQ(Add("intl", "example.org", "", 0, "", ""), 0);
  // The string literal is split after \x9f because the following "e" is a hex digit and would be
  // read as part of the escape.
  SqlExec("mailgroup.db",
          "UPDATE mailgroup SET fullname='Gr\xc3\xbc\xc3\x9f"
          "e \xe4\xb8\xad\xe6\x96\x87' WHERE name='intl'");
  EXPECT_EQ(Take(o_->GetAllGroups(Bstr("example.org"))),
            "intl{Gr\xc3\xbc\xc3\x9f"
            "e \xe4\xb8\xad\xe6\x96\x87}");
}

}  // namespace
