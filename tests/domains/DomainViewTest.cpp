// The domain list against the stand-in server: refresh, add, modify, delete, recalculation,
// the domain administrator's view, sorting, type-ahead and the cell texts.
#include "admin/connection/ResultMessage.h"
#include "admin/domains/DomainPages.h"
#include "tests/domains/DomainFixture.h"
#include "tests/support/DomainRequestOrder.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

class DomainList : public DomainFixture {
 protected:
  // Three domains: the primary one in the middle of the reply.
  void ServeThree() {
    // With the default sort these show as Main.org, alpha.org, beta.org, so row numbers differ
    // from reply positions: beta.org comes first in the reply but is row 2. It is also the one
    // domain with an authhost, which the sort and NT domain tests rely on.
    server.SetReply("10315",
                    DomainListReply({DomainItem(1, "beta.org", 0, {{"authhost", "CORP"}}),
                                     DomainItem(2, "Main.org", 1), DomainItem(3, "alpha.org")}));
  }
  // Fills the Add sheet's first page and presses OK.
  void AnswerSheet(std::function<void(CDomainSheet&)> fill) {
    // The handler holds its own copy of fill, since it runs later, when the sheet opens. Whatever
    // fill captures by reference must still exist at that point.
    ui.OnModal<CDomainSheet>([fill](CDomainSheet& s) {
      fill(s);
      s.ClickItem(IDOK);
    });
  }
};

TEST_F(DomainList, RefreshShowsRowsAndKeepsThemWhenTheServerFails) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  // The primary domain comes second in the reply and last by name, so finding it in row 0 can only
  // come from sorting on type. The two records also differ in every cell checked below: a total of
  // 0 against a real limit, and four distrib parts against five.
  server.SetReply("10315", DomainListReply({DomainItem(1, "b.org", 0,
                                                       {{"distrib", "1||1||x||h||m"},
                                                        {"mailboxtotal", "0"},
                                                        {"usedmailboxtotal", "3"},
                                                        {"mailboxstorage", "0"},
                                                        {"usedmailboxstorage", "2048"},
                                                        {"usedmailquota", "1536"},
                                                        {"usedmailcount", "7"}}),
                                            DomainItem(2, "z.org", 1,
                                                       {{"distrib", "1||1||x||h"},
                                                        {"mailboxtotal", "50"},
                                                        {"usedmailboxtotal", "4"},
                                                        {"mailboxstorage", "1048576"},
                                                        {"usedmailboxstorage", "512"}})}));
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"z.org", L"b.org"}))
      << "primary first, though it sorts last by name";
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"Primary", L"Common"}));
  // Row 0 is z.org, whose distrib splits into four parts at the double bars and gives No. The
  // fifth part of b.org, "m", turns its cell to Yes.
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"No", L"Yes"})) << "exactly five parts";
  EXPECT_EQ(Column(v, 5), (std::vector<std::wstring>{L"4/50", L"3/Unlimited"}));
  // Storage figures are in KB: 512 stays in KB, 2048 / 1024 gives 2.00 MB, and 1048576 / 1024 /
  // 1024 gives 1.00 GB. A total of 0 reads as Unlimited.
  EXPECT_EQ(Column(v, 6), (std::vector<std::wstring>{L"512 KB/1.00 GB", L"2.00 MB/Unlimited"}));
  // The arguments are row, then column. Row 1 is b.org, and its used quota of 1536 KB / 1024 gives
  // 1.50 MB, followed by its count of 7 messages.
  EXPECT_EQ(v.OnGetDispInfo(1, 8), L"1.50 MB/7");
  EXPECT_EQ(v.OnGetDispInfo(5, 0), L"") << "rows outside the list have no text";
  EXPECT_EQ(v.List().GetItemCount(), 2);
  EXPECT_EQ(f.m_data.primaryDomain, L"z.org");
  // The frame's name list keeps the order of the reply while the view shows its sorted order, so
  // an index into one must not be used in the other.
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"b.org", L"z.org"})) << "reply order";

  // Two kinds of failure follow. A refusal shows the server's own text, while a connection closed
  // without a reply shows a fixed message. Both make Refresh return false.
  server.SetReply("10315", StandInRefusalReply("Access denied"));
  EXPECT_FALSE(v.Refresh());
  server.SetReply("10315", [] {
    StandInReply r;
    r.fault = StandInReply::Fault::CloseBeforeReply;
    return r;
  }());
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Access denied", L"The server has not response."}));
  EXPECT_EQ(v.List().GetItemCount(), 2) << "the rows stay";
}

