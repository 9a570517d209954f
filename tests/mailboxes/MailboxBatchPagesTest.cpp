// The bulk-update sheet without the mailbox view: one table over the field map (each Update
// box, the page's values and the elements written, every other element as it was), the
// pages' enabling, the domain administrator's limits and the pages' own checks, offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"

namespace {

// Tab positions in the sheet, used for GetPage, SetActivePage and the coverage table. They don't
// follow the numbers of the page members: kQuota is tab 1 but m_page3, and kRights is tab 2 but
// m_page2.
enum { kGeneral, kQuota, kRights, kSendRecv, kFlow, kAccess, kPassword, kMessages };
// ApplyBatch gets the time as an argument, so a fixed value makes the pause time it writes
// predictable.
constexpr std::uint64_t kNow = 1700000000;

using Elements = std::map<std::string, std::wstring>;

// Every element of the record as text.
Elements ElementsOf(const UserInfoRecord& u) {
  // Walks the record's own field table, so an element added there is compared without any change
  // here. A field points to its member through the pointer that fits its type, and the tests on
  // null pick that one.
  Elements out;
  for (const auto& f : UserInfoFields().Fields()) {
    std::wstring v;
    if (f.u32) v = std::to_wstring(u.*f.u32);
    if (f.u64) v = std::to_wstring(u.*f.u64);
    if (f.i32) v = std::to_wstring(u.*f.i32);
    if (f.i64) v = std::to_wstring(u.*f.i64);
    if (f.text) v = u.*f.text;
    out[std::string(f.name)] = v;
  }
  return out;
}

// A mailbox as read: every number 7, every text "kept", so that each write shows.
UserInfoRecord Read() {
  // The filler must differ from every value the tests expect: a page that wrote 7 or "kept" would
  // look as if it had written nothing.
  UserInfoRecord u;
  for (const auto& f : UserInfoFields().Fields()) {
    if (f.u32) u.*f.u32 = 7;
    if (f.u64) u.*f.u64 = 7;
    if (f.i32) u.*f.i32 = 7;
    if (f.i64) u.*f.i64 = 7;
    if (f.text) u.*f.text = L"kept";
  }
  return u;
}

// The elements the sheet changes in a mailbox as read.
Elements Changed(const CBatchUserSheet& s) {
  // Applies the sheet to a fresh record and returns just the elements whose text differs, so an
  // unwanted write shows up as an extra entry. Tests that opened a page leave it first, so that
  // its checks have run.
  UserInfoRecord u = Read();
  const Elements before = ElementsOf(u);
  ApplyBatch(s, u, kNow);
  Elements out;
  for (const auto& [k, v] : ElementsOf(u))
    if (before.at(k) != v) out[k] = v;
  return out;
}

// struct tm counts years from 1900 and months from 0, so 2030-03-15 becomes 130, 2 and 15, with
// the hours left at 0. The -1 lets mktime decide about daylight saving time itself.
std::time_t LocalMidnight(int y, int m, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Works on the sheet alone, without a view or a connection. The UI scope takes the message boxes,
// so a page's refusal can be read as text.
class BatchPages : public ::testing::Test {
 protected:
  // Runs once before the first test. The fixed time zone keeps the expected midnight the same on
  // every machine, and tzset is needed for the changed variable to take effect.
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    RegisterAdminResources();
    RegisterMailboxArea();
  }
  // An ASSERT in here ends just this function, not the calling test; the failure is still
  // recorded.
  static void Open(CBatchUserSheet& s, int page) {
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.SetActivePage(page));
  }
  // Leaves the active page; false when the page refused.
  static bool Leave(CBatchUserSheet& s) {
    // Goes to the first page, or from the first to the second, which makes the active page run its
    // checks. On success another page is active, so a test that wants to go on editing must
    // activate its page again.
    return s.SetActivePage(s.GetActiveIndex() == 0 ? 1 : 0);
  }
  // Hands over the texts and clears them, so each call reports just the boxes shown since the last
  // one.
  std::vector<std::wstring> Boxes() {
    std::vector<std::wstring> t;
    for (const auto& b : ui.Boxes()) t.push_back(b.text);
    ui.ClearBoxes();
    return t;
  }
  UiTestScope ui;
};

// One case of the table: the tab, the Update box to tick, the steps that fill the controls, and
// the complete set of elements expected to change. Cases with empty steps show what ticking the
// box alone writes from the page's defaults.
struct Row {
  const char* what;
  int page;
  int update;
  std::function<void(CBatchUserSheet&)> values;
  Elements written;
};

