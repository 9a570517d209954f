// The domain sheet's pages: record -> page values -> record for each page, the unit and clamp
// rules, the data-exchange limits and the leave checks. No server is needed: the pages never
// talk to it.
#include <ctime>

#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "tests/domains/DomainFixture.h"

namespace {

// Values reach a sheet in two ways. Text and Index work on a page's values and need no window,
// while SetDlgItemText, SelectComboItem and ClickItem work on the controls once the sheet is
// created; leaving a page checks what its controls hold. A test that edits controls therefore
// changes the page before it calls ReadPages.
class DomainPages : public DomainFixture {
 protected:
  // A sheet built offscreen (as DoModal builds it), shown on the given page.
  void Open(CDomainSheet& s, int page) {
    // Creation comes first, since a page can be activated only in a sheet that exists. The
    // activation also leaves the first page, whose domain check must pass, so callers set a domain
    // before they open another page.
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.SetActivePage(page));
  }
  // Leaves the active page for the first one; false when the page refused.
  static bool Leave(CDomainSheet& s) { return s.SetActivePage(0) || s.GetActiveIndex() == 0; }
};

TEST_F(DomainPages, SheetHoldsSixteenPagesInTabOrder) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  // The order is that of the tabs, which the member names do not follow: index 1 is m_page5, index
  // 5 is m_page8 and index 15 is m_page3.
  const int want[] = {147, 344, 149, 343, 356, 379, 382, 403,
                      401, 402, 366, 414, 413, 405, 457, 287};
  ASSERT_EQ(s.GetPageCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.GetPage(i)->TemplateId(), want[i]) << i;
  ASSERT_TRUE(s.Create());
  EXPECT_EQ(s.GetWindowText(), L"Add Domain");
  EXPECT_FALSE(s.IsItemVisible(ID_APPLY_NOW)) << "OK and Cancel only";
  EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
  // The first page refuses to be left with an empty domain, which would stop the walk through the
  // tabs at once.
  s.m_page1.SetDlgItemText(kCtlBasicDomain, L"a.org");
  for (int i = 1; i < 16; ++i) EXPECT_TRUE(s.SetActivePage(i)) << i;
}

