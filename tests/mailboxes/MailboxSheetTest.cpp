// The mailbox sheet and the view's Add and Modify against the stand-in mailbox server:
// the domain's limits before and after the sheet, the exact requests, the refusals and
// what the view, its caches and the domain's usage show afterwards.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/mailboxes/MailboxSheet.h"
#include "admin/mailboxes/MailboxSheetIds.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;

// ---- the rules without a window ------------------------------------------------------------

DomainRecord Limits(std::uint64_t storage, std::uint64_t used, std::uint64_t netdisk = 0,
                    std::uint64_t netdiskUsed = 0) {
  DomainRecord d;
  d.domain = L"example.com";
  d.mailboxstorage = storage;
  d.usedmailboxstorage = used;
  d.netdiskstorage = netdisk;
  d.usednetdiskstorage = netdiskUsed;
  return d;
}

TEST(MailboxSheetRules, CapacityBeforeTheWizard) {
  DomainRecord d;
  EXPECT_EQ(AddCapacityRefusal(d), 0) << "no limits";
  d.mailboxtotal = 5;
  d.usedmailboxtotal = 4;
  EXPECT_EQ(AddCapacityRefusal(d), 0);
  d.usedmailboxtotal = 5;
  EXPECT_EQ(AddCapacityRefusal(d), kStrMailboxTotalReached);
  d.usedmailboxtotal = 0;
  d.mailboxstorage = 100;
  d.usedmailboxstorage = 100;
  EXPECT_EQ(AddCapacityRefusal(d), kStrMailboxStorageReached);
}

TEST(MailboxSheetRules, QuotaAgainstTheDomainStorage) {
  struct Case {
    const char* what;
    DomainRecord domain;
    std::uint64_t mail, ftp;
    std::uint32_t netdiskOn;
    int admin;
    std::uint64_t oldMail, oldFtp;
    int expected;
  };
  const Case cases[] = {
      {"exactly fills", Limits(1000, 400), 600 * 1024, 0, 0, 1, 0, 0, 0},
      {"one kilobyte more", Limits(1000, 400), 601 * 1024, 0, 0, 1, 0, 0,
       kStrMailboxStorageReached},
      {"bytes under a kilobyte do not count", Limits(1000, 400), 600 * 1024 + 1023, 0, 0, 1, 0,
       0, 0},
      {"unlimited for a super administrator", Limits(1000, 400), 0, 0, 0, 1, 0, 0, 0},
      {"zero for a domain administrator", Limits(1000, 400), 0, 0, 0, 2, 0, 0,
       kStrSheetQuotaMailZero},
      {"zero without a storage limit", Limits(0, 400), 0, 0, 0, 2, 0, 0, 0},
      {"netdisk off: never checked", Limits(0, 0, 10, 10), 0, 999 * kMB, 0, 2, 0, 0, 0},
      {"netdisk on and over", Limits(0, 0, 100, 50), 0, 51 * 1024, 1, 1, 0, 0,
       kStrNetdiskStorageReached},
      {"netdisk zero for a domain administrator", Limits(0, 0, 100, 50), 0, 0, 1, 2, 0, 0,
       kStrSheetQuotaNetdiskZero},
      // a change counts its signed difference: the domain is already over its storage
      {"lowered by 200 KB", Limits(1000, 1100), 800 * 1024, 0, 0, 1, 1000 * 1024, 0, 0},
      {"lowered by 50 KB", Limits(1000, 1100), 950 * 1024, 0, 0, 1, 1000 * 1024, 0,
       kStrMailboxStorageReached},
      {"raised past the free storage", Limits(1000, 900), 201 * 1024, 0, 0, 1, 100 * 1024, 0,
       kStrMailboxStorageReached},
      {"netdisk 100 MB to 150 MB with 60 MB free", Limits(0, 0, 1024 * 1024, 1024 * 1024 - 61440),
       0, 150 * kMB, 1, 1, 0, 100 * kMB, 0},
  };
  for (const Case& c : cases) {
    UserInfoRecord u;
    u.mailquota = c.mail;
    u.ftpquota = c.ftp;
    u.netdiskcontrol = c.netdiskOn;
    EXPECT_EQ(QuotaRefusal(c.domain, u, c.admin, c.oldMail, c.oldFtp), c.expected) << c.what;
  }
}

