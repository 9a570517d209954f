// The DNS page (reply -> controls -> block, the fallback list, Clear) and the DNS cache viewer
// against the stand-in's cache.
#include "admin/connection/ResultMessage.h"
#include "admin/system/DnsCache.h"
#include "tests/system/ListsFixture.h"
#include "tests/support/ListColumn.h"

namespace {

using W = std::vector<std::wstring>;
using Entry = SystemListsStandIn::DnsEntry;

class Dns : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    // The sort state is static and outlives a viewer, so a sort left by an earlier test would
    // change the row order expected here. Column 0, descending, is the starting point.
    CDnsCachePage1::SortState() = {0, false};
  }
  // The reply has to be queued before Refresh, which takes it. Repeated calls refill the same
  // view, so values that a reply leaves out can carry over from the previous load.
  CSystemParaPage4Dlg& Loaded(const std::string& protocolBody) {
    CSystemParaView& v = View(*frame);
    server.QueueReply("11813", StandInSuccessReply(protocolBody));
    EXPECT_TRUE(v.Refresh());
    return v.DnsPage();
  }
  static std::string Adv(const std::string& inner) { return "<advanced>" + inner + "</advanced>"; }
  // Reading the controls back comes first, so that the block shows what was just typed. It also
  // leaves the page ready for Validate, which one test calls straight after this without a
  // ReadBack of its own.
  static std::string Block(CSettingsPage& p) {
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }
  static W Roots(CSystemParaPage4Dlg& p) {
    W out;
    for (int i = 0; i < p.ComboGetCount(kCtlDnsRootList); ++i)
      out.push_back(p.ComboGetText(kCtlDnsRootList, i));
    return out;
  }
};