TEST_F(DomainList, AddSendsEveryFieldOfTheNewDomainInOrder) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  // An empty list leaves the frame without a primary domain, which is what makes the Add sheet
  // offer Primary as the type.
  server.SetReply("10315", DomainListReply({}));
  ASSERT_TRUE(v.Refresh());
  server.SetReply("10310", StandInSuccessReply());
  bool primaryShown = false;
  // Capturing primaryShown by reference works because OnAdd runs the sheet to its end before it
  // returns. The type has to be read inside the handler, while the sheet exists.
  AnswerSheet([&](CDomainSheet& s) {
    primaryShown = s.m_page1.GetDlgItemText(kCtlBasicType) == L"Primary";
    s.m_page1.SetDlgItemText(kCtlBasicDomain, L"New.Example.com");
  });
  v.OnAdd();
  EXPECT_TRUE(primaryShown) << "no primary domain yet";
  auto adds = Requests("10310");
  ASSERT_EQ(adds.size(), 1u);
  // The whole request in the order it is sent: 83 fields, the same number as in
  // DomainRequestOrder(). The name typed as New.Example.com goes out in lower case, and the rest
  // are the sheet's defaults, for example a mailquota of 500 MB as 500 * 1048576 = 524288000
  // bytes. A new field or a changed default must be entered here at its exact position.
  const Elements want = {{"domain", "new.example.com"},
                         {"type", "1"},
                         {"description", ""},
                         {"pwdencrypt", "0"},
                         {"mailboxstorage", "0"},
                         {"mailboxtotal", "0"},
                         {"netdiskstorage", "0"},
                         {"everyonegroup", "0"},
                         {"publicuserinfo", "0"},
                         {"pubuserinfobyself", "0"},
                         {"pubuserinfoaccess", "0"},
                         {"authhost", ""},
                         {"adminmailbox", ""},
                         {"directlyvisiturl", ""},
                         {"directlyvisitip", ""},
                         {"allowregister", "0"},
                         {"adminconfirm", "0"},
                         {"sendnotifymail", "0"},
                         {"allowforward", "0"},
                         {"defaultmailbox", ""},
                         {"mailquota", "524288000"},
                         {"mailcount", "50000"},
                         {"warninglimit", "90"},
                         {"ftpquota", "524288000"},
                         {"ftpcount", "10000"},
                         {"mailstorepath", ""},
                         {"ftpstorepath", ""},
                         {"sendcontrol", "0"},
                         {"recvcontrol", "0"},
                         {"senddomainlist", ""},
                         {"recvdomainlist", ""},
                         {"expiretime", "0"},
                         {"smtpcontrol", "0"},
                         {"pop3control", "0"},
                         {"imapcontrol", "0"},
                         {"webmailcontrol", "0"},
                         {"netdiskcontrol", "1"},
                         {"calendarcontrol", "1"},
                         {"notebookcontrol", "1"},
                         {"modifyuserinfo", "0"},
                         {"externalpop3", "0"},
                         {"autoforward", "1"},
                         {"autoreply", "0"},
                         {"publiccontact", "0"},
                         {"smsnotify", "0"},
                         {"deletemsg", "0"},
                         {"archivemsg", "0"},
                         {"pushmail", "0"},
                         {"userstat", "0"},
                         {"sendfreq", "0"},
                         {"maxrcpt", "0"},
                         {"maxmsgsize", "0"},
                         {"localtimes", "0"},
                         {"localsize", "0"},
                         {"remotetimes", "0"},
                         {"remotesize", "0"},
                         {"chgpassword", "0"},
                         {"pwdexpiredays", "30"},
                         {"pwdlevel", "487"},
                         {"pwdlength", "8"},
                         {"pwdhistory", "1"},
                         {"authcode", "0"},
                         {"forcechgpwd", "0"},
                         {"twiceauth", "0"},
                         {"addressnum", "1000"},
                         {"mailfilternum", "100"},
                         {"signaturenum", "10"},
                         {"pop3mailnum", "10"},
                         {"pop3maxmailsize", "52428800"},
                         {"pop3maxmailcount", "1000"},
                         {"signature", ""},
                         {"signformat", "0"},
                         {"company", ""},
                         {"website", ""},
                         {"icpno", ""},
                         {"logoimage", ""},
                         {"thirdauth", ""},
                         {"autoarchive", "0||180"},
                         {"autocleanup", "0||30||0||30||0||90||0||1095"},
                         {"migration", ""},
                         {"distrib", ""},
                         {"dkimkey", ""},
                         {"syncapi", ""}};
  // The size is asserted first so that the loop cannot read past the end of the request, and so
  // that an extra field at the tail is noticed too.
  ASSERT_EQ(adds[0].elements.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(adds[0].elements[i], want[i]) << i;
  // The standing list reply is still empty, so this row cannot come from another refresh: OnAdd
  // put it into the list itself. Its id stays 0, and a later Modify has to find such a row by
  // name.
  ASSERT_EQ(v.ShownDomains().size(), 1u);
  EXPECT_EQ(v.ShownDomains()[0].domainid, 0u);
  EXPECT_EQ(v.OnGetDispInfo(0, 1), L"Primary");
  EXPECT_EQ(f.m_data.primaryDomain, L"new.example.com") << "published to the frame";
  EXPECT_EQ(f.m_domainNames, std::vector<std::wstring>{L"new.example.com"});
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DomainList, AddFailuresShowTheirMessagesAndAddNoRow) {
  CChildFrame& f = OpenFrame(1, {}, L"main.org");
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());
  // An empty reply string stands for a connection that closes before answering. Otherwise the
  // string is the reply body to queue.
  struct Case {
    std::string reply;
    std::wstring message;
  };
  // Codes 2, 3 and 4 have messages of their own, and the first two include the typed name. Code 9
  // and a lost connection both end in the general message.
  const Case cases[] = {{Failure(2), L"Added failed! x.org domain already exists."},
                        {Failure(3), L"Added failed! x.org domain alias already exists."},
                        {Failure(4), L"NT domain has been using."},
                        {Failure(9), L"Add domain failed."},
                        {"", L"Add domain failed."}};
  for (const Case& c : cases) {
    if (c.reply.empty()) {
      StandInReply r;
      r.fault = StandInReply::Fault::CloseBeforeReply;
      server.QueueReply("10310", r);
    } else {
      server.QueueReply("10310", c.reply);
    }
    // The sheet is answered anew on each pass, since each OnAdd opens its own. The type is Common
    // here because the list already holds a primary domain.
    AnswerSheet([](CDomainSheet& s) {
      EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlBasicType), L"Common");
      s.m_page1.SetDlgItemText(kCtlBasicDomain, L"x.org");
    });
    v.OnAdd();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.message}) << c.reply;
    EXPECT_EQ(v.ShownDomains().size(), 3u);
  }
  EXPECT_EQ(Requests("10310").back().Value("type"), "0") << "a primary domain exists";
  ui.OnModal<CDomainSheet>([](CDomainSheet& s) { s.ClickItem(IDCANCEL); });
  // This counts requests of every code, so Cancel is shown to send nothing at all, not merely no
  // add.
  size_t before = server.RequestCount();
  v.OnAdd();
  EXPECT_EQ(server.RequestCount(), before) << "Cancel sends nothing";
}

