// The five pages, each as a table of cases: reply -> controls -> block.
#include <fstream>

#include "shared/util/Validators.h"
#include "tests/system/SystemFixture.h"

namespace {

// Takes a page through the whole path in one go: a reply is read by Refresh, the controls are
// filled, read back and written out as a block. Each test gets a fresh fixture from the framework,
// but the cases inside one test share a frame and its pages.
class SystemPages : public SystemFixture {
 protected:
  // Opens the frame on the first call and uses it again afterwards, so a later reply lands on
  // pages that still hold the values of the earlier one. Tests use this to see what a reply leaves
  // alone, and a view reference from an earlier call stays usable. The order of the cases in a
  // table can therefore matter.
  CSystemParaView& Loaded(const std::string& protocolBody) {
    if (!frame_) frame_ = &OpenFrame();
    CSystemParaView& v = View(*frame_);
    // The reply has to be queued before Refresh, which sends the read request 11813 and takes its
    // answer within the call.
    server.QueueReply("11813", StandInSuccessReply(protocolBody));
    // EXPECT and not ASSERT, here and in Block: a failing ASSERT returns without a value, which
    // does not compile in a function that has to return one.
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  static std::string Block(CSettingsPage& p) {
    // ReadBack carries the controls into the model and BuildXml writes from the model, so in the
    // other order typed text would be missing from the block.
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }
  static std::string Adv(const std::string& inner) { return "<advanced>" + inner + "</advanced>"; }
  // Not owned here, and null until the first call of Loaded.
  CChildFrame* frame_ = nullptr;
};

TEST_F(SystemPages, AdminLoginPolicy) {
  struct AdminCase {
    const char* name;
    std::string reply;          // children of "adminoption"
    std::wstring typedTimeout;  // typed before the write ("-" none)
    // The box counts minutes while the reply and the block count seconds. The interval is compared
    // as the text of the selected entry, not as an index.
    std::wstring timeoutBox, intervalShown;
    std::string block;
  };
  const std::string tail = "<twiceauth>0</twiceauth>\r\n";
  // The division by 60 drops the rest: 90 s show as 1 minute, and 1 minute goes back as 60 s, so a
  // load and a write alone change the stored value. 59 s and 0 s both give 0 minutes, for which 30
  // is shown; 30 * 60 = 1800. The interval 45 is loaded while 10 is selected and the interval 1
  // while 30 is selected, so both results come from the value and not from the entry selected
  // before.
  const std::vector<AdminCase> cases = {
      {"90 s show one minute", "<sessiontimeout>90</sessiontimeout><interval>10</interval>", L"-",
       L"1", L"10", "<sessiontimeout>60</sessiontimeout>"},
      {"59 s show 30 minutes", "<sessiontimeout>59</sessiontimeout>", L"-", L"30", L"10",
       "<sessiontimeout>1800</sessiontimeout>"},
      {"an empty box is 1800 s", "<sessiontimeout>600</sessiontimeout>", L"", L"10", L"10",
       "<sessiontimeout>1800</sessiontimeout>"},
      {"0 s show 30 minutes; interval 45 selects 30",
       "<sessiontimeout>0</sessiontimeout><interval>45</interval>", L"-", L"30", L"30",
       "<interval>30</interval>"},
      {"interval 1 selects 10", "<sessiontimeout>1800</sessiontimeout><interval>1</interval>", L"-",
       L"30", L"10", "<interval>10</interval>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSystemParaView& v = Loaded("<adminoption>" + c.reply + "</adminoption>");
    auto& p = v.AdminPage();
    EXPECT_EQ(p.GetDlgItemText(kCtlAdmSessionTimeout), c.timeoutBox);
    EXPECT_EQ(p.ComboGetText(kCtlAdmInterval, p.ComboGetCurSel(kCtlAdmInterval)), c.intervalShown);
    // Typing comes after the checks on what was loaded. The dash stands for no typing because the
    // empty string is itself an input under test.
    if (c.typedTimeout != L"-") p.TypeItemText(kCtlAdmSessionTimeout, c.typedTimeout);
    EXPECT_NE(Block(p).find(c.block), std::string::npos);
  }
  // "12" matches no item: the selection stays
  CSystemParaView& v = Loaded("<adminoption><interval>20</interval></adminoption>");
  // The reply before it selected 20, so the entry that has to stay differs from 10, the one shown
  // when no interval is given. The index 3 is that entry, as the interval 20 in the block below
  // confirms.
  Loaded("<adminoption><interval>12</interval></adminoption>");
  EXPECT_EQ(v.AdminPage().ComboGetCurSel(kCtlAdmInterval), 3);
  // the whole block, empty boxes written empty
  v.AdminPage().TypeItemText(kCtlAdmAuthFailed, L"");
  v.AdminPage().TypeItemText(kCtlAdmBlockTime, L"");
  // 5 minutes go out as 5 * 60 = 300 s. The two boxes emptied above become empty elements: they
  // are neither left out nor turned into 0.
  v.AdminPage().TypeItemText(kCtlAdmSessionTimeout, L"5");
  EXPECT_EQ(Block(v.AdminPage()),
            "<adminoption>\r\n<sessiontimeout>300</sessiontimeout>\r\n<twiceauth>0</twiceauth>\r\n"
            "<interval>20</interval>\r\n<authfailedtimes></authfailedtimes>\r\n<blocktime></"
            "blocktime>\r\n"
            "</adminoption>\r\n");
}

// The second box depends on the first: it is greyed while IPv6 is off, yet it keeps its tick and
// is still written. The change flag records that something was clicked and does not compare with
// the loaded state.
TEST_F(SystemPages, Ipv6) {
  CSystemParaView& v = Loaded(Adv("<ipv6><enable>0</enable><ipv6first>1</ipv6first></ipv6>"));
  auto& p = v.Ipv6Page();
  EXPECT_FALSE(p.IsDlgButtonChecked(kCtlIpv6Enable));
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlIpv6First)) << "its stored state";
  EXPECT_FALSE(p.IsItemEnabled(kCtlIpv6First)) << "greyed";
  p.ClickItem(kCtlIpv6Enable);
  EXPECT_TRUE(p.IsItemEnabled(kCtlIpv6First)) << "usable at once";
  EXPECT_TRUE(p.m_changed);
  // 1016 is the Apply button of the view, so a click inside a page has to reach the view around
  // it.
  EXPECT_TRUE(v.IsItemEnabled(1016));
  EXPECT_EQ(Block(p), "<ipv6>\r\n<enable>1</enable>\r\n<ipv6first>1</ipv6first>\r\n</ipv6>\r\n");
  p.ClickItem(kCtlIpv6Enable);
  EXPECT_TRUE(p.m_changed) << "back to the loaded state after a double click: still changed";
  // a reply without the block keeps the boxes and clears the flag
  p.ClickItem(kCtlIpv6Enable);
  // The block built above read a ticked box into the model and the third click ticked the box
  // again, so both stand at 1 here, while the last reply with the block had 0. A page that fell
  // back to a default or to that reply would show up as unticked.
  Loaded(Adv(""));
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlIpv6Enable)) << "the page's values, as last read";
  EXPECT_FALSE(p.m_changed);
}

