// The bad and good list view through the child frame: the page rules (Add's normalisation,
// the IP check, the free-mail question, Delete's caret, the scroll range), reading the lists
// from a reply, the list files, the one write of all five pages with the kept "option"
// children, and the auto-block page.
#include <filesystem>
#include <fstream>

#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListRules.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/shell/BlockedList.h"
#include "admin/shell/ShellIds.h"
#include "tests/antispam/AntispamSettingsFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

using W = std::vector<std::wstring>;

// Good lists that are not empty: no built-in entries proposed.
const std::string kGood = "<goodhost>1.</goodhost><goodptr>.p.</goodptr>";

// The three lists that stay empty in the full write, in the order they follow "badmailfrom". Lists
// without entries are still sent as empty elements.
const std::string kEmptyLists =
    "<goodmailfrom></goodmailfrom>\r\n<badrcptto></badrcptto>\r\n<goodrcptto></goodrcptto>\r\n";

// The helpers drive the pages as a user would, by typing, clicking and reading the list boxes. The
// store holds the server's document, and a new block set there is seen at the next read.
class BgListViewTest : public AntispamSettingsFixture {
 protected:
  CBgListSetupView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeBgList);
    auto* v = dynamic_cast<CBgListSetupView*>(f.GetNodeView(kNodeBgList));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  CBgListSetupView& Shown() { return Shown(Child()); }
  // Returns the entries in the order the list box shows them, so comparisons also check the
  // sorting.
  static W Shown(CBgListPage& p, bool good) {
    const int list = good ? p.Kind().goodList : p.Kind().badList;
    W out;
    for (int i = 0; i < p.ComboGetCount(list); ++i) out.push_back(p.ComboGetText(list, i));
    return out;
  }
  // Goes through the input field and the button, so cleaning, checks, questions and the modified
  // mark all take part.
  static void Add(CBgListPage& p, bool good, const std::wstring& text) {
    p.TypeItemText(good ? p.Kind().goodInput : p.Kind().badInput, text);
    p.ClickItem(good ? kCtlBgAddGood : kCtlBgAddBad);
  }
  std::filesystem::path File(const char* name) { return dir_ / "tmp" / name; }
  // Opened as binary, so the CR LF pairs of an exported file are compared as they are.
  static std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before an import opens it.
  static void WriteBytes(const std::filesystem::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
  }
};

// ---- the list pages -------------------------------------------------------------------------

