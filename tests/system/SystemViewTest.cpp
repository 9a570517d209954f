// The system options view against the stand-in settings handler: Refresh outcomes, the
// checks and the gate before a write, the restart notices, the button states, the write's
// text byte for byte and the round trip through the handler.
#include <fstream>
#include <sstream>

#include "admin/connection/ResultMessage.h"
#include "tests/system/SystemFixture.h"

namespace {

using system_replies::Current;

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened gives an empty
// string, so the comparison fails instead of the read.
std::string Golden(const std::string& name) {
  std::ifstream f(std::string(VELMORA_SYSTEM_GOLDEN) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Takes the expected text from the function that maps result codes, so the tests pin down which
// code is reported and not its wording.
std::wstring ResultText(const std::string& result) {
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(result, text, icon);
  return text;
}

// A page standing in for the database page: a number box and the page's two flags.
struct TestDbModel {
  std::uint32_t port = 3306;
};
constexpr int kFormTestDb = 39461, kCtlTestPort = 1001;
// Serves the view in both roles: as a settings page with a block of its own and as a source of the
// restart and import flags. The tests set the two flags directly.
class CTestDbPage : public CModelSettingsPage<TestDbModel>, public ISystemRestartFlag {
 public:
  CTestDbPage() : CModelSettingsPage(kFormTestDb, {Block()}) {}
  // A reference, so that the view can clear the flag once its notice has been shown.
  bool& RestartFlag() override { return changed; }
  bool ImportRequired() const override { return importRequired; }
  bool changed = false, importRequired = false;
  static SettingBlock<TestDbModel> Block() {
    SettingBlock<TestDbModel> b;
    b.name = "dboption";
    b.rows = {Setting::Number("port", &TestDbModel::port, kCtlTestPort, 5, 0, 0, 65535)};
    return b;
  }
};

class SystemView : public SystemFixture {
 protected:
  // The base class sets up first; the form has to be registered before OwnView creates the page
  // that uses it.
  void SetUp() override {
    SystemFixture::SetUp();
    RegisterDialogs({{kFormTestDb,
                      L"Database",
                      {{IDC_STATIC, Ctl::Text, L"Port"}, {kCtlTestPort, Ctl::Number}}}});
  }
  // A view of our own (a test page in the database tab) inside a host window.
  CSystemParaView& OwnView() {
    host_ = std::make_unique<CDialog>(0);
    host_->Create(nullptr);
    own_ = std::make_unique<CSystemParaView>();
    auto page = std::make_unique<CTestDbPage>();
    // Taken before the move, which leaves the local pointer null. From then on the view owns the
    // page, and db_ is valid only as long as own_ is.
    db_ = page.get();
    // Before Create, so that the windows are made for the test page and not for the one it
    // replaces.
    own_->ReplacePage(11, std::move(page));
    EXPECT_TRUE(own_->Create(host_.get()));
    return *own_;
  }
  // Declared before own_ and therefore destroyed after it: the host window outlives the view
  // created inside it.
  std::unique_ptr<CDialog> host_;
  std::unique_ptr<CSystemParaView> own_;
  CTestDbPage* db_ = nullptr;
};

TEST_F(SystemView, RefreshOutcomes) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  const std::string noResult = "<protocol>\r\n" + Current() + "</protocol>\r\n";
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  struct RefreshCase {
    const char* name;
    StandInReply reply;
    bool loaded;
    std::wstring box;
  };
  // A reply without a result element counts as success. A refusal with a known code shows the text
  // for that code, and any other refusal text is shown as received.
  const std::vector<RefreshCase> cases = {
      {"success", StandInSuccessReply(Current()), true, L""},
      {"no result element", noResult, true, L""},
      {"a refused code", StandInRefusalReply("1003"), false, ResultText("1003")},
      {"a refused text", StandInRefusalReply("Settings are locked"), false, L"Settings are locked"},
      {"no reply", dropped, false, LoadStringRes(61451)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // start from a modified view holding other values
    v.AdminPage().Model().authFailed = L"9";
    // The box gets 9 where the reply has 3, so the box alone tells whether the reply was loaded.
    v.AdminPage().ShowModel();
    // Enabled by hand, since a successful case before this one leaves both buttons disabled.
    v.EnableItem(1016, true);
    v.EnableItem(1031, true);
    server.QueueReply("11813", c.reply);
    EXPECT_EQ(v.Refresh(), c.loaded);
    EXPECT_EQ(v.AdminPage().GetDlgItemText(kCtlAdmAuthFailed), c.loaded ? L"3" : L"9");
    EXPECT_EQ(v.IsItemEnabled(1016), !c.loaded) << "a failed Refresh changes no button";
    EXPECT_EQ(v.IsItemEnabled(1031), !c.loaded);
    auto boxes = TakeBoxes();
    if (c.box.empty())
      EXPECT_TRUE(boxes.empty());
    else
      EXPECT_EQ(boxes, std::vector<std::wstring>{c.box});
  }
  // 1007: the connection is gone and cannot be opened again
  server.Stop();
  // Both steps are needed: with the server still running, a closed socket could simply be opened
  // again.
  f.m_socket.Close();
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{ResultText("1007")});
}

// No frame is opened here, so the view finds no connection to use and reports 1008.
TEST_F(SystemView, RefreshWithoutAConnectionWindow) {
  CSystemParaView& v = OwnView();
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{ResultText("1008")});
}

TEST_F(SystemView, LocalServerFlag) {
  struct HostCase {
    std::wstring host;
    bool local;
  };
  for (const auto& c : std::vector<HostCase>{{L"LocalHost", true},
                                             {L"127.0.0.1", true},
                                             {L"::1", false},
                                             {L"127.0.0.2", false},
                                             {L"mail.example.com", false}}) {
    CChildFrame& f = OpenFrame(c.host);
    CSystemParaView& v = View(f);
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(v.m_localServer, c.local) << WideToUtf8(c.host);
  }
}

TEST_F(SystemView, FirstFailingPageComesForwardAndNothingIsSent) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // the reports page fails (a report ticked, no address), then also the HTTP page, which is
  // checked first
  v.ReportPage().TypeItemText(kCtlRepAddress, L"");
  // Neither failing page is in front at the start, so the tab found afterwards was brought forward
  // by Apply.
  ASSERT_EQ(v.SelectedTab(), 0);
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(v.PageOnTab(v.SelectedTab()), &v.ReportPage());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrReportAddressEmpty)});
  // The reports page still has its error, so two pages fail now and a single message has to come,
  // that of the HTTP page.
  v.HttpPage().TypeItemText(kCtlHttpAdminDir, L" admin");
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(v.PageOnTab(v.SelectedTab()), &v.HttpPage());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrDirInvalid)});
  EXPECT_TRUE(Requests("11814").empty());
  EXPECT_TRUE(v.IsItemEnabled(1016)) << "the edits stay unsaved";
}

