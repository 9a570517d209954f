// LDAP Options: the root password keyed by the root DN, its check, and Clear (14316).
#include "tests/system/OptionPagesFixture.h"

namespace {

using DirectoryPage = OptionPages;

// The key is the root DN the password is bound to. ASSERT_TRUE cannot be used in a function that
// returns a value, so a failed encoding is recorded and the test goes on with whatever wire holds.
std::string Enciphered(const std::string& key, const std::wstring& text) {
  std::string wire;
  EXPECT_TRUE(EncodeSecret(SecretForm::AesOfBase64, key, text, wire));
  return wire;
}
std::string Ldap(const std::string& children) { return "<ldapinfo>" + children + "</ldapinfo>"; }

TEST_F(DirectoryPage, LoadingThePassword) {
  const std::string good = Enciphered("cn=admin", L"s\u00e9cret");
  struct Case {
    const char* name;
    std::string reply;
    std::wstring box;      // both boxes
    std::string written;   // "<rootpwd>" of the block
    bool passes;
  };
  const std::vector<Case> cases = {
      // the password may stand before the root DN: it is keyed by the block's root DN
      {"good, before the root DN", "<rootpwd>" + good + "</rootpwd><rootdn>cn=admin</rootdn>",
       L"s\u00e9cret", "", true},
      {"no mark: as it is", "<rootdn>cn=admin</rootdn><rootpwd>plain</rootpwd>", L"plain", "", true},
      {"empty", "<rootdn>cn=admin</rootdn><rootpwd></rootpwd>", L"", "", false},
      // another root DN: it does not decipher, and goes back as it came
      {"undecodable", "<rootdn>cn=other</rootdn><rootpwd>" + good + "</rootpwd>", L"", good, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Base DN and the anonymous switch stand on either side of the case's part, so the checks on
    // them show that an undecodable or empty password does not stop the rest of the block from
    // loading.
    auto& p = Loaded(Ldap("<basedn>dc=x</basedn>" + c.reply + "<anonymous>1</anonymous>")).DirectoryPage();
    EXPECT_EQ(p.GetDlgItemText(kCtlLdapPassword), c.box);
    EXPECT_EQ(p.GetDlgItemText(kCtlLdapConfirm), c.box);
    EXPECT_TRUE(p.IsDlgButtonChecked(kCtlLdapAnonymous));
    EXPECT_FALSE(p.m_changed);
    p.ClickItem(kCtlLdapSsl);  // a switch only: the password goes again
    EXPECT_TRUE(p.m_changed);
    ASSERT_TRUE(p.ReadBack());
    // The undecodable case shows empty boxes and still passes, while an empty password from the
    // server fails: the page has to tell a password it cannot read from one that is missing.
    EXPECT_EQ(p.Validate().ok, c.passes);
    TakeBoxes();
    const std::string block = Block(p);
    const std::string wire = Element(block, "rootpwd");
    // What came undecodable must go back byte for byte. A password shown in the box is deciphered
    // and compared as text, so the plain one, which arrived without a mark, must leave with {aes}.
    // An empty one stays empty.
    if (!c.written.empty()) {
      EXPECT_EQ(wire, c.written);
    } else if (!c.box.empty()) {
      std::wstring back;
      ASSERT_TRUE(DecodeSecret(SecretForm::AesOfBase64, WideToUtf8(p.Model().rootDn), wire, back));
      EXPECT_EQ(back, c.box);
      EXPECT_EQ(wire.substr(0, 5), "{aes}");
    } else {
      EXPECT_EQ(wire, "");
    }
    EXPECT_EQ(Element(block, "basedn"), "dc=x");
    EXPECT_EQ(Element(block, "ssl"), "1");
    // No reply in this test carries a version, so 3 comes from the page itself.
    EXPECT_EQ(Element(block, "version"), "3");
  }
}

TEST_F(DirectoryPage, CheckAndKeptValues) {
  auto& v = Loaded(Ldap("<rootdn>cn=a&amp;b</rootdn><rootpwd></rootpwd><ssl>1</ssl>"));
  auto& p = v.DirectoryPage();
  struct Check {
    std::wstring password, confirm;
    std::wstring message;  // "" passes
  };
  // Emptiness is judged before equality: "" against "x" reports the empty password, not the
  // mismatch. The comparison heeds case. The passing pair must stay last, because the second half
  // expects "abc" to be still in the page.
  for (const auto& c : std::vector<Check>{{L"", L"", L"Password cannot be empty."},
                                          {L"", L"x", L"Password cannot be empty."},
                                          {L"abc", L"abC", L"New password and confirm password do not match."},
                                          {L"abc", L"abc", L""}}) {
    p.TypeItemText(kCtlLdapPassword, c.password);
    p.TypeItemText(kCtlLdapConfirm, c.confirm);
    ASSERT_TRUE(p.ReadBack());
    EXPECT_EQ(p.Validate().ok, c.message.empty());
    auto boxes = ui.Boxes();
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONERROR));
    }
    ui.ClearBoxes();
  }
  // a reply without the block keeps every value
  Loaded("");
  // p was taken before the second load, so this relies on the view being refilled and not rebuilt.
  ASSERT_TRUE(p.ReadBack());
  const std::string block = Block(p);
  EXPECT_EQ(Element(block, "rootdn"), "cn=a&amp;b");
  EXPECT_EQ(Element(block, "ssl"), "1");
  std::wstring back;
  // The block holds the root DN escaped, but the key is the plain text, with a bare ampersand.
  ASSERT_TRUE(DecodeSecret(SecretForm::AesOfBase64, "cn=a&b", Element(block, "rootpwd"), back));
  EXPECT_EQ(back, L"abc");
}

TEST_F(DirectoryPage, Clear) {
  auto& p = Loaded("").DirectoryPage();
  // The answer is queued before the click, since the question is asked and answered inside
  // ClickItem.
  ui.AnswerNext(IDNO);
  p.ClickItem(kCtlLdapClear);
  EXPECT_TRUE(Requests("14316").empty());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Do you want to empty LDAP database?"});
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct Outcome {
    StandInReply reply;
    std::wstring message;
  };
  // A reply without a result counts as a failure here, unlike Clear on the DNS page.
  const std::vector<Outcome> outcomes = {
      {StandInSuccessReply(), L"Empty LDAP database successfully!"},
      {"<protocol>\r\n</protocol>\r\n", L"Empty LDAP database failed!"},
      {"<protocol>\r\n<result>1203</result>\r\n</protocol>\r\n", L"Empty LDAP database failed!"},
      {dropped, L"Empty LDAP database failed!"},
  };
  size_t sent = 0;
  for (const auto& o : outcomes) {
    server.QueueReply("14316", o.reply);
    ui.AnswerNext(IDYES);
    p.ClickItem(kCtlLdapClear);
    // The count grows by exactly one per click, so a dropped connection must not lead to a second
    // request.
    EXPECT_EQ(Requests("14316").size(), ++sent);
    auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], o.message);
  }
  EXPECT_TRUE(Requests("14316").back().elements.empty());
  EXPECT_FALSE(p.m_changed);
}

}  // namespace
