// The shell's own controls: persistent list columns, sorting, link cells, the tree list,
// the graph, the drag tree, the folder-name edit and the small dialogs.
#include <algorithm>
#include <memory>

#include "admin/shell/DragTreeCtrl.h"
#include "admin/shell/FolderNameEdit.h"
#include "admin/shell/GraphCtrl.h"
#include "admin/shell/ListColumnPersist.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellDialogs.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/SortClass.h"
#include "admin/shell/TreeList.h"
#include "tests/shell/ShellFixture.h"

namespace {

constexpr int kForm = 30901;  // a test form with every control these tests need
constexpr int kList = 100, kTree = 101, kSpot = 102, kEdit = 103;

// The fixture builds `form` with only its id. SetUp registers the matching template before Create
// is called, so a test body starts with live controls to bind to.
class ShellControls : public ShellFixture {
 protected:
  void SetUp() override {
    // The base goes first because it points the registry at the test's own folder and registers
    // the admin resources, and the controls made afterwards depend on both.
    ShellFixture::SetUp();
    RegisterDialogs({{kForm,
                      L"",
                      {{kList, Ctl::ReportList},
                       {kTree, Ctl::Tree},
                       {kSpot, Ctl::Placeholder},
                       {kEdit, Ctl::Edit}}}});
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a form
    // without controls.
    ASSERT_TRUE(form.Create());
  }
  CDialog form{kForm};
};

// ---- persistent columns --------------------------------------------------------------------

class ShellColumns : public ShellControls {
 protected:
  // A list as a view makes it: three columns, then the settings.
  std::unique_ptr<CListCtrl_Column_Persist> MakeList(int columns = 3) {
    // Each list made here binds to the same control of the form, so a second call in one test may
    // meet the columns of the first. They are removed before the new ones go in.
    auto l = std::make_unique<CListCtrl_Column_Persist>(form, kList);
    while (l->GetColumnCount() > 0) l->DeleteColumn(0);
    // Each column gets its own width (100, 101, 102), so a width read back later tells which
    // column it belongs to.
    for (int c = 0; c < columns; ++c)
      l->InsertColumn(c, L"c" + std::to_wstring(c), LVCFMT_LEFT, 100 + c);
    l->PreSubclassWindow();
    // The settings come last because a stored layout is applied to the columns that exist at this
    // point. This is why a list made by MakeList already has its saved order and widths when it is
    // returned.
    l->AttachConfig(std::make_unique<PersistViewConfigWinApp>(L"DomainList"));
    return l;
  }
  // Reads through a separate config object, so a test sees what was really written and not what
  // the list remembers. The section is passed explicitly, which makes the name given to the
  // constructor irrelevant. The fallback text tells a missing value from an empty one.
  std::wstring Stored(const std::wstring& section, const std::wstring& name) {
    PersistViewConfigWinApp reg(L"x");
    return reg.ReadValue(section, name, L"<none>");
  }
};

TEST_F(ShellColumns, ProfilesOfANewList) {
  auto l = MakeList();
  EXPECT_EQ(Stored(L"DomainList", L"CurrentProfiles"), L"Default, Customize");
  // Adding a name that is already there changes nothing, but names are compared by exact case:
  // "default" below becomes a third profile beside "Default".
  l->Config()->AddProfile(L"Default");
  EXPECT_EQ(Stored(L"DomainList", L"CurrentProfiles"), L"Default, Customize");
  l->Config()->AddProfile(L"default");
  EXPECT_EQ(Stored(L"DomainList", L"CurrentProfiles"), L"Default, Customize, default");
  EXPECT_EQ(l->Config()->GetActiveProfile(), L"Default");
  EXPECT_EQ(l->GetColumnWidth(1), FontScaledWidth(101)) << "a first run keeps the built-in layout";
}

// Only visible columns are saved. With column 1 at width 0, columns 0 and 2 remain, so the count
// is 2 and slot 1 names column 2. On loading, the column that no slot names is put at the left
// with width 0, which gives the order 1, 0, 2.
TEST_F(ShellColumns, HiddenColumnStaysHiddenAtTheLeft) {
  auto l = MakeList();
  l->SetColumnWidth(1, 0);
  l->SaveLayout(true);
  EXPECT_EQ(Stored(L"DomainList__Customize", L"ColumnCount"), L"2");
  EXPECT_EQ(Stored(L"DomainList__Customize", L"ColumnData_1"), L"2");
  // The first list must be gone before the next one binds to the same control and reads the
  // settings.
  l.reset();
  auto again = MakeList();
  EXPECT_EQ(again->GetColumnWidth(1), 0);
  EXPECT_EQ(again->GetColumnOrder(), (std::vector<int>{1, 0, 2}));
}

// The layout is saved with three columns in the order 2, 0, 1 and loaded into a list of four.
// Column 3 appears in no slot, so it is treated like a hidden one: leftmost and of width 0, giving
// 3, 2, 0, 1. The other columns keep their saved order and widths.
TEST_F(ShellColumns, NewColumnOfANewVersionIsHidden) {
  {
    auto l = MakeList();
    l->SetColumnOrder({2, 0, 1});
    l->SaveLayout(true);
  }
  auto l = MakeList(4);
  EXPECT_EQ(l->GetColumnOrder(), (std::vector<int>{3, 2, 0, 1}));
  EXPECT_EQ(l->GetColumnWidth(3), 0);
  EXPECT_EQ(l->GetColumnWidth(2), FontScaledWidth(102));
}

TEST_F(ShellColumns, SwitchingAndResettingProfiles) {
  auto l = MakeList();
  l->SetColumnOrder({2, 1, 0});
  // Saving a changed layout also makes Customize the active profile; a new list starts with
  // Default. The check mark in the menu below depends on this.
  l->SaveLayout(true);
  // Answers count from 1 in menu order, so 2 picks the second entry. The menu holds Reset followed
  // by the two profiles.
  ui.menuAnswers = {2};  // "Default" (after "Reset")
  l->OnContextMenu(5, 5);
  ASSERT_EQ(ui.menus.size(), 1u);
  ASSERT_EQ(ui.menus[0].size(), 3u);
  EXPECT_EQ(ui.menus[0][0].text, L"Reset");
  EXPECT_TRUE(ui.menus[0][2].flags & kMenuChecked) << "Customize is active";
  EXPECT_EQ(l->GetColumnOrder(), (std::vector<int>{0, 1, 2}));
  l->SwitchProfile(L"Customize");
  EXPECT_EQ(l->GetColumnOrder(), (std::vector<int>{2, 1, 0})) << "the customised layout came back";

  // Reset does more than switch: it makes Default active and also overwrites the stored Customize
  // layout. Slot 0 of Customize held column 2 before and holds column 0 afterwards.
  ui.menuAnswers = {1};  // Reset while Customize is active
  l->OnContextMenu(5, 5);
  EXPECT_EQ(l->Config()->GetActiveProfile(), L"Default");
  EXPECT_EQ(l->GetColumnOrder(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Stored(L"DomainList__Customize", L"ColumnData_0"), L"0")
      << "Customize now holds the defaults";
  // Windows passes -1, -1 as the position when a context menu is asked for from the keyboard. The
  // count of menus stays at the two shown by the clicks before.
  l->OnContextMenu(-1, -1);
  EXPECT_EQ(ui.menus.size(), 2u) << "the menu key shows nothing";
}

TEST_F(ShellColumns, CorruptSettingsNeverBreakTheOrder) {
  PersistViewConfigWinApp reg(L"DomainList");
  // Customize must be the active profile before the list is made, or the broken values below would
  // not be read.
  reg.WriteValue(L"DomainList", L"ActiveProfile", L"Customize");
  // Each value breaks another rule: a count of 5 for three columns, column 1 named twice, column
  // 77 out of range, a slot that is no number, and a negative width. Slot 4 is counted but has no
  // value.
  for (auto [name, value] : {std::pair{L"ColumnCount", L"5"},
                             {L"ColumnData_0", L"1"},
                             {L"ColumnData_1", L"1"},
                             {L"ColumnData_2", L"77"},
                             {L"ColumnData_3", L"x"},
                             {L"ColumnWidth_3", L"-4"}})
    reg.WriteValue(L"DomainList__Customize", name, value);
  auto l = MakeList();
  std::vector<int> order = l->GetColumnOrder();
  // Sorting drops the question of which order the list settles on. What must hold is that 0, 1 and
  // 2 each occur exactly once, since a duplicate or a gap would lose a column.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2})) << "every column still shown once";
  EXPECT_GE(l->GetColumnWidth(0), 0);
}

TEST(ShellConfig, TypedValuesAndFallbacks) {
  struct Mem : PersistViewConfigDefault::PersistViewConfigLocal {
    using PersistViewConfigLocal::PersistViewConfigLocal;
  } m(L"s");
  m.SetBool(L"b", true);
  m.SetColour(L"c", RGB(1, 2, 3));
  m.SetRect(L"r", {1, 2, 3, 4});
  m.SetString(L"n", L"12abc");
  m.SetString(L"bad", L"yes");
  FontDescription f{L"Tahoma", -11, 0, 0, 0, 400};
  m.SetFont(L"f", f);
  EXPECT_TRUE(m.GetBool(L"b", false));
  EXPECT_TRUE(m.GetBool(L"bad", true)) << "neither TRUE nor FALSE: the default";
  EXPECT_EQ(m.GetColour(L"c", 0), RGB(1, 2, 3));
  EXPECT_EQ(m.GetRect(L"r", {}).bottom, 4);
  // A number is read up to the first character that does not fit, so "12abc" gives 12 and not the
  // default.
  EXPECT_EQ(m.GetInt(L"n", 0), 12);
  EXPECT_EQ(m.GetInt(L"missing", 7), 7);
  EXPECT_EQ(m.GetFont(L"f"), f);
  // The name "c" holds a colour, so its text splits into the wrong number of parts and an empty
  // description comes back instead of a half-filled one.
  EXPECT_EQ(m.GetFont(L"c"), FontDescription{}) << "not 13 parts";
  std::vector<std::wstring> parts;
  // The separator at the end yields an empty last part, so a list keeps its number of fields even
  // when the last one is blank.
  PersistViewConfig::SplitTextValue(L"a, b, ", parts, L", ");
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"b", L""}));
}

