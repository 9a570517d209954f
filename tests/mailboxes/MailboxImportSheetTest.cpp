// The import wizards and the export dialog opened from the mailbox view: the file page's
// check, the field map read from the chosen file, the password check, the result page that
// runs 500 ms after it is shown, the saved passwords, the directory lists, the export file
// and its failures, and a domain exported and imported back.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "admin/mailboxes/ExportUserDlg.h"
#include "admin/mailboxes/ImportNTUserSheet.h"
#include "admin/mailboxes/ImportUserSheet.h"
#include "admin/mailboxes/MailboxExport.h"
#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/shell/CsvFile.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "tests/mailboxes/MailboxFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

using Cells = std::vector<std::vector<std::wstring>>;

class MailboxImportSheetTest : public MailboxFixture {
 protected:
  CUserView& Ready() {
    state->AddDomain({"example.com", 1, "", 0, 0, 0, {{"everyonegroup", "1"}, {"pwdlength", "6"}}});
    state->AddDomain({"other.org", 0, "", 0, 0, 0});
    state->AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna A"}}));
    CUserView& v = View(OpenFrame());
    EXPECT_TRUE(v.Refresh());
    ui.ClearBoxes();
    return v;
  }
  std::wstring File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.wstring();
  }
  static std::string Read(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static Cells Rows(CListCtrl& list) {
    Cells out;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      out.emplace_back();
      for (int c = 0; c < list.GetColumnCount(); ++c) out.back().push_back(list.GetItemText(r, c));
    }
    return out;
  }
  static std::vector<std::wstring> MapNames(CListCtrl& map) {
    std::vector<std::wstring> out;
    for (int r = 0; r < map.GetItemCount(); ++r)
      out.push_back((map.GetCheck(r) ? L"+" : L"-") + map.GetItemText(r, 2));
    return out;
  }
  // Runs the result page's start as the timer would.
  void FireRun(CImportResultList& page) {
    unsigned ms = 0;
    ASSERT_TRUE(ui.HasTimer(&page, 1, &ms));
    EXPECT_EQ(ms, 500u);
    page.m_pauseMs = 0;
    ASSERT_TRUE(ui.FireTimer(&page, 1));
  }
};