TEST(MailboxSheetRules, DefaultGroupAndFailureTexts) {
  RegisterAdminResources();
  RegisterMailboxArea();
  DomainRecord d;
  d.domain = L"other.org";
  EXPECT_TRUE(DefaultGroups(d, false).empty()) << "the domain has no everyone group";
  d.everyonegroup = 1;
  ASSERT_EQ(DefaultGroups(d, false).size(), 1u);
  EXPECT_EQ(DefaultGroups(d, false)[0].name, L"everyone");
  EXPECT_EQ(DefaultGroups(d, false)[0].domain, L"other.org");
  EXPECT_TRUE(DefaultGroups(d, true).empty()) << "a mailbox of that name exists";
  d.type = 1;
  EXPECT_EQ(DefaultGroups(d, false)[0].domain, L"") << "the primary domain";

  EXPECT_EQ(AddFailureText(2, L"bob"), L"Add user failed.User (bob) already exists.");
  EXPECT_EQ(AddFailureText(104, L"bob"),
            L"Add user failed.Group (bob) already exists on the master sever.");
  EXPECT_EQ(AddFailureText(101, L"bob"), L"Add user failed.The master server failed!");
  EXPECT_EQ(AddFailureText(7, L"bob"), L"Add user failed.");
}

TEST(MailboxSheetRules, StatusAndPasswordStampsOfAChange) {
  DomainRecord d;
  d.chgpassword = 4;
  UserInfoRecord loaded;
  loaded.name = L"anna";
  loaded.password = L"{md5}abc";
  loaded.status = 2;
  loaded.pausetime = 77;
  loaded.lastchgpwdtime = 55;

  UserInfoRecord u = loaded;
  u.status = 0;
  u.password = L"typed";
  EXPECT_TRUE(ApplyChangeRules(u, loaded, d, false, 1000)) << "leaves Pending";
  EXPECT_EQ(u.password, L"{md5}abc") << "no new password: the stored text";
  EXPECT_EQ(u.lastchgpwdtime, 0u);
  EXPECT_EQ(u.pausetime, 77u);
  EXPECT_EQ(u.chgpassword, 0u);
  EXPECT_EQ(u.pwdexpiredays, 30u);

  u = loaded;
  u.status = 3;
  u.password = L"new";
  EXPECT_TRUE(ApplyChangeRules(u, loaded, d, true, 1000)) << "Pending to Pause leaves Pending";
  EXPECT_EQ(u.pausetime, 1000u) << "paused now";
  EXPECT_EQ(u.password, L"new");
  EXPECT_EQ(u.lastchgpwdtime, 1000u);
  EXPECT_EQ(u.chgpassword, 4u) << "the domain makes a new password change at logon";

  UserInfoRecord paused = loaded;
  paused.status = 3;
  u = paused;
  u.chgpassword = 1;  // cannot change
  u.pwdexpiredays = 5000;
  EXPECT_FALSE(ApplyChangeRules(u, paused, d, true, 1000));
  EXPECT_EQ(u.pausetime, 77u) << "Pause to Pause keeps the time";
  EXPECT_EQ(u.chgpassword, 1u);
  EXPECT_EQ(u.pwdexpiredays, 999u);
}

// ---- the commands against the stand-in ------------------------------------------------------