// ---- sorting ---------------------------------------------------------------------------------

TEST(ShellSort, ComparatorRules) {
  // The stable sort makes ties visible: texts the comparator calls equal keep their input order.
  // That is how "A" before "a" and "b" before "B" below show that case is ignored.
  auto sorted = [](std::vector<std::wstring> v, int kind, bool asc) {
    std::stable_sort(v.begin(), v.end(),
                     [&](auto& a, auto& b) { return SortLess(a, b, kind, asc); });
    return v;
  };
  using V = std::vector<std::wstring>;
  EXPECT_EQ(sorted({L"10", L"9", L"100"}, kSortText, true), (V{L"10", L"100", L"9"}));
  EXPECT_EQ(sorted({L"10", L"9", L"100"}, kSortNumber, true), (V{L"9", L"10", L"100"}));
  EXPECT_EQ(sorted({L"10", L"9", L"100"}, kSortNumber, false), (V{L"100", L"10", L"9"}));
  EXPECT_EQ(sorted({L"b", L"A", L"a", L"B"}, kSortText, true), (V{L"A", L"a", L"b", L"B"}))
      << "case-only differences are equal (stable)";
  // Descending order cannot be had by just swapping the arguments, as this would move the
  // unparsable text to the front. Equal dates must give false both ways too, because the standard
  // sorts require a strict order.
  for (bool asc : {true, false}) {
    V d = sorted({L"2026-03-01", L"soon", L"2025-12-24 10:30", L"2026-03-01"}, kSortDate, asc);
    EXPECT_EQ(d.back(), L"soon") << "an unparsable date sorts last either way";
    EXPECT_FALSE(SortLess(L"2026-03-01", L"2026-03-01", kSortDate, asc)) << "equal dates are equal";
  }
  EXPECT_EQ(sorted({L"2026-03-01", L"2025-12-24 10:30"}, kSortDate, true).front(),
            L"2025-12-24 10:30");
  EXPECT_FALSE(SortLess(L"a", L"b", 9, true)) << "an unknown kind orders nothing";
}

