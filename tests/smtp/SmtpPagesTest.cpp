// The SMTP setup's pages on a loaded view: sizes and times with their units, the relay
// switches, the relay servers with their dialog and the action picker, the header rules, the
// blind copies, the two address lists with their files, and the domain delivery rules.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "admin/shell/Pickers.h"
#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"
#include "tests/codec/OpenSslTool.h"
#include "tests/smtp/SmtpFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

class SmtpPages : public SmtpFixture {
 protected:
  // The view after a read whose "<option>" holds these elements (and the rest as current).
  CSmtpParaView& LoadedWithOption(const std::string& elements) {
    CSmtpParaView& v = View(OpenFrame());
    server.QueueReply("10813", StandInSuccessReply("<smtpoption>\r\n<option>\r\n" + elements +
                                                   "</option>\r\n</smtpoption>\r\n"));
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  static bool Has(const std::string& body, const std::string& line) {
    return body.find(line + "\r\n") != std::string::npos;
  }
  std::string Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Answers the next modal run of T.
  template <class T>
  void OnDialog(std::function<void(T&)> h) {
    ui.OnModal<T>(std::move(h));
  }
};

// ---- Basic Parameters ------------------------------------------------------------------------

TEST_F(SmtpPages, SizesAndTimesShowTheLargestUnitAndTravelUnchanged) {
  struct UnitCase {
    std::string element, value;
    int box, unitBox;
    std::wstring text;
    int unit;
    std::string written;
  };
  const std::vector<UnitCase> cases = {
      {"maxmessagesize", "10485760", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"10", 0, "10485760"},
      {"maxmessagesize", "1536", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"1536", 2, "1536"},
      {"maxmessagesize", "2048", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"2", 1, "2048"},
      {"maxmessagesize", "0", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"0", 0, "0"},
      {"maxmessagesize", "1073741824", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"1024", 0,
       "1073741824"},
      {"retryinterval", "60", kCtlSmtpRetry, kCtlSmtpRetryUnit, L"3", 2, "180"},
      {"queuekeeptime", "259200", kCtlSmtpQueueKeep, kCtlSmtpQueueKeepUnit, L"3", 0, "259200"},
      {"queuekeeptime", "8640000", kCtlSmtpQueueKeep, kCtlSmtpQueueKeepUnit, L"100", 0, "8640000"},
      {"mailsignkeeptime", "100", kCtlSmtpSignKeep, kCtlSmtpSignKeepUnit, L"5", 2, "300"},
      {"mailsignkeeptime", "7200", kCtlSmtpSignKeep, kCtlSmtpSignKeepUnit, L"2", 1, "7200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element + " " + c.value);
    CSmtpParaView& v =
        LoadedWithOption("<" + c.element + ">" + c.value + "</" + c.element + ">\r\n");
    EXPECT_EQ(v.BasicPage().GetDlgItemText(c.box), c.text);
    EXPECT_EQ(v.BasicPage().ComboGetCurSel(c.unitBox), c.unit);
    EXPECT_TRUE(Has(Body(v), "<" + c.element + ">" + c.written + "</" + c.element + ">"));
  }
}

TEST_F(SmtpPages, TypedTimesAreRaisedToTheirMinimumAndAUnitChangeOnlyCuts) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage1View& p = v.BasicPage();
  p.TypeItemText(kCtlSmtpRetry, L"1");
  p.SelectComboItem(kCtlSmtpRetryUnit, 2);
  p.TypeItemText(kCtlSmtpQueueKeep, L"5");
  p.SelectComboItem(kCtlSmtpQueueKeepUnit, 2);
  p.TypeItemText(kCtlSmtpSignKeep, L"2");
  p.SelectComboItem(kCtlSmtpSignKeepUnit, 1);
  std::string body = Body(v);
  EXPECT_TRUE(Has(body, "<retryinterval>180</retryinterval>"));
  EXPECT_TRUE(Has(body, "<queuekeeptime>300</queuekeeptime>"));
  EXPECT_TRUE(Has(body, "<mailsignkeeptime>7200</mailsignkeeptime>"));
  // digits are cut to the new unit's length, never converted
  p.SelectComboItem(kCtlSmtpMaxSizeUnit, 2);
  p.TypeItemText(kCtlSmtpMaxSize, L"20971520");
  p.SelectComboItem(kCtlSmtpMaxSizeUnit, 0);
  EXPECT_EQ(p.GetDlgItemText(kCtlSmtpMaxSize), L"209");
  p.SelectComboItem(kCtlSmtpMaxSizeUnit, 1);
  EXPECT_EQ(p.GetDlgItemText(kCtlSmtpMaxSize), L"209");
  EXPECT_TRUE(Has(Body(v), "<maxmessagesize>214016</maxmessagesize>"));
  EXPECT_TRUE(v.IsItemEnabled(1016));
}

TEST_F(SmtpPages, IncomingAndOutgoingSizesFallBackToTheMaximum) {
  CSmtpParaView& v = LoadedWithOption(
      "<maxmessagesize>10485760</maxmessagesize>\r\n<maxmessagesizeoutgoing></"
      "maxmessagesizeoutgoing>\r\n");
  for (int box : {kCtlSmtpInSize, kCtlSmtpOutSize}) {
    EXPECT_EQ(v.BasicPage().GetDlgItemText(box), L"10");
    EXPECT_EQ(v.BasicPage().ComboGetCurSel(box == kCtlSmtpInSize ? kCtlSmtpInSizeUnit
                                                                 : kCtlSmtpOutSizeUnit),
              0);
  }
  const std::string body = Body(v);
  EXPECT_TRUE(Has(body, "<maxmessagesizeincoming>10485760</maxmessagesizeincoming>"));
  EXPECT_TRUE(Has(body, "<maxmessagesizeoutgoing>10485760</maxmessagesizeoutgoing>"));
}

TEST_F(SmtpPages, AClosedRelayStaysClosed) {
  CSmtpParaView& v = Loaded();  // sendauth 0, senderinlocal 1, localsendauth 1
  CSmtpParaPage1View& p = v.BasicPage();
  auto enabled = [&p] {
    std::vector<bool> e;
    for (int id : {kCtlSmtpSendAuth, kCtlSmtpSenderLocal, kCtlSmtpSenderSameAuth,
                   kCtlSmtpLocalSendAuth, kCtlSmtpLocalSendAuthExclude})
      e.push_back(p.IsItemEnabled(id));
    return e;
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false}));
  p.ClickItem(kCtlSmtpSendAuth);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true}));
  p.ClickItem(kCtlSmtpSenderLocal);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true, true}));
  p.ClickItem(kCtlSmtpSendAuth);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_FALSE(p.IsDlgButtonChecked(kCtlSmtpSenderLocal)) << "disabled boxes keep their ticks";
  p.ClickItem(kCtlSmtpSendAuth);
  ASSERT_TRUE(v.Apply());
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlSmtpSendAuth));
  EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, true, true}));
  EXPECT_TRUE(Has(Body(v), "<senderinlocal>0</senderinlocal>"));
}