TEST_F(SystemPages, WebServerHostList) {
  CSystemParaView& v = Loaded(system_replies::Current());
  auto& p = v.HttpPage();
  // Reads the entries from the control, so the comparisons see what the user sees, order included.
  auto items = [&] {
    std::vector<std::wstring> out;
    for (int i = 0; i < p.ComboGetCount(kCtlHttpHostList); ++i)
      out.push_back(p.ComboGetText(kCtlHttpHostList, i));
    return out;
  };
  EXPECT_EQ(items(), (std::vector<std::wstring>{L"Mail.Example.com", L"webmail.example.org"}))
      << "case kept, sorted";
  struct AddCase {
    const char* name;
    std::wstring typed;
    std::vector<std::wstring> after;
    std::vector<std::wstring> boxes;
    std::wstring entryAfter;
  };
  const std::wstring invalid = LoadStringRes(kStrFormatInvalid);
  // The cases build on each other: the two names added by the first are expected in all the
  // others. Typed names turn to lower case while loaded ones keep theirs, and sorting ignores
  // case, as in byte order the capital M of Mail.Example.com would come before a.example.com.
  // Blanks around the whole entry are dropped, but one after the separator is an error. One bad
  // name refuses the whole entry: c.example.com is valid and still not added.
  const std::vector<AddCase> cases = {
      {"two names, blanks around",
       L"  B.Example.NET;a.example.com ",
       {L"a.example.com", L"b.example.net", L"Mail.Example.com", L"webmail.example.org"},
       {},
       L""},
      {"again in capitals",
       L"A.EXAMPLE.COM",
       {L"a.example.com", L"b.example.net", L"Mail.Example.com", L"webmail.example.org"},
       {},
       L""},
      {"single label",
       L"intranet",
       {L"a.example.com", L"b.example.net", L"Mail.Example.com", L"webmail.example.org"},
       {invalid},
       L"intranet"},
      {"blank after the separator",
       L"c.example.com; d.example.com",
       {L"a.example.com", L"b.example.net", L"Mail.Example.com", L"webmail.example.org"},
       {invalid},
       L"c.example.com; d.example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the flag set by an earlier Add would hide one that is wrongly
    // missing.
    p.m_restart = false;
    p.TypeItemText(kCtlHttpHostEntry, c.typed);
    p.ClickItem(kCtlHttpHostAdd);
    EXPECT_EQ(items(), c.after);
    EXPECT_EQ(TakeBoxes(), c.boxes);
    // A refused entry stays in the field so that it can be corrected; an accepted one is removed,
    // even if the name was in the list already.
    EXPECT_EQ(p.GetDlgItemText(kCtlHttpHostEntry), c.entryAfter);
    // The restart flag follows the acceptance of the entry, not a change of the list: the repeated
    // name adds nothing and still sets it.
    EXPECT_EQ(p.m_restart, c.boxes.empty());
  }
  // Delete: the selected entries; the one before the caret is selected after
  p.ListSetSel(kCtlHttpHostList, 1, true);
  p.ListSetSel(kCtlHttpHostList, 2, true);
  // The caret goes to index 2, and entry 1 is selected again after that, so that both entries are
  // selected at the click. With a, b, Mail and webmail at 0 to 3, entries 1 and 2 go, and the
  // selection moves to 2 - 1 = 1, now webmail.example.org.
  p.ComboSetCurSel(kCtlHttpHostList, 2);
  p.ListSetSel(kCtlHttpHostList, 1, true);
  p.ClickItem(kCtlHttpHostDelete);
  EXPECT_EQ(items(), (std::vector<std::wstring>{L"a.example.com", L"webmail.example.org"}));
  EXPECT_EQ(p.ComboGetCurSel(kCtlHttpHostList), 1);
  // Enter in the host field adds nothing; on Add it adds the host once
  TakeBoxes();
  // The boxes were emptied just before, so the check for no message further down covers the two
  // Return keys alone.
  const size_t hosts = items().size();
  p.TypeItemText(kCtlHttpHostEntry, L"enter.example.com");
  UiTestScope::SendKeys(p, L"Return", kCtlHttpHostEntry);
  EXPECT_EQ(items().size(), hosts);
  UiTestScope::SendKeys(p, L"Return", kCtlHttpHostAdd);
  EXPECT_EQ(items().size(), hosts + 1);
  EXPECT_TRUE(TakeBoxes().empty());
  // The list now holds a, enter and webmail. Old selections are removed first, so that Return on
  // Delete takes the entry at index 1, enter.example.com, and nothing else.
  for (int i : p.ListGetSelItems(kCtlHttpHostList)) p.ListSetSel(kCtlHttpHostList, i, false);
  p.ListSetSel(kCtlHttpHostList, 1, true);
  p.ComboSetCurSel(kCtlHttpHostList, 1);
  UiTestScope::SendKeys(p, L"Return", kCtlHttpHostDelete);
  EXPECT_EQ(items(), (std::vector<std::wstring>{L"a.example.com", L"webmail.example.org"}));
  // turning the restriction off disables the list and keeps it
  p.ClickItem(kCtlHttpAllowHost);
  EXPECT_FALSE(p.IsItemEnabled(kCtlHttpHostList));
  EXPECT_FALSE(p.IsItemEnabled(kCtlHttpHostAdd));
  p.TypeItemText(kCtlHttpMaxUpload, L"");
  // The names are written although the restriction is off, joined by a semicolon without a blank,
  // which is also the form the entry field accepts. The emptied upload limit becomes an empty
  // element.
  EXPECT_EQ(
      Block(p),
      "<httpoption>\r\n<fastcgi>1</fastcgi>\r\n<phpcache>0</phpcache>\r\n<maxupload></"
      "maxupload>\r\n"
      "<forcehttps>1</forcehttps>\r\n<admindir>webadmin</admindir>\r\n<allowhost>0</allowhost>\r\n"
      "<mailhost>a.example.com;webmail.example.org</mailhost>\r\n</httpoption>\r\n");
}

TEST_F(SystemPages, WebServerDirectoryCheck) {
  CSystemParaView& v = Loaded(system_replies::Current());
  auto& p = v.HttpPage();
  struct DirCase {
    std::wstring typed;
    bool ok;
    int message;
  };
  // Blanks are not trimmed here, unlike in the host field: three blanks count as an invalid name
  // and not as an empty one, and a leading blank spoils a good name. The good name comes last
  // because the check after the loop expects it to be still in the box.
  for (const auto& c : std::vector<DirCase>{{L"", false, kStrDirEmpty},
                                            {L" admin", false, kStrDirInvalid},
                                            {L"   ", false, kStrDirInvalid},
                                            {L"web_admin-2.x", true, 0}}) {
    p.TypeItemText(kCtlHttpAdminDir, c.typed);
    // ReadBack takes a bad name without complaint; the refusal comes from Validate, which has to
    // run after it to judge the text just typed.
    ASSERT_TRUE(p.ReadBack());
    SettingsCheck r = p.Validate();
    EXPECT_EQ(r.ok, c.ok) << WideToUtf8(c.typed);
    EXPECT_EQ(r.message, c.message);
    if (!c.ok) {
      EXPECT_EQ(r.focus, kCtlHttpAdminDir);
    }
  }
  // a reply without the block empties the list and keeps the rest
  Loaded("<protocol/>");
  // The host list is the exception among the values of this page: a missing block empties it,
  // while the directory stays as typed.
  EXPECT_EQ(p.ComboGetCount(kCtlHttpHostList), 0);
  EXPECT_EQ(p.GetDlgItemText(kCtlHttpAdminDir), L"web_admin-2.x");
}

TEST_F(SystemPages, Reports) {
  struct ReportCase {
    const char* name;
    std::string reply;  // children of "advanced"
    std::vector<int> ticked;
    std::wstring usage, queue;
    std::string block;  // a part of the block written
  };
  // The loop goes through all of these ids, so a tick that should have gone counts as a failure
  // just like one that is missing.
  const std::vector<int> all = {kCtlRepArchive,     kCtlRepDelete,    kCtlRepUsedSpace,
                                kCtlRepUsage,       kCtlRepUnused,    kCtlRepMailStat,
                                kCtlRepAutoForward, kCtlRepDiskSpace, kCtlRepQueue};
  // The second case clears every tick and the third names only usage90, yet three reports are on
  // again, so their defaults apply on each load that brings an address. Limits without an entry of
  // their own move to one that exists: 85 becomes 90%, 150 becomes 100. The older form brings an
  // address alone, ticks all nine and returns the limits to 90% and 100, after 60% in the case
  // before it.
  const std::vector<ReportCase> cases = {
      {"only an address: three reports default on",
       "<report><reporttoaddr>pm@example.com</reporttoaddr></report>",
       {kCtlRepAutoForward, kCtlRepDiskSpace, kCtlRepQueue},
       L"90%",
       L"100",
       "<autoforward>1</autoforward>"},
      {"reports ticked, no address: all cleared",
       "<report><reporttoaddr></reporttoaddr><archive>1</archive><queue>1</queue></report>",
       {},
       L"90%",
       L"100",
       "<archive>0</archive>\r\n<delete>0</delete>"},
      {"thresholds",
       "<report><reporttoaddr>a@example.com</reporttoaddr><usagelimit>85</usagelimit>"
       "<queuelimit>500</queuelimit><usage90>1</usage90></report>",
       {kCtlRepUsage, kCtlRepAutoForward, kCtlRepDiskSpace, kCtlRepQueue},
       L"90%",
       L"500",
       "<usagelimit>90</usagelimit>"},
      {"queue limit 150 selects 100",
       "<report><reporttoaddr>a@example.com</reporttoaddr><queuelimit>150</queuelimit>"
       "<usagelimit>60</usagelimit></report>",
       {kCtlRepUsage, kCtlRepAutoForward, kCtlRepDiskSpace, kCtlRepQueue},
       L"60%",
       L"100",
       "<queuelimit>100</queuelimit>"},
      {"older form: address in parameter",
       "<parameter><reporttoaddr>old@example.com</reporttoaddr></parameter>", all, L"90%", L"100",
       "<reporttoaddr>old@example.com</reporttoaddr>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSystemParaView& v = Loaded(Adv(c.reply));
    auto& p = v.ReportPage();
    for (int id : all)
      EXPECT_EQ(p.IsDlgButtonChecked(id),
                std::find(c.ticked.begin(), c.ticked.end(), id) != c.ticked.end())
          << id;
    EXPECT_EQ(p.ComboGetText(kCtlRepUsageLimit, p.ComboGetCurSel(kCtlRepUsageLimit)), c.usage);
    EXPECT_EQ(p.ComboGetText(kCtlRepQueueLimit, p.ComboGetCurSel(kCtlRepQueueLimit)), c.queue);
    // The second Block call is evaluated only when the check fails, as the text after the arrows
    // belongs to the failure message.
    EXPECT_NE(Block(p).find(c.block), std::string::npos) << Block(p);
  }
}

TEST_F(SystemPages, ReportsCheck) {
  // The empty address clears the reports that are otherwise on by default; with one of them
  // ticked, the first case could not pass without a message.
  CSystemParaView& v = Loaded(Adv("<report><reporttoaddr></reporttoaddr></report>"));
  auto& p = v.ReportPage();
  struct CheckCase {
    std::wstring address;
    bool tick;
    int message;
  };
  // An empty address is accepted as long as no report is ticked, but a malformed one is refused
  // even then.
  for (const auto& c : std::vector<CheckCase>{{L"", false, 0},
                                              {L"", true, kStrReportAddressEmpty},
                                              {L"no-at-sign", false, kStrMailboxInvalid},
                                              {L"Admin@Example.com", true, 0}}) {
    p.TypeItemText(kCtlRepAddress, c.address);
    // A click toggles the box, so it is made only when the state differs from the one wanted.
    if (c.tick != p.IsDlgButtonChecked(kCtlRepArchive)) p.ClickItem(kCtlRepArchive);
    ASSERT_TRUE(p.ReadBack());
    EXPECT_EQ(p.Validate().message, c.message) << WideToUtf8(c.address);
  }
  // Relies on the last case of the loop having typed the address with capitals.
  EXPECT_EQ(p.Model().address, L"admin@example.com") << "typed letters turned to lower case";
}

TEST_F(SystemPages, Signature) {
  struct SigCase {
    const char* name;
    std::string reply;  // children of "advanced"
    std::wstring text;
    bool html;
  };
  // the children of "advanced" in the older form
  auto older = [](const char* type) {
    std::string s = system_replies::Older(type);
    // Cuts off the wrapper that Adv puts back later: the opening tag has 10 characters and CR LF
    // makes 12, the closing tag has 11 and CR LF makes 13. The older reply has to begin and end
    // with exactly these, or the cut falls inside an element.
    return s.substr(12, s.size() - 12 - 13);
  };
  // The two forms count the other way round: in the older one type 0 means HTML, in the current
  // one signformat 0 means plain text. Content without the BASE64 mark is taken as it stands. In
  // the last case the two forms disagree on text and format, which shows which one was used.
  const std::vector<SigCase> cases = {
      {"current form", system_replies::kSignature, L"Zeile 1\r\nGr\u00fc\u00dfe", true},
      {"plain text without the mark",
       "<signature><signcontent>Hallo</signcontent><signformat>0</signformat></signature>",
       L"Hallo", false},
      {"older form, type 0 is HTML", older("0"), L"Alte Signatur", true},
      {"older form, type 1", older("1"), L"Alte Signatur", false},
      {"both: signature wins", older("1") + system_replies::kSignature,
       L"Zeile 1\r\nGr\u00fc\u00dfe", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSystemParaView& v = Loaded(Adv(c.reply));
    auto& p = v.SignaturePage();
    EXPECT_EQ(p.Model().text, c.text);
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlSigHtml), c.html);
  }
  CSystemParaView& v = Loaded(Adv(system_replies::kSignature));
  // the box's lines go out with CR LF inside the value
  v.SignaturePage().TypeItemText(kCtlSigText, L"Zeile 1\nGr\u00fc\u00dfe");
  EXPECT_EQ(Block(v.SignaturePage()),
            "<signature>\r\n<signcontent>{BASE64}WmVpbGUgMQ0KR3LDvMOfZQ==</signcontent>\r\n"
            "<signformat>1</signformat>\r\n<signclient>1</signclient>\r\n</signature>\r\n");
  // An empty signature is written as an empty element, without the BASE64 mark.
  v.SignaturePage().TypeItemText(kCtlSigText, L"");
  EXPECT_NE(Block(v.SignaturePage()).find("<signcontent></signcontent>"), std::string::npos);
}

// Loaded is not called, so the controls show what the page is created with, before any reply has
// been read.
TEST_F(SystemPages, SignatureDefaultBeforeAReply) {
  CChildFrame& f = OpenFrame();
  auto& p = View(f).SignaturePage();
  EXPECT_EQ(p.GetDlgItemText(kCtlSigText), L"Message sent using " + OemBranding.systemName);
  EXPECT_FALSE(p.IsDlgButtonChecked(kCtlSigHtml));
}

TEST_F(SystemPages, EveryRowFitsItsForm) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  // Each problem is added as a failure of its own, so one run lists them all. The parameter is
  // generic because the pages are of different types; a page is covered only if it is passed to
  // this check below.
  auto check = [](const auto& page) {
    for (const std::string& p : CheckPageFields(page.TemplateId(), page.Fields()))
      ADD_FAILURE() << p;
  };
  check(v.AdminPage());
  check(v.Ipv6Page());
  check(v.HttpPage());
  check(v.ReportPage());
  check(v.SignaturePage());
}