// Dates count as days from 1899-12-30, which is day 0; earlier dates are negative. The time is the
// fraction of a day: 2026-12-24 is day 46380, so 12:00 gives 46380.5, 06:00 gives 46380.25 and
// 12:00 AM, being midnight, adds nothing. Impossible dates and hours, mixed separators and
// trailing text are refused rather than read in part.
TEST(ShellSort, DateTexts) {
  struct Case {
    const wchar_t* text;
    bool ok;
    double days;
  };
  for (const Case& c :
       {Case{L"1899-12-30", true, 0}, Case{L"1899-12-29", true, -1},
        Case{L"2026-12-24 12:00", true, 46380.5}, Case{L"2026-12-24T06:00:00", true, 46380.25},
        Case{L"2026-12-24 12:00 AM", true, 46380}, Case{L"2026-02-30", false, 0},
        Case{L"2026-12-24 25:00", false, 0}, Case{L"2026/12-24", false, 0}, Case{L"", false, 0},
        Case{L"2026-12-24 10:30 xyz", false, 0}, Case{L"yesterday", false, 0}}) {
    // The value is compared only when the text parses; the start value lies outside the expected
    // results, so a parser that reports success without writing it is noticed.
    double d = -99;
    EXPECT_EQ(ParseLocaleDateTime(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d, c.days) << c.text;
    }
  }
}

TEST_F(ShellControls, SortClassKeepsItemDataAndSetsTheArrow) {
  CListCtrl l(form, kList);
  l.InsertColumn(0, L"n");
  const wchar_t* texts[] = {L"10", L"9", L"100"};
  for (int r = 0; r < 3; ++r) {
    l.InsertItem(r, texts[r]);
    // The data values record the original rows. Ascending by number the rows become 9, 10, 100, so
    // their data must read 1001, 1000, 1002.
    l.SetItemData(r, 1000 + std::uint64_t(r));
  }
  SortColumnState state;
  // Click returns whether the new order is ascending. A fresh state already treats column 0 as
  // sorted ascending, so the first click on it reverses the order.
  EXPECT_FALSE(state.Click(0)) << "the first click sorts descending";
  {
    CSortClass s(l, 0);
    s.Sort(true, kSortNumber);
  }
  EXPECT_EQ(l.GetItemText(0, 0), L"9");
  EXPECT_EQ(l.GetItemData(0), 1001u) << "item data travels with its row";
  EXPECT_EQ(l.GetItemData(2), 1002u);
  EXPECT_TRUE(state.Click(1)) << "another column: ascending";
  EXPECT_FALSE(state.Click(1)) << "the same column again: reversed";
}

// ---- link cells ------------------------------------------------------------------------------

