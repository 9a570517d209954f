// The greylisting view through the child frame: server block -> screen -> exact 13914 bytes,
// the enabling rule, the counters, the fallbacks of the exchange, the clean and modified
// states with the save question, and the greylist sheet.
#include "admin/antispam/GreyListSheet.h"
#include "admin/antispam/GreyListView.h"
#include "tests/antispam/AntispamSettingsFixture.h"

namespace {

using W = std::vector<std::wstring>;
using Item = AntispamStandIn::Item;

class GreyListViewTest : public AntispamSettingsFixture {
 protected:
  CGreyListView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeGreyList);
    auto* v = dynamic_cast<CGreyListView*>(f.GetNodeView(kNodeGreyList));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Wraps the lines as the view sends them, with a line end after each tag of the wrapper. The
  // inner lines bring their own.
  static std::string Block(const std::string& inner) {
    return "<greylist>\r\n" + inner + "</greylist>\r\n";
  }
};

// The on/off flag has the same name as the block around it. The greyhost value is the largest
// unsigned 32-bit number, which a signed int would not show correctly.
const char* const kFull =
    "<greylist><greylist>1</greylist><rejecttime>5</rejecttime><cachetime>12</cachetime>"
    "<retaintime>7</retaintime><starttime>8</starttime><endtime>24</endtime>"
    "<greyhost>4294967295</greyhost><greyreject>17</greyreject></greylist>";

// Each case checks three stages: what is shown, that reading alone does not mark the view
// modified, and the exact text written. The counters are shown but never written back.
TEST_F(GreyListViewTest, BlockToScreenToWrite) {
  struct Case {
    const char* name;
    std::string block;  // the stored block ("" none)
    bool smtpOption;
    W screen;  // 1905 1908 1909 1825 1826, start and end selection, check
    std::string written;
  };
  // In the second case start hour 30 has no entry, so the combo shows no selection (-1), yet 30 is
  // what goes back. The retain time of 30 there is the default, as the block has none.
  const Case cases[] = {
      {"full block", kFull, false,
       {L"5", L"12", L"7", L"4294967295", L"17", L"8", L"24", L"1"},
       Block("<greylist>1</greylist>\r\n<rejecttime>5</rejecttime>\r\n<cachetime>12</cachetime>\r\n"
             "<retaintime>7</retaintime>\r\n<starttime>8</starttime>\r\n<endtime>24</endtime>\r\n")},
      {"under smtpoption, later element wins, long and escaped texts kept",
       "<greylist><greylist>0</greylist><rejecttime>1</rejecttime><rejecttime>12345</rejecttime>"
       "<cachetime>a&amp;b</cachetime><starttime>30</starttime><other>x</other></greylist>",
       true,
       {L"12345", L"a&b", L"30", L"0", L"0", L"-1", L"0", L"0"},
       Block("<greylist>0</greylist>\r\n<rejecttime>12345</rejecttime>\r\n<cachetime>a&amp;b</cachetime>\r\n"
             "<retaintime>30</retaintime>\r\n<starttime>30</starttime>\r\n<endtime>0</endtime>\r\n")},
      {"no block: defaults kept", "", false,
       {L"2", L"6", L"30", L"0", L"0", L"0", L"0", L"0"},
       Block("<greylist>0</greylist>\r\n<rejecttime>2</rejecttime>\r\n<cachetime>6</cachetime>\r\n"
             "<retaintime>30</retaintime>\r\n<starttime>0</starttime>\r\n<endtime>0</endtime>\r\n")},
  };
  for (const auto& c : cases) {
    // Another section is stored in each case, so the view has to find its own block, or, in the
    // last case, do without one.
    store.SetBlock("<quarantine><a>1</a></quarantine>");
    store.UseSmtpOption(c.smtpOption);
    if (!c.block.empty()) store.SetBlock(c.block);
    CChildFrame& f = Child();
    CGreyListView& v = Shown(f);
    // Everything is turned into text, the combo positions and the check included, so that one
    // comparison covers the screen in the order given at the struct.
    W screen = {v.GetDlgItemText(kCtlGreyReject),   v.GetDlgItemText(kCtlGreyCache),
                v.GetDlgItemText(kCtlGreyRetain),   v.GetDlgItemText(kCtlGreyVerified),
                v.GetDlgItemText(kCtlGreyWaiting),  std::to_wstring(v.ComboGetCurSel(kCtlGreyStart)),
                std::to_wstring(v.ComboGetCurSel(kCtlGreyEnd)),
                std::to_wstring(int(v.IsDlgButtonChecked(kCtlGreyEnable)))};
    EXPECT_EQ(screen, c.screen) << c.name;
    EXPECT_FALSE(v.IsModified()) << c.name;
    // Position 24 reads 24:00, so a position in this list is the hour itself.
    EXPECT_EQ(v.ComboGetText(kCtlGreyEnd, 24), L"24:00");
    // Nothing was typed, so the state is set by hand. The clean state after Apply is then Apply's
    // own doing.
    v.Modified();
    ASSERT_TRUE(v.Apply()) << c.name;
    EXPECT_EQ(Bodies("13914").back(), c.written) << c.name;
    EXPECT_FALSE(v.IsModified());
    EXPECT_TRUE(TakeBoxes().empty()) << c.name;
    // Empties the stored block and puts the option back, so the last case, which stores none, does
    // not start from the second case's values.
    store.SetBlock("<greylist></greylist>");
    store.UseSmtpOption(false);
  }
}

