// The service configuration dialog: reading the record, the service block byte for byte, the
// address dialog and its order, the two address lists, and the whole 10213 -> dialog -> 10214
// flow against the stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "admin/shell/ServiceConfig.h"
#include "admin/system/ServiceDlg.h"
#include "admin/system/ServiceDlgIds.h"
#include "admin/system/SystemArea.h"
#include "platform/ui/Controls.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/settings/ServiceConfigDriver.h"
#include "tests/support/settings/ServiceReplies.h"
#include "tests/support/settings/SettingsHandler.h"

namespace {

using W = std::vector<std::wstring>;
using A = std::vector<ServiceAddress>;

// Builds the dialog without a modal loop and turns its tabs, lists and rows into plain text, so
// that a test compares a whole state at once. Dialogs that the code under test opens itself are
// answered by handlers queued beforehand.
class ServiceDlg : public AdminFrameFixture {
 protected:
  void SetUp() override { SetUpFrame("service", RegisterSystemArea); }

  // A dialog built as DoModal builds it.
  std::unique_ptr<CServiceDlg> Open(const std::wstring& key, const std::string& record,
                                    const std::string& addresses = {}) {
    // The service name and the record go in before Create, because the tabs depend on the name and
    // the boxes are filled from the record.
    auto d = std::make_unique<CServiceDlg>();
    d->m_serviceName = key;
    d->LoadFromXml(record, addresses);
    EXPECT_TRUE(d->Create());
    return d;
  }
  static std::wstring Block(CServiceDlg& d) {
    std::wstring b;
    EXPECT_TRUE(d.BuildXml(b));
    return b;
  }
  // The tab bar is read through the combo calls, which give its captions from left to right.
  static W Tabs(CServiceDlg& d) {
    W t;
    for (int i = 0; i < d.ComboGetCount(kCtlSvcTab); ++i) t.push_back(d.ComboGetText(kCtlSvcTab, i));
    return t;
  }
  // Takes any window because the access page and the limits page use the same control id for their
  // lists.
  static W Lines(CWnd& page) {
    W out;
    for (int i = 0; i < page.ComboGetCount(kCtlSvcList); ++i)
      out.push_back(page.ComboGetText(kCtlSvcList, i));
    return out;
  }
  static W Rows(CServiceParaPage& p) {
    W out;
    CListCtrl l(p, kCtlSvcAddrList);
    for (int r = 0; r < l.GetItemCount(); ++r)
      out.push_back(l.GetItemText(r, 0) + L" " + l.GetItemText(r, 1));
    return out;
  }
  // Queues one run of the address dialog that picks the combo item and types the port.
  void AnswerIp(int item, const std::wstring& port, bool ok = true) {
    // The handler runs after this method has returned, so it holds copies of the arguments instead
    // of references.
    ui.OnModal<CServiceIPDlg>([=](CServiceIPDlg& d) {
      d.SelectComboItem(kCtlSvcIpCombo, item);
      d.TypeItemText(kCtlSvcIpPort, port);
      d.ClickItem(ok ? IDOK : IDCANCEL);
    });
  }
};

// The children go in as they are, so text that needs escaping must already be escaped.
std::string Rec(const std::string& key, const std::string& children) {
  return "<" + key + ">" + children + "</" + key + ">";
}

// Tests the parser without a dialog: first how the address list is put together, then the plain
// values and how they cope with odd text.
TEST_F(ServiceDlg, ReadsTheRecord) {
  struct Case {
    const char* name;
    std::string record;
    A addresses;
  };
  // The address in bindip takes its port from the port element and goes last, wherever it stands
  // in the record. In the fourth row the ip elements add up and the later port 7 replaces 5. Empty
  // pieces between semicolons are skipped, and a port that is missing or not a number becomes 0.
  const std::vector<Case> cases = {
      {"bindip after the ip entries",
       Rec("smtp", "<bindip>192.168.0.5</bindip><port>25</port><ip>10.0.0.1|2525;10.0.0.2</ip>"),
       {{L"10.0.0.1", 2525}, {L"10.0.0.2", 0}, {L"192.168.0.5", 25}}},
      {"empty bindip gives no entry", Rec("pop3", "<bindip></bindip><port>110</port>"), {}},
      {"bindip without a port gives none", Rec("pop3", "<bindip>10.0.0.1</bindip>"), {}},
      {"a repeated ip adds, a repeated port wins",
       Rec("smtp",
           "<ip>10.0.0.1|1</ip><port>5</port><ip>;10.0.0.2|2;;</ip><bindip>1.1.1.1</bindip>"
           "<port>7</port>"),
       {{L"10.0.0.1", 1}, {L"10.0.0.2", 2}, {L"1.1.1.1", 7}}},
      {"malformed markup", "<smtp><ip>10.0.0.1|25</ip>", {}},
      {"a port that is no number", Rec("smtp", "<ip>10.0.0.1|x25</ip>"), {{L"10.0.0.1", 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseServiceRecord(c.record).addresses, c.addresses) << c.name;

  // Numbers are read up to the first character that does not fit, so "12abc" gives 12 and "-"
  // gives 0. A nonzero autorun such as 3 counts as on, and unknown elements are passed over.
  ServiceRecord r = ParseServiceRecord(
      Rec("smtp", "<control>1</control><control>2</control><autorun>3</autorun><status>1</status>"
                  "<maxconnectnum>12abc</maxconnectnum><timeout>-</timeout>"
                  "<accessip>1.2.3.4;A&amp;B</accessip><unknown>9</unknown>"
                  "<maxconnectsperip>7</maxconnectsperip><ipconnectspermin>8</ipconnectspermin>"
                  "<unlimitedip>10.0.0.1;;10.0.0.2</unlimitedip>"));
  EXPECT_EQ(r.control, 2) << "the later value wins";
  EXPECT_TRUE(r.autoStart);
  EXPECT_TRUE(r.running);
  EXPECT_EQ(r.maxClients, 12u);
  EXPECT_EQ(r.timeout, 0u);
  EXPECT_EQ(r.accessList, L"1.2.3.4;A&B");
  EXPECT_EQ(r.perIp, 7u);
  EXPECT_EQ(r.perMinute, 8u);
  // The status stands before the break in the markup, yet it is not kept: a record that is not
  // well formed yields the defaults throughout.
  ServiceRecord none = ParseServiceRecord("<smtp><status>1");
  EXPECT_FALSE(none.running);
  EXPECT_EQ(none.maxClients, 0u);
}

// Follows one record from the reply through the pages to the block, then checks which parts of the
// block depend on the service key.
TEST_F(ServiceDlg, TheBlockByteForByte) {
  auto d = Open(L"smtp",
                Rec("smtp",
                    "<bindip>192.168.0.5</bindip><port>25</port><ip>10.0.0.1|2525;10.0.0.2</ip>"
                    "<control>1</control><autorun>1</autorun><accessip>10.9.0.0/16;A&lt;</accessip>"
                    "<status>1</status><maxconnectnum>5</maxconnectnum><timeout>7200</timeout>"
                    "<maxconnectsperip>900</maxconnectsperip><ipconnectspermin>250</ipconnectspermin>"
                    "<unlimitedip>10.0.0.1;;10.0.0.2</unlimitedip>"));
  EXPECT_EQ(Tabs(*d), (W{L"Basic Parameters", L"Access Control", L"Connection Limits"}));
  auto& para = d->ParaPage();
  EXPECT_EQ(Rows(para), (W{L"10.0.0.1 2525", L"10.0.0.2 0", L"192.168.0.5 25"}));
  EXPECT_TRUE(para.IsDlgButtonChecked(kCtlSvcRestart)) << "the service runs";
  EXPECT_EQ(para.GetDlgItemText(kCtlSvcMaxClients), L"5") << "shown as received";
  EXPECT_EQ(para.GetDlgItemText(kCtlSvcTimeout), L"7200");
  EXPECT_EQ(Lines(d->FrequencyPage()), (W{L"10.0.0.1", L"10.0.0.2"}));
  // Limits are applied on writing, not on display: 5 clients become 10, a timeout of 7200 becomes
  // 3600 and 250 connections a minute become 200, while 900 per address passes. The bindip entry
  // is written as an ordinary ip element, and the empty piece of the exempt list is gone.
  EXPECT_EQ(Block(*d),
            L"<smtp>\r\n"
            L"<ip>10.0.0.1|2525</ip>\r\n<ip>10.0.0.2|0</ip>\r\n<ip>192.168.0.5|25</ip>\r\n"
            L"<action>1</action>\r\n<autorun>1</autorun>\r\n"
            L"<maxconnectnum>10</maxconnectnum>\r\n<timeout>3600</timeout>\r\n"
            L"<control>1</control>\r\n<accessip>10.9.0.0/16;A&lt;</accessip>\r\n"
            L"<maxconnectsperip>900</maxconnectsperip>\r\n"
            L"<ipconnectspermin>200</ipconnectspermin>\r\n"
            L"<unlimitedip>10.0.0.1;10.0.0.2</unlimitedip>\r\n"
            L"</smtp>\r\n");

  // tabs and limit lines by service; keys without regard to case, the element as given
  struct Case {
    std::wstring key;
    size_t tabs;
  };
  // Every key gets the same limits, so when they are missing from a block the key is the reason
  // and not the data.
  const std::string limits =
      "<maxconnectsperip>1</maxconnectsperip><ipconnectspermin>2</ipconnectspermin>"
      "<unlimitedip>1.1.1.1</unlimitedip><control>5</control>";
  for (const Case& c : {Case{L"http", 2}, Case{L"ldap", 2}, Case{L"ftpssl", 3},
                        Case{L"pop3ssl", 3}, Case{L"SMTP", 3}, Case{L"msms", 2}}) {
    auto s = Open(c.key, Rec(WideToUtf8(c.key), limits));
    EXPECT_EQ(Tabs(*s).size(), c.tabs) << c.key;
    EXPECT_EQ(s->PageOnTab(2) != nullptr, c.tabs == 3) << c.key;
    std::wstring b = Block(*s);
    EXPECT_EQ(b.find(L"<maxconnectsperip>") != std::wstring::npos, c.tabs == 3) << c.key;
    EXPECT_EQ(b.find(L"<unlimitedip>") != std::wstring::npos, c.tabs == 3) << c.key;
    // The added 4 covers the two angle brackets and CR LF. For "SMTP" the first 8 characters must
    // keep the capitals, although the tabs are chosen without regard to case.
    EXPECT_EQ(b.substr(0, c.key.size() + 4), L"<" + c.key + L">\r\n");
    EXPECT_NE(b.find(L"<control>2</control>"), std::wstring::npos) << "mode 5 goes back as 2";
    EXPECT_NE(b.find(L"<action>0</action>"), std::wstring::npos) << "no status: not running";
    // The record has neither element, so both numbers start at 0 and are raised to their lower
    // limits.
    EXPECT_NE(b.find(L"<maxconnectnum>10</maxconnectnum>\r\n<timeout>30</timeout>"),
              std::wstring::npos);
  }
}

// Typed numbers outside a range are moved to its nearest end, while an empty box is refused. The
// two cases differ for the user: clamping happens without a message.
TEST_F(ServiceDlg, NumbersClampOrAreRefused) {
  struct Case {
    const wchar_t *clients, *timeout, *perIp, *perMinute;
    std::wstring expect;
  };
  // The client count is kept within 10 to 50000 and the timeout within 30 to 3600; the last row
  // shows that the upper ends themselves pass. Connections a minute have an upper limit of 200,
  // and 0 passes. The values per address go through as typed, 0 and 900 included.
  const std::vector<Case> cases = {
      {L"0", L"5", L"0", L"250", L"<maxconnectnum>10</maxconnectnum>\r\n<timeout>30</timeout>"},
      {L"5", L"4000", L"900", L"200", L"<maxconnectnum>10</maxconnectnum>\r\n<timeout>3600</timeout>"},
      {L"60000", L"30", L"500", L"0", L"<maxconnectnum>50000</maxconnectnum>\r\n<timeout>30</timeout>"},
      {L"50000", L"3600", L"1", L"199", L"<maxconnectnum>50000</maxconnectnum>\r\n<timeout>3600</timeout>"},
  };
  for (const auto& c : cases) {
    auto d = Open(L"imap4", Rec("imap4", ""));
    d->ParaPage().TypeItemText(kCtlSvcMaxClients, c.clients);
    d->ParaPage().TypeItemText(kCtlSvcTimeout, c.timeout);
    d->FrequencyPage().TypeItemText(kCtlSvcPerIp, c.perIp);
    d->FrequencyPage().TypeItemText(kCtlSvcPerMinute, c.perMinute);
    std::wstring b = Block(*d);
    EXPECT_NE(b.find(c.expect), std::wstring::npos) << c.clients << " " << c.timeout;
    // 250 is the one value of this column above the limit; the other rows expect their own text.
    std::wstring perMinute = std::wstring(c.perMinute) == L"250" ? L"200" : c.perMinute;
    EXPECT_NE(b.find(L"<maxconnectsperip>" + std::wstring(c.perIp) + L"</maxconnectsperip>\r\n"
                     L"<ipconnectspermin>" + perMinute + L"</ipconnectspermin>"),
              std::wstring::npos)
        << c.perIp;
  }

  // an empty number box keeps OK from closing, with its tab forward and the focus on it
  for (auto [tab, control] : {std::pair{0, kCtlSvcTimeout}, std::pair{2, kCtlSvcPerMinute}}) {
    auto d = Open(L"smtp", Rec("smtp", "<timeout>60</timeout>"));
    // Starts on the middle tab, which is neither of the two with an empty box, so that bringing
    // the right tab forward is a visible change in both runs.
    d->ComboSetCurSel(kCtlSvcTab, 1);
    d->PageOnTab(tab)->TypeItemText(control, L"");
    d->ClickItem(IDOK);
    EXPECT_FALSE(d->IsEnded());
    EXPECT_EQ(TakeBoxes(), W{L"Enter a positive integer."});
    EXPECT_EQ(d->ComboGetCurSel(kCtlSvcTab), tab);
    EXPECT_EQ(d->PageOnTab(tab)->GetFocusItem(), control);
    // OK stops before a result is stored, so a caller cannot pick up half a block.
    EXPECT_TRUE(d->m_result.empty());
  }

  // "admin": auto start disabled and written as the record gave it
  auto a = Open(L"admin", Rec("admin", "<autorun>1</autorun>"));
  EXPECT_FALSE(a->ParaPage().IsItemEnabled(kCtlSvcAutoStart));
  // The disabled box still holds the value from the record, so saving other settings does not turn
  // auto start off.
  EXPECT_NE(Block(*a).find(L"<autorun>1</autorun>"), std::wstring::npos);

  // a key that is no element name gives no block
  for (std::wstring key : {L"smtp>", L"", L"sm tp", L"p\u00f6p"}) {
    CServiceDlg d;
    d.m_serviceName = key;
    d.LoadFromXml("<x/>", "");
    // The old text shows that a failed build empties its output instead of leaving an earlier
    // block in place.
    std::wstring b = L"old";
    EXPECT_FALSE(d.BuildXml(b)) << key;
    EXPECT_TRUE(b.empty());
    // The key is refused before a dialog is opened, which the empty list of modals after the loop
    // confirms.
    EXPECT_FALSE(EditServiceConfig(key, "<x/>", "", b));
  }
  EXPECT_TRUE(ui.Modals().empty());
}

// Covers the parts under the address dialog: the order of its combo, the default port for a
// service, and the rule that decides whether two entries clash.
TEST_F(ServiceDlg, AddressOrderPortsAndConflicts) {
  std::vector<std::string> a = {"10.1.1.1", "192.168.1.2", "127.0.0.1", "fe80::1", "::1", "9.9.9.9"};
  // Loopback addresses come first. The others are ordered by their first group as text, not as a
  // number: "10" stands before "192", and both stand before "9". The stable sort keeps addresses
  // with the same first group in the order the server gave.
  std::stable_sort(a.begin(), a.end(), CompareServerAddress);
  EXPECT_EQ(a, (std::vector<std::string>{"127.0.0.1", "::1", "10.1.1.1", "192.168.1.2", "9.9.9.9",
                                         "fe80::1"}));
  EXPECT_FALSE(CompareServerAddress("10.0.0.1", "10.0.0.2")) << "only the first group counts";
  // An address must not come before itself, because the standard sorts require a strict order.
  EXPECT_FALSE(CompareServerAddress("127.0.0.1", "127.0.0.1"));
  EXPECT_TRUE(CompareServerAddress("1.1.1.1", "10.0.0.1")) << "a prefix goes first";

  for (const auto& [key, port] : service_replies::Keys())
    EXPECT_EQ(CServiceIPDlg::GetDefaultPort(Utf8ToWide(key)), unsigned(port)) << key;
  // The key is looked up without regard to case, and an unknown key gives 0, which the address
  // dialog then shows and refuses.
  EXPECT_EQ(CServiceIPDlg::GetDefaultPort(L"IMAP4SSL"), 993u);
  EXPECT_EQ(CServiceIPDlg::GetDefaultPort(L"news"), 0u);

  // skip is the position of the entry being edited, left out of the comparison, or -1 when an
  // entry is being added.
  struct Case {
    A list;
    ServiceAddress add;
    int skip;
    bool conflict;
  };
  const A one = {{L"192.168.0.5", 25}};
  const std::vector<Case> cases = {
      {one, {L"0.0.0.0", 25}, -1, true},     {one, {L"192.168.0.6", 25}, -1, false},
      {one, {L"192.168.0.5", 26}, -1, false}, {one, {L"192.168.0.5", 25}, -1, true},
      {{{L"0.0.0.0", 25}}, {L"10.0.0.1", 25}, -1, true},
      {{{L"1.1.1.1", 1}, {L"2.2.2.2", 2}}, {L"2.2.2.2", 2}, 0, true},
      {{{L"1.1.1.1", 1}, {L"2.2.2.2", 2}}, {L"1.1.1.1", 1}, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ServiceAddressConflicts(c.list, c.add, c.skip), c.conflict)
        << c.add.address << ":" << c.add.port;
}

// Runs the address dialog through add, edit, refusal, cancel and delete on one list, so each step
// depends on the rows left by the step before.
TEST_F(ServiceDlg, TheAddressDialog) {
  auto d = Open(L"smtp", Rec("smtp", "<ip>192.168.1.2|25;10.7.7.7</ip>"), service_replies::kServerAddresses);
  auto& p = d->ParaPage();

  // Add: the combo's order and default port; a clash is refused with the values kept
  W combo;
  std::wstring shownPort;
  // Each queued handler serves one opening of the dialog. The clash makes a single click on Add
  // open it twice, so two handlers are needed.
  ui.OnModal<CServiceIPDlg>([&](CServiceIPDlg& ip) {
    for (int i = 0; i < ip.ComboGetCount(kCtlSvcIpCombo); ++i) combo.push_back(ip.ComboGetText(kCtlSvcIpCombo, i));
    shownPort = ip.GetDlgItemText(kCtlSvcIpPort);
    EXPECT_EQ(ip.GetWindowText(), L"IP Address");
    ip.SelectComboItem(kCtlSvcIpCombo, 0);  // every local address on 25 clashes
    ip.ClickItem(IDOK);
  });
  // Starts at -1, so a second opening that never happened would fail the check below.
  int secondSel = -1;
  std::wstring secondPort;
  ui.OnModal<CServiceIPDlg>([&](CServiceIPDlg& ip) {
    secondSel = ip.ComboGetCurSel(kCtlSvcIpCombo);
    secondPort = ip.GetDlgItemText(kCtlSvcIpPort);
    ip.SelectComboItem(kCtlSvcIpCombo, 2);  // ::1
    ip.ClickItem(IDOK);
  });
  p.ClickItem(kCtlSvcAddrAdd);
  EXPECT_EQ(combo, (W{L"All local IP", L"127.0.0.1", L"::1", L"10.1.1.1", L"192.168.1.2",
                      L"9.9.9.9", L"fe80::1"}));
  EXPECT_EQ(shownPort, L"25");
  EXPECT_EQ(TakeBoxes(), W{L"The record with the same name already exists!"});
  EXPECT_EQ(secondSel, 0) << "opened again with what was chosen";
  EXPECT_EQ(secondPort, L"25");
  // The new entry goes to the end of the list; the rows are not sorted as the combo is.
  EXPECT_EQ(Rows(p), (W{L"192.168.1.2 25", L"10.7.7.7 0", L"::1 25"}));

  // Edit: an address not offered opens on "All local IP" and OK makes it 0.0.0.0; port 0
  // opens with the default; the edited entry is not its own clash
  CListCtrl list(p, kCtlSvcAddrList);
  list.SelectRow(1);
  ui.OnModal<CServiceIPDlg>([&](CServiceIPDlg& ip) {
    EXPECT_EQ(ip.ComboGetCurSel(kCtlSvcIpCombo), 0);
    EXPECT_EQ(ip.GetDlgItemText(kCtlSvcIpPort), L"25");
    ip.TypeItemText(kCtlSvcIpPort, L"26");
    ip.ClickItem(IDOK);
  });
  p.ClickItem(kCtlSvcAddrEdit);
  // All local addresses on port 26 do not clash with the two entries on port 25, so the edit is
  // accepted.
  EXPECT_EQ(Rows(p), (W{L"192.168.1.2 25", L"All local IP 26", L"::1 25"}));
  // Selecting a row adds to the selection, so the edited row has to be released first; Edit works
  // on a single row.
  list.ClearSelection();
  list.SelectRow(0);
  ui.OnModal<CServiceIPDlg>([&](CServiceIPDlg& ip) {
    EXPECT_EQ(ip.ComboGetText(kCtlSvcIpCombo, ip.ComboGetCurSel(kCtlSvcIpCombo)), L"192.168.1.2");
    ip.ClickItem(IDOK);  // its own address and port
  });
  p.DispatchCommand(kCtlSvcAddrEdit);
  EXPECT_TRUE(TakeBoxes().empty());
  // Row 0 is still selected, so this makes two rows.
  list.SelectRow(2);
  p.ClickItem(kCtlSvcAddrEdit);  // two rows: nothing
  // No handler is left over, so each one queued so far was used by an opening of the dialog.
  EXPECT_FALSE(ui.PendingModalHandlers());

  // the refusals 323 and 324; Default Port; Cancel leaves the list
  CServiceIPDlg ip;
  // An unknown service has the default port 0, so the box opens with a value that OK refuses
  // before anything is typed.
  ip.m_serviceName = L"news";
  ip.m_serverAddresses = "10.1.1.1";
  ASSERT_TRUE(ip.Create());
  EXPECT_EQ(ip.GetDlgItemText(kCtlSvcIpPort), L"0");
  ip.ClickItem(IDOK);
  EXPECT_EQ(TakeBoxes(), W{L"Please input a port (1-65535) !"});
  for (const wchar_t* bad : {L"", L"65536", L"0"}) {
    ip.TypeItemText(kCtlSvcIpPort, bad);
    ip.ClickItem(IDOK);
    EXPECT_EQ(TakeBoxes(), W{L"Please input a port (1-65535) !"}) << bad;
  }
  // The port typed next is the highest valid one, so the missing selection is the reason for this
  // refusal.
  ip.ComboSetCurSel(kCtlSvcIpCombo, -1);
  ip.TypeItemText(kCtlSvcIpPort, L"65535");
  ip.ClickItem(IDOK);
  EXPECT_EQ(TakeBoxes(), W{L"Please select a IP address!"});
  EXPECT_FALSE(ip.IsEnded());
  // The button looks up the port from the name at the moment of the click, so changing the name of
  // the open dialog is enough.
  ip.m_serviceName = L"ftpssl";
  ip.ClickItem(kCtlSvcIpDefaultPort);
  EXPECT_EQ(ip.GetDlgItemText(kCtlSvcIpPort), L"6990");

  AnswerIp(1, L"110", false);
  p.ClickItem(kCtlSvcAddrAdd);
  EXPECT_EQ(p.Addresses().size(), 3u);

  // Delete takes every selected row; the block writes IPv6 with the single bar
  list.ClearSelection();
  list.SelectRow(0);
  list.SelectRow(1);
  p.ClickItem(kCtlSvcAddrDelete);
  EXPECT_EQ(Rows(p), (W{L"::1 25"}));
  // The 25 characters are 8 for the opening line and 17 for the ip line. The bar separates the
  // port from an address that has colons of its own.
  EXPECT_EQ(Block(*d).substr(0, 25), L"<smtp>\r\n<ip>::1|25</ip>\r\n");
}

// Entries from the record keep their case and repeats, while entries that are typed or imported
// are checked, normalised and compared with those already there. The access list goes through all
// of it, then the limits list through export.
TEST_F(ServiceDlg, TheAddressLists) {
  auto d = Open(L"smtp", Rec("smtp", "<accessip>10.0.0.9;B.example;10.0.0.9</accessip>"));
  auto& c = d->CtrlPage();
  EXPECT_EQ(Lines(c), (W{L"10.0.0.9", L"10.0.0.9", L"B.example"})) << "as received";
  struct Case {
    const wchar_t* typed;
    W lines;
    W boxes;
  };
  const std::vector<Case> cases = {
      {L" 192.168.1.1; 10.0.0.0/8 ;192.168.1.1 ",
       {L"10.0.0.0/8", L"10.0.0.9", L"10.0.0.9", L"192.168.1.1", L"B.example"}, {}},
      {L"FE80::1", {L"10.0.0.0/8", L"10.0.0.9", L"10.0.0.9", L"192.168.1.1", L"B.example", L"fe80::1"}, {}},
      {L"fe80::1", {L"10.0.0.0/8", L"10.0.0.9", L"10.0.0.9", L"192.168.1.1", L"B.example", L"fe80::1"}, {}},
      {L"b.example", {L"10.0.0.0/8", L"10.0.0.9", L"10.0.0.9", L"192.168.1.1", L"B.example", L"fe80::1"}, {}},
      {L"mailhost", {L"10.0.0.0/8", L"10.0.0.9", L"10.0.0.9", L"192.168.1.1", L"B.example", L"fe80::1"},
       {L"The format is invalid."}},
  };
  for (const auto& k : cases) {
    c.TypeItemText(kCtlSvcListEntry, k.typed);
    c.ClickItem(kCtlSvcListAdd);
    EXPECT_EQ(Lines(c), k.lines) << k.typed;
    EXPECT_EQ(TakeBoxes(), k.boxes) << k.typed;
    // Accepted text clears the entry box, while refused text stays there to be corrected.
    EXPECT_EQ(c.GetDlgItemText(kCtlSvcListEntry), k.boxes.empty() ? L"" : k.typed);
  }

  // positions 2, 3 and 5 selected with the caret on 5: the line then at 4 is selected
  for (int i : {2, 3, 5}) c.ListSetSel(kCtlSvcList, i, true);
  c.ComboSetCurSel(kCtlSvcList, 5);
  // The selection is set again after the caret is placed, so Delete gets all three lines whatever
  // the caret call did to it.
  for (int i : {2, 3, 5}) c.ListSetSel(kCtlSvcList, i, true);
  c.ClickItem(kCtlSvcListDelete);
  EXPECT_EQ(Lines(c), (W{L"10.0.0.0/8", L"10.0.0.9", L"B.example"}));
  // Six lines less three leave three, so the caret's old position is past the end and the last
  // line, 2, is selected.
  EXPECT_EQ(c.ListGetSelItems(kCtlSvcList), std::vector<int>{2});

  // import: invalid lines skipped silently; export proposes "<key>-iplist.txt" on both pages
  auto in = dir_ / "in.txt";
  // The file mixes both line ends, has an empty line, a line with two addresses and a last line
  // without an end. That last line repeats an entry in the list, so three new addresses are
  // expected.
  std::ofstream(in) << "10.1.1.1\r\nnot-an-address\r\n\r\n10.1.1.2;10.1.1.3\n10.0.0.9";
  ui.fileAnswers.push_back(in.wstring());
  c.ClickItem(kCtlSvcListImport);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Lines(c), (W{L"10.0.0.0/8", L"10.0.0.9", L"10.1.1.1", L"10.1.1.2", L"10.1.1.3",
                         L"B.example"}));
  auto out = dir_ / "out.txt";
  ui.fileAnswers.push_back(out.wstring());
  c.ClickItem(kCtlSvcListExport);
  EXPECT_EQ(TakeBoxes(), W{L"Export success."});
  std::ifstream f(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(bytes, "10.0.0.0/8\r\n10.0.0.9\r\n10.1.1.1\r\n10.1.1.2\r\n10.1.1.3\r\nB.example\r\n");
  // The edited list reaches the block in its sorted order, joined with semicolons.
  EXPECT_NE(Block(*d).find(L"<accessip>10.0.0.0/8;10.0.0.9;10.1.1.1;10.1.1.2;10.1.1.3;B.example"
                           L"</accessip>"),
            std::wstring::npos);

  auto& fr = d->FrequencyPage();
  // The limits list is empty here; exporting it still counts as a success and leaves a file of 0
  // bytes.
  auto empty = dir_ / "empty.txt";
  ui.fileAnswers.push_back(empty.wstring());
  fr.ClickItem(kCtlSvcListExport);
  EXPECT_EQ(TakeBoxes(), W{L"Export success."});
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
  // The folder does not exist, so the file cannot be created and the failure is reported.
  ui.fileAnswers.push_back(std::wstring(L"/nonexistent-dir/x.txt"));
  fr.ClickItem(kCtlSvcListExport);
  EXPECT_EQ(TakeBoxes(), W{L"Export failed."});
}

// Adds nothing to the fixture; the separate name groups the tests that go through the server.
class ServiceFlow : public ServiceDlg {};

TEST_F(ServiceFlow, OkSendsTheBlockCancelSendsNothing) {
  OpenChild(server.Port(), L"admin", 1);
  // These replies stand for every request of their code, which the loop over all keys needs; a
  // queued reply would be used up by the first.
  server.SetReply("10213", {service_replies::Reply()});
  server.SetReply("10214", {StandInSuccessReply()});

  // every key reaches its own record; OK sends the block untouched
  for (const auto& [key, port] : service_replies::Keys()) {
    std::wstring shown;
    // Port is a structured binding, which a lambda could not capture directly before C++20, so it
    // is copied under the same name.
    ui.OnModal<CServiceDlg>([&, port = port](CServiceDlg& d) {
      shown = d.ParaPage().GetDlgItemText(kCtlSvcMaxClients);
      // The second address row carries the default port of the key, which shows that the dialog
      // got the record of its own service and not a neighbour's.
      EXPECT_EQ(CListCtrl(d.ParaPage(), kCtlSvcAddrList).GetItemText(1, 1), std::to_wstring(port));
      d.ClickItem(IDOK);
    });
    EXPECT_EQ(RunServiceConfigFlow(Utf8ToWide(key)), ServiceFlowEnd::Sent) << key;
    EXPECT_EQ(shown, L"200");
  }
  auto sent = Requests("10214");
  ASSERT_EQ(sent.size(), service_replies::Keys().size());
  // The second key is smtp. Its numbers lie inside the limits, so the block carries them as the
  // server sent them.
  EXPECT_EQ(RequestBody(sent[1].raw),
            "<smtp>\r\n<ip>10.1.1.1|26</ip>\r\n<ip>0.0.0.0|25</ip>\r\n<action>1</action>\r\n"
            "<autorun>1</autorun>\r\n<maxconnectnum>200</maxconnectnum>\r\n<timeout>120</timeout>\r\n"
            "<control>1</control>\r\n<accessip>10.8.0.1;10.9.0.0/16</accessip>\r\n"
            "<maxconnectsperip>5</maxconnectsperip>\r\n<ipconnectspermin>30</ipconnectspermin>\r\n"
            "<unlimitedip>127.0.0.1</unlimitedip>\r\n</smtp>\r\n");
  EXPECT_EQ(RequestBody(Requests("10213").front().raw), "");

  // Drops the requests of the loop, so the counts below belong to the cancelled run alone.
  server.ClearRequests();
  ui.OnModal<CServiceDlg>([](CServiceDlg& d) {
    // The edit gives Cancel something to discard, and the absence of a 10214 request shows that it
    // was.
    d.ParaPage().TypeItemText(kCtlSvcMaxClients, L"99");
    d.ClickItem(IDCANCEL);
  });
  EXPECT_EQ(RunServiceConfigFlow(L"pop3"), ServiceFlowEnd::Cancelled);
  EXPECT_TRUE(Requests("10214").empty());
  EXPECT_EQ(Requests("10213").size(), 1u);
}

// Covers three ways for the flow to end early: the read is refused, the reply lacks the record, or
// the write is refused. Each shows one box.
TEST_F(ServiceFlow, RefusalsAndMissingRecords) {
  OpenChild(server.Port(), L"admin", 1);
  server.QueueReply("10213", {StandInRefusalReply("1003")});
  // No handler is queued because the flow ends before it would open the dialog.
  EXPECT_EQ(RunServiceConfigFlow(L"smtp"), ServiceFlowEnd::Refused);
  EXPECT_EQ(TakeBoxes().size(), 1u);

  // The reply is well formed but holds just the pop3 record, so asking for smtp is reported like a
  // missing response.
  server.QueueReply("10213", {service_replies::Reply(service_replies::Record("pop3", 110))});
  EXPECT_EQ(RunServiceConfigFlow(L"smtp"), ServiceFlowEnd::NoRecord);
  EXPECT_EQ(TakeBoxes(), W{L"The server has not response."});

  server.QueueReply("10213", {service_replies::Reply()});
  server.QueueReply("10214", {StandInRefusalReply("1003")});
  ui.OnModal<CServiceDlg>([](CServiceDlg& d) { d.ClickItem(IDOK); });
  EXPECT_EQ(RunServiceConfigFlow(L"imap4"), ServiceFlowEnd::SendFailed);
  EXPECT_EQ(TakeBoxes().size(), 1u);
  // A refused write is not sent a second time, unlike a dropped connection.
  EXPECT_EQ(Requests("10214").size(), 1u);
  // Confirms that the dialog was opened and answered, so the failure came from sending the block.
  EXPECT_TRUE(ui.Modals().back().handled);
}

}  // namespace

namespace {
// Enter inside the basic page closes nothing; Escape cancels the dialog from every control
// of the page (the address list and the spin fields too), as from the tab bar.
TEST_F(ServiceDlg, KeysInsideTheBasicPage) {
  for (int control : {kCtlSvcAddrList, kCtlSvcMaxClients, kCtlSvcTimeout, kCtlSvcRestart}) {
    // Escape ends the dialog, so every control gets a new one. Enter is tried first, while the
    // dialog is still open.
    auto d = Open(L"smtp", Rec("smtp", "<timeout>60</timeout>"));
    d->ParaPage().PressItemKey(control, 0x0D);
    EXPECT_FALSE(d->IsEnded()) << "Enter in " << control;
    // Had Enter pressed the Add button, an address dialog would be recorded here.
    EXPECT_TRUE(ui.Modals().empty()) << "Enter pressed no button of the page";
    d->ParaPage().PressItemKey(control, 0x1B);
    EXPECT_TRUE(d->IsEnded()) << "Escape in " << control;
    EXPECT_EQ(d->Result(), IDCANCEL);
  }
}
}  // namespace