TEST_F(DomainList, ModifyRenamesSendsTheOldNameAndUpdatesTheRow) {
  CChildFrame& f = OpenFrame(1, {}, L"main.org");
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());
  // rows: main.org, alpha.org, beta.org
  v.List().SelectRow(2);
  // The values are picked to show what the sheet does to a record: everyonegroup 5 must come back
  // as 1, while the quota and the sendcontrol bits must come back unchanged.
  server.SetReply("10313", InfoReply({{"domainid", "1"},
                                      {"domain", "beta.org"},
                                      {"type", "0"},
                                      {"everyonegroup", "5"},
                                      {"mailquota", "1610612736"},
                                      {"sendcontrol", "17"},
                                      {"authhost", "CORP"}}));
  server.SetReply("10312", StandInSuccessReply());
  // The sheet must open with the name read from the server. Changing it here is what makes the
  // request carry olddomain.
  AnswerSheet([](CDomainSheet& s) {
    EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlBasicDomain), L"beta.org");
    s.m_page1.SetDlgItemText(kCtlBasicDomain, L"gamma.org");
  });
  v.OnModify();
  // Modify first reads the full record by the row's id and name, then opens the sheet, and then
  // sends the change.
  auto get = Requests("10313");
  ASSERT_EQ(get.size(), 1u);
  EXPECT_EQ(get[0].elements, (Elements{{"domainid", "1"}, {"domain", "beta.org"}}));
  auto mod = Requests("10312");
  ASSERT_EQ(mod.size(), 1u);
  const Elements& e = mod[0].elements;
  // The layout is domainid at index 0, the fields at 1 to 83, olddomain at 84 and oldeveryonegroup
  // at 85. The checks below index from both ends on that basis.
  ASSERT_EQ(e.size(), 86u) << "domainid, the 83 fields, olddomain, oldeveryonegroup";
  EXPECT_EQ(e.front(), (std::pair<std::string, std::string>{"domainid", "1"}));
  EXPECT_EQ(e[1], (std::pair<std::string, std::string>{"domain", "gamma.org"}));
  EXPECT_EQ(e[e.size() - 2], (std::pair<std::string, std::string>{"olddomain", "beta.org"}));
  EXPECT_EQ(e.back(), (std::pair<std::string, std::string>{"oldeveryonegroup", "1"}));
  const std::vector<std::string>& order = DomainRequestOrder();
  ASSERT_EQ(order.size(), 83u);
  // The index is shifted by one to step over domainid.
  for (size_t i = 0; i < 83; ++i) EXPECT_EQ(e[i + 1].first, order[i]) << i;
  EXPECT_EQ(mod[0].Value("authhost"), "CORP");
  EXPECT_EQ(mod[0].Value("type"), "0") << "the type stays as read";
  // The reply's 1610612736 bytes / 1048576 is a whole 1536 MB, so converting to MB for the page
  // and back loses nothing.
  EXPECT_EQ(mod[0].Value("mailquota"), "1610612736") << "1536 MB round trip";
  EXPECT_EQ(mod[0].Value("sendcontrol"), "17") << "bits the page does not show are kept";
  EXPECT_EQ(mod[0].Value("everyonegroup"), "1");
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"Main.org", L"alpha.org", L"gamma.org"}));
  // The rename replaces the name where it stood: gamma.org takes the first place that beta.org had
  // in reply order, whatever its row in the sorted view.
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"gamma.org", L"Main.org", L"alpha.org"}));

  // result codes
  struct Case {
    int code;
    std::wstring message;
  };
  // Each queued failure is used for one request, ahead of the standing success reply set above.
  // Code 7 stands for the codes without a message of their own.
  for (const Case& c : {Case{2, L"Added failed! delta.org domain already exists."},
                        Case{3, L"Added failed! delta.org domain alias already exists."},
                        Case{4, L"NT domain has been using."}, Case{7, L"Modify domain failed."}}) {
    server.QueueReply("10312", Failure(c.code));
    // SelectRow adds to the selection and does not replace it, so the old row has to be cleared
    // first.
    v.List().ClearSelection();
    v.List().SelectRow(1);
    AnswerSheet([](CDomainSheet& s) { s.m_page1.SetDlgItemText(kCtlBasicDomain, L"delta.org"); });
    v.OnModify();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.message});
  }
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"Main.org", L"alpha.org", L"gamma.org"}));

  // the record cannot be read again
  server.SetReply("10313", Failure(5));
  v.List().ClearSelection();
  v.List().SelectRow(0);
  // No sheet answer is registered for this call, because a failed read ends the command with its
  // message before a sheet opens.
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Get detail information failed!"});
  // Nothing may be left waiting here: a leftover handler would mean that one of the earlier Modify
  // calls never opened its sheet.
  EXPECT_FALSE(ui.PendingModalHandlers());
}