TEST_F(GreyListViewTest, EnablingCountersAndStates) {
  store.SetBlock(kFull);
  CChildFrame& f = Child();
  CGreyListView& v = Shown(f);
  for (int id : {kCtlGreyReject, kCtlGreyCache, kCtlGreyRetain, kCtlGreyVerified, kCtlGreyWaiting})
    EXPECT_TRUE(v.IsItemEnabled(id));
  // The block has greylisting on, so this click turns it off. The three times and both counters
  // follow it, while the hours and the hosts button stay enabled.
  v.ClickItem(kCtlGreyEnable);
  EXPECT_TRUE(v.IsModified());
  EXPECT_TRUE(v.IsItemEnabled(kCtlReset));
  for (int id : {kCtlGreyReject, kCtlGreyCache, kCtlGreyRetain, kCtlGreyVerified, kCtlGreyWaiting})
    EXPECT_FALSE(v.IsItemEnabled(id)) << id;
  for (int id : {kCtlGreyStart, kCtlGreyEnd, kCtlGreyHosts}) EXPECT_TRUE(v.IsItemEnabled(id));
  // a block without counters shows 0 in both
  store.SetBlock("<greylist><greylist>1</greylist></greylist>");
  // The block now has only the flag. Missing counters fall back to 0, but missing times keep what
  // the screen had, so the 5 from the full block remains.
  v.OnReset();
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyVerified), L"0");
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyWaiting), L"0");
  EXPECT_FALSE(v.IsModified()) << "Reset reads again and leaves the view clean";
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyReject), L"5") << "missing elements keep the shown value";

  // the save question: Cancel stays, No leaves unsent, Yes sends
  v.TypeItemText(kCtlGreyReject, L"9");
  // The answer is queued first because the question is asked, and has to be answered, inside
  // SwitchView.
  ui.AnswerNext(IDCANCEL);
  EXPECT_FALSE(f.SwitchView(kNodeRblRwl));
  EXPECT_TRUE(v.IsModified());
  ui.AnswerNext(IDNO);
  f.SwitchView(kNodeRblRwl);
  // Brings back a block with a reject time. With the shorter one the typed 9 would stay on screen,
  // and a new read could not be told from none.
  store.SetBlock(kFull);
  // Neither Cancel nor No may have sent anything, so the one request counted further down belongs
  // to Yes.
  EXPECT_TRUE(Requests("13914").empty());
  Shown(f);
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyReject), L"5") << "shown again: read again";
  v.SelectComboItem(kCtlGreyStart, 3);
  ui.AnswerNext(IDYES);
  f.SwitchView(kNodeRblRwl);
  ASSERT_EQ(Requests("13914").size(), 1u);
  EXPECT_NE(Bodies("13914")[0].find("<starttime>3</starttime>"), std::string::npos);
  // Drops the boxes of the three save questions, so that the next check sees only the refusal.
  TakeBoxes();

  // a refused Apply stays modified and asks again
  Shown(f);
  v.TypeItemText(kCtlGreyCache, L"1");
  // Goes to the next request, whatever its command, which here is the write from Apply.
  server.QueueAny(StandInRefusalReply("Disk full"));
  EXPECT_FALSE(v.Apply());
  EXPECT_TRUE(v.IsModified());
  EXPECT_EQ(TakeBoxes(), (W{L"Disk full"}));
  // a failed read keeps the screen and the state
  server.QueueAny("garbage\r\n</protocol>\r\n");
  // The reply cannot be parsed. The view is still modified from the refused Apply, so both that
  // state and the typed 1 have to survive the failed read.
  EXPECT_FALSE(v.Refresh());
  EXPECT_TRUE(v.IsModified());
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyCache), L"1");
}

