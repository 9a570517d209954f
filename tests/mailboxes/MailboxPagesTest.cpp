// The mailbox sheet's eleven pages without the mailbox view: DomainRecord to the add wizard's
// values, UserInfoRecord to page to UserInfoRecord, and each page's own checks and handlers,
// offscreen in the page host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/UiTest.h"

namespace {

// These values are the indexes given to SetActivePage, so their order has to follow the page order
// of the host. They don't match the numbers in the member names: kInformation is m_page6, kRights
// is m_page3 and kMessages is m_page15.
enum {
  kGeneral,
  kInformation,
  kGroups,
  kQuota,
  kRights,
  kSendRecv,
  kFlow,
  kPassword,
  kAccess,
  kOptions,
  kMessages
};

class MailboxPages : public ::testing::Test {
 protected:
  // Googletest calls this once before the first test of the suite, so registration happens a
  // single time and not for each test.
  static void SetUpTestSuite() {
    RegisterAdminResources();
    RegisterMailboxArea();
  }
  // The host built offscreen and shown on the given page.
  static void Open(CMailboxPageHost& h, int page) {
    // A failed ASSERT returns from Open only, and the calling test carries on. Googletest allows
    // these macros only in functions returning void, which is why Open hands nothing back.
    ASSERT_TRUE(h.Create());
    ASSERT_TRUE(h.SetActivePage(page));
  }
  // Leaves the active page for another; false when the page refused.
  static bool Leave(CMailboxPageHost& h) {
    int from = h.GetActiveIndex();
    // Page 0 moves to page 1 and any other page moves to page 0, so the target always differs from
    // the active page. Tests call this before ReadPages, so that what they put into the controls
    // has gone through the page's leave handling.
    return h.SetActivePage(from == 0 ? 1 : 0);
  }
  std::vector<int> BoxIds() {
    std::vector<int> ids;
    for (const auto& b : ui.Boxes()) ids.push_back(b.stringId);
    // Clearing after the copy makes each call report only the boxes shown since the last one.
    // BoxTexts empties the same record, so a test can read a given box by id or by text, not by
    // both.
    ui.ClearBoxes();
    return ids;
  }
  std::vector<std::wstring> BoxTexts() {
    std::vector<std::wstring> t;
    for (const auto& b : ui.Boxes()) t.push_back(b.text);
    ui.ClearBoxes();
    return t;
  }
  static UserInfoRecord RoundTrip(const UserInfoRecord& in, const DomainRecord& d = {}) {
    CMailboxPageHost h(false);
    h.FillForModify(in, d);
    UserInfoRecord out = in;
    h.ReadPages(out);
    return out;
  }
  // Googletest builds a new fixture for each test, so boxes, queued answers and modals recorded
  // here don't carry over from one test to the next.
  UiTestScope ui;
};

// ---- add values and round trips of the simple pages ---------------------------------------

TEST_F(MailboxPages, NewMailboxTakesTheDomainsDefaultsHiddenRowsIncluded) {
  DomainRecord d;
  d.domain = L"example.com";
  d.pwdencrypt = 4;
  d.smtpcontrol = 1;
  d.smsnotify = 1;
  d.archivemsg = 1;
  d.netdiskcontrol = 1;
  d.calendarcontrol = 0;
  // The assistants' boxes tell only 0 from the rest, and a cleared box is saved as 1, so this 2
  // comes back as 1.
  d.notebookcontrol = 2;
  d.sendcontrol = 0xA;
  d.senddomainlist = L"a.org";
  d.maxmsgsize = 10485760;
  d.chgpassword = 0x6;
  // A domain without a number of days gives the page's default, so 0 is read back as 30.
  d.pwdexpiredays = 0;
  d.authcode = 5;
  d.mailstorepath = L"D:\\domain";
  // The two fields have different names and scales: the domain's 3 reaches the mailbox's
  // publicinfo as 1.
  d.publicuserinfo = 3;
  d.autoarchive = L"1||60";
  d.autocleanup = L"1||7||0||30||0||90||1||730";
  CMailboxPageHost h(true);
  h.FillForAdd(d);
  // The record starts out with its defaults and the host is never created as a window, so the
  // values checked below come from what FillForAdd stored in the pages.
  UserInfoRecord u;
  h.ReadPages(u);
  EXPECT_EQ(u.pwdencrypt, 4u);
  EXPECT_EQ(u.smtpcontrol, 1u);
  EXPECT_EQ(u.smsnotify, 1u) << "hidden, carried from the domain";
  EXPECT_EQ(u.archivemsg, 1u);
  EXPECT_EQ(u.netdiskcontrol, 1u);
  EXPECT_EQ(u.calendarcontrol, 0u);
  EXPECT_EQ(u.notebookcontrol, 1u) << "2 shows the box cleared";
  EXPECT_EQ(u.sendcontrol, 0xAu);
  EXPECT_EQ(u.senddomainlist, L"a.org");
  EXPECT_EQ(u.maxmsgsize, 10485760u);
  EXPECT_EQ(u.chgpassword, 0x6u);
  EXPECT_EQ(u.pwdexpiredays, 30u);
  EXPECT_EQ(u.authcode, 1u);
  EXPECT_EQ(u.mailstorepath, L"") << "a new mailbox has no path of its own";
  EXPECT_EQ(u.publicinfo, 1u);
  EXPECT_EQ(u.autoarchive, L"1||60");
  EXPECT_EQ(u.autocleanup, L"1||7||0||30||0||90||1||730");
  EXPECT_EQ(u.smtpacl, L"");
  EXPECT_EQ(u.forwardaddr, L"");
  EXPECT_EQ(u.spamdealing, 0u);
}

TEST_F(MailboxPages, NetworkAssistantsAreTickedOnlyForZero) {
  struct {
    std::uint32_t stored;
    bool ticked;
    // Saving reduces the field to two values: a ticked box gives 0, a cleared one 1. A stored 2
    // therefore isn't preserved but becomes 1.
    std::uint32_t saved;
  } cases[] = {{0, true, 0}, {1, false, 1}, {2, false, 1}};
  for (auto c : cases) {
    UserInfoRecord in;
    in.netdiskcontrol = in.calendarcontrol = in.notebookcontrol = c.stored;
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    // Index reads the state the page holds before any window exists. The check after Open then
    // reads the real control, which shows that the stored state reached the window.
    EXPECT_EQ(h.m_page3.Index(kCtlRightNoNetdisk) != 0, c.ticked) << c.stored;
    Open(h, kRights);
    EXPECT_EQ(h.m_page3.IsDlgButtonChecked(kCtlRightNoCalendar), c.ticked) << c.stored;
    ASSERT_TRUE(Leave(h));
    UserInfoRecord out;
    h.ReadPages(out);
    EXPECT_EQ(out.netdiskcontrol, c.saved) << c.stored;
    EXPECT_EQ(out.notebookcontrol, c.saved) << c.stored;
  }
}

TEST_F(MailboxPages, HiddenRowsKeepStoredValuesAndDomainAdministratorsFindServicesLocked) {
  UserInfoRecord in;
  in.smsnotify = 1;
  in.pushmail = 1;
  in.mailnotify = 1;
  in.smtpcontrol = 1;
  DomainRecord d;
  d.smtpcontrol = 1;  // the domain takes SMTP away
  d.smsnotify = 1;
  // The assistants count the other way round from SMTP: here 0 is what takes the service away,
  // while for smtpcontrol it is 1. Both lock the matching box for a domain administrator.
  d.netdiskcontrol = 0;
  CMailboxPageHost h(false);
  // Type 2 is the domain administrator, type 1 an administrator without these locks. The type is
  // set before the pages are filled and shown.
  h.SetAdminType(2);
  h.FillForModify(in, d);
  Open(h, kRights);
  CAddUserPage3& r = h.m_page3;
  EXPECT_FALSE(r.IsItemVisible(kCtlRightNoMailNotice));
  EXPECT_FALSE(r.IsItemVisible(kCtlRightNoPushMail));
  EXPECT_TRUE(r.IsDlgButtonChecked(kCtlRightNoSmtp));
  EXPECT_FALSE(r.IsItemEnabled(kCtlRightNoSmtp));
  EXPECT_FALSE(r.IsItemEnabled(kCtlRightNoNetdisk));
  EXPECT_TRUE(r.IsItemEnabled(kCtlRightNoPop3));
  EXPECT_TRUE(r.IsItemEnabled(kCtlRightNoAutoForward)) << "never locked";
  ASSERT_TRUE(h.SetActivePage(kOptions));
  EXPECT_FALSE(h.m_page7.IsItemVisible(kCtlOptionsMailNotify));
  EXPECT_FALSE(h.m_page7.IsItemEnabled(kCtlOptionsMailNotify));
  ASSERT_TRUE(h.SetActivePage(kFlow));
  EXPECT_FALSE(h.m_page11.IsItemEnabled(kCtlFlowMaxMessageSizeUnit));
  ASSERT_TRUE(h.SetActivePage(kQuota));
  EXPECT_FALSE(h.m_page4.IsItemEnabled(kCtlUserQuotaMailPath));
  EXPECT_FALSE(h.m_page4.IsItemEnabled(kCtlUserQuotaNetdisk)) << "the domain has no netdisk";
  EXPECT_TRUE(h.m_page4.IsItemEnabled(kCtlUserQuotaMail));
  // Going back to General makes Quota the last of the visited pages to be left, so Rights,
  // Options, Flow and Quota have been through their leave handling before ReadPages.
  ASSERT_TRUE(h.SetActivePage(kGeneral));
  UserInfoRecord out = in;
  h.ReadPages(out);
  EXPECT_EQ(out.smsnotify, 1u);
  EXPECT_EQ(out.pushmail, 1u);
  EXPECT_EQ(out.mailnotify, 1u);
  EXPECT_EQ(out.smtpcontrol, 1u);
}

// Sizes in the largest exact unit; 0 as "0" MB.
TEST_F(MailboxPages, SizesShowInTheLargestExactUnit) {
  struct {
    // Each row sets one of these two member pointers and leaves the other null. They are separate
    // because quotas are 64 bits wide and the message and daily sizes 32, and the non-null one
    // also selects the page to look at.
    std::uint64_t UserInfoRecord::*quota;
    std::uint32_t UserInfoRecord::*size;
    std::uint64_t value;
    int control, unitControl;
    const wchar_t* text;
    // This is the combo box index, and its meaning depends on the control. Quotas use 0 for GB, 1
    // for MB and 3 for bytes; the message size uses 0 for MB, 1 for KB and 2 for bytes. The daily
    // size is stored in kilobytes, with 0 for GB and 1 for MB, so 2097152 KB shows as 2 GB.
    int unit;
  } cases[] = {
      {&UserInfoRecord::mailquota, nullptr, 0, kCtlUserQuotaMail, kCtlUserQuotaMailUnit, L"0", 1},
      {&UserInfoRecord::mailquota, nullptr, 1536ull << 20, kCtlUserQuotaMail, kCtlUserQuotaMailUnit,
       L"1536", 1},
      {&UserInfoRecord::ftpquota, nullptr, 5ull << 30, kCtlUserQuotaNetdisk,
       kCtlUserQuotaNetdiskUnit, L"5", 0},
      {&UserInfoRecord::ftpquota, nullptr, 1000, kCtlUserQuotaNetdisk, kCtlUserQuotaNetdiskUnit,
       L"1000", 3},
      {nullptr, &UserInfoRecord::maxmsgsize, 10485760, kCtlFlowMaxMessageSize,
       kCtlFlowMaxMessageSizeUnit, L"10", 0},
      {nullptr, &UserInfoRecord::maxmsgsize, 2048, kCtlFlowMaxMessageSize,
       kCtlFlowMaxMessageSizeUnit, L"2", 1},
      {nullptr, &UserInfoRecord::maxmsgsize, 1536, kCtlFlowMaxMessageSize,
       kCtlFlowMaxMessageSizeUnit, L"1536", 2},
      {nullptr, &UserInfoRecord::maxmsgsize, 0, kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit,
       L"0", 0},
      {nullptr, &UserInfoRecord::localsize, 2097152, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, L"2",
       0},
      {nullptr, &UserInfoRecord::localsize, 0, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, L"0", 1},
  };
  for (const auto& c : cases) {
    UserInfoRecord in;
    if (c.quota) in.*c.quota = c.value;
    // The rows that set size go no higher than 10485760, so narrowing to 32 bits loses nothing.
    if (c.size) in.*c.size = std::uint32_t(c.value);
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    // The two pages are of different classes, so one arm is cast to their common base to give the
    // conditional expression a single type.
    CMailboxPage& p = c.quota ? static_cast<CMailboxPage&>(h.m_page4) : h.m_page11;
    EXPECT_EQ(p.Text(c.control), c.text) << c.value;
    EXPECT_EQ(p.Index(c.unitControl), c.unit) << c.value;
    // Reading into an empty record proves that text and unit multiply back to the stored number,
    // for example 1536 with unit MB to 1536 << 20.
    UserInfoRecord out;
    h.ReadPages(out);
    if (c.quota) {
      EXPECT_EQ(out.*c.quota, c.value);
    }
    if (c.size) {
      EXPECT_EQ(out.*c.size, c.value);
    }
  }
}

TEST_F(MailboxPages, UnitChangesCutTheTextAndProductsThatDoNotFitAreRefused) {
  CMailboxPageHost h(false);
  h.FillForModify({}, {});
  Open(h, kQuota);
  CAddUserPage4& q = h.m_page4;
  // Bytes are chosen first because the cut happens when the unit changes: six digits are in the
  // field when GB is selected, and the GB limit leaves three of them.
  q.SelectComboItem(kCtlUserQuotaMailUnit, 3);
  q.SetDlgItemText(kCtlUserQuotaMail, L"123456");
  q.SelectComboItem(kCtlUserQuotaMailUnit, 0);
  EXPECT_EQ(q.GetDlgItemText(kCtlUserQuotaMail), L"123") << "cut, not converted";
  ASSERT_TRUE(h.SetActivePage(kFlow));
  CAddUserPage11& f = h.m_page11;
  // The same step on the Flow page: the seven digits typed as bytes are cut to four when MB is
  // selected, and 1048 MB is what gets saved.
  f.SelectComboItem(kCtlFlowMaxMessageSizeUnit, 2);
  f.SetDlgItemText(kCtlFlowMaxMessageSize, L"1048576");
  f.SelectComboItem(kCtlFlowMaxMessageSizeUnit, 0);
  EXPECT_EQ(f.GetDlgItemText(kCtlFlowMaxMessageSize), L"1048");
  // The daily size is kept in kilobytes in 32 bits. 5000 GB would be 5000 * 1048576 = 5242880000
  // KB, above 4294967295; 4095 GB is the last whole number that fits, since 4096 GB is exactly
  // 2^32 KB.
  f.SetDlgItemText(kCtlFlowLocalSize, L"5000");
  f.SelectComboItem(kCtlFlowLocalSizeUnit, 0);
  // The answer is queued first because the box opens inside the SetActivePage call made by Leave.
  ui.AnswerNext(IDOK);
  EXPECT_FALSE(Leave(h)) << "5000 GB a day does not fit 32 bits";
  EXPECT_EQ(BoxTexts(),
            std::vector<std::wstring>{L"The number is too large. Enter no more than 4095."});
  // After the refusal Flow is still the active page, so the text can be corrected in place and the
  // page left again.
  f.SetDlgItemText(kCtlFlowLocalSize, L"3");
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  // 1048 * 1048576 bytes, the number left after the cut.
  EXPECT_EQ(out.maxmsgsize, 1098907648u);
  // 3 GB in kilobytes: 3 * 1048576.
  EXPECT_EQ(out.localsize, 3145728u);
  // 123 GB is 132070244352 bytes, far beyond 32 bits, so the number has to be widened before the
  // shift.
  EXPECT_EQ(out.mailquota, 123ull << 30) << "shifted in 64 bits";
}

TEST_F(MailboxPages, StoredQuotaLongerThanItsUnitsLimitIsShownWholeAndKept) {
  UserInfoRecord in;
  // 2000 has four digits while a change to GB leaves only three, so cutting the text on filling
  // would turn 2000 GB into 200 GB at the next save. The ull suffix matters as well, because the
  // shift would overflow an int.
  in.mailquota = 2000ull << 30;
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  Open(h, kQuota);
  EXPECT_EQ(h.m_page4.GetDlgItemText(kCtlUserQuotaMail), L"2000");
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  EXPECT_EQ(out.mailquota, 2000ull << 30);
}

TEST_F(MailboxPages, SendControlBitsAndUnshownBitsKept) {
  UserInfoRecord in;
  // 10 is 2 + 8, two separate bits: the boxes for own and remote are ticked and the one for system
  // stays clear.
  in.sendcontrol = 10;
  // Bit 1 has no box on the page, so GetRecvControl reports 0 for it. It survives only because
  // ReadPages merges the page's bits into the record it is given.
  in.recvcontrol = 1;
  in.recvdomainlist = L"b.org";
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  EXPECT_EQ(h.m_page8.GetSendControl(), 10);
  EXPECT_EQ(h.m_page8.GetRecvControl(), 0) << "bit 1 ticks nothing";
  Open(h, kSendRecv);
  EXPECT_TRUE(h.m_page8.IsDlgButtonChecked(kCtlSendRecvDenySendOwn));
  EXPECT_FALSE(h.m_page8.IsDlgButtonChecked(kCtlSendRecvDenySendSystem));
  EXPECT_TRUE(h.m_page8.IsDlgButtonChecked(kCtlSendRecvDenySendRemote));
  // The exceptions are written in mixed case because saving turns them into lower case; the
  // semicolon between them stays.
  h.m_page8.SetDlgItemText(kCtlSendRecvSendExceptions, L"A.ORG;B.Org");
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out = in;  // the view reads the pages back into the mailbox's record
  h.ReadPages(out);
  EXPECT_EQ(out.sendcontrol, 10u);
  EXPECT_EQ(out.recvcontrol, 1u) << "the unshown bit stays";
  EXPECT_EQ(out.senddomainlist, L"a.org;b.org");
}

TEST_F(MailboxPages, PasswordPolicyDaysAndSwitches) {
  struct {
    // Digits are read up to the first other character, so 12a gives 12. Text that yields no number
    // or 0 falls back to 30, while -5 ends at 999 and not at 30.
    const wchar_t* typed;
    std::uint32_t stored;
  } days[] = {{L"0", 30}, {L"", 30}, {L"12a", 12}, {L"abc", 30}, {L"999", 999}, {L"-5", 999}};
  for (auto c : days) {
    CMailboxPageHost h(false);
    h.FillForModify({}, {});
    // Text returns a reference to what the page stores, so the value is set without a window and
    // ReadPages converts it as it stands.
    h.m_page13.Text(kCtlPasswordExpiryDays) = c.typed;
    UserInfoRecord out;
    h.ReadPages(out);
    EXPECT_EQ(out.pwdexpiredays, c.stored) << std::wstring(c.typed);
  }
  struct {
    // Bits 2 and 4 belong to the two "must" boxes and bit 1 to "cannot", so 6 ticks the first two.
    // With 7 the "must" boxes win: "cannot" is ticked but locked, and the other boxes stay
    // enabled.
    std::uint32_t bits;
    bool atLogon, every, cannot, cannotEnabled, everyEnabled;
  } switches[] = {{6, true, true, false, false, true},
                  {1, false, false, true, true, false},
                  {7, true, true, true, false, true}};
  for (auto c : switches) {
    UserInfoRecord in;
    in.chgpassword = c.bits;
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    Open(h, kPassword);
    CAddUserPage13& p = h.m_page13;
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlPasswordChangeAtLogon), c.atLogon) << c.bits;
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlPasswordChangeEvery), c.every) << c.bits;
    EXPECT_EQ(p.IsDlgButtonChecked(kCtlPasswordCannotChange), c.cannot) << c.bits;
    EXPECT_EQ(p.IsItemEnabled(kCtlPasswordCannotChange), c.cannotEnabled) << c.bits;
    EXPECT_EQ(p.IsItemEnabled(kCtlPasswordChangeEvery), c.everyEnabled) << c.bits;
    EXPECT_EQ(p.IsItemEnabled(kCtlPasswordExpiryDays), c.everyEnabled) << c.bits;
    EXPECT_EQ(p.GetDlgItemText(kCtlPasswordExpiryDays), L"30") << "a stored 0 opens as 30";
  }
  // clearing both "must" boxes frees "cannot"; ticking it locks the others
  UserInfoRecord in;
  in.chgpassword = 6;
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  Open(h, kPassword);
  CAddUserPage13& p = h.m_page13;
  // A click toggles, and both boxes start ticked because of the stored 6, so these two clicks
  // clear them.
  p.ClickItem(kCtlPasswordChangeAtLogon);
  p.ClickItem(kCtlPasswordChangeEvery);
  EXPECT_TRUE(p.IsItemEnabled(kCtlPasswordCannotChange));
  p.ClickItem(kCtlPasswordCannotChange);
  EXPECT_FALSE(p.IsItemEnabled(kCtlPasswordChangeEvery));
  EXPECT_FALSE(p.IsItemEnabled(kCtlPasswordExpiryDays));
  ASSERT_TRUE(Leave(h));
  // Only "cannot" is left ticked, which is bit 1 alone.
  EXPECT_EQ(p.GetChgPassword(), 1);
}

