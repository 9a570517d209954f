// The department tree of the mailbox view against the stand-in server.
#include "tests/mailboxes/MailboxFixture.h"

#include <functional>

#include "admin/groups/GroupArea.h"
#include "admin/groups/MemberPicker.h"
#include "admin/groups/PublicFolderRules.h"
#include "admin/mailboxes/PickerDialogs.h"
#include "admin/rules/RuleModel.h"

namespace {

// Runs each test against the seeded departments Sales (10), North (11, below Sales) and Support
// (12). The tests watch four things that must stay in step: the request sent, the tree item, the
// view's department map and the connection's cache under "*".
class DepartmentTreeTest : public MailboxFixture {
 protected:
  // Starts from a refreshed view with no message boxes left over, so a later TakeBoxes shows just
  // what the test itself caused. The refresh is checked with EXPECT because ASSERT needs a
  // function that returns void.
  CUserView& Ready() {
    StandardDomains();
    CUserView& v = View(OpenFrame());
    EXPECT_TRUE(v.Refresh());
    ui.ClearBoxes();
    return v;
  }
  // Goes from an item to its parent's id by comparing tree handles with those stored in the view's
  // map, so it also proves that the map was updated after a branch moved. It returns 0 when no
  // department owns the parent item, which covers the root, so 0 reads as the top level.
  std::uint32_t ParentIdOfItem(CUserView& v, HTREEITEM item) {
    HTREEITEM p = v.Tree().GetParentItem(item);
    for (auto& [id, d] : v.Departments())
      if (reinterpret_cast<HTREEITEM>(d.treeitem) == p) return id;
    return 0;
  }
};

TEST_F(DepartmentTreeTest, TreeShowsTheDepartmentsUnderTheRoot) {
  CUserView& v = Ready();
  HTREEITEM root = v.RootItem();
  EXPECT_EQ(v.Tree().GetItemText(root), L"All departments");
  EXPECT_TRUE(v.Tree().IsExpanded(root));
  EXPECT_EQ(v.Tree().GetParentItem(ItemOf(v, 10)), root);
  EXPECT_EQ(v.Tree().GetParentItem(ItemOf(v, 11)), ItemOf(v, 10));
  EXPECT_EQ(v.Tree().GetItemText(ItemOf(v, 12)), L"Support");
  DepartmentRecord d;
  // The root is a tree item but no department, so callers must be ready for this lookup to fail.
  EXPECT_FALSE(v.FindDepartmentByItem(root, d));
  EXPECT_TRUE(v.FindDepartmentByItem(ItemOf(v, 11), d));
  EXPECT_EQ(d.name, L"North");
}

TEST_F(DepartmentTreeTest, AddBesideAndBelowWithTheirParentIds) {
  CUserView& v = Ready();
  std::vector<std::wstring> typed = {L"East", L"Team"};
  v.m_editLabel = [&](const std::wstring& current) {
    EXPECT_EQ(current, L"New department");
    std::wstring t = typed.front();
    typed.erase(typed.begin());
    return std::optional<std::wstring>(t);
  };
  v.Tree().SelectItem(ItemOf(v, 11));  // a sub-department: a sibling under the same parent
  // Adding takes two requests: 14810 creates the department under the placeholder name, then the
  // label edit sends 14812 with the typed name and the placeholder as the old name.
  v.OnAddDepartment();
  auto adds = state->Handled("14810");
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(
      adds[0].elements,
      (StandInFields{{"name", "New department"}, {"domain", "example.com"}, {"parentid", "10"}}));
  HTREEITEM east = v.Tree().GetSelectedItem();
  EXPECT_EQ(v.Tree().GetItemText(east), L"East");  // renamed at once
  EXPECT_EQ(v.Tree().GetParentItem(east), ItemOf(v, 10));
  auto renames = state->Handled("14812");
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].Value("name"), "East");
  EXPECT_EQ(renames[0].Value("oldname"), "New department");

  v.OnAddSubDepartment();  // below the new one
  adds = state->Handled("14810");
  ASSERT_EQ(adds.size(), 2u);
  // The new department's id is not known beforehand, so it is looked up through the tree item and
  // compared with the parent id of the second add.
  DepartmentRecord eastRec;
  ASSERT_TRUE(v.FindDepartmentByItem(east, eastRec));
  EXPECT_EQ(adds[1].Value("parentid"), std::to_string(eastRec.departmentid));
  EXPECT_EQ(v.Tree().GetParentItem(v.Tree().GetSelectedItem()), east);
  // the cache follows
  EXPECT_EQ(Caches(v).departments[L"*"].size(), 5u);

  // with the root selected, both add at the top level
  v.m_editLabel = [](const std::wstring&) { return std::optional<std::wstring>(); };
  // The callback now answers with no text, which cancels the edit but not the add: the new item
  // stays in the tree and is selected. With the root selected there is no parent department, so
  // the parent id sent is 0.
  v.Tree().SelectItem(v.RootItem());
  v.OnAddSubDepartment();
  EXPECT_EQ(state->Handled("14810").back().Value("parentid"), "0");
  EXPECT_EQ(v.Tree().GetParentItem(v.Tree().GetSelectedItem()), v.RootItem());

  // a refused add: 466 and 472, nothing added
  state->RefuseAll("14810", 2);
  // The count is taken right before the refused call, so an item inserted before the server's
  // answer and left behind would show. Refusal code 2 gives the box its second line; with code 1,
  // as in Drops, a refused change shows the first line alone.
  const int items = v.Tree().GetCount();
  v.OnAddDepartment();
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Add department failed! Check for duplicate name.\nThe "
                                       L"same department name already exists!"}));
  EXPECT_EQ(v.Tree().GetCount(), items);
}

