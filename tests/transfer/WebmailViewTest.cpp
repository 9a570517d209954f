// The webmail settings view against the stand-in settings handler: Refresh outcomes, the
// password-length gate, the write's text byte for byte, escaping, the round trip, tab
// switches and the connection's weak-password words.
#include <fstream>
#include <sstream>

#include "admin/connection/ResultMessage.h"
#include "tests/transfer/TransferFixture.h"

namespace {

using webmail_replies::Current;

// Binary mode keeps the CRLF line ends that the byte comparison depends on. A file that cannot be
// opened gives an empty string, so the comparison fails rather than the read.
std::string Golden(const std::string& name) {
  std::ifstream f(std::string(VELMORA_TRANSFER_GOLDEN) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class WebmailView : public TransferFixture {};

// One view goes through all the cases in turn, so each pass has to make the view modified again
// before it queues its reply.
TEST_F(WebmailView, RefreshOutcomes) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct RefreshCase {
    const char* name;
    StandInReply reply;
    bool loaded;
    std::wstring box;
  };
  const std::string body = "<protocol>\r\n" + Current() + "</protocol>\r\n";
  // Puts a result element in front of the same settings, so the refused cases differ from the
  // loaded ones in the result text alone and not in the values offered.
  auto withResult = [&](const char* result) {
    return "<protocol>\r\n<result>" + std::string(result) + "</result>\r\n" + Current() +
           "</protocol>\r\n";
  };
  // The result is compared exactly: "Success" and "success " are both refused, and the box shows
  // the text as it came, blank included. A reply with no result element at all still loads.
  const std::vector<RefreshCase> cases = {
      {"success", StandInSuccessReply(Current()), true, L""},
      {"no result element", body, true, L""},
      {"a result in other letter case", withResult("Success"), false, L"Success"},
      {"a result with a trailing blank", withResult("success "), false, L"success "},
      {"no reply", dropped, false, LoadStringRes(61451)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // start from a modified view holding other values
    v.RegisterPage().TypeItemText(kCtlRegNameLength, L"9");
    // Typing must have enabled 1016 first, otherwise the check that a successful load disables it
    // would prove nothing.
    ASSERT_TRUE(v.IsItemEnabled(1016));
    server.QueueReply("13413", c.reply);
    EXPECT_EQ(v.Refresh(), c.loaded);
    // The 4 comes from the reply and the 9 from the typing above, so a failed load that had
    // already filled the page would show up here.
    EXPECT_EQ(v.RegisterPage().GetDlgItemText(kCtlRegNameLength), c.loaded ? L"4" : L"9");
    EXPECT_EQ(v.IsItemEnabled(1016), !c.loaded) << "a failed Refresh changes no button";
    EXPECT_EQ(v.IsItemEnabled(1031), !c.loaded);
    // Taking the boxes also empties the store, so a box from one case is not counted again in the
    // next.
    auto boxes = TakeBoxes();
    if (c.box.empty())
      EXPECT_TRUE(boxes.empty());
    else
      EXPECT_EQ(boxes, std::vector<std::wstring>{c.box});
  }
}

TEST_F(WebmailView, PasswordLengthGate) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  struct GateCase {
    std::wstring typed;
    bool sent;
  };
  // The limit lies between 3 and 4. Empty text and a letter are refused with the same message as a
  // number that is too small.
  for (const auto& c :
       std::vector<GateCase>{{L"", false}, {L"x", false}, {L"3", false}, {L"4", true}}) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    const size_t before = Requests("13414").size();
    // Start from the first tab, so that the register page coming forward is the work of the
    // refused Apply and not left over from the case before.
    v.SelectComboItem(kCtlWebmailTab, 0);
    v.RegisterPage().TypeItemText(kCtlRegPwdLength, c.typed);
    EXPECT_EQ(v.Apply(), c.sent);
    EXPECT_EQ(Requests("13414").size(), before + (c.sent ? 1 : 0));
    if (!c.sent) {
      EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrPasswordLength)});
      EXPECT_EQ(v.PageOnTab(v.SelectedTab()), &v.RegisterPage()) << "page 3 comes forward";
      // A refused Apply leaves the view modified, so the user can correct the length and apply
      // again.
      EXPECT_TRUE(v.IsItemEnabled(1016));
    } else {
      EXPECT_TRUE(TakeBoxes().empty());
    }
  }
}

TEST_F(WebmailView, WriteTextByteForByte) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  ASSERT_TRUE(v.Apply());
  auto writes = Requests("13414");
  ASSERT_EQ(writes.size(), 1u);
  const std::string body = RequestBody(writes[0].raw);
  // With this variable set, the run rewrites the golden file from the current output before
  // comparing, so the comparison below then proves nothing about older output. The temporary
  // stream closes at the end of its statement, which is why Golden reads the complete text.
  if (std::getenv("VELMORA_WRITE_GOLDEN"))
    std::ofstream(std::string(VELMORA_TRANSFER_GOLDEN) + "/webmail-13414.txt", std::ios::binary)
        << body;
  EXPECT_EQ(body, Golden("webmail-13414.txt"));
  const size_t end = body.find("</webmail>\r\n"), weak = body.find("<weakpassword>\r\n");
  // Without this check a missing end tag could mislead the next line: npos + 12 wraps round to 11.
  ASSERT_NE(end, std::string::npos);
  // 12 is the length of the end tag with its CRLF, 10 + 2 characters, so nothing at all may stand
  // between the two blocks.
  EXPECT_EQ(weak, end + 12) << "the word block follows the webmail block";
}