TEST_F(SystemView, FailedReadBackStopsTheWrite) {
  // The frame is not used by name, but without it the view has no connection and Refresh fails.
  OpenFrame();
  CSystemParaView& v = OwnView();
  ASSERT_TRUE(v.Refresh());
  // An empty number box already fails in ReadBack, before any Validate is asked. The outcome for
  // the user is the same: one message, the page in front, nothing sent.
  db_->TypeItemText(kCtlTestPort, L"");
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrSetEnterPositive)});
  EXPECT_EQ(v.PageOnTab(v.SelectedTab()), db_);
  EXPECT_TRUE(Requests("11814").empty());
  // The refused attempt must leave nothing behind that blocks the next one.
  db_->TypeItemText(kCtlTestPort, L"5432");
  EXPECT_TRUE(v.Apply());
  EXPECT_NE(handler->Document().find("<port>5432</port>"), std::string::npos);
}

TEST_F(SystemView, GateStopsTheWrite) {
  OpenFrame();
  CSystemParaView& v = OwnView();
  ASSERT_TRUE(v.Refresh());
  db_->importRequired = true;
  // Gives the view an edit to lose, so that the enabled Apply button at the end shows that it is
  // still pending.
  v.Ipv6Page().ClickItem(kCtlIpv6Enable);
  EXPECT_FALSE(v.Apply());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(kStrImportFirst));
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONINFORMATION));
  ui.ClearBoxes();
  EXPECT_TRUE(Requests("11814").empty());
  EXPECT_TRUE(v.IsItemEnabled(1016));
}

