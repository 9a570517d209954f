// The service list against the stand-in's services: reading the reply into rows, the buttons
// by selection, start and stop (never the administration service), and the settings dialog
// through the shell's seam.
#include "admin/shell/ServiceConfig.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/ServiceDlg.h"
#include "tests/support/settings/ServiceReplies.h"
#include "tests/monitoring/BackupFixture.h"
#include "tests/support/ListColumn.h"

namespace {

// autorun copies status, so a running service also reads as Automatic and a stopped one as Manual.
// An ip entry is "address|port", while bindip and port form a separate pair.
StandInService Svc(const std::string& key, int status, std::vector<std::string> ips = {},
                   const std::string& bindip = "", const std::string& port = "") {
  StandInService s;
  s.key = key;
  s.status = status;
  s.autorun = status;
  s.ips = std::move(ips);
  s.bindip = bindip;
  s.port = port;
  return s;
}

class ServiceViewTest : public BackupFixture {
 protected:
  CSystemServiceView& Shown(std::vector<StandInService> services) {
    {
      // The list is swapped under the model's mutex, and the inner block releases it before the
      // window opens, which already requests the list once.
      std::lock_guard<std::mutex> lock(model.mutex);
      model.services = std::move(services);
    }
    CChildFrame& f = OpenFrame();
    frame = &f;
    f.ShowNode(kNodeServices);
    return ServiceView(f);
  }
  // Encodes the enabled state as three digits in the order Start, Stop, Setup: a running service
  // gives "011", a stopped one "101", the administration service "001" and no selection "000".
  static std::string Buttons(CSystemServiceView& v) {
    std::string s;
    for (int id : {kCtlServiceStart, kCtlServiceStop, kCtlServiceSetup})
      s += v.IsItemEnabled(id) ? '1' : '0';
    return s;
  }
  CChildFrame* frame = nullptr;
};

TEST_F(ServiceViewTest, RowsFollowTheServiceTable) {
  CSystemServiceView& v = Shown({
      Svc("pop3", 0, {"192.0.2.5|1110", "192.0.2.6|2110"}, "10.0.0.1", "9110"),
      Svc("msms", 1, {}, "0.0.0.0", "6060"),
      Svc("admin", 1, {}, "0.0.0.0", "6000"),
      Svc("smtp", 1, {}, "", "2525"),          // no ip, empty bindip: the default port
      Svc("imap4", 1, {"192.0.2.9"}),          // no "|": the default port
      Svc("SMTPSSL", 1, {}, "0.0.0.0", "465"),  // names compare case-sensitively
      Svc("ldap", 0, {}, "192.0.2.7", "1389"),
  });
  EXPECT_EQ(Column(v.List(), 0), (std::vector<std::wstring>{L"ADMIN", L"SMTP", L"POP3", L"IMAP", L"LDAP"}));
  EXPECT_EQ(Column(v.List(), 1), (std::vector<std::wstring>{L"Running", L"Running", L"Stopped",
                                                     L"Running", L"Stopped"}));
  EXPECT_EQ(Column(v.List(), 2), (std::vector<std::wstring>{L"Automatic", L"Automatic", L"Manual",
                                                     L"Automatic", L"Manual"}));
  EXPECT_EQ(Column(v.List(), 3), (std::vector<std::wstring>{L"All local IP", L"All local IP",
                                                     L"192.0.2.5", L"192.0.2.9", L"192.0.2.7"}));
  EXPECT_EQ(Column(v.List(), 4),
            (std::vector<std::wstring>{L"6000", L"25", L"1110", L"143", L"1389"}));
  EXPECT_EQ(v.List().GetItemImage(0), 0);
  EXPECT_EQ(v.List().GetItemImage(2), 1);
  ASSERT_EQ(v.Services().size(), 5u);
  // the bind pair comes after the "ip" entries
  EXPECT_EQ(v.Services()[2].addresses.size(), 3u);
  EXPECT_EQ(v.Services()[2].addresses.back(), (std::pair<std::wstring, unsigned>{L"10.0.0.1", 9110}));
  EXPECT_EQ(Buttons(v), "000");
  // a successful reply without "<service>" empties the list
  v.List().SelectRow(1);
  v.OnListClick();
  ASSERT_EQ(Buttons(v), "011");
  // Queued for one request ahead of the model, so the next refresh gets it instead of the five
  // services.
  server.QueueReply("10213", StandInSuccessReply("<iplist></iplist>\r\n"));
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(v.List().GetItemCount(), 0);
  EXPECT_EQ(Buttons(v), "000");
}

TEST(ServiceReplies, ReadingWithoutWindows) {
  struct Case {
    const char* reply;
    size_t rows;
  } cases[] = {
      {"<protocol><result>success</result></protocol>", 0},  // no "<service>"
      {"<protocol><service></service></protocol>", 0},
      {"<protocol><service><ftp><status>1x</status><ip>|</ip></ftp></service></protocol>", 1},
  };
  // Only the third reply has an element inside service, so it alone makes a row. Its status 1x
  // reads as 1 by leading digits, and the ip "|" splits into an empty address and port 0.
  for (const auto& c : cases) EXPECT_EQ(ReadServices(c.reply).size(), c.rows) << c.reply;
  auto ftp = ReadServices(cases[2].reply);
  EXPECT_EQ(ftp[0].status, 1) << "leading digits";
  EXPECT_EQ(ftp[0].addresses.front(), (std::pair<std::wstring, unsigned>{L"", 0}));
  EXPECT_EQ(ServiceActionBody(L"smtp", true), L"<smtp>\r\n<action>1</action>\r\n</smtp>\r\n");
  EXPECT_EQ(ServiceActionBody(L"pop3", false), L"<pop3>\r\n<action>0</action>\r\n</pop3>\r\n");
  // The name is matched whole and without regard to case: admins is another service.
  for (const wchar_t* k : {L"admin", L"ADMIN", L"Admin"}) EXPECT_TRUE(IsAdminService(k)) << k;
  for (const wchar_t* k : {L"admins", L"smtp", L""}) EXPECT_FALSE(IsAdminService(k)) << k;
}

TEST_F(ServiceViewTest, ButtonsFollowEverySelectionChange) {
  CSystemServiceView& v = Shown({Svc("admin", 1), Svc("smtp", 1), Svc("pop3", 0)});
  ASSERT_EQ(v.List().GetItemCount(), 3);
  struct Step {
    int row;  // -1: a click on empty space
    const char* buttons;
  } steps[] = {{1, "011"}, {2, "101"}, {0, "001"}, {-1, "000"}, {2, "101"}};
  for (const auto& s : steps) {
    v.List().ClearSelection();
    if (s.row >= 0) v.List().SelectRow(s.row);
    v.OnListClick();
    EXPECT_EQ(Buttons(v), s.buttons) << s.row;
  }
  // by keyboard: the buttons follow too
  struct Key {
    unsigned vk;
    int row;
    const char* buttons;
  } keys[] = {{0x23, 2, "101"}, {0x26, 1, "011"}, {0x24, 0, "001"}, {0x28, 1, "011"}};
  // The steps depend on each other: starting at row 2, End stays there, Up goes to 1, Home to 0
  // and Down back to 1. No click handler is called, so the buttons have to follow the selection by
  // themselves.
  for (const auto& k : keys) {
    v.List().PressKey(k.vk);
    ASSERT_EQ(v.List().GetSelectedRows(), std::vector<int>{k.row}) << k.vk;
    EXPECT_EQ(Buttons(v), k.buttons) << k.vk;
  }
}

TEST_F(ServiceViewTest, StartAndStopChangeTheStateAndNeverTouchAdmin) {
  CSystemServiceView& v = Shown({Svc("admin", 1), Svc("smtp", 0), Svc("pop3", 1)});
  v.List().SelectRow(1);
  v.OnStart();
  auto starts = Bodies("10217");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], "<smtp>\r\n<action>1</action>\r\n</smtp>\r\n");
  EXPECT_EQ(Column(v.List(), 1)[1], L"Running");
  EXPECT_EQ(v.List().GetItemImage(1), 0);
  // The reload after a successful start drops the selection, which is why Stop needs a new
  // SelectRow below.
  EXPECT_EQ(Buttons(v), "000") << "reloaded";
  v.List().SelectRow(2);
  v.OnStop();
  ASSERT_EQ(Bodies("10217").size(), 2u);
  EXPECT_EQ(Bodies("10217")[1], "<pop3>\r\n<action>0</action>\r\n</pop3>\r\n");
  EXPECT_EQ(Column(v.List(), 1)[2], L"Stopped");

  // a click on a running service, then ADMIN by keyboard: Stop is disabled, and the handler
  // itself refuses the administration service whatever the buttons say
  server.ClearRequests();
  v.List().ClearSelection();
  v.List().PressKey(0x23);  // End, then up to the running SMTP
  v.List().PressKey(0x26);
  ASSERT_EQ(v.List().GetSelectedRows(), std::vector<int>{1});
  ASSERT_EQ(Buttons(v), "011");
  v.List().PressKey(0x24);  // Home
  ASSERT_EQ(v.List().GetSelectedRows(), std::vector<int>{0});
  EXPECT_EQ(Buttons(v), "001");
  // Enabling the button by hand gets the click past the disabled state; the direct handler calls
  // follow. Neither a request nor a message may come out of these three tries.
  v.EnableItem(kCtlServiceStop, true);
  v.ClickItem(kCtlServiceStop);
  v.OnStop();
  v.OnStart();
  EXPECT_TRUE(Requests("10217").empty());
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ServiceViewTest, FailuresLeaveListAndButtons) {
  CSystemServiceView& v = Shown({Svc("admin", 1), Svc("smtp", 0)});
  v.List().SelectRow(1);
  ASSERT_EQ(Buttons(v), "101");
  struct Case {
    StandInReply reply;
    // Serves as a flag: nonzero also requires the no-response message, 0 checks just that one box
    // came up.
    unsigned icon;
  } cases[] = {{StandInRefusalReply("2001"), 0}, {"", MB_ICONERROR}, {"<html>\r\n</protocol>\r\n", MB_ICONERROR}};
  for (auto& c : cases) {
    // An empty text stands for a connection closed before replying; cases is not const because the
    // fault is set here.
    if (c.reply.text.empty()) c.reply.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("10213", c.reply);
    EXPECT_FALSE(v.Refresh()) << c.reply.text;
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.reply.text;
    if (c.icon) {
      EXPECT_EQ(ui.Boxes()[0].stringId, kStrNoResponse);
    }
    ui.ClearBoxes();
    // The selection survives a failed refresh as well, or the buttons would drop to "000".
    EXPECT_EQ(v.List().GetItemCount(), 2);
    EXPECT_EQ(Buttons(v), "101");
  }
  // a refused start keeps the list as it was and reloads nothing
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.writeResult = "2001";
  }
  server.ClearRequests();
  v.OnStart();
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_TRUE(Requests("10213").empty());
  EXPECT_EQ(Column(v.List(), 1)[1], L"Stopped");
  // a result-less answer counts as success
  ui.ClearBoxes();
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.writeResult = "";
  }
  // The same row is still selected, since the refusal reloaded nothing. This start passes, so the
  // list is read again once.
  v.OnStart();
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(Requests("10213").size(), 1u);
}

