// "Internet Settings" against the stand-in settings handler: reading, the checks before a write,
// the enabling rules, the 11014 body with its password, and the proxy test's outcomes.
#include <gtest/gtest.h>

#include "admin/shell/ShellIds.h"
#include "admin/system/ProxyIds.h"
#include "admin/system/ProxyView.h"
#include "admin/system/SystemArea.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/system/SecretCheck.h"

namespace {

using W = std::vector<std::wstring>;

class ProxyView : public AdminFrameFixture {
 protected:
  // The order matters: the server has to run before its fingerprint and port are known, the pins
  // must be filled before the main frame receives them, and the child frame needs both to connect.
  // A failed ASSERT here keeps the test body from running with a null view.
  void SetUp() override {
    PrepareFolder("proxy", RegisterSystemArea);
    ASSERT_TRUE(StartStandIn(server));
    handler = std::make_unique<SettingsStandIn>(
        "11013", "11014",
        "<internet><userproxy>1</userproxy><proxytype>1</proxytype><proxyhost>socks.example.com"
        "</proxyhost><proxyport>1081</proxyport><proxyuser>jo</proxyuser><proxypass></proxypass>"
        "<other>x</other></internet>");
    handler->Attach(server);
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
    CChildFrame& f = OpenChild(server.Port(), L"admin", 1);
    view = dynamic_cast<CInternetParaView*>(f.GetNodeView(kNodeInternet));
    ASSERT_NE(view, nullptr);
  }
  // Gives "" while nothing has been written, so a test can search the result without checking
  // first.
  std::string LastWrite() { return handler->Bodies().empty() ? "" : handler->Bodies().back(); }
  // Lists the enabled controls in a fixed order, so that one comparison covers the enabled and the
  // disabled ones. The Apply button is left out, since it follows changes rather than the proxy
  // type, and is checked separately.
  W Enabled() {
    W on;
    for (auto [id, name] : {std::pair{kCtlPxType, L"type"}, std::pair{kCtlPxHost, L"host"},
                            std::pair{kCtlPxPort, L"port"}, std::pair{kCtlPxUser, L"user"},
                            std::pair{kCtlPxPass, L"pass"}, std::pair{kCtlPxTest, L"test"}})
      if (view->IsItemEnabled(id)) on.push_back(name);
    return on;
  }
  std::unique_ptr<SettingsStandIn> handler;
  CInternetParaView* view = nullptr;
};

// The steps build on one another: each starts from the values and the Apply state that the one
// before left in the view.
TEST_F(ProxyView, ReadsChecksAndWrites) {
  EXPECT_EQ(view->GetDlgItemText(kCtlPxPort), L"1080") << "before the first read";
  EXPECT_EQ(view->ComboGetText(kCtlPxType, view->ComboGetCurSel(kCtlPxType)), L"Socks4");
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->GetDlgItemText(kCtlPxHost), L"socks.example.com");
  EXPECT_EQ(view->GetDlgItemText(kCtlPxPort), L"1081");
  EXPECT_EQ(view->ComboGetCurSel(kCtlPxType), 1);
  EXPECT_FALSE(view->IsItemEnabled(kCtlApply));
  EXPECT_EQ(Enabled(), (W{L"type", L"host", L"port", L"user", L"pass", L"test"}));

  // the checks, in order, with the focus on the field
  struct Case {
    const wchar_t *host, *user;
    int type;
    std::wstring box;
    int focus;
  };
  // A host needs a dot or must be an IP address, IPv6 included, and may not end in a dot. The user
  // name is required for type 1 but not for type 0, so the same empty name is refused in the
  // fourth row and passes in the sixth.
  const std::vector<Case> cases = {
      {L"mailhost", L"jo", 1, L"The hostname format is invalid.", kCtlPxHost},
      {L"", L"jo", 1, L"The hostname format is invalid.", kCtlPxHost},
      {L"socks.example.com.", L"jo", 1, L"The hostname format is invalid.", kCtlPxHost},
      {L"10.0.0.1", L"", 1, L"The format is invalid.", kCtlPxUser},
      {L"fe80::1", L"j o", 1, L"The format is invalid.", kCtlPxUser},
      {L"10.0.0.1", L"", 0, L"", 0},
      {L"fe80::1", L"j.o-#$%&+@_9", 1, L"", 0},
  };
  for (const auto& c : cases) {
    view->TypeItemText(kCtlPxHost, c.host);
    view->TypeItemText(kCtlPxUser, c.user);
    view->SelectComboItem(kCtlPxType, c.type);
    // The count taken before Apply shows that a refusal sends nothing and that a pass sends
    // exactly one write.
    size_t writes = handler->Bodies().size();
    EXPECT_EQ(view->OnApply(), c.box.empty()) << c.host << " " << c.user;
    EXPECT_EQ(TakeBoxes(), c.box.empty() ? W{} : W{c.box}) << c.host;
    if (c.focus) {
      EXPECT_EQ(view->GetFocusItem(), c.focus) << c.host;
    }
    EXPECT_EQ(handler->Bodies().size(), writes + (c.box.empty() ? 1 : 0));
  }
  // This is the last row's write. The "other" element of the stored settings is not sent back, the
  // ampersand is escaped, and an empty password stays an empty element instead of an enciphered
  // empty text.
  EXPECT_EQ(LastWrite(),
            "<internet>\r\n<userproxy>1</userproxy>\r\n<proxytype>1</proxytype>\r\n"
            "<proxyhost>fe80::1</proxyhost>\r\n<proxyport>1081</proxyport>\r\n"
            "<proxyuser>j.o-#$%&amp;+@_9</proxyuser>\r\n<proxypass></proxypass>\r\n</internet>\r\n");
  EXPECT_FALSE(view->IsItemEnabled(kCtlApply));