TEST_F(ShellControls, LinkCellsAreKeyedByRowAndColumn) {
  CLinkListCtrl l(form, kList);
  // With 101 columns there is a column 100. Were cells keyed as row * 100 + column, cell (0, 100)
  // and cell (1, 0) would share the key 100 and a link on one would show on the other.
  for (int c = 0; c < 101; ++c) l.InsertColumn(c, L"h", LVCFMT_LEFT, 60);
  for (int r = 0; r < 3; ++r) l.InsertItem(r, L"https://example.org/" + std::to_wstring(r));
  l.PreSubclassWindow();
  EXPECT_EQ(l.SetCellLink(3, 0, L"x", L""), 0) << "row 3 of three rows";
  EXPECT_EQ(l.SetCellLink(-1, 0, L"x", L""), 0);
  EXPECT_EQ(l.SetCellLink(0, 101, L"x", L""), 0);
  EXPECT_EQ(l.SetCellLink(0, 100, L"far", L""), 1);
  EXPECT_FALSE(l.HasLink(1, 0)) << "column 100 does not alias the next row";
  EXPECT_EQ(l.SetCellLink(0, 0, L"https://example.org/0", L"tip"), 1);
  // A second link for the same cell is reported as success but does not replace the first. The
  // click further down proves it by opening the first address.
  EXPECT_EQ(l.SetCellLink(0, 0, L"https://other.example/", L""), 1);
  EXPECT_EQ(l.MarkLinkCell(2, 1), 1);
  EXPECT_EQ(l.MarkLinkCell(5, 1), 0);

  // Hovering and clicking go by the rectangle of the link text, not by that of the cell. The test
  // therefore needs both: one point inside the text and one near the cell's right edge.
  CRect text = l.GetLinkRect(0, 0);
  CRect cell = l.GetCellRect(0, 0);
  ASSERT_GT(text.Width(), 0);
  l.OnMouseMove(text.left + 1, text.top + 1);
  EXPECT_TRUE(l.IsHot(0, 0));
  l.OnMouseMove(cell.right - 2, text.top + 1);  // the empty part of the same cell
  EXPECT_FALSE(l.IsHot(0, 0));
  l.OnLButtonDown(cell.right - 2, text.top + 1);
  EXPECT_TRUE(ui.opened.empty());
  l.OnLButtonDown(text.left + 1, text.top + 1);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0], L"https://example.org/0") << "the first link stays";
  l.ClearLinks();
  EXPECT_FALSE(l.HasLink(0, 0));
}

// ---- tree list -------------------------------------------------------------------------------

TEST(ShellTreeList, NaturalOrder) {
  std::vector<std::wstring> v = {L"item10", L"item2", L"Item3"};
  std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return CompareTreeListTexts(a, b) < 0; });
  // The case of a letter decides before a later number does. Runs of digits compare by value, so
  // item2 precedes item10, but "Item3" follows both because its capital already differs at the
  // first character.
  EXPECT_EQ(v, (std::vector<std::wstring>{L"item2", L"item10", L"Item3"}));
  // a strict weak order over texts that mix prefixes, cases and numbers
  const std::vector<std::wstring> s = {L"a9", L"A9", L"a10", L"A10", L"a",   L"ab5", L"a1x",
                                       L"b",  L"",   L"10",  L"9",   L"a9b", L"a09"};
  // std::sort has undefined behaviour if its comparator is not a strict weak order, and rules that
  // mix numbers, case and prefixes break that easily. All 2197 triples of the 13 texts are tried,
  // including "a9" and "a09", which have the same numeric value.
  auto lt = [](auto& a, auto& b) { return CompareTreeListTexts(a, b) < 0; };
  for (auto& a : s) {
    EXPECT_FALSE(lt(a, a));
    for (auto& b : s) {
      EXPECT_FALSE(lt(a, b) && lt(b, a)) << "asymmetric";
      for (auto& c : s) {
        if (lt(a, b) && lt(b, c)) {
          EXPECT_TRUE(lt(a, c)) << "transitive";
        }
        // Two texts are equivalent when neither is less than the other. If this did not carry over
        // from pair to pair, a sort could place equivalent items inconsistently.
        bool eqAB = !lt(a, b) && !lt(b, a), eqBC = !lt(b, c) && !lt(c, b);
        if (eqAB && eqBC) {
          EXPECT_TRUE(!lt(a, c) && !lt(c, a)) << "equivalence is transitive";
        }
      }
    }
  }
}

TEST_F(ShellControls, TreeListColumnsChecksAndSorting) {
  CTreeListWnd wnd;
  wnd.m_checkBoxes = true;
  std::vector<std::pair<unsigned, std::uintptr_t>> posted;
  // An id that the form lacks is refused, and the same object can still be attached to a real
  // control afterwards.
  EXPECT_FALSE(wnd.SubclassDlgItem(999, &form));
  ASSERT_TRUE(wnd.SubclassDlgItem(kSpot, &form));
  // The tree reports clicks to its owner as a message with the item handle. They are collected
  // here in order, so the last entry is the latest event.
  wnd.SetNotify([&](unsigned m, std::uintptr_t w) { posted.push_back({m, w}); });
  CTreeListCtrl& t = wnd.Tree();
  for (const wchar_t* h : {L"Name", L"Members", L"Note"})
    t.InsertColumn(t.ColumnCount(), h, LVCFMT_LEFT, 90);
  EXPECT_EQ(t.TotalWidth(), 3 * FontScaledWidth(90)) << "widths for the original's font, scaled";

  HTREEITEM a = t.InsertItem(L"");
  t.SetItemText(a, 1, L"who?what");
  EXPECT_EQ(t.GetItemText(a, 0), L"");
  EXPECT_EQ(t.GetItemText(a, 1), L"who?what") << "a question mark stays in its column";
  EXPECT_EQ(t.GetItemText(a, 2), L"");
  HTREEITEM b = t.InsertItem(L"only");
  // The tree has three columns, yet a text for index 3 is accepted. The record grows to four
  // entries, and the skipped columns 1 and 2 are filled with empty texts.
  t.SetItemText(b, 3, L"fourth");
  EXPECT_EQ(t.Record(b)->columns, (std::vector<std::wstring>{L"only", L"", L"", L"fourth"}));

  t.SetCheck(a, false);
  // A click on the check box only posts a message with the item; changing the check is left to
  // whoever receives it.
  t.ClickStateIcon(a);
  EXPECT_FALSE(t.GetCheck(a)) << "the tree never toggles by itself";
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, unsigned(WM_TREELIST_STATECLICK));
  EXPECT_EQ(posted[0].second, std::uintptr_t(a));
  t.DoubleClickItem(b);
  EXPECT_EQ(posted.back().first, unsigned(WM_TREELIST_DBLCLK));
  EXPECT_FALSE(t.IsExpanded(b));

  // a header click sorts every level descending, items with children first
  t.DeleteAllItems();
  HTREEITEM g1 = t.InsertItem(L"group2");
  HTREEITEM g2 = t.InsertItem(L"group10");
  t.InsertItem(L"loner");
  for (const wchar_t* m : {L"m1", L"m3", L"m2"}) t.InsertItem(m, g1);
  t.InsertItem(L"sub", g2);
  t.ClickColumn(0);
  std::vector<std::wstring> top;
  for (HTREEITEM i = t.GetRootItem(); i; i = t.GetNextSiblingItem(i))
    top.push_back(t.GetItemText(i, 0));
  // Descending with numbers by value puts group10 before group2. By text alone "loner" would lead,
  // but it has no children and so comes after the items that have some.
  EXPECT_EQ(top, (std::vector<std::wstring>{L"group10", L"group2", L"loner"}));
  std::vector<std::wstring> kids;
  for (HTREEITEM i = t.GetChildItem(g1); i; i = t.GetNextSiblingItem(i))
    kids.push_back(t.GetItemText(i, 0));
  EXPECT_EQ(kids, (std::vector<std::wstring>{L"m3", L"m2", L"m1"}));
}

