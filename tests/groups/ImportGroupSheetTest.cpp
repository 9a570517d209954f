// The two import wizards opened from the group view: the file page's check, the group list
// read from the chosen file (again after another file was chosen), the result page that runs
// on arrival, and the view read again only after Finish.
#include <fstream>

#include "admin/groups/GroupFileIds.h"
#include "admin/groups/ImportGroupSheet.h"
#include "tests/groups/GroupFixture.h"

namespace {

class ImportGroupWizard : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"main.org", "other.org"};
    state.groups["*"] = {{"sales", "Sales", "", "ann", "", ""}};
  }
  // Binary mode keeps "\r\n" and the byte order mark as given. The temporary stream is closed at
  // the end of its statement, so the bytes are on disk before the path is returned.
  std::wstring File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.wstring();
  }
  static std::vector<std::vector<std::wstring>> Cells(CListCtrl& list) {
    std::vector<std::vector<std::wstring>> out;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      out.emplace_back();
      for (int c = 0; c < list.GetColumnCount(); ++c) out.back().push_back(list.GetItemText(r, c));
    }
    return out;
  }
  // Counts what was recorded since the last ClearRequests; each comparison adds 0 or 1.
  size_t Sent(const std::string& code) {
    size_t n = 0;
    for (const StandInRequest& r : server.Requests()) n += r.code == code;
    return n;
  }
};

TEST_F(ImportGroupWizard, GroupsFromTheFileChosenLastAndFinishRefreshes) {
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  const std::wstring first = File("first.csv", "zeta,Z\n");
  // Covers a header line, a known group in mixed case with its member in the sixth column, a new
  // group in the second domain, and a group whose domain is not in `state.domains`.
  const std::wstring second =
      File("second.csv", "\xEF\xBB\xBF#header\r\nSales@Main.org,S,,,,bob\r\nnew@other.org,New,,,,a;b;\r\n"
                         "bad@nowhere.org\r\n");
  std::vector<std::vector<std::wstring>> listed, results;
  ui.OnModal<CImportGroupSheet>([&](CImportGroupSheet& s) {
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 0) << "no file named";
    // A failed ASSERT leaves only this handler, not the test; here it also guards the index into
    // Boxes() below.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The import file can't be empty.");
    s.m_page1.SetDlgItemText(kCtlImportPath, first);
    s.ClickItem(ID_WIZNEXT);
    // A name without a domain gets the primary one, and a row without a member column counts 0
    // members.
    EXPECT_EQ(Cells(s.m_page2.List()),
              (std::vector<std::vector<std::wstring>>{{L"zeta@main.org", L"Z", L"0"}}));
    s.ClickItem(ID_WIZBACK);
    // The answer must be queued before the click, since Browse asks for the file at once.
    ui.fileAnswers.push_back(second);
    s.m_page1.ClickItem(kCtlImportBrowse);
    s.ClickItem(ID_WIZNEXT);
    listed = Cells(s.m_page2.List());
    s.ClickItem(ID_WIZNEXT);
    // The groups were imported on arrival at this page, so there is nothing left to cancel.
    EXPECT_FALSE(s.IsItemEnabled(IDCANCEL));
    EXPECT_TRUE(s.IsItemEnabled(ID_WIZFINISH));
    results = Cells(s.m_page3.List());
    // Drops the first refresh and the import itself from the log, so that a 10515 counted below
    // can only follow Finish.
    server.ClearRequests();
    s.ClickItem(ID_WIZFINISH);
  });
  v.OnImportGroups();
  // zeta from the first file is gone, the unserved domain is left out, and the rows are sorted by
  // address in lower case. "a;b;" counts as 2: the trailing separator adds no member.
  EXPECT_EQ(listed, (std::vector<std::vector<std::wstring>>{{L"new@other.org", L"New", L"2"},
                                                           {L"sales@main.org", L"S", L"1"}}));
  EXPECT_EQ(results, (std::vector<std::vector<std::wstring>>{{L"new@other.org", L"Success."},
                                                            {L"sales@main.org", L"Success."}}));
  // The existing group keeps ann and gains bob, while the new group below stores its list just as
  // the file wrote it.
  EXPECT_EQ(state.groups["*"][0].memberlist, "ann;bob");
  EXPECT_EQ(state.groups["other.org"][0].memberlist, "a;b;");
  EXPECT_GE(Sent("10515"), 1u) << "the view is read again";
}

