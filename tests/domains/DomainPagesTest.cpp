// The domain sheet's pages: record -> page values -> record for each page, the unit and clamp
// rules, the data-exchange limits and the leave checks. No server is needed: the pages never
// talk to it.
#include <ctime>

#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "tests/domains/DomainFixture.h"

namespace {

class DomainPages : public DomainFixture {
 protected:
  // A sheet built offscreen (as DoModal builds it), shown on the given page.
  void Open(CDomainSheet& s, int page) {
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.SetActivePage(page));
  }
  // Leaves the active page for the first one; false when the page refused.
  static bool Leave(CDomainSheet& s) { return s.SetActivePage(0) || s.GetActiveIndex() == 0; }
};

TEST_F(DomainPages, SheetHoldsSixteenPagesInTabOrder) {
  CDomainSheet s(61260, nullptr);
  const int want[] = {147, 344, 149, 343, 356, 379, 382, 403, 401, 402, 366, 414, 413, 405, 457, 287};
  ASSERT_EQ(s.GetPageCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.GetPage(i)->TemplateId(), want[i]) << i;
  ASSERT_TRUE(s.Create());
  EXPECT_EQ(s.GetWindowText(), L"Add Domain");
  EXPECT_FALSE(s.IsItemVisible(ID_APPLY_NOW)) << "OK and Cancel only";
  EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
  s.m_page1.SetDlgItemText(1032, L"a.org");
  for (int i = 1; i < 16; ++i) EXPECT_TRUE(s.SetActivePage(i)) << i;
}

// Every page: a stored record goes through the page untouched when the page is never opened,
// and the values the page shows are the form's defaults.
TEST_F(DomainPages, RecordThroughPagesNeverOpenedComesBackUnchanged) {
  DomainRecord in;
  in.domain = L"a.org"; in.description = L"d"; in.pwdencrypt = 4;
  in.mailboxstorage = 3 << 20; in.netdiskstorage = 1536; in.mailboxtotal = 77;
  in.publicuserinfo = 1; in.everyonegroup = 1; in.authhost = L"CORP"; in.allowforward = 1;
  in.defaultmailbox = L"catch"; in.mailquota = 1025; in.ftpquota = 0; in.mailcount = 5;
  in.mailstorepath = L"D:\\mail"; in.sendcontrol = 0x1F; in.recvcontrol = 0x21;
  in.senddomainlist = L"x.org;y.org"; in.netdiskcontrol = 2; in.calendarcontrol = 1;
  in.notebookcontrol = 0; in.autoforward = 1; in.smsnotify = 1; in.expiretime = 1900000000;
  in.maxmsgsize = 10485760; in.localsize = 2097152; in.remotesize = 1000; in.chgpassword = 0x16;
  in.pwdexpiredays = 45; in.pwdlevel = 0x105; in.pwdlength = 10; in.pwdhistory = 3;
  in.pop3maxmailsize = 2048; in.signature = L"{base64}YWJj"; in.signformat = 1;
  in.thirdauth = L"ldap||h||389||0||u||||dn||f"; in.dkimkey = L"mail||KEY"; in.syncapi = L"adsi||x";
  CDomainSheet s(61364, nullptr);
  s.FillPages(in);
  EXPECT_EQ(s.m_page2.Text(1041), L"1025");
  EXPECT_EQ(s.m_page2.Index(1153), 3) << "1025 bytes show in B";
  EXPECT_EQ(s.m_page2.Text(1042), L"0");
  EXPECT_EQ(s.m_page2.Index(1154), 0) << "0 shows in GB";
  EXPECT_EQ(s.m_page1.Text(1187), L"3");
  EXPECT_EQ(s.m_page1.Index(1188), 0);
  EXPECT_EQ(s.m_page1.Text(1191), L"1536");
  EXPECT_EQ(s.m_page1.Index(1192), 2);
  EXPECT_EQ(s.m_page4.Index(1451), 1) << "netdisk 2 ticks Disable netdisk";
  EXPECT_EQ(s.m_page4.Index(1452), 0);
  EXPECT_EQ(s.m_page4.Index(1454), 1);
  EXPECT_EQ(s.m_page6.GetSendControl(), 0xE);
  EXPECT_EQ(s.m_page6.GetRecvControl(), 0);
  EXPECT_EQ(s.m_page7.Text(1119), L"abc") << "lower-case prefix";
  EXPECT_EQ(s.m_page8.Text(1039), L"10");
  EXPECT_EQ(s.m_page8.Index(1153), 0);
  EXPECT_EQ(s.m_page8.Text(1042), L"2");
  EXPECT_EQ(s.m_page8.Index(1154), 0) << "2097152 KB is 2 GB";
  EXPECT_EQ(s.m_page8.Text(1044), L"1000");
  EXPECT_EQ(s.m_page8.Index(1155), 2);
  EXPECT_EQ(s.m_page9.GetChgPassword(), 0x6);
  EXPECT_EQ(s.m_page9.GetPwdLevel(), 0x105);
  EXPECT_EQ(s.m_page3.Text(1042), L"2");
  EXPECT_EQ(s.m_page3.Index(1153), 1);

  DomainRecord out;
  s.ReadPages(out);
  DomainRecord want = in;
  want.netdiskcontrol = 0;  // a "Disable" box stores 0 when ticked
  want.signature = L"{BASE64}YWJj";
  EXPECT_EQ(out.domain, want.domain);
  EXPECT_EQ(out.mailboxstorage, want.mailboxstorage);
  EXPECT_EQ(out.netdiskstorage, want.netdiskstorage);
  EXPECT_EQ(out.mailquota, want.mailquota);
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
  EXPECT_EQ(carried.sendcontrol, 0x1Fu) << "bits the pages do not show are kept";
  EXPECT_EQ(carried.recvcontrol, 0x21u);
  EXPECT_EQ(carried.chgpassword, 0x16u);
}

