// The anti-virus view against the stand-in: the write's text for several page states, the
// signature check before a write, reading the document and its result rules.
#include "admin/connection/ResultMessage.h"
#include "admin/shell/ShellIds.h"
#include "tests/antispam/AntiVirusFixture.h"

namespace {

using namespace std::string_literals;

const std::string kFullWrite =
    "<attachfilefilter>\r\n"
    "<item>\r\n<enable>1</enable>\r\n<pattern>audio/x-wav</pattern>\r\n"
    "<filtertype>1</filtertype>\r\n<description>Sound</description>\r\n</item>\r\n"
    "<item>\r\n<enable>0</enable>\r\n<pattern>*.exe</pattern>\r\n"
    "<filtertype>0</filtertype>\r\n<description>Programs</description>\r\n</item>\r\n"
    "</attachfilefilter>\r\n"
    "<antivirussetup>\r\n<active>1</active>\r\n<extractattach>1</extractattach>\r\n"
    "<scanmaxsize>2048</scanmaxsize>\r\n<waittimeout>3</waittimeout>\r\n"
    "<integrated>1</integrated>\r\n<checkupdate>1</checkupdate>\r\n"
    "<updateinterval>12</updateinterval>\r\n<usetype>0</usetype>\r\n"
    "<found>FOUND</found>\r\n<notfound>OK</notfound>\r\n"
    "<attachfilter>1</attachfilter>\r\n<filterextractattach>0</filterextractattach>\r\n"
    "<maxattachnum>10</maxattachnum>\r\n<filtermaxsize>4096</filtermaxsize>\r\n"
    "<filterexclude>0</filterexclude>\r\n"
    "<filteractionusers>sales;*@example.org</filteractionusers>\r\n"
    "<antivirusnotify>1</antivirusnotify>\r\n<filterattachnotify>1</filterattachnotify>\r\n"
    "<notifypostmaster>0</notifypostmaster>\r\n<notifysender>1</notifysender>\r\n"
    "<notifyreceiver>0</notifyreceiver>\r\n</antivirussetup>\r\n";

// The body of a view that has read nothing but a result, so the values are the pages' starting
// ones: size 1024, wait 10, interval 24. Four switches start at 1 (checkupdate, antivirusnotify,
// filterattachnotify, notifysender). An empty filter list still goes out as an opening and a
// closing tag.
const std::string kDefaultsWrite =
    "<attachfilefilter>\r\n</attachfilefilter>\r\n"
    "<antivirussetup>\r\n<active>0</active>\r\n<extractattach>0</extractattach>\r\n"
    "<scanmaxsize>1024</scanmaxsize>\r\n<waittimeout>10</waittimeout>\r\n"
    "<integrated>0</integrated>\r\n<checkupdate>1</checkupdate>\r\n"
    "<updateinterval>24</updateinterval>\r\n<usetype>0</usetype>\r\n"
    "<found></found>\r\n<notfound></notfound>\r\n"
    "<attachfilter>0</attachfilter>\r\n<filterextractattach>0</filterextractattach>\r\n"
    "<maxattachnum>0</maxattachnum>\r\n<filtermaxsize>1024</filtermaxsize>\r\n"
    "<filterexclude>0</filterexclude>\r\n<filteractionusers></filteractionusers>\r\n"
    "<antivirusnotify>1</antivirusnotify>\r\n<filterattachnotify>1</filterattachnotify>\r\n"
    "<notifypostmaster>0</notifypostmaster>\r\n<notifysender>1</notifysender>\r\n"
    "<notifyreceiver>0</notifyreceiver>\r\n</antivirussetup>\r\n";

// Takes the expected wording from ResultMessageFor itself, so the tests pin which result is
// reported and not how its message is phrased. The icon is filled in because the call needs the
// argument, and is then dropped.
std::wstring ResultText(const std::string& result) {
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(result, text, icon);
  return text;
}

// Puts the inner text after a success result, as its sibling under "protocol". With an empty
// argument the reply holds the result alone, which several tests use to see what a page does when
// its elements are missing.
std::string Reply(const std::string& inner) {
  return "<protocol>\r\n<result>success</result>\r\n" + inner + "</protocol>\r\n";
}

class AntiVirusView : public AntiVirusFixture {};

// Each case refreshes, edits and applies, then looks at the single write that follows. The view is
// carried from case to case unless a case asks for a fresh one, so the order of the table matters.
TEST_F(AntiVirusView, WriteTextForPageStates) {
  struct WriteCase {
    const char* name;
    bool fresh;         // a view of a new window
    std::string reply;  // what the view read before
    // Runs after the refresh, since a read would replace the values it sets; null means the page
    // is applied as read.
    std::function<void(CAntiVirusView&)> edit;
    std::string whole;                // the exact body, or
    std::vector<std::string> having;  // lines it must hold
  };
  // The last case shows how filters are brought to the written form: enable 7 and filtertype 2
  // both go out as 1, while a pattern of 42 characters and a description of 201 go out uncut, with
  // their markup characters escaped again.
  const std::vector<WriteCase> cases = {
      {"as read", false, "", nullptr, kFullWrite, {}},
      {"a new view, nothing but a result", true, Reply(""), nullptr, kDefaultsWrite, {}},
      {"an empty update interval, escaped texts",
       false,
       "",
       [](CAntiVirusView& v) {
         auto& s = v.ScanPage();
         // An emptied interval box goes out as 6, which is neither the 12 that was read nor the 24
         // a new page starts with.
         s.TypeItemText(kCtlAvUpdateInterval, L"");
         // Set in the model and not typed, because the case is about escaping: "<virus & co>" must
         // go out as "&lt;virus &amp; co&gt;".
         s.Model().found = L"<virus & co>";
         s.Model().notFound = L"a>b";
         s.TypeItemText(kCtlAvWait, L"1<2");  // any text a box takes goes out escaped
         v.AttachPage().Model().actionUsers = L"a<b>;c&d";
       },
       "",
       {"<updateinterval>6</updateinterval>\r\n", "<found>&lt;virus &amp; co&gt;</found>\r\n",
        "<notfound>a&gt;b</notfound>\r\n", "<waittimeout>1&lt;2</waittimeout>\r\n",
        "<filteractionusers>a&lt;b&gt;;c&amp;d</filteractionusers>\r\n"}},
      {"patterns and descriptions escaped, kept whole",
       false,
       Reply("<attachfilefilter><item><enable>7</enable><filtertype>2</filtertype>"
             "<pattern>&lt;" +
             std::string(40, 'p') + "&amp;</pattern><description>" + std::string(200, 'd') +
             "&gt;</description></item></attachfilefilter>"),
       nullptr,
       "",
       {"<item>\r\n<enable>1</enable>\r\n<pattern>&lt;" + std::string(40, 'p') +
        "&amp;</pattern>\r\n<filtertype>1</filtertype>\r\n<description>" +
        std::string(200, 'd') + "&gt;</description>\r\n</item>\r\n"}},
  };
  CAntiVirusView* view = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a fresh case the queued reply has to be the view's first read. The scanning page keeps
    // values that a later reply leaves out, so after an earlier read the size would be 2048 and
    // not the expected 1024.
    if (!view || c.fresh) view = &OpenView(false);
    CAntiVirusView& v = *view;
    if (!c.reply.empty()) server.QueueReply("12513", c.reply);
    ASSERT_TRUE(v.Refresh());
    if (c.edit) c.edit(v);
    // Counted just before Apply, so the check below proves that this one call sent exactly one
    // write and that LastWrite is its body.
    const size_t before = Writes();
    v.OnApply();
    ASSERT_EQ(Writes(), before + 1);
    const std::string body = LastWrite();
    if (!c.whole.empty()) {
      EXPECT_EQ(body, c.whole);
    }
    // Looks for each fragment anywhere in the body; unlike the whole comparison it says nothing
    // about the order between fragments.
    for (const auto& h : c.having) EXPECT_NE(body.find(h), std::string::npos) << h;
    // These three names must not appear in a write from any page state. The last update time, for
    // one, is read and shown by the view but not sent back.
    EXPECT_EQ(body.find("lastupdatetime"), std::string::npos);
    EXPECT_EQ(body.find("engineversion"), std::string::npos);
    EXPECT_EQ(body.find("clamavinfo"), std::string::npos);
    // A write that succeeds is silent and clears the modified mark; both are checked for each case
    // because the next one reuses the view.
    EXPECT_FALSE(Modified(v));
    EXPECT_TRUE(TakeBoxes().empty());
  }
}