// ---- Remote Delivery -------------------------------------------------------------------------

TEST_F(SmtpPages, DeliveryControlsFollowTheMode) {
  CSmtpParaView& v = Loaded();  // DNS lookup with the fallback ticked
  CSmtpParaPage2View& p = v.DeliveryPage();
  struct EnableCase {
    const char* name;
    std::function<void()> click;
    bool fallbackEnabled, listEnabled;
  };
  const std::vector<EnableCase> cases = {
      {"as loaded", [] {}, true, true},
      {"fallback cleared", [&] { p.ClickItem(kCtlDelFallback); }, true, false},
      {"relay mode", [&] { p.ClickItem(kCtlDelRelay); }, false, true},
      {"relay mode, fallback ticked but disabled",
       [&] {
         p.ClickItem(kCtlDelDns);
         p.ClickItem(kCtlDelFallback);
         p.ClickItem(kCtlDelRelay);
       },
       false, true},
      {"DNS again with the fallback ticked", [&] { p.ClickItem(kCtlDelDns); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.click();
    EXPECT_EQ(p.IsItemEnabled(kCtlDelFallback), c.fallbackEnabled);
    for (int id :
         {kCtlDelList, kCtlSmtpAdd, kCtlSmtpModify, kCtlSmtpDelete, kCtlSmtpUp, kCtlSmtpDown})
      EXPECT_EQ(p.IsItemEnabled(id), c.listEnabled) << id;
  }
}

TEST_F(SmtpPages, RelayServersAddModifyDeleteAndMove) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage2View& p = v.DeliveryPage();
  CListCtrl list(p, kCtlDelList);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), L"smtp.relay.example.net");
  EXPECT_EQ(list.GetItemText(0, 1), L"relayuser");
  // a new server with authentication: its password goes as "{aes}" under the user name
  OnDialog<CSmtpRelayDlg>([](CSmtpRelayDlg& d) {
    d.TypeItemText(kCtlHostHost, L"new.example.net");
    d.ClickItem(kCtlHostSsl);
    EXPECT_EQ(d.GetDlgItemText(kCtlHostPort), L"465");
    d.TypeItemText(kCtlHostPort, L"");
    EXPECT_FALSE(d.IsItemEnabled(kCtlHostUser));
    d.ClickItem(kCtlHostAuth);
    EXPECT_TRUE(d.IsItemEnabled(kCtlHostPassword));
    d.TypeItemText(kCtlHostUser, L"sender");
    d.TypeItemText(kCtlHostPassword, L"pw");
    d.ClickItem(IDOK);
  });
  p.OnAdd();
  ASSERT_EQ(p.Entries().size(), 3u);
  EXPECT_EQ(p.Entries()[2].port, 465u) << "an empty port with SSL";
  std::string body = Body(v);
  const std::string head = "new.example.net||465||1||sender||";
  const size_t at = body.find(head) + head.size();
  const std::string field = body.substr(at, body.find("||", at) - at);
  ASSERT_EQ(field.substr(0, 5), "{aes}");
  // deciphered by the openssl command under the key text of the user name
  std::string key = OwnAlphabetMd5("sender").substr(0, 16);
  key.resize(16, '\0');
  EXPECT_EQ(openssl_tool::DecryptBase64(field.substr(5), key), "{BASE64}cHc=");
  // the same host and user in other case: said and offered again with the typed values
  OnDialog<CSmtpRelayDlg>([](CSmtpRelayDlg& d) {
    d.TypeItemText(kCtlHostHost, L"NEW.example.net");
    d.ClickItem(kCtlHostAuth);
    d.TypeItemText(kCtlHostUser, L"Sender");
    d.ClickItem(IDOK);
  });
  OnDialog<CSmtpRelayDlg>([](CSmtpRelayDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlHostHost), L"NEW.example.net");
    d.ClickItem(IDCANCEL);
  });
  p.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpRecordExists)});
  EXPECT_EQ(p.Entries().size(), 3u);
  // Modify with the port emptied keeps the port
  list.SelectRow(1);
  OnDialog<CSmtpRelayDlg>([](CSmtpRelayDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlHostPort), L"2525");
    d.TypeItemText(kCtlHostPort, L"");
    d.TypeItemText(kCtlHostSender, L"from@example.net");
    d.ClickItem(IDOK);
  });
  p.OnModify();
  EXPECT_EQ(p.Entries()[1].port, 2525u);
  EXPECT_EQ(p.Entries()[1].mailfrom, L"from@example.net");
  // Up on the first row and Down on the last do nothing; Up then Down restores the order
  auto hosts = [&p] {
    std::vector<std::wstring> h;
    for (const auto& e : p.Entries()) h.push_back(e.host);
    return h;
  };
  const auto order = hosts();
  list.ClearSelection();
  list.SelectRow(0);
  p.OnUp();
  EXPECT_EQ(hosts(), order);
  list.ClearSelection();
  list.SelectRow(2);
  p.OnDown();
  EXPECT_EQ(hosts(), order);
  p.OnUp();
  EXPECT_EQ(hosts()[1], L"new.example.net");
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1}) << "the moved row stays selected";
  p.OnDown();
  EXPECT_EQ(hosts(), order);
  list.ClearSelection();
  list.SelectRow(0);
  p.OnDelete();
  EXPECT_EQ(p.Entries().size(), 2u);
  EXPECT_EQ(list.GetItemCount(), 2);
}