// Every page: a stored record goes through the page untouched when the page is never opened,
// and the values the page shows are the form's defaults.
TEST_F(DomainPages, RecordThroughPagesNeverOpenedComesBackUnchanged) {
  // The values are chosen to meet the conversions: sizes that fit a large unit and sizes that do
  // not, bit sets with bits no page shows, and switches stored as something other than 0 or 1.
  DomainRecord in;
  in.domain = L"a.org";
  in.description = L"d";
  in.pwdencrypt = 4;
  in.mailboxstorage = 3 << 20;
  in.netdiskstorage = 1536;
  in.mailboxtotal = 77;
  in.publicuserinfo = 1;
  in.everyonegroup = 1;
  in.authhost = L"CORP";
  in.allowforward = 1;
  in.defaultmailbox = L"catch";
  in.mailquota = 1025;
  in.ftpquota = 0;
  in.mailcount = 5;
  in.mailstorepath = L"D:\\mail";
  // Bits 1 to 3 are the ones the page shows. 0x1F has bits 0 and 4 as well, and 0x21 below has
  // none of the shown ones.
  in.sendcontrol = 0x1F;
  in.recvcontrol = 0x21;
  in.senddomainlist = L"x.org;y.org";
  in.netdiskcontrol = 2;
  in.calendarcontrol = 1;
  in.notebookcontrol = 0;
  in.autoforward = 1;
  in.smsnotify = 1;
  in.expiretime = 1900000000;
  in.maxmsgsize = 10485760;
  in.localsize = 2097152;
  in.remotesize = 1000;
  // 0x16 is 0x10 + 0x6; the page shows the 0x6 and has no box for the 0x10.
  in.chgpassword = 0x16;
  in.pwdexpiredays = 45;
  in.pwdlevel = 0x105;
  in.pwdlength = 10;
  in.pwdhistory = 3;
  in.pop3maxmailsize = 2048;
  in.signature = L"{base64}YWJj";
  in.signformat = 1;
  in.thirdauth = L"ldap||h||389||0||u||||dn||f";
  in.dkimkey = L"mail||KEY";
  in.syncapi = L"adsi||x";
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(in);
  EXPECT_EQ(s.m_page2.Text(kCtlQuotaMailbox), L"1025");
  EXPECT_EQ(s.m_page2.Index(kCtlQuotaMailboxUnit), 3) << "1025 bytes show in B";
  EXPECT_EQ(s.m_page2.Text(kCtlQuotaNetdisk), L"0");
  EXPECT_EQ(s.m_page2.Index(kCtlQuotaNetdiskUnit), 0) << "0 shows in GB";
  // 3 << 20 is counted in the unit at index 2, and two steps of 1024 up make it 3 at index 0.
  EXPECT_EQ(s.m_page1.Text(kCtlBasicCapacity), L"3");
  EXPECT_EQ(s.m_page1.Index(kCtlBasicCapacityUnit), 0);
  // 1536 is one and a half steps of 1024. A fraction is not shown, so the value stays in the
  // smallest unit.
  EXPECT_EQ(s.m_page1.Text(kCtlBasicNetdisk), L"1536");
  EXPECT_EQ(s.m_page1.Index(kCtlBasicNetdiskUnit), 2);
  EXPECT_EQ(s.m_page4.Index(kCtlRightsNoNetdisk), 1) << "netdisk 2 ticks Disable netdisk";
  // These boxes say "Disable", so they are the reverse of the stored value: calendar 1 is not
  // ticked, notes 0 is.
  EXPECT_EQ(s.m_page4.Index(kCtlRightsNoCalendar), 0);
  EXPECT_EQ(s.m_page4.Index(kCtlRightsNoNotes), 1);
  // 0x1F & 0xE leaves 0xE, and 0x21 & 0xE leaves 0.
  EXPECT_EQ(s.m_page6.GetSendControl(), 0xE);
  EXPECT_EQ(s.m_page6.GetRecvControl(), 0);
  // The stored text is base64 and its prefix is matched whatever its case; YWJj decodes to "abc".
  EXPECT_EQ(s.m_page7.Text(kCtlSignatureText), L"abc") << "lower-case prefix";
  EXPECT_EQ(s.m_page8.Text(kCtlFlowMaxMessageSize), L"10");
  EXPECT_EQ(s.m_page8.Index(kCtlFlowMaxMessageSizeUnit), 0);
  EXPECT_EQ(s.m_page8.Text(kCtlFlowLocalSize), L"2");
  EXPECT_EQ(s.m_page8.Index(kCtlFlowLocalSizeUnit), 0) << "2097152 KB is 2 GB";
  // 1000 KB is less than one MB, so it stays in KB, index 2.
  EXPECT_EQ(s.m_page8.Text(kCtlFlowRemoteSize), L"1000");
  EXPECT_EQ(s.m_page8.Index(kCtlFlowRemoteSizeUnit), 2);
  EXPECT_EQ(s.m_page9.GetChgPassword(), 0x6);
  EXPECT_EQ(s.m_page9.GetPwdLevel(), 0x105);
  // 2048 is exactly 2 steps of 1024, which is index 1.
  EXPECT_EQ(s.m_page3.Text(kCtlSettingsPop3Size), L"2");
  EXPECT_EQ(s.m_page3.Index(kCtlSettingsPop3SizeUnit), 1);

  // A fresh record shows what the pages themselves write. The second pass below reads into a copy
  // of the input and shows what they leave alone.
  DomainRecord out;
  s.ReadPages(out);
  DomainRecord want = in;
  want.netdiskcontrol = 0;  // a "Disable" box stores 0 when ticked
  // Writing uses the upper-case prefix, so this field comes back with the same content but not the
  // same text.
  want.signature = L"{BASE64}YWJj";
  EXPECT_EQ(out.domain, want.domain);
  EXPECT_EQ(out.mailboxstorage, want.mailboxstorage);
  EXPECT_EQ(out.netdiskstorage, want.netdiskstorage);
  EXPECT_EQ(out.mailquota, want.mailquota);
  // Bits 0 and 4 are missing here because the fresh record had none to keep.
  EXPECT_EQ(out.sendcontrol, 0xEu);
  EXPECT_EQ(out.chgpassword, 0x6u);
  EXPECT_EQ(out.netdiskcontrol, 0u);
  EXPECT_EQ(out.calendarcontrol, 1u);
  EXPECT_EQ(out.notebookcontrol, 0u);
  EXPECT_EQ(out.smsnotify, 1u) << "hidden boxes carry their elements";
  EXPECT_EQ(out.expiretime, want.expiretime);
  EXPECT_EQ(out.maxmsgsize, want.maxmsgsize);
  EXPECT_EQ(out.localsize, want.localsize);
  EXPECT_EQ(out.remotesize, want.remotesize);
  EXPECT_EQ(out.pwdlevel, 0x105u);
  EXPECT_EQ(out.pwdexpiredays, 45u);
  EXPECT_EQ(out.pop3maxmailsize, 2048u);
  EXPECT_EQ(out.signature, want.signature);
  EXPECT_EQ(out.allowforward, 1u);
  EXPECT_EQ(out.defaultmailbox, L"catch");
  EXPECT_EQ(out.pwdencrypt, 4u);
  // the pages of the next step hold nothing: a record read into carries its elements on
  DomainRecord carried = in;
  s.ReadPages(carried);
  EXPECT_EQ(carried.thirdauth, in.thirdauth);
  EXPECT_EQ(carried.dkimkey, in.dkimkey);
  EXPECT_EQ(carried.syncapi, in.syncapi);
  // The shown bits are replaced and the others stay: 0xE from the page plus the 0x11 already in
  // the record gives 0x1F.
  EXPECT_EQ(carried.sendcontrol, 0x1Fu) << "bits the pages do not show are kept";
  EXPECT_EQ(carried.recvcontrol, 0x21u);
  EXPECT_EQ(carried.chgpassword, 0x16u);
}

