// The basic parameters page (reply -> controls -> blocks) and the detection whitelists.
#include "admin/shell/Pickers.h"
#include "admin/system/Whitelist.h"
#include "shared/util/Validators.h"
#include "tests/system/SystemFixture.h"

namespace {

using W = std::vector<std::wstring>;

class BasicPage : public SystemFixture {
 protected:
  CSystemParaPage1Dlg& Loaded(const std::string& protocolBody) {
    if (!frame_) frame_ = &OpenFrame();
    CSystemParaView& v = View(*frame_);
    server.QueueReply("11813", StandInSuccessReply(protocolBody));
    EXPECT_TRUE(v.Refresh());
    return v.BasicPage();
  }
  CSystemParaView& TheView() { return View(*frame_); }
  static std::string Adv(const std::string& inner) { return "<advanced>" + inner + "</advanced>"; }
  static std::string Block(CSettingsPage& p) {
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }
  static std::wstring Shown(CWnd& p, int id) { return p.ComboGetText(id, p.ComboGetCurSel(id)); }
  static W Items(CWnd& p, int id) {
    W out;
    for (int i = 0; i < p.ComboGetCount(id); ++i) out.push_back(p.ComboGetText(id, i));
    return out;
  }
  CChildFrame* frame_ = nullptr;
};

TEST_F(BasicPage, LogSizeUnitsDaysAndLevel) {
  struct Case {
    const char* name;
    std::string logoption;  // children
    std::wstring size, unit;
    // typed afterwards ("-": nothing), then the unit chosen (-1: none)
    std::wstring typed;
    int chooseUnit;
    std::wstring days;    // typed into the days box ("-": nothing)
    std::string written;  // a part of the block
  };
  const std::vector<Case> cases = {
      {"3 MB", "<logsize>3145728</logsize>", L"3", L"MB", L"-", -1, L"-", "<logsize>3145728</logsize>"},
      {"2 KB", "<logsize>2048</logsize>", L"2", L"KB", L"-", -1, L"-", "<logsize>2048</logsize>"},
      {"1500 B", "<logsize>1500</logsize>", L"1500", L"B", L"-", -1, L"-", "<logsize>1500</logsize>"},
      {"0 is 0 KB", "<logsize>0</logsize>", L"0", L"KB", L"-", -1, L"-", "<logsize>0</logsize>"},
      {"10 MB is shown whole and kept", "<logsize>10485760</logsize>", L"10", L"MB", L"-", -1, L"-",
       "<logsize>10485760</logsize>"},
      {"KB with 1", "<logsize>1500</logsize>", L"1500", L"B", L"1", 1, L"-", "<logsize>1024</logsize>"},
      {"MB after 1500 B cuts to 1", "<logsize>1500</logsize>", L"1500", L"B", L"-", 0, L"-",
       "<logsize>1048576</logsize>"},
      {"days 0 go out as 1", "<history>5</history>", L"-", L"-", L"-", -1, L"0", "<history>1</history>"},
      {"days read as 0 show 30", "<history>0</history>", L"-", L"-", L"-", -1, L"-",
       "<history>30</history>"},
      {"days above 1000", "<history>5</history>", L"-", L"-", L"-", -1, L"1234", "<history>1000</history>"},
      {"level 3 is Debug", "<level>3</level>", L"-", L"-", L"-", -1, L"-", "<level>3</level>"},
      {"level 0 is Information", "<level>0</level>", L"-", L"-", L"-", -1, L"-", "<level>2</level>"},
      {"level -4 is Information", "<level>-4</level>", L"-", L"-", L"-", -1, L"-", "<level>2</level>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p = Loaded(Adv("<logoption><level>1</level>" + c.logoption + "</logoption>"));
    if (c.size != L"-") {
      EXPECT_EQ(p.GetDlgItemText(kCtlBasLogSize), c.size);
      EXPECT_EQ(Shown(p, kCtlBasSizeUnit), c.unit);
    }
    if (c.days != L"-") p.TypeItemText(kCtlBasDays, c.days);
    if (c.chooseUnit >= 0) p.SelectComboItem(kCtlBasSizeUnit, c.chooseUnit);
    if (c.typed != L"-") p.TypeItemText(kCtlBasLogSize, c.typed);
    EXPECT_NE(Block(p).find(c.written), std::string::npos) << Block(p);
  }
  // a size box emptied: the write stops with the page's message
  auto& p = Loaded(Adv("<logoption><logsize>2048</logsize></logoption>"));
  p.TypeItemText(kCtlBasLogSize, L"");
  EXPECT_FALSE(p.ReadBack());
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_FALSE(TheView().Apply());
  EXPECT_TRUE(Requests("11814").empty());
}

TEST_F(BasicPage, LanguagesOlderNamesAndTheWholeBlock) {
  auto& p = Loaded(
      "<mailtpllanguagelist><item>en:English</item><item>zh:Chinese</item><item>fr</item>"
      "<item>pt:Portugu\xC3\xAAs:BR</item></mailtpllanguagelist>" +
      Adv("<parameter><servicebanner>old banner</servicebanner><hostid>h.example</hostid>"
          "<mailtpllanguage>ZH</mailtpllanguage><loglanguage>xx</loglanguage>"
          "<historylog>7</historylog><rotatelogsize>1</rotatelogsize><logsize>2048</logsize>"
          "<greeting>later greeting</greeting></parameter>"
          "<logoption><history>9</history><logsize>3145728</logsize></logoption>"));
  EXPECT_EQ(Items(p, kCtlBasTplLanguage), (W{L"English", L"Chinese", L"Portugu\u00eas:BR"}))
      << "an item without a colon is skipped; the first colon splits";
  EXPECT_EQ(Shown(p, kCtlBasTplLanguage), L"Chinese") << "ZH selects zh";
  EXPECT_EQ(Items(p, kCtlBasLogLanguage), (W{L"English"})) << "no log list in the reply";
  EXPECT_EQ(p.ComboGetCurSel(kCtlBasLogLanguage), -1) << "\"xx\" is not listed";
  EXPECT_EQ(p.GetDlgItemText(kCtlBasGreeting), L"later greeting");
  EXPECT_EQ(p.GetDlgItemText(kCtlBasDays), L"9") << "\"logoption\" wins over \"parameter\"";
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlBasRotate)) << "from \"parameter\"";
  EXPECT_EQ(p.GetDlgItemText(kCtlBasLogSize), L"3");
  EXPECT_EQ(Block(p),
            "<parameter>\r\n<hostid>h.example</hostid>\r\n<greeting>later greeting</greeting>\r\n"
            "<mailtpllanguage>zh</mailtpllanguage>\r\n</parameter>\r\n"
            "<logoption>\r\n<language>xx</language>\r\n<level>2</level>\r\n<history>9</history>\r\n"
            "<rotate>1</rotate>\r\n<logsize>3145728</logsize>\r\n<flush>0</flush>\r\n"
            "</logoption>\r\n"
            "<pwdcheck>\r\n<enable>1</enable>\r\n<interval>10</interval>\r\n<iptimes>10</iptimes>\r\n"
            "<usertimes>15</usertimes>\r\n<smtptimes>100</smtptimes>\r\n<smtprcpts>500</smtprcpts>\r\n"
            "<samesubject>50</samesubject>\r\n<blocktime>60</blocktime>\r\n"
            "<checkipgeo>0</checkipgeo>\r\n<allowedipgeo></allowedipgeo>\r\n<report>0</report>\r\n"
            "<firewall>0</firewall>\r\n<iplist></iplist>\r\n<userlist></userlist>\r\n"
            "<ipgeolist></ipgeolist>\r\n<hostnamelist></hostnamelist>\r\n</pwdcheck>\r\n")
      << "an unlisted stored code is written back unchanged";
  // a later load starts its codes at "en"
  Loaded("<loglanguagelist><item>en:English</item><item>de:Deutsch</item></loglanguagelist>" +
         Adv("<logoption><language>DE</language></logoption>"));
  EXPECT_EQ(Shown(p, kCtlBasLogLanguage), L"Deutsch");
  EXPECT_EQ(Shown(p, kCtlBasTplLanguage), L"English");
}