TEST_F(SystemView, OneRestartNoticeAtATimeInRankOrder) {
  OpenFrame();
  CSystemParaView& v = OwnView();
  ASSERT_TRUE(v.Refresh());
  // IPv6 clicked twice (back to the loaded state), an HTTP option and the database changed
  v.Ipv6Page().ClickItem(kCtlIpv6Enable);
  v.Ipv6Page().ClickItem(kCtlIpv6Enable);
  v.HttpPage().ClickItem(kCtlHttpPhpCache);
  db_->changed = true;
  const std::vector<int> expected = {kStrRestartIpv6, kStrRestartHttp, kStrRestartDb};
  // Each Apply shows the notice of highest rank that is still due and clears that one flag, so
  // three changes take three writes: IPv6, HTTP, database.
  for (int id : expected) {
    ASSERT_TRUE(v.Apply());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(id));
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
    ui.ClearBoxes();
  }
  // The fourth write finds no flag left. With it the count is 3 + 1 = 4, so a notice accompanies a
  // write and does not hold it back.
  ASSERT_TRUE(v.Apply());
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(Requests("11814").size(), 4u);
}

// Loading fills the pages' fields: no page counts that as a change of its own, so a change on
// other pages alone brings no restart notice.
TEST_F(SystemView, LoadedPagesAskForNoRestart) {
  CChildFrame& f = OpenFrame();
  // Showing the node reads the settings by itself, which the single 11813 request confirms, so
  // Refresh is not called here.
  f.ShowNode(kNodeSystemOptions);
  CSystemParaView& v = View(f);
  ASSERT_EQ(Requests("11813").size(), 1u);
  ui.ClearBoxes();
  v.ReportPage().ClickItem(kCtlRepUnused);
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{});
  // read again (Reset), then changed again: still none
  v.ClickItem(1031);
  // Clicks the same box again after the reset, so that the second Apply has a change to write as
  // well.
  v.ReportPage().ClickItem(kCtlRepUnused);
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{});
}

TEST_F(SystemView, ApplyAndResetStates) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  EXPECT_FALSE(v.IsItemEnabled(1016));
  EXPECT_FALSE(v.IsItemEnabled(1031));
  ASSERT_TRUE(v.Refresh());
  v.AdminPage().ClickItem(kCtlAdmTwiceAuth);
  EXPECT_TRUE(v.IsItemEnabled(1016));
  EXPECT_TRUE(v.IsItemEnabled(1031));
  // a refused write keeps both and the edit
  server.QueueReply("11814", StandInRefusalReply("failure"));
  // The queued refusal answers this one write. Later requests go to the handler again, whose
  // document the refused write left as it was.
  v.ClickItem(1016);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(63005)});
  EXPECT_TRUE(v.IsItemEnabled(1016));
  EXPECT_FALSE(v.AdminPage().IsDlgButtonChecked(kCtlAdmTwiceAuth));
  // Reset reads again and discards the edit
  v.ClickItem(1031);
  // The tick comes back from the server and not from a copy in the view, since the edit had
  // already been read into the model for the refused write.
  EXPECT_TRUE(v.AdminPage().IsDlgButtonChecked(kCtlAdmTwiceAuth));
  EXPECT_FALSE(v.IsItemEnabled(1016));
  EXPECT_FALSE(v.IsItemEnabled(1031));
  // a successful write disables both and keeps what was written
  v.AdminPage().ClickItem(kCtlAdmTwiceAuth);
  v.ClickItem(1016);
  EXPECT_FALSE(v.IsItemEnabled(1016));
  EXPECT_FALSE(v.IsItemEnabled(1031));
  EXPECT_FALSE(v.AdminPage().IsDlgButtonChecked(kCtlAdmTwiceAuth));
  EXPECT_NE(handler->Document().find("<twiceauth>0</twiceauth>"), std::string::npos);
}