TEST_F(BatchPages, EachUpdateBoxWritesItsElementsAndNothingElse) {
  auto in = [](CBatchUserSheet& s, int page) -> CWnd& { return *s.GetPage(page); };
  const std::wstring expiry = std::to_wstring(LocalMidnight(2030, 3, 15));
  const Row rows[] = {
      {"authentication", kGeneral, kCtlBatchAuthTypeUpd,
       [&](auto& s) { in(s, kGeneral).SelectComboItem(kCtlGeneralAuthType, 2); },
       {{"authtype", L"2"}}},
      {"password, trimmed", kGeneral, kCtlBatchPasswordUpd,
       [&](auto& s) { in(s, kGeneral).TypeItemText(kCtlGeneralPassword, L"  Xy#2027abcd  "); },
       {{"password", L"Xy#2027abcd"}}},
      {"status Pause stamps the pause time", kGeneral, kCtlBatchStatusUpd,
       [&](auto& s) { in(s, kGeneral).SelectComboItem(kCtlGeneralStatus, 3); },
       {{"status", L"3"}, {"pausetime", std::to_wstring(kNow)}}},
      {"secret level", kGeneral, kCtlBatchSecretLevelUpd,
       [&](auto& s) { in(s, kGeneral).SelectComboItem(kCtlGeneralSecretLevel, 3); },
       {{"secretlevel", L"3"}}},
      {"expiry: local midnight of the day", kGeneral, kCtlBatchExpiryUpd,
       [&](auto& s) {
         in(s, kGeneral).ClickItem(kCtlGeneralExpiryCheck);
         // The time of day is given on purpose: 17:45:12 must be dropped, leaving the midnight
         // worked out above.
         CDateTimeCtrl(in(s, kGeneral), kCtlGeneralExpiry).SetTime({2030, 3, 15, 17, 45, 12});
       },
       {{"expiretime", expiry}}},
      {"expiry without a date removes it", kGeneral, kCtlBatchExpiryUpd, [](auto&) {},
       {{"expiretime", L"0"}}},
      {"company", kGeneral, kCtlBatchCompanyUpd,
       [&](auto& s) { in(s, kGeneral).SetDlgItemText(kCtlInfoCompany, L"Acme"); },
       {{"company", L"Acme"}}},
      {"department with its id", kGeneral, kCtlBatchDepartmentUpd,
       [](auto& s) {
         // Stands in for the department dialog: it fills in the name and the id and returns true
         // for a choice made. The two are stored joined by a colon, as "Sales:12".
         s.m_page1.m_pickDepartment = [](const auto&, std::wstring& n, std::uint32_t& id) {
           n = L"Sales";
           id = 12;
           return true;
         };
         s.m_page1.ClickItem(kCtlInfoSelect);
       },
       {{"department", L"Sales:12"}}},
      {"no department clears it", kGeneral, kCtlBatchDepartmentUpd, [](auto&) {},
       {{"department", L""}}},
      {"office", kGeneral, kCtlBatchOfficeUpd,
       [&](auto& s) { in(s, kGeneral).SetDlgItemText(kCtlInfoOffice, L"R 12"); },
       {{"office", L"R 12"}}},
      {"public contacts", kGeneral, kCtlBatchPublicUpd,
       [&](auto& s) { in(s, kGeneral).ClickItem(kCtlInfoPublic); }, {{"publicinfo", L"1"}}},
      {"public contacts cleared", kGeneral, kCtlBatchPublicUpd, [](auto&) {},
       {{"publicinfo", L"0"}}},
      {"auto-reply", kGeneral, kCtlBatchAutoReplyUpd,
       [&](auto& s) { in(s, kGeneral).ClickItem(kCtlBatchAutoReply); },
       {{"autoreplystatus", L"1"}}},
      {"spam dealing", kGeneral, kCtlBatchSpamUpd,
       [&](auto& s) { in(s, kGeneral).ClickItem(kCtlBatchSpamSubject); },
       {{"spamdealing", L"1"}}},
      {"sending: 1059 alone replaces the shown bits", kSendRecv, kCtlBatchSendUpd,
       [&](auto& s) {
         // The record starts with 7, that is 1+2+4. The bits 2 and 4 belong to boxes left unticked
         // and are cleared, 8 is set for the ticked one and 1 stays, which gives 9. The domain
         // list is stored in lower case.
         in(s, kSendRecv).ClickItem(kCtlSendRecvDenySendRemote);
         in(s, kSendRecv).SetDlgItemText(kCtlSendRecvSendExceptions, L"A.Example");
       },
       {{"sendcontrol", L"9"}, {"senddomainlist", L"a.example"}}},
      {"receiving: all three", kSendRecv, kCtlBatchRecvUpd,
       [&](auto& s) {
         // With all three boxes ticked 2, 4 and 8 are set beside the kept 1, which gives 15. No
         // exceptions are typed, so the old list is replaced by an empty one.
         for (int id : {kCtlSendRecvDenyRecvOwn, kCtlSendRecvDenyRecvSystem,
                        kCtlSendRecvDenyRecvRemote})
           in(s, kSendRecv).ClickItem(id);
       },
       {{"recvcontrol", L"15"}, {"recvdomainlist", L""}}},
      {"SMTP: Deny with a list", kAccess, kCtlBatchSmtpAclUpd,
       [&](auto& s) {
         // An access list is stored as a mode, a colon and the list, with 1 for Allow and 2 for
         // Deny. The next two cases show that the element is emptied when either the mode or the
         // list is missing.
         in(s, kAccess).ClickItem(kCtlAclSmtpDeny);
         in(s, kAccess).SetDlgItemText(kCtlAclSmtpList, L"10.0.0.1");
       },
       {{"smtpacl", L"2:10.0.0.1"}}},
      {"POP3: None with a list", kAccess, kCtlBatchPop3AclUpd,
       [&](auto& s) { in(s, kAccess).SetDlgItemText(kCtlAclPop3List, L"10.0.0.1"); },
       {{"pop3acl", L""}}},
      {"IMAP: Allow without a list", kAccess, kCtlBatchImapAclUpd,
       [&](auto& s) { in(s, kAccess).ClickItem(kCtlAclImapAllow); }, {{"imapacl", L""}}},
      {"Webmail: Allow with a list", kAccess, kCtlBatchWebmailAclUpd,
       [&](auto& s) {
         in(s, kAccess).ClickItem(kCtlAclWebmailAllow);
         in(s, kAccess).SetDlgItemText(kCtlAclWebmailList, L"a;b");
       },
       {{"webmailacl", L"1:a;b"}}},
      {"FTP: Deny with a list", kAccess, kCtlBatchFtpAclUpd,
       [&](auto& s) {
         in(s, kAccess).ClickItem(kCtlAclFtpDeny);
         in(s, kAccess).SetDlgItemText(kCtlAclFtpList, L"c");
       },
       {{"ftpacl", L"2:c"}}},
      {"mailbox quota 100 GB in bytes", kQuota, kCtlBatchMailQuotaUpd,
       [&](auto& s) {
         // Unit 0 is GB here, so 100 becomes 100 * 1024 * 1024 * 1024 = 107374182400 bytes, far
         // more than 32 bits can hold.
         in(s, kQuota).SetDlgItemText(kCtlUserQuotaMail, L"100");
         in(s, kQuota).SelectComboItem(kCtlUserQuotaMailUnit, 0);
       },
       {{"mailquota", L"107374182400"}}},
      {"messages", kQuota, kCtlBatchMailCountUpd,
       [&](auto& s) { in(s, kQuota).SetDlgItemText(kCtlUserQuotaMailCount, L"500"); },
       {{"mailcount", L"500"}}},
      {"warning limit", kQuota, kCtlBatchWarningLimitUpd, [](auto&) {},
       {{"warninglimit", L"90"}}},
      {"netdisk quota, 10 digits in B", kQuota, kCtlBatchNetdiskQuotaUpd,
       [&](auto& s) {
         // The unit is chosen before the number because changing it cuts the text to the new
         // unit's length, and bytes allow ten digits. 4294967296 is 2 to the power of 32, the
         // first value that no longer fits in 32 bits.
         in(s, kQuota).SelectComboItem(kCtlUserQuotaNetdiskUnit, 3);
         in(s, kQuota).SetDlgItemText(kCtlUserQuotaNetdisk, L"4294967296");
       },
       {{"ftpquota", L"4294967296"}}},
      {"files", kQuota, kCtlBatchFileCountUpd, [](auto&) {}, {{"ftpcount", L"10000"}}},
      {"recipients per message", kFlow, kCtlBatchMaxRecipientsUpd,
       [&](auto& s) { in(s, kFlow).SetDlgItemText(kCtlFlowMaxRecipients, L"25"); },
       {{"maxrcpt", L"25"}}},
      {"123456 KB per message", kFlow, kCtlBatchMaxMessageSizeUpd,
       [&](auto& s) {
         // In this unit list entry 1 is KB, while in the quota and local size lists it is MB.
         // 123456 * 1024 gives 126418944 bytes.
         in(s, kFlow).SelectComboItem(kCtlFlowMaxMessageSizeUnit, 1);
         in(s, kFlow).SetDlgItemText(kCtlFlowMaxMessageSize, L"123456");
       },
       {{"maxmsgsize", L"126418944"}}},
      {"recipients an hour", kFlow, kCtlBatchSendRateUpd,
       [&](auto& s) { in(s, kFlow).SetDlgItemText(kCtlFlowSendRate, L"60"); },
       {{"sendfreq", L"60"}}},
      {"local recipients", kFlow, kCtlBatchLocalCountUpd,
       [&](auto& s) { in(s, kFlow).SetDlgItemText(kCtlFlowLocalCount, L"300"); },
       {{"localtimes", L"300"}}},
      {"local bytes, 5 GB in kilobytes", kFlow, kCtlBatchLocalSizeUpd,
       [&](auto& s) {
         // This element is kept in kilobytes and not in bytes, so 5 GB is written as 5 * 1024 *
         // 1024 = 5242880.
         in(s, kFlow).SelectComboItem(kCtlFlowLocalSizeUnit, 0);
         in(s, kFlow).SetDlgItemText(kCtlFlowLocalSize, L"5");
       },
       {{"localsize", L"5242880"}}},
      {"remote recipients", kFlow, kCtlBatchRemoteCountUpd,
       [&](auto& s) { in(s, kFlow).SetDlgItemText(kCtlFlowRemoteCount, L"40"); },
       {{"remotetimes", L"40"}}},
      {"remote bytes, 2 MB in kilobytes", kFlow, kCtlBatchRemoteSizeUpd,
       [&](auto& s) { in(s, kFlow).SetDlgItemText(kCtlFlowRemoteSize, L"2"); },
       {{"remotesize", L"2048"}}},
      {"password change: bits 4 and 2, days 0 read as 30", kPassword, kCtlBatchChgPasswordUpd,
       [&](auto& s) {
         // The two choices may be ticked together and their bits add up, 4 + 2 = 6. Zero days is
         // not stored but replaced by 30.
         in(s, kPassword).ClickItem(kCtlPasswordChangeAtLogon);
         in(s, kPassword).ClickItem(kCtlPasswordChangeEvery);
         in(s, kPassword).SetDlgItemText(kCtlPasswordExpiryDays, L"0");
       },
       {{"chgpassword", L"6"}, {"pwdexpiredays", L"30"}}},
      {"days: any characters, the leading number read", kPassword, kCtlBatchChgPasswordUpd,
       [&](auto& s) {
         in(s, kPassword).ClickItem(kCtlPasswordCannotChange);
         // The field takes letters too; reading stops at the first character that is no digit, so
         // "12a" counts as 12.
         in(s, kPassword).SetDlgItemText(kCtlPasswordExpiryDays, L"12a");
       },
       {{"chgpassword", L"1"}, {"pwdexpiredays", L"12"}}},
      {"authorization code", kPassword, kCtlBatchAuthCodeUpd,
       [&](auto& s) { in(s, kPassword).ClickItem(kCtlPasswordAuthCode); }, {{"authcode", L"1"}}},
      {"force change", kPassword, kCtlBatchForceChangeUpd, [](auto&) {},
       {{"forcechgpwd", L"0"}}},
      {"two-factor", kPassword, kCtlBatchTwoFactorUpd,
       [&](auto& s) { in(s, kPassword).ClickItem(kCtlPasswordTwoFactor); },
       {{"twiceauth", L"1"}}},
      {"archive 45 days", kMessages, kCtlBatchArchiveUpd,
       [&](auto& s) {
         // The value is the box's state and the number of days, joined by two bars.
         in(s, kMessages).ClickItem(kCtlMessagesArchive);
         in(s, kMessages).SetDlgItemText(kCtlMessagesArchiveDays, L"45");
       },
       {{"autoarchive", L"1||45"}}},
      {"clean-up with the other folders in years", kMessages, kCtlBatchCleanupUpd,
       [&](auto& s) {
         // The value holds four pairs of a flag and a number of days, the other folders last. Two
         // years count as 2 * 365 = 730 days, and the three unticked folders still write their
         // default days.
         in(s, kMessages).ClickItem(kCtlMessagesOther);
         in(s, kMessages).SetDlgItemText(kCtlMessagesOtherNumber, L"2");
       },
       {{"autocleanup", L"0||30||0||30||0||90||1||730"}}},
  };
  // Collects the Update boxes tried for each of the eight tabs, to be compared with the field map
  // after the loop.
  std::set<int> covered[8];
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each case gets a sheet of its own, so no tick or value carries over from the case before.
    CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
    Open(s, r.page);
    CWnd& page = *s.GetPage(r.page);
    // The click below toggles the box, so it must start unticked or it would be switched off.
    EXPECT_FALSE(page.IsItemEnabled(r.update) && page.IsDlgButtonChecked(r.update));
    // The Update box comes first because the controls it governs are disabled until it is ticked.
    page.ClickItem(r.update);
    r.values(s);
    ASSERT_TRUE(Leave(s));
    // The whole map is compared, so an element too many fails just as a missing or wrong one does.
    EXPECT_EQ(Changed(s), r.written);
    covered[r.page].insert(r.update);
  }
  // every row of the field map has its case
  for (const BatchRow& row : BatchFieldMap()) {
    int tab = 0;
    // The pages exist as soon as the sheet is constructed, so their forms can be compared without
    // creating a window. The search below relies on each form in the map belonging to one of these
    // pages.
    CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
    while (s.GetPage(tab)->TemplateId() != row.form) ++tab;
    // The rights page is left out here because the next test goes through its rows.
    EXPECT_TRUE(covered[tab].count(row.update) || tab == kRights) << row.form << " " << row.update;
  }
}