  // proxy off: nothing checked, every value written; the password under the user name
  view->ClickItem(kCtlPxUse);
  // Turning the proxy off disables all six controls, yet Apply becomes available because the
  // switch itself is a change to save.
  EXPECT_EQ(Enabled(), W{});
  EXPECT_TRUE(view->IsItemEnabled(kCtlApply));
  // A name without a dot would be refused while the proxy is on, as "mailhost" was above.
  view->TypeItemText(kCtlPxHost, L"bare");
  view->TypeItemText(kCtlPxUser, L"j\u00fcrgen");
  view->TypeItemText(kCtlPxPass, L"p\u00e4ss&<w>");
  ASSERT_TRUE(view->OnApply());
  std::string body = LastWrite();
  EXPECT_NE(body.find("<userproxy>0</userproxy>\r\n<proxytype>1</proxytype>\r\n<proxyhost>bare"),
            std::string::npos);
  // 11 is the length of "<proxypass>", so the text between the tags remains.
  size_t s = body.find("<proxypass>") + 11, e = body.find("</proxypass>");
  std::string wire = body.substr(s, e - s);
  // The key text is the user name in UTF-8, and the enciphered text is a marker followed by the
  // Base64 form of the UTF-8 password. Deciphering with the openssl command keeps a matching
  // mistake in the program's own two directions from passing.
  EXPECT_EQ(DecipherOutside(wire, "j\xc3\xbcrgen"),
            "{BASE64}" + Base64Encode("p\xc3\xa4ss&<w>"));
  // a read gives the password back; another user name changes the value sent
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->GetDlgItemText(kCtlPxPass), L"p\u00e4ss&<w>");
  // Only the user name changes here, so a different value on the wire shows that the password is
  // enciphered anew under the new name.
  view->TypeItemText(kCtlPxUser, L"jo");
  ASSERT_TRUE(view->OnApply());
  body = LastWrite();
  s = body.find("<proxypass>") + 11, e = body.find("</proxypass>");
  EXPECT_NE(body.substr(s, e - s), wire);
  EXPECT_EQ(DecipherOutside(body.substr(s, e - s), "jo"), "{BASE64}" + Base64Encode("p\xc3\xa4ss&<w>"));

  // an empty port stops Apply and Test
  view->ClickItem(kCtlPxUse);
  // The click before turned the proxy back on, so the port counts again.
  view->TypeItemText(kCtlPxPort, L"");
  size_t writes = handler->Bodies().size();
  EXPECT_FALSE(view->OnApply());
  view->OnTestProxy();
  // One box comes from Apply and one from the test. Both stop at the empty port before they send
  // anything.
  EXPECT_EQ(TakeBoxes(), (W{L"Enter an integer.", L"Enter an integer."}));
  EXPECT_EQ(view->GetFocusItem(), kCtlPxPort);
  EXPECT_EQ(handler->Bodies().size(), writes);
  EXPECT_TRUE(Requests("11018").empty());
}

