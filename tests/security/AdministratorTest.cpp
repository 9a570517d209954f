// The administrator accounts against the stateful stand-in: the list and its order, the add
// and edit dialogs with their checks and scope, delete, and what failed requests leave.
#include "admin/AdminMain.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/ListColumn.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

AdministratorRecord Rec(const wchar_t* name, std::uint32_t type = 0, std::uint32_t status = 0,
                        const wchar_t* description = L"") {
  return {name, type, status, description};
}

StandInReply NoReply() {
  StandInReply r;
  r.fault = StandInReply::Fault::CloseBeforeReply;
  return r;
}

std::vector<std::wstring> Names(std::vector<AdministratorRecord> rows, ListSortState s) {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const AdministratorRecord& a, const AdministratorRecord& b) {
                     return CompareAdministrators(a, b, s);
                   });
  std::vector<std::wstring> out;
  for (auto& r : rows) out.push_back(r.username);
  return out;
}

TEST(AdministratorSort, AdminFirstAscendingLastDescendingAndTiesKept) {
  std::vector<AdministratorRecord> rows = {Rec(L"bob", 2), Rec(L"ADMIN", 1), Rec(L"admin", 0),
                                           Rec(L"Alice", 1), Rec(L"carol", 1)};
  EXPECT_EQ(Names(rows, {0, true}),
            (std::vector<std::wstring>{L"admin", L"ADMIN", L"Alice", L"bob", L"carol"}));
  EXPECT_EQ(Names(rows, {0, false}),
            (std::vector<std::wstring>{L"carol", L"bob", L"Alice", L"ADMIN", L"admin"}));
  // equal types keep the order they came in, either way
  EXPECT_EQ(Names(rows, {1, true}),
            (std::vector<std::wstring>{L"admin", L"ADMIN", L"Alice", L"carol", L"bob"}));
  EXPECT_EQ(Names(rows, {1, false}),
            (std::vector<std::wstring>{L"bob", L"ADMIN", L"Alice", L"carol", L"admin"}));
}

class AdministratorTest : public SecurityFixture {
 protected:
  CAdministratorView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeAdministrators);
    return View<CAdministratorView>(f, kNodeAdministrators);
  }
  static int RowOf(CAdministratorView& v, const std::wstring& name) {
    for (int r = 0; r < int(v.ShownRows().size()); ++r)
      if (v.ShownRows()[size_t(r)].username == name) return r;
    return -1;
  }
  // The add or modify body's elements of the last request with that code.
  Elements Last(const std::string& code) {
    auto r = Requests(code);
    return r.empty() ? Elements{} : r.back().elements;
  }
  void SetUp() override {
    // the dialogs list the rights of every area's nodes, as the program's tree has them; other
    // areas' views stay placeholders
    RegisterAdminNodes();
    ClearNodeViewClasses();
    SecurityFixture::SetUp();
    stand.AddAdmin("admin", "root-pw");
    stand.SetDomains({"zeta.test", "Alpha.test", "mid.test"});
  }
};

TEST_F(AdministratorTest, ListShowsCellsAndHeaderClicksSort) {
  stand.AddAdmin("zed", "x", 1, {{"status", "1"}, {"description", "Zone"}});
  stand.AddAdmin("Bea", "x", 2);
  stand.AddAdmin("odd", "x", 7);
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"admin", L"Bea", L"odd", L"zed"}));
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"Super administrator", L"Role administrator",
                                                     L"", L"Domain administrator"}));
  EXPECT_EQ(Column(v, 2),
            (std::vector<std::wstring>{L"Enable", L"Enable", L"Enable", L"Disabled"}));
  EXPECT_EQ(Column(v, 3)[3], L"Zone");
  v.OnColumnClick(0);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"zed", L"odd", L"Bea", L"admin"}));
}

TEST_F(AdministratorTest, FailedRefreshKeepsTheRows) {
  stand.AddAdmin("bob", "x");
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  ASSERT_EQ(v.ShownRows().size(), 2u);
  server.QueueReply("12615", StandInRefusalReply("failure"));
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
  EXPECT_EQ(v.ShownRows().size(), 2u);
  server.SetReply("12615", NoReply());
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"The server has not response."}));
  EXPECT_EQ(v.ShownRows().size(), 2u);
}

TEST_F(AdministratorTest, AddChecksInOrder) {
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  std::vector<std::wstring> seen;
  ui.OnModal<CAdminAddDlg>([&](CAdminAddDlg& d) {
    auto ok = [&] {
      d.ClickItem(IDOK);
      for (auto& b : ui.Boxes()) seen.push_back(b.text);
      ui.ClearBoxes();
    };
    ok();
    d.TypeItemText(kCtlAdminUserName, L"-bad");
    ok();
    d.TypeItemText(kCtlAdminUserName, L"bad-");
    ok();
    d.TypeItemText(kCtlAdminUserName, L"a..b");  // two dots between letters are fine
    d.TypeItemText(kCtlAdminPassword, L"pw");
    ok();
    d.TypeItemText(kCtlAdminConfirm, L"PW");
    ok();
    d.TypeItemText(kCtlAdminConfirm, L"pw");
    d.ClickItem(kCtlAdminKindDomain);
    ok();
    d.ClickItem(kCtlAdminKindRole);
    ok();
  });
  v.OnAdd();
  EXPECT_EQ(seen, (std::vector<std::wstring>{
                      L"User name cannot be empty.", L"Name format is invalid.",
                      L"Name format is invalid.", L"Password cannot be empty.",
                      L"New password and confirm password do not match.",
                      L"The domain administrator must manage one domain at least.",
                      L"The role administrator must manage one function at least."}));
  EXPECT_TRUE(Requests("12610").empty());
}

