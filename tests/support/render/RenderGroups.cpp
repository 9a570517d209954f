// Renders the group windows to PNG files under <build>/render/groups (`--target render` runs
// it): the group view with a nested tree, served by the group stand-in on loopback, and the
// member picker with both lists filled.
#include <array>
#include <cstdlib>
#include <filesystem>

#include "admin/groups/MemberPicker.h"
#include "admin/shell/LeftView.h"
#include "tests/groups/GroupFixture.h"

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
  state.groups["*"] = {
      {"all-staff", "All staff", "Everyone at the company", "ann;bob;carl;dora", "sales;support",
       ""},
      {"sales", "Sales", "Sales and marketing", "ann;bob", "sales-east;sales-west", ""},
      {"sales-east", "Sales East", "Eastern region", "ann", "", ""},
      {"sales-west", "Sales West", "Western region", "bob;eve", "", "mx2.example.com"},
      {"support", "Support", "Customer support", "carl;dora;g:sales", "", ""},
      {"board", "The Board", "Directors", "ann@sales.example.org;x@far.net", "", ""}};
  state.groups["*"][2].orderno = 2;
  state.groups["*"][3].orderno = 1;
  mainFrame->SetWindowSize(1200, 640);
  CChildFrame& f = OpenFrame(1, {}, L"example.com");
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeGroups);
  Save(*mainFrame, "group-view");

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
  caches_.groups[L"*"] = f.m_caches.groups[L"*"];
  CGroupSelectMember p;
  p.includeGroups = 1;
  p.selected = {{MemberItem::kMailbox, L"eve", L"", L"Eve Evans", L"", L""},
                {MemberItem::kGroup, L"board", L"", L"The Board", L"", L""},
                {MemberItem::kMailbox, L"zed", L"sales.example.org", L"", L"", L""}};
  p.m_source = [this]() -> std::optional<ConnectionAccess> {
    return ConnectionAccess{L"example.com", 1, {}, &names_, &caches_};
  };
  ASSERT_TRUE(p.Create());
  p.List().SelectRow(1);
  Save(p, "member-picker");
}

}  // namespace