TEST_F(DomainPages, SizesWithUnitsAndTheirTypingLimits) {
  // stored value -> shown text and unit -> typed back
  struct Case {
    std::uint64_t mailquota;
    std::wstring text;
    int unit;
  };
  // The unit shown is the largest that divides the value exactly, with 0 to 3 for GB, MB, KB and
  // B. 1610612736 bytes are 1.5 GB, so they show as 1536 MB; 3072 bytes are 3 KB; 1025 bytes fit
  // none but B.
  for (const Case& c :
       {Case{0, L"0", 0}, Case{1610612736, L"1536", 1}, Case{1025, L"1025", 3},
        Case{1ull << 30, L"1", 0}, Case{3072, L"3", 2}, Case{1000ull << 30, L"1000", 0}}) {
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    DomainRecord rec;
    // A valid domain is needed for Open to get past the first page.
    rec.domain = L"a.org";
    rec.mailquota = c.mailquota;
    s.FillPages(rec);
    EXPECT_EQ(s.m_page2.Text(kCtlQuotaMailbox), c.text) << c.mailquota;
    EXPECT_EQ(s.m_page2.Index(kCtlQuotaMailboxUnit), c.unit) << c.mailquota;
    Open(s, 2);
    EXPECT_EQ(s.m_page2.GetDlgItemText(kCtlQuotaMailbox), c.text)
        << "a long stored value is not cut";
    // Leaving the page runs its checks on the untouched text. The case of 1000 GB passes although
    // it has four digits and typing in GB stops at three.
    ASSERT_TRUE(Leave(s)) << c.mailquota;
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(out.mailquota, c.mailquota);
  }
  // a stored value longer than its unit's limit opens whole; changed, it must fit the limit
  {
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    rec.mailquota = 1000ull << 30;
    s.FillPages(rec);
    Open(s, 2);
    // SetDlgItemText puts the whole text in without the edit's limit, so the check on leaving has
    // to catch the fourth digit.
    s.m_page2.SetDlgItemText(kCtlQuotaMailbox, L"1001");
    EXPECT_FALSE(s.SetActivePage(0));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Enter no more than 3 characters."});
  }
  // switching units cuts the typed number without converting it
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  // Set as a page value because the sheet has no window yet; creating the page shows it.
  s.m_page1.Text(kCtlBasicDomain) = L"a.org";
  Open(s, 2);
  s.m_page2.SelectComboItem(kCtlQuotaMailboxUnit, 3);
  s.m_page2.SetDlgItemText(kCtlQuotaMailbox, L"123456");
  // The limit follows the unit: six digits are accepted in B, and the change to GB keeps the first
  // three. 123456 B becomes 123 GB, a different size.
  s.m_page2.SelectComboItem(kCtlQuotaMailboxUnit, 0);
  EXPECT_EQ(s.m_page2.GetDlgItemText(kCtlQuotaMailbox), L"123");
  s.SetActivePage(0);
  s.m_page1.SelectComboItem(kCtlBasicCapacityUnit, 2);
  s.m_page1.SetDlgItemText(kCtlBasicCapacity, L"123456789");
  s.m_page1.SelectComboItem(kCtlBasicCapacityUnit, 0);
  EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlBasicCapacity), L"1234");
  // Going back to the smaller unit does not bring back the digits cut before.
  s.m_page1.SelectComboItem(kCtlBasicCapacityUnit, 2);
  EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlBasicCapacity), L"1234");
  s.m_page1.SetDlgItemText(kCtlBasicDomain, L"a.org");
  ASSERT_TRUE(s.SetActivePage(2));
  DomainRecord out;
  s.ReadPages(out);
  // Unit 2 is the one the field is stored in, so 1234 is stored as it stands; 123 GB is stored in
  // bytes.
  EXPECT_EQ(out.mailboxstorage, 1234u);
  EXPECT_EQ(out.mailquota, 123ull << 30);
}

