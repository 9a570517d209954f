// The SMTP parameter view against the stand-in settings handler: Refresh outcomes, the four
// checks before a write, the write's text byte for byte and escaped, the blocks of pages never
// shown, older replies, and the round trip through the handler.
#include <fstream>
#include <functional>
#include <sstream>

#include "admin/connection/ResultMessage.h"
#include "tests/smtp/SmtpFixture.h"

namespace {

// Loads the view from a prepared reply, edits it through its pages' controls or models, and checks
// either what the pages then hold or the request that a write produces. Request 10813 reads the
// settings and 10814 writes them, so counting the 10814 requests tells whether a write went out.
// Written markup is compared with a recorded file, or parsed into nodes and looked up by path.
// Message boxes pile up until a test takes or clears them, so each case has to leave none behind
// for the next.
std::string Golden(const std::string& name) {
  std::ifstream f(std::string(VELMORA_SMTP_GOLDEN) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Gives the message the program would show for a result code, so that the expected box text
// follows the program's own table. The icon is required by the call and ignored here.
std::wstring ResultText(const std::string& result) {
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(result, text, icon);
  return text;
}

// Walks down one name per level, starting among the top-level nodes, and gives null as soon as a
// name is not found. The result points into the given nodes and is valid only while they live. If
// two top-level nodes share a name, the last one is used.
const SettingsNode* Path(const std::vector<SettingsNode>& nodes,
                         std::initializer_list<std::string> names) {
  const SettingsNode* n = nullptr;
  for (const auto& name : names) {
    if (!n) {
      for (const auto& top : nodes)
        if (top.name == name) n = &top;
    } else {
      n = n->Child(name);
    }
    if (!n) return nullptr;
  }
  return n;
}

using SmtpView = SmtpFixture;

TEST_F(SmtpView, RefreshOutcomes) {
  CChildFrame& f = OpenFrame();
  CSmtpParaView& v = View(f);
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct RefreshCase {
    const char* name;
    StandInReply reply;
    bool loaded;
    // The text of the one box expected; empty means that no box may appear.
    std::wstring box;
  };
  // A reply without a result element still counts as a success. The two failures differ in their
  // message: a refusal shows the text of its code, a dropped connection a fixed string.
  const std::vector<RefreshCase> cases = {
      {"success", StandInSuccessReply(smtp_replies::Current()), true, L""},
      {"no result element", "<protocol>\r\n" + smtp_replies::Current() + "</protocol>\r\n", true,
       L""},
      {"a refused code", StandInRefusalReply("1003"), false, ResultText("1003")},
      {"no reply", dropped, false, LoadStringRes(61451)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One view serves all the cases, so the field and both controls are put back to a known state
    // first. The 9 is a marker: a successful load replaces it with the reply's 100, a failed one
    // must leave it alone.
    v.BasicPage().TypeItemText(kCtlSmtpMaxRcpt, L"9");
    v.EnableItem(1016, true);
    v.EnableItem(1031, true);
    server.QueueReply("10813", c.reply);
    EXPECT_EQ(v.Refresh(), c.loaded);
    EXPECT_EQ(v.BasicPage().GetDlgItemText(kCtlSmtpMaxRcpt), c.loaded ? L"100" : L"9");
    // Only a successful load disables these two controls; after a failure they stay as they were.
    EXPECT_EQ(v.IsItemEnabled(1016), !c.loaded);
    EXPECT_EQ(v.IsItemEnabled(1031), !c.loaded);
    auto boxes = TakeBoxes();
    if (c.box.empty())
      EXPECT_TRUE(boxes.empty());
    else
      EXPECT_EQ(boxes, std::vector<std::wstring>{c.box});
  }
}

TEST_F(SmtpView, ChecksBringTheirPageForwardAndSendNothing) {
  struct CheckCase {
    const char* name;
    std::function<void(CSmtpParaView&)> edit;
    int page;     // tab of the failing page, -1 when the write goes out
    int message;  // string id
    int focus;
  };
  // Makes an edit that types a text into one control. The control's id decides the page:
  // postmaster and HELO are on the basic page, other ids are taken to be on the secret page. Both
  // values are captured by copy because the edit runs long after this call returns.
  auto type = [](int id, std::wstring text) {
    return [id, text](CSmtpParaView& v) {
      // The cast gives both branches a common type; pointers to two different page classes would
      // not combine in a conditional.
      CSettingsPage* p = id == kCtlSmtpPostmaster || id == kCtlSmtpHelo
                             ? static_cast<CSettingsPage*>(&v.BasicPage())
                             : &v.SecretPage();
      p->TypeItemText(id, text);
    };
  };
  auto noRelays = [](CSmtpParaView& v) { v.DeliveryPage().Entries().clear(); };
  const std::vector<CheckCase> cases = {
      {"empty postmaster", type(kCtlSmtpPostmaster, L""), 0, kStrSmtpMailboxInvalid,
       kCtlSmtpPostmaster},
      {"postmaster domain without a dot", type(kCtlSmtpPostmaster, L"pm@localhost"), 0,
       kStrSmtpMailboxInvalid, kCtlSmtpPostmaster},
      {"HELO with a trailing dot", type(kCtlSmtpHelo, L"mail.example.com."), 0, kStrSmtpHostInvalid,
       kCtlSmtpHelo},
      {"HELO without a dot", type(kCtlSmtpHelo, L"mail"), 0, kStrSmtpHostInvalid, kCtlSmtpHelo},
      {"empty HELO", type(kCtlSmtpHelo, L""), -1, 0, 0},
      {"relay mode without relays",
       [&](CSmtpParaView& v) {
         noRelays(v);
         // Choosing relay mode demands a relay even though DNS lookup is not used at all.
         v.DeliveryPage().ClickItem(kCtlDelRelay);
       },
       1, kStrSmtpAddRelay, 0},
      {"the fallback without relays",
       [&](CSmtpParaView& v) {
         noRelays(v);  // the reply ticks the fallback
       },
       1, kStrSmtpAddRelay, 0},
      {"DNS lookup alone without relays",
       [&](CSmtpParaView& v) {
         noRelays(v);
         // Unticks the fallback that the reply had ticked. With neither relay mode nor fallback,
         // an empty relay list is allowed and the write goes out.
         v.DeliveryPage().ClickItem(kCtlDelFallback);
       },
       -1, 0, 0},
      {"an invalid second BCC", type(kCtlConfidentialBcc, L"not-an-address"), 6,
       kStrSmtpMailboxInvalid, kCtlConfidentialBcc},
      {"second and third BCC equal in other case",
       [&](CSmtpParaView& v) {
         v.SecretPage().TypeItemText(kCtlSecretBcc, L"");
         v.SecretPage().TypeItemText(kCtlTopSecretBcc, L"SECRET@example.com");
       },
       6, kStrSmtpBccDifferent, kCtlSecretBcc},
      {"all BCC empty",
       [&](CSmtpParaView& v) {
         // Empty addresses are exempt from both checks: they are not invalid, and three empty ones
         // do not count as equal.
         for (int id : {kCtlSecretBcc, kCtlConfidentialBcc, kCtlTopSecretBcc})
           v.SecretPage().TypeItemText(id, L"");
       },
       -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSmtpParaView& v = Loaded();
    // Requests add up over the cases, so each case compares with the count taken just before its
    // own write.
    const size_t sent = Requests("10814").size();
    c.edit(v);
    const bool written = v.Apply();
    EXPECT_EQ(written, c.page < 0);
    if (c.page < 0) {
      EXPECT_EQ(Requests("10814").size(), sent + 1);
      EXPECT_TRUE(TakeBoxes().empty());
      continue;
    }
    EXPECT_EQ(Requests("10814").size(), sent) << "nothing is sent";
    EXPECT_EQ(v.SelectedTab(), c.page);
    // Exactly one box: the first failed check ends the write, and no second message follows.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(c.message));
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
    ui.ClearBoxes();
    // The page is asked again, its contents unchanged since the failed write, to learn which
    // control it wants focused; 0 means none.
    EXPECT_EQ(v.PageOnTab(c.page)->Validate().focus, c.focus);
  }
}

TEST_F(SmtpView, WriteTextByteForByte) {
  CSmtpParaView& v = Loaded();
  ASSERT_TRUE(v.Apply());
  auto writes = Requests("10814");
  ASSERT_EQ(writes.size(), 1u);
  const std::string body = RequestBody(writes[0].raw);
  // With this variable set, the current text replaces the recorded one before the comparison. Such
  // a run therefore compares the text with itself, and the changed file has to be read by eye.
  if (std::getenv("VELMORA_WRITE_GOLDEN"))
    std::ofstream(std::string(VELMORA_SMTP_GOLDEN) + "/smtp-10814.txt", std::ios::binary) << body;
  EXPECT_EQ(body, Golden("smtp-10814.txt"));
}

TEST_F(SmtpView, EveryTextIsEscaped) {
  CSmtpParaView& v = Loaded();
  // Contains the three markup characters. Left unescaped in a field, the "<b>" would be read as an
  // element.
  const std::wstring odd = L"a&<b>";
  // longer than their boxes, as a reply could give them
  v.BasicPage().Model().maxHops = odd;
  v.BasicPage().Model().remoteTimeout = odd;
  v.BasicPage().ShowModel();
  v.BasicPage().TypeItemText(kCtlSmtpOutIp, odd);
  // Two entries, to show that the list is joined with ";" after load and that each entry is
  // escaped: "a&<b>;x>y" once parsed.
  v.OpenRelayPage().Editor().Model().Assign({odd, L"x>y"});
  v.TrustedPage().Editor().Model().Assign({odd});
  auto& relay = v.DeliveryPage().Entries()[0];
  relay.user = odd;
  relay.mailfrom = odd;
  relay.actionusers = odd;
  relay.password.Set(odd);
  auto& rule = v.DomainDeliveryPage().Rules()[0];
  rule.domain = odd;
  rule.host = odd;
  rule.mailfrom = odd;
  v.HeaderReplacePage().Rules()[0].replacewith = odd;
  v.HeaderReplacePage().Rules()[0].replaced = odd;
  v.SecretPage().TypeItemText(kCtlTopSecretBcc, odd);
  std::vector<SettingsNode> nodes;
  std::string error;
  // Parsing removes one level of escaping. The plain text in the checks below therefore proves
  // that each value was escaped once, not left raw and not escaped twice.
  ASSERT_TRUE(ParseSettingsMarkup(Body(v), nodes, &error)) << error;
  // Returns a visible placeholder for an absent node, so that it cannot be confused with an
  // element that is there but empty.
  auto text = [&](std::initializer_list<std::string> path) {
    const SettingsNode* n = Path(nodes, path);
    return n ? n->text : std::string("<missing>");
  };
  EXPECT_EQ(text({"smtpoption", "option", "remoteoutip"}), "a&<b>");
  EXPECT_EQ(text({"smtpoption", "option", "maxhops"}), "a&<b>");
  EXPECT_EQ(text({"smtpoption", "option", "remotetimeout"}), "a&<b>");
  EXPECT_EQ(text({"smtpoption", "option", "rcpthost"}), "a&<b>;x>y");
  EXPECT_EQ(text({"smtpoption", "option", "relayclient"}), "a&<b>");
  const std::string item = text({"smtpoption", "relay", "relayitem"});
  // Compares the 43 characters up to "{aes" and leaves out the enciphered password; the fields
  // after it are checked by the search below.
  EXPECT_EQ(item.substr(0, 43), "smtp.relay.example.net||465||1||a&<b>||{aes");
  EXPECT_NE(item.find("||a&<b>||1||0||a&<b>"), std::string::npos) << item;
  EXPECT_EQ(text({"smtpoption", "domaindelivery", "domainhost"}).substr(0, 14), "a&<b>||a&<b>||");
  EXPECT_EQ(text({"smtpoption", "headerreplace", "replaceitem"}), "a&<b>||a&<b>||1||0");
  EXPECT_EQ(text({"smtpoption", "msgsecret", "topsecret"}), "a&<b>");
}

TEST_F(SmtpView, PagesNeverShownStillWriteTheirBlocks) {
  // The blocks have to come from the models alone. Leaving one out because its page was never
  // opened would send an incomplete set of settings.
  CSmtpParaView v;  // no window: no page was ever made
  std::wstring request;
  ASSERT_TRUE(v.BuildRequest(108, 14, request));
  std::vector<SettingsNode> nodes;
  // The markup starts after the first line break of the request; the line before it is not markup
  // and would fail to parse.
  ASSERT_TRUE(ParseSettingsMarkup(WideToUtf8(request.substr(request.find(L"\r\n") + 2)), nodes));
  ASSERT_EQ(nodes.size(), 1u);
  std::vector<std::string> blocks;
  for (const auto& c : nodes[0].children) blocks.push_back(c.name);
  // The comparison covers the order of the blocks as well as their names.
  EXPECT_EQ(blocks, (std::vector<std::string>{"option", "delivery", "relay", "domaindelivery",
                                              "headerreplace", "msgsecret"}));
  const SettingsNode* option = nodes[0].Child("option");
  EXPECT_EQ(option->children.size(), 28u) << "26 settings and the two lists";
  // Values are sent in base units: 20971520 is 20 x 1024 x 1024 and 1800 is 30 x 60. No reply was
  // loaded, so these are the view's own defaults.
  EXPECT_EQ(option->Child("maxmessagesize")->text, "20971520");
  EXPECT_EQ(option->Child("retryinterval")->text, "1800");
  // Both list elements are present even though nothing was loaded into them.
  EXPECT_NE(option->Child("rcpthost"), nullptr);
  EXPECT_NE(option->Child("relayclient"), nullptr);
  EXPECT_EQ(nodes[0].Child("msgsecret")->children.size(), 3u);
}

TEST_F(SmtpView, ApplyThenRefreshGivesBackTheSameValues) {
  CSmtpParaView& v = Loaded();
  v.BasicPage().TypeItemText(kCtlSmtpMaxRcpt, L"75");
  v.BasicPage().ClickItem(kCtlSmtpVrfy);
  v.DeliveryPage().ClickItem(kCtlDelRelay);
  v.DeliveryPage().Entries()[0].password.Set(L"relay-pw");
  v.OpenRelayPage().TypeItemText(kCtlRelayDomainEntry, L"added.example.com");
  v.OpenRelayPage().ClickItem(kCtlSmtpAdd);
  v.DomainDeliveryPage().ClickItem(kCtlDomDelFallback);
  v.SecretPage().TypeItemText(kCtlSecretBcc, L"new@example.com");
  ASSERT_TRUE(v.Apply());
  EXPECT_TRUE(TakeBoxes().empty());
  // A second view loads what the first one wrote. The first stays open because its lists and its
  // request text serve as the expected values below.
  CSmtpParaView& w = Loaded();
  EXPECT_EQ(w.BasicPage().GetDlgItemText(kCtlSmtpMaxRcpt), L"75");
  EXPECT_EQ(w.BasicPage().Model().vrfy, 1u);
  EXPECT_EQ(w.DeliveryPage().Model().mode, 1u);
  ASSERT_EQ(w.DeliveryPage().Entries().size(), 2u);
  EXPECT_EQ(w.DeliveryPage().Entries()[0].password.text, L"relay-pw");
  // The second relay was not edited; its port shows that saving one changed entry carries the
  // others along intact.
  EXPECT_EQ(w.DeliveryPage().Entries()[1].port, 2525u);
  EXPECT_EQ(w.OpenRelayPage().Editor().Model().Items(), v.OpenRelayPage().Editor().Model().Items());
  EXPECT_EQ(w.TrustedPage().Editor().Model().Items(), v.TrustedPage().Editor().Model().Items());
  EXPECT_FALSE(w.DomainDeliveryPage().Fallback());
  ASSERT_EQ(w.DomainDeliveryPage().Rules().size(), 3u);
  EXPECT_EQ(w.DomainDeliveryPage().Rules()[2].port, 587u);
  EXPECT_EQ(w.HeaderReplacePage().Rules().size(), 2u);
  EXPECT_EQ(w.SecretPage().GetDlgItemText(kCtlSecretBcc), L"new@example.com");
  EXPECT_EQ(w.SecretPage().GetDlgItemText(kCtlConfidentialBcc), L"secret@example.com");
  // Also catches fields that no check above names. It relies on enciphering giving the same text
  // for the same password and user name, as the byte-for-byte test does.
  EXPECT_EQ(Body(w), Body(v)) << "nothing changed on the way";
}

// Swaps only the settings document the fixture serves, so loading and writing run through the same
// steps as for a current reply.
class SmtpOlderView : public SmtpFixture {
 protected:
  std::string Document() const override { return smtp_replies::Older(); }
};

TEST_F(SmtpOlderView, OlderPlacesAreReadAndTheCurrentFormIsWritten) {
  CSmtpParaView& v = Loaded();
  // sizes and times are not cut by the unit's length after a load
  EXPECT_EQ(v.BasicPage().GetDlgItemText(kCtlSmtpMaxSize), L"1024");
  // Unit 0 is 1024 x 1024 bytes and unit 1 is 1024 bytes: the 1024 shown here is written as
  // 1073741824, and the 4 shown for outgoing mail as 4096.
  EXPECT_EQ(v.BasicPage().ComboGetCurSel(kCtlSmtpMaxSizeUnit), 0);
  EXPECT_EQ(v.BasicPage().GetDlgItemText(kCtlSmtpOutSize), L"4");
  EXPECT_EQ(v.BasicPage().ComboGetCurSel(kCtlSmtpOutSizeUnit), 1);
  EXPECT_EQ(v.BasicPage().GetDlgItemText(kCtlSmtpInSize), L"1024") << "the maximum's value";
  EXPECT_EQ(v.BasicPage().GetDlgItemText(kCtlSmtpQueueKeep), L"100");
  // Unit 0 of this box is a day: 100 is written as 100 x 86400 = 8640000 seconds.
  EXPECT_EQ(v.BasicPage().ComboGetCurSel(kCtlSmtpQueueKeepUnit), 0);
  ASSERT_EQ(v.DeliveryPage().Entries().size(), 1u);
  const auto& relay = v.DeliveryPage().Entries()[0];
  EXPECT_EQ(relay.host, L"relay.example.net");
  EXPECT_EQ(relay.port, 587u);
  EXPECT_TRUE(relay.auth);
  EXPECT_EQ(relay.user, L"olduser");
  EXPECT_EQ(relay.password.text, L"plainpw");
  EXPECT_EQ(relay.mailfrom, L"bounce@example.net");
  ASSERT_EQ(v.DomainDeliveryPage().Rules().size(), 1u);
  EXPECT_TRUE(v.DomainDeliveryPage().Fallback());
  // Checked apart from the value above, since the stored switch and the tick on the page could
  // disagree.
  EXPECT_TRUE(v.DomainDeliveryPage().IsDlgButtonChecked(kCtlDomDelFallback));
  ASSERT_EQ(v.HeaderReplacePage().Rules().size(), 1u);

  ASSERT_TRUE(v.Apply());
  std::vector<SettingsNode> nodes;
  ASSERT_TRUE(ParseSettingsMarkup(RequestBody(Requests("10814")[0].raw), nodes));
  auto text = [&](std::initializer_list<std::string> path) {
    const SettingsNode* n = Path(nodes, path);
    return n ? n->text : std::string("<missing>");
  };
  EXPECT_EQ(text({"smtpoption", "option", "maxmessagesize"}), "1073741824");
  EXPECT_EQ(text({"smtpoption", "option", "maxmessagesizeincoming"}), "1073741824");
  EXPECT_EQ(text({"smtpoption", "option", "maxmessagesizeoutgoing"}), "4096");
  // The older spelling must not be written beside the current name, or the two could later carry
  // different sizes.
  EXPECT_EQ(Path(nodes, {"smtpoption", "option", "maxmessagesizeoutcoming"}), nullptr);
  EXPECT_EQ(text({"smtpoption", "option", "queuekeeptime"}), "8640000");
  // Delivery rules are now written in their own block; a copy left under "option" would be a
  // second source for the same rules.
  EXPECT_EQ(Path(nodes, {"smtpoption", "option", "domainhost"}), nullptr);
  EXPECT_EQ(text({"smtpoption", "domaindelivery", "domainhost"}),
            "a.example.com||mx.a.example.com||25||0||||||||0");
  EXPECT_EQ(text({"smtpoption", "domaindelivery", "domainhostfail"}), "1");
  EXPECT_EQ(text({"smtpoption", "headerreplace", "replaceitem"}),
            "new.example.com||old.example.com||1||1");
  const std::string item = text({"smtpoption", "relay", "relayitem"});
  // Ends at "{a" because the password that came in plain text is enciphered on the way out, so an
  // older setup is converted by its first write.
  EXPECT_EQ(item.substr(0, 38), "relay.example.net||587||1||olduser||{a");
}

}  // namespace
