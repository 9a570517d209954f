// The auto-shield sheet against the stand-in's lists: reading, the run's sort choice, the
// requests of Delete and Empty byte for byte, and the export file.
#include "admin/connection/ResultMessage.h"
#include "admin/shell/BlockedList.h"
#include "admin/system/AutoShield.h"
#include "tests/system/ListsFixture.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ListColumn.h"

namespace {

using Shield = SystemListsStandIn::Shield;

class AutoShield : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    CAutoShieldPage1::SortState() = {0, false};  // as at start
  }
  // A sheet opened as DoModal builds it; rows as shown.
  std::unique_ptr<CAutoShieldSheet> Open(int type = kAutoShieldList) {
    auto s = std::make_unique<CAutoShieldSheet>(kStrAutoShieldCaption, nullptr);
    s->m_page1.m_listType = type;
    EXPECT_TRUE(s->Create());
    return s;
  }
  using W = std::vector<std::wstring>;
};

TEST_F(AutoShield, ReadsGroupsAndShowsCells) {
  lists->SetShield("autoshield",
                   {{"imap", "10.0.0.9", "imap guess", "1700000000", "1699990000", "4294967295"},
                    {"smtp", "10.0.0.1", "smtp & auth", "", "1700000000", "3", "lasttime"}});
  auto s = Open();
  auto& p = s->m_page1;
  EXPECT_FALSE(s->IsItemVisible(ID_APPLY_NOW));
  EXPECT_EQ(s->GetWindowText(), L"Auto Shield");
  ASSERT_EQ(p.List().GetItemCount(), 2);
  EXPECT_EQ(p.List().GetColumnHeading(2), L"Last time");
  EXPECT_EQ(Column(p, 0), (W{L"10.0.0.9", L"10.0.0.1"})) << "IP, descending at start";
  EXPECT_EQ(Column(p, 1), (W{L"IMAP", L"SMTP"}));
  // TZ=UTC date -d @1700000000 '+%Y/%m/%d %H:%M:%S'
  EXPECT_EQ(Column(p, 2), (W{L"2023/11/14 22:13:20", L"1970/01/01 00:00:00"}))
      << "an empty \"lasttime\" is 0";
  EXPECT_EQ(Column(p, 3), (W{L"2023/11/14 19:26:40", L"2023/11/14 22:13:20"}));
  EXPECT_EQ(Column(p, 4), (W{L"4294967295", L"3"}));
  EXPECT_EQ(Column(p, 5), (W{L"imap guess", L"smtp & auth"}));
  EXPECT_EQ(p.OnGetDispInfo(2, 0), L"") << "outside the rows";
  EXPECT_EQ(lists->Bodies().front(), "<type>autoshield</type>\r\n");

  // a later "lasttime" wins over "time"; times that local time cannot show give empty cells
  std::vector<ShieldEntry> e;
  std::string err;
  ASSERT_EQ(ReadShieldListReply(StandInSuccessReply("<pop3><item><time>5</time><lasttime>-1</"
                                                    "lasttime><addtime>99999999999999999</addtime>"
                                                    "<ip>x</ip></item></pop3>"),
                                err, e),
            kListRead);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].service, 1u);
  EXPECT_EQ(ShieldCellText(e[0], 2), L"");
  EXPECT_EQ(ShieldCellText(e[0], 3), L"");
  // only a result: no rows
  ASSERT_EQ(ReadShieldListReply(StandInSuccessReply(), err, e), kListRead);
  EXPECT_TRUE(e.empty());
}