TEST_F(SmtpPages, RelayDialogRefusals) {
  struct RefusalCase {
    const char* name;
    std::wstring host;
    bool auth;
    std::wstring user, sender;
    int message;  // 0: accepted
  };
  const std::vector<RefusalCase> cases = {
      {"no host", L"", false, L"", L"", kStrSmtpHostInvalid},
      {"a host without a dot", L"relay", false, L"", L"", kStrSmtpHostInvalid},
      {"an address with a prefix length", L"10.0.0.1/24", false, L"", L"", kStrSmtpHostInvalid},
      {"authentication without a user", L"10.0.0.1", true, L"", L"", kStrSmtpNameInvalid},
      {"a user with a blank", L"r.example.net", true, L"a b", L"", kStrSmtpNameInvalid},
      {"a sender holding the separator", L"r.example.net", false, L"", L"a||b",
       kStrSmtpFormatInvalid},
      {"an address", L"192.0.2.1", false, L"", L"", 0},
  };
  CSmtpParaView& v = Loaded();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    OnDialog<CSmtpRelayDlg>([&](CSmtpRelayDlg& d) {
      d.TypeItemText(kCtlHostHost, c.host);
      if (c.auth) d.ClickItem(kCtlHostAuth);
      d.TypeItemText(kCtlHostUser, c.user);
      d.TypeItemText(kCtlHostSender, c.sender);
      d.ClickItem(IDOK);
      closed = d.IsEnded();
    });
    const size_t before = v.DeliveryPage().Entries().size();
    v.DeliveryPage().OnAdd();
    EXPECT_EQ(closed, c.message == 0);
    EXPECT_EQ(v.DeliveryPage().Entries().size(), before + (c.message == 0 ? 1 : 0));
    auto boxes = TakeBoxes();
    if (c.message)
      EXPECT_EQ(boxes, std::vector<std::wstring>{LoadStringRes(c.message)});
    else
      EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(SmtpPages, ActionForHandsTheListToThePickerAndBack) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage2View& p = v.DeliveryPage();
  p.Entries()[0].actionusers = L"a@example.com";
  std::wstring seen;
  bool seenExclude = true;
  PickerFunctions mine;
  mine.actionUsers = [&](std::wstring& users, bool& exclude) {
    seen = users;
    seenExclude = exclude;
    users = L"a@example.com;*@example.org";
    exclude = true;
    return true;
  };
  PickerFunctions old = SetPickerFunctions(mine);
  CListCtrl(p, kCtlDelList).SelectRow(0);
  OnDialog<CSmtpRelayDlg>([](CSmtpRelayDlg& d) {
    d.ClickItem(kCtlHostActionFor);
    d.ClickItem(IDOK);
  });
  p.OnModify();
  SetPickerFunctions(old);
  EXPECT_EQ(seen, L"a@example.com");
  EXPECT_FALSE(seenExclude);
  EXPECT_EQ(p.Entries()[0].actionusers, L"a@example.com;*@example.org");
  EXPECT_TRUE(p.Entries()[0].exclude);
  EXPECT_NE(Body(v).find("||1||1||a@example.com;*@example.org</relayitem>"), std::string::npos);
}