TEST_F(BasicPage, DetectionEnablingAndInterval) {
  const std::vector<int> followers = {kCtlBasInterval,  kCtlBasIpTimes,     kCtlBasUserTimes,
                                      kCtlBasSmtpTimes, kCtlBasSmtpRcpts,   kCtlBasBlockTime,
                                      kCtlBasReport,    kCtlBasFirewall,    kCtlBasBlockedList,
                                      kCtlBasWhiteList};
  const std::vector<int> always = {kCtlBasSameSubject, kCtlBasCheckGeo, kCtlBasAllowedGeo};
  struct Case {
    std::string interval;
    std::wstring shown;
  };
  auto& p = Loaded(Adv("<pwdcheck><enable>0</enable><interval>45</interval>"
                       "<iptimes>3</iptimes></pwdcheck>"));
  for (int id : followers) EXPECT_FALSE(p.IsItemEnabled(id)) << id;
  for (int id : always) EXPECT_TRUE(p.IsItemEnabled(id)) << id;
  EXPECT_EQ(Shown(p, kCtlBasInterval), L"30") << "above 30";
  EXPECT_FALSE(p.IsItemEnabled(kCtlBasLogSize)) << "rotation off";
  EXPECT_NE(Block(p).find("<iptimes>3</iptimes>"), std::string::npos) << "still written";
  p.ClickItem(kCtlBasDetect);
  for (int id : followers) EXPECT_TRUE(p.IsItemEnabled(id)) << id;
  p.ClickItem(kCtlBasRotate);
  EXPECT_TRUE(p.IsItemEnabled(kCtlBasSizeUnit));
  EXPECT_TRUE(TheView().IsItemEnabled(1016));
  for (const auto& c : std::vector<Case>{{"2", L"20"}, {"1", L"10"}, {"7", L"10"}}) {
    Loaded(Adv("<pwdcheck><interval>" + c.interval + "</interval></pwdcheck>"));
    EXPECT_EQ(Shown(p, kCtlBasInterval), c.shown) << c.interval;
  }
}

