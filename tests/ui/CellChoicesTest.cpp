// Report lists with a check box and a drop-down list in a cell (field maps): what a click on
// the cell opens, what a pick leaves in the cell, that a row's lists stay with the row, and the
// heading's box that ticks and clears every row.
#include <gtest/gtest.h>

#include <QtWidgets>

#include "platform/ui/Controls.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

enum { kForm = 9401, kList = 100, kStrip = 9402 };

struct ChoiceHost : CDialog {
  ChoiceHost() : CDialog(kForm) {}
  CListCtrl list{*this, kList};
  // Gives the Qt view beneath the list, for what the wrapper does not offer: cell rectangles, the
  // viewport and the header's model data. It is null if the control is not a tree view.
  QTreeView* View() { return dynamic_cast<QTreeView*>(GetImpl()->Item(kList)); }
};

struct CellChoices : ::testing::Test {
  void SetUp() override {
    // The template has to be registered before Create below, which builds the dialog from it.
    RegisterDialogs({{kForm, L"", {{kList, Ctl::ReportList, L"", kCheckBoxes, 60, 12}}}});
    // The strip has two pictures that differ in colour: picture 0 is black, picture 1 has a red
    // value of 200.
    RegisterImageStrips({{kStrip, 16, 16, 2, [](CDC& dc, int i) {
                            dc.FillSolidRect(0, 0, 16, 16, RGB(i * 200, 0, 0));
                          }}});
    ASSERT_TRUE(h.Create());
    for (const wchar_t* c : {L"", L"Import field", L"Contact field"})
      h.list.InsertColumn(h.list.GetColumnCount(), c, LVCFMT_LEFT, 120);
  }
  // Each row: its name, checked, and the field chosen from the list ("" for none).
  void Fill(const std::vector<std::pair<std::wstring, int>>& rows) {
    // Starts from an empty list, so a test can call Fill again to replace its rows.
    h.list.DeleteAllItems();
    for (const auto& [name, chosen] : rows) {
      int r = h.list.InsertItem(h.list.GetItemCount(), L"");
      h.list.SetItemText(r, 1, name);
      // A negative choice leaves the row unticked. An index past the end, such as 99, still ticks
      // the row although its cell stays empty.
      h.list.SetCheck(r, chosen >= 0);
      // The 10 is how many entries the opened list shows at once; with 12 fields the rest has to
      // be scrolled to.
      h.list.SetCellChoices(r, 2, fields, chosen, 10);
    }
  }
  // The open list is a combo box placed over the cell as a child of the viewport, so null means
  // that no list is open.
  QComboBox* OpenBox() { return h.View()->viewport()->findChild<QComboBox*>(); }
  // Declared before the host, so the scope is set up first and is still there when the host is
  // destroyed.
  UiTestScope ui;
  ChoiceHost h;
  std::vector<std::wstring> fields{L"Name", L"E-Mail", L"Home Fax", L"Home Phone", L"Mobile",
                                   L"Home Address", L"Company", L"Country/Region",
                                   L"State/Province", L"Company City", L"Company Address",
                                   L"Post Code"};
};

TEST_F(CellChoices, AClickOpensTheListAndAPickChangesTheCell) {
  // The three rows cover a valid choice, no choice, and an index beyond the 12 fields.
  Fill({{L"Name", 0}, {L"Surname", -1}, {L"Mail", 99}});
  CListCtrl& l = h.list;
  EXPECT_EQ(l.GetItemText(0, 2), L"Name");
  EXPECT_EQ(l.GetCellChoice(0, 2), 0);
  EXPECT_TRUE(l.GetCheck(0));
  EXPECT_EQ(l.GetItemText(1, 2), L"");
  EXPECT_EQ(l.GetCellChoice(1, 2), -1);
  EXPECT_EQ(l.GetCellChoice(2, 2), -1) << "a choice out of range is none";
  EXPECT_EQ(l.GetItemText(2, 2), L"");
  EXPECT_EQ(l.GetCellChoice(0, 1), -1) << "a plain cell";
  EXPECT_FALSE(l.PickCellChoice(0, 1, 0));

  // a left click on the cell, as the mouse gives it
  h.View()->window()->show();
  QTreeView* v = h.View();
  // Lets the newly shown window handle its pending events before the cell's rectangle is asked
  // for.
  QCoreApplication::processEvents();
  v->scrollTo(v->model()->index(1, 2));  // the columns may be wider than the list
  const QRect cell = v->visualRect(v->model()->index(1, 2));
  const QPoint at(cell.left() + 4, cell.center().y());
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The event goes to the viewport, where an item view takes its mouse input. The button counts
    // as held during the press and no longer at the release.
    QMouseEvent e(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &e);
  }
  QComboBox* box = OpenBox();
  ASSERT_NE(box, nullptr) << "the click opens the cell's list";
  EXPECT_EQ(box->count(), int(fields.size()));
  EXPECT_EQ(box->maxVisibleItems(), 10);
  EXPECT_EQ(l.GetCellChoiceRows(1, 2), 10);
  EXPECT_EQ(l.GetCellChoiceRows(1, 1), 0) << "a plain cell";
  EXPECT_EQ(box->currentIndex(), -1);
  box->hidePopup();
  // Qt deletes an object given to deleteLater only when its DeferredDelete event is delivered. No
  // event loop runs at this point, so the event is sent by hand before looking for the box.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenBox(), nullptr) << "closing the list without a pick leaves nothing over the row";
  EXPECT_EQ(l.GetItemText(1, 2), L"");

  // A pick works without the list being open and sets the cell's text and its index together.
  EXPECT_TRUE(l.PickCellChoice(1, 2, 3));
  EXPECT_EQ(l.GetItemText(1, 2), L"Home Phone");
  EXPECT_EQ(l.GetCellChoice(1, 2), 3);
  // Index 40 is past the 12 entries. The pick is refused and the earlier choice, 3, remains.
  EXPECT_FALSE(l.PickCellChoice(1, 2, 40)) << "no such entry";
  EXPECT_EQ(l.GetCellChoice(1, 2), 3);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenBox(), nullptr);
}