// ---- Mail Header Replace and Secret ----------------------------------------------------------

TEST_F(SmtpPages, HeaderRules) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage6View& p = v.HeaderReplacePage();
  CListCtrl list(p, kCtlReplaceList);
  ASSERT_EQ(list.GetItemCount(), 2) << "the three-part item is dropped";
  EXPECT_EQ(list.GetItemText(1, 0), L"public.example.com");
  EXPECT_EQ(list.GetItemText(1, 1), L"corp.local");
  // OK with a text missing stays open and silent; a long text is cut in the list only
  const std::wstring longText(600, L'r');
  OnDialog<CSmtpReplaceDlg>([&](CSmtpReplaceDlg& d) {
    d.TypeItemText(kCtlReplaced, longText);
    d.ClickItem(IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.TypeItemText(kCtlReplaceWith, L"x||y");
    d.ClickItem(IDOK);
    EXPECT_FALSE(d.IsEnded()) << "a separator in a field";
    d.TypeItemText(kCtlReplaceWith, L"short");
    d.ClickItem(kCtlReplaceRemote);
    d.ClickItem(IDOK);
  });
  p.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpFormatInvalid)});
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(2, 1).size(), 512u);
  EXPECT_NE(Body(v).find("<replaceitem>short||" + std::string(600, 'r') + "||0||1</replaceitem>"),
            std::string::npos);
  // the same replaced text in other case: said, and the dialog comes back
  OnDialog<CSmtpReplaceDlg>([](CSmtpReplaceDlg& d) {
    d.TypeItemText(kCtlReplaced, L"INTERNAL.example.com");
    d.TypeItemText(kCtlReplaceWith, L"other");
    d.ClickItem(IDOK);
  });
  OnDialog<CSmtpReplaceDlg>(
      [](CSmtpReplaceDlg& d) { EXPECT_EQ(d.GetDlgItemText(kCtlReplaceWith), L"other"); });
  p.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpRecordExists)});
  EXPECT_EQ(p.Rules().size(), 3u);
}