TEST_F(BatchPages, RightsWriteTheirPolarityAndTheHiddenFourNeverChange) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kRights);
  // These elements say what is allowed, while the boxes say "Disable", so a tick writes 0. For the
  // other rights a tick writes 1.
  const std::pair<int, const char*> inverted[] = {{kCtlBatchNoNetdiskUpd, "netdiskcontrol"},
                                                  {kCtlBatchNoCalendarUpd, "calendarcontrol"},
                                                  {kCtlBatchNoNotesUpd, "notebookcontrol"}};
  Elements expected;
  for (const BatchRow& row : BatchFieldMap()) {
    if (row.form != kFormBatchRights) continue;
    // The Update box is ticked before its control, which it enables. Taking the rows from the
    // field map covers each right listed there.
    s.m_page2.ClickItem(row.update);
    s.m_page2.ClickItem(row.controls.front());  // "Disable ..." ticked
  }
  ASSERT_TRUE(Leave(s));
  Elements changed = Changed(s);
  for (const char* e : {"smtpcontrol", "pop3control", "imapcontrol", "webmailcontrol",
                        "modifyuserinfo", "externalpop3", "autoforward", "autoreply", "deletemsg",
                        "userstat", "publiccontact"})
    EXPECT_EQ(changed[e], L"1") << e;
  // Indexing the map adds an empty entry for an element that was not written, so a missing one
  // fails the comparison instead of throwing.
  for (auto [box, e] : inverted) EXPECT_EQ(changed[e], L"0") << e;
  // Eleven direct and three inverted rights; any further element would be an unwanted write.
  EXPECT_EQ(changed.size(), 14u);
  for (const char* hidden : {"mailnotify", "smsnotify", "archivemsg", "pushmail"})
    EXPECT_EQ(changed.count(hidden), 0u) << hidden;
  for (int id : {kCtlBatchNoMailNoticeUpd, kCtlRightNoMailNotice, kCtlBatchNoQueryArchiveUpd,
                 kCtlBatchNoPushMailUpd})
    EXPECT_FALSE(s.m_page2.IsItemVisible(id)) << id;
}

