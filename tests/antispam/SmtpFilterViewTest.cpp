// The SMTP filter options through the child frame: block -> screen -> exact 13914 bytes with
// the write maps and the kept children, the enabling rules, the delivery address check, the two
// buttons, and the two "option" views writing over each other's block without losing it.
#include <map>

#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/antispam/SmtpDynamicSheet.h"
#include "admin/antispam/SmtpFilterView.h"
#include "admin/shell/ShellIds.h"
#include "tests/antispam/AntispamSettingsFixture.h"

namespace {

using W = std::vector<std::wstring>;

// Each pair is an element name and the value written when a test gives no other. The order matters
// as much as the values, since the expected block is built in it and compared byte for byte.
const char* const kElements[][2] = {
    {"mailfromempty", "1"}, {"checkaddress", "0"},  {"dnscheck", "0"},      {"checkrcptto", "0"},
    {"checkehlo", "0"},     {"ehlomatchtype", "1"}, {"checkfromfield", "0"}, {"checktofield", "0"},
    {"spfcheck", "0"},      {"spfchecklevel", "3"}, {"spfcheckexist", "0"}, {"dkimcheck", "0"},
    {"ptrcheck", "0"},      {"trapcheck", "0"},     {"trapmailbox", ""},    {"spamassassin", "0"},
    {"checksenderserver", "0"}, {"spammsgdeal", "0"}, {"spamquarantine", "0"}, {"spammsgto", ""},
    {"flowcontrol", "0"},   {"maxsendfreq", "0"}};

// The block the view writes: the defaults with the given values, then the kept text.
std::string Written(std::map<std::string, std::string> values, const std::string& kept = "") {
  std::string s = "<option>\r\n";
  for (const auto& e : kElements) {
    // Only names in kElements are looked up, so a key that is not among them has no effect on the
    // expected text. The kept text goes in last and must already be escaped and carry its line
    // ends.
    auto it = values.find(e[0]);
    s += std::string("<") + e[0] + ">" + (it == values.end() ? e[1] : it->second) + "</" + e[0] +
         ">\r\n";
  }
  return s + kept + "</option>\r\n";
}

class SmtpFilterViewTest : public AntispamSettingsFixture {
 protected:
  CSmtpFilterView& Smtp(CChildFrame& f) {
    f.SwitchView(kNodeSmtpFilter);
    // GetNodeView returns a general view; the cast checks that this node really shows the SMTP
    // filter.
    auto* v = dynamic_cast<CSmtpFilterView*>(f.GetNodeView(kNodeSmtpFilter));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  CBgListSetupView& Lists(CChildFrame& f) {
    f.SwitchView(kNodeBgList);
    auto* v = dynamic_cast<CBgListSetupView*>(f.GetNodeView(kNodeBgList));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The control ids come from the page's own kind, so one helper reads the good or bad list of
  // whichever page it is given.
  static W ListOf(CBgListPage& p, bool good) {
    const int list = good ? p.Kind().goodList : p.Kind().badList;
    W out;
    for (int i = 0; i < p.ComboGetCount(list); ++i) out.push_back(p.ComboGetText(list, i));
    return out;
  }
};

// Each case goes the whole way from a block through the controls to the block written back,
// without any edit in between. What differs after the round trip is therefore the work of the read
// and write maps.
TEST_F(SmtpFilterViewTest, BlockToScreenToWrite) {
  struct Case {
    const char* name;
    std::string option;  // "" no option block
    std::vector<std::pair<int, int>> shown;  // control -> checked (or the list's selection)
    std::map<std::string, std::string> written;
    std::string kept;
  };
  // Values that the screen cannot show do not come back as they were: class 7 selects nothing (-1)
  // and is written as 1, and deal 5 checks no radio button and is written as 0. Level 2 has no
  // check here on the screen but must return unchanged.
  const Case cases[] = {
      {"no option block: the defaults", "",
       {{kCtlSfNullSender, 1}, {kCtlSfEhloMatch, 1}, {kCtlSfRefuse, 1}, {kCtlSfDeliver, 0}},
       {}, ""},
      {"a class the list lacks, a deal no radio stands for",
       "<option><ehlomatchtype>7</ehlomatchtype><spammsgdeal>5</spammsgdeal>"
       "<mailfromempty>0</mailfromempty></option>",
       {{kCtlSfEhloMatch, -1}, {kCtlSfRefuse, 0}, {kCtlSfDeliver, 0}, {kCtlSfContinue, 0},
        {kCtlSfNullSender, 0}},
       {{"ehlomatchtype", "1"}, {"spammsgdeal", "0"}, {"mailfromempty", "0"}}, ""},
      {"a level from the server kept, the mapped values as they are",
       "<option><spfchecklevel>2</spfchecklevel><ehlomatchtype>3</ehlomatchtype>"
       "<spammsgdeal>2</spammsgdeal><maxsendfreq>12345</maxsendfreq></option>",
       {{kCtlSfEhloMatch, 3}, {kCtlSfContinue, 1}},
       {{"spfchecklevel", "2"}, {"ehlomatchtype", "3"}, {"spammsgdeal", "2"},
        {"maxsendfreq", "12345"}},
       ""},
      {"other children kept after maxsendfreq, escaped again; the later of two wins",
       "<option><badmailfrom>a&amp;b;c&lt;d</badmailfrom><dnscheck>1</dnscheck>"
       "<dnscheck>0</dnscheck><trapmailbox>T&amp;x@y.org</trapmailbox><zz/></option>",
       {{kCtlSfDnsCheck, 0}},
       {{"trapmailbox", "t&amp;x@y.org"}},  // the box turns every letter to lower case
       "<badmailfrom>a&amp;b;c&lt;d</badmailfrom>\r\n<zz></zz>\r\n"},
  };
  for (const auto& c : cases) {
    store.SetBlock(c.option.empty() ? "<option></option>" : c.option);
    if (c.option.empty()) store.SetBlock("<rblrwl></rblrwl>");
    CChildFrame& f = Child();
    if (c.option.empty()) store.SetBlock("<option></option>");
    CSmtpFilterView& v = Smtp(f);
    for (auto [id, value] : c.shown)
      EXPECT_EQ(id == kCtlSfEhloMatch ? v.ComboGetCurSel(id) : int(v.IsDlgButtonChecked(id)),
                value)
          << c.name << " " << id;
    EXPECT_EQ(v.GetDlgItemText(kCtlSfMaxSend), c.written.count("maxsendfreq") ? L"12345" : L"0");
    // Replacing a value the screen cannot show does not count as a change by the user. Apply below
    // still sends the block although nothing was modified.
    EXPECT_FALSE(v.IsModified()) << c.name;
    ASSERT_TRUE(v.Apply()) << c.name;
    EXPECT_EQ(Bodies("13914").back(), Written(c.written, c.kept)) << c.name;
    EXPECT_TRUE(TakeBoxes().empty()) << c.name;
  }
  // Entry 3 is the one that ehlomatchtype 3 selected above, so the stored number is the index in
  // this list.
  EXPECT_EQ(Child().GetNodeView(kNodeSmtpFilter)->ComboGetText(kCtlSfEhloMatch, 3), L"D Class");
}

TEST_F(SmtpFilterViewTest, EnablingRulesAndTypedLowerCase) {
  // Deal 5 fits none of the three choices; the controls are then enabled as for the refusing
  // choice, with quarantine usable and the address not.
  store.SetBlock("<option><spammsgdeal>5</spammsgdeal></option>");
  CSmtpFilterView& v = Smtp(Child());
  EXPECT_TRUE(v.IsItemEnabled(kCtlSfQuarantine));
  EXPECT_FALSE(v.IsItemEnabled(kCtlSfSpamTo));
  // Each check box is off in this block, so the control it governs starts disabled and one click
  // enables it. The first pair is spelled out as std::pair so that the type of the whole list can
  // be deduced.
  for (auto [box, governed] : {std::pair{kCtlSfDnsCheck, kCtlSfSenderServer},
                               {kCtlSfSpf, kCtlSfSpfExist},
                               {kCtlSfTrap, kCtlSfTrapMailbox},
                               {kCtlSfFlow, kCtlSfMaxSend}}) {
    EXPECT_FALSE(v.IsItemEnabled(governed)) << governed;
    v.ClickItem(box);
    EXPECT_TRUE(v.IsItemEnabled(governed)) << governed;
  }
  EXPECT_TRUE(v.IsModified());
  struct Radio {
    int button;
    bool quarantine, address;
  };
  // Delivering needs the address, refusing allows quarantine, and continuing needs neither. The
  // radio button chosen last must undo what the one before it enabled.
  for (auto r : {Radio{kCtlSfDeliver, false, true}, Radio{kCtlSfContinue, false, false},
                 Radio{kCtlSfRefuse, true, false}}) {
    v.ClickItem(r.button);
    EXPECT_EQ(v.IsItemEnabled(kCtlSfQuarantine), r.quarantine) << r.button;
    EXPECT_EQ(v.IsItemEnabled(kCtlSfSpamTo), r.address) << r.button;
  }
  v.ClickItem(kCtlSfDeliver);
  v.SetDlgItemText(kCtlSfTrapMailbox, L"");
  v.SetDlgItemText(kCtlSfSpamTo, L"");
  // The characters are typed one by one so that each passes through the field's own handling,
  // where capitals become small letters and, in the per-hour field below, non-digits are dropped.
  for (wchar_t ch : std::wstring(L"Trap@X.Org")) v.TypeItemChar(kCtlSfTrapMailbox, ch);
  for (wchar_t ch : std::wstring(L"SPAM@X.ORG")) v.TypeItemChar(kCtlSfSpamTo, ch);
  UiTestScope::SendKeys(v, L"End", kCtlSfMaxSend);  // after the shown "0"
  // The caret stands after the shown "0" and the x is refused, so the field ends as "042". It is
  // written as that text and not turned into the number 42.
  for (wchar_t ch : std::wstring(L"4x2")) v.TypeItemChar(kCtlSfMaxSend, ch);
  EXPECT_EQ(v.GetDlgItemText(kCtlSfTrapMailbox), L"trap@x.org");
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Bodies("13914").back(),
            Written({{"dnscheck", "1"}, {"spfcheck", "1"}, {"trapcheck", "1"},
                     {"trapmailbox", "trap@x.org"}, {"spammsgdeal", "1"},
                     {"spammsgto", "spam@x.org"}, {"flowcontrol", "1"}, {"maxsendfreq", "042"}}));
}

// Ctrl+A and 120 over the shown 60 stores 120: the per-hour field's filter lets the editing
// keys through as X11 delivers them (Ctrl+A "\x01", Backspace "\b").
TEST_F(SmtpFilterViewTest, PerHourFieldTakesEditingKeys) {
  store.SetBlock("<option><flowcontrol>1</flowcontrol><maxsendfreq>60</maxsendfreq></option>");
  CSmtpFilterView& v = Smtp(Child());
  ASSERT_TRUE(v.IsItemEnabled(kCtlSfMaxSend));
  UiTestScope::SendKeys(v, L"Ctrl+A", kCtlSfMaxSend);
  // After Ctrl+A the first digit replaces the selected 60. The text grows to 1200 and the
  // backspace leaves 120; if the filter swallowed either editing key, the result would differ.
  for (wchar_t ch : {L'1', L'2', L'0', L'0', L'\b'}) v.TypeItemChar(kCtlSfMaxSend, ch);
  EXPECT_EQ(v.GetDlgItemText(kCtlSfMaxSend), L"120");
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Bodies("13914").back(), Written({{"flowcontrol", "1"}, {"maxsendfreq", "120"}}));
}

TEST_F(SmtpFilterViewTest, DeliveryAddressCheck) {
  // The focus is checked below, and for that the window has to be on the screen.
  mainFrame->ShowWindow(true);
  CSmtpFilterView& v = Smtp(Child());
  const size_t sent = Requests("13914").size();
  v.ClickItem(kCtlSfDeliver);
  // The three texts are empty, without an @, and with nothing after the @.
  for (const wchar_t* bad : {L"", L"nobody", L"a@"}) {
    v.SetDlgItemText(kCtlSfSpamTo, bad);
    EXPECT_FALSE(v.Apply()) << bad;
    EXPECT_EQ(TakeBoxes(), W{L"Mailbox format is invalid."}) << bad;
    EXPECT_EQ(v.GetFocusItem(), kCtlSfSpamTo);
    // The failed Apply leaves the view modified, so the edit is still pending and can be corrected
    // and applied again.
    EXPECT_TRUE(v.IsModified());
  }
  EXPECT_EQ(Requests("13914").size(), sent);
  // no test for the other two choices: the text goes out as it is
  v.ClickItem(kCtlSfRefuse);
  ASSERT_TRUE(v.Apply());
  // "a@" is still in the field from the last pass of the loop. It is checked only when mail is to
  // be delivered to it, so the other choice writes it unchanged.
  EXPECT_NE(Bodies("13914").back().find("<spammsgto>a@</spammsgto>"), std::string::npos);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SmtpFilterViewTest, ButtonsLeadToTheListsAndTheHostSheet) {
  for (int type : {kSuperAdmin, kDomainAdmin, kRoleAdmin}) {
    CChildFrame& f = OpenChild(server.Port(), L"admin", type);
    CSmtpFilterView& v = Smtp(f);
    // Of the three kinds of administrator, only kSuperAdmin sees the button that leads to the
    // lists.
    EXPECT_EQ(v.IsItemVisible(kCtlSfNonFilter), type == kSuperAdmin) << type;
  }
  mainFrame->ShowWindow(true);
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"example.com");
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeSmtpFilter);  // as the tree selects it
  CSmtpFilterView& v = Smtp(f);
  // This click makes the view modified; without it, leaving the view would raise no save question.
  v.ClickItem(kCtlSfDkim);
  ui.AnswerNext(kIdNo);
  v.ClickItem(kCtlSfNonFilter);
  EXPECT_EQ(f.CurrentNode(), kNodeBgList);
  ASSERT_EQ(TakeBoxes().size(), 1u) << "the save question";
  auto* lists = dynamic_cast<CBgListSetupView*>(f.GetNodeView(kNodeBgList));
  ASSERT_NE(lists, nullptr);
  // The button must do more than switch the node: it also opens the IP filter tab, which is the
  // third page.
  EXPECT_EQ(lists->SelectedTab(), kBgTabIpFilter);
  EXPECT_EQ(lists->SelectedPage(), &lists->Page3());
  EXPECT_TRUE(Requests("13914").empty()) << "No: nothing written";

  CSmtpFilterView& again = Smtp(f);
  std::wstring caption;
  // The handler is registered before the click, because the click itself runs the sheet.
  ui.OnModal<CSmtpDynamicSheet>([&](CSmtpDynamicSheet& s) { caption = s.GetWindowText(); });
  again.ClickItem(kCtlSfDynamicHosts);
  EXPECT_EQ(caption, L"SMTP Dynamic ");
  // The DKIM click was dropped when the save question was answered with No, and opening the host
  // sheet is not an edit, so the view is unmodified.
  EXPECT_FALSE(again.IsModified());
  EXPECT_TRUE(again.SwallowsKey(kCtlSfDynamicHosts, 0x0D));
  EXPECT_TRUE(again.SwallowsKey(kCtlSfTrapMailbox, 0x1B));
}