class MailboxSheetTest : public MailboxFixture {
 protected:
  CUserView& Ready(int adminType = kSuperAdmin, std::vector<std::wstring> range = {}) {
    CUserView& v = View(OpenFrame(adminType, std::move(range)));
    EXPECT_TRUE(v.Refresh());
    ui.ClearBoxes();
    return v;
  }
  static void Choose(CUserView& v, const std::wstring& domain) {
    v.SelectComboItem(kCtlUserDomain, v.ComboFindString(kCtlUserDomain, domain));
  }
  static void Select(CUserView& v, const std::wstring& name) {
    v.List().ClearSelection();
    for (int r = 0; r < int(v.ShownRows().size()); ++r)
      if (v.ShownRows()[size_t(r)].name == name) v.List().SelectRow(r);
  }
  static DomainRecord DomainOf(CUserView& v, const std::wstring& name) {
    DomainRecord d;
    v.FindDomainRecord(name, d);
    return d;
  }
  // The wizard: a name and a password typed on the General page, then Finish there.
  void FinishWith(const std::wstring& name, std::function<void(CUserSheet&)> more = {}) {
    ui.OnModal<CUserSheet>([name, more](CUserSheet& s) {
      s.m_page1.SetDlgItemText(kCtlGeneralName, name);
      s.m_page1.SetDlgItemText(kCtlGeneralPassword, L"Secret#2026x");
      if (more) more(s);
      s.ClickItem(ID_WIZFINISH);
    });
  }
  void Ok(std::function<void(CUserSheet&)> fill = {}) {
    ui.OnModal<CUserSheet>([fill](CUserSheet& s) {
      if (fill) fill(s);
      s.ClickItem(IDOK);
    });
  }
  std::vector<std::string> SheetRequests() {
    std::vector<std::string> out;
    for (auto& r : state->Handled())
      if (r.code == "10410" || r.code == "10412" || r.code == "10413" || r.code == "11912" ||
          r.code == "11915")
        out.push_back(r.code);
    return out;
  }
};

TEST_F(MailboxSheetTest, TheWizardAndTheSheetHoldTheirPagesInOrderWithoutApply) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  CUserView& v = Ready();
  const std::vector<int> order = {157, 216, 158, 160, 159, 353, 377, 383, 362, 342, 404};
  for (bool add : {true, false}) {
    CUserSheet s(add ? kStrAddUserCaption : kStrModifyUserCaption, &v, 0, add);
    ASSERT_TRUE(s.Create());
    std::vector<int> shown;
    for (int i = 0; i < s.GetPageCount(); ++i) shown.push_back(s.GetPage(i)->TemplateId());
    std::vector<int> expected = order;
    if (!add)
      for (int form : {kFormUserStatus, kFormUserSendList, kFormUserRecvList,
                       kFormUserAccessList, kFormUserDeleteList, kFormUserPwdChangeList})
        expected.push_back(form);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(s.GetWindowText(), add ? L"Add User" : L"Modify User");
    EXPECT_FALSE(s.HasItem(ID_APPLY_NOW) && s.IsItemVisible(ID_APPLY_NOW));
    if (add) {
      EXPECT_EQ(s.GetDlgItemText(ID_WIZFINISH), L"Finish");
      EXPECT_EQ(s.GetDlgItemText(ID_WIZNEXT), L"Next >");
      EXPECT_EQ(s.GetDlgItemText(ID_WIZBACK), L"< Back");
      // Finish beside Next on the first page and on every other
      for (int i = 0; i < s.GetPageCount(); ++i) {
        ASSERT_TRUE(s.SetActivePage(i));
        EXPECT_TRUE(s.IsItemVisible(ID_WIZFINISH) && s.IsItemEnabled(ID_WIZFINISH)) << i;
        EXPECT_EQ(s.IsItemEnabled(ID_WIZNEXT), i + 1 < s.GetPageCount()) << i;
      }
    } else {
      EXPECT_EQ(s.GetDlgItemText(IDOK), L"OK");
      EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
    }
  }
}