// Goes through the rename step by step: the begin handler may veto the edit, the end handler gets
// the new text or nothing, and OnModifyDepartment runs the whole edit on the selected item.
TEST_F(DepartmentTreeTest, Rename) {
  CUserView& v = Ready();
  HTREEITEM sales = ItemOf(v, 10);
  EXPECT_FALSE(v.OnBeginDepartmentRename(v.RootItem()));
  EXPECT_TRUE(v.OnBeginDepartmentRename(sales));
  // unchanged text: 467, nothing sent
  EXPECT_FALSE(v.OnDepartmentRenamed(sales, std::wstring(L"Sales")));
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Modify department failed! Check for duplicate name."}));
  // The box has the same text as a refusal by the server, so the request count is what proves that
  // unchanged text was stopped before sending.
  EXPECT_EQ(Count("14812"), 0u);
  // cancelled: nothing at all
  EXPECT_FALSE(v.OnDepartmentRenamed(sales, std::nullopt));
  EXPECT_TRUE(TakeBoxes().empty());
  // refused with 2: both lines, label kept
  state->RefuseAll("14812", 2);
  v.m_editLabel = [](const std::wstring&) { return std::optional<std::wstring>(L"Support"); };
  v.Tree().SelectItem(sales);
  v.OnModifyDepartment();
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Modify department failed! Check for duplicate name.\nThe "
                                       L"same department name already exists!"}));
  EXPECT_EQ(v.Tree().GetItemText(sales), L"Sales");
  // accepted: the exact body, with the old name
  state->ClearRefusals();
  v.m_editLabel = [](const std::wstring&) { return std::optional<std::wstring>(L"Sales EU"); };
  // Sales is still selected from the refused attempt, and this call works on the selection.
  v.OnModifyDepartment();
  // Handled also lists requests the server refused, as the tree delete further down shows, so the
  // accepted rename is the last one and not the only one.
  auto r = state->Handled("14812").back();
  EXPECT_EQ(r.elements, (StandInFields{{"departmentid", "10"},
                                       {"name", "Sales EU"},
                                       {"domain", "example.com"},
                                       {"parentid", "0"},
                                       {"oldname", "Sales"}}));
  EXPECT_EQ(v.Tree().GetItemText(sales), L"Sales EU");
  // The name is held in the view's map and in the connection's cache as well as in the label. All
  // of them must change, since the pickers read the cache and not the tree.
  EXPECT_EQ(v.Departments().at(10).name, L"Sales EU");
  EXPECT_EQ(Caches(v).departments[L"*"][0].name, L"Sales EU");
}