// Every size field: stored value -> text and unit shown -> the same value read back.
TEST_F(DomainPages, EverySizeFieldShowsItsLargestExactUnit) {
  // The functions pick the field and the page, so one loop serves fields of different widths on
  // different pages. None of these sheets is created: the conversion works on page values alone.
  struct Case {
    const char* what;
    std::function<void(DomainRecord&, std::uint64_t)> store;
    std::function<std::uint64_t(const DomainRecord&)> load;
    std::function<CDomainPage&(CDomainSheet&)> page;
    int edit, unit;
    std::uint64_t stored;
    std::wstring text;
    int shownUnit;
  };
  auto msg = [](CDomainSheet& s) -> CDomainPage& { return s.m_page8; };
  auto pop3 = [](CDomainSheet& s) -> CDomainPage& { return s.m_page3; };
  auto basic = [](CDomainSheet& s) -> CDomainPage& { return s.m_page1; };
  // The message, local and POP3 sizes are 32-bit fields. The largest value in the table, 2000 <<
  // 20, is 2097152000 and still fits.
  auto setMsg = [](DomainRecord& r, std::uint64_t v) { r.maxmsgsize = std::uint32_t(v); };
  auto getMsg = [](const DomainRecord& r) -> std::uint64_t { return r.maxmsgsize; };
  auto setLocal = [](DomainRecord& r, std::uint64_t v) { r.localsize = std::uint32_t(v); };
  auto getLocal = [](const DomainRecord& r) -> std::uint64_t { return r.localsize; };
  auto setPop3 = [](DomainRecord& r, std::uint64_t v) { r.pop3maxmailsize = std::uint32_t(v); };
  auto getPop3 = [](const DomainRecord& r) -> std::uint64_t { return r.pop3maxmailsize; };
  auto setCap = [](DomainRecord& r, std::uint64_t v) { r.netdiskstorage = v; };
  auto getCap = [](const DomainRecord& r) -> std::uint64_t { return r.netdiskstorage; };
  // Index 0 is the largest unit of its own list, so the same index differs in size between fields:
  // for maxmsgsize it is MB, for localsize GB. Zero divides by any unit and shows at index 0,
  // except for localsize, which shows it at index 1.
  const Case cases[] = {
      {"maxmsgsize", setMsg, getMsg, msg, kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit,
       10485760, L"10", 0},
      {"maxmsgsize", setMsg, getMsg, msg, kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit, 2048,
       L"2", 1},
      {"maxmsgsize", setMsg, getMsg, msg, kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit, 1536,
       L"1536", 2},
      {"maxmsgsize", setMsg, getMsg, msg, kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit, 0,
       L"0", 0},
      {"localsize", setLocal, getLocal, msg, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, 2097152,
       L"2", 0},
      {"localsize", setLocal, getLocal, msg, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, 3072, L"3",
       1},
      {"localsize", setLocal, getLocal, msg, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, 1000,
       L"1000", 2},
      {"localsize", setLocal, getLocal, msg, kCtlFlowLocalSize, kCtlFlowLocalSizeUnit, 0, L"0", 1},
      {"pop3maxmailsize", setPop3, getPop3, pop3, kCtlSettingsPop3Size, kCtlSettingsPop3SizeUnit, 0,
       L"0", 0},
      {"pop3maxmailsize", setPop3, getPop3, pop3, kCtlSettingsPop3Size, kCtlSettingsPop3SizeUnit,
       2000u << 20, L"2000", 0},
      {"pop3maxmailsize", setPop3, getPop3, pop3, kCtlSettingsPop3Size, kCtlSettingsPop3SizeUnit,
       1023, L"1023", 2},
      {"netdiskstorage", setCap, getCap, basic, kCtlBasicNetdisk, kCtlBasicNetdiskUnit, 5u << 20,
       L"5", 0},
      {"netdiskstorage", setCap, getCap, basic, kCtlBasicNetdisk, kCtlBasicNetdiskUnit, 0, L"0", 0},
      {"netdiskstorage", setCap, getCap, basic, kCtlBasicNetdisk, kCtlBasicNetdiskUnit, 1025,
       L"1025", 2},
  };
  for (const Case& c : cases) {
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    c.store(rec, c.stored);
    s.FillPages(rec);
    CDomainPage& p = c.page(s);
    EXPECT_EQ(p.Text(c.edit), c.text) << c.what << " " << c.stored;
    EXPECT_EQ(p.Index(c.unit), c.shownUnit) << c.what << " " << c.stored;
    // Read into an empty record, so the value can come only from the page and not from the input.
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(c.load(out), c.stored) << c.what;
  }
}