TEST_F(WebmailView, EmptyWordListGivesBothTagsOnConsecutiveLines) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  // The reply carries the register page alone, so the load brings no weak words.
  server.QueueReply("13413", StandInSuccessReply(webmail_replies::kRegPage));
  ASSERT_TRUE(v.Refresh());
  ASSERT_TRUE(v.Apply());
  const std::string body = RequestBody(Requests("13414").back().raw);
  const std::string tail = "</webmail>\r\n<weakpassword>\r\n</weakpassword>\r\n";
  // Both sizes are unsigned. With a body shorter than the tail the subtraction would wrap and
  // substr would throw instead of failing the test.
  ASSERT_GE(body.size(), tail.size());
  EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
}

// Puts markup characters into text fields of all five pages, builds the request without sending
// it, and parses it again. Text that went out unescaped would break the parse or come back
// changed.
TEST_F(WebmailView, EveryTextIsEscaped) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  const std::wstring odd = L"a&<b>";
  auto& p1 = v.IndexPage();
  p1.Model().language = odd;  // ids the list does not hold go back as they are
  p1.Model().theme = odd;
  // The model was changed directly, so it has to be shown in the controls first; the ReadBack
  // calls below take the values from there.
  p1.ShowModel();
  auto& p2 = v.MainPage();
  p2.TypeItemText(kCtlMainCloudUrl, odd);
  p2.TypeItemText(kCtlMainCloudSize, odd);
  p2.TypeItemText(kCtlMainCloudDays, odd);
  auto& p3 = v.RegisterPage();
  p3.Held().Model().Assign({odd, L"x>y"});
  p3.Held().Show();
  p3.TypeItemText(kCtlRegNameLength, L"5");
  v.WeakPage().Words().Model().Assign({odd});
  v.WeakPage().Words().Show();
  auto& p5 = v.TwiceAuthPage();
  p5.Model().provider = odd;
  p5.ShowModel();
  for (int id : {kCtlTfaAppKey, kCtlTfaTemplate, kCtlTfaSign}) p5.TypeItemText(id, odd);
  // BuildRequest is called here without Apply, so the pages have to be read back into their models
  // by hand beforehand.
  for (CSettingsPage* p : v.Config().loadOrder) ASSERT_TRUE(p->ReadBack());
  std::wstring request;
  ASSERT_TRUE(v.BuildRequest(134, 14, request));
  // The built text is wide and has no outer element. Converting and wrapping it gives RequestBody
  // the same shape as a request that was really sent.
  const std::string body = RequestBody("<protocol>\r\n" + WideToUtf8(request) + "</protocol>\r\n");
  std::vector<SettingsNode> nodes;
  std::string error;
  ASSERT_TRUE(ParseSettingsMarkup(body, nodes, &error)) << error;
  ASSERT_EQ(nodes.size(), 2u);
  // An absent block or element gives "<missing>" instead of a null dereference, so the failure
  // message names the problem.
  auto find = [&](const std::string& block, const std::string& name) -> std::string {
    const SettingsNode* b = nodes[0].Child(block);
    return b && b->Child(name) ? b->Child(name)->text : "<missing>";
  };
  EXPECT_EQ(find("indexpage", "defaultlanguage"), "a&<b>");
  EXPECT_EQ(find("indexpage", "defaulttheme"), "a&<b>");
  EXPECT_EQ(find("mainpage", "cloudattachwebmailurl"), "a&<b>");
  EXPECT_EQ(find("mainpage", "cloudattachsize"), "a&<b>");
  EXPECT_EQ(find("mainpage", "cloudattachday"), "a&<b>");
  // This value is not set by the test and has an ampersand of its own, which must come back
  // exactly once.
  EXPECT_EQ(find("mainpage", "pubboardfolder"), "&ZeVnLIqe-");
  // The held names travel as one text joined by semicolons, with the two entries in list order.
  EXPECT_EQ(find("regpage", "holdmailboxname"), "a&<b>;x>y");
  EXPECT_EQ(find("twiceauth", "provider"), "a&<b>");
  EXPECT_EQ(find("twiceauth", "appkey"), "a&<b>");
  EXPECT_EQ(find("twiceauth", "template"), "a&<b>");
  EXPECT_EQ(find("twiceauth", "sign"), "a&<b>");
  EXPECT_EQ(nodes[1].name, "weakpassword");
  // The words stand on lines of their own inside the element, so its text includes the line ends
  // around the word. The parser gives each CRLF as a single \n.
  EXPECT_EQ(nodes[1].text, "\na&<b>\n");
}