TEST_F(DomainPages, SizesWithUnitsAndTheirTypingLimits) {
  // stored value -> shown text and unit -> typed back
  struct Case { std::uint64_t mailquota; std::wstring text; int unit; };
  for (const Case& c : {Case{0, L"0", 0}, Case{1610612736, L"1536", 1}, Case{1025, L"1025", 3},
                        Case{1ull << 30, L"1", 0}, Case{3072, L"3", 2},
                        Case{1000ull << 30, L"1000", 0}}) {
    CDomainSheet s(61364, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    rec.mailquota = c.mailquota;
    s.FillPages(rec);
    EXPECT_EQ(s.m_page2.Text(1041), c.text) << c.mailquota;
    EXPECT_EQ(s.m_page2.Index(1153), c.unit) << c.mailquota;
    Open(s, 2);
    EXPECT_EQ(s.m_page2.GetDlgItemText(1041), c.text) << "a long stored value is not cut";
    ASSERT_TRUE(Leave(s)) << c.mailquota;
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(out.mailquota, c.mailquota);
  }
  // a stored value longer than its unit's limit opens whole; changed, it must fit the limit
  {
    CDomainSheet s(61364, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    rec.mailquota = 1000ull << 30;
    s.FillPages(rec);
    Open(s, 2);
    s.m_page2.SetDlgItemText(1041, L"1001");
    EXPECT_FALSE(s.SetActivePage(0));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Enter no more than 3 characters."});
  }
  // switching units cuts the typed number without converting it
  CDomainSheet s(61260, nullptr);
  s.m_page1.Text(1032) = L"a.org";
  Open(s, 2);
  s.m_page2.SelectComboItem(1153, 3);
  s.m_page2.SetDlgItemText(1041, L"123456");
  s.m_page2.SelectComboItem(1153, 0);
  EXPECT_EQ(s.m_page2.GetDlgItemText(1041), L"123");
  s.SetActivePage(0);
  s.m_page1.SelectComboItem(1188, 2);
  s.m_page1.SetDlgItemText(1187, L"123456789");
  s.m_page1.SelectComboItem(1188, 0);
  EXPECT_EQ(s.m_page1.GetDlgItemText(1187), L"1234");
  s.m_page1.SelectComboItem(1188, 2);
  EXPECT_EQ(s.m_page1.GetDlgItemText(1187), L"1234");
  s.m_page1.SetDlgItemText(1032, L"a.org");
  ASSERT_TRUE(s.SetActivePage(2));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.mailboxstorage, 1234u);
  EXPECT_EQ(out.mailquota, 123ull << 30);
}

// Every size field: stored value -> text and unit shown -> the same value read back.
TEST_F(DomainPages, EverySizeFieldShowsItsLargestExactUnit) {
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
  auto setMsg = [](DomainRecord& r, std::uint64_t v) { r.maxmsgsize = std::uint32_t(v); };
  auto getMsg = [](const DomainRecord& r) -> std::uint64_t { return r.maxmsgsize; };
  auto setLocal = [](DomainRecord& r, std::uint64_t v) { r.localsize = std::uint32_t(v); };
  auto getLocal = [](const DomainRecord& r) -> std::uint64_t { return r.localsize; };
  auto setPop3 = [](DomainRecord& r, std::uint64_t v) { r.pop3maxmailsize = std::uint32_t(v); };
  auto getPop3 = [](const DomainRecord& r) -> std::uint64_t { return r.pop3maxmailsize; };
  auto setCap = [](DomainRecord& r, std::uint64_t v) { r.netdiskstorage = v; };
  auto getCap = [](const DomainRecord& r) -> std::uint64_t { return r.netdiskstorage; };
  const Case cases[] = {
      {"maxmsgsize", setMsg, getMsg, msg, 1039, 1153, 10485760, L"10", 0},
      {"maxmsgsize", setMsg, getMsg, msg, 1039, 1153, 2048, L"2", 1},
      {"maxmsgsize", setMsg, getMsg, msg, 1039, 1153, 1536, L"1536", 2},
      {"maxmsgsize", setMsg, getMsg, msg, 1039, 1153, 0, L"0", 0},
      {"localsize", setLocal, getLocal, msg, 1042, 1154, 2097152, L"2", 0},
      {"localsize", setLocal, getLocal, msg, 1042, 1154, 3072, L"3", 1},
      {"localsize", setLocal, getLocal, msg, 1042, 1154, 1000, L"1000", 2},
      {"localsize", setLocal, getLocal, msg, 1042, 1154, 0, L"0", 1},
      {"pop3maxmailsize", setPop3, getPop3, pop3, 1042, 1153, 0, L"0", 0},
      {"pop3maxmailsize", setPop3, getPop3, pop3, 1042, 1153, 2000u << 20, L"2000", 0},
      {"pop3maxmailsize", setPop3, getPop3, pop3, 1042, 1153, 1023, L"1023", 2},
      {"netdiskstorage", setCap, getCap, basic, 1191, 1192, 5u << 20, L"5", 0},
      {"netdiskstorage", setCap, getCap, basic, 1191, 1192, 0, L"0", 0},
      {"netdiskstorage", setCap, getCap, basic, 1191, 1192, 1025, L"1025", 2},
  };
  for (const Case& c : cases) {
    CDomainSheet s(61364, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    c.store(rec, c.stored);
    s.FillPages(rec);
    CDomainPage& p = c.page(s);
    EXPECT_EQ(p.Text(c.edit), c.text) << c.what << " " << c.stored;
    EXPECT_EQ(p.Index(c.unit), c.shownUnit) << c.what << " " << c.stored;
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(c.load(out), c.stored) << c.what;
  }
}

TEST_F(DomainPages, FlowControlSizesAreRangeCheckedIn32Bits) {
  CDomainSheet s(61260, nullptr);
  s.m_page1.Text(1032) = L"a.org";
  Open(s, 5);
  CAddDomainPage8& p = s.m_page8;
  EXPECT_EQ(p.ComboGetText(1154, p.ComboGetCurSel(1154)), L"MB") << "0 shows in MB";
  p.SelectComboItem(1153, 1);
  p.SetDlgItemText(1039, L"12345");
  ASSERT_TRUE(Leave(s));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.maxmsgsize, 12641280u);
  // 5000 MB per message does not fit 32 bits: refused, not wrapped
  s.SetActivePage(5);
  p.SelectComboItem(1153, 0);
  p.SetDlgItemText(1039, L"5000");
  ui.ClearBoxes();
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The number is too large. Enter no more than 4095."});
  p.SetDlgItemText(1039, L"4095");
  p.SelectComboItem(1154, 0);
  p.SetDlgItemText(1042, L"4096");  // 4096 GB per day in kilobytes overflows as well
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes().size(), 1u);
  p.SetDlgItemText(1042, L"4095");
  p.SetDlgItemText(1045, L"12345");
  EXPECT_EQ(p.GetDlgItemText(1045), L"1234") << "the edit takes four characters";
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  EXPECT_EQ(out.maxmsgsize, 4095u << 20);
  EXPECT_EQ(out.localsize, 4095u << 20);
  EXPECT_EQ(out.maxrcpt, 1234u);
}