TEST_F(SmtpPages, BlindCopyBoxesPairWithTheirElements) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage7View& p = v.SecretPage();
  EXPECT_EQ(p.GetDlgItemText(kCtlSecretBcc), L"classified@example.com");
  EXPECT_EQ(p.GetDlgItemText(kCtlConfidentialBcc), L"secret@example.com");
  EXPECT_EQ(p.GetDlgItemText(kCtlTopSecretBcc), L"confidential@example.com");
  server.QueueReply("10813", StandInSuccessReply("<smtpoption>\r\n<msgsecret>\r\n<topsecret>top@"
                                                 "example.com</topsecret>\r\n</msgsecret>\r\n"
                                                 "</smtpoption>\r\n"));
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(p.GetDlgItemText(kCtlSecretBcc), L"classified@example.com") << "kept";
  EXPECT_EQ(p.GetDlgItemText(kCtlTopSecretBcc), L"top@example.com");
  const std::string body = Body(v);
  EXPECT_TRUE(Has(body, "<secret>classified@example.com</secret>"));
  EXPECT_TRUE(Has(body, "<confidential>secret@example.com</confidential>"));
  EXPECT_TRUE(Has(body, "<topsecret>top@example.com</topsecret>"));
}

// ---- Open Relay Domains and Trusted Hosts ----------------------------------------------------