TEST_F(MailboxPages, MessagesRetention) {
  struct {
    const wchar_t* archive;
    const wchar_t* cleanup;
    // The last of the four flag and number pairs is shown in years if it divides by 365: 730 days
    // become 2 years, 1000 stay days. Text that doesn't split into exactly eight parts is dropped
    // whole, and the default of 3 years shows.
    const wchar_t* shownOther;
    // Index 0 is years and index 1 is days.
    int unit;
    int archiveTicked;
  } cases[] = {
      {L"1||60", L"0||30||0||30||0||90||1||730", L"2", 0, 1},
      {L"2||60", L"0||30||0||30||0||90||0||1000", L"1000", 1, 0},  // only "1" ticks
      {L"1", L"0||30||0||30||0||90||0", L"3", 0, 0},               // wrong part counts ignored
      {L"1||60||9", L"true||30||0||30||0||90||0||0||x", L"3", 0, 0},
  };
  for (const auto& c : cases) {
    UserInfoRecord in;
    in.autoarchive = c.archive;
    in.autocleanup = c.cleanup;
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    Open(h, kMessages);
    CAddUserPage15& m = h.m_page15;
    EXPECT_EQ(m.GetDlgItemText(kCtlMessagesOtherNumber), c.shownOther) << c.cleanup;
    EXPECT_EQ(m.ComboGetCurSel(kCtlMessagesOtherUnit), c.unit) << c.cleanup;
    EXPECT_EQ(m.IsDlgButtonChecked(kCtlMessagesArchive), c.archiveTicked != 0) << c.archive;
  }
  CMailboxPageHost h(false);
  h.FillForModify({}, {});
  Open(h, kMessages);
  CAddUserPage15& m = h.m_page15;
  // Changing from days to years cuts the digits and doesn't convert them: 1095 becomes 10 and not
  // 3. Saving multiplies by 365, hence the 3650 at the end of the cleanup text below.
  m.SelectComboItem(kCtlMessagesOtherUnit, 1);
  m.SetDlgItemText(kCtlMessagesOtherNumber, L"1095");
  m.SelectComboItem(kCtlMessagesOtherUnit, 0);
  EXPECT_EQ(m.GetDlgItemText(kCtlMessagesOtherNumber), L"10");
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  // With nothing stored, the page writes its defaults and not an empty text: archiving off at 180
  // days, and the first three cleanup pairs off at 30, 30 and 90.
  EXPECT_EQ(out.autoarchive, L"0||180");
  EXPECT_EQ(out.autocleanup, L"0||30||0||30||0||90||0||3650");
}