TEST_F(MailboxImportSheetTest, FileWizardMapsRunsAndSavesThePasswords) {
  CUserView& v = Ready();
  const std::wstring first = File("first.csv", "#Mailbox,Company\r\nzed\r\n");
  const std::wstring second =
      File("second.csv", "# UTF-8\r\n#Mailbox,Password,Full name,Shoe size\r\n"
                         "Bert,,Bert B,44\r\nanna@example.com,x,,\r\ncarl@other.org,Own1,C\r\n");
  const std::wstring saved = (dir_ / "out" / "import_result").wstring();
  std::filesystem::create_directories(dir_ / "out");
  Cells results;
  ui.OnModal<CImportUserSheet>([&](CImportUserSheet& s) {
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The import file can't be empty.");
    s.m_page1.SetDlgItemText(kCtlMbxImportPath, first);
    s.ClickItem(ID_WIZNEXT);
    CListCtrl& map = s.m_page2.FieldMap();
    EXPECT_EQ(MapNames(map), (std::vector<std::wstring>{L"+Mailbox", L"+Company"}));
    EXPECT_EQ(map.GetCellChoiceRows(0, 2), 10);
    // the header box ticks every row, the next click clears them all
    map.SetCheck(0, false);
    map.ClickColumn(0);
    EXPECT_TRUE(map.GetHeaderCheck());
    EXPECT_TRUE(map.GetCheck(0) && map.GetCheck(1));
    map.ClickColumn(0);
    EXPECT_FALSE(map.GetCheck(0) || map.GetCheck(1));
    // back, another file: read afresh, each column once
    s.ClickItem(ID_WIZBACK);
    ui.fileAnswers.push_back(second);
    s.m_page1.ClickItem(kCtlMbxImportBrowse);
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZBACK);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_TRUE(s.m_page2.m_utf8);
    EXPECT_EQ(MapNames(map),
              (std::vector<std::wstring>{L"+Mailbox", L"+Password", L"+Full name", L"-"}));
    EXPECT_EQ(s.m_page2.ComboGetText(kCtlMbxImportDomain,
                                     s.m_page2.ComboGetCurSel(kCtlMbxImportDomain)),
              L"example.com");
    // the fixed password: empty, then too short for the default policy of the domain
    ui.ClearBoxes();
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"Fixed password can't be empty.");
    s.m_page2.SetDlgItemText(kCtlMbxImportFixedPassword, L"ab1");
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, L"Password length should be at least 6 characters.");
    // random passwords need none
    s.m_page2.SelectComboItem(kCtlMbxImportPasswordMode, 3);
    EXPECT_FALSE(s.m_page2.IsItemEnabled(kCtlMbxImportFixedPassword));
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(s.GetActiveIndex(), 2);
    EXPECT_EQ(s.m_page2.m_keys, (std::vector<std::wstring>{L"mailbox", L"password", L"fullname", L""}));
    EXPECT_FALSE(s.IsItemEnabled(IDCANCEL));
    EXPECT_TRUE(s.m_page3.List().GetItemCount() == 0) << "not before the timer";
    ui.AnswerNext(IDYES);
    ui.fileAnswers.push_back((dir_ / "no" / "such" / "x.txt").wstring());  // fails: asked again
    ui.fileAnswers.push_back(saved);
    ui.ClearBoxes();
    FireRun(s.m_page3);
    results = Rows(s.m_page3.List());
    s.ClickItem(ID_WIZFINISH);
  });
  const size_t listed = Count("10415");
  v.OnImportFromFile();
  EXPECT_EQ(Count("10415"), listed + 1) << "Finish reads the list again";
  EXPECT_EQ(results, (Cells{{L"bert@example.com", L"Success."},
                            {L"anna@example.com", L"Failed! The same name has existed."},
                            {L"carl@other.org", L"Success."}}));
  ASSERT_GE(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Do you save the random password?");
  EXPECT_EQ(ui.Boxes()[1].text, L"Export failed.");
  const std::string file = Read(saved + L".txt");
  const auto adds = state->Handled("10410");
  ASSERT_EQ(adds.size(), 3u);
  EXPECT_EQ(file, "\xEF\xBB\xBFMailbox,Password,Full name\r\nbert@example.com," +
                      adds[0].Value("password") + ",Bert B\r\n");
  struct stat st{};
  ASSERT_EQ(stat(std::filesystem::path(saved + L".txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // the everyone group of the primary domain: members without a domain, an empty domain
  EXPECT_EQ(state->GroupMemberTexts(),
            (std::map<std::string, std::vector<std::string>>{{"everyone@", {"bert"}}}));
}

// The line page two reads as the header is never imported, with or without its "#".
TEST_F(MailboxImportSheetTest, HeaderLineIsNeverImported) {
  CUserView& v = Ready();
  const std::pair<std::string, std::string> files[] = {
      {"plain.csv", "name,password,fullname\r\nbert,Bert-Pass-1,Bert B\r\n"},
      {"marked.csv", "#name,password,fullname\r\nbert,Bert-Pass-1,Bert B\r\n"},
      {"utf8.csv", "# utf-8\r\nname,password,fullname\r\nbert,Bert-Pass-1,Bert B\r\n"},
  };
  for (const auto& [name, bytes] : files) {
    state = std::make_unique<MailboxStandIn>(server);
    state->AddDomain({"example.com", 1, "", 0, 0, 0});
    Cells results;
    ui.OnModal<CImportUserSheet>([&](CImportUserSheet& s) {
      s.m_page1.SetDlgItemText(kCtlMbxImportPath, File(name, bytes));
      s.ClickItem(ID_WIZNEXT);
      CListCtrl& map = s.m_page2.FieldMap();
      ASSERT_EQ(map.GetItemCount(), 3);
      EXPECT_EQ(map.GetItemText(0, 1), L"name");
      // the administrator maps "name" and "fullname" by hand
      map.SetCheck(0, true);
      map.SetCellChoices(0, 2, FieldMapChoices(), 1);
      map.SetCheck(2, true);
      map.SetCellChoices(2, 2, FieldMapChoices(), 5);
      s.m_page2.SelectComboItem(kCtlMbxImportPasswordMode, 1);
      s.ClickItem(ID_WIZNEXT);
      ASSERT_EQ(s.GetActiveIndex(), 2);
      EXPECT_EQ(s.m_page2.m_keys,
                (std::vector<std::wstring>{L"mailbox", L"password", L"fullname"}));
      FireRun(s.m_page3);
      results = Rows(s.m_page3.List());
      s.ClickItem(ID_WIZFINISH);
    });
    v.OnImportFromFile();
    EXPECT_EQ(results, (Cells{{L"bert@example.com", L"Success."}})) << name;
    const auto adds = state->Handled("10410");
    ASSERT_EQ(adds.size(), 1u) << name;
    EXPECT_EQ(adds[0].Value("name"), "bert");
    EXPECT_EQ(adds[0].Value("fullname"), "Bert B");
  }
}

TEST_F(MailboxImportSheetTest, UnreadableFileGivesOneRow) {
  CUserView& v = Ready();
  const std::wstring missing = (dir_ / "gone.csv").wstring();
  Cells results;
  ui.OnModal<CImportUserSheet>([&](CImportUserSheet& s) {
    s.m_page1.SetDlgItemText(kCtlMbxImportPath, missing);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.m_page2.FieldMap().GetItemCount(), 0);
    s.m_page2.SelectComboItem(kCtlMbxImportPasswordMode, 1);
    s.ClickItem(ID_WIZNEXT);
    FireRun(s.m_page3);
    results = Rows(s.m_page3.List());
  });
  v.OnImportFromFile();
  EXPECT_EQ(results, (Cells{{missing, L"Failed."}}));
  EXPECT_TRUE(state->Handled("10410").empty());
}

// A file that is not text (a NUL byte; bytes marked UTF-8 that are not) is refused on the page
// that takes it, with the warning naming it: no field map of garbage, nothing added.
TEST_F(MailboxImportSheetTest, AFileThatIsNotTextIsRefusedOnTheFilePage) {
  CUserView& v = Ready();
  for (const std::string& bytes :
       {std::string("PK\x03\x04\x14\0\x06\0,\x08\0\0\0!\0\xDF\xA4\xD2lZ\x01\n\0,\x05\r\n", 28),
        std::string("# utf-8\r\n#Mailbox,Full name\r\nbert,B\xE9la\r\n")}) {
    const std::wstring path = File("users.csv", bytes);
    ui.ClearBoxes();
    ui.OnModal<CImportUserSheet>([&](CImportUserSheet& s) {
      s.m_page1.SetDlgItemText(kCtlMbxImportPath, path);
      s.ClickItem(ID_WIZNEXT);
      EXPECT_EQ(s.GetActiveIndex(), 0) << "the file page stays";
      EXPECT_TRUE(s.m_page2.m_columns.empty()) << "no columns read";
      s.ClickItem(IDCANCEL);
    });
    v.OnImportFromFile();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, path + L" is not a text file. Nothing was imported from it.");
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  }
  EXPECT_TRUE(state->Handled("10410").empty());
}

TEST_F(MailboxImportSheetTest, DirectoryWizard) {
  CUserView& v = Ready();
  state->SetDirectoryUsers({{{"name", "JSmith"}, {"fullname", "John Smith"}},
                            {{"name", "adoe"}, {"fullname", "Ann Doe"}},
                            {{"name", "bad name"}}});
  const std::wstring saved = (dir_ / "nt.txt").wstring();
  Cells chosen, results;
  ui.OnModal<CImportNTUserSheet>([&](CImportNTUserSheet& s) {
    CImportNTUserPage1& p = s.m_page1;
    p.ClickItem(kCtlNtListUsers);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The AD domain/path can't empty!");
    EXPECT_FALSE(p.IsItemEnabled(kCtlMbxImportFixedPassword));
    p.SetDlgItemText(kCtlNtPath, L"LDAP://dc=x");
    p.SetDlgItemText(kCtlNtAccount, L"reader");
    p.SetDlgItemText(kCtlNtPassword, L"pw");
    state->SetDirectoryUsers({{{"name", "x"}}}, 5);  // refused: lists stay empty
    p.ClickItem(kCtlNtListUsers);
    EXPECT_EQ(p.Users().GetItemCount(), 0);
    state->SetDirectoryUsers({{{"name", "JSmith"}, {"fullname", "John Smith"}},
                              {{"name", "adoe"}, {"fullname", "Ann Doe"}},
                              {{"name", "bad name"}}});
    p.ClickItem(kCtlNtListUsers);
    EXPECT_EQ(Rows(p.Users()), (Cells{{L"JSmith", L"John Smith"}, {L"adoe", L"Ann Doe"},
                                      {L"bad name", L""}}));
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 0) << "nobody chosen";
    p.Users().SelectRow(0);
    p.ClickItem(kCtlNtAdd);
    p.Users().ClearSelection();
    for (int r : {0, 1, 2}) p.Users().SelectRow(r);
    p.ClickItem(kCtlNtAdd);  // JSmith again: kept once
    EXPECT_EQ(p.m_chosen, (std::vector<std::wstring>{L"JSmith", L"adoe", L"bad name"}));
    p.Chosen().ClearSelection();
    p.Chosen().SelectRow(0);
    p.Chosen().SelectRow(2);
    p.ClickItem(kCtlNtRemove);
    EXPECT_EQ(p.m_chosen, (std::vector<std::wstring>{L"adoe"}));
    p.Users().ClearSelection();
    for (int r : {0, 2}) p.Users().SelectRow(r);
    p.ClickItem(kCtlNtAdd);
    chosen = Rows(p.Chosen());
    for (CListCtrl* l : {&p.Users(), &p.Chosen()})
      for (int r = 0; r < l->GetItemCount(); ++r) EXPECT_EQ(l->GetItemImage(r), 37) << r;
    p.SelectComboItem(kCtlMbxImportDomain, p.ComboFindString(kCtlMbxImportDomain, L"other.org"));
    p.SelectComboItem(kCtlMbxImportPasswordMode, 3);
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(s.GetActiveIndex(), 1);
    ui.AnswerNext(IDYES);
    ui.fileAnswers.push_back(saved);
    FireRun(s.m_page2);
    results = Rows(s.m_page2.List());
    s.ClickItem(ID_WIZFINISH);
  });
  v.OnImportFromWindows();
  EXPECT_EQ(chosen, (Cells{{L"adoe", L"Ann Doe"}, {L"JSmith", L"John Smith"}, {L"bad name", L""}}));
  EXPECT_EQ(results, (Cells{{L"adoe@other.org", L"Success."},
                            {L"JSmith@other.org", L"Success."},
                            {L"bad name@other.org", L"Failed! Invalid address."}}));
  const auto adds = state->Handled("10410");
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].Value("authtype"), "0");
  EXPECT_EQ(Read(saved), "\xEF\xBB\xBFMailbox,Password,Full name\r\nadoe@other.org," +
                             adds[0].Value("password") + ",Ann Doe\r\nJSmith@other.org," +
                             adds[1].Value("password") + ",John Smith\r\n");
}

