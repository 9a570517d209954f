// The Users and Groups view lists the nodes the navigation tree shows under it.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/shell/CaptionBar.h"
#include "admin/shell/LeftView.h"

namespace {

using UserGroupViewTest = MailboxFixture;

std::vector<std::wstring> Items(CUserGroupView& v) {
  std::vector<std::wstring> out;
  for (int i = 0; i < v.List().GetItemCount(); ++i) out.push_back(v.List().GetItemText(i, 0));
  return out;
}

TEST_F(UserGroupViewTest, ListsExactlyTheNodesTheTreeShows) {
  struct Case {
    const char* what;
    int adminType;
    std::vector<std::wstring> rights;
    std::vector<std::wstring> items;
  } cases[] = {
      {"super administrator", kSuperAdmin, {},
       {L"Users", L"Groups", L"User Aliases", L"Administrators", L"Public Contacts"}},
      {"role administrator without aliases", kRoleAdmin, {L"usr_user", L"usr_group"},
       {L"Users", L"Groups"}},
  };
  for (const Case& c : cases) {
    CChildFrame& f = OpenFrame(c.adminType, c.rights);
    f.GetLeftView().FillTree();
    auto* v = dynamic_cast<CUserGroupView*>(f.GetNodeView(kNodeUsersAndGroups));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Refresh());
    EXPECT_EQ(Items(*v), c.items) << c.what;
    std::vector<std::wstring> tree;
    for (auto* n : f.GetLeftView().GetChildNodes(61216)) tree.push_back(n->caption);
    EXPECT_EQ(tree, c.items) << c.what;
  }
}

TEST_F(UserGroupViewTest, DoubleClickSelectsTheNode) {
  state->AddDomain({"example.com", 1});
  CChildFrame& f = OpenFrame();
  f.GetLeftView().FillTree();
  auto* v = dynamic_cast<CUserGroupView*>(f.GetNodeView(kNodeUsersAndGroups));
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->Refresh());
  v->OnItemDblClick(-1);  // empty space
  v->OnItemDblClick(0);
  EXPECT_EQ(f.CurrentNode(), kNodeUsers);
  EXPECT_EQ(Count("10315"), 1u);  // the mailbox view was refreshed as the node was shown
}

}  // namespace