TEST_F(MailboxPages, AccessValues) {
  struct {
    // The form is a mode digit, a colon and the addresses, with 0 for None, 1 for Allow and 2 for
    // Deny. Empty text counts as None, and a lone digit is accepted without its colon.
    const wchar_t* stored;
    int radio;  // -1: none ticked
    const wchar_t* list;
  } cases[] = {
      {L"", 0, L""},   {L"1:10.0.0.1;10.0.0.2", 1, L"10.0.0.1;10.0.0.2"},
      {L"2:", 2, L""}, {L"0:10.0.0.9", 0, L"10.0.0.9"},
      {L"2", 2, L""},  {L"7:10.1.1.1", -1, L"10.1.1.1"},
  };
  // The order follows the mode digits, so the loop index can be compared with the expected mode
  // directly. For -1 no index matches and each of the radios must be clear.
  const int radios[] = {kCtlAclSmtpNone, kCtlAclSmtpAllow, kCtlAclSmtpDeny};
  for (const auto& c : cases) {
    UserInfoRecord in;
    in.smtpacl = c.stored;
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    Open(h, kAccess);
    CAddUserPage9& a = h.m_page9;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(a.IsDlgButtonChecked(radios[i]), i == c.radio) << c.stored << " radio " << i;
    EXPECT_EQ(a.GetDlgItemText(kCtlAclSmtpList), c.list) << c.stored;
    ASSERT_TRUE(Leave(h));
    UserInfoRecord out;
    h.ReadPages(out);
    // saved unchanged: the same text, except a lone mode digit which gains its colon
    std::wstring want = c.stored;
    if (want == L"2") want = L"2:";
    EXPECT_EQ(out.smtpacl, want) << c.stored;
  }
  // an unknown mode is written back until its row is edited; None without addresses is empty
  UserInfoRecord in;
  in.smtpacl = L"7:10.1.1.1";
  in.pop3acl = L"1:10.0.0.1";
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  Open(h, kAccess);
  // Editing the list ends the protection of the unknown mode 7. No radio is ticked at that point,
  // so the row is saved with mode 0 and the new address.
  h.m_page9.SetDlgItemText(kCtlAclSmtpList, L"10.2.2.2");
  h.m_page9.ClickItem(kCtlAclPop3None);
  h.m_page9.SetDlgItemText(kCtlAclPop3List, L"");
  // Deny without addresses is still saved as 2:, because dropping the mode as None does would lose
  // the choice.
  h.m_page9.ClickItem(kCtlAclFtpDeny);
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  EXPECT_EQ(out.smtpacl, L"0:10.2.2.2");
  EXPECT_EQ(out.pop3acl, L"");
  EXPECT_EQ(out.ftpacl, L"2:");
}