TEST_F(Dns, LoadsServersAndTheFallbackList) {
  struct Case {
    const char* name;
    std::string reply;
    std::wstring primary, second, total;
    W roots;
    bool serversEnabled;
  };
  const W rootServers = {L"a.root-servers.net", L"b.root-servers.net"};
  // in order: each case starts from what the one before left
  const std::vector<Case> cases = {
      {"nothing: the set-up values", "", L"", L"", L"0", rootServers, false},
      {"the whole block",
       Adv("<dnssetup><dnstype>1</dnstype><dnsip>10.0.0.1;;10.0.0.2;10.0.0.3</dnsip>"
           "<rootdns>;ns.example.net;;NS.example.net</rootdns></dnssetup>") +
           "<dnstotal>17</dnstotal>",
       L"10.0.0.1", L"10.0.0.2", L"17", W{L"ns.example.net", L"NS.example.net"}, true},
      {"one part: the second server is emptied, the list kept",
       Adv("<dnssetup><dnstype>0</dnstype><dnsip>10.9.9.9</dnsip></dnssetup>"), L"10.9.9.9", L"",
       L"0", W{L"ns.example.net", L"NS.example.net"}, false},
      {"no dnsip, an empty rootdns",
       Adv("<dnssetup><dnstype>1</dnstype><rootdns></rootdns></dnssetup>"), L"10.9.9.9", L"", L"0",
       W{}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p = Loaded(c.reply);
    EXPECT_EQ(p.GetDlgItemText(kCtlDnsPrimary), c.primary);
    EXPECT_EQ(p.GetDlgItemText(kCtlDnsSecond), c.second);
    EXPECT_EQ(p.GetDlgItemText(kCtlDnsTotal), c.total);
    EXPECT_EQ(Roots(p), c.roots);
    // The server boxes follow dnstype: open for 1, closed for 0 and when no type has ever been
    // loaded.
    EXPECT_EQ(p.IsItemEnabled(kCtlDnsPrimary), c.serversEnabled);
    EXPECT_EQ(p.IsItemEnabled(kCtlDnsSecond), c.serversEnabled);
  }
}

TEST_F(Dns, RadiosSwitchAndBlockAndCheck) {
  CSystemParaView& v = View(*frame);
  // with a directory password, so that the LDAP page's check lets the Apply below through
  auto& p = Loaded(Adv("<dnssetup><dnstype>0</dnstype><dnsip>10.0.0.1;10.0.0.2</dnsip>"
                       "<lookuprootdns>0</lookuprootdns></dnssetup>") +
                   system_replies::kLdap);
  EXPECT_FALSE(p.IsItemEnabled(kCtlDnsRootList)) << "the fallback switch is off";
  EXPECT_FALSE(p.IsItemEnabled(kCtlDnsRootAdd));
  // Item 1016 serves as the sign of a modified view: loading must leave it disabled, and the first
  // click enables it.
  EXPECT_FALSE(v.IsItemEnabled(1016));
  p.ClickItem(kCtlDnsSpecified);
  EXPECT_TRUE(p.IsItemEnabled(kCtlDnsPrimary));
  EXPECT_TRUE(v.IsItemEnabled(1016)) << "a radio marks the view modified";
  // The switch was loaded as 0, so this click turns it on and opens the list's buttons. It stays
  // on, which is why the full block below has lookuprootdns 1.
  p.ClickItem(kCtlDnsLookupRoot);
  EXPECT_TRUE(p.IsItemEnabled(kCtlDnsRootUp));

  struct Case {
    const char* name;
    int radio;
    std::wstring primary, second;
    bool ok;
    std::string dnsip;
  };
  // Spaces and tabs around an address are trimmed, so "  " counts as no server. A second server
  // alone is written without a leading semicolon. Having no server is an error just with the
  // specified radio, as the machine's own setting needs none.
  for (const auto& c : std::vector<Case>{
           {"both", kCtlDnsSpecified, L" 10.0.0.1 ", L"10.0.0.2\t", true, "10.0.0.1;10.0.0.2"},
           {"only the second", kCtlDnsSpecified, L"", L" 10.0.0.2", true, "10.0.0.2"},
           {"none, specified", kCtlDnsSpecified, L"  ", L"", false, ""},
           {"none, the machine's own", kCtlDnsWindows, L"", L"", true, ""},
       }) {
    SCOPED_TRACE(c.name);
    p.ClickItem(c.radio);
    p.TypeItemText(kCtlDnsPrimary, c.primary);
    p.TypeItemText(kCtlDnsSecond, c.second);
    // Block has to run before Validate, because it does the read-back that the check judges.
    const std::string block = Block(p);
    SettingsCheck r = p.Validate();
    EXPECT_EQ(r.ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(r.message, kStrDnsServerMissing);
      EXPECT_EQ(r.focus, kCtlDnsPrimary);
    }
    // The block is compared for the failing case too: a failed check does not keep BuildXml from
    // writing an empty dnsip.
    EXPECT_NE(block.find("<dnsip>" + c.dnsip + "</dnsip>\r\n"), std::string::npos) << block;
  }
  // This state is left by the last case. The root names are the set-up values, because the reply
  // had no rootdns.
  EXPECT_EQ(Block(p),
            "<dnssetup>\r\n<dnstype>0</dnstype>\r\n<dnsip></dnsip>\r\n<lookuprootdns>1</"
            "lookuprootdns>\r\n<rootdns>a.root-servers.net;b.root-servers.net</rootdns>\r\n"
            "</dnssetup>\r\n");
  // only the second server written: read back, it is the primary one
  p.ClickItem(kCtlDnsSpecified);
  // The primary box is still empty from the last case, so the wire carries a single address and
  // its place as second is lost.
  p.TypeItemText(kCtlDnsSecond, L"10.0.0.2");
  ASSERT_TRUE(v.Apply());
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(p.GetDlgItemText(kCtlDnsPrimary), L"10.0.0.2");
  EXPECT_EQ(p.GetDlgItemText(kCtlDnsSecond), L"");
}

TEST_F(Dns, FallbackListAddDeleteUpDown) {
  CSystemParaView& v = View(*frame);
  auto& p = Loaded(Adv("<dnssetup><rootdns>a.example;b.example</rootdns></dnssetup>"));
  const std::wstring invalid = LoadStringRes(kStrDnsInvalidName);
  struct Case {
    const char* name;
    std::wstring typed;
    W after;
    W boxes;
    std::wstring entryAfter;
  };
  const std::vector<Case> cases = {
      {"an address", L" 192.0.2.1 ", {L"a.example", L"b.example", L"192.0.2.1"}, {}, L""},
      {"other case: a second entry",
       L"A.example",
       {L"a.example", L"b.example", L"192.0.2.1", L"A.example"},
       {},
       L""},
      {"the same text again",
       L"a.example",
       {L"a.example", L"b.example", L"192.0.2.1", L"A.example"},
       {},
       L""},
      {"no dot",
       L"intranet",
       {L"a.example", L"b.example", L"192.0.2.1", L"A.example"},
       {invalid},
       L"intranet"},
      {"a trailing dot",
       L"ns.example.",
       {L"a.example", L"b.example", L"192.0.2.1", L"A.example"},
       {invalid},
       L"ns.example."},
  };
  // The list grows from case to case. An accepted name empties the entry box, and so does an exact
  // duplicate, which is neither added nor reported. A refused name stays in the box. Duplicates
  // are matched with case, so "A.example" joins "a.example". A dot must stand inside the name:
  // "ns.example." is refused although it has two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.TypeItemText(kCtlDnsRootEntry, c.typed);
    p.ClickItem(kCtlDnsRootAdd);
    EXPECT_EQ(Roots(p), c.after);
    EXPECT_EQ(TakeBoxes(), c.boxes);
    EXPECT_EQ(p.GetDlgItemText(kCtlDnsRootEntry), c.entryAfter);
  }
  EXPECT_TRUE(v.IsItemEnabled(1016));
  // Down on the second-last makes it the last; Up at the top does nothing
  p.ComboSetCurSel(kCtlDnsRootList, 2);
  p.ClickItem(kCtlDnsRootDown);
  EXPECT_EQ(Roots(p), (W{L"a.example", L"b.example", L"A.example", L"192.0.2.1"}));
  // The selection moves with the entry, from 2 to 3, so the next Down acts on the last entry and
  // must change nothing.
  EXPECT_EQ(p.ComboGetCurSel(kCtlDnsRootList), 3);
  p.ClickItem(kCtlDnsRootDown);
  p.ComboSetCurSel(kCtlDnsRootList, 0);
  p.ClickItem(kCtlDnsRootUp);
  EXPECT_EQ(Roots(p), (W{L"a.example", L"b.example", L"A.example", L"192.0.2.1"}));
  p.ComboSetCurSel(kCtlDnsRootList, 1);
  p.ClickItem(kCtlDnsRootUp);
  EXPECT_EQ(Roots(p), (W{L"b.example", L"a.example", L"A.example", L"192.0.2.1"}));
  // Delete the first: the new first is selected
  p.ListSetSel(kCtlDnsRootList, 0, true);
  p.ComboSetCurSel(kCtlDnsRootList, 0);
  // Deleting b.example at index 0 moves a.example up into its place, and the selection stays at 0.
  p.ClickItem(kCtlDnsRootDelete);
  EXPECT_EQ(p.ComboGetCurSel(kCtlDnsRootList), 0);
  EXPECT_NE(Block(p).find("<rootdns>a.example;A.example;192.0.2.1</rootdns>"), std::string::npos)
      << "in the order shown, case kept";
}

