// The system information view against the stand-in's 19615 reply: the rows per administrator
// type and element order, the run-time texts, the counts, the disk-space warnings, failures
// that keep the rows, and the two link rows.
#include "admin/monitoring/SystemInfoView.h"
#include "tests/monitoring/MonitoringFixture.h"

namespace {

// Feeds system information replies to the view and compares the resulting rows, warning boxes and
// opened links. InfoReply writes the elements in the order given, without escaping, and can leave
// out the result element. The shared full set of elements carries no disk flag, so a test that
// wants a warning copies the set and appends one. View tests put the reply in the model and the
// administrator type in the frame before the node is shown, since the first load uses both; one
// test calls the row builder directly instead.
std::string InfoReply(const std::vector<std::pair<std::string, std::string>>& elements,
                      bool withResult = true) {
  std::string body = withResult ? "<protocol>\r\n<result>success</result>\r\n" : "<protocol>\r\n";
  for (auto& [k, v] : elements) body += "<" + k + ">" + v + "</" + k + ">\r\n";
  return body + "</protocol>\r\n";
}

// The order differs from the table on purpose, to show that rows do not follow the reply. Some
// values are edge cases: lower-case run-time marks, a mark without a space before it, and a count
// with a trailing letter.
const std::vector<std::pair<std::string, std::string>> kFull = {
    {"haveusercount", "1520"},        {"vqruntime", "3 DD 4 HH 5 MM 6 SS"},
    {"osruntime", "dd hh 7SS"},       {"mailstorediskfree", "40 GB"},
    {"mailstoredisktotal", "100 GB"}, {"systemdiskfree", "9 GB"},
    {"systemdisktotal", "50 GB"},     {"memoryfree", "2 GB"},
    {"memorytotal", "8 GB"},          {"operation", "Linux 6.1"},
    {"havedomaincount", "12x"},       {"productname", "Velmora Mail Server"}};

class SystemInfoTest : public MonitoringFixture {
 protected:
  // The reply and the type must be set before ShowNode, which performs the first load.
  CSystemInfoView& Shown(const std::string& reply, int adminType, CChildFrame** frame = nullptr) {
    model.systemInfoReply = reply;
    CChildFrame& f = OpenFrame();
    f.m_data.adminType = adminType;
    f.ShowNode(kNodeSystemInfo);
    if (frame) *frame = &f;
    auto* v = dynamic_cast<CSystemInfoView*>(f.GetNodeView(kNodeSystemInfo));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static std::vector<std::wstring> Rows(CSystemInfoView& v) {
    std::vector<std::wstring> out;
    for (int r = 0; r < v.List().GetItemCount(); ++r)
      out.push_back(v.List().GetItemText(r, 0) + L"=" + v.List().GetItemText(r, 1));
    return out;
  }
};

TEST_F(SystemInfoTest, RowsOfASuperAdministratorInTableOrder) {
  CSystemInfoView& v = Shown(InfoReply(kFull), kSuperAdmin);
  // The mailbox count comes first in the reply but twelfth in the list. Only the upper-case marks
  // DD, HH, MM and SS turn into words, so "dd hh 7SS" becomes "dd hh 7seconds", and "12x" keeps
  // its leading digits, 12. The last two rows do not come from the reply.
  EXPECT_EQ(
      Rows(v),
      (std::vector<std::wstring>{
          L"Product name=Velmora Mail Server", L"OS=Linux 6.1", L"Total memory=8 GB",
          L"Free memory=2 GB", L"Total disk space of the system=50 GB",
          L"Free disk space of the system=9 GB", L"Total disk space of the mail store =100 GB",
          L"Free disk space of the mail store=40 GB", L"OS runtime=dd hh 7seconds",
          L"Mail server runtime=3 days 4 hours 5 minutes 6 seconds",
          L"The number of assigned domains=12", L"The number of assigned mailboxes=1520",
          L"Official website=https://www.velmora.example",
          L"Support E-Mail=support@velmora.example"}));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SystemInfoTest, RowsAboveMissingAndOtherAdministrators) {
  // No result element, and many elements missing: the row builder works without either.
  const auto partial = InfoReply({{"vqruntime", "1 DD"},
                                  {"memorytotal", "4 GB"},
                                  {"haveusercount", "abc"},
                                  {"productname", "P"}},
                                 false);
  int warning = 0;
  auto rows = SystemInfoRows(partial, kSuperAdmin, warning);
  std::vector<std::wstring> captions;
  for (auto& r : rows) captions.push_back(r.caption + L"=" + r.value);
  // A missing text element drops its row, but a missing or unreadable count still shows as 0. The
  // unit keeps its plural, as in "1 days".
  EXPECT_EQ(captions,
            (std::vector<std::wstring>{
                L"Product name=P", L"Total memory=4 GB", L"Mail server runtime=1 days",
                L"The number of assigned domains=0", L"The number of assigned mailboxes=0",
                L"Official website=https://www.velmora.example",
                L"Support E-Mail=support@velmora.example"}));
  for (int type : {kDomainAdmin, kRoleAdmin}) {
    auto full = kFull;
    // The flag would raise a warning for a super administrator; the other types must get the
    // number 0 along with their three rows.
    full.push_back({"disklimitflag", "1"});
    rows = SystemInfoRows(InfoReply(full), type, warning);
    ASSERT_EQ(rows.size(), 3u) << type;
    EXPECT_EQ(rows[0].caption, L"Product name");
    EXPECT_EQ(rows[1].caption, L"Official website");
    EXPECT_EQ(rows[2].caption, L"Support E-Mail");
    EXPECT_EQ(warning, 0) << type;
  }
  // Without a type even the two link rows are left out.
  EXPECT_TRUE(SystemInfoRows(InfoReply(kFull), 0, warning).empty()) << "no type yet: nothing";
}

TEST_F(SystemInfoTest, DiskSpaceWarnings) {
  // A null flag leaves the element out, and box 0 means no box may open. Flags 1 to 4 map to
  // consecutive string ids, so 3 gives 62940; 0 and the unknown 7 stay silent.
  struct {
    const char* flag;
    int box;
  } cases[] = {{nullptr, 0}, {"0", 0},     {"1", 62938}, {"2", 62939},
               {"3", 62940}, {"4", 62941}, {"7", 0}};
  CChildFrame* f = nullptr;
  CSystemInfoView& v = Shown(InfoReply(kFull), kSuperAdmin, &f);
  for (auto& c : cases) {
    auto elements = kFull;
    if (c.flag) elements.push_back({"disklimitflag", c.flag});
    model.systemInfoReply = InfoReply(elements);
    // Boxes from the previous load must go first, or the count below would include them.
    ui.ClearBoxes();
    // A warning does not make the load fail: it returns true and the 14 rows are there.
    EXPECT_TRUE(v.Refresh());
    EXPECT_EQ(v.List().GetItemCount(), 14);
    if (c.box == 0) {
      EXPECT_TRUE(ui.Boxes().empty()) << (c.flag ? c.flag : "absent");
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u) << c.flag;
      EXPECT_EQ(ui.Boxes()[0].stringId, c.box);
      EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
    }
  }
}

TEST_F(SystemInfoTest, FailuresKeepTheRowsAndRefreshesDoNotPileUp) {
  CSystemInfoView& v = Shown(InfoReply(kFull), kSuperAdmin);
  // This is the second load after the one in Shown; rows that piled up would number 28.
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.List().GetItemCount(), 14) << "one set of rows";
  // Rows 12 and 13 are the website and support rows; row 11, the mailbox count, is the last one
  // without a link.
  EXPECT_TRUE(v.List().HasLink(12, 1));
  EXPECT_TRUE(v.List().HasLink(13, 1));
  EXPECT_FALSE(v.List().HasLink(11, 1));

  model.systemInfoReply = StandInRefusalReply("failure");
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(v.List().GetItemCount(), 14);
  model.systemInfoReply = "<reply/>\r\n</protocol>\r\n";
  // Drops whatever the refusal left, so that the ids taken next belong to the missing response
  // alone.
  ui.ClearBoxes();
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrNoResponse});
  EXPECT_EQ(v.List().GetItemCount(), 14);
}

TEST_F(SystemInfoTest, LinksOpenTheirTargets) {
  CSystemInfoView& v = Shown(InfoReply(kFull), kSuperAdmin);
  for (int row : {12, 13}) {
    // Clicks just inside the left edge of the link, halfway down its height.
    CRect r = v.List().GetLinkRect(row, 1);
    v.List().OnLButtonDown(r.left + 2, (r.top + r.bottom) / 2);
  }
  // The targets differ from the cell texts: the website gains a path and query, and the support
  // address a mailto: prefix. They are recorded in the order of the clicks.
  EXPECT_EQ(ui.opened,
            (std::vector<std::wstring>{L"https://www.velmora.example/redirect.php?f=eh_7.40915",
                                       L"mailto:support@velmora.example"}));
}

}  // namespace
