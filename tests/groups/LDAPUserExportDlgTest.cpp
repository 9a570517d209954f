// The contact export dialog: its defaults, the empty path, a failed write that leaves the
// dialog usable and the file untouched, and a written file.
#include <fstream>

#include "admin/groups/ContactFileIds.h"
#include "admin/groups/LDAPUserExportDlg.h"
#include "tests/groups/GroupFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

// Runs the contact export dialog through a scripted handler that ticks, clicks and reads it, then
// checks the message boxes and the result on disk. The handler is registered before DoModal, which
// returns once an export has succeeded. The contacts must outlive the dialog, so each test keeps
// them in a local declared before it.
class ContactExportDialog : public GroupFixture {};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST_F(ContactExportDialog, DefaultsFailuresAndTheWrittenFile) {
  ContactRecord a;
  a.cn = a.sn = L"Ann, A";
  a.mail = L"ann@far.net";
  const std::vector<ContactRecord> contacts = {a};
  const std::filesystem::path file = dir_ / "out.csv";
  // Earlier content makes the exact comparison at the end prove that the file is replaced and not
  // appended to.
  std::ofstream(file) << "old";
  int result = 0;
  ui.OnModal<CLDAPUserExportDlg>([&](CLDAPUserExportDlg& d) {
    for (int id : kCtlContactColumns) EXPECT_TRUE(d.IsDlgButtonChecked(id)) << id;
    // The first column is ticked and disabled, so the user cannot export without it.
    EXPECT_FALSE(d.IsItemEnabled(kCtlContactColumns[0]));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlContactExportHeader));
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlContactExportUtf8));
    d.ClickItem(kCtlContactExportRun);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The export file can't be empty.");
    // The folder "missing" does not exist, so the write fails; the dialog has to stay open for
    // another try.
    d.SetDlgItemText(kCtlContactExportPath, (dir_ / "missing" / "x.csv").wstring());
    d.ClickItem(kCtlContactExportRun);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, L"Export contacts failed");
    EXPECT_TRUE(d.IsItemEnabled(kCtlContactExportRun));
    EXPECT_TRUE(d.IsItemEnabled(IDCANCEL));
    // Unticks columns 2 to 18 and leaves 0 and 1, which gives the two-column header
    // "#Name,E-Mail".
    for (size_t i = 2; i < 19; ++i) d.CheckDlgButton(kCtlContactColumns[i], false);
    d.CheckDlgButton(kCtlContactExportUtf8, true);
    ui.fileAnswers.push_back(file.wstring());
    d.ClickItem(kCtlContactExportBrowse);
    d.ClickItem(kCtlContactExportRun);
  });
  CLDAPUserExportDlg dlg(L"@extra", contacts);
  result = dlg.DoModal();
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(ui.Boxes().size(), 3u);
  EXPECT_EQ(ui.Boxes()[2].text, L"Export contacts success");
  // The UTF-8 choice puts the byte order mark and the "# utf-8" line first. The name is quoted
  // because it contains a comma; the address needs no quotes.
  EXPECT_EQ(Slurp(file), "\xEF\xBB\xBF# utf-8\r\n#Name,E-Mail\r\n\"Ann, A\",ann@far.net\r\n");
}

TEST_F(ContactExportDialog, ExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  ContactRecord a;
  a.cn = a.sn = L"Ann";
  a.mail = L"ann@far.net";
  ExpectLinksAtTargetReplaced(dir_, "out.csv", 0600, [&](const std::filesystem::path& target) {
    ui.OnModal<CLDAPUserExportDlg>([&](CLDAPUserExportDlg& d) {
      d.SetDlgItemText(kCtlContactExportPath, target.wstring());
      d.ClickItem(kCtlContactExportRun);
    });
    const std::vector<ContactRecord> contacts = {a};  // the dialog keeps a reference
    CLDAPUserExportDlg dlg(L"@extra", contacts);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"Export contacts success");
    // Emptied so that the check for exactly one box also holds if the callback is run for another
    // link.
    ui.ClearBoxes();
  });
}

}  // namespace