TEST_F(Dns, ClearCountsAMissingResultAsSuccess) {
  auto& p = Loaded(system_replies::Current());
  ASSERT_EQ(p.GetDlgItemText(kCtlDnsTotal), L"42");
  const std::wstring emptied = LoadStringRes(kStrDnsEmptied),
                     failed = LoadStringRes(kStrDnsEmptyFailed);
  struct Case {
    const char* name;
    std::function<void()> arm;
    std::wstring box;
    std::wstring totalAfter;
  };
  const std::vector<Case> cases = {
      {"refused", [&] { server.QueueReply("14216", StandInReply(StandInRefusalReply("failure"))); },
       failed, L"42"},
      {"no protocol", [&] { server.QueueReply("14216", Unusable()); }, failed, L"42"},
      {"no result", [&] { server.QueueReply("14216", NoResult()); }, emptied, L"0"},
      {"success", [] {}, emptied, L"0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Success sets the shown total to 0, so it is put back to 42 before each case; otherwise a
    // failure that wrongly cleared it could go unseen.
    p.SetDlgItemText(kCtlDnsTotal, L"42");
    c.arm();
    p.ClickItem(kCtlDnsClear);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, c.box);
    EXPECT_EQ(ui.Boxes()[0].icon(),
              unsigned(c.box == emptied ? MB_ICONINFORMATION : MB_ICONWARNING));
    ui.ClearBoxes();
    EXPECT_EQ(p.GetDlgItemText(kCtlDnsTotal), c.totalAfter);
  }
  // The request goes out with an empty body.
  EXPECT_EQ(Sent("14216").back(), "");
  // no reply at all (last: the connection is gone after it)
  server.SetReply("14216", NoReply());
  p.ClickItem(kCtlDnsClear);
  EXPECT_EQ(TakeBoxes(), (W{failed}));
}

