// Renders the group windows to PNG files under <build>/render/groups (`--target render` runs
// it): the group view with a nested tree, served by the group stand-in on loopback, and the
// member picker with both lists filled, the group sheet's six pages as the add wizard and as
// the modify sheet, and the view's menus.
#include <array>
#include <cstdlib>
#include <filesystem>

#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupSheet.h"
#include "admin/groups/MemberPicker.h"
#include "admin/shell/LeftView.h"
#include "tests/groups/GroupFixture.h"
#include "tests/support/render/MenuPicture.h"

namespace {

namespace fs = std::filesystem;

class GroupsRender : public GroupFixture {
 protected:
  std::vector<std::wstring> names_;
  DomainCaches caches_;
  void Save(CWnd& w, const std::string& name) {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "groups";
    fs::create_directories(out);
    fs::path p = out / (name + ".png");
    EXPECT_TRUE(w.SaveImage(p.wstring())) << p;
  }
};

TEST_F(GroupsRender, ViewAndPicker) {
  state.primary = "example.com";
  state.domains = {"example.com", "sales.example.org"};
  // The fifth value names the nested groups, so the tree reads all-staff, then sales and support,
  // then sales-east and sales-west below sales. Nothing names board, and support holds sales as
  // the member g:sales instead.
  state.groups["*"] = {
      {"all-staff", "All staff", "Everyone at the company", "ann;bob;carl;dora", "sales;support",
       ""},
      {"sales", "Sales", "Sales and marketing", "ann;bob", "sales-east;sales-west", ""},
      {"sales-east", "Sales East", "Eastern region", "ann", "", ""},
      {"sales-west", "Sales West", "Western region", "bob;eve", "", "mx2.example.com"},
      {"support", "Support", "Customer support", "carl;dora;g:sales", "", ""},
      {"board", "The Board", "Directors", "ann@sales.example.org;x@far.net", "", ""}};
  // Index 2 is sales-east and index 3 is sales-west, so the order numbers put west before east,
  // against the order of their names.
  state.groups["*"][2].orderno = 2;
  state.groups["*"][3].orderno = 1;
  mainFrame->SetWindowSize(1200, 640);
  CChildFrame& f = OpenFrame(1, {}, L"example.com");
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeGroups);
  Save(*mainFrame, "group-view");
  // a closed branch, and a row selected below it
  if (auto* v = dynamic_cast<CGroupView*>(f.GetNodeView(kNodeGroups))) {
    CTreeListCtrl& t = v->Tree();
    // Collapsing happens during the walk: once sales is closed, its children are no longer visible
    // and the next step passes over them.
    for (HTREEITEM i = t.GetRootItem(); i; i = t.GetNextVisibleItem(i)) {
      if (t.GetItemText(i, 0) == L"sales") t.Expand(i, TVE_COLLAPSE);
      if (t.GetItemText(i, 0) == L"support") t.SelectItem(i);
    }
  }
  Save(*mainFrame, "group-view-closed");

  names_ = {L"example.com", L"sales.example.org"};
  caches_.users[L"*"] = {};
  for (const auto& [n, full, co, dept] : std::vector<std::array<const wchar_t*, 4>>{
           {L"ann", L"Ann Archer", L"Example Ltd", L"Sales"},
           {L"bob", L"Bob Baker", L"Example Ltd", L"Sales"},
           {L"carl", L"Carl Cole", L"Example Ltd", L"Support"},
           {L"dora", L"Dora Dunn", L"Example Ltd", L"Support"},
           {L"eve", L"Eve Evans", L"Example Ltd", L"Board"}}) {
    UserRecord u;
    u.name = n;
    u.fullname = full;
    u.company = co;
    u.department = dept;
    caches_.users[L"*"].push_back(u);
  }
  caches_.departments[L"*"] = {};
  // Taken from the frame's cache, so this line depends on the group node having been shown above.
  caches_.groups[L"*"] = f.m_caches.groups[L"*"];
  CGroupSelectMember p;
  p.includeGroups = 1;
  // Covers three cases: a mailbox of the list above, a group, and a mailbox of another domain
  // without a full name.
  p.selected = {{MemberItem::kMailbox, L"eve", L"", L"Eve Evans", L"", L""},
                {MemberItem::kGroup, L"board", L"", L"The Board", L"", L""},
                {MemberItem::kMailbox, L"zed", L"sales.example.org", L"", L"", L""}};
  // The returned access holds pointers to names_ and caches_, so both must outlive the picker. As
  // fixture members they do.
  p.m_source = [this]() -> std::optional<ConnectionAccess> {
    return ConnectionAccess{L"example.com", 1, {}, &names_, &caches_};
  };
  ASSERT_TRUE(p.Create());
  p.List().SelectRow(1);
  Save(p, "member-picker");
}