TEST_F(MailboxPages, OptionsRoundTrip) {
  UserInfoRecord in;
  in.forwardaddr = L"a@x.org";
  // A value other than 0 or 1 still ticks the box, but the page saves a plain 1, so the 3 isn't
  // kept.
  in.fwdsavecopy = 3;
  in.spamdealing = 1;
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  Open(h, kOptions);
  CAddUserPage7& o = h.m_page7;
  EXPECT_TRUE(o.IsDlgButtonChecked(kCtlOptionsSaveCopy));
  EXPECT_TRUE(o.IsDlgButtonChecked(kCtlOptionsSpamSubject));
  // Forwarding addresses are turned into lower case on saving, while their order and separator
  // stay.
  o.SetDlgItemText(kCtlOptionsForward, L"Jane@Home.ORG;b@x.org");
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  EXPECT_EQ(out.forwardaddr, L"jane@home.org;b@x.org");
  EXPECT_EQ(out.fwdsavecopy, 1u);
  EXPECT_EQ(out.spamdealing, 1u);
}

// ---- Information --------------------------------------------------------------------------

TEST_F(MailboxPages, DepartmentByIdAndTextKept) {
  DepartmentRecord sales;
  sales.departmentid = 12;
  sales.name = L"Sales";
  struct {
    const wchar_t* stored;
    const wchar_t* shown;
    // The saved form is the name, a colon and the id. 12 is looked up and shown as Sales, then
    // saved as Sales:12. 99 isn't in the map, so its text stays and the id is added behind it.
    std::wstring saved;
  } cases[] = {
      {L"12", L"Sales", L"Sales:12"},
      {L"Sales:12", L"Sales:12", L"Sales:12"},  // no leading digits: kept
      {L"99 Ops", L"99 Ops", L"99 Ops:99"},     // an unknown id keeps the text
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    UserInfoRecord in;
    in.department = c.stored;
    CMailboxPageHost h(false);
    // The map has to be filled before FillForModify, because the lookup from id to name takes
    // place there.
    h.m_page6.m_departments[12] = sales;
    h.FillForModify(in, {});
    EXPECT_EQ(h.m_page6.Text(kCtlInfoDepartment), c.shown) << c.stored;
    UserInfoRecord out;
    h.ReadPages(out);
    EXPECT_EQ(out.department, c.saved) << c.stored;
  }
  // a new mailbox under department 12 of the tree
  CMailboxPageHost h(true);
  h.m_page6.m_departments[12] = sales;
  h.FillForAdd({}, 12);
  Open(h, kInformation);
  EXPECT_EQ(h.m_page6.GetDlgItemText(kCtlInfoDepartment), L"Sales");
  // the name gives way so the id fits
  h.m_page6.m_pickDepartment = [](const auto&, std::wstring& name, std::uint32_t& id) {
    name = std::wstring(140, L'n');
    // Ten digits, and above the range of a signed 32-bit number, so this is the longest kind of id
    // and must also be printed as unsigned.
    id = 4000000000u;
    return true;
  };
  h.m_page6.ClickItem(kCtlInfoSelect);
  UserInfoRecord out;
  // The page is read without being left, so the choice must already be stored by the click on the
  // button.
  h.m_page6.Read(out);
  // The whole text is limited to 128 characters. The colon and the id take 11 of them, so 117 of
  // the 140 letters remain.
  EXPECT_EQ(out.department.size(), 128u);
  EXPECT_EQ(out.department.substr(out.department.size() - 11), L":4000000000");
  // "All departments"
  h.m_page6.m_pickDepartment = [](const auto&, std::wstring& name, std::uint32_t& id) {
    name.clear();
    id = 0;
    return true;
  };
  h.m_page6.ClickItem(kCtlInfoSelect);
  h.m_page6.Read(out);
  // Id 0 stands for no department and gives empty text, not a colon followed by 0.
  EXPECT_EQ(out.department, L"");
}