// A row added since the last refresh has id 0, which does not identify it. After the change the
// row is therefore looked up by the name it had before, here zeta.org.
TEST_F(DomainList, ModifyFindsARowAddedSinceTheRefreshByItsOldName) {
  CChildFrame& f = OpenFrame(1, {}, L"main.org");
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());
  server.SetReply("10310", StandInSuccessReply());
  AnswerSheet([](CDomainSheet& s) { s.m_page1.SetDlgItemText(kCtlBasicDomain, L"zeta.org"); });
  v.OnAdd();
  ASSERT_EQ(Column(v, 0).back(), L"zeta.org");
  v.List().SelectRow(3);
  server.SetReply("10313", StandInSuccessReply());  // nothing to read: the row stays as it was
  server.SetReply("10312", StandInSuccessReply());
  AnswerSheet([](CDomainSheet& s) { s.m_page1.SetDlgItemText(kCtlBasicDomain, L"eta.org"); });
  v.OnModify();
  EXPECT_EQ(Column(v, 0),
            (std::vector<std::wstring>{L"Main.org", L"alpha.org", L"beta.org", L"eta.org"}));
  EXPECT_EQ(Requests("10312").back().Value("olddomain"), "zeta.org");
}

TEST_F(DomainList, DeleteOfThreeRowsWithThePrimaryInTheMiddle) {
  CChildFrame& f = OpenFrame(1, {}, L"main.org");
  CDomainView& v = DomainView(f);
  // by description: a.org "1", the primary "2", c.org "3"
  server.SetReply("10315", DomainListReply({DomainItem(1, "a.org", 0, {{"description", "1"}}),
                                            DomainItem(2, "b.org", 1, {{"description", "2"}}),
                                            DomainItem(3, "c.org", 0, {{"description", "3"}}),
                                            DomainItem(4, "d.org", 0, {{"description", "4"}})}));
  // The sort is set before Refresh, which orders the rows by it. Sorting on the description column
  // puts the primary domain in row 1, between rows that can be deleted; the type sort would put it
  // at an end.
  CDomainView::SortState() = {3, true};
  ASSERT_TRUE(v.Refresh());
  ASSERT_EQ(Column(v, 0), (std::vector<std::wstring>{L"a.org", L"b.org", L"c.org", L"d.org"}));
  server.SetReply("10311", StandInSuccessReply());
  // The calls add up to a selection of three rows: a.org, the primary b.org and c.org.
  for (int r : {0, 1, 2}) v.List().SelectRow(r);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  auto dels = Requests("10311");
  // The selected rows are handled from the bottom up, so removing one does not shift the rows
  // still to come. c.org is deleted, then the primary domain stops the run with its message, and
  // a.org above it is never sent, although it was selected.
  ASSERT_EQ(dels.size(), 1u);
  EXPECT_EQ(dels[0].elements, (Elements{{"domainid", "3"}, {"domain", "c.org"}}));
  EXPECT_EQ(TakeBoxes().back(), L"Can't delete the primary domain.");
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"a.org", L"b.org", L"d.org"}));
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"a.org", L"b.org", L"d.org"}));

  // result 2 and other failures: every row is tried, none removed
  server.SetReply("10311", Failure(2));
  v.List().SelectRow(0);
  v.List().SelectRow(2);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  // One delete from the first run plus two now. A refusal from the server does not stop the loop,
  // unlike the primary domain, which is refused before any request.
  EXPECT_EQ(Requests("10311").size(), 3u);
  auto boxes = TakeBoxes();
  // The confirmation comes first, then one message for each of the two rows that failed.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(
      boxes[1],
      L"The domain contains groups and users!  \nPlease delete these groups and users first.");
  EXPECT_EQ(v.ShownDomains().size(), 3u);
  server.SetReply("10311", Failure(8));
  v.List().SelectRow(2);
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_EQ(Requests("10311").size(), 3u) << "Cancel deletes nothing";
  v.List().SelectRow(2);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  EXPECT_EQ(TakeBoxes().back(), L"Delete domain failed.");
}