TEST_F(ShellControls, OwnerDataTreeListSortsTheOwnersRowsOnAHeaderClick) {
  CTreeListWnd wnd;
  wnd.m_ownerData = true;
  ASSERT_TRUE(wnd.SubclassDlgItem(kSpot, &form));
  CTreeListCtrl& t = wnd.Tree();
  t.InsertColumn(0, L"Name", LVCFMT_LEFT, 90);
  t.InsertColumn(1, L"Note", LVCFMT_LEFT, 90);
  // the same tree as above: group2 (m1 m3 m2), group10 (sub), loner
  const std::vector<std::wstring> names = {L"group2",  L"m1",  L"m3",   L"m2",
                                           L"group10", L"sub", L"loner"};
  t.SetOwnerData([&](int r, int c) { return c == 0 ? names[size_t(r)] : L"n" + names[size_t(r)]; });
  // Entry i is the parent row of row i, with -1 for the top level: rows 1 to 3 lie under row 0 and
  // row 5 under row 4. The numbers index the owner's data and are not positions on screen.
  t.SetOwnerRows({-1, 0, 0, 0, -1, 4, -1}, true);
  EXPECT_EQ(t.GetItemText(t.GetRowItem(5), 1), L"nsub") << "the owner's text";
  EXPECT_EQ(t.Record(t.GetRowItem(5)), nullptr) << "nothing kept in the tree";
  // Setting a text has no effect in this mode, because the tree asks the owner for it each time it
  // is read.
  t.SetItemText(t.GetRowItem(5), 1, L"changed");
  EXPECT_EQ(t.GetItemText(t.GetRowItem(5), 1), L"nsub");
  t.ClickColumn(0);
  auto level = [&](HTREEITEM first) {
    std::vector<std::wstring> out;
    for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) out.push_back(t.GetItemText(i, 0));
    return out;
  };
  EXPECT_EQ(level(t.GetRootItem()), (std::vector<std::wstring>{L"group10", L"group2", L"loner"}));
  EXPECT_EQ(level(t.GetChildItem(t.GetRowItem(0))),
            (std::vector<std::wstring>{L"m3", L"m2", L"m1"}));
  // Sorting changes the order of the items, not their row numbers. Row 0 is still group2, although
  // group10 now stands above it.
  EXPECT_EQ(t.GetItemText(t.GetRowItem(0), 0), L"group2") << "rows keep their handles";
}

// ---- graph -----------------------------------------------------------------------------------

TEST(ShellGraph, GeometryOfTheScaleAndBars) {
  // The range 0 to 100 in steps of 5 makes 20 steps of 12 pixels between the axis at 260 and y =
  // 20. Mark k stands at 260 - 6k, and every even k carries the label k / 2 * 5. Marks go on until
  // one passes the top edge: k = 43 is at 2 and k = 44 at -4, where the scale ends.
  CGraphCtrl g;
  CGraphCtrl::Geometry s = g.Layout(400, 300);
  EXPECT_EQ(s.axisY, 260);
  EXPECT_EQ(s.stepPixels, 12);
  EXPECT_EQ(s.halfStep, 6);
  ASSERT_EQ(s.marks.size(), 45u) << "k = 0 .. 44";
  EXPECT_EQ(s.marks[2].y, 248);
  EXPECT_EQ(s.marks[2].label, 5);
  EXPECT_FALSE(s.marks[1].labelled);
  EXPECT_EQ(s.marks[40].y, 20);
  EXPECT_EQ(s.marks[40].label, 100);
  EXPECT_EQ(s.marks[44].y, -4);
  EXPECT_EQ(s.marks[44].label, 110);
  EXPECT_TRUE(s.bars.empty());

  EXPECT_EQ(g.AddBar(0, RGB(255, 0, 0), L"at minimum"), 1);
  g.AddBar(50, 0, L"half");
  // Heights follow the scale: 50 is 10 steps of 12 pixels, so 120. The value 250 gives 600 pixels,
  // more than the 260 above the axis; the geometry keeps that height, and the limit falls to the
  // drawing area.
  g.AddBar(250, 0, L"over the top");
  g.AddBar(-7, 0, L"below");
  g.AddBar(5, 0, std::wstring(40, L'x'));
  EXPECT_EQ(g.Bars()[4].label.size(), 32u);
  s = g.Layout(400, 300);
  ASSERT_EQ(s.bars.size(), 5u);
  EXPECT_EQ(s.bars[0].height, 0) << "no fill at the minimum";
  EXPECT_EQ(s.bars[3].height, 0) << "nor below it";
  EXPECT_EQ(s.bars[1].height, 120);
  EXPECT_EQ(s.bars[1].top, 260 - 120);
  EXPECT_GT(s.bars[2].height, s.axisY) << "taller than the chart: cut at the top";
  EXPECT_TRUE(s.bars[0].labelled && s.bars[3].tickHeight == 4) << "ticks and labels stay";
  g.RemoveAllBars();
  EXPECT_EQ(g.AddBar(1, 0, L"a"), 1);
}