// A reply-sourced choice on a page of its own: the entries come from the reply; a stored id
// that is not among them is written back until an entry is picked.
struct ThemeModel {
  // Holds the stored id even when the list has no such entry, which is what lets an unlisted value
  // go back unchanged.
  std::wstring theme;
  // Parallel lists: entry i of the box shows names[i] and stands for ids[i], so both have to grow
  // and shrink together.
  std::vector<std::wstring> ids, names;
};
class CThemePage : public CModelSettingsPage<ThemeModel> {
 public:
  CThemePage() : CModelSettingsPage(39463, {Block()}) {}
  // Static because the constructor calls it for an argument of the base class, before the object
  // exists.
  static SettingBlock<ThemeModel> Block() {
    SettingBlock<ThemeModel> b;
    b.name = "mainpage";
    b.rows = {
        Setting::ReplyChoice("theme", &ThemeModel::theme, 1, &ThemeModel::ids, &ThemeModel::names)};
    // Fills the entries from a list that stands beside the block in the reply, not inside it.
    b.afterRead = [](CXmlDB& doc, ThemeModel& m, bool) {
      // the entries: "id:name" items of the reply's list
      m.ids.clear();
      m.names.clear();
      // Both lists are emptied by now, so a reply without the list leaves no entries of an earlier
      // one behind.
      if (!FindSettingsElement(doc, {}, "themelist")) return;
      doc.ResetChildPos();
      while (doc.FindChildElem("item")) {
        // An item such as t1||Blue gives the id t1 and the name Blue. An item with an id alone
        // shows the id as its name.
        auto parts = SplitRecordFields(Utf8ToWide(doc.GetChildData()));
        m.ids.push_back(parts[0]);
        m.names.push_back(parts.size() > 1 ? parts[1] : parts[0]);
      }
    };
    return b;
  }
};