TEST_F(BatchPages, UnopenedOrUntickedPagesWriteNothing) {
  {
    CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
    // ApplyBatch must cope with a sheet whose pages have no windows yet.
    EXPECT_TRUE(Changed(s).empty()) << "never created";
    Open(s, kMessages);
    ASSERT_TRUE(Leave(s));
    EXPECT_TRUE(Changed(s).empty()) << "opened, nothing ticked";
  }
  // ticked, typed, then cleared: the controls are disabled again, the values kept unused
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kGeneral);
  s.m_page1.ClickItem(kCtlBatchOfficeUpd);
  EXPECT_TRUE(s.m_page1.IsItemEnabled(kCtlInfoOffice));
  s.m_page1.SetDlgItemText(kCtlInfoOffice, L"typed");
  s.m_page1.m_pickDepartment = [](const auto&, std::wstring& n, std::uint32_t& id) {
    n = L"Sales";
    id = 12;
    return true;
  };
  s.m_page1.ClickItem(kCtlBatchDepartmentUpd);
  // The department is really picked while its box is ticked, so there is a value that could be
  // written by mistake once the box is cleared.
  s.m_page1.ClickItem(kCtlInfoSelect);
  s.m_page1.ClickItem(kCtlBatchDepartmentUpd);
  s.m_page1.ClickItem(kCtlBatchOfficeUpd);
  EXPECT_FALSE(s.m_page1.IsItemEnabled(kCtlInfoOffice));
  EXPECT_FALSE(s.m_page1.IsItemEnabled(kCtlInfoSelect));
  EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlInfoOffice), L"typed");
  ASSERT_TRUE(Leave(s));
  // The tick alone decides what is written; text and choices left in the controls don't count.
  EXPECT_TRUE(Changed(s).empty());
}