TEST_F(ImportGroupWizard, ButtonsTakeTheirTextsFromTheStringTable) {
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  const std::pair<int, std::wstring> texts[] = {
      {61547, L"Abbrechen"}, {61548, L"< Zur\u00fcck"}, {61549, L"Weiter >"}, {61550, L"Fertig"}};
  std::vector<StringDef> kept, translated;
  for (const auto& [id, text] : texts) {
    // The current text has to be read before ReplaceStrings overwrites it, or there would be
    // nothing to put back.
    kept.push_back({id, LoadStringRes(id)});
    translated.push_back({id, text});
  }
  ReplaceStrings(translated);
  std::vector<std::wstring> shown[2];
  ui.OnModal<CImportGroupSheet>([&](CImportGroupSheet& s) {
    for (int id : {int(IDCANCEL), int(ID_WIZBACK), int(ID_WIZNEXT), int(ID_WIZFINISH)})
      shown[0].push_back(s.GetDlgItemText(id));
    s.ClickItem(IDCANCEL);
  });
  v.OnImportGroups();
  ui.OnModal<CImportGroupMemberSheet>([&](CImportGroupMemberSheet& s) {
    for (int id : {int(IDCANCEL), int(ID_WIZBACK), int(ID_WIZNEXT), int(ID_WIZFINISH)})
      shown[1].push_back(s.GetDlgItemText(id));
    s.ClickItem(IDCANCEL);
  });
  v.OnImportMembers();
  // The old texts go back before the comparisons, so a mismatch cannot leave the German ones in
  // the table.
  ReplaceStrings(kept);
  const std::vector<std::wstring> expected = {L"Abbrechen", L"< Zur\u00fcck", L"Weiter >", L"Fertig"};
  EXPECT_EQ(shown[0], expected);
  EXPECT_EQ(shown[1], expected);
}

TEST_F(ImportGroupWizard, MembersWizardCancelledSendsNothing) {
  CGroupView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // Two rows name sales and are gathered into one group with 2 members; ghost does not exist on
  // the server.
  const std::wstring file = File("m.csv", "sales,bob\nsales,cy\nghost,x\n");
  ui.OnModal<CImportGroupMemberSheet>([&](CImportGroupMemberSheet& s) {
    s.m_page1.SetDlgItemText(kCtlImportPath, file);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(Cells(s.m_page2.List()),
              (std::vector<std::vector<std::wstring>>{{L"ghost@main.org", L"1"},
                                                      {L"sales@main.org", L"2"}}));
    server.ClearRequests();
    s.ClickItem(IDCANCEL);
  });
  v.OnImportMembers();
  EXPECT_TRUE(server.Requests().empty());

  // The same file again, this time carried through to Finish, with a handler registered for this
  // second opening.
  ui.OnModal<CImportGroupMemberSheet>([&](CImportGroupMemberSheet& s) {
    s.m_page1.SetDlgItemText(kCtlImportPath, file);
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(Cells(s.m_page3.List()),
              (std::vector<std::vector<std::wstring>>{{L"ghost@main.org", L"Failed! not found the group."},
                                                      {L"sales@main.org", L"Success."}}));
    s.ClickItem(ID_WIZFINISH);
  });
  v.OnImportMembers();
  // bob and cy are both appended to ann, so the failure of ghost, which is listed first, did not
  // stop the rest.
  EXPECT_EQ(state.groups["*"][0].memberlist, "ann;bob;cy");
}

}  // namespace
