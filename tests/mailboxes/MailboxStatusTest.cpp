// The Status page of the modify sheet against the stand-in: the status document's texts,
// the seven actions with their questions and messages, the recalculation reply, and what
// the page hands back to the view.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/mailboxes/MailboxSheet.h"
#include "admin/mailboxes/MailboxSheetIds.h"

namespace {

class MailboxStatusTest : public MailboxFixture {
 protected:
  void SetUp() override {
    MailboxFixture::SetUp();
    state->AddDomain({"example.com", 1, "", 0, 0, 0});
    View(OpenFrame());
  }
  // The sheet built offscreen on its Status page.
  std::unique_ptr<CUserSheet> Open(const std::string& doc, UserInfoRecord u = {}) {
    auto s = std::make_unique<CUserSheet>(kStrModifyUserCaption, nullptr, 0, false);
    if (u.name.empty()) u.name = L"a&b";
    u.userid = 7;
    s->FillStatus(u, doc);
    EXPECT_TRUE(s->Create());
    EXPECT_TRUE(s->SetActivePage(11));
    return s;
  }
  static std::wstring T(CUserSheet& s, int id) { return s.m_page5.GetDlgItemText(id); }
};

TEST_F(MailboxStatusTest, StatusDocumentsBecomeTheShownTexts) {
  UserInfoRecord u;
  u.lastvisittime = 1700000000;
  u.usedmailquota = 5;
  u.weixin = L"wx-1";
  auto s = Open(
      "<status><usedmailquota>1536</usedmailquota><usedmailcount>4</usedmailcount>"
      "<usedftpquota>1073741824</usedftpquota><usedftpcount>2</usedftpcount>"
      "<signature>3</signature><mailfilter>5</mailfilter><contact>11</contact>"
      "<externalpop3>1</externalpop3><lastvisittime>0</lastvisittime>"
      "<lastchgpwdtime>1600000000</lastchgpwdtime><other>x</other></status>",
      u);
  EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"1.50 KB");
  EXPECT_EQ(T(*s, kCtlStatusMessages), L"4");
  EXPECT_EQ(T(*s, kCtlStatusNetdiskUsed), L"1.00 GB");
  EXPECT_EQ(T(*s, kCtlStatusFiles), L"2");
  EXPECT_EQ(T(*s, kCtlStatusSignatures), L"3");
  EXPECT_EQ(T(*s, kCtlStatusMailFilters), L"5");
  EXPECT_EQ(T(*s, kCtlStatusContacts), L"11");
  EXPECT_EQ(T(*s, kCtlStatusExternalPop3), L"1");
  EXPECT_EQ(T(*s, kCtlStatusCreated), L"") << "a zero time is empty";
  EXPECT_EQ(T(*s, kCtlStatusLastVisit), L"2023/11/14 22:13:20") << "0 keeps the read value";
  EXPECT_EQ(T(*s, kCtlStatusPasswordChanged), L"2020/09/13 12:26:40");
  EXPECT_EQ(T(*s, kCtlStatusWeixin), L"wx-1");
  // handed back: the usage as the page knows it, the last visit only when known
  UserInfoRecord back;
  back.lastvisittime = 99;
  s->ReadStatus(back);
  EXPECT_EQ(back.usedmailquota, 1536u);
  EXPECT_EQ(back.usedftpcount, 2u);
  EXPECT_EQ(back.lastvisittime, 1700000000u);

  // no "status" root: the view's values stand
  auto t = Open("<other><usedmailquota>9</usedmailquota></other>");
  EXPECT_EQ(T(*t, kCtlStatusMailUsed), L"0 B");
  EXPECT_EQ(T(*t, kCtlStatusSignatures), L"0");
}