TEST_F(GroupsRender, SheetPagesAndMenus) {
  const char* names[] = {"1-general", "2-members",  "3-rights",
                         "4-senders", "5-managers", "6-agents"};
  // The sheets keep a pointer to this cache, so it is declared outside the loop that creates them.
  GroupStore cache;
  auto group = [](const wchar_t* name, const wchar_t* full, const wchar_t* domain = L"") {
    GroupRecord g;
    g.name = name;
    g.fullname = full;
    g.domain = domain;
    return g;
  };
  // The last entry shares the name sales with the edited group but has its own domain, so the name
  // alone does not tell the two apart.
  cache[L"*"] = {group(L"all-staff", L"All staff"), group(L"sales-east", L"Sales East"),
                 group(L"sales-west", L"Sales West"), group(L"support", L"Support"),
                 group(L"sales", L"Sales", L"sales.example.org")};
  const std::vector<MemberItem> members = {
      {MemberItem::kMailbox, L"ann", L"", L"Ann Archer", L"", L""},
      {MemberItem::kMailbox, L"bob", L"", L"Bob Baker", L"", L""},
      {MemberItem::kMailbox, L"partner", L"far.net", L"Partner, Far", L"", L""}};
  // The first pass is the add wizard with empty member and address lists, the second the modify
  // sheet with filled ones.
  for (bool wizard : {true, false}) {
    CGroupSheet sheet(wizard ? kStrAddGroup : kStrModifyGroup, mainFrame.get());
    if (wizard) sheet.SetWizardMode();
    GroupRecord rec = group(L"sales", L"Sales", L"");
    rec.description = L"Sales and marketing";
    rec.orderno = 3;
    rec.openid = L"1042";
    rec.sendmailright = 2;
    if (!wizard) sheet.m_page1.Fill(rec);
    // These are set after Fill, so it cannot overwrite them. The own key is empty in the wizard,
    // where the group does not exist yet, and "sales" in the modify sheet.
    sheet.m_page1.m_groupCache = &cache;
    sheet.m_page1.m_domainKey = L"*";
    sheet.m_page1.m_ownKey = wizard ? L"" : L"sales";
    sheet.m_page1.m_primary = L"example.com";
    sheet.m_page1.m_subGroups = L"sales-east;sales-west";
    if (!wizard) sheet.m_page3.Fill(rec);
    // The primary domain is set before any Assign, because ann and bob carry an empty domain while
    // partner names far.net.
    sheet.m_page2.m_members.SetPrimaryDomain(L"example.com");
    for (CAddressListPage* p :
         std::initializer_list<CAddressListPage*>{&sheet.m_page4, &sheet.m_page5, &sheet.m_page6})
      p->m_addresses.SetPrimaryDomain(L"example.com");
    if (!wizard) {
      sheet.m_page2.m_members.Assign(members);
      sheet.m_page4.m_addresses.Assign(
          {{MemberItem::kGroup, L"board", L"", L"The Board", L"", L""}, members[0], members[2]});
      sheet.m_page5.m_addresses.Assign({members[0]});
      sheet.m_page6.m_addresses.Assign({members[1]});
    }
    ASSERT_TRUE(sheet.Create(mainFrame.get()));
    // names has one entry for each of the six pages, so a new page needs a name at its position.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      Save(sheet, std::string(wizard ? "group-wizard-" : "group-sheet-") + names[i]);
    }
  }
  const MenuDef* def = FindMenuTemplate(kMenuGroup);
  ASSERT_NE(def, nullptr);
  const char* menus[] = {"add", "delete", "import", "export", "popup"};
  // Stops at the shorter of the two lists, so a popup beyond the five names gets no picture.
  for (size_t i = 0; i < def->popups.size() && i < std::size(menus); ++i) {
    // A copy, so the graying below does not touch the menu template.
    std::vector<MenuItemDef> items = def->popups[i].popup;
    if (i == 4)  // as the context menu shows it with no row selected
      for (MenuItemDef& it : items)
        if (it.id && it.id != kCmdAddGroup) it.flags |= kMenuGrayed;
    MenuPicture pic(items, 320);
    pic.CreatePopup(pic.Width(), pic.Height(), mainFrame.get());
    Save(pic, std::string("group-menu-245-") + menus[i]);
  }
}

}  // namespace