TEST_F(MailboxSheetTest, AddIsRefusedBeforeTheWizardWhenTheDomainIsFull) {
  state->AddDomain({"example.com", 1, "", 5, 0, 0, {{"mailboxtotal", "5"}}});
  state->AddDomain({"other.org", 0, "", 0, 2048, 0, {{"mailboxstorage", "2048"}}});
  CUserView& v = Ready();
  v.DispatchCommand(kCtlUserAdd);
  Choose(v, L"other.org");
  v.DispatchCommand(kCmdUserAdd);
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{
                L"In this domain, the number of mailboxes has reached to the domain limited.",
                L"In this domain, the quota of mailboxes has reached to the domain limited."}));
  EXPECT_TRUE(SheetRequests().empty()) << "nothing sent, no wizard";
}

TEST_F(MailboxSheetTest, AddSendsTheMailboxAndItsGroupsAndTheViewFollows) {
  state->AddDomain({"example.com", 1, "", 1, 1024, 0,
                    {{"mailboxstorage", "525312"}, {"mailquota", "1073741824"},
                     {"everyonegroup", "1"}, {"mailboxtotal", "10"}}});
  state->AddMailbox("*", Mbx(1, "anna", {{"company", "Acme"}}));
  CUserView& v = Ready();
  std::wstring shownQuota;
  int shownUnit = -1;
  FinishWith(L"bob", [&](CUserSheet& s) {
    // 1 GB default, 524288 KB free: the default is lowered to what is free
    ASSERT_TRUE(s.SetActivePage(3));
    shownQuota = s.m_page4.GetDlgItemText(kCtlUserQuotaMail);
    shownUnit = s.m_page4.ComboGetCurSel(kCtlUserQuotaMailUnit);
    ASSERT_TRUE(s.SetActivePage(1));
    s.m_page6.SetDlgItemText(kCtlInfoCompany, L"Zeta");
    ASSERT_TRUE(s.SetActivePage(0));
  });
  v.OnAddMailbox();
  EXPECT_EQ(shownQuota, L"512");
  EXPECT_EQ(shownUnit, 1) << "MB";
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(Count("10410"), 1u);
  const StandInRequest add = state->Handled("10410")[0];
  EXPECT_EQ(add.elements.size(), 78u);
  EXPECT_EQ(add.Value("name"), "bob");
  EXPECT_TRUE(add.Has("domain"));
  EXPECT_EQ(add.Value("domain"), "") << "the primary domain";
  EXPECT_EQ(add.Value("sendcongratsmail"), "1");
  EXPECT_EQ(add.Value("password"), "Secret#2026x");
  EXPECT_EQ(add.Value("mailquota"), std::to_string(512 * kMB));
  EXPECT_TRUE(add.codeEnciphered);
  ASSERT_EQ(Count("11912"), 1u);
  EXPECT_EQ(state->Handled("11912")[0].Value("userid"), "bob");
  EXPECT_EQ(state->Handled("11912")[0].Value("usergroup"), "everyone");
  EXPECT_EQ(SheetRequests(), (std::vector<std::string>{"10410", "11912"}));
  // the row, the company, the counters and the usage, without a reload
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"anna", L"bob"}));
  EXPECT_EQ(Caches(v).users[L"*"].size(), 2u);
  EXPECT_TRUE(v.Companies().count(L"Zeta"));
  const DomainRecord d = DomainOf(v, L"example.com");
  EXPECT_EQ(d.usedmailboxtotal, 2u);
  EXPECT_EQ(d.usedmailboxstorage, 1024u + 524288u);
  EXPECT_EQ(Count("10315"), 1u) << "no reload";
  // the domain is now full: the next Add stops before the wizard
  v.OnAddMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{
                             L"In this domain, the quota of mailboxes has reached to the domain "
                             L"limited."});
}