TEST_F(DomainPages, PasswordPolicyClampsAndPresets) {
  // typed -> stored
  struct Case { std::wstring days, length, history; std::uint32_t d, l, h; };
  for (const Case& c : {Case{L"0", L"0", L"0", 30, 4, 1}, Case{L"999", L"32", L"20", 999, 32, 20},
                        Case{L"", L"33", L"21", 30, 32, 20}, Case{L"1", L"3", L"1", 1, 4, 1}}) {
    CDomainSheet s(61260, nullptr);
    s.m_page9.Text(1771) = c.days;
    s.m_page9.Text(1665) = c.length;
    s.m_page9.Text(1666) = c.history;
    DomainRecord out;
    s.ReadPages(out);
    EXPECT_EQ(out.pwdexpiredays, c.d) << c.days;
    EXPECT_EQ(out.pwdlength, c.l) << c.length;
    EXPECT_EQ(out.pwdhistory, c.h) << c.history;
  }
  // stored level -> boxes
  struct Level { std::uint32_t stored; int rules; };
  for (const Level& l : {Level{0, 0xE7}, Level{1, 0xEF}, Level{2, 0xFF}, Level{3, 0},
                         Level{7, 0xEF}, Level{0x105, 0x05}}) {
    CDomainSheet s(61364, nullptr);
    DomainRecord rec;
    rec.pwdlevel = l.stored;
    s.FillPages(rec);
    EXPECT_EQ(s.m_page9.GetPwdLevel(), 0x100 | l.rules) << l.stored;
  }
  // a stored 0 opens as the default of its rule; a short length is refused when ticked
  CDomainSheet s(61364, nullptr);
  DomainRecord rec;
  rec.domain = L"a.org";
  rec.pwdlevel = 0x101;
  rec.chgpassword = 1;
  s.FillPages(rec);
  Open(s, 6);
  CAddDomainPage9& p = s.m_page9;
  EXPECT_EQ(p.GetDlgItemText(1771), L"30");
  EXPECT_EQ(p.GetDlgItemText(1665), L"8");
  EXPECT_FALSE(p.IsItemEnabled(1766)) << "cannot change: the must-change rules are off";
  p.ClickItem(1768);
  EXPECT_TRUE(p.IsItemEnabled(1766));
  p.ClickItem(1767);
  EXPECT_FALSE(p.IsItemEnabled(1768));
  p.SetDlgItemText(1665, L"3");
  ui.ClearBoxes();
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The password length must be more than 4 characters."});
  p.ClickItem(2049);
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.pwdlength, 4u);
  EXPECT_EQ(out.pwdlevel, 0x100u);
  EXPECT_EQ(out.chgpassword, 2u);
}