// The label is edited in place in the tree: typed keys and Enter rename (the same request as
// ever), Escape cancels and sends nothing; the root's label cannot be edited.
TEST_F(DepartmentTreeTest, RenameInPlaceByTypedKeys) {
  CUserView& v = Ready();
  HTREEITEM sales = ItemOf(v, 10);
  EXPECT_FALSE(v.Tree().EditLabel(v.RootItem()));
  EXPECT_EQ(v.Tree().GetEditedItem(), nullptr);

  v.Tree().SelectItem(sales);
  // No m_editLabel is set in this test, so the call opens the tree's own editor and returns while
  // it is still open. The keys sent next finish or cancel the edit.
  v.OnModifyDepartment();
  // This has to be an ASSERT: without an open editor the keys that follow would test nothing.
  ASSERT_EQ(v.Tree().GetEditedItem(), sales) << "the label opens for typing";
  EXPECT_TRUE(ui.Modals().empty()) << "no dialog";
  UiTestScope::SendKeys(v, L"Escape");
  EXPECT_EQ(v.Tree().GetEditedItem(), nullptr);
  EXPECT_EQ(Count("14812"), 0u);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(v.Tree().GetItemText(sales), L"Sales");

  // Escape left the selection alone, so the same item can be edited again without selecting it
  // first.
  v.OnModifyDepartment();
  ASSERT_EQ(v.Tree().GetEditedItem(), sales);
  UiTestScope::TypeText(v, L"Sales EU");  // replaces the selected label
  UiTestScope::SendKeys(v, L"Return");
  EXPECT_EQ(v.Tree().GetEditedItem(), nullptr);
  auto renames = state->Handled("14812");
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].elements, (StandInFields{{"departmentid", "10"},
                                                {"name", "Sales EU"},
                                                {"domain", "example.com"},
                                                {"parentid", "0"},
                                                {"oldname", "Sales"}}));
  EXPECT_EQ(v.Tree().GetItemText(sales), L"Sales EU");
  EXPECT_EQ(v.Departments().at(10).name, L"Sales EU");

  // a refused rename keeps the label
  state->RefuseAll("14812", 2);
  v.OnModifyDepartment();
  UiTestScope::TypeText(v, L"North");
  UiTestScope::SendKeys(v, L"Return");
  // The single box belongs to the refused request. After it the label must fall back to the last
  // accepted name, Sales EU, and not to the typed text or the first name.
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(v.Tree().GetItemText(sales), L"Sales EU");
}

TEST_F(DepartmentTreeTest, Drops) {
  CUserView& v = Ready();
  // onto a department: the branch moves under it, the map follows the new items
  v.Tree().OnBeginDrag(ItemOf(v, 10));
  // A drop takes three calls in this order: the begin call names the dragged item, the move names
  // the item under the pointer, and the button release carries out the move.
  v.Tree().OnMouseMove(ItemOf(v, 12));
  v.Tree().OnLButtonUp();
  auto r = state->Handled("14812").back();
  EXPECT_EQ(r.elements, (StandInFields{{"departmentid", "10"},
                                       {"name", "Sales"},
                                       {"domain", "example.com"},
                                       {"parentid", "12"}}));  // a move sends no old name
  DepartmentRecord d;
  // The moved branch gets new items, so the department is found through the selection, and later
  // lines ask ItemOf again instead of keeping old handles.
  ASSERT_TRUE(v.FindDepartmentByItem(v.Tree().GetSelectedItem(), d));
  EXPECT_EQ(d.departmentid, 10u);
  // The parent is checked twice over: through the handles in the map here, and through the stored
  // parentid two lines below. A move that updated just one of them would fail.
  EXPECT_EQ(ParentIdOfItem(v, ItemOf(v, 10)), 12u);
  EXPECT_EQ(ParentIdOfItem(v, ItemOf(v, 11)), 10u);  // the branch came along
  EXPECT_EQ(v.Departments().at(10).parentid, 12u);
  // onto the root: top level
  v.Tree().OnBeginDrag(ItemOf(v, 11));
  // The root stands for parent id 0, so this drop takes North out of Sales, which itself now lies
  // below Support.
  v.Tree().OnMouseMove(v.RootItem());
  v.Tree().OnLButtonUp();
  EXPECT_EQ(state->Handled("14812").back().Value("parentid"), "0");
  EXPECT_EQ(v.Tree().GetParentItem(ItemOf(v, 11)), v.RootItem());
  // refused: 467, nothing moves
  state->RefuseAll("14812", 1);
  // The handle is kept to show that a refused move leaves the very same item in place, not a new
  // one in the same position.
  HTREEITEM before = ItemOf(v, 12);
  v.Tree().OnBeginDrag(ItemOf(v, 12));
  v.Tree().OnMouseMove(ItemOf(v, 11));
  v.Tree().OnLButtonUp();
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Modify department failed! Check for duplicate name."}));
  EXPECT_EQ(ItemOf(v, 12), before);
  EXPECT_EQ(v.Tree().GetParentItem(before), v.RootItem());
  EXPECT_FALSE(v.MoveDepartment(v.RootItem(), ItemOf(v, 11)));
}