// Covers the remaining types, then the outcomes of the proxy test, then failed requests. The last
// view state and the last write carry over from part to part.
TEST_F(ProxyView, TypesEnablingAndTests) {
  struct Case {
    const char* use;
    const char* type;
    W enabled;
    const char* written;
  };
  // Type 0 has no use for a user name or password. Type 2 leaves just the type and the test
  // enabled and is written back as 0. With the proxy off everything is disabled, but the stored
  // type 1 is still written unchanged.
  const std::vector<Case> cases = {
      {"1", "2", {L"type", L"test"}, "0"},
      {"1", "0", {L"type", L"host", L"port", L"test"}, "0"},
      {"0", "1", {}, "1"},
  };
  for (const auto& c : cases) {
    // A queued reply answers the next request of that code ahead of the standing handler, so each
    // row can store its own settings.
    server.QueueReply("11013", {StandInSuccessReply(std::string("<internet><userproxy>") + c.use +
                                                    "</userproxy><proxytype>" + c.type +
                                                    "</proxytype><proxyhost>10.0.0.1</proxyhost>"
                                                    "</internet>")});
    ASSERT_TRUE(view->Refresh());
    EXPECT_EQ(Enabled(), c.enabled) << c.use << c.type;
    ASSERT_TRUE(view->OnApply());
    EXPECT_NE(LastWrite().find(std::string("<proxytype>") + c.written + "</proxytype>"),
              std::string::npos);
  }

  // the test: the same block; "success" alone is a failure
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct TestCase {
    StandInReply reply;
    std::wstring box;
  };
  // Success needs the value 1 in proxytest. A missing element and another value give the same
  // failure text, a refusal shows the server's own words, and a dropped connection is reported as
  // no response.
  const std::vector<TestCase> tests = {
      {{StandInSuccessReply("<proxytest>1</proxytest>")}, L"Connection to the proxy server succeeded."},
      {{StandInSuccessReply()}, L"Failed to connecting the proxy server. Please check your settings "
                              L"and try again."},
      {{StandInSuccessReply("<proxytest>2</proxytest>")},
       L"Failed to connecting the proxy server. Please check your settings and try again."},
      {{StandInRefusalReply("Proxy is locked")}, L"Proxy is locked"},
      {dropped, L"The server has not response."},
  };
  // The last Apply disabled the button. Enabling it by hand makes a change by the test visible.
  view->EnableItem(kCtlApply, true);
  for (const auto& t : tests) {
    server.QueueReply("11018", t.reply);
    if (t.reply.fault != StandInReply::Fault::None) server.QueueReply("11018", t.reply);  // the retry
    view->OnTestProxy();
    EXPECT_EQ(TakeBoxes(), W{t.box});
    EXPECT_TRUE(view->IsItemEnabled(kCtlApply)) << "the test changes no button";
  }
  auto sent = Requests("11018");
  // The bound leaves open how dropped attempts are recorded: five outcomes need at least four
  // requests.
  ASSERT_GE(sent.size(), tests.size() - 1);
  EXPECT_EQ(RequestBody(sent[0].raw), LastWrite());

  // refused and missing replies for Refresh and Apply change nothing
  view->TypeItemText(kCtlPxHost, L"10.0.0.2");
  server.QueueReply("11014", {StandInRefusalReply("Settings are locked")});
  EXPECT_FALSE(view->OnApply());
  EXPECT_EQ(TakeBoxes(), W{L"Settings are locked"});
  // The edit is still unsaved after a refusal, so the button stays available for another try.
  EXPECT_TRUE(view->IsItemEnabled(kCtlApply));
  server.QueueReply("11013", dropped);
  // A dropped read is tried once more. With a single fault queued, the standing handler would
  // answer the second attempt and the refresh would succeed.
  server.QueueReply("11013", dropped);
  EXPECT_FALSE(view->Refresh());
  EXPECT_EQ(TakeBoxes(), W{L"The server has not response."});
  EXPECT_EQ(view->GetDlgItemText(kCtlPxHost), L"10.0.0.2");
}

// A stored host longer than the host edit's typing limit and a decoded password longer than
// either limit are shown whole and written back as they were.
TEST_F(ProxyView, LongStoredHostAndPasswordAreKeptWhole) {
  // The first label has 60 letters, under the 63 that a DNS label may have, so the host passes the
  // check in Apply although it could not be typed in full.
  const std::string host = std::string(60, 'h') + ".example.com";  // 72 characters
  server.QueueReply("11013", {StandInSuccessReply("<internet><userproxy>1</userproxy><proxytype>1"
                                                  "</proxytype><proxyhost>" + host +
                                                  "</proxyhost><proxyport>1081</proxyport>"
                                                  "<proxyuser>jo</proxyuser></internet>")});
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->GetDlgItemText(kCtlPxHost), Utf8ToWide(host));
  // a password the program sets (as a read does) is kept whole, past 128 characters
  std::wstring pass;
  for (int i = 0; i < 150; ++i) pass += wchar_t(L'a' + i % 26);
  view->SetDlgItemText(kCtlPxPass, pass);
  ASSERT_TRUE(view->OnApply());
  // Checked before the next read, which takes its values from this very write.
  EXPECT_NE(LastWrite().find("<proxyhost>" + host + "</proxyhost>"), std::string::npos);
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->GetDlgItemText(kCtlPxHost), Utf8ToWide(host));
  EXPECT_EQ(view->GetDlgItemText(kCtlPxPass), pass) << "decoded whole";
  // typing still stops at the limit
  view->TypeItemText(kCtlPxHost, Utf8ToWide(host));
  // Typing obeys the edit's limit and keeps 65 of the 72 characters, whereas text set by the
  // program is not cut.
  EXPECT_EQ(view->GetDlgItemText(kCtlPxHost).size(), 65u);
}

}  // namespace