TEST_F(MailboxSheetTest, AddChecksTheQuotaAfterFinishAndShowsTheServerRefusal) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0});
  state->AddDomain({"other.org", 0, "", 0, 1000, 0,
                    {{"mailboxstorage", "2000"}, {"everyonegroup", "1"}}});
  state->AddMailbox("other.org", Mbx(21, "bob"));
  CUserView& v = Ready();
  Choose(v, L"other.org");
  // the Quota page, never opened, hands back what it holds: the check after Finish counts
  auto typeQuota = [](const wchar_t* kb) {
    return [kb](CUserSheet& s) {
      s.m_page4.Text(kCtlUserQuotaMail) = kb;
      s.m_page4.Index(kCtlUserQuotaMailUnit) = 2;  // KB
    };
  };
  // one kilobyte over: refused after Finish, nothing sent
  FinishWith(L"carl", [&](CUserSheet& s) {
    typeQuota(L"1001")(s);
  });
  v.OnAddMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"In this domain, the quota of mailboxes has "
                                                   L"reached to the domain limited."});
  EXPECT_EQ(Count("10410"), 0u);
  // the server's refusal: the result code's text, the view unchanged, no groups sent
  FinishWith(L"bob");
  v.OnAddMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Add user failed.User (bob) already exists."});
  EXPECT_EQ(Count("11912"), 0u);
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"bob"});
  // exactly filling the storage is accepted; "everyone" carries the domain
  FinishWith(L"carl", typeQuota(L"1000"));
  v.OnAddMailbox();
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(Count("10410"), 2u);
  EXPECT_EQ(state->Handled("10410")[1].Value("domain"), "other.org");
  EXPECT_EQ(state->Handled("11912")[0].Value("usergroup"), "everyone@other.org");
  EXPECT_EQ(DomainOf(v, L"other.org").usedmailboxstorage, 2000u);
}

TEST_F(MailboxSheetTest, EveryoneGroupDefaultAndARefusedGroupChange) {
  state->AddDomain({"example.com", 1, "", 0, 0, 0, {{"everyonegroup", "1"}}});
  CUserView& v = Ready();
  state->RefuseAll("11912", 5);
  // a mailbox named everyone is not put into the group everyone, even with the Groups page
  // never opened; the empty list still goes out
  FinishWith(L"everyone");
  v.OnAddMailbox();
  ASSERT_EQ(Count("11912"), 1u);
  EXPECT_EQ(state->Handled("11912")[0].Value("usergroup"), "");
  EXPECT_TRUE(state->Handled("11912")[0].Has("usergroup"));
  EXPECT_EQ(ui.Boxes().size(), 1u) << "the refused group change is shown";
  ui.ClearBoxes();
  EXPECT_TRUE(v.Everyone());
  state->ClearRefusals();
  // from now on the domain's new mailboxes get no default group
  std::size_t groups = 99;
  FinishWith(L"fred", [&](CUserSheet& s) { groups = s.m_page2.m_groups.size(); });
  v.OnAddMailbox();
  EXPECT_EQ(groups, 0u);
  EXPECT_EQ(state->Handled("11912")[1].Value("usergroup"), "");
}

TEST_F(MailboxSheetTest, CancelSendsAndChangesNothing) {
  StandardDomains();
  CUserView& v = Ready();
  Select(v, L"anna");
  const auto before = Names(v);
  ui.OnModal<CUserSheet>([](CUserSheet& s) { s.ClickItem(IDCANCEL); });
  v.OnAddMailbox();
  ui.OnModal<CUserSheet>([](CUserSheet& s) { s.ClickItem(IDCANCEL); });
  v.OnModifyMailbox();
  EXPECT_EQ(SheetRequests(), (std::vector<std::string>{"10413", "11915"})) << "reads only";
  EXPECT_EQ(Names(v), before);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MailboxSheetTest, ModifyStopsWhenTheMailboxOrItsGroupsCannotBeRead) {
  StandardDomains();
  CUserView& v = Ready();
  // none or two chosen: nothing happens
  v.List().ClearSelection();
  v.OnModifyMailbox();
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.DispatchCommand(kCtlUserModify);
  EXPECT_TRUE(SheetRequests().empty());
  Select(v, L"anna");
  state->RefuseAll("10413", 1);
  v.OnModifyMailbox();
  state->ClearRefusals();
  state->RefuseAll("11915", 3);
  v.OnModifyMailbox();
  state->RefuseAll("11915", -1);
  v.OnModifyMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>(3, L"Get detail information failed!"));
  EXPECT_EQ(Count("10412"), 0u);
}