// Bar i of N stands at x = 60 + i * S + 10 in slots of S = (W - 60) / N, as wide as the slot
// leaves after the gap up to 50; its tick in its middle, 8 high under even bars and 4 under
// odd ones; only even bars carry their label, at the bar's left edge 10 below the axis.
TEST(ShellGraph, BarsStandInEqualSlotsAndEvenOnesCarryTheLabels) {
  struct Case {
    int width, bars, slot, barWidth;
  };
  // The division is whole-numbered: 640 / 24 gives slots of 26, and 10 less for the gap leaves
  // bars of 16. A slot of 68 would leave 58 but is capped at 50. A slot of 8 is smaller than the
  // gap, so the width is 0 and not negative.
  for (const Case& c : {Case{400, 5, 68, 50}, Case{560, 8, 62, 50}, Case{700, 24, 26, 16},
                        Case{960, 30, 30, 20}, Case{1000, 1, 940, 50}, Case{100, 5, 8, 0}}) {
    CGraphCtrl g;
    for (int i = 0; i < c.bars; ++i) g.AddBar(50, 0, L"b" + std::to_wstring(i));
    const CGraphCtrl::Geometry s = g.Layout(c.width, 300);
    ASSERT_EQ(s.bars.size(), size_t(c.bars));
    for (int i = 0; i < c.bars; ++i) {
      const CGraphCtrl::BarBox& b = s.bars[size_t(i)];
      const std::string at = std::to_string(c.width) + " wide, bar " + std::to_string(i);
      EXPECT_EQ(b.x, 60 + i * c.slot + 10) << at;
      EXPECT_EQ(b.width, c.barWidth) << at;
      // Bars of width 0 are left out of this check, since their position may lie past the edge: in
      // the 100-pixel control bar 4 starts at 60 + 32 + 10 = 102.
      if (b.width > 0) {
        EXPECT_LE(b.x + b.width, c.width) << at << ": inside the control";
      }
      EXPECT_EQ(b.tickX, b.x + c.barWidth / 2) << at;
      EXPECT_EQ(b.tickHeight, i % 2 ? 4 : 8) << at;
      EXPECT_EQ(b.labelled, i % 2 == 0) << at;
      EXPECT_EQ(b.labelX, b.x) << at;
      EXPECT_EQ(b.labelY, 260 + 10) << at;
    }
  }
}

// Measured labels: where every second bar leaves room for them they stand as above; in a
// control too narrow for that a label that would run into the one before is left out, and
// one that would pass the right edge moves left while it stays clear of the one before.
TEST(ShellGraph, MeasuredLabelsNeitherOverlapNorPassTheRightEdge) {
  struct Case {
    int width, bars, labelWidth;
    // At 525 pixels the slots are 15 wide, so even bars are 30 apart, too close for a label of 34
    // and its gap of 4. Every second label is dropped, which leaves every fourth bar labelled, 60
    // pixels apart.
    int every;       // even bars whose index is a multiple of this are labelled
    // At 588 pixels with 24 bars the last label starts at 554 and would end at 590, so it moves
    // left by 2 to 552. The label before it ends at 546, which still leaves the gap of 4.
    int lastShift;   // how far the last labelled bar's label moves left
    // At 600 pixels the last label starts at 574 and would end at 604. Moved left to 570 it would
    // come closer than 4 to the label before, which ends at 568, so it is dropped.
    bool lastShown;  // whether the last even bar keeps its label
  };
  for (const Case& c : {Case{960, 30, 34, 2, 0, true}, Case{525, 30, 34, 4, 0, true},
                        Case{588, 24, 36, 2, 2, true}, Case{600, 30, 30, 2, 0, false}}) {
    CGraphCtrl g;
    for (int i = 0; i < c.bars; ++i) g.AddBar(50, 0, L"b");
    const CGraphCtrl::Geometry s =
        g.Layout(c.width, 300, [&](const std::wstring&) { return c.labelWidth; });
    // The highest even index: 28 for 30 bars and 22 for 24.
    const int last = (c.bars - 1) / 2 * 2;
    int end = 0;
    for (int i = 0; i < c.bars; ++i) {
      const CGraphCtrl::BarBox& b = s.bars[size_t(i)];
      const std::string at = std::to_string(c.width) + " wide, bar " + std::to_string(i);
      const bool shown = i % c.every == 0 && (i != last || c.lastShown);
      EXPECT_EQ(b.labelled, shown) << at;
      EXPECT_EQ(b.tickHeight, i % 2 ? 4 : 8) << at << ": ticks as ever";
      // A dropped label does not move `end`, so the next one is measured against the last label
      // that is shown.
      if (!b.labelled) continue;
      EXPECT_EQ(b.labelX, b.x - (i == last ? c.lastShift : 0)) << at;
      EXPECT_GE(b.labelX, end + 4) << at << ": clear of the label before";
      EXPECT_LE(b.labelX + c.labelWidth, c.width) << at;
      end = b.labelX + c.labelWidth;
    }
  }
}