TEST_F(DomainPages, BasicAndAdvancedLeaveChecks) {
  CDomainSheet s(61260, nullptr);
  Open(s, 0);
  struct Case { std::wstring domain; std::wstring message; };
  for (const Case& c : {Case{L"", L"Domain field can't be empty."},
                        Case{L"bad_name.org", L"Domain contains invalid characters."},
                        Case{L"nodot", L"Domain contains invalid characters."}}) {
    s.m_page1.SetDlgItemText(1032, c.domain);
    ui.ClearBoxes();
    EXPECT_FALSE(s.SetActivePage(1)) << c.domain;
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.message});
    EXPECT_EQ(s.GetActiveIndex(), 0);
  }
  s.m_page1.SetDlgItemText(1032, L"Mixed.ORG");
  ASSERT_TRUE(s.SetActivePage(1));
  CAddDomainPage5& p = s.m_page5;
  EXPECT_EQ(p.GetDlgItemText(1108), L"@mixed.org") << "typed letters become lower case";
  EXPECT_FALSE(p.IsItemEnabled(1105));
  EXPECT_FALSE(p.IsItemEnabled(1172));
  p.ClickItem(1171);
  EXPECT_TRUE(p.IsItemEnabled(1172) && p.IsItemEnabled(1173));
  p.ClickItem(1071);
  EXPECT_TRUE(p.IsItemEnabled(1105));
  for (auto [box, message] : {std::pair<std::wstring, std::wstring>{L"", L"The mailbox of receiving invalid mail address can't be empty."},
                              {L"a b", L"The mailbox of receiving invalid mail address contains unexpected characters."}}) {
    p.SetDlgItemText(1105, box);
    EXPECT_FALSE(s.SetActivePage(0));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{message});
  }
  p.SetDlgItemText(1105, L"postmaster");
  p.SetDlgItemText(1040, std::wstring(129, L'h'));
  EXPECT_EQ(p.GetDlgItemText(1040).size(), 128u) << "the host name edit takes what the element holds";
  p.SetDlgItemText(1040, L"Mail.Mixed.org");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.allowforward, 1u);
  EXPECT_EQ(out.defaultmailbox, L"postmaster");
  EXPECT_EQ(out.directlyvisiturl, L"mail.mixed.org");
  EXPECT_EQ(out.allowregister, 1u);
}