TEST_F(DomainPages, FlowControlSizesAreRangeCheckedIn32Bits) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  s.m_page1.Text(kCtlBasicDomain) = L"a.org";
  Open(s, 5);
  CAddDomainPage8& p = s.m_page8;
  EXPECT_EQ(p.ComboGetText(kCtlFlowLocalSizeUnit, p.ComboGetCurSel(kCtlFlowLocalSizeUnit)), L"MB")
      << "0 shows in MB";
  // 12345 KB times 1024 is 12641280 bytes, well inside 32 bits.
  p.SelectComboItem(kCtlFlowMaxMessageSizeUnit, 1);
  p.SetDlgItemText(kCtlFlowMaxMessageSize, L"12345");
  ASSERT_TRUE(Leave(s));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.maxmsgsize, 12641280u);
  // 5000 MB per message does not fit 32 bits: refused, not wrapped
  s.SetActivePage(5);
  // 5000 times 1048576 is 5242880000, above the 32-bit maximum of 4294967295. 4095 MB is
  // 4293918720 and is the largest whole number of MB that fits.
  p.SelectComboItem(kCtlFlowMaxMessageSizeUnit, 0);
  p.SetDlgItemText(kCtlFlowMaxMessageSize, L"5000");
  ui.ClearBoxes();
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"The number is too large. Enter no more than 4095."});
  // Put right first, so that the next refusal can come only from the local size.
  p.SetDlgItemText(kCtlFlowMaxMessageSize, L"4095");
  p.SelectComboItem(kCtlFlowLocalSizeUnit, 0);
  // 4096 << 20 is exactly 2 to the power of 32, one more than the field can hold; stored without a
  // check it would become 0.
  p.SetDlgItemText(kCtlFlowLocalSize, L"4096");  // 4096 GB per day in kilobytes overflows as well
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes().size(), 1u);
  p.SetDlgItemText(kCtlFlowLocalSize, L"4095");
  // TypeItemText keeps to the edit's limit as a keyboard would, unlike SetDlgItemText.
  p.TypeItemText(kCtlFlowMaxRecipients, L"12345");
  EXPECT_EQ(p.GetDlgItemText(kCtlFlowMaxRecipients), L"1234") << "the edit takes four characters";
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  EXPECT_EQ(out.maxmsgsize, 4095u << 20);
  EXPECT_EQ(out.localsize, 4095u << 20);
  EXPECT_EQ(out.maxrcpt, 1234u);
}

TEST_F(DomainPages, PasswordPolicyClampsAndPresets) {
  // typed -> stored
  struct Case {
    std::wstring days, length, history;
    std::uint32_t d, l, h;
  };
  // Length is held to 4 to 32 and history to 1 to 20, so 33 becomes 32 and 0 becomes 1. Days are
  // different: 0 or an empty box gives the default of 30, not the nearest limit, while 1 and 999
  // stay.
  for (const Case& c : {Case{L"0", L"0", L"0", 30, 4, 1}, Case{L"999", L"32", L"20", 999, 32, 20},
                        Case{L"", L"33", L"21", 30, 32, 20}, Case{L"1", L"3", L"1", 1, 4, 1}}) {
    CDomainSheet s(kStrAddDomainCaption, nullptr);
    s.m_page9.Text(kCtlPasswordExpiryDays) = c.days;
    s.m_page9.Text(kCtlPasswordLength) = c.length;
    s.m_page9.Text(kCtlPasswordHistory) = c.history;
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(out.pwdexpiredays, c.d) << c.days;
    EXPECT_EQ(out.pwdlength, c.l) << c.length;
    EXPECT_EQ(out.pwdhistory, c.h) << c.history;
  }
  // stored level -> boxes
  struct Level {
    std::uint32_t stored;
    int rules;
  };
  // A level with 0x100 set lists its rules in the low bits, as 0x105 does. Smaller numbers are
  // presets: 0, 1 and 2 stand for fixed sets of rules, 3 for none, and 7, which is no preset,
  // opens like 1. GetPwdLevel gives the bit form in all these cases, so a preset is saved as bits.
  for (const Level& l : {Level{0, 0xE7}, Level{1, 0xEF}, Level{2, 0xFF}, Level{3, 0},
                         Level{7, 0xEF}, Level{0x105, 0x05}}) {
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    DomainRecord rec;
    rec.pwdlevel = l.stored;
    s.FillPages(rec);
    EXPECT_EQ(s.m_page9.GetPwdLevel(), 0x100 | l.rules) << l.stored;
  }
  // a stored 0 opens as the default of its rule; a short length is refused when ticked
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  DomainRecord rec;
  rec.domain = L"a.org";
  // 0x101 ticks the minimum length rule alone, and chgpassword 1 ticks "cannot change". Days and
  // length are left at 0 to see what they open as.
  rec.pwdlevel = 0x101;
  rec.chgpassword = 1;
  s.FillPages(rec);
  Open(s, 6);
  CAddDomainPage9& p = s.m_page9;
  EXPECT_EQ(p.GetDlgItemText(kCtlPasswordExpiryDays), L"30");
  // An unset length opens as 8, although a typed value that is too small is stored as 4.
  EXPECT_EQ(p.GetDlgItemText(kCtlPasswordLength), L"8");
  EXPECT_FALSE(p.IsItemEnabled(kCtlPasswordChangeAtLogon))
      << "cannot change: the must-change rules are off";
  // This click unticks the box, which frees the rules that require a change.
  p.ClickItem(kCtlPasswordCannotChange);
  EXPECT_TRUE(p.IsItemEnabled(kCtlPasswordChangeAtLogon));
  // The exclusion works both ways: with a regular change required, "cannot change" is off.
  p.ClickItem(kCtlPasswordChangeEvery);
  EXPECT_FALSE(p.IsItemEnabled(kCtlPasswordCannotChange));
  p.SetDlgItemText(kCtlPasswordLength, L"3");
  ui.ClearBoxes();
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"The password length must be more than 4 characters."});
  // With the rule unticked the 3 in the box no longer stops the page. It is still raised to 4 when
  // it is stored, and the level loses its low bit, going from 0x101 to 0x100.
  p.ClickItem(kCtlPasswordMinLength);
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.pwdlength, 4u);
  EXPECT_EQ(out.pwdlevel, 0x100u);
  // Bit 0 went with "cannot change", and 2 is the regular change ticked above.
  EXPECT_EQ(out.chgpassword, 2u);
}