TEST_F(MailboxStatusTest, EachActionAsksFirstThenReportsAndResetsItsFields) {
  struct Case {
    int button;
    const char* action;
    std::vector<std::wstring> success, failure;  // the boxes after Yes
    int clearedField;  // shows empty or "0 B" after success; 0 none
  };
  const std::wstring emptyItem = L"Do you really want to empty the item?";
  const Case cases[] = {
      {kCtlStatusEmptyMailbox, "mail",
       {L"The user will lose all mail messages! Do you really want to empty?",
        L"Empty the user's mailbox successfully."},
       {L"The user will lose all mail messages! Do you really want to empty?",
        L"Empty the user's mailbox failed."},
       kCtlStatusMailUsed},
      {kCtlStatusEmptyNetdisk, "ftp",
       {L"The user will lose all files of netdisk! Do you really want to empty?",
        L"Empty the user's netdisk successfully."},
       {L"The user will lose all files of netdisk! Do you really want to empty?",
        L"Empty the user's netdisk failed."},
       kCtlStatusNetdiskUsed},
      {kCtlStatusEmptyWeixin, "weixin", {emptyItem, L"Empty successfully!"},
       {emptyItem, L"Empty failed!"}, kCtlStatusWeixin},
      {kCtlStatusEmptyDing, "ding", {emptyItem, L"Empty successfully!"},
       {emptyItem, L"Empty failed!"}, kCtlStatusDing},
      {kCtlStatusEmptyFeishu, "feishu", {emptyItem, L"Empty successfully!"},
       {emptyItem, L"Empty failed!"}, kCtlStatusFeishu},
      {kCtlStatusEmptySecret, "secret", {emptyItem, L"Empty successfully!"},
       {emptyItem, L"Empty failed!"}, 0},
  };
  UserInfoRecord u;
  u.usedmailquota = 2048;
  u.usedmailcount = 3;
  u.usedftpquota = 4096;
  u.usedftpcount = 1;
  u.weixin = L"w";
  u.ding = L"d";
  u.feishu = L"f";
  for (const Case& c : cases) {
    auto s = Open("", u);
    const std::wstring before = c.clearedField ? T(*s, c.clearedField) : L"";
    const size_t sentBefore = Count("10416");
    ui.AnswerNext(IDNO);
    s->m_page5.ClickItem(c.button);
    EXPECT_EQ(Count("10416"), sentBefore) << c.action << ": No sends nothing";
    ui.ClearBoxes();
    state->RefuseAll("10416", 1);
    ui.AnswerNext(IDYES);
    s->m_page5.ClickItem(c.button);
    EXPECT_EQ(TakeBoxes(), c.failure) << c.action;
    if (c.clearedField) {
      EXPECT_EQ(T(*s, c.clearedField), before) << c.action;
    }
    state->ClearRefusals();
    ui.AnswerNext(IDYES);
    s->m_page5.ClickItem(c.button);
    EXPECT_EQ(TakeBoxes(), c.success) << c.action;
    const auto sent = state->Handled("10416");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Value("action"), c.action);
    if (c.clearedField == kCtlStatusMailUsed) {
      EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"0 B");
      EXPECT_EQ(T(*s, kCtlStatusMessages), L"0");
    } else if (c.clearedField == kCtlStatusNetdiskUsed) {
      EXPECT_EQ(T(*s, kCtlStatusNetdiskUsed), L"0 B");
      EXPECT_EQ(T(*s, kCtlStatusFiles), L"0");
    } else if (c.clearedField) {
      EXPECT_EQ(T(*s, c.clearedField), L"") << c.action;
    } else {
      EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"2.00 KB") << "the secret changes nothing shown";
    }
  }
}

TEST_F(MailboxStatusTest, RecalculationAndTheExactRequest) {
  UserInfoRecord u;
  u.usedmailquota = 2048;
  u.usedmailcount = 3;
  auto s = Open("", u);
  // a reply without usage elements keeps the values and rewrites the fields
  s->m_page5.SetDlgItemText(kCtlStatusMailUsed, L"x");
  s->m_page5.ClickItem(kCtlStatusRecalculate);
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Recalculation the user's quota successfully."});
  EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"2.00 KB");
  state->SetRecalculation({{"usedmailquota", "3145728"}, {"usedmailcount", "12"},
                           {"usedftpquota", "1536"}, {"usedftpcount", "4"}});
  s->m_page5.ClickItem(kCtlStatusRecalculate);
  ui.ClearBoxes();
  EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"3.00 MB");
  EXPECT_EQ(T(*s, kCtlStatusMessages), L"12");
  EXPECT_EQ(T(*s, kCtlStatusNetdiskUsed), L"1.50 KB");
  EXPECT_EQ(T(*s, kCtlStatusFiles), L"4");
  UserInfoRecord back;
  s->ReadStatus(back);
  EXPECT_EQ(back.usedmailquota, 3145728u);
  EXPECT_EQ(back.usedmailcount, 12u);
  state->RefuseAll("10416", 1);
  s->m_page5.ClickItem(kCtlStatusRecalculate);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Recalculation the user's quota failed."});
  EXPECT_EQ(T(*s, kCtlStatusMailUsed), L"3.00 MB");
  // the body: id, the escaped name, the domain, the action word
  const StandInRequest r = state->Handled("10416")[0];
  EXPECT_TRUE(r.codeEnciphered);
  EXPECT_NE(r.raw.find("<userid>7</userid>\r\n<name>a&amp;b</name>\r\n<domain></domain>\r\n"
                       "<action>recalc</action>\r\n"),
            std::string::npos)
      << r.raw;
  EXPECT_EQ(r.elements.size(), 4u);
}

}  // namespace