// A group whose item cannot be read (a NUL in its text) is missing from the list: OK then
// would take the mailbox out of it, so the list is not written back and the sheet says why.
TEST_F(MailboxSheetTest, ModifyKeepsTheGroupsWhenTheirListWasNotReadWhole) {
  StandardDomains();
  state->AddGroupMembership("*", "anna", std::string("staff;bro\0ken;everyone", 22));
  CUserView& v = Ready();
  Select(v, L"anna");
  Ok();
  v.OnModifyMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrReplyUnshowable)});
  EXPECT_EQ(Count("10412"), 1u);
  EXPECT_EQ(Count("11912"), 0u) << "the memberships stay as they are";
}

TEST_F(MailboxSheetTest, EnterAndDoubleClickOpenTheChosenMailbox) {
  StandardDomains();
  CUserView& v = Ready();
  Select(v, L"bert");
  for (int i = 0; i < 2; ++i)
    ui.OnModal<CUserSheet>([](CUserSheet& s) {
      EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlGeneralName), L"bert");
      s.ClickItem(IDCANCEL);
    });
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlUserList));
  v.List().DoubleClickRow(1);
  EXPECT_EQ(Count("10413"), 2u);
}

TEST_F(MailboxSheetTest, ModifyRefusesAnotherServersMailboxAfterOk) {
  StandardDomains();
  CUserView& v = Ready();
  Select(v, L"carl");  // on mx2
  Ok();
  v.OnModifyMailbox();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Can't modify the user on non-local server!"});
  EXPECT_EQ(Count("10412"), 0u);
  EXPECT_EQ(Count("11912"), 0u);
}

TEST_F(MailboxSheetTest, ModifySendsEveryValueBackAsReadWhenOnlyTheGeneralPageWasOpened) {
  state->AddDomain({"example.com", 1, "", 1, 102400, 0, {{"mailboxstorage", "1000000"}}});
  state->AddMailbox("*", Mbx(7, "anna",
                             {{"fullname", "Anna A"},
                              {"password", "{md5}c2VjcmV0"},
                              {"pwdencrypt", "0"},
                              {"mailquota", "104857600"},
                              {"status", "2"},
                              {"company", "Acme"},
                              {"smtpacl", "1:10.0.0.1"},
                              {"autocleanup", "1||30||0||0||1||7||0||0"},
                              {"pwdexpiredays", "45"},
                              {"sendcontrol", "4"}}));
  state->AddGroupMembership("*", "anna", "staff;everyone");
  CUserView& v = Ready();
  v.m_fixedNow = 1700000000;
  Select(v, L"anna");
  Ok([](CUserSheet& s) {
    EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlGeneralPassword),
              L"[To change the saved password, click here]");
    s.m_page1.SelectComboItem(kCtlGeneralStatus, 0);  // Pending to Normal
  });
  v.OnModifyMailbox();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(SheetRequests(), (std::vector<std::string>{"10413", "11915", "10412", "11912"}));
  ASSERT_EQ(Count("10412"), 1u);
  const StandInRequest m = state->Handled("10412")[0];
  EXPECT_EQ(m.elements.size(), 86u);
  const std::pair<const char*, const char*> expected[] = {
      {"userid", "7"},
      {"name", "anna"},
      {"domain", ""},
      {"fullname", "Anna A"},
      {"password", "{md5}c2VjcmV0"},
      {"passwordchanged", "0"},
      {"lastchgpwdtime", "0"},
      {"sendcongratsmail", "1"},
      {"status", "0"},
      {"mailquota", "104857600"},
      {"oldmailquota", "104857600"},
      {"oldftpquota", "0"},
      {"company", "Acme"},
      {"smtpacl", "1:10.0.0.1"},
      {"autocleanup", "1||30||0||0||1||7||0||0"},
      {"pwdexpiredays", "45"},
      {"sendcontrol", "4"},
  };
  for (auto [name, value] : expected) EXPECT_EQ(m.Value(name), value) << name;
  EXPECT_EQ(state->Handled("11912")[0].Value("usergroup"), "staff;everyone");
}