TEST_F(AdministratorTest, AddSendsScopeForEachKind) {
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  // a domain administrator: ticked domains in the sorted order of the list
  ui.OnModal<CAdminAddDlg>([&](CAdminAddDlg& d) {
    CListCtrl domains(d, kCtlAdminDomains);
    EXPECT_FALSE(d.IsItemEnabled(kCtlAdminDomains));
    d.TypeItemText(kCtlAdminUserName, L"dom.admin");
    d.TypeItemText(kCtlAdminPassword, L"p<w");
    d.TypeItemText(kCtlAdminConfirm, L"p<w");
    d.TypeItemText(kCtlAdminDescription, L"a & b");
    d.ClickItem(kCtlAdminKindDomain);
    EXPECT_TRUE(d.IsItemEnabled(kCtlAdminDomains));
    EXPECT_FALSE(d.IsItemEnabled(kCtlAdminRights));
    ASSERT_EQ(domains.GetItemCount(), 3);
    EXPECT_EQ(domains.GetItemText(0, 0), L"Alpha.test");
    domains.SetCheck(2, true);  // zeta
    domains.SetCheck(0, true);  // Alpha
    d.ClickItem(kCtlAdminMailMonitor);
    d.ClickItem(kCtlAdminDisable);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  EXPECT_EQ(Last("12610"), (Elements{{"username", "dom.admin"},
                                     {"password", "p<w"},
                                     {"status", "1"},
                                     {"description", "a & b"},
                                     {"usertype", "1"},
                                     {"adminrange", "Alpha.test;zeta.test"},
                                     {"mailmonitor", "1"},
                                     {"mailsign", "0"},
                                     {"mailarchive", "0"}}));
  EXPECT_NE(Requests("12610").back().raw.find("<password>p&lt;w</password>"), std::string::npos);
  EXPECT_EQ(Requests("10315").size(), 1u);
  EXPECT_EQ(RowOf(v, L"dom.admin"), 1);  // the list was read again

  // a role administrator: keys in row order; the domain cache is not read again
  ui.OnModal<CAdminAddDlg>([&](CAdminAddDlg& d) {
    CListCtrl rights(d, kCtlAdminRights);
    EXPECT_EQ(rights.GetItemCount(), 39);
    EXPECT_EQ(rights.GetItemText(25, 0), L"Quarantines");
    d.TypeItemText(kCtlAdminUserName, L"role");
    d.TypeItemText(kCtlAdminPassword, L"pw");
    d.TypeItemText(kCtlAdminConfirm, L"pw");
    d.ClickItem(kCtlAdminKindRole);
    rights.SetCheck(25, true);
    rights.SetCheck(4, true);
    rights.SetCheck(0, true);
    d.ClickItem(kCtlAdminMailArchive);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  Elements role = Last("12610");
  EXPECT_EQ(role[4], (std::pair<std::string, std::string>{"usertype", "2"}));
  EXPECT_EQ(role[5].second, "sys_service;sys_scheduler;spam_quaratine");
  EXPECT_EQ(role[8].second, "1");
  EXPECT_EQ(Requests("10315").size(), 1u);

  // a super administrator: no range, and boxes ticked under the domain kind do not count
  ui.OnModal<CAdminAddDlg>([&](CAdminAddDlg& d) {
    d.TypeItemText(kCtlAdminUserName, L"root2");
    d.TypeItemText(kCtlAdminPassword, L"pw");
    d.TypeItemText(kCtlAdminConfirm, L"pw");
    d.ClickItem(kCtlAdminKindDomain);
    CListCtrl(d, kCtlAdminDomains).SetCheck(1, true);
    d.ClickItem(kCtlAdminMailMonitor);
    d.ClickItem(kCtlAdminMailSign);
    d.ClickItem(kCtlAdminKindSuper);
    EXPECT_FALSE(d.IsItemEnabled(kCtlAdminMailMonitor));
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  Elements super = Last("12610");
  EXPECT_EQ(super[4].second, "0");
  EXPECT_EQ(super[5].second, "");
  EXPECT_EQ(super[6].second, "0");
  EXPECT_EQ(super[7].second, "0");
}

TEST_F(AdministratorTest, AddWithoutResultRefreshesAndARefusalIsShown) {
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  auto fill = [&](CAdminAddDlg& d) {
    d.TypeItemText(kCtlAdminUserName, L"bob");
    d.TypeItemText(kCtlAdminPassword, L"pw");
    d.TypeItemText(kCtlAdminConfirm, L"pw");
    d.ClickItem(IDOK);
  };
  server.QueueReply("12610", StandInReply("<protocol>\r\n</protocol>\r\n"));
  ui.OnModal<CAdminAddDlg>(fill);
  const size_t lists = Requests("12615").size();
  v.OnAdd();
  EXPECT_EQ(Requests("12615").size(), lists + 1);
  server.QueueReply("12610", StandInRefusalReply("1001"));
  ui.OnModal<CAdminAddDlg>(fill);
  v.OnAdd();
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(Requests("12615").size(), lists + 1);
}

TEST_F(AdministratorTest, EditTicksWithoutCaseAndKeepsTheReceivedPassword) {
  stand.AddAdmin("dom", "dom-pw", 1, {{"adminrange", "ALPHA.test;;Mid.Test"}, {"mailsign", "1"}});
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  const std::string stored = stand.Admin("dom")["password"];
  v.List().SelectRow(RowOf(v, L"dom"));
  ui.OnModal<CAdminEditDlg>([&](CAdminEditDlg& d) {
    CListCtrl domains(d, kCtlAdminDomains);
    EXPECT_EQ(d.GetDlgItemText(kCtlAdminUserName), L"dom");
    EXPECT_EQ(d.GetDlgItemText(kCtlAdminPassword), L"******");
    EXPECT_EQ(d.GetDlgItemText(kCtlAdminConfirm), L"******");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlAdminKindDomain));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlAdminMailSign));
    EXPECT_TRUE(d.IsItemEnabled(kCtlAdminDomains));
    EXPECT_EQ(CListCtrl(d, kCtlAdminDomains).GetColumnHeading(0), L"Name");
    EXPECT_TRUE(domains.GetCheck(0));   // Alpha.test
    EXPECT_TRUE(domains.GetCheck(1));   // mid.test
    EXPECT_FALSE(domains.GetCheck(2));  // zeta.test
    EXPECT_FALSE(d.PasswordChanged());
    d.ClickItem(IDOK);
  });
  v.OnModify();
  Elements body = Last("12612");
  ASSERT_EQ(body.size(), 9u);
  EXPECT_EQ(body[1].second, stored);  // never "******"
  EXPECT_EQ(body[5].second, "Alpha.test;mid.test");
  EXPECT_EQ(stand.Admin("dom")["password"], stored);
}

TEST_F(AdministratorTest, EditPasswordChecks) {
  stand.AddAdmin("sup", "old-pw", 0, {{"adminrange", "kept"}});
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  v.List().SelectRow(RowOf(v, L"sup"));
  std::vector<std::wstring> seen;
  ui.OnModal<CAdminEditDlg>([&](CAdminEditDlg& d) {
    d.TypeItemText(kCtlAdminPassword, L"fresh");
    d.ClickItem(IDOK);  // the confirmation still shows "******"
    for (auto& b : ui.Boxes()) seen.push_back(b.text);
    ui.ClearBoxes();
    d.TypeItemText(kCtlAdminConfirm, L"fresh");
    d.ClickItem(IDOK);
  });
  v.OnModify();
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"New password and confirm password do not match."}));
  Elements body = Last("12612");
  ASSERT_EQ(body.size(), 9u);
  EXPECT_EQ(body[1].second, "fresh");
  EXPECT_EQ(body[5].second, "kept");  // a super administrator keeps the range it had
  EXPECT_EQ(stand.Admin("sup")["password"], SecurityStandIn::StoredForm("fresh"));
}