TEST_F(CellChoices, ListsStayWithTheirRowsAndGoWithThem) {
  Fill({{L"b", 1}, {L"a", 0}});
  std::vector<std::wstring> names = {L"b", L"a"};
  // The numbers passed in index names, which is in the order the rows were filled. Row "a" moves
  // to the top and brings its choice 0 with it.
  h.list.SortItems([&](int x, int y) { return names[size_t(x)] < names[size_t(y)]; });
  EXPECT_EQ(h.list.GetCellChoice(0, 2), 0);
  EXPECT_EQ(h.list.GetCellChoice(1, 2), 1);
  // Picks in the row now on top, "a". Row "b" has to keep "E-Mail", which shows that the two lists
  // are separate.
  EXPECT_TRUE(h.list.PickCellChoice(0, 2, 2));
  EXPECT_EQ(h.list.GetItemText(0, 2), L"Home Fax");
  EXPECT_EQ(h.list.GetItemText(1, 2), L"E-Mail");

  h.list.DeleteAllItems();
  // The new row takes the index of a deleted one, where a list stored by row number would turn up
  // again.
  int r = h.list.InsertItem(0, L"");
  h.list.SetItemText(r, 2, L"typed");
  EXPECT_EQ(h.list.GetCellChoice(0, 2), -1) << "a new row has no list of an earlier one";
  EXPECT_FALSE(h.list.PickCellChoice(0, 2, 0));
  EXPECT_EQ(h.list.GetItemText(0, 2), L"typed");
}

TEST_F(CellChoices, TheHeaderBoxTicksEveryRowThenClearsThem) {
  h.list.SetHeaderCheckBox(0);
  Fill({{L"Name", 0}, {L"Surname", -1}, {L"Mail", 1}});
  std::vector<int> heard;
  // Connected after Fill, so the ticks set there are not recorded.
  h.list.OnCheckChanged([&](int row) { heard.push_back(row); });
  QAbstractItemModel* m = h.View()->model();
  // Renders the heading's icon to an image, so that the ticked and clear states can be compared by
  // their pixels.
  auto picture = [&] {
    return m->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
  };
  const QImage clear = picture();
  EXPECT_FALSE(clear.isNull());
  EXPECT_FALSE(h.list.GetHeaderCheck());

  h.list.ClickColumn(1);
  EXPECT_FALSE(h.list.GetHeaderCheck()) << "another heading";
  h.list.ClickColumn(0);
  EXPECT_TRUE(h.list.GetHeaderCheck());
  EXPECT_NE(picture(), clear);
  EXPECT_TRUE(h.list.GetCheck(0) && h.list.GetCheck(1) && h.list.GetCheck(2));
  // Rows 0 and 2 were ticked by Fill already, so ticking all of them changes row 1 alone.
  EXPECT_EQ(heard, std::vector<int>{1}) << "only the row that changed";
  h.list.ClickColumn(0);
  EXPECT_FALSE(h.list.GetCheck(0) || h.list.GetCheck(1) || h.list.GetCheck(2));
  EXPECT_EQ(picture(), clear);
  // Clearing changes all three rows, so 0, 1 and 2 follow the 1 heard before.
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 1, 2}));

  // Ticks the heading again, so that the refill has a set box to clear.
  h.list.ClickColumn(0);
  Fill({{L"Name", -1}});
  EXPECT_FALSE(h.list.GetHeaderCheck()) << "new rows, a clear box";
  EXPECT_EQ(picture(), clear);
  // The first click after the refill ticks the row, so the heading's state was really reset and
  // not just its picture.
  h.list.ClickColumn(0);
  EXPECT_TRUE(h.list.GetCheck(0));
}

TEST_F(CellChoices, TheHeaderShowsItsPictures) {
  h.list.SetHeaderImageStrip(kStrip);
  // Column 0 gets a picture, column 1 is never given one and column 2 is given -1. The last two
  // must both show none.
  h.list.SetHeaderImage(0, 1);
  h.list.SetHeaderImage(2, -1);
  QAbstractItemModel* m = h.View()->model();
  EXPECT_FALSE(m->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
  EXPECT_TRUE(m->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
  EXPECT_TRUE(m->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
  Fill({{L"Name", 0}});
  EXPECT_GT(h.View()->sizeHintForRow(0), h.View()->fontMetrics().height())
      << "a row is tall enough for its drop-down cell";
}

}  // namespace