TEST_F(SystemPages, ReplySourcedChoice) {
  // The page and its host are found by these numbers when they are created, so the forms are
  // registered first. Control 1 is the box the row of the page refers to, 9 the tab that carries
  // the page.
  RegisterDialogs({{39463, L"Theme", {{IDC_STATIC, Ctl::Text, L"Theme"}, {1, Ctl::DropList}}},
                   {39464, L"Host", {{9, Ctl::Tab}}}});
  CDialog host(39464);
  ASSERT_TRUE(host.Create());
  host.ComboAddString(9, L"Theme");
  CThemePage p;
  ASSERT_TRUE(p.CreateOnTab(&host, 9, 0));
  struct ThemeCase {
    const char* name;
    std::string stored;
    int pick;  // -1: nothing picked
    int shown;
    std::string written;
  };
  // t9 is not among t1 and t2: nothing is selected, and ReadBack must not take that for an empty
  // choice, so t9 is written again. The shown index is checked before the pick, hence -1 in the
  // last case too.
  for (const auto& c : std::vector<ThemeCase>{{"listed", "t2", -1, 1, "t2"},
                                              {"not listed: kept", "t9", -1, -1, "t9"},
                                              {"not listed, then picked", "t9", 0, -1, "t1"}}) {
    SCOPED_TRACE(c.name);
    CXmlDB doc;
    doc.SetDoc(
        "<protocol><themelist><item>t1||Blue</item><item>t2||Green</item></"
        "themelist><mainpage><theme>" +
        c.stored + "</theme></mainpage></protocol>");
    p.LoadFromXml(doc);
    EXPECT_EQ(p.ComboGetCount(1), 2);
    EXPECT_EQ(p.ComboGetText(1, 1), L"Green");
    EXPECT_EQ(p.ComboGetCurSel(1), c.shown);
    if (c.pick >= 0) p.SelectComboItem(1, c.pick);
    ASSERT_TRUE(p.ReadBack());
    std::wstring out;
    ASSERT_TRUE(p.BuildXml(out));
    EXPECT_EQ(WideToUtf8(out), "<mainpage>\r\n<theme>" + c.written + "</theme>\r\n</mainpage>\r\n");
  }
}