TEST_F(DomainList, RecalculationRecountsThenRefreshes) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  ServeThree();
  // The recount is made to fail on purpose: the refresh must follow anyway, and no message may
  // appear.
  server.SetReply("10314", Failure(3));
  v.OnRecalculate();
  auto all = server.Requests();
  // This guards the size() - 2 below, which is unsigned and would wrap round with fewer than two
  // requests.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2].code, "10314");
  EXPECT_TRUE(all[all.size() - 2].elements.empty());
  EXPECT_EQ(all.back().code, "10315");
  EXPECT_EQ(v.ShownDomains().size(), 3u);
  EXPECT_TRUE(TakeBoxes().empty()) << "the recount's result is not shown";
}

TEST_F(DomainList, DomainAdministratorSeesHisDomainsAndCannotAddDeleteOrRename) {
  // The second argument lists the domains this administrator manages. ALPHA.org matches alpha.org,
  // so the comparison ignores case, and Main.org is left out of the view because it is not listed.
  CChildFrame& f = OpenFrame(2, {L"ALPHA.org", L"beta.org"}, L"main.org");
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"alpha.org", L"beta.org"}));
  EXPECT_FALSE(v.IsItemEnabled(kCtlDomainAdd));
  EXPECT_FALSE(v.IsItemEnabled(kCtlDomainDelete));
  EXPECT_TRUE(v.IsItemEnabled(kCtlDomainModify));
  // The handlers are called directly, past the disabled buttons, because they check the rights
  // themselves. Exactly two boxes are expected, so OnDelete refuses before it asks for
  // confirmation.
  v.OnAdd();
  v.List().SelectRow(0);
  v.OnDelete();
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Insufficient rights to complete the operation.",
                                       L"Insufficient rights to complete the operation."}));
  server.SetReply("10313", InfoReply({{"domainid", "3"}, {"domain", "alpha.org"}}));
  server.SetReply("10312", StandInSuccessReply());
  ui.OnModal<CDomainSheet>([](CDomainSheet& s) {
    EXPECT_FALSE(s.m_page1.IsItemEnabled(kCtlBasicDomain));
    EXPECT_FALSE(s.m_page1.IsItemEnabled(kCtlBasicCapacity));
    EXPECT_TRUE(s.m_page1.IsItemEnabled(kCtlBasicAddToEveryone))
        << "new users into everyone stays open";
    // The text is changed behind the disabled control to show that it is not used: the request
    // still carries alpha.org and has no olddomain.
    s.m_page1.SetDlgItemText(kCtlBasicDomain, L"other.org");
    s.ClickItem(IDOK);
  });
  v.List().SelectRow(0);
  v.OnModify();
  auto mod = Requests("10312");
  ASSERT_EQ(mod.size(), 1u);
  EXPECT_EQ(mod[0].Value("domain"), "alpha.org");
  EXPECT_FALSE(mod[0].Has("olddomain"));
  EXPECT_TRUE(Requests("10310").empty());
  EXPECT_TRUE(Requests("10311").empty());
}

