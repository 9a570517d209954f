// The broadcast view: its target list from the server's domains, the exact send request, each
// reply's message, and the Enter and Escape rules.
#include "admin/monitoring/BroadcastIds.h"
#include "admin/monitoring/BroadcastView.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "tests/monitoring/MonitoringFixture.h"

namespace {

class BroadcastTest : public MonitoringFixture {
 protected:
  // The domain reply is queued before the frame opens, because showing the node already makes the
  // view ask for the list.
  CSystemBroadcastView& Shown(const std::string& domainReply) {
    server.QueueReply("13513", domainReply);
    CChildFrame& f = OpenFrame();
    f.ShowNode(kNodeBroadcast);
    auto* v = dynamic_cast<CSystemBroadcastView*>(f.GetNodeView(kNodeBroadcast));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static std::vector<std::wstring> Targets(CSystemBroadcastView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlBroadcastTarget); ++i)
      out.push_back(v.ComboGetText(kCtlBroadcastTarget, i));
    return out;
  }
  // Returns the parameters between the command element and the closing protocol tag, so tests
  // compare only what the view wrote. The tail is cut by its length, 13 characters, and the
  // request is therefore expected to end with exactly that text.
  static std::string Body(const StandInRequest& r) {
    const std::string open = "</command>\r\n", tail = "</protocol>\r\n";
    const size_t from = r.raw.find(open) + open.size();
    return r.raw.substr(from, r.raw.size() - tail.size() - from);
  }
};