// A time with unit and minimum on a page of its own.
struct TimeModel {
  // Kept in seconds whatever unit is shown; the unit lives in the controls alone.
  std::uint32_t seconds = 0;
};
// Each row holds the string id of the name, the seconds in one unit and the number of digits the
// box takes. The order is that of the entries in the drop list, largest unit first.
const std::vector<TimeUnit> kTimeUnits = {{39470, 3600, 7}, {39471, 60, 4}, {39472, 1, 5}};
class CTimePage : public CModelSettingsPage<TimeModel> {
 public:
  CTimePage() : CModelSettingsPage(39465, {Block()}) {}
  static SettingBlock<TimeModel> Block() {
    SettingBlock<TimeModel> b;
    b.name = "t";
    // 30 is the minimum in seconds, 1 and 2 are the number box and the unit box. The row keeps to
    // the unit table through a pointer, so the table has to outlive the page, which it does as a
    // constant of the namespace.
    b.rows = {Setting::Time("interval", &TimeModel::seconds, 30, 1, 2, &kTimeUnits)};
    return b;
  }
};

TEST_F(SystemPages, TimeWithUnitAndMinimum) {
  RegisterStrings({{39470, L"hours"}, {39471, L"minutes"}, {39472, L"seconds"}});
  RegisterDialogs({{39465,
                    L"Time",
                    {{IDC_STATIC, Ctl::Text, L"Interval"},
                     {1, Ctl::Number},
                     {2, Ctl::DropList, L"", kSameRow}}},
                   {39466, L"Host", {{9, Ctl::Tab}}}});
  CDialog host(39466);
  ASSERT_TRUE(host.Create());
  host.ComboAddString(9, L"Time");
  CTimePage p;
  ASSERT_TRUE(p.CreateOnTab(&host, 9, 0));
  struct TimeCase {
    const char* name;
    std::string stored;
    std::wstring shown;
    int unit;
    std::wstring typed;  // "-": none
    int pickUnit;        // -1: none
    std::string written;
    // The default lets the other rows of the table leave this field out.
    bool refused = false;
  };
  // A value is shown in the largest unit that divides it evenly: 7200 s are 2 hours, 90 s stay
  // seconds. Minutes take 4 digits, so 12345 stops at 1234. Going from seconds to minutes cuts the
  // same text to 1234 and leaves the number alone, giving 1234 * 60 = 74040. 1193047 hours are
  // 4294969200 s, just above the 32-bit limit of 4294967295.
  for (const auto& c : std::vector<TimeCase>{
           {"hours", "7200", L"2", 0, L"-", -1, "7200"},
           {"minutes", "90", L"90", 2, L"-", -1, "90"},
           {"below the minimum", "10", L"30", 2, L"-", -1, "30"},
           {"typed minutes", "60", L"1", 1, L"15", -1, "900"},
           {"typing stops at the unit's limit", "60", L"1", 1, L"12345", 2, "1234"},
           {"a new unit cuts the text, never converts", "90", L"90", 2, L"12345", 1, "74040"},
           {"above 32 bits refused", "3600", L"1", 0, L"1193047", -1, "", true},
       }) {
    SCOPED_TRACE(c.name);
    CXmlDB doc;
    doc.SetDoc("<protocol><t><interval>" + c.stored + "</interval></t></protocol>");
    p.LoadFromXml(doc);
    EXPECT_EQ(p.GetDlgItemText(1), c.shown);
    EXPECT_EQ(p.ComboGetCurSel(2), c.unit);
    // Typing before the unit is picked: the digit limit of the loaded unit applies first, that of
    // the new unit afterwards.
    if (c.typed != L"-") p.TypeItemText(1, c.typed);
    if (c.pickUnit >= 0) p.SelectComboItem(2, c.pickUnit);
    // ReadBack itself reports the overflow with one message. Taking the boxes also empties them,
    // and no block is built from a refused value.
    if (c.refused) {
      EXPECT_FALSE(p.ReadBack());
      EXPECT_EQ(TakeBoxes().size(), 1u);
      continue;
    }
    ASSERT_TRUE(p.ReadBack());
    std::wstring out;
    ASSERT_TRUE(p.BuildXml(out));
    EXPECT_EQ(WideToUtf8(out), "<t>\r\n<interval>" + c.written + "</interval>\r\n</t>\r\n");
  }
}

