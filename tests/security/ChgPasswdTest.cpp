// The own-password view against the stand-in server: its checks, the request, and what
// success, a refusal and the save-changes prompt leave.
#include "tests/security/SecurityFixture.h"

namespace {

class ChgPasswdTest : public SecurityFixture {
 protected:
  CChgPasswdView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeChangePassword);
    return View<CChgPasswdView>(f, kNodeChangePassword);
  }
  static void Type(CChgPasswdView& v, const std::wstring& o, const std::wstring& n,
                   const std::wstring& c) {
    v.TypeItemText(kCtlOldPassword, o);
    v.TypeItemText(kCtlNewPassword, n);
    v.TypeItemText(kCtlConfirmPassword, c);
  }
};

TEST_F(ChgPasswdTest, ChecksInOrderAndSendsNothingOnFailure) {
  stand.AddAdmin("admin", "secret");
  struct Case {
    const wchar_t *o, *n, *c, *message;
  } cases[] = {
      {L"", L"", L"", L"Old password can't be empty."},
      {L"", L"new", L"new", L"Old password can't be empty."},
      {L"old", L"", L"", L"New password can't be empty."},
      {L"old", L"new", L"", L"Confirm password can't be empty."},
      {L"old", L"Secret1", L"secret1", L"New password and confirm password do not match."},
  };
  CChildFrame& f = OpenFrame();
  CChgPasswdView& v = Shown(f);
  for (const Case& c : cases) {
    Type(v, c.o, c.n, c.c);
    v.OnApply();  // Apply is still disabled when nothing was typed
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.message;
    EXPECT_EQ(ui.Boxes()[0].text, c.message);
    EXPECT_EQ(ui.Boxes()[0].icon(), MB_ICONWARNING);
    ui.ClearBoxes();
    EXPECT_EQ(v.GetDlgItemText(kCtlNewPassword), c.n);  // the texts stay as typed
  }
  EXPECT_TRUE(Requests("12414").empty());
}

TEST_F(ChgPasswdTest, NoUserNameOnTheConnectionFails) {
  CChildFrame& f = OpenFrame(L"");
  CChgPasswdView& v = Shown(f);
  Type(v, L"old", L"new", L"new");
  v.ClickItem(kCtlApply);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Change password failed.");
  EXPECT_EQ(ui.Boxes()[0].icon(), MB_ICONERROR);
  EXPECT_TRUE(Requests("12414").empty());
}

TEST_F(ChgPasswdTest, RequestEscapesTheValues) {
  EXPECT_EQ(OwnPasswordRequest(L"admin", L"a<b", L"c&d>"),
            L"<command>12414</command>\r\n<username>admin</username>\r\n"
            L"<oldpassword>a&lt;b</oldpassword>\r\n<newpassword>c&amp;d&gt;</newpassword>\r\n");
}

TEST_F(ChgPasswdTest, SuccessEmptiesTheFormAndDisablesTheButtons) {
  stand.AddAdmin("admin", "old<pw&");
  CChildFrame& f = OpenFrame();
  CChgPasswdView& v = Shown(f);
  EXPECT_FALSE(v.IsItemEnabled(kCtlApply));
  EXPECT_FALSE(v.IsItemEnabled(kCtlReset));
  Type(v, L"old<pw&", L"n&w<", L"n&w<");
  EXPECT_TRUE(v.IsItemEnabled(kCtlApply));
  EXPECT_TRUE(v.IsItemEnabled(kCtlReset));
  v.ClickItem(kCtlApply);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Change password success.");
  EXPECT_EQ(ui.Boxes()[0].icon(), MB_ICONINFORMATION);
  auto sent = Requests("12414");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].elements,
            (std::vector<std::pair<std::string, std::string>>{
                {"username", "admin"}, {"oldpassword", "old<pw&"}, {"newpassword", "n&w<"}}));
  EXPECT_NE(sent[0].raw.find("<oldpassword>old&lt;pw&amp;</oldpassword>"), std::string::npos);
  EXPECT_EQ(stand.Admin("admin")["password"], SecurityStandIn::StoredForm("n&w<"));
  for (int id : {kCtlOldPassword, kCtlNewPassword, kCtlConfirmPassword})
    EXPECT_EQ(v.GetDlgItemText(id), L"");
  EXPECT_FALSE(v.IsItemEnabled(kCtlApply));
  EXPECT_FALSE(v.IsItemEnabled(kCtlReset));
}

TEST_F(ChgPasswdTest, RefusalKeepsTextsAndButtons) {
  stand.AddAdmin("admin", "right");
  CChildFrame& f = OpenFrame();
  CChgPasswdView& v = Shown(f);
  Type(v, L"wrong", L"new", L"new");
  v.ClickItem(kCtlApply);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Operation failed!");
  EXPECT_EQ(v.GetDlgItemText(kCtlOldPassword), L"wrong");
  EXPECT_EQ(v.GetDlgItemText(kCtlConfirmPassword), L"new");
  EXPECT_TRUE(v.IsItemEnabled(kCtlApply));
  EXPECT_TRUE(v.IsItemEnabled(kCtlReset));
  EXPECT_EQ(stand.Admin("admin")["password"], SecurityStandIn::StoredForm("right"));
  // Reset empties the form
  v.ClickItem(kCtlReset);
  EXPECT_EQ(v.GetDlgItemText(kCtlOldPassword), L"");
  EXPECT_FALSE(v.IsItemEnabled(kCtlApply));
}

TEST_F(ChgPasswdTest, LeavingWithApplyEnabledAsksAndOnYesSends) {
  stand.AddAdmin("admin", "old");
  CChildFrame& f = OpenFrame();
  CChgPasswdView& v = Shown(f);
  Type(v, L"old", L"new", L"new");
  ui.AnswerNext(IDYES);
  EXPECT_TRUE(f.QuerySaveChanges());
  ASSERT_GE(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].buttons(), MB_YESNOCANCEL);
  EXPECT_EQ(Requests("12414").size(), 1u);
  EXPECT_EQ(stand.Admin("admin")["password"], SecurityStandIn::StoredForm("new"));
  // with nothing typed the view is left without a question
  ui.ClearBoxes();
  EXPECT_TRUE(f.QuerySaveChanges());
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
