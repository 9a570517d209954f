// Groups and membership, user aliases and departments through the request functions,
// checked in the stores.
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "maildata/MailGroupDB.h"
#include "maildata/UserAlias.h"

namespace {

void AddMailbox(const char* name, const char* domain = "") {
  UserRow row;
  row.name = name;
  row.domain = domain;
  row.password = "Some-Pass-1";
  CMailUserDB users;
  ASSERT_EQ(users.InsertUser(row), 0) << name;
}

GroupRow StoredGroup(const std::string& name, const std::string& domain = "") {
  CMailGroupDB groups;
  GroupRow row;
  EXPECT_TRUE(groups.GetGroup(name, domain, row)) << name;
  return row;
}

TEST_F(DemoTest, GroupAddReadListRenameDelete) {
  AddMailbox("anna");
  std::string result;
  GroupRecord g;
  g.name = L"Sales";
  g.fullname = L"Sales team";
  g.memberlist = L"anna;postmaster";
  g.sendmailright = 2;
  ASSERT_EQ(AddGroup(result, g), 0);
  EXPECT_EQ(StoredGroup("sales").memberlist, "anna;postmaster");
  EXPECT_EQ(StoredGroup("sales").sendmailright, 2);

  std::vector<GroupRecord> list;
  ASSERT_EQ(GetGroupList(result, list, L"*"), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, L"sales");
  EXPECT_EQ(list[0].fullname, L"Sales team");

  GroupRecord read;
  read.name = L"sales";
  ASSERT_EQ(GetGroup(result, read), 0);
  EXPECT_EQ(read.memberlist, L"anna;postmaster");

  read.name = L"Team";
  read.description = L"renamed";
  ASSERT_EQ(ModifyGroup(result, read, L"sales"), 0);
  EXPECT_EQ(StoredGroup("team").description, "renamed");
  CMailGroupDB groups;
  EXPECT_FALSE(groups.GroupExists("sales", ""));

  // Conflicts: 4 a group, 2 a mailbox, 3 a user alias holds the name.
  {
    UserAliasRow alias;
    alias.name = "info";
    alias.realuser = "anna";
    CMailUserDB users;
    ASSERT_EQ(users.AddUserAlias(alias), 0);
  }
  GroupRecord clash;
  for (auto [name, code] : {std::pair{L"team", 4}, {L"anna", 2}, {L"info", 3}}) {
    clash.name = name;
    EXPECT_EQ(AddGroup(result, clash), code);
  }
  GroupRecord ren = read;
  ren.name = L"anna";
  EXPECT_EQ(ModifyGroup(result, ren, L"team"), 2);
  clash.name = L"bad name";
  EXPECT_EQ(AddGroup(result, clash), 1);

  EXPECT_EQ(DeleteGroup(result, read), 0);
  EXPECT_FALSE(groups.GroupExists("team", ""));
}

TEST_F(DemoTest, GroupMembership) {
  AddMailbox("anna");
  std::string result;
  DomainRecord other;
  other.domain = L"other.example";
  ASSERT_EQ(AddDomain(result, other), 0);
  for (auto [name, domain] :
       {std::pair{L"red", L""}, {L"blue", L""}, {L"green", L"other.example"}}) {
    GroupRecord g;
    g.name = name;
    g.domain = domain;
    g.description = L"colour";
    ASSERT_EQ(AddGroup(result, g), 0);
  }
  // The mailbox goes into red and green, then into blue and green only.
  std::vector<GroupRecord> wanted(2);
  wanted[0].name = L"red";
  wanted[1].name = L"green";
  wanted[1].domain = L"other.example";
  ASSERT_EQ(SetUserGroups(result, L"anna", L"", wanted), 0);
  EXPECT_EQ(StoredGroup("red").memberlist, "anna");
  EXPECT_EQ(StoredGroup("green", "other.example").memberlist, "anna");
  wanted[0].name = L"blue";
  ASSERT_EQ(SetUserGroups(result, L"anna", L"", wanted), 0);
  EXPECT_EQ(StoredGroup("red").memberlist, "");
  EXPECT_EQ(StoredGroup("blue").memberlist, "anna");

  std::vector<GroupRecord> in;
  ASSERT_EQ(GetUserGroups(result, L"anna", L"", in), 0);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].name, L"blue");
  EXPECT_EQ(in[0].fullname, L"colour");  // the description stands in for the display name
  EXPECT_EQ(in[1].name, L"green");
  EXPECT_EQ(in[1].domain, L"other.example");

  // A group that does not exist changes nothing.
  wanted[0].name = L"nosuch";
  EXPECT_EQ(SetUserGroups(result, L"anna", L"", wanted), 1);
  EXPECT_EQ(StoredGroup("blue").memberlist, "anna");

  // The group's own member list, replaced whole.
  ASSERT_EQ(SetGroupMembers(result, L"red", L"", L"Anna;postmaster"), 0);
  EXPECT_EQ(StoredGroup("red").memberlist, "anna;postmaster");
  EXPECT_EQ(SetGroupMembers(result, L"red", L"", L"bad name"), 1);
  EXPECT_EQ(StoredGroup("red").memberlist, "anna;postmaster");
}