// The result of ApplyBatch tells whether the mailbox left Pending, which is status 2; it says
// nothing about other changes. The same record is applied several times, so its status is set by
// hand before each call.
TEST_F(BatchPages, StatusLeavingPendingAndPausingAnAlreadyPausedMailbox) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kGeneral);
  s.m_page1.ClickItem(kCtlBatchStatusUpd);
  s.m_page1.SelectComboItem(kCtlGeneralStatus, 0);
  ASSERT_TRUE(Leave(s));
  UserInfoRecord u;
  u.status = 2;
  EXPECT_TRUE(ApplyBatch(s, u, kNow)) << "Pending to Normal";
  u.status = 1;
  EXPECT_FALSE(ApplyBatch(s, u, kNow));
  // Leaving moved the sheet to another page, so the first page has to be active again before it
  // can be changed and checked once more.
  ASSERT_TRUE(s.SetActivePage(kGeneral));
  s.m_page1.SelectComboItem(kCtlGeneralStatus, 3);
  ASSERT_TRUE(Leave(s));
  u.status = 3;
  u.pausetime = 55;
  // The mailbox already has status 3, so it isn't leaving Pending and its pause time of 55 must
  // survive. The time is stamped just when the status changes to Pause.
  EXPECT_FALSE(ApplyBatch(s, u, kNow));
  EXPECT_EQ(u.pausetime, 55u) << "already paused: its own time";
  u.status = 2;
  EXPECT_TRUE(ApplyBatch(s, u, kNow)) << "Pending to Pause";
  EXPECT_EQ(u.pausetime, kNow);
}