TEST_F(SmtpPages, AddressListsAddAndRefuse) {
  CSmtpParaView& v = Loaded();
  struct AddCase {
    const char* name;
    CSmtpListPage* page;
    int entry;
    std::wstring typed;
    std::vector<std::wstring> added;
    bool refused;
  };
  const std::vector<AddCase> cases = {
      {"a listed domain in capitals and a new one",
       &v.OpenRelayPage(),
       kCtlRelayDomainEntry,
       L"OTHER.example.net;New.Example.com;;",
       {L"new.example.com"},
       false},
      {"a blank inside a domain",
       &v.OpenRelayPage(),
       kCtlRelayDomainEntry,
       L"bad domain.com",
       {},
       true},
      {"an IPv6 address in capitals",
       &v.TrustedPage(),
       kCtlTrustedEntry,
       L"FE80::1",
       {L"fe80::1"},
       false},
      {"the same again", &v.TrustedPage(), kCtlTrustedEntry, L"FE80::1", {}, false},
      {"two addresses, one listed",
       &v.TrustedPage(),
       kCtlTrustedEntry,
       L"192.0.2.10;192.0.2.11",
       {L"192.0.2.11"},
       false},
      {"a word", &v.TrustedPage(), kCtlTrustedEntry, L"word", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = c.page->Editor().Model().Items();
    c.page->TypeItemText(c.entry, c.typed);
    c.page->ClickItem(kCtlSmtpAdd);
    auto after = c.page->Editor().Model().Items();
    std::vector<std::wstring> added;
    for (const auto& s : after)
      if (std::find(before.begin(), before.end(), s) == before.end()) added.push_back(s);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(c.page->GetDlgItemText(c.entry), c.refused ? c.typed : L"");
    auto boxes = TakeBoxes();
    EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u);
  }
  // the reply is not cleaned: both spellings stay
  EXPECT_EQ(v.OpenRelayPage().Editor().Model().Size(), 4u);
}

TEST_F(SmtpPages, ListFilesImportAndExport) {
  CSmtpParaView& v = Loaded();
  const auto in = dir_ / "relayclient-in.txt";
  std::ofstream(in, std::ios::binary) << "192.0.2.50\r\nword\r\n10.0.0.1;10.0.0.2\n\r\nFE80::2";
  ui.fileAnswers.push_back(in.wstring());
  v.TrustedPage().ClickItem(kCtlSmtpImport);
  EXPECT_EQ(v.TrustedPage().Editor().Model().Items(),
            (std::vector<std::wstring>{L"10.0.0.1", L"10.0.0.2", L"10.1.*", L"192.0.2.10",
                                       L"192.0.2.50", L"fe80::2"}))
      << "a word is skipped, a line of two addresses gives two entries";
  // a second import adds nothing and still counts as an edit
  v.EnableItem(1016, false);
  ui.fileAnswers.push_back(in.wstring());
  v.TrustedPage().ClickItem(kCtlSmtpImport);
  EXPECT_TRUE(v.IsItemEnabled(1016));
  const auto& items = v.TrustedPage().Editor().Model().Items();
  EXPECT_EQ(std::count(items.begin(), items.end(), L"word"), 0) << "only addresses are trusted";
  EXPECT_EQ(std::count(items.begin(), items.end(), L"192.0.2.50"), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), L"fe80::2"), 1);
  // both exports: no byte-order mark, CR LF after every line
  const auto out = dir_ / "relayclient.txt";
  ui.fileAnswers.push_back(out.wstring());
  v.TrustedPage().ClickItem(kCtlSmtpExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpExportSuccess)});
  std::string expected;
  for (const auto& s : items) expected += WideToUtf8(s) + "\r\n";
  EXPECT_EQ(Bytes(out), expected);
  v.OpenRelayPage().Editor().Model().Assign({});
  const auto empty = dir_ / "rcpthost.txt";
  ui.fileAnswers.push_back(empty.wstring());
  v.OpenRelayPage().ClickItem(kCtlSmtpExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpExportSuccess)});
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(Bytes(empty), "");
  ui.fileAnswers.push_back((dir_ / "missing" / "x.txt").wstring());
  v.OpenRelayPage().ClickItem(kCtlSmtpExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpExportFailed)});
}

// ---- Domain Direct Delivery ------------------------------------------------------------------