TEST_F(DomainPages, NtDomainOfAnotherDomainIsRefused) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  server.SetReply("10315", DomainListReply({DomainItem(1, "a.org", 0, {{"authhost", "CORP"}}),
                                            DomainItem(2, "b.org")}));
  ASSERT_TRUE(v.Refresh());
  CDomainSheet s(61364, &v);
  DomainRecord rec;
  rec.domain = L"b.org";
  s.FillPages(rec);
  Open(s, 1);
  s.m_page5.SetDlgItemText(1039, L"corp");
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"NT domain has been using."});
  s.m_page1.Text(1032) = L"A.org";  // the same NT domain on the domain being changed
  EXPECT_TRUE(s.SetActivePage(0));
}

TEST_F(DomainPages, QuotaPageChecksPathsAndTheDomainAdministratorsZeroQuota) {
  struct Case { std::wstring path; std::wstring message; };
  const std::wstring notAscii = L"The directory name must be english characters!";
  const std::wstring notAbsolute =
      L"The directory name must be an absolute path, not the same as the system directory!";
  for (const Case& c : {Case{L"", L""}, Case{L"D:\\mail", L""}, Case{L"\\\\srv\\mail", L""},
                        Case{L"mail", notAbsolute}, Case{L"C:\\Windows\\mail", notAbsolute},
                        Case{L"c:\\USERS\\x", notAbsolute}, Case{L"D:\\a\\..\\b", notAbsolute},
                        Case{L"D:\\m\u00e4il", notAscii}}) {
    CDomainSheet s(61260, nullptr);
    s.m_page1.Text(1032) = L"a.org";
    Open(s, 2);
    s.m_page2.SetDlgItemText(1590, c.path);
    EXPECT_EQ(s.SetActivePage(0), c.message.empty()) << c.path;
    EXPECT_EQ(TakeBoxes(), c.message.empty() ? std::vector<std::wstring>{}
                                             : std::vector<std::wstring>{c.message}) << c.path;
  }
  for (int admin : {1, 2}) {
    CDomainSheet s(61364, nullptr);
    DomainRecord rec;
    rec.domain = L"a.org";
    rec.mailboxstorage = 1024;
    s.FillPages(rec);
    s.SetAdminType(admin);
    Open(s, 2);
    EXPECT_EQ(s.m_page2.IsItemEnabled(1046), admin == 1);
    s.m_page2.SetDlgItemText(1041, L"0");
    EXPECT_EQ(s.SetActivePage(0), admin == 1);
    EXPECT_EQ(TakeBoxes(), admin == 1 ? std::vector<std::wstring>{}
                                      : std::vector<std::wstring>{L"The mailbox quota can not be zero!"});
  }
}