// The editor on a dialog of its own with Import and Export.
TEST_F(SystemPages, ListEditorImportAndExport) {
  RegisterDialogs({{39462,
                    L"List",
                    {{1, Ctl::Edit},
                     {2, Ctl::Button, L"Add", kSameRow},
                     {3, Ctl::ListBox, L"", kMultiSelect},
                     {4, Ctl::Button, L"Delete"},
                     {5, Ctl::Button, L"Import"},
                     {6, Ctl::Button, L"Export"}}}});
  CDialog d(39462);
  ASSERT_TRUE(d.Create());
  StringListOptions o;
  // The result is 0 for a good line and otherwise the string id of the message to show.
  o.validate = [](const std::wstring& t) {
    return IsValidIpList(t, false) ? 0 : kStrFormatInvalid;
  };
  // The list, 3, is named before the Add button, 2, so the order here is not that of the numbers
  // on the form.
  CStringListEditor e({1, 3, 2, 4, 5, 6, 0, 0, L"smtp-iplist.txt"}, o);
  int changes = 0;
  e.Attach(&d, [&] { ++changes; });
  const auto file = (dir_ / "tmp" / "list.txt").wstring();
  // an empty list exports an empty file
  ui.fileAnswers.push_back(file);
  d.ClickItem(6);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSetExportSuccess)});
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(file)), 0u);
  // import: no message, lines added
  {
    // Mixed line ends, a bad line, a repeated one and a last line without an end: five lines, of
    // which three entries remain. The stream is a temporary and closes at the end of the
    // statement, so the text is on disk before the import reads it.
    std::ofstream(std::filesystem::path(file), std::ios::binary)
        << "10.0.0.1\n192.168.*\r\nbad entry\n10.0.0.1\n10.0.0.2";
  }
  ui.fileAnswers.push_back(file);
  d.ClickItem(5);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(e.Model().Items(), (std::vector<std::wstring>{L"10.0.0.1", L"10.0.0.2", L"192.168.*"}));
  EXPECT_EQ(d.ComboGetCount(3), 3);
  // One call for the whole import, not one for each line, and none for the export before it.
  EXPECT_EQ(changes, 1);
  // export writes CR LF after every line, no byte-order mark
  ui.fileAnswers.push_back(file);
  d.ClickItem(6);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSetExportSuccess)});
  // Binary mode, as text mode on Windows would turn CR LF into LF and hide what was written.
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "10.0.0.1\r\n10.0.0.2\r\n192.168.*\r\n");
  // an unwritable path
  ui.fileAnswers.push_back((dir_ / "no-such-dir" / "x.txt").wstring());
  d.ClickItem(6);
  // The boxes are looked at in place because TakeBoxes returns the texts without the icons; they
  // then have to be cleared by hand.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(kStrSetExportFailed));
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  ui.ClearBoxes();
  // a cancelled dialog does nothing
  d.ClickItem(5);
  // No file answer was queued for these two clicks, which counts as a cancelled dialog.
  d.ClickItem(6);
  EXPECT_TRUE(TakeBoxes().empty());
  d.DestroyWindow();
}

TEST_F(SystemPages, KeyboardFilter) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  struct KeyCase {
    CSettingsPage* page;
    int control;
    unsigned key;
    bool swallowed;
  };
  // 0x0D is Return, 0x1B Escape and 0x41 the letter A. A plain Windows dialog turns Return and
  // Escape into OK and Cancel, which a page inside a tab must not receive. The signature text is
  // the exception, since Return starts a new line there, and letters pass through.
  for (const auto& c : std::vector<KeyCase>{{&v.HttpPage(), kCtlHttpHostEntry, 0x0D, true},
                                            {&v.HttpPage(), kCtlHttpHostAdd, 0x1B, true},
                                            {&v.SignaturePage(), kCtlSigText, 0x0D, false},
                                            {&v.SignaturePage(), kCtlSigHtml, 0x0D, true},
                                            {&v.ReportPage(), kCtlRepAddress, 0x0D, true},
                                            {&v.ReportPage(), kCtlRepAddress, 0x41, false}})
    EXPECT_EQ(c.page->SwallowsKey(c.control, c.key), c.swallowed) << c.control << " " << c.key;
}

}  // namespace