TEST_F(DomainPages, BasicAndAdvancedLeaveChecks) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  Open(s, 0);
  struct Case {
    std::wstring domain;
    std::wstring message;
  };
  // The name needs a dot and takes no underscore. Both faults give the same message, an empty
  // field has its own.
  for (const Case& c : {Case{L"", L"Domain field can't be empty."},
                        Case{L"bad_name.org", L"Domain contains invalid characters."},
                        Case{L"nodot", L"Domain contains invalid characters."}}) {
    s.m_page1.SetDlgItemText(kCtlBasicDomain, c.domain);
    ui.ClearBoxes();
    EXPECT_FALSE(s.SetActivePage(1)) << c.domain;
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.message});
    // A refusal keeps the page active, so the next case can be typed into the same sheet.
    EXPECT_EQ(s.GetActiveIndex(), 0);
  }
  s.m_page1.SetDlgItemText(kCtlBasicDomain, L"Mixed.ORG");
  ASSERT_TRUE(s.SetActivePage(1));
  CAddDomainPage5& p = s.m_page5;
  // The advanced page takes the name from the first page when it is shown, so it has the text
  // typed a moment ago.
  EXPECT_EQ(p.GetDlgItemText(kCtlAdvancedDeliverDomain), L"@mixed.org")
      << "typed letters become lower case";
  // The mailbox and the approval box depend on a tick elsewhere on the page and start disabled
  // because neither is set in a new domain.
  EXPECT_FALSE(p.IsItemEnabled(kCtlAdvancedDeliverMailbox));
  EXPECT_FALSE(p.IsItemEnabled(kCtlAdvancedApproval));
  p.ClickItem(kCtlAdvancedRegister);
  EXPECT_TRUE(p.IsItemEnabled(kCtlAdvancedApproval) && p.IsItemEnabled(kCtlAdvancedNotifyAdmin));
  p.ClickItem(kCtlAdvancedDeliverTo);
  EXPECT_TRUE(p.IsItemEnabled(kCtlAdvancedDeliverMailbox));
  // The mailbox is checked because the box that delivers to it was ticked above. A space is enough
  // to refuse it.
  for (auto [box, message] :
       {std::pair<std::wstring, std::wstring>{
            L"", L"The mailbox of receiving invalid mail address can't be empty."},
        {L"a b",
         L"The mailbox of receiving invalid mail address contains unexpected characters."}}) {
    p.SetDlgItemText(kCtlAdvancedDeliverMailbox, box);
    EXPECT_FALSE(s.SetActivePage(0));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{message});
  }
  // A valid mailbox ends the refusals, so the page can be left further down.
  p.SetDlgItemText(kCtlAdvancedDeliverMailbox, L"postmaster");
  p.TypeItemText(kCtlAdvancedHostname, std::wstring(129, L'h'));
  EXPECT_EQ(p.GetDlgItemText(kCtlAdvancedHostname).size(), 128u)
      << "the host name edit takes what the element holds";
  p.SetDlgItemText(kCtlAdvancedHostname, L"Mail.Mixed.org");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.allowforward, 1u);
  EXPECT_EQ(out.defaultmailbox, L"postmaster");
  // The host name was typed in mixed case and is stored in lower case.
  EXPECT_EQ(out.directlyvisiturl, L"mail.mixed.org");
  EXPECT_EQ(out.allowregister, 1u);
}

TEST_F(DomainPages, NtDomainOfAnotherDomainIsRefused) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  server.SetReply("10315", DomainListReply({DomainItem(1, "a.org", 0, {{"authhost", "CORP"}}),
                                            DomainItem(2, "b.org")}));
  // The sheet looks for other users of an NT domain in the view it was given, so the list has to
  // be loaded first.
  ASSERT_TRUE(v.Refresh());
  CDomainSheet s(kStrModifyDomainCaption, &v);
  DomainRecord rec;
  rec.domain = L"b.org";
  s.FillPages(rec);
  Open(s, 1);
  // a.org holds it as "CORP"; the comparison ignores case.
  s.m_page5.SetDlgItemText(kCtlAdvancedNtDomain, L"corp");
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"NT domain has been using."});
  // The page value is changed directly, without a visit to the first page. A domain may keep its
  // own NT domain, and its name is matched whatever the case: A.org is a.org.
  s.m_page1.Text(kCtlBasicDomain) = L"A.org";  // the same NT domain on the domain being changed
  EXPECT_TRUE(s.SetActivePage(0));
}