TEST_F(AdministratorTest, ARefusedOrMissingReadOpensNothing) {
  stand.AddAdmin("bob", "x");
  CChildFrame& f = OpenFrame();
  CAdministratorView& v = Shown(f);
  v.List().SelectRow(RowOf(v, L"bob"));
  server.QueueReply("12613", StandInRefusalReply("failure"));
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
  server.SetReply("12613", NoReply());
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"The server has not response."}));
  EXPECT_TRUE(ui.Modals().empty());
  EXPECT_TRUE(Requests("12612").empty());
}

TEST_F(AdministratorTest, DeleteLeavesOutTheOwnAccountAndSendsEvenWhenEmpty) {
  stand.AddAdmin("bob", "x");
  stand.AddAdmin("carl", "x");
  CChildFrame& f = OpenFrame(L"ADMIN");
  CAdministratorView& v = Shown(f);
  v.List().SelectRow(RowOf(v, L"admin"));
  v.OnDelete();
  auto sent = Requests("12611");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].elements.empty());
  EXPECT_TRUE(stand.HasAdmin("admin"));

  for (int r = 0; r < 3; ++r) v.List().SelectRow(r);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  sent = Requests("12611");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].elements, (Elements{{"username", "bob"}, {"username", "carl"}}));
  EXPECT_NE(sent[1].raw.find("<username>bob</username><username>carl</username>"),
            std::string::npos);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"admin"}));

  // Cancel sends nothing
  v.List().SelectRow(0);
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_EQ(Requests("12611").size(), 2u);
}

}  // namespace