TEST_F(DomainList, SortChoiceFlipsAndIsSharedByEveryConnection) {
  CChildFrame& f1 = OpenFrame();
  ServeThree();
  CDomainView& v1 = DomainView(f1);
  ASSERT_TRUE(v1.Refresh());
  EXPECT_EQ(Column(v1, 0), (std::vector<std::wstring>{L"Main.org", L"alpha.org", L"beta.org"}));
  v1.OnColumnClick(1);  // Type: the same key, ascending
  EXPECT_EQ(Column(v1, 0), (std::vector<std::wstring>{L"Main.org", L"alpha.org", L"beta.org"}));
  // A second click on the same column flips the direction. That reverses the whole order, names
  // within a type included.
  v1.OnColumnClick(1);
  EXPECT_EQ(Column(v1, 0), (std::vector<std::wstring>{L"beta.org", L"alpha.org", L"Main.org"}))
      << "descending puts the primary domain last";
  // The sort state belongs to the class and not to one view, so a view opened later starts with
  // the descending type sort chosen in the first.
  CChildFrame& f2 = OpenFrame();
  CDomainView& v2 = DomainView(f2);
  ASSERT_TRUE(v2.Refresh());
  EXPECT_EQ(Column(v2, 0), Column(v1, 0)) << "the other connection sorts the same way";
  // Only beta.org has an authhost. Empty texts sort first when ascending, so CORP ends up in the
  // last row.
  v2.OnColumnClick(4);
  EXPECT_EQ(CDomainView::SortState().column, 4);
  EXPECT_TRUE(CDomainView::SortState().ascending) << "another column starts ascending";
  EXPECT_EQ(Column(v2, 4).back(), L"CORP");

  // the numeric columns sort on the used value only
  std::vector<DomainRecord> rows(3);
  rows[0].usedmailboxtotal = 5;
  rows[0].mailboxtotal = 1;
  rows[1].usedmailboxtotal = 1;
  rows[1].mailboxtotal = 100;
  rows[2].usedmailboxtotal = 3;
  // Column 5 descending must give 5, 3, 1. The totals of 1, 100 and 0 are set against that order,
  // so a sort that looked at them would show.
  ListSortState byCount{5, false};
  SortDomainRows(rows, byCount);
  EXPECT_EQ(rows[0].usedmailboxtotal, 5u);
  EXPECT_EQ(rows[2].usedmailboxtotal, 1u);
  // the fast sort keeps the comparator's order on text keys too
  std::vector<DomainRecord> names(5);
  // Mixed case, an accent and a hyphen are where a sort on prepared keys could drift from the
  // comparator. All five names differ, so there are no ties that std::sort could leave in another
  // order.
  const wchar_t* given[] = {L"b.org", L"A.org", L"\u00e9.org", L"a-b.org", L"c.org"};
  for (int i = 0; i < 5; ++i) names[size_t(i)].domain = given[i];
  names[4].type = 1;
  // Both directions are compared with a plain sort by CompareDomainRows. c.org is made the primary
  // domain, so it must lead when ascending and come last when descending, whatever its name.
  for (bool asc : {true, false}) {
    ListSortState byName{0, asc};
    auto fast = names, plain = names;
    SortDomainRows(fast, byName);
    std::sort(plain.begin(), plain.end(),
              [&](auto& a, auto& b) { return CompareDomainRows(a, b, byName); });
    for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i].domain, plain[i].domain) << i;
    EXPECT_EQ((asc ? fast.front() : fast.back()).domain, L"c.org") << "the primary domain";
  }
}