// Writes bytes to path in a child process whose file-size limit is limit bytes.
bool WriteUnderLimit(const std::string& path, const std::string& bytes, rlim_t limit) {
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(WriteFileReplacing(path, bytes) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(MailboxImportSheetTest, ExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  state->AddMailbox("*", Mbx(1, "anna", {}));
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  ui.ClearBoxes();
  ExpectLinksAtTargetReplaced(dir_, "users.csv", 0600, [&](const std::filesystem::path& target) {
    ui.OnModal<CExportUserDlg>([&](CExportUserDlg& d) {
      ui.fileAnswers.push_back(target.wstring());
      d.ClickItem(kCtlExportBrowse);
      d.ClickItem(kCtlExportRun);
    });
    v.OnExport();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
    ui.ClearBoxes();
  });
}

TEST_F(MailboxImportSheetTest, ExportDialog) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  state->AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna, A"}, {"status", "2"}}));
  state->AddMailbox("*", Mbx(2, "away", {{"mailhost", "mx2"}}));
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  ui.ClearBoxes();
  const std::wstring path = (dir_ / "example.com-users.csv").wstring();
  ui.OnModal<CExportUserDlg>([&](CExportUserDlg& d) {
    d.ClickItem(kCtlExportRun);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The export file can't be empty.");
    ui.fileAnswers.push_back(path);
    d.ClickItem(kCtlExportBrowse);
    d.CheckDlgButton(kCtlExportUtf8, true);
    d.ClickItem(kCtlExportRun);
  });
  v.OnExport();
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[1].text, L"Export success.");
  const std::string bytes = Read(path);
  EXPECT_EQ(bytes, ExportFileBytes(v.ShownRows(), L"example.com", true));
  EXPECT_NE(bytes.find("\r\nanna@example.com,,\"Anna, A\",0,pending,"), std::string::npos);
  EXPECT_EQ(bytes.find("away"), std::string::npos);
  // a write that fails part way leaves the old file; the dialog says so and stays open
  EXPECT_FALSE(WriteUnderLimit(WideToUtf8(path), std::string(1 << 20, 'x'), 4096));
  EXPECT_EQ(Read(path), bytes);
  ui.ClearBoxes();
  bool stayed = false;
  ui.OnModal<CExportUserDlg>([&](CExportUserDlg& d) {
    d.SetDlgItemText(kCtlExportPath, (dir_ / "no" / "dir.csv").wstring());
    d.ClickItem(kCtlExportRun);
    stayed = d.IsItemEnabled(kCtlExportRun);
  });
  v.OnExport();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export failed.");
  EXPECT_TRUE(stayed);
}

