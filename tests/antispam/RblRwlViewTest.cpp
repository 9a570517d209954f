// The DNS block lists view: server block -> lists -> exact 13914 bytes, the name check, the
// list buttons with their caret rules, and what an entry box holds.
#include "admin/antispam/RblRwlView.h"
#include "tests/antispam/AntispamSettingsFixture.h"

namespace {

using W = std::vector<std::wstring>;

class RblRwlViewTest : public AntispamSettingsFixture {
 protected:
  CRblRwlView& Shown() {
    CChildFrame& f = Child();
    f.SwitchView(kNodeRblRwl);
    auto* v = dynamic_cast<CRblRwlView*>(f.GetNodeView(kNodeRblRwl));
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a reference.
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static W Items(CRblRwlView& v, int list) {
    W out;
    for (int i = 0; i < v.ComboGetCount(list); ++i) out.push_back(v.ComboGetText(list, i));
    return out;
  }
  // The two host texts must come in already escaped. Both lists and both check values are always
  // in the block, and the tests compare it byte for byte, line ends included.
  static std::string Written(const std::string& rbl, const char* rblOn, const std::string& dbl,
                             const char* dblOn) {
    return std::string("<rblrwl>\r\n<rblcheck>") + rblOn + "</rblcheck>\r\n<rblhost>" + rbl +
           "</rblhost>\r\n<dblcheck>" + dblOn + "</dblcheck>\r\n<dblhost>" + dbl +
           "</dblhost>\r\n</rblrwl>\r\n";
  }
};

TEST_F(RblRwlViewTest, BlockToListsToWrite) {
  store.SetBlock(
      "<rblrwl><rblcheck>1</rblcheck><rblhost>;zen.x.org;;A&amp;b.net;</rblhost>"
      "<dblcheck>0</dblcheck><dblhost>one.org</dblhost></rblrwl>");
  CRblRwlView& v = Shown();
  // The entity has to be decoded before the text is split: "A&amp;b.net" contains a semicolon of
  // its own and would otherwise fall apart into "A&amp" and "b.net".
  EXPECT_EQ(Items(v, kCtlRblList), (W{L"zen.x.org", L"A&b.net"})) << "empty pieces dropped";
  EXPECT_EQ(Items(v, kCtlDblList), (W{L"one.org"}));
  EXPECT_TRUE(v.IsItemEnabled(kCtlRblAdd));
  // An unchecked list has its six controls disabled, while its check box stays usable, or the list
  // could not be switched on again.
  for (int id : {kCtlDblEntry, kCtlDblAdd, kCtlDblList, kCtlDblDelete, kCtlDblUp, kCtlDblDown})
    EXPECT_FALSE(v.IsItemEnabled(id)) << id;
  EXPECT_TRUE(v.IsItemEnabled(kCtlDblCheck));
  // typed but not added: neither sent nor cleared by Reset
  v.TypeItemText(kCtlDblEntry, L"left.org");
  EXPECT_FALSE(v.IsModified()) << "typing alone changes nothing";
  // The click turns the check from 1 to 0, and it is this change, not the typed text, that the
  // write below shows.
  v.ClickItem(kCtlRblCheck);
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Bodies("13914").back(), Written("zen.x.org;A&amp;b.net", "0", "one.org", "0"));
  v.OnReset();
  EXPECT_EQ(v.GetDlgItemText(kCtlDblEntry), L"left.org");
  EXPECT_EQ(Items(v, kCtlRblList), (W{L"zen.x.org", L"A&b.net"}));
  // a block without the lists keeps the ones shown
  store.SetBlock("<rblrwl><rblcheck>1</rblcheck></rblrwl>");
  v.OnReset();
  // The new block has no dblhost element, which is not the same as an empty one: the missing
  // element leaves one.org standing.
  EXPECT_EQ(Items(v, kCtlDblList), (W{L"one.org"}));
}

TEST_F(RblRwlViewTest, AddChecksNamesAndDoubles) {
  store.SetBlock("<rblrwl><rblcheck>1</rblcheck><rblhost>a.org</rblhost></rblrwl>");
  CRblRwlView& v = Shown();
  struct Case {
    const wchar_t* typed;
    bool refused;
  };
  // The refused names have no dot, an empty part in the middle, at the front or at the end, an
  // underscore, or a letter outside ASCII. The exact double "a.org" and the empty text are not
  // errors: they add nothing and show no box.
  const Case cases[] = {{L"nodot", true},   {L"a..b.org", true}, {L".a.org", true},
                        {L"a.org.", true},  {L"a_b.org", true},  {L"\u00e9.org", true},
                        {L"a.org", false},  {L"  A.org ", false}, {L"", false},
                        {L"x-1.b2.org", false}};
  for (const auto& c : cases) {
    v.TypeItemText(kCtlRblEntry, c.typed);
    v.ClickItem(kCtlRblAdd);
    W boxes = TakeBoxes();
    EXPECT_EQ(boxes, c.refused ? W{L"Domain contains invalid characters."} : W{}) << c.typed;
    // A refused name stays in the entry box so that it can be corrected. In all other cases the
    // box is emptied, even when nothing was added.
    EXPECT_EQ(v.GetDlgItemText(kCtlRblEntry).empty(), !c.refused) << c.typed;
  }
  EXPECT_EQ(Items(v, kCtlRblList), (W{L"a.org", L"A.org", L"x-1.b2.org"}))
      << "exact double refused, case variant kept, blanks trimmed";
  EXPECT_TRUE(v.IsModified());
  ASSERT_TRUE(v.Apply());
  // The block read had no dbl elements, yet the write carries them, as an empty list that is
  // switched off.
  EXPECT_EQ(Bodies("13914").back(), Written("a.org;A.org;x-1.b2.org", "1", "", "0"));
}

TEST_F(RblRwlViewTest, DeleteUpDownCaretRules) {
  store.SetBlock("<rblrwl><rblcheck>1</rblcheck><rblhost>a.o;b.o;c.o;d.o</rblhost></rblrwl>");
  CRblRwlView& v = Shown();
  struct Step {
    const char* what;
    std::vector<int> select;  // selected entries; the caret on the last
    int button;
    W after;
    int caret;  // selection afterwards
  };
  // The steps share one list, so each starts from the "after" of the one before and their order
  // cannot be changed. In "delete two", rows 0 and 2 of a, c, d, b go, leaving c and b with the
  // caret on row 1, the last one. An emptied list has no caret, hence -1.
  const Step steps[] = {
      {"up from the first: nothing", {0}, kCtlRblUp, {L"a.o", L"b.o", L"c.o", L"d.o"}, 0},
      {"down from the last: nothing", {3}, kCtlRblDown, {L"a.o", L"b.o", L"c.o", L"d.o"}, 3},
      {"up", {2}, kCtlRblUp, {L"a.o", L"c.o", L"b.o", L"d.o"}, 1},
      {"down to the end", {2}, kCtlRblDown, {L"a.o", L"c.o", L"d.o", L"b.o"}, 3},
      {"delete two, caret on 2", {0, 2}, kCtlRblDelete, {L"c.o", L"b.o"}, 1},
      {"delete the first", {0}, kCtlRblDelete, {L"b.o"}, 0},
      {"delete the last", {0}, kCtlRblDelete, {}, -1},
  };
  for (const auto& s : steps) {
    // Entries still selected from the step before would be moved or deleted along with the new
    // ones.
    for (int i : v.ListGetSelItems(kCtlRblList)) v.ListSetSel(kCtlRblList, i, false);
    for (int i : s.select) v.ListSetSel(kCtlRblList, i, true);
    v.ComboSetCurSel(kCtlRblList, s.select.back());
    // Selecting once more after the caret is set makes the selection the one asked for, whatever
    // setting the caret did to it.
    for (int i : s.select) v.ListSetSel(kCtlRblList, i, true);
    v.ClickItem(s.button);
    EXPECT_EQ(Items(v, kCtlRblList), s.after) << s.what;
    EXPECT_EQ(v.ComboGetCurSel(kCtlRblList), s.caret) << s.what;
  }
  v.TypeItemText(kCtlRblEntry, L"e.o");
  UiTestScope::SendKeys(v, L"Return", kCtlRblEntry);
  EXPECT_EQ(Items(v, kCtlRblList), W{}) << "Enter in an entry box adds nothing";
  // The entry box still holds "e.o", because Enter there neither added nor cleared it; the same
  // key on the Add button now takes that text.
  UiTestScope::SendKeys(v, L"Return", kCtlRblAdd);
  EXPECT_EQ(Items(v, kCtlRblList), W{L"e.o"}) << "Enter presses the focused Add, once";
  v.ListSetSel(kCtlRblList, 0, true);
  v.ComboSetCurSel(kCtlRblList, 0);
  UiTestScope::SendKeys(v, L"Return", kCtlRblDelete);
  EXPECT_EQ(Items(v, kCtlRblList), W{}) << "and the focused Delete";
  ASSERT_TRUE(v.Apply());
  // An emptied list is written as an empty rblhost element, and the check keeps its 1.
  EXPECT_EQ(Bodies("13914").back(), Written("", "1", "", "0"));
}

}  // namespace