TEST_F(AutoShield, SortChoiceOutlivesTheSheetAndIsStable) {
  lists->SetShield("autoshield", {{"smtp", "b.1", "", "1", "1", "7"},
                                  {"imap", "A.1", "", "1", "1", "2"},
                                  {"pop3", "a.1", "", "1", "1", "9"},
                                  {"smtp", "a.1", "", "1", "1", "2"}});
  {
    auto s = Open();
    auto& p = s->m_page1;
    // equal IPs (case ignored) keep the reply's order: smtp, pop3, imap
    EXPECT_EQ(Column(p, 0), (W{L"b.1", L"a.1", L"a.1", L"A.1"}));
    EXPECT_EQ(Column(p, 1), (W{L"SMTP", L"SMTP", L"POP3", L"IMAP"}));
    p.List().ClickColumn(4);
    EXPECT_EQ(Column(p, 4), (W{L"2", L"2", L"7", L"9"})) << "another column: ascending";
    EXPECT_EQ(Column(p, 0), (W{L"a.1", L"A.1", L"b.1", L"a.1"})) << "ties in their earlier order";
    p.List().ClickColumn(4);
    EXPECT_EQ(Column(p, 4), (W{L"9", L"7", L"2", L"2"})) << "the same column reverses";
  }
  auto s = Open();
  EXPECT_EQ(Column(s->m_page1, 4), (W{L"9", L"7", L"2", L"2"})) << "the next opening keeps it";
  EXPECT_EQ(CAutoShieldPage1::SortState().column, 4);
  EXPECT_FALSE(CAutoShieldPage1::SortState().ascending);
}

TEST_F(AutoShield, DeleteSendsItemsAndRemovesRowsOnlyWhenAccepted) {
  const std::vector<Shield> three = {{"pop3", "10.0.0.3", "", "1", "1", "1"},
                                     {"smtp", "10.0.0.<2>", "", "1", "1", "1"},
                                     {"imap", "10.0.0.1", "", "1", "1", "1"}};
  lists->SetShield("autoshield", three);
  auto s = Open();
  auto& p = s->m_page1;
  p.OnDelete();
  EXPECT_TRUE(Sent("14111").empty()) << "nothing selected: nothing sent";

  struct Case {
    const char* name;
    StandInReply reply;  // queued; text empty: the stand-in's own answer
    size_t rowsAfter;
    std::vector<std::wstring> boxes;
  };
  const std::wstring noResponse = LoadStringRes(kStrNoResponse);
  std::wstring refusal;
  MessageIcon icon;
  ResultMessageFor("failure", refusal, icon);
  std::vector<Case> cases = {
      {"refused", StandInReply(StandInRefusalReply("failure")), 3, {refusal}},
      {"no protocol", Unusable(), 3, {noResponse}},
      {"no result", NoResult(), 2, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(p.List().GetItemCount(), 3);
    TakeBoxes();
    server.QueueReply("14111", c.reply);
    p.List().SelectRow(0);
    p.ClickItem(kCtlShieldDelete);
    EXPECT_EQ(p.List().GetItemCount(), int(c.rowsAfter));
    auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    if (!c.boxes.empty()) {
      EXPECT_NE(boxes[0].find(c.boxes[0]), std::wstring::npos) << boxes[0];
    }
  }
  EXPECT_EQ(Column(p, 0), (W{L"10.0.0.3", L"10.0.0.1"})) << "\"<\" sorts after digits";
  EXPECT_EQ(Sent("14111").back(),
            "<type>autoshield</type>\r\n<item><ip>10.0.0.&lt;2&gt;</ip><type>0</type></item>");
  // the stand-in's own success: its list loses the entry too
  p.List().SelectRow(0);
  p.ClickItem(kCtlShieldDelete);
  EXPECT_EQ(Sent("14111").back(),
            "<type>autoshield</type>\r\n<item><ip>10.0.0.3</ip><type>1</type></item>");
  EXPECT_EQ(Column(p, 0), (W{L"10.0.0.1"}));
  EXPECT_EQ(lists->ShieldList("autoshield").size(), 2u) << "10.0.0.<2> went by a queued reply";
  // no reply at all (last: the connection is gone after it)
  server.SetReply("14111", NoReply());
  p.List().SelectRow(0);
  p.ClickItem(kCtlShieldDelete);
  EXPECT_EQ(p.List().GetItemCount(), 1);
  EXPECT_EQ(TakeBoxes(), (W{noResponse}));
}

TEST_F(AutoShield, EmptyOnAnAutoBlockSheetAndExport) {
  lists->SetShield("autoblock", {{"smtp", "192.0.2.1", "", "1", "1", "1"},
                                 {"smtp", "192.0.2.2", "", "1", "1", "1"}});
  lists->SetShield("autoshield", {{"smtp", "10.9.9.9", "", "1", "1", "1"}});
  auto s = Open(kAutoBlockList);
  auto& p = s->m_page1;
  ASSERT_EQ(Column(p, 0), (W{L"192.0.2.2", L"192.0.2.1"}));

  const auto file = dir_ / "ipshield.txt";
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlShieldExport);
  EXPECT_EQ(ReadFile(file), "192.0.2.2\r\n192.0.2.1\r\n") << "shown order, no byte-order mark";
  EXPECT_EQ(TakeBoxes(), (W{L"Export success."}));
  ui.fileAnswers.push_back(std::nullopt);
  p.ClickItem(kCtlShieldExport);
  EXPECT_TRUE(TakeBoxes().empty()) << "cancelled";
  ui.fileAnswers.push_back((dir_ / "no-such-folder" / "x.txt").wstring());
  p.ClickItem(kCtlShieldExport);
  EXPECT_EQ(TakeBoxes(), (W{L"Export failed."}));

  server.QueueReply("14116", StandInReply(StandInRefusalReply("failure")));
  p.ClickItem(kCtlShieldEmpty);
  EXPECT_EQ(p.List().GetItemCount(), 2) << "refused: the rows stay";
  TakeBoxes();
  p.ClickItem(kCtlShieldEmpty);
  EXPECT_EQ(p.List().GetItemCount(), 0);
  EXPECT_TRUE(TakeBoxes().empty()) << "no message confirms it";
  EXPECT_EQ(lists->Bodies().back(), "<type>autoblock</type>\r\n");
  EXPECT_TRUE(lists->ShieldList("autoblock").empty());
  EXPECT_EQ(lists->ShieldList("autoshield").size(), 1u) << "the other list is untouched";
  p.ClickItem(kCtlShieldEmpty);
  EXPECT_EQ(Sent("14116").size(), 3u) << "sent also when no rows are shown";

  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlShieldExport);
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_EQ(TakeBoxes(), (W{L"Export success."}));

  // a failed load on opening: the message and no rows
  server.QueueReply("14113", StandInReply(StandInRefusalReply("failure")));
  auto again = Open(kAutoBlockList);
  EXPECT_EQ(again->m_page1.List().GetItemCount(), 0);
  EXPECT_EQ(TakeBoxes().size(), 1u);
}