TEST_F(ServiceViewTest, SetupThroughTheSeam) {
  CSystemServiceView& v = Shown({Svc("admin", 1), Svc("smtp", 1, {"192.0.2.1|25"})});
  std::wstring seenKey;
  std::string seenRecord, seenAddresses;
  bool answer = true;
  // The editor receives the service's key, its record and the address list, and fills block; its
  // return value plays OK or Cancel. answer is captured by reference, so setting it to false later
  // turns the same editor into a cancelled dialog.
  SetServiceConfigEditor([&](const std::wstring& key, const std::string& record,
                             const std::string& addresses, std::wstring& block) {
    seenKey = key;
    seenRecord = record;
    seenAddresses = addresses;
    block = L"<smtp>\r\n<autorun>0</autorun>\r\n</smtp>\r\n";
    return answer;
  });
  server.ClearRequests();
  v.List().SelectRow(1);
  v.OnSetup();
  EXPECT_EQ(seenKey, L"smtp");
  EXPECT_EQ(seenRecord,
            "<smtp><ip>192.0.2.1|25</ip><autorun>1</autorun><status>1</status></smtp>\r\n");
  EXPECT_EQ(seenAddresses, "10.1.1.1;127.0.0.1");
  ASSERT_EQ(Bodies("10214"), std::vector<std::string>{"<smtp>\r\n<autorun>0</autorun>\r\n</smtp>\r\n"});
  EXPECT_EQ(Requests("10213").size(), 2u) << "the record, then the reload";

  // Cancel sends nothing and reloads nothing
  server.ClearRequests();
  answer = false;
  v.List().SelectRow(1);
  v.OnSetup();
  EXPECT_TRUE(Requests("10214").empty());
  // The one request is the record, which is read before the editor is asked.
  EXPECT_EQ(Requests("10213").size(), 1u);

  // the service vanished from the server: no dialog
  seenKey.clear();
  v.List().SelectRow(1);
  // The list on screen still has smtp, but the record read for the dialog now names admin alone.
  server.QueueReply("10213", BackupStandIn::ServicesReply({Svc("admin", 1)}, ""));
  v.OnSetup();
  EXPECT_TRUE(seenKey.empty());
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrNoResponse});

  // a double-click on a row opens it; on empty space nothing
  answer = true;
  server.ClearRequests();
  v.List().ClearSelection();
  v.List().DoubleClickRow(-1);
  EXPECT_TRUE(Requests("10213").empty());
  v.List().SelectRow(0);
  v.List().DoubleClickRow(0);
  // Setup works for the administration service, unlike Start and Stop.
  EXPECT_EQ(seenKey, L"admin");
  EXPECT_EQ(Bodies("10214").size(), 1u);
  // The editor is set outside the fixture and refers to this test's locals, so it must be taken
  // out before they go.
  SetServiceConfigEditor({});
}