TEST_F(BroadcastTest, TargetsFromTheDomainList) {
  // The list comes unsorted, with an empty entry and a trailing semicolon. The view drops the
  // empty ones, sorts the rest and puts the entry for all domains first. The literal is split
  // after \xBC because the c that follows would otherwise be read as another hex digit.
  CSystemBroadcastView& v = Shown(StandInSuccessReply(
      "<domainlist>b.com;;1abc.com;0-mail.example;b\xC3\xBC" "cher.de;</domainlist>\r\n"));
  EXPECT_EQ(Targets(v), (std::vector<std::wstring>{L"@ All domains", L"0-mail.example",
                                                   L"1abc.com", L"b.com", L"b\u00fccher.de"}));
  EXPECT_EQ(v.ComboGetCurSel(kCtlBroadcastTarget), 0);

  // A reply without a result counts as success, and a success without a list leaves just the first
  // entry. The refusal text "denied" is shown as it came, while 1007 is turned into the session
  // message.
  struct {
    std::string reply;
    bool ok;
    std::vector<std::wstring> targets, boxes;
  } cases[] = {
      {"<protocol>\r\n<domainlist>x.org</domainlist>\r\n</protocol>\r\n", true,
       {L"@ All domains", L"x.org"}, {}},
      {StandInSuccessReply(), true, {L"@ All domains"}, {}},
      {StandInRefusalReply("denied"), false, {L"@ All domains"}, {L"denied"}},
      {"", false, {L"@ All domains"}, {LoadStringRes(kStrNoResponse)}},
      {StandInRefusalReply("1007"), false, {L"@ All domains"},
       {L"Network interrupt or session timeout! Please login again!"}},
  };
  for (auto& c : cases) {
    StandInReply r(c.reply);
    if (c.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("13513", r);
    // Typed before each read to show both sides: a successful read empties the form, a failed one
    // keeps what the user wrote.
    v.TypeItemText(kCtlBroadcastSubject, L"kept unless read");
    EXPECT_EQ(v.Refresh(), c.ok) << c.reply;
    EXPECT_EQ(Targets(v), c.targets) << c.reply;
    EXPECT_EQ(v.GetDlgItemText(kCtlBroadcastSubject), c.ok ? L"" : L"kept unless read");
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.reply;
  }
}

TEST_F(BroadcastTest, SendWritesBase64AndReportsEachReply) {
  CSystemBroadcastView& v = Shown(StandInSuccessReply("<domainlist>a&amp;b.com</domainlist>"));
  // An empty subject stops the send even though there is content, and no request goes out.
  v.TypeItemText(kCtlBroadcastSubject, L"");
  v.TypeItemText(kCtlBroadcastContent, L"text");
  v.ClickItem(kCtlBroadcastSend);
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrBroadcastEmpty}));
  EXPECT_TRUE(Requests("13514").empty());

  // typed with a bare line feed, sent as the edit's CR LF
  const std::string subject = "Gr\xC3\xBC\xC3\x9F" "e ", typed = "line 1\nline 2 <&>",
                    content = "line 1\r\nline 2 <&>";
  v.TypeItemText(kCtlBroadcastSubject, Utf8ToWide(subject));
  v.TypeItemText(kCtlBroadcastContent, Utf8ToWide(typed));
  // Target 0 is sent as an asterisk. Target 1 was read from a&amp;amp;b.com, so its name must be
  // escaped again in the request. Unlike the read of the domain list, a send refused with 1007
  // gives the ordinary failure message. An empty list of boxes means that a reply without a result
  // is passed over silently.
  struct {
    int target;
    bool html;
    std::string reply, domain;
    std::vector<int> boxes;
  } cases[] = {
      {0, false, StandInSuccessReply(), "*", {kStrBroadcastQueued}},
      {1, true, StandInRefusalReply("busy"), "a&amp;b.com", {kStrBroadcastFailed}},
      {0, false, "<protocol>\r\n</protocol>\r\n", "*", {}},
      {0, false, "", "*", {kStrNoResponse}},
      {0, false, StandInRefusalReply("1007"), "*", {kStrBroadcastFailed}},
  };
  for (auto& c : cases) {
    StandInReply r(c.reply);
    if (c.reply.empty()) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("13514", r);
    v.SelectComboItem(kCtlBroadcastTarget, c.target);
    v.CheckDlgButton(kCtlBroadcastHtml, c.html);
    v.ClickItem(kCtlBroadcastSend);
    // Requests pile up over the loop, so the newest one is taken. The subject and content are the
    // Base64 of their UTF-8 bytes, which is why the markup characters in the content need no
    // escaping, and the element order is fixed by the comparison.
    EXPECT_EQ(Body(Requests("13514").back()),
              "<domain>" + c.domain + "</domain>\r\n<subject>" + StandInBase64Encode(subject) +
                  "</subject>\r\n<content>" + StandInBase64Encode(content) +
                  "</content>\r\n<html>" + (c.html ? "1" : "0") + "</html>\r\n")
        << c.reply;
    EXPECT_EQ(TakeBoxIds(), c.boxes) << c.reply;
    EXPECT_EQ(v.GetDlgItemText(kCtlBroadcastSubject), Utf8ToWide(subject)) << "the form stays";
  }
}

// What Enter does depends on the control. It is swallowed in the subject, left to the content
// edit, where it starts a new line, and presses Send when that has the focus. Escape is swallowed
// even in the content.
TEST_F(BroadcastTest, EnterAndEscape) {
  CSystemBroadcastView& v = Shown(StandInSuccessReply());
  v.TypeItemText(kCtlBroadcastSubject, L"s");
  v.TypeItemText(kCtlBroadcastContent, L"c");
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlBroadcastSubject));
  EXPECT_FALSE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlBroadcastContent));
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape}, kCtlBroadcastContent));
  // A carriage return delivered as a character, past the key handling, must not end up in the
  // single-line subject either.
  v.TypeItemChar(kCtlBroadcastSubject, L'\r');
  UiTestScope::SendKeys(v, L"Return", kCtlBroadcastSubject);
  EXPECT_EQ(v.GetDlgItemText(kCtlBroadcastSubject), L"s");
  EXPECT_TRUE(Requests("13514").empty()) << "Enter in the subject sends nothing";
  // The form was filled at the start, so this send passes the check for empty fields and the count
  // of one shows a single press.
  UiTestScope::SendKeys(v, L"Return", kCtlBroadcastSend);
  EXPECT_EQ(Requests("13514").size(), 1u) << "Enter on Send sends once";
}

}  // namespace