TEST_F(SmtpFilterViewTest, AnApplyBeforeTheFirstGoodReadKeepsTheLists) {
  store.SetBlock("<option><badmailfrom>x@y.org</badmailfrom><dnscheck>1</dnscheck></option>");
  // The view's first read is refused, so it has no block in hand and does not know about
  // badmailfrom when the user makes the edit.
  server.QueueReply("13913", StandInReply(StandInRefusalReply("failure")));
  CSmtpFilterView& v = Smtp(Child());
  // The message about the failed read is taken away here; it is not what this test checks.
  TakeBoxes();
  v.ClickItem(kCtlSfPtr);
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Requests("13913").size(), 2u) << "the pre-read";
  // The server holds dnscheck 1, yet 0 is written, as the unread screen shows it. From the
  // pre-read only the child this view has no control for is taken over; without that the write
  // would erase the list.
  EXPECT_EQ(Bodies("13914").back(),
            Written({{"ptrcheck", "1"}}, "<badmailfrom>x@y.org</badmailfrom>\r\n"))
      << "the screen as it was, the kept list added";
}

// The server replaces the whole "option" block on every write: neither view may drop what
// the other one edits, in one child frame and in two.
TEST_F(SmtpFilterViewTest, TheTwoOptionViewsKeepEachOthersValues) {
  for (bool twoFrames : {false, true}) {
    // One block holds values of both views: the DNS check and the limit belong to the SMTP
    // options, the two lists to the other view.
    store.SetBlock(
        "<option><dnscheck>1</dnscheck><maxsendfreq>7</maxsendfreq>"
        "<badmailfrom>a@b.org</badmailfrom><goodhost>9.9.9.</goodhost></option>");
    CChildFrame& f1 = Child();
    // With one frame, f2 is the same frame as f1 and the two views take turns in it. With two,
    // each view sits in a frame of its own.
    CChildFrame& f2 = twoFrames ? Child() : f1;
    CSmtpFilterView& smtp = Smtp(f1);
    // Both views are opened before the first write, so in the two-frame round the lists are loaded
    // from the block as it was before the SMTP change.
    CBgListSetupView& lists = Lists(f2);
    // an SMTP write, then the lists read again
    CSmtpFilterView& s = Smtp(f1);
    s.ClickItem(kCtlSfDkim);
    ASSERT_TRUE(s.Apply());
    CBgListSetupView& l = Lists(f2);
    // In its own frame the list view is already showing, so switching to it cannot be relied on to
    // read again; OnReset asks for the block anew.
    if (twoFrames) l.OnReset();
    EXPECT_EQ(ListOf(l.Page1(), false), W{L"a@b.org"}) << twoFrames;
    EXPECT_EQ(ListOf(l.Page3(), true), W{L"9.9.9."}) << twoFrames;
    // a list write, then the SMTP view reads again
    l.TypeItemText(0, L"");
    l.Page2().TypeItemText(kCtlBg2GoodInput, L"r@s.org");
    l.Page2().ClickItem(kCtlBgAddGood);
    // This write comes from the list view and has to carry dnscheck, the new DKIM setting and the
    // limit of 7, none of which it edits itself.
    ASSERT_TRUE(l.Apply());
    CSmtpFilterView& s2 = Smtp(f1);
    if (twoFrames) s2.OnReset();
    EXPECT_TRUE(s2.IsDlgButtonChecked(kCtlSfDnsCheck)) << twoFrames;
    // The DKIM check was set by the SMTP write earlier in this round, so it proves that the list
    // write started from the newer block and not from the first one.
    EXPECT_TRUE(s2.IsDlgButtonChecked(kCtlSfDkim)) << twoFrames;
    EXPECT_EQ(s2.GetDlgItemText(kCtlSfMaxSend), L"7") << twoFrames;
    CBgListSetupView& l2 = Lists(f2);
    if (twoFrames) l2.OnReset();
    EXPECT_EQ(ListOf(l2.Page2(), true), W{L"r@s.org"}) << twoFrames;
    // The bad sender has now passed through one write of each view and must still be there beside
    // the new good entry.
    EXPECT_EQ(ListOf(l2.Page1(), false), W{L"a@b.org"}) << twoFrames;
    (void)smtp;
    (void)lists;
  }
}

}  // namespace