// The write is held back only when all conditions meet: scanning active, engine not integrated,
// use type 0 and both signature texts empty. The first case meets them all; each later case breaks
// at least one, and either text alone is enough to let the write go.
TEST_F(AntiVirusView, SignatureCheck) {
  struct CheckCase {
    std::uint32_t active, integrated, useType;
    const wchar_t *found, *notFound;
    bool sent;
  };
  const std::vector<CheckCase> cases = {
      {1, 0, 0, L"", L"", false},      {1, 0, 0, L"FOUND", L"", true},
      {1, 0, 0, L"", L"OK", true},     {1, 0, 0, L"FOUND", L"OK", true},
      {0, 0, 0, L"", L"", true},       {1, 0, 1, L"", L"", true},
      {1, 1, 0, L"", L"", true},
  };
  CAntiVirusView& v = OpenView();
  // The check belongs to the whole view, so each case is repeated with every tab in front. From
  // tabs 1 and 2 a refusal must also bring tab 0 forward, while a successful write leaves the tab
  // where it was.
  for (int tab : {0, 1, 2})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << " active " << c.active
                                      << " integrated " << c.integrated << " usetype "
                                      << c.useType << " found " << WideToUtf8(c.found)
                                      << " notfound " << WideToUtf8(c.notFound));
      auto& s = v.ScanPage();
      // The values are changed in a copy and assigned back together, so nothing of the previous
      // case remains in the five fields.
      auto m = s.Model();
      m.active = c.active;
      m.integrated = c.integrated;
      m.useType = c.useType;
      m.found = c.found;
      m.notFound = c.notFound;
      s.Model() = m;
      // Carries the model into the controls, so that the screen and the model agree when Apply
      // runs.
      s.UpdateData(false);
      v.SelectComboItem(kCtlAvTab, tab);
      // Without the mark set first, the later checks could not tell a cleared mark from one that
      // was never there, nor a kept one from a new one.
      MarkModified(v);
      const size_t before = Writes();
      v.OnApply();
      EXPECT_EQ(Writes(), before + (c.sent ? 1 : 0));
      if (c.sent) {
        EXPECT_TRUE(TakeBoxes().empty());
        EXPECT_FALSE(Modified(v));
        EXPECT_EQ(v.SelectedTab(), tab);
      } else {
        // An assertion and not an expectation, because the next lines index the first box.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(kStrAvSignatureEmpty));
        EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
        // Empties the box list, so that the count of one holds again for the next refused case.
        TakeBoxes();
        EXPECT_TRUE(Modified(v));
        EXPECT_EQ(v.SelectedTab(), 0) << "the engine tab comes forward";
      }
    }
}