TEST_F(ServiceViewTest, F5AndRefreshReload) {
  CSystemServiceView& v = Shown({Svc("smtp", 1)});
  ASSERT_EQ(Requests("10213").size(), 1u);
  // F5 (116) and the Refresh button each add one request to the one from opening; the A key (0x41)
  // adds none, which makes three.
  v.List().PressKey(116);
  v.ClickItem(kCtlServiceRefresh);
  v.List().PressKey(0x41);
  EXPECT_EQ(Requests("10213").size(), 3u);
}

}  // namespace

namespace {

// The real settings dialog behind the seam: OK sends the block it built, Cancel nothing.
TEST_F(ServiceViewTest, SetupWithTheServiceDialog) {
  CSystemServiceView& v = Shown({Svc("admin", 1), Svc("smtp", 1)});
  server.ClearRequests();
  v.List().SelectRow(1);
  // Answers the record read alone; the reload after the write goes to the model again. The
  // addresses and limits in the sent block are not in the Svc row, which has just a status.
  server.QueueReply("10213", service_replies::Reply());
  ui.OnModal<CServiceDlg>([](CServiceDlg& d) { d.ClickItem(IDOK); });
  v.ClickItem(kCtlServiceSetup);
  EXPECT_EQ(Bodies("10214"),
            std::vector<std::string>{
                "<smtp>\r\n<ip>10.1.1.1|26</ip>\r\n<ip>0.0.0.0|25</ip>\r\n<action>1</action>\r\n"
                "<autorun>1</autorun>\r\n<maxconnectnum>200</maxconnectnum>\r\n<timeout>120</timeout>\r\n"
                "<control>1</control>\r\n<accessip>10.8.0.1;10.9.0.0/16</accessip>\r\n"
                "<maxconnectsperip>5</maxconnectsperip>\r\n<ipconnectspermin>30</ipconnectspermin>\r\n"
                "<unlimitedip>127.0.0.1</unlimitedip>\r\n</smtp>\r\n"});
  EXPECT_EQ(Requests("10213").size(), 2u);
  EXPECT_EQ(Buttons(v), "000") << "reloaded";

  server.ClearRequests();
  v.List().SelectRow(1);
  server.QueueReply("10213", service_replies::Reply());
  ui.OnModal<CServiceDlg>([](CServiceDlg& d) { d.ClickItem(IDCANCEL); });
  v.ClickItem(kCtlServiceSetup);
  EXPECT_TRUE(Requests("10214").empty());
  EXPECT_EQ(Requests("10213").size(), 1u);
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