TEST_F(DomainPages, QuotaPageChecksPathsAndTheDomainAdministratorsZeroQuota) {
  struct Case {
    std::wstring path;
    std::wstring message;
  };
  const std::wstring notAscii = L"The directory name must be english characters!";
  const std::wstring notAbsolute =
      L"The directory name must be an absolute path, not the same as the system directory!";
  // Empty, drive and network paths pass. A relative path, one with ".." and one under the Windows
  // or Users directory share a message, with case ignored for the directories. The last path is
  // absolute but has a letter outside ASCII, which has its own message.
  for (const Case& c : {Case{L"", L""}, Case{L"D:\\mail", L""}, Case{L"\\\\srv\\mail", L""},
                        Case{L"mail", notAbsolute}, Case{L"C:\\Windows\\mail", notAbsolute},
                        Case{L"c:\\USERS\\x", notAbsolute}, Case{L"D:\\a\\..\\b", notAbsolute},
                        Case{L"D:\\m\u00e4il", notAscii}}) {
    CDomainSheet s(kStrAddDomainCaption, nullptr);
    s.m_page1.Text(kCtlBasicDomain) = L"a.org";
    Open(s, 2);
    s.m_page2.SetDlgItemText(kCtlQuotaNetdiskPath, c.path);
    EXPECT_EQ(s.SetActivePage(0), c.message.empty()) << c.path;
    EXPECT_EQ(TakeBoxes(), c.message.empty() ? std::vector<std::wstring>{}
                                             : std::vector<std::wstring>{c.message})
        << c.path;
  }
  for (int admin : {1, 2}) {
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    rec.mailboxstorage = 1024;
    s.FillPages(rec);
    // Set before the pages are created, so that they come up with the right controls disabled.
    s.SetAdminType(admin);
    Open(s, 2);
    EXPECT_EQ(s.m_page2.IsItemEnabled(kCtlQuotaMailboxPath), admin == 1);
    // Zero is accepted from administrator type 1, while type 2, the domain administrator, has to
    // give a real limit.
    s.m_page2.SetDlgItemText(kCtlQuotaMailbox, L"0");
    EXPECT_EQ(s.SetActivePage(0), admin == 1);
    EXPECT_EQ(TakeBoxes(), admin == 1
                               ? std::vector<std::wstring>{}
                               : std::vector<std::wstring>{L"The mailbox quota can not be zero!"});
  }
}

// The expected times are built with mktime, so the test holds in the time zone it runs in. tm
// counts years from 1900 and months from 0, and a tm_isdst of -1 lets the library decide on summer
// time.
TEST_F(DomainPages, RightsExpiryIsLocalMidnightOfTheChosenDay) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  s.m_page1.Text(kCtlBasicDomain) = L"a.org";
  Open(s, 3);
  CAddDomainPage4& p = s.m_page4;
  EXPECT_FALSE(p.IsDlgButtonChecked(CAddDomainPage4::kExpiryCheck)) << "no expiry for a new domain";
  EXPECT_FALSE(p.IsItemVisible(kCtlRightsNoMailNotice));
  p.ClickItem(CAddDomainPage4::kExpiryCheck);
  // The time of day is given to show that it is dropped: 17:45:12 is stored as 00:00 of 15 March
  // 2030.
  CDateTimeCtrl(p, kCtlRightsExpiry).SetTime({2030, 3, 15, 17, 45, 12});
  ASSERT_TRUE(s.SetActivePage(0));
  std::tm tm{};
  tm.tm_year = 130;
  tm.tm_mon = 2;
  tm.tm_mday = 15;
  tm.tm_isdst = -1;
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.expiretime, std::uint64_t(std::mktime(&tm)));
  // A new domain has the netdisk box unticked, which is stored as 1.
  EXPECT_EQ(out.netdiskcontrol, 1u);
  ASSERT_TRUE(s.SetActivePage(3));
  // Past the end of the picker's range, so it is pulled back to 31 December 2050, the date built
  // below.
  CDateTimeCtrl(p, kCtlRightsExpiry).SetTime({2061, 6, 1, 0, 0, 0});
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  std::tm last{};
  last.tm_year = 150;
  last.tm_mon = 11;
  last.tm_mday = 31;
  last.tm_isdst = -1;
  EXPECT_EQ(out.expiretime, std::uint64_t(std::mktime(&last))) << "the last day the picker offers";
  ASSERT_TRUE(s.SetActivePage(3));
  // The second click on the box takes the expiry away again, and the date still in the picker is
  // ignored.
  p.ClickItem(CAddDomainPage4::kExpiryCheck);
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  EXPECT_EQ(out.expiretime, 0u) << "no date: no expiry";
  // a stored date outside the range that nobody touched is saved as it was
  CDomainSheet old(kStrModifyDomainCaption, nullptr);
  // 5 January 2015 is before the picker's range. Opening and leaving the page must not move it, or
  // saving some other setting would change when the domain expires.
  DomainRecord rec;
  rec.domain = L"a.org";
  std::tm early{};
  early.tm_year = 115;
  early.tm_mon = 0;
  early.tm_mday = 5;
  early.tm_isdst = -1;
  rec.expiretime = std::uint64_t(std::mktime(&early));
  old.FillPages(rec);
  Open(old, 3);
  ASSERT_TRUE(old.SetActivePage(0));
  old.ReadPages(out);
  EXPECT_EQ(out.expiretime, rec.expiretime);
  // The domain administrator can still change some rights of a domain, such as SMTP, but not the
  // expiry, the operation log or the netdisk.
  for (int admin : {2}) {
    CDomainSheet d(kStrModifyDomainCaption, nullptr);
    d.SetAdminType(admin);
    d.m_page1.Text(kCtlBasicDomain) = L"a.org";
    Open(d, 3);
    EXPECT_FALSE(d.m_page4.IsItemEnabled(kCtlRightsExpiry));
    EXPECT_FALSE(d.m_page4.IsItemEnabled(kCtlRightsNoOperationLog));
    EXPECT_FALSE(d.m_page4.IsItemEnabled(kCtlRightsNoNetdisk));
    EXPECT_TRUE(d.m_page4.IsItemEnabled(kCtlRightsNoSmtp));
    EXPECT_TRUE(d.m_page4.IsItemEnabled(kCtlRightsNoRemoveMail));
    d.SetActivePage(5);
    EXPECT_FALSE(d.m_page8.IsItemEnabled(kCtlFlowMaxMessageSize)) << "flow control is read-only";
    // Index 15 is the page held in m_page3.
    d.SetActivePage(15);
    EXPECT_FALSE(d.m_page3.IsItemEnabled(kCtlSettingsFilterRules));
  }
}