TEST_F(SystemView, LeavingTheModifiedViewAsksAndYesApplies) {
  CChildFrame& f = OpenFrame();
  f.ShowNode(kNodeSystemOptions);
  CSystemParaView& v = View(f);
  ASSERT_EQ(Requests("11813").size(), 1u);
  v.ReportPage().ClickItem(kCtlRepUnused);
  // Queued before the switch, because the question is asked and answered inside SwitchView.
  ui.AnswerNext(IDYES);
  f.SwitchView(1);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes()[0].text, LoadStringRes(61249));
  // Exactly one write: Yes applies the edit once, on the way out.
  EXPECT_EQ(Requests("11814").size(), 1u);
  EXPECT_NE(handler->Document().find("<unused>1</unused>"), std::string::npos);
}

TEST_F(SystemView, WriteTextByteForByte) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // No edit was made: Apply called directly writes the loaded values, so the text compared is that
  // of a plain load and write.
  ASSERT_TRUE(v.Apply());
  auto writes = Requests("11814");
  ASSERT_EQ(writes.size(), 1u);
  const std::string body = RequestBody(writes[0].raw);
  const std::string golden = Golden("system-11814.txt");
  // With the variable set, the file is replaced by the new text. The old text was read before
  // that, so this run still compares with it, and a change shows as a failure once more before the
  // next run passes.
  if (std::getenv("VELMORA_WRITE_GOLDEN"))
    std::ofstream(std::string(VELMORA_SYSTEM_GOLDEN) + "/system-11814.txt", std::ios::binary)
        << body;
  EXPECT_EQ(body, golden);
  // the kept blocks are the reply's elements, byte for byte
  for (const std::string& kept : {system_replies::kKeptOutside}) {
    std::vector<SettingsNode> nodes;
    ASSERT_TRUE(ParseSettingsMarkup(kept, nodes));
    for (const auto& n : nodes) {
      size_t s = kept.find("<" + n.name + ">"), e = kept.find("</" + n.name + ">\r\n", s);
      // The closing tag is the name plus 3 characters, and CR LF adds 2, hence the 5: for a name
      // of 4 letters the end lies 9 characters after e.
      const std::string element = kept.substr(s, e + n.name.size() + 5 - s);
      EXPECT_NE(body.find(element), std::string::npos) << n.name;
    }
  }
}