TEST_F(SmtpPages, DomainRulesOrderAddModifyAndMove) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage5View& p = v.DomainDeliveryPage();
  CListCtrl list(p, kCtlDomDelList);
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(1, 0), L"partner.example.org");
  EXPECT_EQ(list.GetItemText(1, 1), L"10.0.0.5");
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlDomDelFallback));
  auto orders = [&p] {
    std::vector<std::uint32_t> o;
    for (const auto& r : p.Rules()) o.push_back(r.order);
    return o;
  };
  EXPECT_EQ(orders(), (std::vector<std::uint32_t>{0, 1, 2}));
  // Add: the next order, 25 for an empty port; the same domain and host in other case refused
  OnDialog<CSmtpDomainHostDlg>([](CSmtpDomainHostDlg& d) {
    d.TypeItemText(kCtlHostDomain, L"new.example.com");
    d.TypeItemText(kCtlHostHost, L"mx.new.example.com");
    d.ClickItem(IDOK);
  });
  p.OnAdd();
  ASSERT_EQ(p.Rules().size(), 4u);
  EXPECT_EQ(p.Rules()[3].order, 3u);
  EXPECT_EQ(p.Rules()[3].port, 25u);
  EXPECT_EQ(list.GetItemText(3, 0), L"new.example.com");
  OnDialog<CSmtpDomainHostDlg>([](CSmtpDomainHostDlg& d) {
    d.TypeItemText(kCtlHostDomain, L"NEW.example.com");
    d.TypeItemText(kCtlHostHost, L"MX.new.example.com");
    d.ClickItem(IDOK);
  });
  OnDialog<CSmtpDomainHostDlg>([](CSmtpDomainHostDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlHostHost), L"MX.new.example.com");
  });
  p.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpRecordExists)});
  EXPECT_EQ(p.Rules().size(), 4u);
  // Modify with the port box emptied keeps the port
  list.SelectRow(2);
  OnDialog<CSmtpDomainHostDlg>([](CSmtpDomainHostDlg& d) {
    d.TypeItemText(kCtlHostPort, L"");
    d.TypeItemText(kCtlHostHost, L"mx2.old.example.com");
    d.ClickItem(IDOK);
  });
  p.OnModify();
  EXPECT_EQ(p.Rules()[2].port, 587u);
  EXPECT_EQ(list.GetItemText(2, 1), L"mx2.old.example.com");
  // Up exchanges the orders; no row stays selected; Up on the first does nothing
  list.ClearSelection();
  list.SelectRow(3);
  p.OnUp();
  EXPECT_EQ(p.Rules()[2].domain, L"new.example.com");
  EXPECT_EQ(orders(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(list.GetSelectedRows().empty());
  EXPECT_EQ(list.GetItemText(2, 0), L"new.example.com");
  list.SelectRow(0);
  p.OnUp();
  EXPECT_EQ(p.Rules()[0].domain, L"branch.example.com");
  list.ClearSelection();
  list.SelectRow(3);
  p.OnDown();
  EXPECT_EQ(p.Rules()[3].domain, L"old.example.com");
  EXPECT_NE(Body(v).find("<domainhost>new.example.com||mx.new.example.com||25||0||||||||0</"
                         "domainhost>\r\n<domainhost>old.example.com"),
            std::string::npos);
}

TEST_F(SmtpPages, DomainDialogRefusals) {
  struct RefusalCase {
    const char* name;
    std::wstring domain, host, sender;
    bool auth;
    std::wstring user;
    int message;
  };
  const std::vector<RefusalCase> cases = {
      {"a domain ending in a dot", L"example.com.", L"mx.example.com", L"", false, L"",
       kStrSmtpDomainInvalid},
      {"no domain", L"", L"mx.example.com", L"", false, L"", kStrSmtpDomainInvalid},
      {"a bad host", L"example.com", L"mx", L"", false, L"", kStrSmtpHostInvalid},
      {"authentication without a user", L"example.com", L"10.0.0.1", L"", true, L"",
       kStrSmtpNameInvalid},
      {"a sender holding ';'", L"example.com", L"10.0.0.1", L"a;b@example.com", false, L"",
       kStrSmtpFormatInvalid},
      {"a sender holding '||'", L"example.com", L"10.0.0.1", L"a||b", false, L"",
       kStrSmtpFormatInvalid},
      {"a rule", L"fresh.example.com", L"10.0.0.1", L"s@example.com", true, L"u", 0},
  };
  CSmtpParaView& v = Loaded();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    OnDialog<CSmtpDomainHostDlg>([&](CSmtpDomainHostDlg& d) {
      d.TypeItemText(kCtlHostDomain, c.domain);
      d.TypeItemText(kCtlHostHost, c.host);
      d.TypeItemText(kCtlHostSender, c.sender);
      if (c.auth) d.ClickItem(kCtlHostAuth);
      d.TypeItemText(kCtlHostUser, c.user);
      d.ClickItem(IDOK);
      closed = d.IsEnded();
    });
    v.DomainDeliveryPage().OnAdd();
    EXPECT_EQ(closed, c.message == 0);
    auto boxes = TakeBoxes();
    if (c.message)
      EXPECT_EQ(boxes, std::vector<std::wstring>{LoadStringRes(c.message)});
    else
      EXPECT_TRUE(boxes.empty());
  }
  EXPECT_EQ(v.DomainDeliveryPage().Rules().size(), 4u);
}

