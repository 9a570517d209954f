// Renders the pages of the two group import wizards under <build>/render/groups: the file
// page, the group list read from a small file and the result page after its run against the
// group stand-in.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/groups/GroupFileIds.h"
#include "admin/groups/ImportGroupSheet.h"
#include "tests/groups/GroupFixture.h"

namespace {

namespace fs = std::filesystem;

class GroupImportsRender : public GroupFixture {
 protected:
  void Save(CWnd& w, const std::string& name) {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "groups";
    fs::create_directories(out);
    fs::path p = out / (name + ".png");
    EXPECT_TRUE(w.SaveImage(p.wstring())) << p;
  }
  template <class Sheet>
  void Pages(Sheet& sheet, const std::string& stem, const std::string& bytes) {
    const fs::path file = dir_ / (stem + ".csv");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // sheet opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    sheet.Prepare({{L"example.com", L"sales.example.org"}, L"example.com"}, Frame().m_caches);
    sheet.m_page1.m_path = file.wstring();
    ASSERT_TRUE(sheet.Create(mainFrame.get()));
    const char* names[] = {"1-file", "2-list", "3-result"};
    for (int i = 0; i < 3; ++i) {
      sheet.SetActivePage(i);
      Save(sheet, stem + "-" + names[i]);
    }
  }
  // Needs an open frame, because back() on an empty list is undefined. BothWizards opens one
  // before it calls Pages.
  CChildFrame& Frame() { return *frames_.back(); }
};

TEST_F(GroupImportsRender, BothWizards) {
  state.primary = "example.com";
  state.domains = {"example.com", "sales.example.org"};
  state.groups["*"] = {{"sales", "Sales", "", "ann;bob", "", ""},
                       {"support", "Support", "", "carl", "", ""}};
  CGroupView& v = View(OpenFrame(1, {}, L"example.com"));
  ASSERT_TRUE(v.Refresh());
  {
    CImportGroupSheet sheet(mainFrame.get());
    // Mixes an existing group with new ones: sales is in the state above, while all-staff and east
    // are not, and east belongs to the second domain.
    Pages(sheet, "group-import",
          "\xEF\xBB\xBF#groupemail,fullname\r\n"
          "sales@example.com,Sales,,,,dora\r\n"
          "all-staff@example.com,All staff,Everyone,,,ann;bob;carl;dora\r\n"
          "east@sales.example.org,Sales East,,,,ann@sales.example.org\r\n");
  }
  {
    CImportGroupMemberSheet sheet(mainFrame.get());
    // Here ann is already in sales, eve and frank are new to support, and board is not a group in
    // the state.
    Pages(sheet, "group-member-import",
          "support,eve\r\nsupport,frank\r\nsales,ann\r\nboard,x@far.net\r\n");
  }
}

}  // namespace

#include "admin/groups/LDAPUserExportDlg.h"

namespace {

TEST_F(GroupImportsRender, ContactExportDialog) {
  std::vector<ContactRecord> none;
  CLDAPUserExportDlg dlg(L"example.com", none, mainFrame.get());
  dlg.m_path = L"/home/admin/example.com-contacts.csv";
  ASSERT_TRUE(dlg.Create(mainFrame.get()));
  Save(dlg, "contact-export");
}

}  // namespace