// A refresh either takes the reply over or leaves the page alone. On failure the typed size and
// the modified mark both survive, so an administrator does not lose an edit to a failed read.
TEST_F(AntiVirusView, ReadingOutcomes) {
  CAntiVirusView& v = OpenView();
  StandInReply dropped;
  // The connection is closed without an answer, which gives the case where no reply arrives at
  // all.
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct RefreshCase {
    const char* name;
    StandInReply reply;
    bool loaded;
    std::wstring box;
  };
  // A reply without a result element loads like a success. The comparison with "success" is exact,
  // so "Success" is a refusal and is shown as its own text, while a code such as 1003 is turned
  // into its message.
  const std::vector<RefreshCase> cases = {
      {"no result element",
       "<protocol>\r\n<antivirussetup><scanmaxsize>77</scanmaxsize></antivirussetup>\r\n"
       "</protocol>\r\n",
       true, L""},
      {"Success is no success", StandInRefusalReply("Success"), false, L"Success"},
      {"a refused code", StandInRefusalReply("1003"), false, ResultText("1003")},
      {"no reply", dropped, false, LoadStringRes(61451)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 5 differs from both the 77 in the loading reply and the 2048 first read, so the check after
    // the refresh shows which value won. UpdateData(true) then takes the typed text into the
    // model.
    v.ScanPage().SetDlgItemText(kCtlAvMaxSize, L"5");
    v.ScanPage().UpdateData(true);
    MarkModified(v);
    server.QueueReply("12513", c.reply);
    EXPECT_EQ(v.Refresh(), c.loaded);
    EXPECT_EQ(v.ScanPage().GetDlgItemText(kCtlAvMaxSize), c.loaded ? L"77" : L"5");
    EXPECT_EQ(Modified(v), !c.loaded);
    auto boxes = TakeBoxes();
    if (c.box.empty())
      EXPECT_TRUE(boxes.empty());
    else
      EXPECT_EQ(boxes, std::vector<std::wstring>{c.box});
  }
}

// A NUL in one filter's description (typed by an administrator) ended the parse there: the
// filters and settings after it were lost. Now that filter alone is left out, the view says
// so, and Apply, which would take the filter off the server, stays off.
TEST_F(AntiVirusView, ANulInOneFilterLeavesOutThatFilterOnly) {
  CAntiVirusView& v = OpenView();
  // The "s" suffix on the first part is needed: built from a plain literal, the string would end
  // at the NUL and the reply would lose everything after "bad".
  server.QueueReply(
      "12513",
      Reply("<attachfilefilter><item><enable>1</enable><pattern>*.exe</pattern>"
            "<description>bad\0one</description></item>"s +
            "<item><enable>1</enable><pattern>*.bat</pattern><description>kept</description>"
            "</item></attachfilefilter>\r\n"
            "<antivirussetup><scanmaxsize>77</scanmaxsize></antivirussetup>\r\n"));
  // Leaving a filter out does not make the read a failure; the rest of the document is taken over
  // and the loss is reported in a box.
  ASSERT_TRUE(v.Refresh());
  // The size stands behind both filters in the reply, so 77 on the page proves that reading went
  // on past the NUL.
  EXPECT_EQ(v.ScanPage().GetDlgItemText(kCtlAvMaxSize), L"77");
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSettingsUnshowable)});
  // the write would take the filter it could not read off the server: Apply stays off
  SetPageModified(&v.ScanPage());
  EXPECT_FALSE(v.IsItemEnabled(kCtlApply));
  // OnApply is called directly, past the disabled button, to show that the handler refuses on its
  // own: the count of writes stays the same and the message comes again.
  const std::size_t writes = Requests("12514").size();
  EXPECT_FALSE(v.OnApply());
  EXPECT_EQ(Requests("12514").size(), writes);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSettingsUnshowable)});
}