TEST_F(DemoTest, UserAliases) {
  AddMailbox("anna");
  AddMailbox("bert");
  std::string result;
  UserAliasRecord a;
  a.name = L"Info";
  a.domain = L"*";
  a.realuser = L"anna";
  a.description = L"front desk";
  ASSERT_EQ(AddUserAlias(result, a), 0);
  {
    CMailUserDB users;
    UserAliasRow row;
    ASSERT_TRUE(users.GetUserAlias("info", "", row));
    EXPECT_EQ(row.realuser, "anna");
  }
  a.name = L"info";
  EXPECT_EQ(AddUserAlias(result, a), 3);
  a.name = L"bert";
  EXPECT_EQ(AddUserAlias(result, a), 2);
  {
    GroupRow g;
    g.name = "staff";
    g.memberlist = "info;bert";
    CMailGroupDB groups;
    ASSERT_EQ(groups.InsertGroup(g), 0);
  }
  a.name = L"staff";
  EXPECT_EQ(AddUserAlias(result, a), 4);

  std::vector<UserAliasRecord> list;
  ASSERT_EQ(GetUserAliasList(result, list, L"*"), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, L"info");
  EXPECT_EQ(list[0].description, L"front desk");

  // Change the target and rename; the group that named the alias follows.
  UserAliasRecord changed = list[0];
  changed.name = L"contact";
  changed.realuser = L"bert";
  ASSERT_EQ(ModifyUserAlias(result, changed, L"info"), 0);
  {
    CMailUserDB users;
    UserAliasRow row;
    EXPECT_FALSE(users.GetUserAlias("info", "", row));
    ASSERT_TRUE(users.GetUserAlias("contact", "", row));
    EXPECT_EQ(row.realuser, "bert");
  }
  EXPECT_EQ(StoredGroup("staff").memberlist, "contact;bert");
  changed.name = L"anna";
  EXPECT_EQ(ModifyUserAlias(result, changed, L"contact"), 2);

  changed.name = L"contact";
  EXPECT_EQ(DeleteUserAlias(result, changed), 0);
  ASSERT_EQ(GetUserAliasList(result, list, L""), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(DemoTest, Departments) {
  std::string result;
  DepartmentRecord top;
  top.name = L"Sales & Marketing";
  top.domain = L"*";
  ASSERT_EQ(AddDepartment(result, top), 0);
  ASSERT_NE(top.departmentid, 0u);
  DepartmentRecord child;
  child.name = L"Field sales";
  child.parentid = top.departmentid;
  ASSERT_EQ(AddDepartment(result, child), 0);
  DepartmentRecord dup = top;
  EXPECT_EQ(AddDepartment(result, dup), 2);

  std::vector<DepartmentRecord> list;
  ASSERT_EQ(GetDepartmentList(result, list, L"*"), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, L"Sales & Marketing");
  EXPECT_EQ(list[1].parentid, top.departmentid);

  child.name = L"Sales & Marketing";
  EXPECT_EQ(ModifyDepartment(result, child, L"Field sales"), 2);
  child.name = L"Inside sales";
  ASSERT_EQ(ModifyDepartment(result, child, L"Field sales"), 0);

  // Deleting the top one lifts its child to the top level.
  EXPECT_EQ(DeleteDepartment(result, top), 0);
  ASSERT_EQ(GetDepartmentList(result, list, L""), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, L"Inside sales");
  EXPECT_EQ(list[0].parentid, 0u);
  EXPECT_EQ(DeleteDepartment(result, top), 1);
}

}  // namespace