TEST_F(DomainList, TypeAheadWrapsAndKeysRunTheirCommands) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  EXPECT_EQ(v.OnFindItem(0, L"a"), -1) << "an empty list finds nothing";
  ServeThree();
  ASSERT_TRUE(v.Refresh());  // Main.org, alpha.org, beta.org
  // The search takes a start row and a prefix, ignores case, and returns the row found or -1.
  EXPECT_EQ(v.OnFindItem(0, L"B"), 2);
  EXPECT_EQ(v.OnFindItem(2, L"m"), 0) << "wraps from the last row";
  // Row 9 does not exist, so the search starts again from row 0 and finds alpha.org in row 1.
  EXPECT_EQ(v.OnFindItem(9, L"AL"), 1) << "a start outside the list is row 0";
  EXPECT_EQ(v.OnFindItem(0, L"x"), -1);

  // Ctrl+A arrives as a character message with code 1. The view selects all rows but still returns
  // false, so the message goes on to the form as well.
  MSG ctrlA{kCharMessage, 1, nullptr};
  EXPECT_FALSE(v.PreTranslateMessage(ctrlA)) << "passed on to the form";
  EXPECT_EQ(v.List().GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  v.PreTranslateMessage({kCharMessage, kVkTab, nullptr});
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape, nullptr}));
  size_t before = Requests("10315").size();
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkF5, nullptr}));
  EXPECT_EQ(Requests("10315").size(), before + 1);
  v.List().SelectRow(1);
  // The Delete key runs the same command as the button. Cancelling keeps it at the confirmation
  // box, which is then the only box recorded.
  ui.AnswerNext(IDCANCEL);
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkDelete, nullptr}));
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?"});
}

TEST_F(DomainList, NtDomainIsTakenOnlyByAnotherDomain) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  ServeThree();  // beta.org authenticates through CORP
  ASSERT_TRUE(v.Refresh());
  // CORP belongs to beta.org, so it counts as taken for alpha.org, with case ignored. The domain
  // being edited is left out of the search, as it could not otherwise be saved with its own NT
  // domain, and an empty name is never taken.
  EXPECT_TRUE(v.IsNtDomainUsed(L"alpha.org", L"corp"));
  EXPECT_FALSE(v.IsNtDomainUsed(L"BETA.org", L"CORP")) << "its own NT domain";
  EXPECT_FALSE(v.IsNtDomainUsed(L"alpha.org", L""));
  EXPECT_FALSE(v.IsNtDomainUsed(L"alpha.org", L"OTHER"));
}

}  // namespace

namespace {

TEST_F(DomainList, ColumnLayoutIsKeptUnderTheListName) {
  CChildFrame& f1 = OpenFrame();
  CDomainView& v1 = DomainView(f1);
  EXPECT_EQ(v1.List().GetColumnCount(), 10);
  EXPECT_EQ(v1.List().GetColumnHeading(6), L"Assigned/Total Mailbox Capacity");
  EXPECT_EQ(v1.List().GetColumnWidth(0), FontScaledWidth(200));
  // 333 is simply a width unlike the default. It has to be saved before the second view is opened,
  // because a list reads its layout when it is created.
  v1.List().SetColumnWidth(3, 333);
  v1.List().SaveLayout(true);
  CChildFrame& f2 = OpenFrame();
  EXPECT_EQ(DomainView(f2).List().GetColumnWidth(3), 333) << "a new list reads the saved layout";
}

}  // namespace