// A box is ticked when the leading digits of its text give exactly 1. So "001" and "1x" tick it,
// while "2", "yes" and an empty element clear it.
TEST_F(AntiVirusView, NotificationValues) {
  CAntiVirusView& v = OpenView();
  auto& p = v.NotifyPage();
  struct ValueCase {
    const char* text;
    bool ticked;
  };
  for (const auto& c : std::vector<ValueCase>{
           {"1", true}, {"001", true}, {"2", false}, {"yes", false}, {"", false}, {"1x", true}}) {
    SCOPED_TRACE(c.text);
    // Both boxes first get the opposite state, so a refresh that touched nothing would fail the
    // checks below.
    for (int id : {kCtlAvNotifyVirus, kCtlAvNotifyReceiver}) p.CheckDlgButton(id, !c.ticked);
    server.QueueReply("12513", Reply("<antivirussetup><antivirusnotify>" + std::string(c.text) +
                                     "</antivirusnotify><notifyreceiver>" + c.text +
                                     "</notifyreceiver></antivirussetup>"));
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlAvNotifyVirus), c.ticked);
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlAvNotifyReceiver), c.ticked);
  }
  // a box whose element is missing keeps what it shows, also a change not yet written
  p.CheckDlgButton(kCtlAvNotifyPostmaster, true);
  server.QueueReply("12513", Reply(""));
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlAvNotifyPostmaster));
  // The block is made from the box's state, so a tick not yet written survives the refresh on its
  // way to the server as well.
  EXPECT_NE(p.MakeBlock().find(L"<notifypostmaster>1</notifypostmaster>"), std::wstring::npos);
}

TEST_F(AntiVirusView, AResultAloneResetsTheAttachmentPageOnly) {
  CAntiVirusView& v = OpenView();
  ASSERT_EQ(v.AttachPage().Items().size(), 2u);
  // The document read at opening has this notification at 1. Clearing the box makes a kept value
  // differ from a re-read one, which a ticked box would not show.
  v.NotifyPage().CheckDlgButton(kCtlAvNotifySender, false);
  MarkModified(v);
  server.QueueReply("12513", Reply(""));
  ASSERT_TRUE(v.Refresh());
  auto& a = v.AttachPage();
  EXPECT_FALSE(v.NotifyPage().IsDlgButtonChecked(kCtlAvNotifySender)) << "kept";
  EXPECT_TRUE(v.NotifyPage().IsDlgButtonChecked(kCtlAvNotifyVirus)) << "kept";
  // The attachment page treats missing elements as its starting values (both boxes off, 0
  // attachments, size 1024), with the users as the exception.
  EXPECT_FALSE(a.IsDlgButtonChecked(kCtlAfEnable));
  EXPECT_FALSE(a.IsDlgButtonChecked(kCtlAfExtract));
  EXPECT_EQ(a.GetDlgItemText(kCtlAfMaxNum), L"0");
  EXPECT_EQ(a.GetDlgItemText(kCtlAfMaxSize), L"1024");
  EXPECT_EQ(a.Model().actionUsers, L"sales;*@example.org") << "the users are kept";
  EXPECT_TRUE(a.Items().empty());
  // Model and list control are checked separately, since emptying one does not by itself empty the
  // other.
  EXPECT_EQ(CListCtrl(a, kCtlAfList).GetItemCount(), 0);
  // the scanning page keeps its values
  EXPECT_EQ(v.ScanPage().GetDlgItemText(kCtlAvMaxSize), L"2048");
  EXPECT_FALSE(Modified(v));
}

