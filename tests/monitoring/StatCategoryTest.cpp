// The three category views of System Setup, System Status and System Logs for each kind of
// administrator: their lists, selection modes, double-clicks and repeated refreshes.
#include "admin/AdminMain.h"
#include "admin/shell/CaptionBar.h"
#include "tests/monitoring/MonitoringFixture.h"

namespace {

class StatCategoryTest : public MonitoringFixture {
 protected:
  // System Setup lists the nodes of every area
  void SetUp() override {
    // every area's nodes, as the program's tree has them; other areas' views stay placeholders
    RegisterAdminNodes();
    ClearNodeViewClasses();
    MonitoringFixture::SetUp();
  }
  // A window whose navigation tree is filled for the administrator.
  CChildFrame& OpenLoggedIn(int type, std::vector<std::wstring> managed, std::wstring primary) {
    CChildFrame& f = MonitoringFixture::OpenLoggedIn(type, std::move(managed), std::move(primary));
    f.GetLeftView().FillTree();
    return f;
  }
  static CCategoryView* Category(CChildFrame& f, int node) {
    return dynamic_cast<CCategoryView*>(f.GetNodeView(node));
  }
  static std::vector<std::wstring> Captions(CCategoryView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.List().GetItemCount(); ++i) out.push_back(v.List().GetItemText(i, 0));
    return out;
  }
};

TEST_F(StatCategoryTest, ListsOncePerChildAndOpensTheDoubleClickedOne) {
  CChildFrame& f = OpenLoggedIn(1, {}, L"example.com");
  const struct {
    int node, listId;
    bool multi;
  } views[] = {{1, 1015, true}, {42, 1088, false}, {49, 1091, false}};
  for (const auto& c : views) {
    f.SelectNode(c.node);
    CCategoryView* v = Category(f, c.node);
    ASSERT_NE(v, nullptr) << c.node;
    EXPECT_EQ(v->List().GetDlgCtrlID(), c.listId);
    ASSERT_TRUE(v->Refresh());
    const auto once = Captions(*v);
    ASSERT_GE(once.size(), 2u) << c.node;
    EXPECT_EQ(once.size(), v->Shown().size());
    for (size_t i = 0; i < once.size(); ++i) EXPECT_EQ(once[i], v->Shown()[i]->caption);
    ASSERT_TRUE(v->Refresh());
    EXPECT_EQ(Captions(*v), once) << "a second refresh lists each child once";

    v->List().ClearSelection();
    v->List().PressKey('A', true);  // Ctrl+A, as the administrator selects every icon
    EXPECT_EQ(v->List().GetSelectedRows().size(), c.multi ? once.size() : 0u) << c.node;

    v->OnItemDblClick(-1);  // empty space
    EXPECT_EQ(f.CurrentNode(), c.node);
    v->List().DoubleClickRow(1);
    EXPECT_EQ(f.CurrentNode(), v->Shown()[1]->nodeIndex) << c.node;
  }
}

TEST_F(StatCategoryTest, StatusListsTheMonitoringNodes) {
  CChildFrame& f = OpenLoggedIn(1, {}, L"example.com");
  f.SelectNode(42);
  CCategoryView* v = Category(f, 42);
  ASSERT_NE(v, nullptr);
  std::vector<int> nodes;
  for (const auto* n : v->Shown()) nodes.push_back(n->nodeIndex);
  for (int node : {43, 45, 46, 47, 48})
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), node), nodes.end()) << node;
}

TEST_F(StatCategoryTest, DomainAndRoleAdministratorsSeeTheirOwnChildren) {
  CChildFrame& domain = OpenLoggedIn(2, {L"example.com"}, L"example.com");
  domain.SelectNode(1);
  CCategoryView* setup = Category(domain, 1);
  ASSERT_NE(setup, nullptr);
  setup->Refresh();
  ASSERT_EQ(setup->Shown().size(), 1u) << "System Information only";

  CChildFrame& role = OpenLoggedIn(3, {L"log_smtp"}, L"example.com");
  role.SelectNode(49);
  CCategoryView* logs = Category(role, 49);
  ASSERT_NE(logs, nullptr);
  logs->Refresh();
  EXPECT_GE(logs->Shown().size(), 1u);
}

}  // namespace