TEST_F(SystemView, EveryTextIsEscaped) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  const std::wstring odd = L"a&<b>";
  v.ReportPage().TypeItemText(kCtlRepAddress, odd);
  v.HttpPage().TypeItemText(kCtlHttpAdminDir, odd);
  v.HttpPage().TypeItemText(kCtlHttpMaxUpload, odd);
  // Put straight into the list, as the entry field would refuse such names; Show then copies them
  // to the control for ReadBack.
  v.HttpPage().Hosts().Model().Assign({odd, L"x>y"});
  v.HttpPage().Hosts().Show();
  // longer than their boxes take: as a reply would give them
  v.AdminPage().Model().authFailed = odd;
  v.AdminPage().Model().blockTime = odd;
  v.AdminPage().ShowModel();
  v.SignaturePage().TypeItemText(kCtlSigText, odd);
  // Reads all twelve pages by hand and builds the request directly, because Apply would stop at
  // the checks, which refuse these texts.
  for (int n = 1; n <= 12; ++n) ASSERT_TRUE(v.Page(n).ReadBack());
  std::wstring request;
  // 118 and 14 together are the 11814 of the write.
  ASSERT_TRUE(v.BuildRequest(118, 14, request));
  const std::string body = RequestBody("<protocol>\r\n" + WideToUtf8(request) + "</protocol>\r\n");
  std::vector<SettingsNode> nodes;
  std::string error;
  ASSERT_TRUE(ParseSettingsMarkup(body, nodes, &error)) << error;
  // Looks for a block at the top level and one level down, as the report block lies inside another
  // element. A value that is not there gives a text of its own, so it cannot pass for an empty
  // one.
  auto find = [&](const std::string& block, const std::string& name) -> std::string {
    for (const auto& n : nodes) {
      const SettingsNode* b = n.name == block ? &n : n.Child(block);
      if (b && b->Child(name)) return b->Child(name)->text;
    }
    return "<missing>";
  };
  EXPECT_EQ(find("report", "reporttoaddr"), "a&<b>");
  EXPECT_EQ(find("httpoption", "admindir"), "a&<b>");
  EXPECT_EQ(find("httpoption", "maxupload"), "a&<b>");
  EXPECT_EQ(find("httpoption", "mailhost"), "a&<b>;x>y");
  EXPECT_EQ(find("adminoption", "authfailedtimes"), "a&<b>");
  EXPECT_EQ(find("adminoption", "blocktime"), "a&<b>");
  // Base64 has none of the characters that need escaping, so the signature is compared in its
  // coded form.
  EXPECT_EQ(find("signature", "signcontent"), "{BASE64}YSY8Yj4=");
}

TEST_F(SystemView, ApplyThenRefreshGivesBackTheSameValues) {
  CChildFrame& f = OpenFrame();
  CSystemParaView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  v.AdminPage().TypeItemText(kCtlAdmSessionTimeout, L"45");
  v.AdminPage().SelectComboItem(kCtlAdmInterval, 4);
  v.Ipv6Page().ClickItem(kCtlIpv6Enable);
  v.HttpPage().TypeItemText(kCtlHttpHostEntry, L"new.example.net");
  v.HttpPage().ClickItem(kCtlHttpHostAdd);
  v.ReportPage().SelectComboItem(kCtlRepQueueLimit, 2);
  v.SignaturePage().TypeItemText(kCtlSigText, L"Mit freundlichen Gr\u00fc\u00dfen\r\n%fullname%");
  v.SignaturePage().ClickItem(kCtlSigHtml);
  ASSERT_TRUE(v.Apply());
  // Drops the messages brought up by this Apply; the IPv6 and HTTP changes ask for a restart.
  TakeBoxes();
  // Copies taken after Apply, which has read the controls into the models, so they hold what was
  // sent.
  const auto admin = v.AdminPage().Model();
  const auto ipv6 = v.Ipv6Page().Model();
  const auto http = v.HttpPage().Model();
  const auto report = v.ReportPage().Model();
  const auto sig = v.SignaturePage().Model();
  // a view of a second connection reads what the first wrote
  CChildFrame& g = OpenFrame();
  CSystemParaView& w = View(g);
  ASSERT_TRUE(w.Refresh());
  // Compared with the typed number itself and not with the first view, so that a mistake made
  // alike in writing and reading back is noticed.
  EXPECT_EQ(w.AdminPage().Model().sessionMinutes, 45u);
  EXPECT_EQ(w.AdminPage().Model().interval, admin.interval);
  EXPECT_EQ(w.Ipv6Page().Model().enable, ipv6.enable);
  EXPECT_EQ(w.HttpPage().Model().hosts, http.hosts);
  EXPECT_EQ(w.ReportPage().Model().queueLimit, report.queueLimit);
  EXPECT_EQ(w.SignaturePage().Model().text, sig.text);
  EXPECT_EQ(w.SignaturePage().Model().html, sig.html);
  EXPECT_EQ(w.AdminPage().GetDlgItemText(kCtlAdmSessionTimeout), L"45");
}

}  // namespace