TEST_F(DomainPages, RightsExpiryIsLocalMidnightOfTheChosenDay) {
  CDomainSheet s(61260, nullptr);
  s.m_page1.Text(1032) = L"a.org";
  Open(s, 3);
  CAddDomainPage4& p = s.m_page4;
  EXPECT_FALSE(p.IsDlgButtonChecked(CAddDomainPage4::kExpiryCheck)) << "no expiry for a new domain";
  EXPECT_FALSE(p.IsItemVisible(1446));
  p.ClickItem(CAddDomainPage4::kExpiryCheck);
  CDateTimeCtrl(p, 1469).SetTime({2030, 3, 15, 17, 45, 12});
  ASSERT_TRUE(s.SetActivePage(0));
  std::tm tm{};
  tm.tm_year = 130; tm.tm_mon = 2; tm.tm_mday = 15; tm.tm_isdst = -1;
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.expiretime, std::uint64_t(std::mktime(&tm)));
  EXPECT_EQ(out.netdiskcontrol, 1u);
  ASSERT_TRUE(s.SetActivePage(3));
  CDateTimeCtrl(p, 1469).SetTime({2061, 6, 1, 0, 0, 0});
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  std::tm last{};
  last.tm_year = 150; last.tm_mon = 11; last.tm_mday = 31; last.tm_isdst = -1;
  EXPECT_EQ(out.expiretime, std::uint64_t(std::mktime(&last))) << "the last day the picker offers";
  ASSERT_TRUE(s.SetActivePage(3));
  p.ClickItem(CAddDomainPage4::kExpiryCheck);
  ASSERT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  EXPECT_EQ(out.expiretime, 0u) << "no date: no expiry";
  // a stored date outside the range that nobody touched is saved as it was
  CDomainSheet old(61364, nullptr);
  DomainRecord rec;
  rec.domain = L"a.org";
  std::tm early{};
  early.tm_year = 115; early.tm_mon = 0; early.tm_mday = 5; early.tm_isdst = -1;
  rec.expiretime = std::uint64_t(std::mktime(&early));
  old.FillPages(rec);
  Open(old, 3);
  ASSERT_TRUE(old.SetActivePage(0));
  old.ReadPages(out);
  EXPECT_EQ(out.expiretime, rec.expiretime);
  for (int admin : {2}) {
    CDomainSheet d(61364, nullptr);
    d.SetAdminType(admin);
    d.m_page1.Text(1032) = L"a.org";
    Open(d, 3);
    EXPECT_FALSE(d.m_page4.IsItemEnabled(1469));
    EXPECT_FALSE(d.m_page4.IsItemEnabled(1547));
    EXPECT_FALSE(d.m_page4.IsItemEnabled(1451));
    EXPECT_TRUE(d.m_page4.IsItemEnabled(1453));
    EXPECT_TRUE(d.m_page4.IsItemEnabled(1062));
    d.SetActivePage(5);
    EXPECT_FALSE(d.m_page8.IsItemEnabled(1039)) << "flow control is read-only";
    d.SetActivePage(15);
    EXPECT_FALSE(d.m_page3.IsItemEnabled(1046));
  }
}

TEST_F(DomainPages, SendReceiveBitsAndSignatureEncoding) {
  CDomainSheet s(61260, nullptr);
  s.m_page1.Text(1032) = L"a.org";
  Open(s, 4);
  for (int id : {1060, 1446, 1447, 1059}) s.m_page6.ClickItem(id);
  s.m_page6.SetDlgItemText(1566, L"X.org;Y.org");
  ASSERT_TRUE(s.SetActivePage(10));
  s.m_page7.SetDlgItemText(1119, L"abc");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.recvcontrol, 14u);
  EXPECT_EQ(out.sendcontrol, 8u);
  EXPECT_EQ(out.senddomainlist, L"x.org;y.org");
  EXPECT_EQ(out.signature, L"{BASE64}YWJj");

  struct Case { std::wstring text; };
  for (const Case& c : {Case{L"line one\r\nline two"}, Case{L"Gr\u00fc\u00dfe \u4f60\u597d"}, Case{L""}}) {
    CDomainSheet t(61364, nullptr);
    t.m_page7.Text(1119) = c.text;
    DomainRecord r;
    t.ReadPages(r);
    CDomainSheet back(61364, nullptr);
    back.FillPages(r);
    EXPECT_EQ(back.m_page7.Text(1119), c.text);
    EXPECT_EQ(r.signature.empty(), c.text.empty());
  }
  CDomainSheet plain(61364, nullptr);
  DomainRecord r;
  r.signature = L"not encoded";
  plain.FillPages(r);
  EXPECT_EQ(plain.m_page7.Text(1119), L"not encoded") << "a value without the prefix is taken as it is";
}

TEST_F(DomainPages, CheckDomainTextOutcomes) {
  struct Case { const wchar_t* text; int want; };
  for (const Case& c : {Case{L"", 1}, Case{L"a.org", 0}, Case{L"mail-1.example.co", 0},
                        Case{L"a..org", 2}, Case{L"a_b.org", 2}, Case{L"org", 2}})
    EXPECT_EQ(CheckDomainText(c.text), c.want) << c.text;
}

}  // namespace