// With scanning active and a use type of 1 but no "integrated" element, the view concludes that
// the engine is external. If any of these conditions is missing, the integrated choice stays.
TEST_F(AntiVirusView, ScanningValuesAndTheEngineInference) {
  CAntiVirusView& v = OpenView();
  auto& s = v.ScanPage();
  EXPECT_EQ(s.GetDlgItemText(kCtlAvEngineVersion), L"0.103.8");
  EXPECT_EQ(s.GetDlgItemText(kCtlAvDatabaseVersion), L"26811");
  EXPECT_EQ(s.GetDlgItemText(kCtlAvDatabaseTime), L"2026-12-20 04:10");
  EXPECT_EQ(s.GetDlgItemText(kCtlAvLastCheck), L"2026/01/01 00:00:00");
  EXPECT_TRUE(s.IsDlgButtonChecked(kCtlAvIntegrated));
  EXPECT_EQ(s.GetDlgItemText(kCtlAvUpdateInterval), L"12");

  struct InferCase {
    const char* name;
    std::string block;
    bool external;
  };
  const std::vector<InferCase> cases = {
      {"method without engine", "<active>1</active><usetype>1</usetype>", true},
      {"scanning off", "<active>0</active><usetype>1</usetype>", false},
      {"engine named", "<active>1</active><usetype>1</usetype><integrated>1</integrated>", false},
      {"no method", "<active>1</active>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the integrated engine in model and controls, so a tick on the external
    // one can only come from the refresh.
    s.Model().integrated = 1;
    s.UpdateData(false);
    server.QueueReply("12513", Reply("<antivirussetup>" + c.block + "</antivirussetup>"));
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(s.IsDlgButtonChecked(kCtlAvExternal), c.external);
    // The two choices exclude each other, so one expected value settles both.
    EXPECT_EQ(s.IsDlgButtonChecked(kCtlAvIntegrated), !c.external);
  }
  // watcher through the inference: Options off, the note on
  server.QueueReply("12513",
                    Reply("<antivirussetup><active>1</active><usetype>1</usetype>"
                          "<lastupdatetime></lastupdatetime></antivirussetup>"));
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(s.IsDlgButtonChecked(kCtlAvWatcher));
  EXPECT_FALSE(s.IsItemEnabled(kCtlAvOptions));
  EXPECT_TRUE(s.IsItemEnabled(kCtlAvWatcherNote));
  EXPECT_EQ(s.GetDlgItemText(kCtlAvWaitUnit), L"milliseconds");
  EXPECT_EQ(s.GetDlgItemText(kCtlAvLastCheck), L"2026/01/01 00:00:00") << "empty: kept";
  // a count the conversion refuses shows nothing
  for (const char* count : {"-5", "9223372036854775807"}) {
    // Text that no conversion would produce, so an empty field afterwards proves it was cleared.
    // This differs from an empty element, which keeps the field. The second count is the largest
    // signed 64-bit number.
    s.SetDlgItemText(kCtlAvLastCheck, L"x");
    server.QueueReply("12513", Reply("<antivirussetup><lastupdatetime>" + std::string(count) +
                                     "</lastupdatetime></antivirussetup>"));
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(s.GetDlgItemText(kCtlAvLastCheck), L"") << count;
  }
  // switches are kept as read and written as 1
  server.QueueReply("12513", Reply("<antivirussetup><active>5</active><integrated>7</integrated>"
                                   "</antivirussetup>"));
  ASSERT_TRUE(v.Refresh());
  // The block is read straight from the page, without a write: 5 and 7 count as on and both come
  // out as 1.
  const std::wstring block = s.MakeBlock();
  EXPECT_NE(block.find(L"<active>1</active>"), std::wstring::npos);
  EXPECT_NE(block.find(L"<integrated>1</integrated>"), std::wstring::npos);
}

}  // namespace