// Deleting one department sends a single request, for that department alone. Its child is not
// deleted but hung under the root in the view.
TEST_F(DepartmentTreeTest, DeleteOneLeavesItsChildrenAtTheTopLevel) {
  CUserView& v = Ready();
  v.Tree().SelectItem(ItemOf(v, 10));
  v.OnDeleteDepartment();
  auto r = state->Handled("14811");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].elements,
            (StandInFields{{"departmentid", "10"}, {"name", "Sales"}, {"domain", "example.com"}}));
  EXPECT_EQ(v.Departments().count(10), 0u);
  EXPECT_EQ(v.Tree().GetParentItem(ItemOf(v, 11)), v.RootItem());
  // Of the three seeded departments just Sales leaves the cache; North stays in it although its
  // parent is gone.
  EXPECT_EQ(Caches(v).departments[L"*"].size(), 2u);
  // refused: 468, the item stays
  state->RefuseAll("14811", 1);
  v.Tree().SelectItem(ItemOf(v, 12));
  v.OnDeleteDepartment();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Delete department failed!"}));
  EXPECT_NE(ItemOf(v, 12), nullptr);
}

// Builds its own small tree, Top (1) with the children First (2), Middle (3) and Last (4), so that
// a refusal falls between two deletes that succeed.
TEST_F(DepartmentTreeTest, DeleteATreeWhoseMiddleChildIsRefused) {
  state->AddDomain({"example.com", 1});
  state->AddDepartment("*", {1, "Top", 0});
  state->AddDepartment("*", {2, "First", 1});
  state->AddDepartment("*", {3, "Middle", 1});
  state->AddDepartment("*", {4, "Last", 1});
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // The predicate is asked for each 14811 request and returns the refusal code, where 0 accepts.
  // Only department 3 is refused.
  state->Refuse("14811",
                [](const StandInRequest& r) { return r.Value("departmentid") == "3" ? 1 : 0; });
  v.Tree().SelectItem(ItemOf(v, 1));
  v.OnDeleteDepartmentTree();
  std::vector<std::string> sent;
  for (auto& r : state->Handled("14811")) sent.push_back(r.Value("departmentid"));
  // Children are deleted before their parent. A refused child does not stop its siblings, but it
  // keeps the parent from being sent, so 1 is missing from the list.
  EXPECT_EQ(sent, (std::vector<std::string>{"2", "3", "4"}));  // the walk goes on and ends
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Delete department failed!"}));
  EXPECT_NE(ItemOf(v, 1), nullptr);  // the parent stays with the refused child
  EXPECT_EQ(v.Tree().GetParentItem(ItemOf(v, 3)), ItemOf(v, 1));
  // Four departments less the deleted First and Last leave Top and Middle.
  EXPECT_EQ(v.Departments().size(), 2u);
}