TEST(ShellGraph, SettingsAndDegenerateRanges) {
  CGraphCtrl g;
  // Steps of zero or less are ignored and the former step stays, as a scale built on them would
  // not advance. A negative minimum is refused the same way and leaves the range untouched.
  g.SetStep(0);
  g.SetStep(-3);
  EXPECT_EQ(g.Step(), 5);
  EXPECT_FALSE(g.SetRange(-1, 100));
  EXPECT_EQ(g.RangeMin(), 0);
  EXPECT_EQ(g.RangeMax(), 100);
  struct Case {
    int min, max, step, height;
  };
  // These cover a reversed range, a step larger than the range, a very low control, steps far
  // smaller than a pixel and a range of no width. Each could lead to a division by zero or a scale
  // that never reaches the top, so the number of marks is bounded by the height.
  for (const Case& c : {Case{100, 0, 5, 300}, Case{0, 3, 5, 300}, Case{0, 100, 5, 30},
                        Case{0, 100000, 1, 300}, Case{7, 7, 1, 10}}) {
    ASSERT_TRUE(g.SetRange(c.min, c.max));
    g.SetStep(c.step);
    g.AddBar(50, 0, L"b");
    CGraphCtrl::Geometry s = g.Layout(400, c.height);
    EXPECT_FALSE(s.marks.empty()) << c.min << ".." << c.max;
    EXPECT_LE(s.marks.size(), size_t(c.height) + 16) << "the scale always ends";
  }
}

// ---- drag tree -------------------------------------------------------------------------------

struct Owner : CDragTreeOwner {
  bool allow = true;
  // The count shows whether the tree asked at all, which tells a move the tree refused by itself
  // from one the owner refused.
  int calls = 0;
  bool MoveDepartment(HTREEITEM, HTREEITEM) override {
    ++calls;
    return allow;
  }
};

TEST_F(ShellControls, DragTreeMovesWhatTheOwnerAllows) {
  CDragTreeCtrl t(form, kTree);
  Owner owner;
  HTREEITEM root = t.InsertItem(L"All");
  HTREEITEM sales = t.InsertItem(L"Sales", root);
  HTREEITEM east = t.InsertItem(L"East", sales);
  t.InsertItem(L"West", sales);
  HTREEITEM it = t.InsertItem(L"IT", root);
  t.SetItemData(sales, 42);
  t.SetItemData(east, 43);

  t.OnBeginDrag(sales);
  EXPECT_FALSE(t.IsDragging()) << "no owner: no dragging";
  t.m_pOwnerView = &owner;
  t.OnBeginDrag(root);
  EXPECT_FALSE(t.IsDragging()) << "the first root item stays";

  t.OnBeginDrag(sales);
  // A branch cannot be put under its own descendant without being cut off from the root. The tree
  // sees this itself, so the owner is not asked.
  t.OnMouseMove(east);  // onto its own child
  t.OnLButtonUp();
  EXPECT_EQ(owner.calls, 0);

  owner.allow = false;
  t.OnBeginDrag(sales);
  t.OnMouseMove(it);
  t.OnLButtonUp();
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(t.GetParentItem(sales), root) << "a refused move leaves the tree";

  owner.allow = true;
  t.OnBeginDrag(sales);
  t.OnMouseMove(it);
  t.OnMouseMove(nullptr);  // empty space below the items: the last target stays
  t.OnLButtonUp();
  // The moved item is found through the selection and not through `sales`, so nothing here relies
  // on the old handle outliving the move.
  HTREEITEM moved = t.GetSelectedItem();
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(t.GetParentItem(moved), it);
  EXPECT_EQ(t.GetItemText(moved), L"Sales");
  EXPECT_EQ(t.GetItemData(moved), 42u);
  EXPECT_FALSE(t.IsExpanded(moved));
  HTREEITEM c = t.GetChildItem(moved);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(t.GetItemText(c), L"East");
  EXPECT_EQ(t.GetItemData(c), 43u);
  EXPECT_EQ(t.GetItemText(t.GetNextSiblingItem(c)), L"West");
  EXPECT_EQ(t.GetDropHilightItem(), nullptr);
}

// ---- a record list view ---------------------------------------------------------------------

// A read-only list of names: no DeleteRow, the Delete key off.
struct NameRow {
  std::wstring name;
};
class NameListView : public CRecordListView<NameRow> {
 public:
  // Static, so that the const Cell can raise it and the test can still read it after the view has
  // been destroyed.
  static inline int cellsAsked = 0;  // cells asked of the view
  static constexpr int kViewForm = 30902;
  NameListView()
      : CRecordListView(kViewForm, {.list = kList,
                                    .columns = {{kStrNoResponse, 120}, {kStrNoResponse, 120}},
                                    .image = 0,
                                    .deleteKey = false}) {}