TEST_F(MailboxPages, CompanyListAndPublicInfo) {
  UserInfoRecord in;
  // The stored text is matched against the start of the list's entries without regard to case, so
  // exa selects Example Inc.
  in.company = L"exa";
  in.publicinfo = 2;
  CMailboxPageHost h(false);
  h.m_page6.m_companies = {L"Example Inc.", L"Northwind"};
  h.FillForModify(in, {});
  Open(h, kInformation);
  EXPECT_EQ(h.m_page6.GetDlgItemText(kCtlInfoCompany), L"Example Inc.");
  EXPECT_FALSE(h.m_page6.IsDlgButtonChecked(kCtlInfoPublic)) << "only 1 ticks it";
  // A company that isn't in the list is accepted and saved as typed.
  h.m_page6.SetDlgItemText(kCtlInfoCompany, L"Contoso");
  h.m_page6.ClickItem(kCtlInfoPublic);
  ASSERT_TRUE(Leave(h));
  UserInfoRecord out;
  h.ReadPages(out);
  EXPECT_EQ(out.company, L"Contoso");
  EXPECT_EQ(out.publicinfo, 1u);
}

// ---- General ------------------------------------------------------------------------------

TEST_F(MailboxPages, AddWizardPasswordMasksOnTypingAndShowHideToggles) {
  DomainRecord d;
  d.domain = L"example.com";
  d.pwdlevel = 0x1EF;
  d.pwdlength = 6;
  // The first argument chooses the sheet: true for the add wizard, false for the modify sheet.
  // This test and the next differ in that flag, which decides whether the password field starts
  // empty or with a placeholder.
  CMailboxPageHost h(true, kGeneral);
  h.FillForAdd(d);
  Open(h, 0);
  CAddUserPage1& g = h.m_page1;
  EXPECT_EQ(h.WizardButtons(), unsigned(PSWIZB_NEXT));
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword)) << "plain until typed";
  EXPECT_FALSE(g.IsItemEnabled(kCtlGeneralEncryption));
  g.ClickItem(kCtlGeneralShowPassword);
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword)) << "nothing typed: nothing to show";
  g.TypeItemText(kCtlGeneralName, L"Jane");
  g.TypeItemText(kCtlGeneralPassword, L"abc");
  EXPECT_TRUE(g.IsItemPasswordMode(kCtlGeneralPassword));
  EXPECT_TRUE(g.IsItemEnabled(kCtlGeneralEncryption));
  // The flag records that the user typed a password. In the modify sheet it stays 0 as long as
  // only the placeholder comes and goes.
  EXPECT_EQ(g.m_passwordChanged, 1);
  g.ClickItem(kCtlGeneralShowPassword);
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword));
  g.ClickItem(kCtlGeneralShowPassword);
  EXPECT_TRUE(g.IsItemPasswordMode(kCtlGeneralPassword));
  // the strength bar by the policy 495 with 6 characters
  struct {
    // abc is shorter than the required 6 characters. jane2024 is long enough, but it contains the
    // name typed above as Jane, compared without regard to case, and so drops to the lowest image.
    const wchar_t* password;
    int image;
  } bars[] = {{L"abc", kImageStrengthWeak},
              {L"Abcdef12", kImageStrengthFair},
              {L"Abcdefgh1234", kImageStrengthStrong},
              {L"", kImageStrengthNone},
              {L"jane2024", kImageStrengthWeak}};  // holds the name
  for (auto b : bars) {
    g.TypeItemText(kCtlGeneralPassword, b.password);
    EXPECT_EQ(g.m_strengthImage, b.image) << b.password;
  }
  // the focus changes nothing in the add wizard
  g.TypeItemText(kCtlGeneralPassword, L"");
  g.MoveItemFocus(kCtlGeneralPassword, true);
  g.MoveItemFocus(kCtlGeneralPassword, false);
  EXPECT_EQ(g.GetDlgItemText(kCtlGeneralPassword), L"");
}

TEST_F(MailboxPages, ModifySheetPlaceholderComesBackWhenLeftEmpty) {
  UserInfoRecord in;
  in.name = L"jane";
  in.domain = L"example.com";
  in.password = L"stored-hash";
  CMailboxPageHost h(false);
  h.FillForModify(in, {});
  Open(h, kGeneral);
  CAddUserPage1& g = h.m_page1;
  const std::wstring placeholder = L"[To change the saved password, click here]";
  EXPECT_EQ(g.GetDlgItemText(kCtlGeneralPassword), placeholder);
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword));
  EXPECT_TRUE(g.IsItemReadOnly(kCtlGeneralName));
  g.ClickItem(kCtlGeneralShowPassword);
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword)) << "the placeholder is not shown/hidden";
  // Entering the field removes the placeholder and switches to masking, so new typing doesn't add
  // to the hint. Leaving it empty undoes both.
  g.MoveItemFocus(kCtlGeneralPassword, true);
  EXPECT_EQ(g.GetDlgItemText(kCtlGeneralPassword), L"");
  EXPECT_TRUE(g.IsItemPasswordMode(kCtlGeneralPassword));
  g.MoveItemFocus(kCtlGeneralPassword, false);
  EXPECT_EQ(g.GetDlgItemText(kCtlGeneralPassword), placeholder);
  EXPECT_FALSE(g.IsItemPasswordMode(kCtlGeneralPassword));
  EXPECT_EQ(g.m_passwordChanged, 0);
  ASSERT_TRUE(Leave(h));
  // ReadPages doesn't write the password unless one was typed, so the record has to start as a
  // copy for the stored one to be there afterwards.
  UserInfoRecord out = in;
  h.ReadPages(out);
  EXPECT_EQ(out.password, L"stored-hash") << "no new password: the record's is left alone";
  // a new password stays masked when the field is left
  ASSERT_TRUE(h.SetActivePage(kGeneral));
  g.MoveItemFocus(kCtlGeneralPassword, true);
  // The spaces show that trimming happens at the ends only when the password is taken over. The
  // record still holds the stored password here, and this value replaces it.
  g.TypeItemText(kCtlGeneralPassword, L" Secret99x ");
  g.MoveItemFocus(kCtlGeneralPassword, false);
  EXPECT_TRUE(g.IsItemPasswordMode(kCtlGeneralPassword));
  ASSERT_TRUE(Leave(h));
  h.ReadPages(out);
  EXPECT_EQ(out.password, L"Secret99x") << "trimmed";
  EXPECT_EQ(out.name, L"jane");
}