// The reject time from the server is longer than the field lets a user type. Showing it and
// sending it back must not cut it.
TEST_F(GreyListViewTest, TypingLimitsLimitTypingOnly) {
  store.SetBlock("<greylist><rejecttime>12345</rejecttime></greylist>");
  CChildFrame& f = Child();
  CGreyListView& v = Shown(f);
  // Sent as a typed character, so it passes the field's key filter. The block has no cache time,
  // which leaves the default 6 on screen.
  v.TypeItemChar(kCtlGreyCache, L'x');
  EXPECT_EQ(v.GetDlgItemText(kCtlGreyCache), L"6") << "digits only";
  v.TypeItemText(kCtlGreyCache, L"123");
  ASSERT_TRUE(v.Apply());
  EXPECT_TRUE(TakeBoxes().empty());
  const std::string sent = Bodies("13914").back();
  EXPECT_NE(sent.find("<rejecttime>12345</rejecttime>"), std::string::npos)
      << "a longer value from the server goes back whole";
  EXPECT_NE(sent.find("<cachetime>123</cachetime>"), std::string::npos);
}

// The digit fields take the editing keys as X11 delivers them (Backspace "\b", Delete, Ctrl+A
// "\x01"): what the field shows after the keys is what Apply stores.
TEST_F(GreyListViewTest, EditingKeysInTheTimeFields) {
  store.SetBlock(kFull);  // enabled: 5 minutes, 12 hours, 7 days
  CChildFrame& f = Child();
  CGreyListView& v = Shown(f);
  struct Case {
    int field;
    // The length tells the two kinds apart: "9" is typed as a character, "End" is sent as a key.
    std::vector<std::wstring> keys;  // a key by name, or one character typed
    std::wstring shown;
  };
  // The cache field goes from 12 to 1 to empty to 9. In the reject field the first digit replaces
  // the selected 5, giving 120. The retain field loses its 7, takes the 3 and ignores the x.
  const Case cases[] = {
      {kCtlGreyCache, {L"End", L"Backspace", L"Backspace", L"9"}, L"9"},
      {kCtlGreyReject, {L"Ctrl+A", L"1", L"2", L"0"}, L"120"},
      {kCtlGreyRetain, {L"Home", L"Delete", L"3", L"x"}, L"3"},
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys)
      k.size() == 1 ? v.TypeItemChar(c.field, k[0]) : UiTestScope::SendKeys(v, k, c.field);
    EXPECT_EQ(v.GetDlgItemText(c.field), c.shown) << c.field;
  }
  // One Apply after all the cases, so the three edited fields are checked together in a single
  // body.
  ASSERT_TRUE(v.Apply());
  const std::string sent = Bodies("13914").back();
  for (const char* e : {"<rejecttime>120</rejecttime>", "<cachetime>9</cachetime>",
                        "<retaintime>3</retaintime>"})
    EXPECT_NE(sent.find(e), std::string::npos) << e << " in\n" << sent;
}

