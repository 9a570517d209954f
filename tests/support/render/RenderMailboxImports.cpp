// Renders the mailbox import wizards and the export dialog under <build>/render/mailboxes:
// the file wizard's three pages with a mapped file and its results, the directory wizard with
// users listed and chosen, and the export dialog.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/mailboxes/ExportUserDlg.h"
#include "admin/mailboxes/ImportNTUserSheet.h"
#include "admin/mailboxes/ImportUserSheet.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "shared/codec/TextConv.h"
#include "tests/mailboxes/MailboxFixture.h"

namespace {

namespace fs = std::filesystem;

// Walks the import wizards and the export dialog through their steps without user input and saves
// a picture after the steps worth seeing. Ready seeds the server state and hands back a refreshed
// user view, whose domain list both wizards take in Prepare before their windows are created. Work
// that a wizard does on a timer is started by firing that timer by hand, so the result page can be
// saved straight afterwards. Save also reports layout problems as test failures, which makes the
// pictures a layout check as well.
class MailboxImportsRender : public MailboxFixture {
 protected:
  // Uses non-fatal checks, so one bad picture or layout does not keep the later ones from being
  // made. Without the environment variable the pictures go below the current directory.
  void Save(CWnd& w, const std::string& name) {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "mailboxes";
    fs::create_directories(out);
    fs::path p = out / (name + ".png");
    EXPECT_TRUE(w.SaveImage(p.wstring())) << p;
    for (const std::wstring& problem : LayoutProblems(w))
      ADD_FAILURE() << name << ": " << WideToUtf8(problem);
  }
  // The state has to be filled before Refresh, which loads the view the wizards are prepared from.
  // The mailbox anna exists here so that the anna row of the CSV file meets a name already taken.
  CUserView& Ready() {
    state->AddDomain({"example.com", 1, "", 0, 0, 0, {{"everyonegroup", "1"}}});
    state->AddDomain({"sales.example.org", 0, "", 0, 0, 0});
    state->AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna Andersson"}}));
    CUserView& v = View(OpenFrame(1, {}, L"example.com"));
    EXPECT_TRUE(v.Refresh());
    return v;
  }
};

TEST_F(MailboxImportsRender, FileWizard) {
  CUserView& v = Ready();
  const fs::path file = dir_ / "users.csv";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // wizard opens it. The rows cover different cases: bert has no password, anna exists already,
  // carl names another domain and has a comma inside a quoted field, and the last name contains a
  // space.
  std::ofstream(file, std::ios::binary)
      << "\xEF\xBB\xBF#Mailbox,Password,Full name,Department,Home address ,Max. MailQuota,"
         "Used MailQuota,Create Date,Shoe size\r\n"
         "bert,,Bert Berg,Sales,,104857600,0,2024/03/05,44\r\n"
         "anna,Secret1,Anna Andersson,,,0,0,,\r\n"
         "carl@sales.example.org,,Carl,,\"1 Main St, Springfield\",0,0,,\r\n"
         "bad name,,,,,,,,\r\n";
  CImportUserSheet sheet(kStrImportUsers, mainFrame.get());
  sheet.Prepare(v.Domains(), L"example.com", {}, L"example.com");
  sheet.m_page1.m_path = file.wstring();
  ASSERT_TRUE(sheet.Create(mainFrame.get()));
  Save(sheet, "import-file-1-file");
  sheet.ClickItem(ID_WIZNEXT);
  Save(sheet, "import-file-2-field-map");
  sheet.m_page2.SelectComboItem(kCtlMbxImportPasswordMode, 3);
  sheet.ClickItem(ID_WIZNEXT);
  sheet.m_page3.m_pauseMs = 0;
  // The answer is queued before the timer fires, because a question raised during the import would
  // come up inside that call.
  ui.AnswerNext(IDNO);
  ui.FireTimer(&sheet.m_page3, 1);
  Save(sheet, "import-file-3-result");
}

TEST_F(MailboxImportsRender, DirectoryWizardAndExport) {
  CUserView& v = Ready();
  state->SetDirectoryUsers({{{"name", "jsmith"}, {"fullname", "John Smith"}},
                            {{"name", "adoe"}, {"fullname", "Ann Doe"}},
                            {{"name", "mlee"}, {"fullname", "Mei Lee"}},
                            {{"name", "okim"}, {"fullname", "Oskar Kim"}}});
  {
    // The block destroys this sheet before the export dialog is created on the same main frame.
    CImportNTUserSheet sheet(kStrImportUsers, mainFrame.get());
    sheet.Prepare(v.Domains(), L"example.com", {}, L"example.com");
    ASSERT_TRUE(sheet.Create(mainFrame.get()));
    CImportNTUserPage1& p = sheet.m_page1;
    p.SetDlgItemText(kCtlNtPath, L"LDAP://dc=example,dc=com");
    p.SetDlgItemText(kCtlNtAccount, L"reader");
    p.SetDlgItemText(kCtlNtPassword, L"secret");
    p.ClickItem(kCtlNtListUsers);
    p.Users().SelectRow(0);
    p.Users().SelectRow(2);
    p.ClickItem(kCtlNtAdd);
    Save(sheet, "import-directory-1-users");
    sheet.ClickItem(ID_WIZNEXT);
    sheet.m_page2.m_pauseMs = 0;
    ui.FireTimer(&sheet.m_page2, 1);
    Save(sheet, "import-directory-2-result");
  }
  CExportUserDlg dlg(mainFrame.get());
  dlg.m_domain = L"example.com";
  dlg.m_path = (dir_ / "example.com-users.csv").wstring();
  ASSERT_TRUE(dlg.Create(mainFrame.get()));
  Save(dlg, "export-users");
}

}  // namespace