TEST_F(MailboxPages, CheckPasswordResultsAndAnswer) {
  // The page is used without a host or window: the checks work on its stored texts and on the
  // policy fields set below.
  CAddUserPage1 g;
  g.Text(kCtlGeneralName) = L"jane";
  g.Text(kCtlGeneralFullName) = L"Jane Doe";
  g.m_domain = L"example.com";
  g.m_passwordPolicy = 0x1FF;
  g.m_minPasswordLength = 8;
  // This entry has enough characters of each kind to pass the other rules, so only the comparison
  // with the list can refuse it.
  g.m_weakWords = {L"Passw0rd!x"};
  struct {
    // Each refused password breaks one rule at a time, apart from the blank ones. Those are too
    // short as well, which shows that emptiness is tested first, and after trimming, as three
    // spaces count as empty.
    const wchar_t* password;
    const wchar_t* message;  // empty: accepted
  } cases[] = {
      {L"", L"User password can't be empty."},
      {L"   ", L"User password can't be empty."},
      {L"aB1!", L"Password length should be at least 8 characters."},
      {L"ABCDEFG1!", L"Password must contain lowercase letters (a-z)."},
      {L"abcdefgH!", L"Password must contain numbers (0-9)."},
      {L"abcdefg1!", L"Password must contain uppercase letters (A-Z)."},
      {L"abcdefG12", L"Password must contain special symbols."},
      {L"xjaneA1!x", L"Password cannot contain username and domain."},
      {L"Passw0rd!x", L"Password cannot be any item in the weak password list."},
      {L" Gr8!passWd ", L""},
  };
  for (auto c : cases) {
    g.Text(kCtlGeneralPassword) = c.password;
    std::wstring message;
    EXPECT_EQ(g.CheckPassword(message), *c.message == 0) << c.password;
    EXPECT_EQ(message, c.message) << c.password;
  }
  // This reads what the loop's last row left behind, so the accepted password with spaces around
  // it must remain the last row.
  EXPECT_EQ(g.Text(kCtlGeneralPassword), L"Gr8!passWd") << "what is sent is trimmed";
  struct {
    // Length is measured after trimming, so the seven characters around abc count as 3. The other
    // refused answers equal the name, name@domain and the full name in a different case; Hillside
    // matches none of them.
    const wchar_t* answer;
    const wchar_t* message;
  } answers[] = {
      {L"  abc  ", L"The answer must be no less than 4 characters!"},
      {L"JANE", L"The answer can't be the same as the username\u00a3\u00ace-mail and full name!"},
      {L"Jane@Example.COM",
       L"The answer can't be the same as the username\u00a3\u00ace-mail and full name!"},
      {L"jane doe",
       L"The answer can't be the same as the username\u00a3\u00ace-mail and full name!"},
      {L"Hillside", L""},
  };
  for (auto c : answers) {
    g.Text(kCtlGeneralAnswer) = c.answer;
    std::wstring message;
    EXPECT_EQ(g.CheckAnswer(message), *c.message == 0) << c.answer;
    EXPECT_EQ(message, c.message) << c.answer;
  }
}

TEST_F(MailboxPages, AddWizardRefusesAMissingOrInvalidNameAndAnNtMailboxNeedsNoPassword) {
  DomainRecord d;
  d.domain = L"example.com";
  d.pwdlevel = 0x1EF;
  d.pwdlength = 6;
  CMailboxPageHost h(true);
  h.FillForAdd(d);
  Open(h, kGeneral);
  CAddUserPage1& g = h.m_page1;
  for (const wchar_t* name : {L"", L"ja ne"}) {
    g.SetDlgItemText(kCtlGeneralName, name);
    // Each refusal shows one box, and its answer has to be waiting before Next is clicked.
    ui.AnswerNext(IDOK);
    h.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(h.GetActiveIndex(), kGeneral) << name;
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Name can't be empty.",
                                                   L"Name contains invalid characters."}));
  g.SetDlgItemText(kCtlGeneralName, L"jane");
  ui.AnswerNext(IDOK);
  h.ClickItem(ID_WIZNEXT);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"User password can't be empty."});
  // The second authentication type is the NT mailbox. It locks the password and encryption fields,
  // and Next then goes through although the password is still empty.
  g.SelectComboItem(kCtlGeneralAuthType, 1);
  EXPECT_FALSE(g.IsItemEnabled(kCtlGeneralPassword));
  EXPECT_FALSE(g.IsItemEnabled(kCtlGeneralEncryption));
  h.ClickItem(ID_WIZNEXT);
  EXPECT_EQ(h.GetActiveIndex(), kInformation);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(h.WizardButtons(), unsigned(PSWIZB_BACK | PSWIZB_NEXT));
  // The last page offers Finish in place of Next.
  ASSERT_TRUE(h.SetActivePage(kMessages));
  EXPECT_EQ(h.WizardButtons(), unsigned(PSWIZB_BACK | PSWIZB_FINISH));
}

// The expiry is local midnight of the picked day, whatever the zone and its daylight saving.
TEST_F(MailboxPages, ExpiryIsLocalMidnightAndLockedForDomainAdministrators) {
  const char* before = std::getenv("TZ");
  // The text is copied at once, because setenv may invalidate what getenv returned. Afterwards the
  // pointer only tells whether TZ was set at all.
  std::string saved = before ? before : "";
  struct {
    const char* zone;
    DateTimeValue picked;
    // Months count from 0 and years from 1900. Midnight in New York on 10 March 2030 is still
    // winter time, five hours behind, so it is 05:00 UTC. The picked 15:30 is already summer time,
    // and using its offset would give 04:00.
    std::tm utcMidnight;  // the same moment in UTC
  } cases[] = {
      {"America/New_York", {2030, 3, 10, 15, 30, 0}, {0, 0, 5, 10, 2, 130}},  // DST starts
      {"Europe/Berlin", {2030, 3, 31, 23, 59, 0}, {0, 0, 23, 30, 2, 130}},    // DST starts
      {"Europe/Berlin", {2030, 7, 1, 8, 0, 0}, {0, 0, 22, 30, 5, 130}},
  };
  for (auto c : cases) {
    setenv("TZ", c.zone, 1);
    // The C library takes up the new TZ value here, and the zone must stay in force until
    // ReadPages has computed the expiry.
    tzset();
    CMailboxPageHost h(false);
    h.FillForModify({}, {});
    Open(h, kGeneral);
    h.m_page1.CheckDlgButton(kCtlGeneralExpiryCheck, true);
    CDateTimeCtrl(h.m_page1, kCtlGeneralExpiry).SetTime(c.picked);
    ASSERT_TRUE(Leave(h));
    UserInfoRecord out;
    h.ReadPages(out);
    std::tm utc = c.utcMidnight;
    // Unlike mktime, timegm reads the fields as UTC, so the expected value doesn't depend on the
    // zone set above.
    EXPECT_EQ(out.expiretime, std::uint64_t(timegm(&utc))) << c.zone;
  }
  // The old zone is put back for the tests that follow. A variable that wasn't set is removed,
  // since an empty TZ isn't the same as none.
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // a stored date outside the picker's range is kept when left alone
  std::tm old{0, 0, 0, 1, 5, 119};
  // With -1 mktime finds out for itself whether daylight saving applies. The initial 0 would shift
  // the result by an hour where June is summer time.
  old.tm_isdst = -1;
  UserInfoRecord in;
  in.expiretime = std::uint64_t(mktime(&old));
  {
    CMailboxPageHost h(false);
    h.FillForModify(in, {});
    Open(h, kGeneral);
    EXPECT_EQ(CDateTimeCtrl(h.m_page1, kCtlGeneralExpiry).GetTime().year, 2019);
    ASSERT_TRUE(Leave(h));
    UserInfoRecord out;
    h.ReadPages(out);
    EXPECT_EQ(out.expiretime, in.expiretime);
  }
  // unticked: no expiry; a domain administrator cannot change it when the domain expires
  for (int admin : {1, 2}) {
    DomainRecord d;
    // An expiry on the domain is what brings the lock into play for administrator type 2; the
    // mailbox keeps its own date from above.
    d.expiretime = 1924992000;
    CMailboxPageHost h(false);
    h.SetAdminType(admin);
    h.FillForModify(in, d);
    Open(h, kGeneral);
    EXPECT_EQ(h.m_page1.IsItemEnabled(kCtlGeneralExpiry), admin == 1) << admin;
    EXPECT_EQ(h.m_page1.IsItemEnabled(kCtlGeneralExpiryCheck), admin == 1) << admin;
    if (admin == 1) {
      // The box opens ticked because the mailbox has an expiry, so this click clears it, and a
      // cleared box is saved as 0.
      h.m_page1.ClickItem(kCtlGeneralExpiryCheck);
      ASSERT_TRUE(Leave(h));
      UserInfoRecord out;
      h.ReadPages(out);
      EXPECT_EQ(out.expiretime, 0u);
    }
  }
}