TEST_F(GreyListViewTest, EnterAndEscapeSwallowed) {
  CChildFrame& f = Child();
  CGreyListView& v = Shown(f);
  // 0x0D is Enter and 0x1B is Escape, keys that a Windows dialog would otherwise turn into OK and
  // Cancel. They are tried on an edit field and on a button.
  EXPECT_TRUE(v.SwallowsKey(kCtlGreyReject, 0x0D));
  EXPECT_TRUE(v.SwallowsKey(kCtlGreyHosts, 0x1B));
  EXPECT_FALSE(v.SwallowsKey(kCtlGreyReject, 'A'));
}

TEST_F(GreyListViewTest, SheetListsBothPagesSortedReadOnly) {
  // The sort state belongs to the class and outlives a sheet, so an earlier test could leave
  // another order. This sets column 0, descending.
  CGreyListPage1::SortState() = {0, false};
  CGreyListPage2::SortState() = {0, false};
  store.SetList("greylist", {{{"ip", "10.0.0.2"}, {"domain", "a.com"}, {"time", "50"}},
                             {{"ip", "10.0.0.10"}, {"time", "70"}}});
  store.SetList("greycache", {{{"ip", "1.1.1.1"}, {"helo", "h"}, {"from", "f@x"},
                               {"to", "t@y"}, {"time", "3"}}});
  CChildFrame& f = Child();
  CGreyListView& v = Shown(f);
  // Registered before the click, because the sheet runs modally inside ClickItem and this function
  // is what drives and closes it.
  ui.OnModal<CGreylistSheet>([&](CGreylistSheet& s) {
    EXPECT_EQ(s.GetWindowText(), L"Greylist");
    // Only the first page has been asked for so far. The second list is requested when its page is
    // activated.
    EXPECT_EQ(Bodies("13919"), (std::vector<std::string>{"<type>greylist</type>\r\n"}));
    auto& p1 = s.m_page1;
    ASSERT_EQ(p1.List().GetItemCount(), 2);
    // text order: 10.0.0.2 after 10.0.0.10, descending at start
    EXPECT_EQ(p1.OnGetDispInfo(0, 0), L"10.0.0.2");
    EXPECT_EQ(p1.OnGetDispInfo(1, 1), L"") << "no domain, empty cell";
    EXPECT_FALSE(p1.HasItem(kCtlHostDelete));
    // Sorts by time, a column not yet in use, and 50 now comes before 70: the new column starts
    // ascending.
    p1.List().ClickColumn(2);
    EXPECT_EQ(p1.OnGetDispInfo(0, 0), L"10.0.0.2");
    s.SetActivePage(1);
    EXPECT_EQ(Bodies("13919").back(), "<type>greycache</type>\r\n");
    EXPECT_EQ(s.m_page2.OnGetDispInfo(0, 3), L"t@y");
    // Ends the modal run, which lets the click on the hosts button return.
    s.ClickItem(IDOK);
  });
  v.ClickItem(kCtlGreyHosts);
  // The sheet is gone by now, yet the chosen column is still known, and the second page kept its
  // own.
  EXPECT_EQ(CGreyListPage1::SortState().column, 2);
  EXPECT_EQ(CGreyListPage2::SortState().column, 0) << "the pages sort on their own";
  EXPECT_TRUE(Requests("13914").empty()) << "closing the sheet sends nothing";
  EXPECT_FALSE(v.IsModified());
}

}  // namespace