TEST_F(MailboxImportSheetTest, ExportedDomainImportsBackIntoTheSameMailboxes) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  const StandInFields values = {
      {"password", "{md5}abc"},       {"fullname", "Doe, \"J\""},   {"authtype", "2"},
      {"status", "1"},                {"mobile", "555"},            {"company", "Acme, Inc"},
      {"department", "Sales:12"},     {"jobtitle", "Boss"},         {"office", "B2"},
      {"officephone", "1"},           {"homeaddress", "1 Main St, Springfield"},
      {"homephone", "2"},             {"mailquota", "104857600"},   {"mailcount", "500"},
      {"ftpquota", "2097152"},        {"ftpcount", "40"},           {"createtime", "1709596800"},
      {"expiretime", "1735776000"},   {"usedmailquota", "77"}};
  state->AddMailbox("*", Mbx(1, "anna", values));
  state->AddMailbox("*", Mbx(2, "bert", {{"password", "plain"}}));
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  const std::wstring path = (dir_ / "round.csv").wstring();
  ASSERT_TRUE(WriteFileReplacing(WideToUtf8(path), ExportFileBytes(v.ShownRows(), L"example.com", false)));
  const std::vector<UserRecord> exported = v.ShownRows();
  state = std::make_unique<MailboxStandIn>(server);  // the domain emptied
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  ui.OnModal<CImportUserSheet>([&](CImportUserSheet& s) {
    s.m_page1.SetDlgItemText(kCtlMbxImportPath, path);
    s.ClickItem(ID_WIZNEXT);
    int mapped = 0;
    CListCtrl& map = s.m_page2.FieldMap();
    for (int r = 0; r < map.GetItemCount(); ++r)
      mapped += map.GetCheck(r) && !map.GetItemText(r, 2).empty();
    EXPECT_EQ(map.GetItemCount(), 24);
    EXPECT_EQ(mapped, 19);
    s.m_page2.SelectComboItem(kCtlMbxImportPasswordMode, 1);
    s.ClickItem(ID_WIZNEXT);
    FireRun(s.m_page3);
    s.ClickItem(ID_WIZFINISH);
  });
  v.OnImportFromFile();
  const auto adds = state->Handled("10410");
  ASSERT_EQ(adds.size(), 2u);
  const StandInRequest& a = adds[0];
  for (const auto& [k, val] : values) {
    if (k == "usedmailquota") continue;  // not imported
    std::string expect = val;
    if (k == "password") expect = EncodeKeyField("anna", "{md5}abc");
    if (k == "department") expect = "Sales";
    EXPECT_EQ(a.Value(k), expect) << k;
  }
  EXPECT_EQ(a.Value("name"), "anna");
  EXPECT_EQ(adds[1].Value("password"), EncodeKeyField("bert", "plain"));
}

}  // namespace