TEST_F(MailboxSheetTest, ModifyLeavesTheDomainsMailboxCountAsItWas) {
  // a server that counts no mailbox yet: a modify adds none
  state->AddDomain({"example.com", 1, "", 0, 102400, 0});
  state->AddMailbox("*", Mbx(7, "anna", {{"mailquota", "104857600"}}));
  CUserView& v = Ready();
  Select(v, L"anna");
  Ok();
  v.OnModifyMailbox();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(DomainOf(v, L"example.com").usedmailboxtotal, 0u);
  EXPECT_EQ(DomainOf(v, L"example.com").usedmailboxstorage, 102400u);
}

TEST_F(MailboxSheetTest, ModifyWithANewPasswordAPauseAndARaisedQuota) {
  state->AddDomain({"example.com", 1, "", 1, 102400, 0,
                    {{"mailboxstorage", "204800"}, {"chgpassword", "4"}}});
  state->AddMailbox("*", Mbx(7, "anna", {{"mailquota", "104857600"}, {"status", "0"},
                                         {"netdiskcontrol", "1"}, {"ftpquota", "1048576"}}));
  CUserView& v = Ready();
  v.m_fixedNow = 1700000000;
  Select(v, L"anna");
  auto change = [](const wchar_t* mb) {
    return [mb](CUserSheet& s) {
      s.m_page1.SetItemFocus(kCtlGeneralPassword);
      s.m_page1.SetDlgItemText(kCtlGeneralPassword, L"Better#Pass2026");
      s.m_page1.SelectComboItem(kCtlGeneralStatus, 3);  // Pause
      ASSERT_TRUE(s.SetActivePage(3));
      s.m_page4.SetDlgItemText(kCtlUserQuotaMail, mb);
      s.m_page4.SelectComboItem(kCtlUserQuotaMailUnit, 1);
    };
  };
  // 200 MB: 100 MB more than the domain has free (102400 KB used of 204800, this one's 100 MB
  // counted as its own) - the Quota page itself refuses to be left
  ui.OnModal<CUserSheet>([this, change](CUserSheet& s) {
    change(L"201")(s);
    ui.AnswerNext(IDOK);
    s.ClickItem(IDOK);
    EXPECT_EQ(s.GetActiveIndex(), 3) << "the sheet stays open";
    s.ClickItem(IDCANCEL);
  });
  v.OnModifyMailbox();
  ui.ClearBoxes();
  EXPECT_EQ(Count("10412"), 0u);
  Ok(change(L"200"));
  v.OnModifyMailbox();
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(Count("10412"), 1u);
  const StandInRequest m = state->Handled("10412")[0];
  EXPECT_EQ(m.Value("password"), "Better#Pass2026");
  EXPECT_EQ(m.Value("passwordchanged"), "1");
  EXPECT_EQ(m.Value("lastchgpwdtime"), "1700000000");
  EXPECT_EQ(m.Value("pausetime"), "1700000000");
  EXPECT_EQ(m.Value("chgpassword"), "4");
  EXPECT_EQ(m.Value("sendcongratsmail"), "0");
  EXPECT_EQ(m.Value("oldftpquota"), "1048576");
  // the row and the domain's usage follow
  EXPECT_EQ(v.ShownRows()[0].mailquota, 200 * kMB);
  EXPECT_EQ(DomainOf(v, L"example.com").usedmailboxstorage, 204800u);
  EXPECT_EQ(DomainOf(v, L"example.com").usedmailboxtotal, 1u);
  // a refused change: its message, nothing else sent, the row as it was
  state->RefuseAll("10412", 1);
  Select(v, L"anna");
  Ok();
  v.OnModifyMailbox();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Modify user failed."});
  EXPECT_EQ(Count("11912"), 1u);
}

}  // namespace