TEST_F(Dns, CacheViewerSortsDeletesAndEmpties) {
  // The fields are domain, data, type, time to live and time, as wire text. Odd values test the
  // limits: a time to live of -1 shows as 4294967295, and 99999999999 is held at 2147483647.
  lists->SetDns({{"b.example", "192.0.2.2", "2", "300", "1700000000"},
                 {"a.example", "192.0.2.1", "5", "60", "1700000060"},
                 {"C.example", "mx.c.example", "1", "-1", "-5"},
                 {"a.example", "192.0.2.9", "1", "99999999999", "99999999999999999"}});
  auto& page4 = Loaded(system_replies::Current());
  // Set inside the handler and checked after the click; without it the test would pass even if the
  // viewer never opened.
  bool ran = false;
  // The handler is stored now and runs during the click on the list button further down, while the
  // sheet is open.
  ui.OnModal<CDnsCacheSheet>([&](CDnsCacheSheet& s) {
    ran = true;
    auto& p = s.m_page1;
    EXPECT_EQ(s.GetWindowText(), L"DNS Cache");
    EXPECT_FALSE(s.IsItemVisible(ID_APPLY_NOW));
    // C.example comes first in descending order, so case is ignored; a plain character comparison
    // would put the capital last.
    EXPECT_EQ(Column(p, 0), (W{L"C.example", L"b.example", L"a.example", L"a.example"}))
        << "domain, descending at first; equal keys in the reply's order";
    EXPECT_EQ(Column(p, 1), (W{L"mx.c.example", L"192.0.2.2", L"192.0.2.1", L"192.0.2.9"}));
    EXPECT_EQ(Column(p, 2), (W{L"MX", L"PTR", L"A", L"MX"}));
    EXPECT_EQ(Column(p, 3), (W{L"4294967295", L"300", L"60", L"2147483647"}))
        << "signed 32-bit on the wire, held as its bits";
    // TZ=UTC date -d @1700000000 '+%Y/%m/%d %H:%M:%S'
    EXPECT_EQ(Column(p, 4), (W{L"", L"2023/11/14 22:13:20", L"2023/11/14 22:14:20", L""}))
        << "a time local time cannot show is empty";
    // Picking another column starts it ascending. The sort uses the type number, 1, 1, 2, 5;
    // sorted by the shown text, A would lead.
    p.List().ClickColumn(2);
    EXPECT_EQ(Column(p, 2), (W{L"MX", L"MX", L"PTR", L"A"})) << "by number: 5 after 2";
    // Coming back to the domain column gives ascending order, not the earlier descending one. The
    // viewer opened at the end expects this state.
    p.List().ClickColumn(0);
    EXPECT_EQ(Column(p, 0), (W{L"a.example", L"a.example", L"b.example", L"C.example"}));
    // delete the PTR row: domain and numeric type, no line ends
    p.List().SelectRow(2);
    p.ClickItem(kCtlDnsCacheDelete);
    EXPECT_EQ(Sent("14211").back(), "<item><domain>b.example</domain><type>2</type></item>");
    EXPECT_EQ(Column(p, 0), (W{L"a.example", L"a.example", L"C.example"}));
    server.QueueReply("14211", StandInReply(StandInRefusalReply("failure")));
    p.List().SelectRow(0);
    p.ClickItem(kCtlDnsCacheDelete);
    EXPECT_EQ(p.List().GetItemCount(), 3) << "refused: the rows stay";
    EXPECT_EQ(TakeBoxes().size(), 1u);
    // An unusable reply keeps the rows and reports that there was no response, while the reply
    // without a result further down empties the list.
    server.QueueReply("14216", Unusable());
    p.ClickItem(kCtlDnsCacheEmpty);
    EXPECT_EQ(p.List().GetItemCount(), 3);
    EXPECT_EQ(TakeBoxes(), (W{LoadStringRes(kStrNoResponse)}));
    server.QueueReply("14216", NoResult());
    p.ClickItem(kCtlDnsCacheEmpty);
    EXPECT_EQ(p.List().GetItemCount(), 0) << "no result counts as success";
    EXPECT_TRUE(TakeBoxes().empty()) << "no message confirms it";
  });
  page4.ClickItem(kCtlDnsList);
  EXPECT_TRUE(ran);
  EXPECT_EQ(lists->DnsList().size(), 3u) << "the stand-in deleted one entry";
  EXPECT_EQ(page4.GetDlgItemText(kCtlDnsTotal), L"42") << "the total is not refreshed";
  // the next viewer keeps the last sort; an empty "dns" shows no rows
  lists->SetDns({});
  CDnsCacheSheet again(kStrDnsCacheCaption, nullptr);
  ASSERT_TRUE(again.Create());
  EXPECT_EQ(again.m_page1.List().GetItemCount(), 0);
  // The second sheet is a new object, so the sort it shows can come only from the shared state.
  EXPECT_EQ(CDnsCachePage1::SortState().column, 0);
  EXPECT_TRUE(CDnsCachePage1::SortState().ascending);
  std::vector<DnsCacheEntry> e;
  std::string err;
  // A reply with no list in it reads as a successful, empty list and not as an error.
  EXPECT_EQ(ReadDnsCacheReply(StandInSuccessReply(), err, e), kListRead) << "no \"dns\" at all";
  EXPECT_TRUE(e.empty());
}

}  // namespace