 protected:
  int ReadList(std::string&, std::vector<NameRow>& rows) override {
    rows = {{L"alpha"}, {L"beta"}, {L"gamma"}};
    return kListRead;
  }
  std::wstring Cell(const NameRow& r, int) const override {
    ++cellsAsked;
    return r.name;
  }
  const std::wstring& KeyOf(const NameRow& r) const override { return r.name; }
  const std::wstring& DomainOf(const NameRow& r) const override { return r.name; }
  void SortRows(std::vector<NameRow>&, const ListSortState&) const override {}
  ListSortState& SortChoice() const override {
    static ListSortState s;
    return s;
  }
  bool SameRow(const NameRow& a, const NameRow& b) const override { return a.name == b.name; }
};

TEST_F(ShellControls, AListViewGoneBeforeItsPendingRelayoutIsNotAskedForCells) {
  RegisterDialogs({{NameListView::kViewForm, L"", {{kList, Ctl::ReportList}}}});
  auto view = std::make_unique<NameListView>();
  ASSERT_TRUE(view->Create(&form, kSpot));
  view->OnInitialUpdate();
  ASSERT_TRUE(view->Refresh());
  EXPECT_EQ(view->OnGetDispInfo(1, 0), L"beta");
  // the rows change (the list widens its columns to them once the loop comes round), and the
  // program closes the view before it does: the list, whose widget is deleted later, asks the
  // view for nothing, neither while the view goes nor when the loop delivers
  view->List().SetItemCount(2);
  // Cleared after the row change and before the view goes, so it counts just the calls made during
  // destruction and while the loop delivers the pending relayout.
  NameListView::cellsAsked = 0;
  view.reset();
  PumpMessages();
  EXPECT_EQ(NameListView::cellsAsked, 0);
}

// ---- edit and dialogs ------------------------------------------------------------------------

TEST_F(ShellControls, FolderNameEditRefusesTypedSeparators) {
  CFolderNameEdit e(form, kEdit);
  e.SubclassDlgItem();
  // The eleven separators and quotes are dropped as they are typed, while the dot and the space
  // stay.
  for (wchar_t ch : std::wstring(L"a:b@c.d e\\f/g*h?i'j\"k<l>m|n")) form.TypeItemChar(kEdit, ch);
  EXPECT_EQ(form.GetDlgItemText(kEdit), L"abc.d efghijklmn");
  // Backspace arrives as a character like the others, so the filter has to let it through or the
  // user could not delete.
  form.TypeItemChar(kEdit, L'\b');
  EXPECT_EQ(form.GetDlgItemText(kEdit), L"abc.d efghijklm");
  // The filter acts on typed characters only; text set by the program keeps its separators.
  form.SetDlgItemText(kEdit, L"set:by@program");
  EXPECT_EQ(form.GetDlgItemText(kEdit), L"set:by@program");
}

TEST_F(ShellControls, MigrateDialogChoices) {
  struct Case {
    std::wstring host, list;
    // An index to choose in the list; a negative number keeps what the dialog selected by itself.
    int pick;
    std::wstring want;
    int count;
  };
  // The list has one entry of its own ahead of the given hosts, and empty parts add nothing: two
  // hosts make 3 entries and ";;" makes 1. "M1.EX" selects m1.example, so a host is matched by its
  // beginning and without regard to case.
  for (const Case& c :
       {Case{L"<localhost>", L"m2.example;m1.example;", -2, L"<localhost>", 3},
        Case{L"M1.EX", L"m2.example;m1.example", -2, L"m1.example", 3},
        Case{L"", L";;", -2, L"", 1}, Case{L"none.example", L"m1.example", 1, L"m1.example", 2}}) {
    CMigrateDlg d;
    d.m_host = c.host;
    d.m_hostList = c.list;
    int count = 0;
    // The handler must be set before DoModal, which returns only after the dialog has been closed
    // from inside it.
    ui.OnModal<CMigrateDlg>([&](CMigrateDlg& dlg) {
      count = dlg.ComboGetCount(kCtlMigrateHost);
      if (c.pick >= 0) dlg.SelectComboItem(kCtlMigrateHost, c.pick);
      dlg.ClickItem(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(count, c.count) << c.list;
    EXPECT_EQ(d.m_host, c.want) << c.host;
  }
}

TEST_F(ShellControls, MessageAndPasswordDialogs) {
  CDlgMsgInfo m;
  m.m_message = L"The connection was closed.";
  ASSERT_TRUE(m.Create());
  EXPECT_EQ(m.GetWindowText(), L"");
  EXPECT_EQ(m.GetDlgItemText(kCtlMessageInfoText), L"The connection was closed.");
  CDBRootPwd p;
  p.m_password = L"s3cret";
  // The text is copied while the dialog is open, since its controls can only be read from inside
  // the handler.
  std::wstring shown;
  ui.OnModal<CDBRootPwd>([&](CDBRootPwd& d) {
    shown = d.GetDlgItemText(kCtlDbRootPassword);
    d.ClickItem(IDOK);
  });
  EXPECT_EQ(p.DoModal(), IDOK);
  EXPECT_EQ(shown, L"s3cret");
}

}  // namespace
