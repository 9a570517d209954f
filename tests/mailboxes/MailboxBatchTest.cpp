// The view's Batch Update against the stand-in mailbox server: what is read and written per
// mailbox, the status stamps, skipped and refused mailboxes, the domain's storage check and
// usage, the summary, and what the view shows afterwards; the storage rules by themselves.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxSheetIds.h"

namespace {

// Mailbox quotas are in bytes, while a domain's storage limits and usage are in kilobytes, so one
// kMB of quota weighs 1024 against a DomainRecord.
constexpr std::uint64_t kMB = 1024 * 1024;

// ---- the storage rules without a window -----------------------------------------------------

DomainRecord Storage(std::uint64_t limit, std::uint64_t used, std::uint64_t netdisk = 0,
                     std::uint64_t netdiskUsed = 0) {
  // Limits and usages are given in kilobytes, in contrast to the byte quotas they are checked
  // against. A mailbox storage limit of 0 means unlimited.
  DomainRecord d;
  d.domain = L"example.com";
  d.mailboxstorage = limit;
  d.usedmailboxstorage = used;
  d.netdiskstorage = netdisk;
  d.usednetdiskstorage = netdiskUsed;
  return d;
}

// BatchStorageRefusal returns 0 when the new quotas fit, otherwise the string id of the message to
// show. The netdisk counts only if its box is ticked and the netdisk is on after the update, and
// its message wins when both storages are exceeded.
TEST(BatchStorage, TheDomainsCapacityPerMailbox) {
  struct Case {
    const char* what;
    DomainRecord domain;
    std::uint64_t oldMail, mail;
    std::uint32_t oldOn, on;
    std::uint64_t oldFtp, ftp;
    bool netdiskTicked;
    int expected;
  };
  // The sum tested is usage minus old quota plus new quota, and it may equal the limit. Raising 1
  // MB to 4 MB with 1024 used gives 1024 - 1024 + 4096 = 4096 of 4096 and passes; with 2048 used
  // it gives 5120 and fails. Lowering 1000 KB to 800 KB with 1100 used gives 900 of 1000, but
  // lowering to 950 KB gives 1050. An unchanged quota passes even when usage is already over the
  // limit.
  const Case cases[] = {
      {"unchanged quota on a full domain", Storage(100, 500), kMB, kMB, 0, 0, 0, 0, false, 0},
      {"raise within the free storage", Storage(4096, 1024), kMB, 4 * kMB, 0, 0, 0, 0, false, 0},
      {"raise beyond it", Storage(4096, 2048), kMB, 4 * kMB, 0, 0, 0, 0, false,
       kStrMailboxStorageReached},
      {"unlimited domain", Storage(0, 99999), kMB, 400 * kMB, 0, 0, 0, 0, false, 0},
      // a lowered quota releases its difference; only an over-allocation beyond it fails
      {"lowered on an over-allocated domain", Storage(1000, 1100), 1000 * 1024, 800 * 1024, 0, 0,
       0, 0, false, 0},
      {"lowered by less than the excess", Storage(1000, 1100), 1000 * 1024, 950 * 1024, 0, 0, 0,
       0, false, kStrMailboxStorageReached},
      {"a negative sum is below every limit", Storage(10, 0), 100 * kMB, 0, 0, 0, 0, 0, false, 0},
      {"netdisk raised beyond its storage", Storage(0, 0, 1024, 1000), 0, 0, 1, 1, 0, kMB, true,
       kStrNetdiskStorageReached},
      {"both over: the netdisk message alone", Storage(1024, 1024, 1024, 1024), 0, kMB, 1, 1, 0,
       kMB, true, kStrNetdiskStorageReached},
      {"netdisk box not ticked", Storage(0, 0, 1024, 1000), 0, 0, 1, 1, 0, kMB, false, 0},
      {"netdisk off after the Rights page", Storage(0, 0, 1024, 1000), 0, 0, 1, 0, 0, kMB, true, 0},
      {"netdisk on with the same quota", Storage(0, 0, 1024, 5000), 0, 0, 1, 1, kMB, kMB, true, 0},
      {"netdisk switched on with the same quota", Storage(0, 0, 1024, 1024), 0, 0, 0, 1, 0, kMB,
       true, kStrNetdiskStorageReached},
  };
  for (const Case& c : cases) {
    UserInfoRecord u;
    u.mailquota = c.mail;
    u.netdiskcontrol = c.on;
    u.ftpquota = c.ftp;
    // The initialiser order is mail quota, netdisk quota, netdisk switch. The old netdisk quota
    // counts as 0 if the netdisk was off, because nothing was allocated for it; switching it on
    // then adds the whole quota.
    BatchOldQuotas old{c.oldMail, c.oldOn ? c.oldFtp : 0, c.oldOn};
    EXPECT_EQ(BatchStorageRefusal(c.domain, u, old, c.netdiskTicked), c.expected) << c.what;
  }
}

// BatchUsage moves the domain's usage by the difference between old and new quotas. Its last two
// arguments say whether the mail quota and the netdisk were ticked, and an unticked one leaves its
// usage alone.
TEST(BatchStorage, UsageAfterAWrite) {
  UserInfoRecord u;
  u.mailquota = 4 * kMB;
  u.ftpquota = 2 * kMB;
  u.netdiskcontrol = 1;
  DomainRecord d = Storage(0, 5000, 0, 100);
  // The old netdisk quota of 3 MB is 3072 KB but only 100 KB are booked, so the release stops at 0
  // and the new 2 MB then bring the usage to 2048. The mail usage becomes 5000 - 1024 + 4096 =
  // 8072.
  BatchUsage(d, u, {kMB, 3 * kMB, 1}, true, true);
  EXPECT_EQ(d.usedmailboxstorage, 5000u - 1024 + 4096);
  EXPECT_EQ(d.usednetdiskstorage, 2048u) << "never below 0 before the new quota is added";
  d = Storage(0, 5000, 0, 100);
  BatchUsage(d, u, {kMB, 0, 0}, false, false);
  EXPECT_EQ(d.usedmailboxstorage, 5000u) << "nothing ticked: nothing moves";
  u.netdiskcontrol = 0;
  // Usage is still 5000 and 100 here, since the call before moved nothing. Releasing 1024 KB from
  // 100 again stops at 0.
  BatchUsage(d, u, {kMB, kMB, 1}, false, true);
  EXPECT_EQ(d.usednetdiskstorage, 0u) << "switched off: released, nothing added";
}

// ---- the run against the stand-in -------------------------------------------------------------

class MailboxBatchTest : public MailboxFixture {
 protected:
  CUserView& Ready(int adminType = kSuperAdmin) {
    CUserView& v = View(OpenFrame(adminType));
    EXPECT_TRUE(v.Refresh());
    ui.ClearBoxes();
    v.m_fixedNow = 1700000000;
    return v;
  }
  // The old selection is cleared first, so repeated calls do not add up. A name that is not shown
  // is passed over without a failure.
  static void Select(CUserView& v, std::vector<std::wstring> names) {
    v.List().ClearSelection();
    for (int r = 0; r < int(v.ShownRows().size()); ++r)
      for (const auto& n : names)
        if (v.ShownRows()[size_t(r)].name == n) v.List().SelectRow(r);
  }
  // OK after fill, which ticks and types on the sheet's pages.
  void Ok(std::function<void(CBatchUserSheet&)> fill = {}) {
    // The answer must be registered before OnBatchUpdate, which opens the sheet and returns only
    // after it has closed. The handler therefore runs after Ok has returned, which is why fill is
    // captured by value.
    ui.OnModal<CBatchUserSheet>([fill](CBatchUserSheet& s) {
      if (fill) fill(s);
      s.ClickItem(IDOK);
    });
  }
  struct Box {
    std::wstring text;
    unsigned icon;
    bool operator==(const Box&) const = default;
  };
  // Taking the boxes also empties the list, so the next check in the same test starts from
  // nothing.
  std::vector<Box> TakeIconBoxes() {
    std::vector<Box> out;
    for (auto& b : ui.Boxes()) out.push_back({b.text, b.icon()});
    ui.ClearBoxes();
    return out;
  }
  // The first write for the mailbox is the one found, so a second run over the same mailbox has to
  // be read from the request list instead. The marker text keeps a missing write apart from an
  // element written as empty.
  std::string Written(std::uint32_t id, const std::string& element) {
    for (auto& r : state->Handled("10412"))
      if (r.Value("userid") == std::to_string(id)) return r.Value(element);
    return "<not written>";
  }
  // The counts appear only when something failed; a run without failures shows the first line
  // alone with the information icon.
  static std::wstring Summary(int ok, int failed) {
    return L"User update completed!\r\nUpdate success: " + std::to_wstring(ok) +
           L"\r\nUpdate failed: " + std::to_wstring(failed);
  }
};

TEST_F(MailboxBatchTest, FewerThanTwoSelectedOrCancelSendNothing) {
  StandardDomains();
  CUserView& v = Ready();
  ASSERT_TRUE(v.IsItemEnabled(kCtlUserBatch));
  // One selected mailbox is not enough for a batch: the error box comes up and no sheet is opened.
  Select(v, {L"anna"});
  v.DispatchCommand(kCtlUserBatch);
  EXPECT_EQ(TakeIconBoxes(),
            (std::vector<Box>{{L"Please select the users to be updated!", MB_ICONERROR}}));
  Select(v, {L"anna", L"bert"});
  ui.OnModal<CBatchUserSheet>([](CBatchUserSheet& s) {
    // A box is ticked before Cancel to show that the sheet's choices are dropped with it. The
    // counts below cover both halves of the test.
    s.m_page1.ClickItem(kCtlBatchOfficeUpd);
    s.ClickItem(IDCANCEL);
  });
  v.OnBatchUpdate();
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(Count("10413") + Count("10412"), 0u);
}

// A write carries the mailbox's whole record, not just the changed elements, so each value read
// must come back unchanged or the batch would wipe it.
TEST_F(MailboxBatchTest, NothingTickedWritesEachMailboxBackAsRead) {
  state->AddDomain({"example.com", 1, "", 2, 0, 0});
  const StandInFields anna = {{"fullname", "Anna A"},   {"mailquota", "104857600"},
                              {"status", "2"},          {"company", "Acme"},
                              {"smtpacl", "1:10.0.0.1"}, {"autocleanup", "1||30||0||0||1||7||0||0"},
                              {"sendcontrol", "5"},     {"chgpassword", "3"},
                              {"lastchgpwdtime", "1600000000"}, {"smsnotify", "1"},
                              {"pushmail", "1"},        {"mailnotify", "1"}};
  state->AddMailbox("*", Mbx(1, "anna", anna));
  state->AddMailbox("*", Mbx(2, "bert", {{"department", "Sales:10"}, {"archivemsg", "1"}}));
  CUserView& v = Ready();
  Select(v, {L"anna", L"bert"});
  Ok();
  v.OnBatchUpdate();
  EXPECT_EQ(TakeIconBoxes(), (std::vector<Box>{{L"User update completed!", MB_ICONINFORMATION}}));
  ASSERT_EQ(Count("10413"), 2u);
  for (auto& r : state->Handled("10413")) EXPECT_EQ(r.Value("type"), "1");
  ASSERT_EQ(Count("10412"), 2u);
  for (auto [id, fields] : {std::pair{1u, anna}, std::pair{2u, state->Mailboxes("*")[1].fields}})
    for (auto& [k, value] : fields) EXPECT_EQ(Written(id, k), value) << id << " " << k;
  // Anna is Pending, yet no congratulation goes out, because the status box was not ticked.
  for (std::uint32_t id : {1u, 2u}) {
    EXPECT_EQ(Written(id, "sendcongratsmail"), "0");
    EXPECT_EQ(Written(id, "passwordchanged"), "0");
  }
  // The quota as it was read travels with the write, in bytes, next to the new one.
  EXPECT_EQ(Written(1, "oldmailquota"), "104857600");
}

TEST_F(MailboxBatchTest, StatusStampsPerMailbox) {
  state->AddDomain({"example.com", 1, "", 3, 0, 0});
  state->AddMailbox("*", Mbx(1, "anna", {{"status", "2"}}));
  state->AddMailbox("*", Mbx(2, "bert", {{"status", "0"}}));
  state->AddMailbox("*", Mbx(3, "carl", {{"status", "3"}, {"pausetime", "55"}}));
  CUserView& v = Ready();
  Select(v, {L"anna", L"bert"});
  // Ticking the box without choosing a status applies the sheet's preset, Normal, written as 0.
  // The congratulation mail depends on the status read: anna goes from 2 to 0 and gets it, bert
  // was at 0 and does not.
  Ok([](CBatchUserSheet& s) { s.m_page1.ClickItem(kCtlBatchStatusUpd); });  // Normal
  v.OnBatchUpdate();
  EXPECT_EQ(Written(1, "sendcongratsmail"), "1") << "leaves Pending";
  EXPECT_EQ(Written(2, "sendcongratsmail"), "0");
  EXPECT_EQ(Written(1, "status"), "0");

  Select(v, {L"anna", L"bert", L"carl"});
  Ok([](CBatchUserSheet& s) {
    s.m_page1.ClickItem(kCtlBatchStatusUpd);
    s.m_page1.SelectComboItem(kCtlGeneralStatus, 3);
  });
  const size_t before = Count("10412");
  v.OnBatchUpdate();
  auto writes = state->Handled("10412");
  ASSERT_EQ(writes.size(), before + 3);
  ASSERT_EQ(before, 2u);
  std::map<std::string, std::string> pause;
  for (size_t i = before; i < writes.size(); ++i)
    pause[writes[i].Value("name")] = writes[i].Value("pausetime");
  EXPECT_EQ(pause["anna"], "1700000000");
  EXPECT_EQ(pause["bert"], "1700000000");
  EXPECT_EQ(pause["carl"], "55") << "already paused: its own time";
}

TEST_F(MailboxBatchTest, AnotherServersMailboxIsSkippedAndARefusedReadCountsAsFailed) {
  StandardDomains();  // carl lives on mx2
  state->Refuse("10413", [](const StandInRequest& r) { return r.Value("userid") == "4" ? 1 : 0; });
  CUserView& v = Ready();
  Select(v, {L"anna", L"carl", L"dora"});
  Ok([](CBatchUserSheet& s) { s.m_page1.ClickItem(kCtlBatchOfficeUpd); });
  v.OnBatchUpdate();
  std::vector<std::string> reads;
  for (auto& r : state->Handled("10413")) reads.push_back(r.Value("userid"));
  // Carl is missing here and from the summary too: three are selected, but one success and one
  // failure are counted.
  EXPECT_EQ(reads, (std::vector<std::string>{"1", "4"}));
  ASSERT_EQ(Count("10412"), 1u);
  // A ticked box with nothing typed writes an empty value, which clears the field.
  EXPECT_EQ(Written(1, "office"), "");
  EXPECT_EQ(TakeIconBoxes(), (std::vector<Box>{{Summary(1, 1), MB_ICONERROR}}));
}

// Usage starts at 5120 KB. For m1 the sum is 5120 - 1024 + 4096 = 8192 of 10240 and it is written;
// for m2 it is 8192 - 1024 + 4096 = 11264, so the run stops. The refused mailbox and the three
// after it make four failures.
TEST_F(MailboxBatchTest, AStorageRefusalEndsTheRunAndCountsTheRestAsFailed) {
  // 10 MB of storage, five mailboxes of 1 MB: raising all to 4 MB fits the first only
  state->AddDomain({"example.com", 1, "", 5, 5120, 0, {{"mailboxstorage", "10240"}}});
  for (std::uint32_t id = 1; id <= 5; ++id)
    state->AddMailbox("*", Mbx(id, "m" + std::to_string(id), {{"mailquota", "1048576"}}));
  CUserView& v = Ready();
  Select(v, {L"m1", L"m2", L"m3", L"m4", L"m5"});
  Ok([](CBatchUserSheet& s) {
    // Sheet index 1 is m_page3 and index 2 is m_page2; the member numbers do not follow the
    // sheet's order. The quota is typed in megabytes.
    s.SetActivePage(1);
    s.m_page3.ClickItem(kCtlBatchMailQuotaUpd);
    s.m_page3.SetDlgItemText(kCtlUserQuotaMail, L"4");
  });
  v.OnBatchUpdate();
  EXPECT_EQ(TakeIconBoxes(),
            (std::vector<Box>{
                {L"In this domain, the quota of mailboxes has reached to the domain limited.",
                 MB_ICONERROR},
                {Summary(1, 4), MB_ICONERROR}}));
  ASSERT_EQ(Count("10412"), 1u);
  EXPECT_EQ(Written(1, "mailquota"), "4194304");
  EXPECT_EQ(Count("10413"), 2u) << "the refused one was read, the rest not";
  DomainRecord d;
  v.FindDomainRecord(L"example.com", d);
  EXPECT_EQ(d.usedmailboxstorage, 5120u - 1024 + 4096) << "the written one's usage moved";
}

// Two netdisks of 512 KB fill the 1024 KB. Raising the first to 500 MB would need 1024 - 512 +
// 512000 KB, so the first run ends before its first write.
TEST_F(MailboxBatchTest, TheNetdiskCheckFollowsTheRightsPage) {
  // 1 MB of netdisk storage, all of it allocated
  state->AddDomain({"example.com", 1, "", 2, 0, 1024, {{"netdiskstorage", "1024"}}});
  for (std::uint32_t id : {1u, 2u})
    state->AddMailbox("*", Mbx(id, "m" + std::to_string(id),
                               {{"netdiskcontrol", "1"}, {"ftpquota", "524288"}}));
  CUserView& v = Ready();
  auto raise = [](bool disableNetdisk) {
    return [disableNetdisk](CBatchUserSheet& s) {
      s.SetActivePage(1);
      s.m_page3.ClickItem(kCtlBatchNetdiskQuotaUpd);  // 500 MB
      s.SetActivePage(2);
      // This box says that the netdisk right is updated; the second click chooses to disable it.
      // Without that click the netdisk stays on and the quota is checked.
      s.m_page2.ClickItem(kCtlBatchNoNetdiskUpd);
      if (disableNetdisk) s.m_page2.ClickItem(kCtlRightNoNetdisk);
    };
  };
  Select(v, {L"m1", L"m2"});
  Ok(raise(false));
  v.OnBatchUpdate();
  EXPECT_EQ(TakeIconBoxes(),
            (std::vector<Box>{{L"the quota of netdisks has attached the domain limited.",
                               MB_ICONERROR},
                              {Summary(0, 2), MB_ICONERROR}}));
  EXPECT_EQ(Count("10412"), 0u);
  // switched off on the Rights page: no netdisk check, and the allocation is released
  Select(v, {L"m1", L"m2"});
  Ok(raise(true));
  v.OnBatchUpdate();
  EXPECT_EQ(TakeIconBoxes(), (std::vector<Box>{{L"User update completed!", MB_ICONINFORMATION}}));
  EXPECT_EQ(Written(1, "netdiskcontrol"), "0");
  // The new quota is written even though the netdisk is off, but it adds nothing to the usage:
  // 1024 - 512 - 512 leaves 0.
  EXPECT_EQ(Written(2, "ftpquota"), "524288000");
  DomainRecord d;
  v.FindDomainRecord(L"example.com", d);
  EXPECT_EQ(d.usednetdiskstorage, 0u);
}

TEST_F(MailboxBatchTest, TheViewFollowsWithoutAnotherListRequest) {
  StandardDomains();
  CUserView& v = Ready();
  // Taken after Ready has loaded the list, so any further list request would change the count.
  const size_t lists = Count("10415");
  Select(v, {L"anna", L"bert"});
  Ok([](CBatchUserSheet& s) {
    s.m_page1.ClickItem(kCtlBatchCompanyUpd);
    s.m_page1.SetDlgItemText(kCtlInfoCompany, L"Globex");
    s.SetActivePage(1);
    s.m_page3.ClickItem(kCtlBatchMailQuotaUpd);  // 500 MB
  });
  v.OnBatchUpdate();
  EXPECT_EQ(TakeIconBoxes(), (std::vector<Box>{{L"User update completed!", MB_ICONINFORMATION}}));
  EXPECT_EQ(Count("10415"), lists);
  for (const UserRecord& r : v.ShownRows())
    if (r.name == L"anna" || r.name == L"bert") {
      EXPECT_EQ(r.company, L"Globex") << r.name;
      EXPECT_EQ(r.mailquota, 500 * kMB) << r.name;
    }
  // The new company also joins the view's own set of companies, without a reload.
  EXPECT_TRUE(v.Companies().count(L"Globex"));
  // the cached list holds the new values too: a rebuild from it shows them
  v.BuildMailboxList(false);
  EXPECT_EQ(Count("10415"), lists);
  EXPECT_EQ(v.ShownRows()[0].company, L"Globex");
  DomainRecord d;
  v.FindDomainRecord(L"example.com", d);
  // Anna's 100 MB are released as 102400 KB, while bert had no quota to release. Two quotas of 500
  // MB then add 512000 KB each, giving 1331200.
  EXPECT_EQ(d.usedmailboxstorage, 409600u - 102400 + 2 * 512000);
}

}  // namespace