TEST_F(DomainPages, SendReceiveBitsAndSignatureEncoding) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  s.m_page1.Text(kCtlBasicDomain) = L"a.org";
  Open(s, 4);
  // The three receive boxes add up to 2 + 4 + 8 = 14. The send box for remote domains alone is 8.
  for (int id : {kCtlSendRecvDenyRecvOwn, kCtlSendRecvDenyRecvSystem, kCtlSendRecvDenyRecvRemote,
                 kCtlSendRecvDenySendRemote})
    s.m_page6.ClickItem(id);
  s.m_page6.SetDlgItemText(kCtlSendRecvSendExceptions, L"X.org;Y.org");
  // The signature page is at index 10. Going straight to it also leaves the send and receive page
  // and takes its boxes.
  ASSERT_TRUE(s.SetActivePage(10));
  s.m_page7.SetDlgItemText(kCtlSignatureText, L"abc");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.recvcontrol, 14u);
  EXPECT_EQ(out.sendcontrol, 8u);
  EXPECT_EQ(out.senddomainlist, L"x.org;y.org");
  EXPECT_EQ(out.signature, L"{BASE64}YWJj");

  struct Case {
    std::wstring text;
  };
  // Line ends and letters outside ASCII must survive the encoding. The empty text is stored as an
  // empty field, not as a prefix with nothing after it.
  for (const Case& c :
       {Case{L"line one\r\nline two"}, Case{L"Gr\u00fc\u00dfe \u4f60\u597d"}, Case{L""}}) {
    CDomainSheet t(kStrModifyDomainCaption, nullptr);
    t.m_page7.Text(kCtlSignatureText) = c.text;
    DomainRecord r;
    t.ReadPages(r);
    // A second sheet, so that the text can come only from the record.
    CDomainSheet back(kStrModifyDomainCaption, nullptr);
    back.FillPages(r);
    EXPECT_EQ(back.m_page7.Text(kCtlSignatureText), c.text);
    EXPECT_EQ(r.signature.empty(), c.text.empty());
  }
  CDomainSheet plain(kStrModifyDomainCaption, nullptr);
  DomainRecord r;
  r.signature = L"not encoded";
  plain.FillPages(r);
  EXPECT_EQ(plain.m_page7.Text(kCtlSignatureText), L"not encoded")
      << "a value without the prefix is taken as it is";
}

// 0 is a good name, 1 an empty one and 2 a malformed one. Digits and hyphens are accepted; two
// dots in a row, an underscore or a name without a dot are not.
TEST_F(DomainPages, CheckDomainTextOutcomes) {
  struct Case {
    const wchar_t* text;
    int want;
  };
  for (const Case& c : {Case{L"", 1}, Case{L"a.org", 0}, Case{L"mail-1.example.co", 0},
                        Case{L"a..org", 2}, Case{L"a_b.org", 2}, Case{L"org", 2}})
    EXPECT_EQ(CheckDomainText(c.text), c.want) << c.text;
}

}  // namespace