TEST_F(BatchPages, PasswordIsCheckedWithoutAnAccountNameAndMaskedOnlyWhileTicked) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  DomainRecord d;
  d.domain = L"acme.example";
  d.pwdlevel = 0x1EF;
  d.pwdlength = 8;
  // The domain carries the password rules and the name that must not occur in a password. It is
  // handed over before the sheet is created.
  s.SetContext(1, d);
  Open(s, kGeneral);
  CBatchUserPage1& p = s.m_page1;
  // not ticked: typing neither masks nor rates, the eye does nothing
  p.TypeItemText(kCtlGeneralPassword, L"abc");
  // Without a tick the text will not be written, so the field stays readable and unrated. The eye
  // must not switch masking on either.
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlGeneralPassword));
  EXPECT_EQ(p.m_strengthImage, kImageStrengthNone);
  p.ClickItem(kCtlGeneralShowPassword);
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlGeneralPassword));
  p.ClickItem(kCtlBatchPasswordUpd);
  // Typing after the tick is what masks the field and starts the rating.
  p.TypeItemText(kCtlGeneralPassword, L"abcd");
  EXPECT_TRUE(p.IsItemPasswordMode(kCtlGeneralPassword));
  EXPECT_EQ(p.m_strengthImage, kImageStrengthWeak);
  p.TypeItemText(kCtlGeneralPassword, L"Good#Pass2027x");
  EXPECT_NE(p.m_strengthImage, kImageStrengthWeak);
  p.ClickItem(kCtlGeneralShowPassword);
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlGeneralPassword));

  // Each entry fails a different check: blanks are empty once trimmed, "ab1" has 3 of the 8
  // characters needed, and the last one is long enough but contains acme.example.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"   ", L"User password can't be empty."},
      {L"ab1", L"Password length should be at least 8 characters."},
      {L"Xy1acme.example9", L"Password cannot contain username and domain."},
  };
  for (auto [typed, message] : cases) {
    p.SetDlgItemText(kCtlGeneralPassword, typed);
    // A refused page stays active with the focus in the password field, so the next case can go
    // straight on with new text.
    EXPECT_FALSE(Leave(s)) << typed;
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{message});
    EXPECT_EQ(ui.Boxes().size(), 0u);
    EXPECT_EQ(p.GetFocusItem(), kCtlGeneralPassword);
  }
  p.SetDlgItemText(kCtlGeneralPassword, L" Good#Pass2027x ");
  EXPECT_TRUE(Leave(s));
  // The blanks around the password are accepted by the check and removed before it is stored.
  EXPECT_EQ(Changed(s).at("password"), L"Good#Pass2027x");
}