// ---- Groups -------------------------------------------------------------------------------

GroupRecord Group(const wchar_t* name, const wchar_t* domain) {
  GroupRecord g;
  g.name = name;
  g.domain = domain;
  return g;
}

TEST_F(MailboxPages, RemoveGroupMatchesTheDomainOrThePrimaryDomain) {
  struct {
    const wchar_t* name;
    const wchar_t* domain;
    bool removed;
    // An empty domain means the primary one, both in the argument and in the record. A without a
    // domain therefore matches two records, and only the first goes. b without a domain isn't
    // found, because the only b belongs to other.org.
    std::vector<std::wstring> left;
  } cases[] = {
      {L"", L"", false, {L"a", L"a", L"b", L"c"}},
      {L"A", L"", true, {L"a", L"b", L"c"}},
      {L"b", L"OTHER.ORG", true, {L"a", L"a", L"c"}},
      {L"b", L"", false, {L"a", L"a", L"b", L"c"}},
      {L"c", L"Example.com", true, {L"a", L"a", L"b"}},
      {L"d", L"", false, {L"a", L"a", L"b", L"c"}},
  };
  for (const auto& c : cases) {
    CAddUserPage2 p;
    p.m_domain = L"example.com";
    p.m_groups = {Group(L"a", L""), Group(L"a", L"example.com"), Group(L"b", L"other.org"),
                  Group(L"c", L"")};
    EXPECT_EQ(p.RemoveGroup(c.name, c.domain), c.removed) << c.name << "@" << c.domain;
    std::vector<std::wstring> left;
    for (const auto& g : p.m_groups) left.push_back(g.name);
    EXPECT_EQ(left, c.left) << c.name << "@" << c.domain;
  }
  // the record without a domain went first in the second case
  CAddUserPage2 p;
  p.m_domain = L"example.com";
  // Here the record of another domain comes first, so a search by name alone would remove the
  // wrong one.
  p.m_groups = {Group(L"a", L"x.org"), Group(L"a", L"")};
  EXPECT_TRUE(p.RemoveGroup(L"a", L"example.com"));
  ASSERT_EQ(p.m_groups.size(), 1u);
  EXPECT_EQ(p.m_groups[0].domain, L"x.org");
}

TEST_F(MailboxPages, GroupsListDeletesTheSelectedRowsAndSortsByClicks) {
  CMailboxPageHost h(false);
  h.FillForModify({}, {});
  // Domain and groups are set after FillForModify and before the page is opened, so they aren't
  // replaced by the empty record and the list is built from them.
  h.m_page2.m_domain = L"example.com";
  h.m_page2.m_groups = {Group(L"delta", L""), Group(L"alpha", L"x.org"), Group(L"echo", L""),
                        Group(L"charlie", L"example.com"), Group(L"bravo", L"")};
  Open(h, kGroups);
  CAddUserPage2& p = h.m_page2;
  CListCtrl list(p, kCtlGroupsList);
  ASSERT_EQ(list.GetItemCount(), 5);
  EXPECT_EQ(list.GetItemText(0, 0), L"alpha") << "sorted by name when shown";
  EXPECT_EQ(list.GetItemText(1, 1), L"example.com") << "an empty domain shows the primary one";
  // the first click of the program's run sorts descending, the same column again ascending
  p.OnColumnClick(0);
  EXPECT_EQ(list.GetItemText(0, 0), L"echo");
  p.OnColumnClick(0);
  EXPECT_EQ(list.GetItemText(0, 0), L"alpha");
  p.OnColumnClick(1);
  EXPECT_EQ(list.GetItemText(0, 1), L"example.com");
  p.OnColumnClick(0);
  EXPECT_EQ(list.GetItemText(0, 0), L"alpha") << "another column sorts ascending";
  // alpha, bravo, charlie, delta, echo: delete alpha, charlie, echo
  for (int row : {0, 2, 4}) list.SelectRow(row);
  p.ClickItem(kCtlGroupsDelete);
  std::vector<std::wstring> left;
  for (const auto& g : p.m_groups) left.push_back(g.name);
  // The groups stay in their own order, delta before bravo, although the list shows them sorted.
  // Rows therefore have to be mapped to records and can't be used as indexes.
  EXPECT_EQ(left, (std::vector<std::wstring>{L"delta", L"bravo"}));
  EXPECT_EQ(list.GetItemCount(), 2);
  // the picker's list replaces the groups, in its order
  p.m_pickGroups = [](std::vector<GroupRecord>& g) {
    g.push_back(Group(L"zulu", L""));
    return true;
  };
  p.ClickItem(kCtlGroupsAdd);
  EXPECT_EQ(list.GetItemText(2, 0), L"zulu");
  // The picker empties the vector and then returns false. The three groups survive only if the
  // page takes the result over on true alone.
  p.m_pickGroups = [](std::vector<GroupRecord>& g) {
    g.clear();
    return false;
  };
  p.ClickItem(kCtlGroupsAdd);
  EXPECT_EQ(p.m_groups.size(), 3u) << "Cancel changes nothing";
}

// Without a test's own picker the buttons open the mailbox area's pickers; Cancel keeps all.
TEST_F(MailboxPages, ButtonsOpenTheGroupAndDepartmentPickers) {
  CMailboxPageHost h(false);
  h.FillForModify({}, {});
  h.m_page2.m_groups = {Group(L"sales", L"")};
  Open(h, kGroups);
  // The handler is set before the click because the dialog opens and closes inside ClickItem.
  ui.OnModal([](CDialog& d) { d.ClickItem(IDCANCEL); });
  h.m_page2.ClickItem(kCtlGroupsAdd);
  ASSERT_TRUE(h.SetActivePage(kInformation));
  // Some text is put in so that a cancelled picker that cleared the field would be noticed.
  h.m_page6.SetDlgItemText(kCtlInfoDepartment, L"Ops");
  ui.OnModal([](CDialog& d) { d.ClickItem(IDCANCEL); });
  h.m_page6.ClickItem(kCtlInfoSelect);
  ASSERT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(ui.Modals()[0].templateId, 163);
  EXPECT_EQ(ui.Modals()[1].templateId, 472);
  EXPECT_EQ(h.m_page2.m_groups.size(), 1u);
  EXPECT_EQ(h.m_page6.GetDlgItemText(kCtlInfoDepartment), L"Ops");
}