TEST_F(BgListViewTest, AddNormalisesAndDropsDuplicates) {
  // The good host and good PTR entries appended here keep the built-in lists out of this test.
  store.SetBlock("<option><badmailfrom>Keep@Server.org</badmailfrom>" + kGood + "</option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page1();
  EXPECT_FALSE(v.IsModified());
  Add(p, false, L"  Mixed@Case.ORG ;<angle@x.org>;;\tTabbed@y.org");
  // The order ignores case: "Keep" stands between "angle" and "mixed", although a plain comparison
  // would put the capital first.
  EXPECT_EQ(Shown(p, false), (W{L"angle@x.org", L"Keep@Server.org", L"mixed@case.org",
                                L"tabbed@y.org"}))
      << "trimmed, brackets and tab gone, lower case; the server's entry as received";
  EXPECT_EQ(p.GetDlgItemText(kCtlBg1BadInput), L"");
  EXPECT_TRUE(v.IsModified());
  Add(p, false, L"MIXED@CASE.ORG;keep@server.org");
  EXPECT_EQ(Shown(p, false).size(), 4u) << "repeats in capitals, also of a received entry";
  Add(p, false, L"   ");
  EXPECT_TRUE(TakeBoxes().empty());
  // text left in an input field is not sent
  p.TypeItemText(kCtlBg1GoodInput, L"left@behind.org");
  ASSERT_TRUE(v.Apply());
  const std::string body = Bodies("13914").back();
  // The entries are joined with ";" in list order, and the input field's leftover text must not
  // turn up in the good list.
  EXPECT_NE(body.find("<badmailfrom>angle@x.org;Keep@Server.org;mixed@case.org;tabbed@y.org"
                      "</badmailfrom>\r\n<goodmailfrom></goodmailfrom>\r\n"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("left@behind"), std::string::npos);
}

TEST_F(BgListViewTest, IpPageChecksTheWholeInput) {
  store.SetBlock("<option><goodhost>1.1.1.1</goodhost></option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page3();
  struct Case {
    bool good;
    const wchar_t* typed;
    bool refused;
    W bad, goodList;
  };
  const Case cases[] = {
      {false, L"192.168.", false, {L"192.168."}, {L"1.1.1.1"}},
      {false, L"10.0.0.0/8", false, {L"10.0.0.0/8", L"192.168."}, {L"1.1.1.1"}},
      {false, L"2001:DB8::1", false, {L"10.0.0.0/8", L"192.168.", L"2001:db8::1"}, {L"1.1.1.1"}},
      {true, L"172.16.;10.1.0.0/16;FE80::1", false, {}, {L"1.1.1.1", L"10.1.0.0/16", L"172.16.",
                                                        L"fe80::1"}},
      {true, L"<5.5.5.5>", false, {}, {L"1.1.1.1", L"10.1.0.0/16", L"172.16.", L"5.5.5.5",
                                       L"fe80::1"}},
      {false, L"8.8.8.8;word", true, {}, {}},
      {true, L"<>", false, {}, {}},  // cleaned to nothing: no message, the input kept
      {false, L"<>", true, {}, {}},
  };
  for (const auto& c : cases) {
    // Taken before the click, for the cases where both lists have to stay exactly as they were.
    const W bad = Shown(p, false), good = Shown(p, true);
    Add(p, c.good, c.typed);
    const int input = c.good ? kCtlBg3GoodInput : kCtlBg3BadInput;
    EXPECT_EQ(TakeBoxes(), c.refused ? W{L"The format is invalid."} : W{}) << c.typed;
    // When nothing is added the typed text stays in the field, so it can be corrected; after a
    // normal Add the loop compares only the side that was used.
    if (c.refused || (c.bad.empty() && c.goodList.empty())) {
      EXPECT_EQ(Shown(p, false), bad) << c.typed << ": nothing added";
      EXPECT_EQ(Shown(p, true), good) << c.typed;
      EXPECT_EQ(p.GetDlgItemText(input), c.typed) << c.typed;
      continue;
    }
    if (c.good)
      EXPECT_EQ(Shown(p, true), c.goodList) << c.typed;
    else
      EXPECT_EQ(Shown(p, false), c.bad) << c.typed;
  }
}

TEST_F(BgListViewTest, FreeMailQuestionAndDuplicates) {
  store.SetBlock("<option><goodmailfrom>gmail.com</goodmailfrom></option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page1();
  // a listed free-mail domain is a duplicate: no question
  Add(p, true, L"GMAIL.com");
  EXPECT_TRUE(ui.Boxes().empty());
  // Yes adds it and goes on; No ends the loop, earlier parts kept
  ui.AnswerNext(kIdYes);
  ui.AnswerNext(kIdNo);
  // The answers meet the parts in order: first.org goes in, Yes adds *@yahoo.com, second.org goes
  // in, and No at @hotmail.com ends the loop, so third.org is not reached. The input field is
  // cleared all the same.
  Add(p, true, L"first.org;*@Yahoo.com;second.org;@hotmail.com;third.org");
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].text,
            L"*@yahoo.com is a free e-mail domain. \nAdd it to good mail from, you maybe "
            L"receive more spam.\nContinue to add? ");
  EXPECT_EQ(ui.Boxes()[1].icon(), unsigned(MB_ICONINFORMATION));
  EXPECT_EQ(Shown(p, true), (W{L"*@yahoo.com", L"first.org", L"gmail.com", L"second.org"}));
  EXPECT_EQ(p.GetDlgItemText(kCtlBg1GoodInput), L"");
  TakeBoxes();
  // the bad side never asks
  Add(p, false, L"gmail.com");
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Shown(p, false), (W{L"gmail.com"}));
}

TEST_F(BgListViewTest, DeleteCaretAndScrollRange) {
  store.SetBlock("<option><badrcptto>a.o;b.o;c.o;d.o</badrcptto>" + kGood + "</option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page2();
  struct Step {
    std::vector<int> select;  // the caret on the last
    W after;
    int selected;
  };
  // After a delete the caret lands on the last remaining entry in these steps. Removing 1 and 3 of
  // four leaves two, so the caret, which was on 3, moves to 1. An emptied list has no caret, which
  // reads as -1.
  const Step steps[] = {{{1, 3}, {L"a.o", L"c.o"}, 1},
                        {{1}, {L"a.o"}, 0},
                        {{0}, {}, -1}};
  for (const auto& s : steps) {
    for (int i : s.select) p.ListSetSel(kCtlBg2BadList, i, true);
    p.ComboSetCurSel(kCtlBg2BadList, s.select.back());
    // The marks are set again after the caret is moved, so the whole selection stands whatever
    // that move did to it.
    for (int i : s.select) p.ListSetSel(kCtlBg2BadList, i, true);
    p.ClickItem(kCtlBgDeleteBad);
    EXPECT_EQ(Shown(p, false), s.after);
    EXPECT_EQ(p.ComboGetCurSel(kCtlBg2BadList), s.selected);
  }
  v.OnReset();
  EXPECT_FALSE(v.IsModified());
  p.ClickItem(kCtlBgDeleteBad);
  EXPECT_FALSE(v.IsModified()) << "nothing selected: nothing happens";

  // the scroll range: over 50 characters, from Add and from the reply
  const std::wstring fifty = std::wstring(45, L'x') + L"@a.bc", sixty = std::wstring(55, L'y') + L"@a.bc";
  Add(p, true, fifty);
  EXPECT_EQ(p.HorizontalExtent(true), 0);
  Add(p, true, sixty);
  EXPECT_EQ(p.HorizontalExtent(true), 60 * kBgCharWidthA);
  // 52 characters are over the limit too, but the width set by the 60-character entry holds.
  Add(p, true, std::wstring(52, L'z'));
  EXPECT_EQ(p.HorizontalExtent(true), 60 * kBgCharWidthA) << "never narrowed by a shorter one";
  store.SetBlock("<option><goodrcptto>" + std::string(70, 'q') + "</goodrcptto>" + kGood +
                 "</option>");
  v.OnReset();
  // A reset works the width out anew from the reply, here from 70 characters. The bad list, which
  // got nothing, keeps its own width of 0.
  EXPECT_EQ(p.HorizontalExtent(true), 70 * kBgCharWidthA);
  EXPECT_EQ(p.HorizontalExtent(false), 0);
  // imports and defaults do not widen
  WriteBytes(File("long.txt"), std::string(80, 'w') + "\r\n");
  ui.fileAnswers.push_back(File("long.txt").wstring());
  p.ClickItem(kCtlBgImportBad);
  // The 80-character entry did arrive, as the count of one below shows, but an import leaves the
  // width alone.
  EXPECT_EQ(p.HorizontalExtent(false), 0);
  EXPECT_EQ(Shown(p, false).size(), 1u);
}

TEST_F(BgListViewTest, ReadingTheListsFromAReply) {
  struct Case {
    const char* name;
    std::string option;  // "" no option block
    W badHost, goodHost, goodPtr;
  };
  // The expected entries come from the same functions the page uses and are sorted here because
  // the page shows its lists sorted.
  const W hosts = SplitBgList(DefaultGoodHostList()), ptrs = SplitBgList(DefaultGoodPtrList());
  W sortedHosts = hosts, sortedPtrs = ptrs;
  std::sort(sortedHosts.begin(), sortedHosts.end());
  std::sort(sortedPtrs.begin(), sortedPtrs.end());
  // An older name stands in only if the current one is absent: "nofilterclient" for "goodhost" and
  // "goodehlo" for "goodptr". Of two equal elements the first is read, and in the first case the
  // empty parts between semicolons vanish.
  const Case cases[] = {
      {"first occurrence wins, empty parts dropped, shown as received",
       "<option><badhost>;9.9.9.9;;1.2.3.</badhost><badhost>7.7.7.7</badhost>"
       "<goodhost>A&amp;B</goodhost><goodptr>.X.org</goodptr></option>",
       {L"1.2.3.", L"9.9.9.9"}, {L"A&B"}, {L".X.org"}},
      {"legacy names when the modern ones are absent",
       "<option><nofilterclient>3.3.3.</nofilterclient><goodehlo>.old.net</goodehlo></option>",
       {}, {L"3.3.3."}, {L".old.net"}},
      {"the modern name wins over the legacy one",
       "<option><nofilterclient>3.3.3.</nofilterclient><goodhost>4.4.4.</goodhost>"
       "<goodptr>.new.net</goodptr></option>",
       {}, {L"4.4.4."}, {L".new.net"}},
      {"empty good lists get the built-in entries", "<option><goodhost></goodhost></option>", {},
       sortedHosts, sortedPtrs},
  };
  // Fixed counts guard the built-in lists themselves, which the comparisons below could not do,
  // since both sides come from the same source.
  EXPECT_EQ(hosts.size(), 18u);
  EXPECT_EQ(ptrs.size(), 11u);
  EXPECT_EQ(FreeMailDomains().size(), 11u);
  for (const auto& c : cases) {
    store.SetBlock(c.option);
    CBgListSetupView& v = Shown();
    EXPECT_EQ(Shown(v.Page3(), false), c.badHost) << c.name;
    EXPECT_EQ(Shown(v.Page3(), true), c.goodHost) << c.name;
    EXPECT_EQ(Shown(v.Page4(), true), c.goodPtr) << c.name;
    // what the server holds is shown, changed by nobody
    EXPECT_FALSE(v.IsModified()) << c.name;
    // Built-in entries filled in by the read do not count as a change, so there is nothing to
    // reset.
    EXPECT_FALSE(v.IsItemEnabled(kCtlReset)) << c.name;
  }
  // no option block: the lists stay empty, no defaults
  store.SetBlock("<option></option>");
  store.UseSmtpOption(true);
  store.SetBlock("<autoblock></autoblock>");
  CBgListSetupView& v = Shown();
  EXPECT_EQ(Shown(v.Page3(), true), sortedHosts) << "under smtpoption";
  CXmlDB doc;
  doc.SetDoc(std::string("<protocol><result>success</result></protocol>"));
  // Called directly with a reply that has no option block. That is different from an option block
  // with empty lists: the entries shown before are removed and the built-in ones are not put in
  // their place.
  v.Page3().LoadFromReply(doc);
  EXPECT_TRUE(Shown(v.Page3(), true).empty());
  // a page's block: list order, "&", "<" and ">" escaped, no line end after an opening tag
  v.Page1().List(false).Assign({L"b&c", L"A<d>"});
  EXPECT_EQ(v.Page1().MakeBlock(),
            L"<badmailfrom>A&lt;d&gt;;b&amp;c</badmailfrom>\r\n<goodmailfrom></goodmailfrom>\r\n");
}

TEST_F(BgListViewTest, ListExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  store.SetBlock("<option><badehlo>a.org</badehlo></option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page4();
  // The callback is handed the target name, exports to it and reads it back through the same name.
  // 0600 is the expected file mode: reading and writing for the owner only.
  ExpectLinksAtTargetReplaced(dir_, "out.txt", 0600, [&](const std::filesystem::path& target) {
    ui.fileAnswers.push_back(target.wstring());
    p.ClickItem(kCtlBgExportBad);
    EXPECT_EQ(TakeBoxes(), W{L"Export success."});
    EXPECT_EQ(ReadBytes(target), "a.org\r\n");
  });
}

TEST_F(BgListViewTest, ListFiles) {
  store.SetBlock("<option><badehlo>Zed.org;a.org</badehlo></option>");
  CBgListSetupView& v = Shown();
  CBgListPage& p = v.Page4();
  // export: UTF-8, CR LF after every entry, no byte-order mark; the proposed name
  ui.fileAnswers.push_back(File("out.txt").wstring());
  p.ClickItem(kCtlBgExportBad);
  // The file follows the order on screen, where case is ignored, and keeps "Zed.org" in the
  // spelling received.
  EXPECT_EQ(ReadBytes(File("out.txt")), "a.org\r\nZed.org\r\n");
  EXPECT_EQ(TakeBoxes(), W{L"Export success."});
  ui.fileAnswers.push_back(File("empty.txt").wstring());
  p.ClickItem(kCtlBgExportGood);  // defaults are in it: empty it first
  for (int i = 0; i < p.ComboGetCount(kCtlBg4GoodList); ++i) p.ListSetSel(kCtlBg4GoodList, i);
  p.ClickItem(kCtlBgDeleteGood);
  ui.fileAnswers.push_back(File("empty.txt").wstring());
  // Exports to the name that already holds the built-in entries, so a size of 0 shows that the old
  // content is replaced and that an empty list still produces a file.
  p.ClickItem(kCtlBgExportGood);
  EXPECT_EQ(std::filesystem::file_size(File("empty.txt")), 0u);
  TakeBoxes();
  // The folder does not exist, so the file cannot be created and the export reports failure.
  ui.fileAnswers.push_back((dir_ / "missing" / "x.txt").wstring());
  p.ClickItem(kCtlBgExportBad);
  EXPECT_EQ(TakeBoxes(), W{L"Export failed."});
  // export then import adds nothing (after Add's normalisation)
  Add(p, false, L"New.Host.org");
  ui.fileAnswers.push_back(File("round.txt").wstring());
  p.ClickItem(kCtlBgExportBad);
  const W before = Shown(p, false);
  ui.fileAnswers.push_back(File("round.txt").wstring());
  p.ClickItem(kCtlBgImportBad);
  // The import cleans "Zed.org" to "zed.org", which matches the listed entry without regard to
  // case, so no second one appears.
  EXPECT_EQ(Shown(p, false), before);
  TakeBoxes();

  // page 4 skips a line with a name without a dot, or starting with ".", whole
  WriteBytes(File("in.txt"), "one.org;Two.ORG\r\nTWO.org\r\nthree.org;nodot\r\n.lead.org;four.org\n"
                             "\r\n" + std::string(3000, 'x') + ".org\r\nfive.org");
  // Reads the server's lists again, so the count below starts from the built-in entries alone.
  v.OnReset();
  ui.fileAnswers.push_back(File("in.txt").wstring());
  p.ClickItem(kCtlBgImportGood);
  W good = Shown(p, true);
  for (const wchar_t* e : {L"one.org", L"two.org", L"five.org"})
    EXPECT_NE(std::find(good.begin(), good.end(), e), good.end()) << e;
  for (const wchar_t* e : {L"three.org", L"four.org", L"nodot"})
    EXPECT_EQ(std::find(good.begin(), good.end(), e), good.end()) << e;
  EXPECT_EQ(good.size(), SplitBgList(DefaultGoodPtrList()).size() + 3);
  EXPECT_TRUE(v.IsModified());
  // a file that cannot be read: nothing added, still modified, no message
  v.OnReset();
  ui.fileAnswers.push_back((dir_ / "none.txt").wstring());
  p.ClickItem(kCtlBgImportBad);
  EXPECT_TRUE(v.IsModified());
  EXPECT_TRUE(TakeBoxes().empty());
  // page 3 checks each imported line as an IP list
  WriteBytes(File("ip.txt"), "word;1.1.1.1\r\n8.8.8.8; <1.1.1.>\r\n");
  ui.fileAnswers.push_back(File("ip.txt").wstring());
  v.Page3().ClickItem(kCtlBgImportBad);
  EXPECT_EQ(Shown(v.Page3(), false), (W{L"1.1.1.", L"8.8.8.8"}));
}

// ---- the view -------------------------------------------------------------------------------

TEST_F(BgListViewTest, BuiltInGoodListsAskNothingAndGoWithTheNextApply) {
  store.SetBlock("<option><badmailfrom>x@y.org</badmailfrom></option>");
  CChildFrame& f = Child();
  CBgListSetupView& v = Shown(f);
  ASSERT_EQ(Shown(v.Page3(), true).size(), SplitBgList(DefaultGoodHostList()).size());
  // leaving the view, and coming back, asks nothing
  EXPECT_TRUE(f.SwitchView(kNodeRblRwl));
  EXPECT_EQ(f.CurrentNode(), kNodeRblRwl);
  Shown(f);
  EXPECT_TRUE(f.SwitchView(kNodeRblRwl));
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_TRUE(Bodies("13914").empty());
  // the administrator's own change: the built-in entries go with it
  Add(v.Page1(), false, L"z@y.org");
  ASSERT_TRUE(v.Apply());
  const std::string body = Bodies("13914").back();
  EXPECT_NE(body.find("<goodhost>10.;172.16."), std::string::npos) << body;
  EXPECT_NE(body.find("outbound"), std::string::npos) << body;
}

TEST_F(BgListViewTest, OneWriteOfAllPagesWithTheKeptChildren) {
  // The block mixes children the pages edit with others they only pass on. "nofilterclient" and
  // "goodehlo" are older names of edited lists, so they are not passed on, and the attribute on
  // "trapmailbox" is not repeated in the write.
  store.SetBlock(
      "<option><spfcheck>1</spfcheck><maxsendfreq>a&amp;b&lt;c&gt;</maxsendfreq>"
      "<badmailfrom>x@y.org;B@c.org</badmailfrom><goodhost>10.</goodhost>"
      "<nofilterclient>1.2.3.</nofilterclient><goodehlo>.old.</goodehlo><goodptr>.mail.</goodptr>"
      "<trapmailbox a=\"1\">t@x.org</trapmailbox></option>");
  store.SetBlock(
      "<autoblock><firewall>2</firewall><blocktime>60</blocktime><interval>15</interval>"
      "<rejecttimes>5</rejecttimes></autoblock>");
  CBgListSetupView& v = Shown();
  EXPECT_FALSE(v.IsModified());
  // Two clicks bring the box back to its first state but leave the page modified, so Apply has
  // something to send while the content stays as read.
  v.Page5().ClickItem(kCtlAbFirewall);
  v.Page5().ClickItem(kCtlAbFirewall);
  ASSERT_TRUE(v.IsModified());
  ASSERT_TRUE(v.Apply());
  EXPECT_FALSE(v.IsModified());
  // Passed-on children come first in the order received, then the lists, then the auto-block
  // values in a fixed order that differs from the one read. A firewall value of 2 goes out as 1.
  const std::string expected =
      "<option>\r\n<spfcheck>1</spfcheck>\r\n<maxsendfreq>a&amp;b&lt;c&gt;</maxsendfreq>\r\n"
      "<trapmailbox>t@x.org</trapmailbox>\r\n"
      "<badmailfrom>B@c.org;x@y.org</badmailfrom>\r\n" + kEmptyLists +
      "<badhost></badhost>\r\n<goodhost>10.</goodhost>\r\n<badehlo></badehlo>\r\n"
      "<goodptr>.mail.</goodptr>\r\n</option>\r\n"
      "<autoblock>\r\n<interval>15</interval>\r\n<rejecttimes>5</rejecttimes>\r\n"
      "<blocktime>60</blocktime>\r\n<firewall>1</firewall>\r\n</autoblock>\r\n";
  EXPECT_EQ(Bodies("13914").back(), expected);
  EXPECT_EQ(v.MakeCommand(139, 13), L"<command>13913</command>\r\n");

  // under "smtpoption" the same
  store.UseSmtpOption(true);
  v.OnReset();
  // The entries read back are those of the write above, now found under the other parent element.
  EXPECT_EQ(Shown(v.Page1(), false), (W{L"B@c.org", L"x@y.org"}));
  EXPECT_EQ(v.Kept().Text(), L"<spfcheck>1</spfcheck>\r\n<maxsendfreq>a&amp;b&lt;c&gt;</maxsendfreq>"
                             L"\r\n<trapmailbox>t@x.org</trapmailbox>\r\n");

  // a failed write stays modified; a reply without "result" counts as success
  Add(v.Page1(), false, L"new@x.org");
  ASSERT_TRUE(v.IsModified());
  // One refusal is queued, so the first Apply fails, and the edit is still there to be sent by the
  // second.
  server.QueueReply("13914", StandInReply(StandInRefusalReply("failure")));
  EXPECT_FALSE(v.Apply());
  EXPECT_TRUE(v.IsModified());
  EXPECT_EQ(TakeBoxes().size(), 1u);
  server.QueueReply("13914", StandInReply("<protocol></protocol>"));
  EXPECT_TRUE(v.Apply());
  EXPECT_FALSE(v.IsModified());
}

// The write replaces the whole option block, so the children the pages do not edit must be known
// first. If no read has succeeded yet, Apply reads them itself and sends nothing when that fails.
TEST_F(BgListViewTest, AnApplyBeforeTheFirstGoodReadReadsTheKeptChildrenFirst) {
  store.SetBlock("<option><dnscheck>1</dnscheck><badhost>5.5.5.5</badhost></option>");
  server.QueueReply("13913", StandInReply(StandInRefusalReply("failure")));
  CBgListSetupView& v = Shown();
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_FALSE(v.Kept().HasRead());
  // an edit and Apply: first the pre-read, failing here, and nothing is sent
  Add(v.Page3(), false, L"6.6.6.6");
  // A second refusal, this time for the read that Apply makes before writing. The third read finds
  // no queued reply and gets the store's document.
  server.QueueReply("13913", StandInReply(StandInRefusalReply("failure")));
  EXPECT_FALSE(v.Apply());
  EXPECT_TRUE(v.IsModified());
  EXPECT_TRUE(Requests("13914").empty());
  EXPECT_EQ(TakeBoxes().size(), 1u);
  // then it reads: the kept child goes out, the screen is untouched
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Shown(v.Page3(), false), (W{L"6.6.6.6"}));
  // 38 characters cover the opening tag line (10), the "dnscheck" line (24) and "<bad" (4), so the
  // passed-on child is followed directly by the lists.
  EXPECT_EQ(Bodies("13914").back().substr(0, 38), "<option>\r\n<dnscheck>1</dnscheck>\r\n<bad");
  EXPECT_NE(Bodies("13914").back().find("<badhost>6.6.6.6</badhost>"), std::string::npos);
}

TEST_F(BgListViewTest, ResetTabsAndResizing) {
  store.SetBlock("<option><badmailfrom>a.org</badmailfrom>" + kGood + "</option>");
  CBgListSetupView& v = Shown();
  Add(v.Page1(), false, L"b.org");
  v.OnReset();
  EXPECT_TRUE(TakeBoxes().empty()) << "no question";
  EXPECT_EQ(Shown(v.Page1(), false), (W{L"a.org"}));
  EXPECT_FALSE(v.IsModified());
  EXPECT_EQ(v.ComboGetCount(kCtlBgTab), 5);
  EXPECT_EQ(v.ComboGetText(kCtlBgTab, 4), L"Auto Block");
  CSettingsPage* pages[] = {&v.Page1(), &v.Page2(), &v.Page3(), &v.Page4(), &v.Page5()};
  // Each index differs from the tab shown before it, so every round really changes the page.
  for (int tab : {2, 4, 0}) {
    v.SelectComboItem(kCtlBgTab, tab);
    v.OnSelchangeTab();
    EXPECT_EQ(v.SelectedPage(), pages[tab]);
    // the tab control shows the selected page alone, also after a resize
    v.SetWindowSize(900, 640);
    // Two sizes in a row, larger and then smaller, so the layout runs in both directions before
    // the page is checked.
    v.SetWindowSize(700, 500);
    EXPECT_EQ(v.SelectedTab(), tab);
    EXPECT_EQ(v.SelectedPage(), pages[tab]);
  }
  // Escape and Enter stay in the pages, Enter presses a focused list button once
  CBgListPage& p2 = v.Page2();
  const W before = Shown(p2, false);
  // This page holds mail addresses and makes no IP check; the text only has to be new to the list.
  p2.TypeItemText(kCtlBg2BadInput, L"10.9.8.7");
  UiTestScope::SendKeys(p2, L"Return", kCtlBg2BadInput);
  EXPECT_EQ(Shown(p2, false), before) << "Enter in the field adds nothing";
  UiTestScope::SendKeys(p2, L"Return", kCtlBgAddBad);
  const W after = Shown(p2, false);
  // Counting the growth and the entry itself would expose a key press handled twice, once by the
  // dialog and once by the button.
  EXPECT_EQ(after.size(), before.size() + 1) << "Enter on Add adds the entry once";
  EXPECT_EQ(std::count(after.begin(), after.end(), L"10.9.8.7"), 1);
  // 0x1B is the key code of Escape, which the page has to take so that it does not close.
  EXPECT_TRUE(p2.SwallowsKey(kCtlBg2BadInput, 0x1B));
}

// ---- the auto-block page --------------------------------------------------------------------

TEST_F(BgListViewTest, AutoBlockPage) {
  CBgListSetupView& v = Shown();
  CBgListPage5View& p = v.Page5();
  EXPECT_EQ(p.ComboGetCurSel(kCtlAbInterval), 1) << "the default 10 once read";
  struct Case {
    const char* block;
    int selected;
    std::string written;  // interval ... firewall lines
  };
  // The old codes 1, 2 and 3 stand for 10, 20 and 30; other numbers are taken as they are. The
  // cases depend on their order: 7 is not in the list and leaves the 30 chosen before, as does a
  // missing interval, and the last case still holds the rejections text of the one above. The
  // firewall goes by number, so 2 is on and "on" is off.
  const Case cases[] = {
      {"<interval>1</interval>", 1, "<interval>10</interval>"},
      {"<interval>2</interval>", 3, "<interval>20</interval>"},
      {"<interval>3</interval>", 5, "<interval>30</interval>"},
      {"<interval>7</interval>", 5, "<interval>30</interval>"},
      {"<firewall>2</firewall><rejecttimes>a&lt;b</rejecttimes>", 5,
       "<interval>30</interval>\r\n<rejecttimes>a&lt;b</rejecttimes>\r\n<blocktime>30</blocktime>"
       "\r\n<firewall>1</firewall>"},
      {"<firewall>on</firewall><interval>5</interval><blocktime>9999</blocktime>", 0,
       "<interval>5</interval>\r\n<rejecttimes>a&lt;b</rejecttimes>\r\n<blocktime>9999</blocktime>"
       "\r\n<firewall>0</firewall>"},
  };
  for (const auto& c : cases) {
    store.SetBlock(std::string("<autoblock>") + c.block + "</autoblock>");
    v.OnReset();
    EXPECT_EQ(p.ComboGetCurSel(kCtlAbInterval), c.selected) << c.block;
    v.Page5().ClickItem(kCtlAbFirewall);
    // Clicked twice to mark the page modified without changing the value that the written block is
    // checked for.
    v.Page5().ClickItem(kCtlAbFirewall);
    ASSERT_TRUE(v.Apply());
    EXPECT_NE(Bodies("13914").back().find(c.written), std::string::npos)
        << c.block << "\n" << Bodies("13914").back();
  }
  // an emptied rejections field goes out empty
  p.TypeItemText(kCtlAbRejections, L"");
  EXPECT_TRUE(v.IsModified());
  ASSERT_TRUE(v.Apply());
  EXPECT_NE(Bodies("13914").back().find("<rejecttimes></rejecttimes>\r\n"), std::string::npos);
  EXPECT_EQ(p.ComboGetText(kCtlAbInterval, 5), L"30");
  EXPECT_EQ(p.ComboGetCount(kCtlAbInterval), 6);

  // the blocked list opens the auto-block list with the page as parent
  int type = -1;
  CWnd* parent = nullptr;
  SetBlockedListOpener([&](int t, CWnd* w) {
    type = t;
    parent = w;
  });
  p.ClickItem(kCtlAbBlockedList);
  // The opener refers to this test's local variables, so it is removed as soon as the click is
  // done.
  SetBlockedListOpener({});
  EXPECT_EQ(type, 1);
  EXPECT_EQ(parent, &p);
  EXPECT_FALSE(v.IsModified());
}

// The two digit fields take the editing keys as X11 delivers them: 20, Backspace, 5 is 25.
TEST_F(BgListViewTest, AutoBlockDigitFieldsTakeEditingKeys) {
  store.SetBlock("<autoblock><rejecttimes>3</rejecttimes><blocktime>30</blocktime></autoblock>");
  CBgListSetupView& v = Shown();
  CBgListPage5View& p = v.Page5();
  p.SetDlgItemText(kCtlAbRejections, L"");
  for (wchar_t ch : {L'2', L'0', L'\b', L'5'}) p.TypeItemChar(kCtlAbRejections, ch);
  EXPECT_EQ(p.GetDlgItemText(kCtlAbRejections), L"25");
  // With the whole "30" selected, the first digit typed replaces it. The field then holds 45, Left
  // puts the caret between the digits, and Backspace removes the 4.
  UiTestScope::SendKeys(p, L"Ctrl+A", kCtlAbBlockTime);
  for (wchar_t ch : {L'4', L'5'}) p.TypeItemChar(kCtlAbBlockTime, ch);
  UiTestScope::SendKeys(p, L"Left", kCtlAbBlockTime);
  UiTestScope::SendKeys(p, L"Backspace", kCtlAbBlockTime);
  EXPECT_EQ(p.GetDlgItemText(kCtlAbBlockTime), L"5");
  ASSERT_TRUE(v.Apply());
  const std::string sent = Bodies("13914").back();
  // The write has to carry what the editing keys left in the fields, not just show it on screen.
  EXPECT_NE(sent.find("<rejecttimes>25</rejecttimes>\r\n<blocktime>5</blocktime>"),
            std::string::npos)
      << sent;
}

TEST(BgListRules, NormaliseAndCompare) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case cases[] = {{L"  A<b>C\t ", L"abc"},  {L"\u00c9Cole", L"\u00c9cole"},
                        {L"<>", L""},            {L"x\ty", L"xy"},
                        {L" \r\n", L""},           {L"< a@b.org >", L"a@b.org"},
                        {L"< >", L""}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseBgEntry(c.in), c.out) << c.in;
  EXPECT_TRUE(SameBgEntry(L"AbC", L"aBc"));
  EXPECT_FALSE(SameBgEntry(L"\u00e9", L"\u00c9")) << "only ASCII letters fold";
  // A free-mail domain counts on its own or behind "@" or "*@", in any case. A subdomain, a second
  // "*" or a shortened name does not match.
  for (const wchar_t* e : {L"gmail.com", L"@GMAIL.com", L"*@gmail.com"})
    EXPECT_TRUE(IsFreeMailEntry(e)) << e;
  for (const wchar_t* e : {L"x.gmail.com", L"**@gmail.com", L"gmail.co"})
    EXPECT_FALSE(IsFreeMailEntry(e)) << e;
}

}  // namespace