TEST_F(WebmailView, ApplyThenRefreshGivesBackTheSameValues) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  v.IndexPage().ClickItem(kCtlIdxOnlineHelp);
  v.IndexPage().SelectComboItem(kCtlIdxLanguage, 0);
  v.MainPage().TypeItemText(kCtlMainSessionTimeout, L"45");
  v.MainPage().SelectComboItem(kCtlMainBoard, 3);
  // One entry can hold several names: it is split at the semicolon, trimmed and put in lower case,
  // so this adds "abuse" and "webmaster".
  v.RegisterPage().TypeItemText(kCtlRegHeldEntry, L"Abuse; webmaster");
  v.RegisterPage().ClickItem(kCtlRegHeldAdd);
  v.WeakPage().TypeItemText(kCtlWeakEntry, L"Geheim&1");
  v.WeakPage().ClickItem(kCtlWeakAdd);
  v.TwiceAuthPage().ClickItem(kCtlTfaTotp);
  v.TwiceAuthPage().TypeItemText(kCtlTfaAppSecret, L"gr\u00fcn");
  ASSERT_TRUE(v.Apply());
  EXPECT_TRUE(TakeBoxes().empty());
  // a view of a second connection reads what the first wrote
  CChildFrame& g = OpenFrame();
  // The second view has no edits of its own, so the values checked below can only have come
  // through the server.
  CWebmailParaView& w = Webmail(g);
  ASSERT_TRUE(w.Refresh());
  EXPECT_EQ(w.IndexPage().Model().onlineHelp, 0u);
  EXPECT_EQ(w.IndexPage().Model().language, L"ch_gb") << "Chinese sorts first";
  EXPECT_EQ(w.MainPage().Model().sessionMinutes, 45u);
  // The model keeps the folder in its encoded form, where "&-" stands for a plain ampersand, while
  // the list shows the readable name.
  EXPECT_EQ(w.MainPage().Model().folder, L"R&-D");
  EXPECT_EQ(w.MainPage().ComboGetText(kCtlMainBoard, w.MainPage().ComboGetCurSel(kCtlMainBoard)),
            L"R&D");
  EXPECT_EQ(w.RegisterPage().Held().Model().Items(),
            (std::vector<std::wstring>{L"abuse", L"admin", L"postmaster", L"root", L"webmaster"}));
  EXPECT_EQ(w.WeakPage().Words().Model().Items(), v.WeakPage().Words().Model().Items());
  EXPECT_EQ(w.TwiceAuthPage().Model().channel, 4u);
  EXPECT_EQ(w.TwiceAuthPage().Model().appSecret, L"gr\u00fcn");
  EXPECT_EQ(w.TwiceAuthPage().Model().provider, L"qq.sms");
  // Comparing whole blocks also catches a difference in a field that is not named above.
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(Block(*v.Config().loadOrder[size_t(n)]), Block(*w.Config().loadOrder[size_t(n)]))
        << "page " << n + 1;
}

TEST_F(WebmailView, TabSwitchesSendNothingAndKeepEdits) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  // Counted after the Refresh, which sends a request of its own.
  const size_t sent = server.Requests().size();
  v.MainPage().TypeItemText(kCtlMainCloudSize, L"77");
  // Visits all five tabs and then tab 1 a second time, so a page is also shown again after having
  // been left.
  for (int tab : {1, 2, 3, 4, 0, 1}) {
    v.SelectComboItem(kCtlWebmailTab, tab);
    EXPECT_EQ(v.SelectedTab(), tab);
  }
  EXPECT_EQ(server.Requests().size(), sent);
  EXPECT_EQ(v.MainPage().GetDlgItemText(kCtlMainCloudSize), L"77");
}

TEST_F(WebmailView, ConnectionWordsFollowLoadsAndAcceptedApplies) {
  CChildFrame& f = OpenFrame();
  CWebmailParaView& v = Webmail(f);
  ASSERT_TRUE(v.Refresh());
  // Words that differ only in letter case are separate entries, and both are kept.
  const std::vector<std::wstring> loaded = {L"123456", L"Password", L"password", L"qwerty"};
  EXPECT_EQ(f.m_weakWords, loaded);
  v.WeakPage().TypeItemText(kCtlWeakEntry, L"letmein");
  v.WeakPage().ClickItem(kCtlWeakAdd);
  // refused: the program keeps checking against what the server has
  server.QueueReply("13414", StandInRefusalReply("failure"));
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(f.m_weakWords, loaded);
  // Drops whatever box the refusal left.
  TakeBoxes();
  // Nothing is typed again: the refused word is still in the page, and this second Apply sends it.
  EXPECT_TRUE(v.Apply());
  // "letmein" sorts before "Password", so the order goes by letter and not by case.
  EXPECT_EQ(f.m_weakWords, (std::vector<std::wstring>{L"123456", L"letmein", L"Password",
                                                      L"password", L"qwerty"}));
  // a reply without the element empties both
  server.QueueReply("13413", StandInSuccessReply(webmail_replies::kIndexPage));
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(f.m_weakWords.empty());
  EXPECT_EQ(v.WeakPage().ComboGetCount(kCtlWeakList), 0);
}

}  // namespace