TEST_F(MailboxPages, EveryoneEmptiesTheListOnlyForANewMailbox) {
  for (bool add : {true, false}) {
    CMailboxPageHost h(add);
    if (add)
      h.FillForAdd({});
    else
      h.FillForModify({}, {});
    h.m_page2.m_groups = {Group(L"everyone", L""), Group(L"sales", L"")};
    Open(h, kGeneral);
    // The name is in capitals and the group in small letters, so the comparison must ignore case.
    // The list is looked at when Groups becomes active, so the name has to be set on General
    // before.
    h.m_page1.SetDlgItemText(kCtlGeneralName, L"EVERYONE");
    ASSERT_TRUE(h.SetActivePage(kGroups));
    EXPECT_EQ(h.m_page2.m_groups.size(), add ? 0u : 2u) << add;
  }
}

// ---- Quota --------------------------------------------------------------------------------

TEST_F(MailboxPages, CheckQuota) {
  struct Case {
    int admin;
    // These are kilobytes, while the quotas are typed in MB. Against 1024 KB free, 1 MB fits
    // exactly and 2 MB is refused. A capacity of 0 means the domain sets no limit.
    std::uint64_t mailCap, mailFree, netCap, netFree;
    const wchar_t *mail, *net;  // in MB
    bool netdiskOff;            // "Disable netdisk" on the Rights page
    const wchar_t *mailPath, *netPath;
    // A quota of 0 means unlimited, which type 2 may not grant under a domain with a capacity
    // while type 1 may. A path must be absolute, outside the Windows folder, without parent steps
    // and in plain ASCII; a drive or a server share will do.
    int message;  // 0: accepted
  };
  const Case cases[] = {
      {2, 1000, 1000, 0, 0, L"0", L"1", false, L"", L"", 262},
      {1, 1000, 1000, 0, 0, L"0", L"1", false, L"", L"", 0},
      {2, 0, 0, 1000, 1000, L"1", L"0", false, L"", L"", 62882},
      {1, 0, 0, 1000, 1000, L"1", L"0", false, L"", L"", 0},
      {1, 1024, 1024, 0, 0, L"2", L"0", false, L"", L"", 61645},
      {1, 1024, 1024, 0, 0, L"1", L"0", false, L"", L"", 0},
      {1, 0, 0, 1024, 1024, L"1", L"2", false, L"", L"", 62881},
      {1, 0, 0, 1024, 1024, L"1", L"2", true, L"", L"", 0},
      {1, 0, 0, 0, 0, L"1", L"1", false, L"mail\\x", L"", 62959},
      {1, 0, 0, 0, 0, L"1", L"1", false, L"C:\\Windows\\mail", L"", 62959},
      {1, 0, 0, 0, 0, L"1", L"1", false, L"", L"D:\\mail\\..\\x", 62959},
      {1, 0, 0, 0, 0, L"1", L"1", false, L"D:\\m\u00e4il", L"", 62942},
      {1, 0, 0, 0, 0, L"1", L"1", false, L"D:\\mail", L"\\\\server\\disk", 0},
  };
  for (const auto& c : cases) {
    CMailboxPageHost h(false);
    h.SetAdminType(c.admin);
    h.FillForModify({}, {});
    CAddUserPage4& q = h.m_page4;
    // The figures from FillForModify are overwritten here, so this has to come after it.
    q.m_domainMailCapacity = c.mailCap;
    q.m_mailAvailable = std::int64_t(c.mailFree);
    q.m_domainNetdiskCapacity = c.netCap;
    q.m_netdiskAvailable = std::int64_t(c.netFree);
    q.Text(kCtlUserQuotaMail) = c.mail;
    q.Index(kCtlUserQuotaMailUnit) = 1;
    q.Text(kCtlUserQuotaNetdisk) = c.net;
    q.Index(kCtlUserQuotaNetdiskUnit) = 1;
    q.Text(kCtlUserQuotaMailPath) = c.mailPath;
    q.Text(kCtlUserQuotaNetdiskPath) = c.netPath;
    // The quota page looks at this box on another page through their host: with the netdisk
    // disabled, 2 MB against 1024 KB passes.
    h.m_page3.Index(kCtlRightNoNetdisk) = c.netdiskOff;
    ui.AnswerNext(IDOK);
    EXPECT_EQ(q.CheckQuota(), c.message == 0) << c.mail << " " << c.net << " " << c.mailPath;
    std::vector<int> want;
    if (c.message) want.push_back(c.message);
    EXPECT_EQ(BoxIds(), want) << c.mail << " " << c.net << " " << c.mailPath;
  }
}

TEST_F(MailboxPages, QuotaOfANewMailboxIsCappedAndADomainOverItsCapacityHasNothingFree) {
  DomainRecord d;
  d.mailboxstorage = 1000 * 1024;  // kilobytes
  // 200 MB are left of 1000, so the domain's default of 500 MB is lowered to 200 for the new
  // mailbox.
  d.usedmailboxstorage = 800 * 1024;
  d.mailquota = 500ull << 20;
  // 1000 KB is far less than the default of 500 MB, yet 500 is shown below, because only a
  // netdiskcontrol of 1 makes the page lower it.
  d.netdiskstorage = 1000;
  d.usednetdiskstorage = 0;
  d.netdiskcontrol = 2;  // on, but not 1: the netdisk default is not lowered
  d.ftpquota = 500ull << 20;
  CMailboxPageHost h(true);
  h.FillForAdd(d);
  EXPECT_EQ(h.m_page4.Text(kCtlUserQuotaMail), L"200");
  EXPECT_EQ(h.m_page4.Index(kCtlUserQuotaMailUnit), 1);
  EXPECT_EQ(h.m_page4.Text(kCtlUserQuotaNetdisk), L"500");
  // allocated beyond its capacity: an unsigned difference would wrap and let every quota by
  d.usedmailboxstorage = 2000 * 1024;
  CMailboxPageHost over(false);
  UserInfoRecord mailbox;
  mailbox.mailquota = 100ull << 20;
  over.FillForModify(mailbox, d);
  // 1000 MB less 2000 MB is negative even with the mailbox's own 100 MB added back, so the free
  // space is held at 0 and its 100 MB are refused.
  EXPECT_EQ(over.m_page4.m_mailAvailable, 0);
  ui.AnswerNext(IDOK);
  EXPECT_FALSE(over.m_page4.CheckQuota());
  EXPECT_EQ(BoxIds(), std::vector<int>{61645});
  // its own quota counts as free in the modify sheet
  d.usedmailboxstorage = 1000 * 1024;
  CMailboxPageHost own(false);
  own.FillForModify(mailbox, d);
  EXPECT_TRUE(own.m_page4.CheckQuota());
}

TEST_F(MailboxPages, EveryPageIsTidyInBothModes) {
  for (bool wizard : {true, false}) {
    CMailboxPageHost h(wizard);
    h.FillForModify({}, {});
    ASSERT_TRUE(h.Create());
    for (int i = 0; i < h.GetPageCount(); ++i) {
      ASSERT_TRUE(h.SetActivePage(i)) << i;
      // A layout problem is reported without stopping the loop, so one run lists those of the
      // later pages too. The wide text is narrowed character by character for the message.
      for (const auto& p : LayoutProblems(h))
        ADD_FAILURE() << "page " << i << ": " << std::string(p.begin(), p.end());
    }
    EXPECT_FALSE(h.IsItemVisible(ID_APPLY_NOW));
  }
}

}  // namespace