TEST_F(AutoShield, ExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  lists->SetShield("autoblock", {{"smtp", "192.0.2.1", "", "1", "1", "1"}});
  auto s = Open(kAutoBlockList);
  auto& p = s->m_page1;
  ExpectLinksAtTargetReplaced(dir_, "ipshield.txt", 0600, [&](const std::filesystem::path& target) {
    ui.fileAnswers.push_back(target.wstring());
    p.ClickItem(kCtlShieldExport);
    EXPECT_EQ(TakeBoxes(), (W{L"Export success."}));
    EXPECT_EQ(ReadFile(target), "192.0.2.1\r\n");
  });
}

// The anti-spam auto-block page opens the sheet through the shell with list type 1.
TEST_F(AutoShield, TheShellSeamOpensTheAutoBlockList) {
  lists->SetShield("autoblock", {{"smtp", "192.0.2.9", "", "1", "1", "1"}});
  int rows = -1;
  ui.OnModal<CAutoShieldSheet>([&](CAutoShieldSheet& s) {
    EXPECT_EQ(s.GetWindowText(), L"Auto Shield");
    rows = s.m_page1.List().GetItemCount();
  });
  EXPECT_TRUE(OpenBlockedList(kAutoBlockList, nullptr));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(Sent("14113"), std::vector<std::string>{"<type>autoblock</type>\r\n"});
}

}  // namespace