// Opens the same domain once as administrator 1, who may change everything checked here, and once
// as administrator 2, who is held to the domain's own settings.
TEST_F(BatchPages, DomainAdministratorFindsTheDomainsLimits) {
  DomainRecord d;
  d.domain = L"acme.example";
  d.expiretime = 1900000000;  // an expiry of its own
  d.publiccontact = 0;
  // The settings differ in polarity: smtpcontrol 1 forbids SMTP, while netdiskcontrol 0 forbids
  // the netdisk and calendarcontrol 1 allows the calendar. So SMTP and the netdisk are locked for
  // administrator 2, and the calendar stays open.
  d.smtpcontrol = 1;
  d.netdiskcontrol = 0;
  d.calendarcontrol = 1;
  d.mailboxstorage = 1024;
  for (int admin : {1, 2}) {
    SCOPED_TRACE(admin);
    CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
    s.SetContext(admin, d);
    ASSERT_TRUE(s.Create());
    const bool super = admin == 1;
    // Each page is opened once before its controls are looked at.
    for (int i = 0; i < s.GetPageCount(); ++i) ASSERT_TRUE(s.SetActivePage(i));
    EXPECT_EQ(s.m_page1.IsItemEnabled(kCtlBatchExpiryUpd), super);
    EXPECT_EQ(s.m_page1.IsItemEnabled(kCtlBatchPublicUpd), super);
    EXPECT_EQ(s.m_page2.IsItemEnabled(kCtlBatchNoSmtpUpd), super);
    EXPECT_TRUE(s.m_page2.IsItemEnabled(kCtlBatchNoPop3Upd));
    EXPECT_EQ(s.m_page2.IsItemEnabled(kCtlBatchNoNetdiskUpd), super);
    EXPECT_TRUE(s.m_page2.IsItemEnabled(kCtlBatchNoCalendarUpd));
    EXPECT_EQ(s.m_page3.IsItemEnabled(kCtlBatchNetdiskQuotaUpd), super);
    EXPECT_EQ(s.m_page3.IsItemEnabled(kCtlBatchFileCountUpd), super);
    EXPECT_TRUE(s.m_page3.IsItemEnabled(kCtlBatchMailQuotaUpd));
    // Of the limits on this page just the recipients per message stay open to both administrators;
    // the ones in the loop are for administrator 1.
    EXPECT_TRUE(s.m_page6.IsItemEnabled(kCtlBatchMaxRecipientsUpd));
    for (int id : {kCtlBatchMaxMessageSizeUpd, kCtlBatchSendRateUpd, kCtlBatchLocalCountUpd,
                   kCtlBatchLocalSizeUpd, kCtlBatchRemoteCountUpd, kCtlBatchRemoteSizeUpd})
      EXPECT_EQ(s.m_page6.IsItemEnabled(id), super) << id;
  }
}

TEST_F(BatchPages, QuotaCheckOnTheFullByteCount) {
  DomainRecord d;
  d.mailboxstorage = 1024;
  struct Case {
    int admin;
    const wchar_t* number;
    int unit;
    bool leaves;
  };
  // 4 GB is 4294967296 bytes, whose low 32 bits are all zero, so a check on a shortened number
  // would take it for 0 and refuse it. A real 0 is refused for administrator 2 and accepted for
  // administrator 1.
  const Case cases[] = {{2, L"4", 0, true}, {2, L"0", 1, false}, {1, L"0", 1, true}};
  for (const Case& c : cases) {
    CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
    s.SetContext(c.admin, d);
    Open(s, kQuota);
    s.m_page3.SelectComboItem(kCtlUserQuotaMailUnit, c.unit);
    s.m_page3.SetDlgItemText(kCtlUserQuotaMail, c.number);
    EXPECT_EQ(Leave(s), c.leaves) << c.admin << " " << c.number;
    // A refusal shows exactly one box, and a page that lets go shows none.
    EXPECT_EQ(Boxes().size(), c.leaves ? 0u : 1u);
  }
}

TEST_F(BatchPages, UnitsLimitTheTyping) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kFlow);
  CBatchUserPage6& p = s.m_page6;
  p.ClickItem(kCtlBatchLocalSizeUpd);
  // The unit sets how many characters the field takes: three for GB, six for MB, nine for KB and
  // ten for B.
  p.SelectComboItem(kCtlFlowLocalSizeUnit, 2);
  p.TypeItemText(kCtlFlowLocalSize, L"1234567890");
  EXPECT_EQ(p.GetDlgItemText(kCtlFlowLocalSize), L"123456789") << "KB: nine characters";
  // Changing to a larger unit cuts text that is already there and keeps its first characters, so
  // the number itself changes: 123456789 becomes 123456 and then 123.
  p.SelectComboItem(kCtlFlowLocalSizeUnit, 1);
  EXPECT_EQ(p.GetDlgItemText(kCtlFlowLocalSize), L"123456") << "MB: six";
  p.SelectComboItem(kCtlFlowLocalSizeUnit, 0);
  EXPECT_EQ(p.GetDlgItemText(kCtlFlowLocalSize), L"123") << "GB: three";
  EXPECT_TRUE(Leave(s));

  ASSERT_TRUE(s.SetActivePage(kQuota));
  s.m_page3.SelectComboItem(kCtlUserQuotaMailUnit, 3);
  s.m_page3.TypeItemText(kCtlUserQuotaMail, L"12345678901");
  EXPECT_EQ(s.m_page3.GetDlgItemText(kCtlUserQuotaMail), L"1234567890") << "B: ten";
  s.m_page3.SelectComboItem(kCtlUserQuotaMailUnit, 0);
  EXPECT_EQ(s.m_page3.GetDlgItemText(kCtlUserQuotaMail), L"123") << "GB: three";
}