TEST_F(SmtpPages, DomainRulesExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage5View& p = v.DomainDeliveryPage();
  p.Rules()[1].auth = true;
  p.Rules()[1].user = L"relay";
  p.Rules()[1].pass.Set(L"pw");
  ExpectLinksAtTargetReplaced(dir_, "domainhost.txt", 0600, [&](const std::filesystem::path& target) {
    ui.fileAnswers.push_back(target.wstring());
    p.ClickItem(kCtlSmtpExport);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpExportSuccess)});
  });
}

TEST_F(SmtpPages, DomainRulesFileRoundTrip) {
  CSmtpParaView& v = Loaded();
  CSmtpParaPage5View& p = v.DomainDeliveryPage();
  p.Rules()[1].auth = true;
  p.Rules()[1].user = L"relay";
  p.Rules()[1].pass.Set(L"pw");
  p.Rules()[1].ssl = true;
  const auto file = dir_ / "domainhost.txt";
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlSmtpExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSmtpExportSuccess)});
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string bytes = Bytes(file);
  EXPECT_EQ(bytes.rfind("#domain,host,port,mailfrom,auth,user,pass\r\n", 0), 0u);
  const auto saved = p.Rules();
  // into an empty list
  p.Rules().clear();
  p.RefillList();
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlSmtpImport);
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_EQ(p.Rules().size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.Rules()[i].domain, saved[i].domain);
    EXPECT_EQ(p.Rules()[i].host, saved[i].host);
    EXPECT_EQ(p.Rules()[i].port, saved[i].port);
    EXPECT_EQ(p.Rules()[i].mailfrom, saved[i].mailfrom);
    EXPECT_EQ(p.Rules()[i].auth, saved[i].auth);
    EXPECT_EQ(p.Rules()[i].user, saved[i].user);
    EXPECT_EQ(p.Rules()[i].pass.text, saved[i].pass.text);
    EXPECT_FALSE(p.Rules()[i].ssl);
  }
  EXPECT_EQ(CListCtrl(p, kCtlDomDelList).GetItemCount(), int(saved.size()));
  EXPECT_TRUE(v.IsItemEnabled(1016));
  // importing the same file again adds nothing, and still marks the view modified
  v.EnableItem(1016, false);
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlSmtpImport);
  EXPECT_EQ(p.Rules().size(), saved.size());
  EXPECT_TRUE(v.IsItemEnabled(1016));
}

}  // namespace
