// The shell's sorted owner-data list on a dialog of its own: the run's sort choice, stable
// order in both directions, cells on demand, removal and the type-ahead hook.
#include "admin/shell/SortedOwnerList.h"
#include "tests/system/SystemFixture.h"
#include "tests/support/ListColumn.h"

namespace {

struct Row {
  std::wstring name;
  int n;
};
using W = std::vector<std::wstring>;

constexpr int kForm = 9902, kList = 1001;

class ListDialog : public CDialog {
 public:
  explicit ListDialog(ListSortState& sort)
      : CDialog(kForm),
        list(*this, kList, sort,
             [](const Row& a, const Row& b, int c) {
               // Names compare without case, so "b" and "B" tie and show whether the sort is
               // stable.
               return c == 0 ? CompareNoCaseAZ(a.name, b.name) < 0 : a.n < b.n;
             },
             [](const Row& r, int c) { return c == 0 ? r.name : std::to_wstring(r.n); }) {
    // Puts the template in place under kForm before a test calls Create.
    ReplaceDialogs({{kForm, L"List", {{kList, Ctl::ReportList, L"", kStretch, 300, 120}}}});
  }
  // Runs while the list member and the dialog base still exist.
  ~ListDialog() override { list.Detach(); }
  bool OnInitDialog() override {
    list.Setup({{61451, 100}, {61451, 60}});
    // The return type is spelled out because a lambda would otherwise return a copy of the name.
    list.SetFindKey([](const Row& r) -> const std::wstring& { return r.name; });
    return true;
  }
  CSortedOwnerList<Row> list;
};

class SortedOwnerList : public SystemFixture {};

TEST_F(SortedOwnerList, SortChoiceStableOrderRemovalAndTypeAhead) {
  // Declared outside the block, since the list writes the user's choice into it and it is read
  // after the dialog is gone.
  ListSortState sort{0, false};
  {
    ListDialog d(sort);
    ASSERT_TRUE(d.Create());
    d.list.Rows() = {{L"b", 1}, {L"A", 2}, {L"a", 3}, {L"c", 2}, {L"B", 4}};
    d.list.SortAndShow();
    EXPECT_EQ(Column(d.list, 0), (W{L"c", L"b", L"B", L"A", L"a"})) << "equal keys in reply order";
    d.list.List().SelectRow(1);
    // A new column starts ascending although the state was descending; a second click on it turns
    // the order round.
    d.list.List().ClickColumn(1);
    EXPECT_TRUE(d.list.List().GetSelectedRows().empty()) << "a sort clears the selection";
    EXPECT_EQ(Column(d.list, 1), (W{L"1", L"2", L"2", L"3", L"4"}));
    EXPECT_EQ(Column(d.list, 0), (W{L"b", L"c", L"A", L"a", L"B"})) << "ties keep the earlier order";
    d.list.List().ClickColumn(1);
    EXPECT_EQ(Column(d.list, 0), (W{L"B", L"a", L"c", L"A", L"b"})) << "descending, ties still kept";
    // The search ignores case and includes the start row. The rows are now B, a, c, A, b, so "A"
    // from 0 finds "a" at 1.
    EXPECT_EQ(d.list.FindItem(0, L"A"), 1);
    EXPECT_EQ(d.list.FindItem(2, L"b"), 4);
    EXPECT_EQ(d.list.FindItem(4, L"B"), 4);
    EXPECT_EQ(d.list.FindItem(3, L"c"), 2) << "wraps once";
    EXPECT_EQ(d.list.FindItem(0, L"z"), -1);
    // Takes out B, c and b by their shown positions.
    d.list.RemoveRows({0, 2, 4});
    d.list.SortAndShow();
    EXPECT_EQ(Column(d.list, 0), (W{L"a", L"A"}));
    // Two rows are left, so index 2 is past the end and gives empty text.
    EXPECT_EQ(d.list.OnGetDispInfo(2, 0), L"");
  }
  EXPECT_EQ(sort.column, 1) << "the choice outlives the dialog";
  EXPECT_FALSE(sort.ascending);
}

}  // namespace