TEST_F(BatchPages, PasswordPolicyEnabling) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kPassword);
  CBatchUserPage7& p = s.m_page7;
  // Gives one digit per control, 1 for enabled, in the order at logon, every so many days, the
  // days, cannot change. So "1110" means that just cannot-change is off.
  auto enabled = [&p] {
    std::string out;
    for (int id : {kCtlPasswordChangeAtLogon, kCtlPasswordChangeEvery, kCtlPasswordExpiryDays,
                   kCtlPasswordCannotChange})
      out += p.IsItemEnabled(id) ? '1' : '0';
    return out;
  };
  EXPECT_EQ(enabled(), "0000");
  p.ClickItem(kCtlBatchChgPasswordUpd);
  EXPECT_EQ(enabled(), "1111") << "none ticked: all five";
  p.ClickItem(kCtlPasswordChangeEvery);
  // Cannot-change and the two ways of forcing a change exclude each other: ticking either side
  // disables the other.
  EXPECT_EQ(enabled(), "1110");
  p.ClickItem(kCtlPasswordChangeAtLogon);
  EXPECT_EQ(enabled(), "1110") << "both ticked: cannot-change stays off";
  // Both boxes have to be cleared again before cannot-change becomes available.
  p.ClickItem(kCtlPasswordChangeAtLogon);
  p.ClickItem(kCtlPasswordChangeEvery);
  EXPECT_EQ(enabled(), "1111");
  p.ClickItem(kCtlPasswordCannotChange);
  EXPECT_EQ(enabled(), "0001");
  // Clearing the Update box disables all the controls but keeps their ticks, so ticking it again
  // must bring back the state that belongs to cannot-change, not the one with everything enabled.
  p.ClickItem(kCtlBatchChgPasswordUpd);
  EXPECT_EQ(enabled(), "0000");
  p.ClickItem(kCtlBatchChgPasswordUpd);
  EXPECT_EQ(enabled(), "0001") << "ticked again with cannot-change ticked";
  EXPECT_EQ(p.GetChgPassword(), 1);
}

TEST_F(BatchPages, MessagesValues) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  Open(s, kMessages);
  CBatchUserPage8& p = s.m_page8;
  EXPECT_EQ(p.GetDlgItemText(kCtlMessagesOtherNumber), L"3") << "1095 days show as 3 Years";
  p.ClickItem(kCtlBatchCleanupUpd);
  p.ClickItem(kCtlMessagesTrash);
  EXPECT_TRUE(p.IsItemEnabled(kCtlMessagesTrashDays));
  p.ClickItem(kCtlMessagesTrash);
  EXPECT_TRUE(p.IsItemEnabled(kCtlMessagesTrashDays)) << "the folder boxes enable nothing";
  // Years are shown at this point, so 2 is stored as 730 days. The Trash box was clicked twice and
  // the other folders' box never, so all four flags stay 0.
  p.SetDlgItemText(kCtlMessagesOtherNumber, L"2");
  ASSERT_TRUE(Leave(s));
  EXPECT_EQ(p.GetCleanupValue(), L"0||30||0||30||0||90||0||730");
  EXPECT_EQ(p.GetCleanupValue(), p.GetCleanupValue()) << "the same on every call";
  ASSERT_TRUE(s.SetActivePage(kMessages));
  // Entry 1 is days, so the same 2 is now stored without multiplying.
  p.SelectComboItem(kCtlMessagesOtherUnit, 1);
  ASSERT_TRUE(Leave(s));
  EXPECT_EQ(p.GetCleanupValue(), L"0||30||0||30||0||90||0||2");
}

TEST_F(BatchPages, SheetCaptionPagesAndButtons) {
  CBatchUserSheet s(kStrBatchCaption, nullptr, 0);
  ASSERT_TRUE(s.Create());
  std::vector<int> forms;
  // The form ids are listed in tab order, which the page positions at the top of these tests
  // depend on: the fourth, 354, is kSendRecv.
  for (int i = 0; i < s.GetPageCount(); ++i) forms.push_back(s.GetPage(i)->TemplateId());
  EXPECT_EQ(forms, (std::vector<int>{347, 348, 349, 354, 380, 363, 384, 419}));
  EXPECT_EQ(s.GetWindowText(), L"Bulk Update");
  EXPECT_EQ(s.GetDlgItemText(IDOK), L"OK");
  EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
  // Holds both when the sheet has no Apply button at all and when it has one that is hidden.
  EXPECT_FALSE(s.HasItem(ID_APPLY_NOW) && s.IsItemVisible(ID_APPLY_NOW));
}

}  // namespace