// After a rename and a delete, every picker that lists mailboxes with their departments (read
// from the connection's caches, as each picker reads them) shows the new name, or the bare id
// the server still holds for a mailbox of the deleted one; so does the view's own list.
TEST_F(DepartmentTreeTest, ARenameAndADeleteReachEveryPickersDepartmentNames) {
  RegisterGroupForms();
  CUserView& v = Ready();
  // This is a reference, so the functions in the table below see the cache as it is when they are
  // called, after the rename and the delete as well.
  DomainCaches& caches = Caches(v);
  using Shown = std::function<std::wstring(const std::wstring& mailbox)>;
  // Finds a mailbox by its name in column 0 and returns the department in column 3. A mailbox that
  // is missing gives a text of its own, so the failure can't be mistaken for an empty department.
  auto rowOf = [](auto& dlg, const std::wstring& name) {
    for (int r = 0; r < int(dlg.Rows().size()); ++r)
      if (dlg.OnGetDispInfo(r, 0) == name) return dlg.OnGetDispInfo(r, 3);
    return std::wstring(L"(not listed)");
  };
  // Each entry returns the department text that one list shows for a mailbox. The dialogs and row
  // lists are built anew on each call, so the second round reads the changed cache; the last entry
  // asks the open view itself.
  const struct {
    const char* picker;
    Shown department;
  } pickers[] = {
      {"Select User",
       [&](const std::wstring& name) {
         CAliasSelectUser dlg;
         EXPECT_TRUE(dlg.Create());
         return rowOf(dlg, name);
       }},
      {"Select Users for Action",
       [&](const std::wstring& name) {
         CActionUserList dlg;
         EXPECT_TRUE(dlg.Create());
         return rowOf(dlg, name);
       }},
      {"the group pages' Select User",
       [&](const std::wstring& name) {
         CGroupSelectMember dlg;
         EXPECT_TRUE(dlg.Create());
         // This dialog is searched through its available list, not through Rows(), so rowOf can't
         // be used for it.
         for (int r = 0; r < int(dlg.available.size()); ++r)
           if (dlg.OnGetDispInfo(r, 0) == name) return dlg.OnGetDispInfo(r, 3);
         return std::wstring(L"(not listed)");
       }},
      {"the monitoring and signing rule dialogs",
       [&](const std::wstring& name) {
         std::vector<PickerItem> rows;
         BuildRulePickerRows(&caches.users[L"*"], &caches.groups[L"*"], &caches.departments[L"*"],
                             rows);
         for (const PickerItem& r : rows)
           if (r.name == name) return RulePickerCell(r, 3);
         return std::wstring(L"(not listed)");
       }},
      {"the public folder permissions",
       [&](const std::wstring& name) {
         for (const MailboxRow& r : MakeMailboxRows(caches.users[L"*"], caches.departments[L"*"]))
           if (r.name == name) return ShownDepartment(r.department);
         return std::wstring(L"(not listed)");
       }},
      {"the Users list",
       [&](const std::wstring& name) {
         // The view's own list has the department in column 6, not in column 3 as the pickers do.
         for (int r = 0; r < int(v.ShownRows().size()); ++r)
           if (v.OnGetDispInfo(r, 0) == name) return v.OnGetDispInfo(r, 6);
         return std::wstring(L"(not listed)");
       }},
  };
  auto expectShown = [&](const wchar_t* bert, const wchar_t* dora) {
    for (const auto& p : pickers) {
      EXPECT_EQ(p.department(L"bert"), bert) << p.picker;
      EXPECT_EQ(p.department(L"dora"), dora) << p.picker;
    }
  };
  expectShown(L"Sales", L"North");  // bert is in Sales (10), dora in North (11)

  // Calls the end handler directly, as if the editor had just closed with this text; true means
  // that the server accepted the name.
  ASSERT_TRUE(v.OnDepartmentRenamed(ItemOf(v, 11), std::wstring(L"Nord")));
  v.Tree().SelectItem(ItemOf(v, 10));
  v.OnDeleteDepartment();
  ASSERT_EQ(Count("14811"), 1u);
  EXPECT_TRUE(TakeBoxes().empty());
  // Bert's department 10 is gone, so his bare id is shown. Dora's department 11 outlives its
  // deleted parent and shows the new name.
  expectShown(L"10", L"Nord");
  EXPECT_EQ(Count("10415"), 1u) << "from the caches, without asking the server again";
}

TEST_F(DepartmentTreeTest, MenusOfTheTree) {
  CUserView& v = Ready();
  // Answers are queued for the menus to come, and 0 closes a menu without choosing a command.
  ui.menuAnswers.push_back(0);
  v.OnTreeContextMenu(v.RootItem());
  ASSERT_EQ(ui.menus.size(), 1u);
  // Entries with id 0 carry no command and are skipped. On the root every command but Add is
  // grayed.
  for (auto& i : ui.menus[0])
    if (i.id) {
      EXPECT_EQ((i.flags & kMenuGrayed) != 0, i.id != kCmdAddDepartment) << i.id;
    }
  v.OnTreeContextMenu(ItemOf(v, 12));
  for (auto& i : ui.menus[1]) EXPECT_EQ(i.flags & kMenuGrayed, 0u) << i.id;
  // Opening the menu on an item also selects it. The Delete button below relies on this, since its
  // command works on the selection and so removes department 12.
  EXPECT_EQ(v.Tree().GetSelectedItem(), ItemOf(v, 12));
  // the Delete button's menu runs the chosen command on the selection
  ui.menuAnswers.push_back(kCmdDeleteDepartment);
  v.ClickItem(kCtlDepartmentDelete);
  ASSERT_EQ(ui.menus.size(), 3u);
  EXPECT_EQ(ui.menus[2].size(), 2u);
  EXPECT_EQ(v.Departments().count(12), 0u);
}

}  // namespace