TEST_F(BasicPage, Whitelists) {
  auto& p = Loaded(Adv("<pwdcheck><iplist>10.0.0.1;10.0.0.2</iplist><ipgeolist>cn</ipgeolist>"
                       "<hostnamelist>mx.example.com</hostnamelist></pwdcheck>"));
  // Cancel: nothing comes back
  ui.OnModal<CWhitelistSheet>([](CWhitelistSheet& s) {
    s.m_page1.Model().AddText(L"10.9.9.9");
    s.ClickItem(IDCANCEL);
  });
  p.ClickItem(kCtlBasWhiteList);
  EXPECT_FALSE(TheView().IsItemEnabled(1016));
  // OK without a change: nothing modified
  ui.OnModal<CWhitelistSheet>([](CWhitelistSheet& s) {
    EXPECT_FALSE(s.IsItemVisible(ID_APPLY_NOW));
    EXPECT_EQ(s.GetWindowText(), L"Whitelist");
    s.ClickItem(IDOK);
  });
  p.ClickItem(kCtlBasWhiteList);
  EXPECT_FALSE(TheView().IsItemEnabled(1016));
  // an unsorted text comes back sorted from the IP page, shown first
  Loaded(Adv("<pwdcheck><iplist>10.0.0.2;10.0.0.1</iplist><ipgeolist>cn</ipgeolist>"
             "<hostnamelist>mx.example.com</hostnamelist></pwdcheck>"));
  ui.OnModal<CWhitelistSheet>([](CWhitelistSheet& s) { s.ClickItem(IDOK); });
  p.ClickItem(kCtlBasWhiteList);
  EXPECT_TRUE(TheView().IsItemEnabled(1016));
  EXPECT_NE(Block(p).find("<iplist>10.0.0.1;10.0.0.2</iplist>"), std::string::npos);

  // the IP page's adding rules, as a table
  struct AddCase {
    const char* name;
    std::wstring typed;
    W after, boxes;
  };
  const std::wstring invalid = LoadStringRes(kStrFormatInvalid);
  const std::vector<AddCase> adds = {
      {"two with blanks and an empty part",
       L" 192.0.2.7 ; 192.0.2.3;; ",
       {L"10.0.0.1", L"10.0.0.2", L"192.0.2.3", L"192.0.2.7"},
       {}},
      {"already listed", L"10.0.0.1", {L"10.0.0.1", L"10.0.0.2", L"192.0.2.3", L"192.0.2.7"}, {}},
      {"a partial address",
       L"192.168.",
       {L"10.0.0.1", L"10.0.0.2", L"192.0.2.3", L"192.0.2.7", L"192.168."},
       {}},
      {"a word", L"intranet", {L"10.0.0.1", L"10.0.0.2", L"192.0.2.3", L"192.0.2.7", L"192.168."},
       {invalid}},
  };
  ui.OnModal<CWhitelistSheet>([&](CWhitelistSheet& s) {
    auto& ip = s.m_page1;
    EXPECT_EQ(Items(ip, kCtlWhiteList), (W{L"10.0.0.1", L"10.0.0.2"})) << "shown sorted";
    for (const auto& c : adds) {
      SCOPED_TRACE(c.name);
      ip.TypeItemText(kCtlWhiteEntry, c.typed);
      ip.ClickItem(kCtlWhiteAdd);
      EXPECT_EQ(Items(ip, kCtlWhiteList), c.after);
      EXPECT_EQ(TakeBoxes(), c.boxes);
    }
    // delete the first: the new first is selected
    ip.ListSetSel(kCtlWhiteList, 0, true);
    ip.ComboSetCurSel(kCtlWhiteList, 0);
    ip.ClickItem(kCtlWhiteDelete);
    EXPECT_EQ(ip.ComboGetCurSel(kCtlWhiteList), 0);
    // the host-name page: one name in two cases is added once, lower case
    s.SetActivePage(3);
    s.m_page4.TypeItemText(kCtlWhiteEntry, L"Relay.Example.COM;relay.example.com");
    s.m_page4.ClickItem(kCtlWhiteAdd);
    EXPECT_EQ(Items(s.m_page4, kCtlWhiteList), (W{L"mx.example.com", L"relay.example.com"}));
    // the user page: the picker's joined selection
    PickerFunctions pickers;
    bool ok = true;
    pickers.mailboxes = [&ok](MailboxChoice& c) {
      c.user = L"bob@example.com";
      c.selection = L"Ann@Example.com;bob@example.com";
      return ok;
    };
    PickerFunctions before = SetPickerFunctions(pickers);
    s.SetActivePage(1);
    s.m_page2.ClickItem(kCtlWhiteAdd);
    EXPECT_EQ(Items(s.m_page2, kCtlWhiteList), (W{L"ann@example.com", L"bob@example.com"}))
        << "the whole selection, lower case";
    ok = false;
    s.m_page2.ClickItem(kCtlWhiteAdd);
    EXPECT_EQ(Items(s.m_page2, kCtlWhiteList).size(), 2u) << "cancelled";
    SetPickerFunctions(before);
    s.ClickItem(IDOK);
  });
  p.ClickItem(kCtlBasWhiteList);
  EXPECT_TRUE(TheView().IsItemEnabled(1016));
  const std::string block = Block(p);
  EXPECT_NE(block.find("<iplist>10.0.0.2;192.0.2.3;192.0.2.7;192.168.</iplist>"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("<userlist>ann@example.com;bob@example.com</userlist>"), std::string::npos);
  EXPECT_NE(block.find("<ipgeolist>cn</ipgeolist>"), std::string::npos) << "never shown: as it came";
  EXPECT_NE(block.find("<hostnamelist>mx.example.com;relay.example.com</hostnamelist>"),
            std::string::npos);
  // a text handed in with odd spacing comes back byte for byte from a page never shown
  CWhitelistSheet s(kStrWhitelistCaption, nullptr);
  s.m_page3.m_text = L";CN; ;us;";
  ASSERT_TRUE(s.Create());
  s.ClickItem(IDOK);
  EXPECT_EQ(s.m_page3.m_text, L";CN; ;us;");
}

TEST_F(BasicPage, BlockedListOpensTheAutoShieldSheet) {
  auto& p = Loaded(system_replies::Current());
  server.QueueReply("14113", StandInSuccessReply());
  bool ran = false;
  ui.OnModal([&](CDialog& d) {
    ran = true;
    EXPECT_EQ(d.GetWindowText(), L"Auto Shield");
  });
  p.ClickItem(kCtlBasBlockedList);
  EXPECT_TRUE(ran);
  ASSERT_EQ(Requests("14113").size(), 1u);
  EXPECT_NE(Requests("14113")[0].raw.find("<type>autoshield</type>"), std::string::npos);
}

}  // namespace
