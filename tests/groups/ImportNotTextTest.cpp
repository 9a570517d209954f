// Every import of the group area handed a file that is not text: the page that takes the file
// refuses it with the warning that names it, and nothing of it is read or imported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "admin/groups/ContactFileIds.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupSheet.h"
#include "admin/groups/ImportGroupSheet.h"
#include "admin/groups/LDAPUserImportIds.h"
#include "admin/groups/LDAPUserImportSheet.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/UiTest.h"

namespace {

// A zip's first bytes, with the commas and line ends that made rows of garbage; and a file
// marked UTF-8 whose bytes are not (no NUL in it).
const std::string kZip("PK\x03\x04\x14\0\x06\0,\x08\0\0\0!\0\xDF\xA4\xD2lZ\x01\n\0\0 \x05,\r\n"
                       "\x9C\x92\xCB\x4E\xC3\x30,\x10\x45\xF7\n",
                       40);
const std::string kNotUtf8 = "\xEF\xBB\xBF# header\r\nann@main.org,\xC3\x28\xFF\xFE\r\nbob\r\n";

class ImportNotText : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAdminResources();
    RegisterGroupArea();
    dir = std::filesystem::temp_directory_path() /
          ("velmora-notext-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::wstring File(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).wstring();
  }
  // The wizard's file page, given the path and Next: it stays, with one warning naming it.
  template <class Sheet>
  void ExpectRefusedOnFilePage(Sheet& sheet, CWnd& page, int pathEdit, const std::wstring& path) {
    ui.OnModal<Sheet>([&](Sheet& s) {
      page.SetDlgItemText(pathEdit, path);
      s.ClickItem(ID_WIZNEXT);
      EXPECT_EQ(s.GetActiveIndex(), 0) << "the file page stays";
      s.ClickItem(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
  std::filesystem::path dir;
  UiTestScope ui;
};

TEST_F(ImportNotText, EveryImportRefusesTheFileWhereItIsTaken) {
  struct Import {
    const char* what;
    // runs the import with the file; true when nothing came of it
    std::function<bool(ImportNotText&, const std::wstring&)> run;
  };
  const Import imports[] = {
      {"Import Groups",
       [](ImportNotText& t, const std::wstring& path) {
         CImportGroupSheet s(nullptr);
         t.ExpectRefusedOnFilePage(s, s.m_page1, kCtlImportPath, path);
         return s.m_page2.m_groups.empty();
       }},
      {"Import Group Members",
       [](ImportNotText& t, const std::wstring& path) {
         CImportGroupMemberSheet s(nullptr);
         t.ExpectRefusedOnFilePage(s, s.m_page1, kCtlImportPath, path);
         return s.m_page2.m_groups.empty();
       }},
      {"Import Contact",
       [](ImportNotText& t, const std::wstring& path) {
         CLDAPUserImportSheet s({L"main.org"}, nullptr);
         t.ExpectRefusedOnFilePage(s, s.m_page1, kCtlContactImportPath, path);
         return s.m_path.empty() && s.m_importNames.empty() && s.m_parsed.empty();
       }},
      {"the Members page's Import",
       [](ImportNotText& t, const std::wstring& path) {
         CGroupSheet sheet(kStrAddGroup, nullptr);
         CAddGroupPage2& p = sheet.m_page2;
         p.m_members.SetPrimaryDomain(L"main.org");
         sheet.EnsurePage(&p);
         t.ui.fileAnswers.push_back(path);
         p.ClickItem(kCtlMemImport);
         return p.m_members.Items().empty();
       }},
      {"the Mail Senders page's Import",
       [](ImportNotText& t, const std::wstring& path) {
         CGroupSheet sheet(kStrAddGroup, nullptr);
         CAddressListPage& p = sheet.m_page4;
         sheet.EnsurePage(&p);
         t.ui.fileAnswers.push_back(path);
         p.ClickItem(kCtlMemImport);
         return p.m_addresses.Items().empty();
       }},
  };
  for (const auto& [name, bytes] : {std::pair{"archive.zip", kZip}, {"broken.csv", kNotUtf8}}) {
    const std::wstring path = File(name, bytes);
    for (const Import& i : imports) {
      SCOPED_TRACE(std::string(i.what) + " with " + name);
      ui.ClearBoxes();
      EXPECT_TRUE(i.run(*this, path)) << "nothing imported";
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, path + L" is not a text file. Nothing was imported from it.");
      EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
    }
  }
}

}  // namespace
