// Property sheets and wizards, report lists, trees and date pickers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

// Template ids for this suite. The tests that register templates of their own use further ids
// (9230, 9231, 9310, 9312, 9313), so a new id must differ from those as well.
enum { kPageA = 9201, kPageB = 9202, kPageC = 9203, kListForm = 9210 };
// kTabs is a control id inside kTabDialog, not a template id like its neighbours.
enum { kTabDialog = 9220, kNarrowTab = 9221, kWideTab = 9222, kTabs = 1100 };

// SetUp calls this before each test, and a test that needs more templates calls RegisterDialogs
// again on top. Item 1 is the value field on kPageA and kPageB alike, which lets ValuePage serve
// either template; kPageC has no such item.
void Register() {
  RegisterDialogs({
      {kPageA, L"General", {{IDC_STATIC, Ctl::Text, L"Name:"}, {1, Ctl::Edit}}},
      {kPageB, L"Quota", {{IDC_STATIC, Ctl::Text, L"Size:"}, {1, Ctl::Number}}},
      {kPageC, L"Done", {{IDC_STATIC, Ctl::Text, L"Finished."}}},
      {kListForm,
       L"",
       {{100, Ctl::ReportList, L"", kCheckBoxes}, {101, Ctl::Tree}, {102, Ctl::Date}}},
      {kTabDialog,
       L"Tabs",
       {{kTabs, Ctl::Tab, L"", kStretch}, {IDOK, Ctl::DefButton, L"OK", kRight},
        {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}},
      {kNarrowTab, L"", {{IDC_STATIC, Ctl::Text, L"Port"}, {1, Ctl::Number, L"", 0, 5}}},
      {kWideTab,
       L"",
       {{IDC_STATIC, Ctl::Text, L"Max concurrent connections"},
        {1, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"per minute, per IP address", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Max. connections"},
        {2, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"per minute, per IP address and per hour", kSameRow}}},
  });
}

// A page keeps its value in a member; the control only exists once the page was shown.
struct ValuePage : CPropertyPage {
  ValuePage(int id, std::wstring v) : CPropertyPage(id), value(std::move(v)) {}
  // Holds the constructor's text until OnApply copies the control back, so a page that was never
  // opened or was cancelled still has its old value here.
  std::wstring value;
  // Read at each attempt to leave, so a test can flip it while the sheet is open.
  bool refuseLeave = false;
  int applied = 0;
  // The text is set before the change handler is attached, so filling the field does not count as
  // an edit. The first sheet test relies on this when it expects Apply to be disabled at the
  // start.
  bool OnInitDialog() override {
    SetDlgItemText(1, value);
    OnChange(1, [this] { SetModified(); });
    return true;
  }
  // False stops a switch to another page and also stops OK from ending the sheet.
  bool OnKillActive() override { return !refuseLeave; }
  // Reads the control, which exists only on a created page. The count lets a test tell "applied
  // once" from "never asked".
  bool OnApply() override {
    value = GetDlgItemText(1);
    ++applied;
    return true;
  }
};

// The ui member is constructed before SetUp runs and lives until the test is over. Handlers for
// modal windows are left with it before DoModal is called, because DoModal does not return until
// the window has ended.
struct UiSheet : ::testing::Test {
  void SetUp() override { Register(); }
  UiTestScope ui;
};

// The handler runs inside DoModal, while the sheet is open. Page a is the first page and so is
// created at once; b is never activated and must come out untouched.
TEST_F(UiSheet, PagesAreCreatedWhenFirstShownAndUnopenedPagesKeepTheirValues) {
  ValuePage a(kPageA, L"example.com"), b(kPageB, L"100");
  CPropertySheet sheet(L"Domain");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  ui.OnModal<CPropertySheet>([&](CPropertySheet& s) {
    EXPECT_TRUE(a.IsCreated());
    EXPECT_FALSE(b.IsCreated());
    EXPECT_FALSE(s.IsApplyEnabled());
    // Typing goes through the page's OnChange handler, which calls SetModified, and that is what
    // enables Apply.
    a.TypeItemText(1, L"example.org");
    EXPECT_TRUE(s.IsApplyEnabled());
    // OK applies the created page and ends the sheet. Without this click DoModal would not return.
    s.ClickItem(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.value, L"example.org");
  EXPECT_EQ(a.applied, 1);
  EXPECT_EQ(b.applied, 0) << "a page never opened is not asked";
  EXPECT_EQ(b.value, L"100");
}

TEST_F(UiSheet, APageThatRefusesToBeLeftKeepsTheSheetOpen) {
  ValuePage a(kPageA, L""), b(kPageB, L"5");
  CPropertySheet sheet(L"Domain");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  ui.OnModal<CPropertySheet>([&](CPropertySheet& s) {
    a.refuseLeave = true;
    // SetActivePage asks the page being left through OnKillActive, which returns false here, so
    // the index stays 0.
    EXPECT_FALSE(s.SetActivePage(1));
    EXPECT_EQ(s.GetActiveIndex(), 0);
    // OK asks the active page the same question, so the refusal keeps the whole sheet open, not
    // just the tab.
    s.ClickItem(IDOK);
    EXPECT_FALSE(s.IsEnded());
    a.refuseLeave = false;
    EXPECT_TRUE(s.SetActivePage(1));
    // Both pages are ValuePage, so the type alone does not tell them apart. Page a was added first
    // and holds an empty text, while b holds 5; the empty answer shows that a was found.
    EXPECT_EQ(s.Page<ValuePage>().GetDlgItemText(1), L"") << "Page<T> finds the first of that type";
    EXPECT_EQ(b.GetDlgItemText(1), L"5");
    s.ClickItem(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Uses Create instead of DoModal, so the test body itself drives the sheet. It compares the active
// index with what the stacked widget really shows, since the two could drift apart when the tab
// row changes the page.
TEST_F(UiSheet, TheTabRowShowsTheActivePage) {
  ValuePage a(kPageA, L""), b(kPageB, L"5"), c(kPageC, L"");
  CPropertySheet sheet(L"Domain");
  for (auto* p : {&a, &b, &c}) sheet.AddPage(p);
  ASSERT_TRUE(sheet.Create());
  auto* stack = sheet.GetImpl()->widget->findChild<QStackedWidget*>();
  ASSERT_NE(stack, nullptr);
  // A page that was never opened has no widget, so that is tested first. The page's widget may sit
  // deeper than the stack's direct child, so ancestry is tested and not equality.
  auto shown = [&](CPropertyPage& p) {
    return p.GetImpl()->widget && stack->currentWidget()->isAncestorOf(p.GetImpl()->widget);
  };
  // Goes straight from the first page to the third, past b.
  ASSERT_TRUE(sheet.SetActivePage(2));
  EXPECT_TRUE(shown(c)) << "the page shown under the tabs";
  // the administrator goes back to the first tab from the tab row
  UiTestScope::SendKeys(sheet, L"Home", 0x3020);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_TRUE(shown(a));
  // From here on every way out of the first page must fail: the Right key in the tab row and the
  // direct call. The page on show has to stay in step with the index.
  a.refuseLeave = true;
  UiTestScope::SendKeys(sheet, L"Right", 0x3020);
  EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page refused to be left";
  EXPECT_TRUE(shown(a));
  EXPECT_FALSE(sheet.SetActivePage(2));
  EXPECT_TRUE(shown(a));
}

// A wizard page that sets the buttons each time it becomes active and names its own successor.
struct StepPage : CPropertyPage {
  using CPropertyPage::CPropertyPage;
  // Zero means the page that follows in the order added; any other value is the template id of the
  // page to jump to, as with kPageC below.
  int next = 0;
  bool OnSetActive() override {
    // The buttons belong to the sheet, not to the page, so each page must set them again when it
    // is entered. Only the last template, kPageC, trades Next for Finish.
    GetSheet()->SetWizardButtons(TemplateId() == kPageC ? PSWIZB_BACK | PSWIZB_FINISH
                                                        : PSWIZB_BACK | PSWIZB_NEXT);
    return true;
  }
  int OnWizardNext() override { return next; }
};

// The path by index is 0, 2, 1, 2. Next on a jumps to kPageC at index 2, Back goes to index 1, and
// Next on b, whose next is 0, returns to index 2, where Finish ends the wizard.
TEST_F(UiSheet, WizardMovesWithNextAndBackAndJumpsWhereAPageSays) {
  StepPage a(kPageA), b(kPageB), c(kPageC);
  a.next = kPageC;  // skip the quota page
  CPropertySheet wiz(L"Add mailbox");
  wiz.SetWizardMode();
  for (auto* p : {&a, &b, &c}) wiz.AddPage(p);
  ui.OnModal<CPropertySheet>([&](CPropertySheet& s) {
    // The page asked for PSWIZB_BACK, yet Back stays disabled because nothing comes before the
    // first page.
    EXPECT_FALSE(s.IsItemEnabled(ID_WIZBACK));
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 2);
    // A jump does not create the page it passes over.
    EXPECT_FALSE(b.IsCreated());
    EXPECT_TRUE(s.IsItemVisible(ID_WIZFINISH));
    EXPECT_FALSE(s.IsItemVisible(ID_WIZNEXT));
    // Back follows the order of the pages and not the path taken: it lands on b, which had been
    // skipped, instead of returning to a.
    s.ClickItem(ID_WIZBACK);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZFINISH);
  });
  // The result is the id of the button that ended the wizard, so a finished wizard returns
  // ID_WIZFINISH and not IDOK.
  EXPECT_EQ(wiz.DoModal(), int(ID_WIZFINISH));

  // pages that leave the buttons alone, Finish beside Next: no Next on the last page
  ValuePage x(kPageA, L"a"), y(kPageB, L"b");
  // ValuePage never calls SetWizardButtons, so the sheet must work out by itself that Next has
  // nowhere to go from index 1.
  CPropertySheet both(L"Add folder");
  both.SetWizardMode();
  both.SetWizardHasFinish();
  both.AddPage(&x);
  both.AddPage(&y);
  ui.OnModal<CPropertySheet>([&](CPropertySheet& s) {
    EXPECT_TRUE(s.IsItemEnabled(ID_WIZNEXT));
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    EXPECT_FALSE(s.IsItemEnabled(ID_WIZNEXT)) << "no page follows";
    s.ClickItem(ID_WIZFINISH);
  });
  EXPECT_EQ(both.DoModal(), int(ID_WIZFINISH));
}

// Hosts the three controls of kListForm. The members are bound to their items by id when the
// object is constructed, but the widgets come with Create, so each test calls Create before it
// uses a control.
struct ListHost : CDialog {
  ListHost() : CDialog(kListForm) {}
  CListCtrl list{*this, 100};
  CTreeCtrl tree{*this, 101};
  CDateTimeCtrl date{*this, 102};
};

TEST_F(UiSheet, ReportListKeepsRowsSortsAndReportsColumnLayout) {
  ListHost h;
  h.Create();
  CListCtrl& l = h.list;
  EXPECT_EQ(l.InsertColumn(0, L"Name", LVCFMT_LEFT, 120), 0);
  l.InsertColumn(1, L"Size", LVCFMT_RIGHT, 60);
  // The rows start as carol/10/100, alice/20/101 and bob/30/102 (name, size, data). After sorting
  // by name alice leads with data 101, and carol is last with size 10, which shows that texts and
  // data travel together.
  const wchar_t* names[] = {L"carol", L"alice", L"bob"};
  for (int i = 0; i < 3; ++i) {
    l.InsertItem(i, names[i]);
    l.SetItemText(i, 1, std::to_wstring(10 * (i + 1)));
    l.SetItemData(i, 100 + i);
  }
  // The comparison receives row numbers as they were before the sort. It looks the names up in
  // this copy, so its answers do not depend on rows that are being moved.
  std::vector<std::wstring> before;
  for (int i = 0; i < 3; ++i) before.push_back(l.GetItemText(i, 0));
  l.SortItems([&](int a, int b) { return before[a] < before[b]; });
  EXPECT_EQ(l.GetItemText(0, 0), L"alice");
  EXPECT_EQ(l.GetItemData(0), 101u) << "data moves with its row";
  EXPECT_EQ(l.GetItemText(2, 1), L"10");
  // Counts reports from the reordering and the resizing below. At least one is expected for each,
  // and the exact number is left open.
  int layoutChanges = 0;
  l.OnLayoutChanged([&] { ++layoutChanges; });
  l.SetColumnOrder({1, 0});
  EXPECT_EQ(l.GetColumnOrder(), (std::vector<int>{1, 0}));
  l.SetColumnWidth(0, 200);
  EXPECT_EQ(l.GetColumnWidth(0), 200);
  EXPECT_GE(layoutChanges, 2);
  // Starts at -1, which is no column, so a handler that never ran cannot pass for a click on
  // column 0.
  int clicked = -1;
  l.OnColumnClick([&](int c) { clicked = c; });
  l.ClickColumn(1);
  EXPECT_EQ(clicked, 1);
  // Check marks are separate from selection. They are available here because the template gives
  // this list kCheckBoxes.
  l.SetCheck(1, true);
  EXPECT_TRUE(l.GetCheck(1));
  EXPECT_FALSE(l.GetCheck(0));
  l.SelectRow(2);
  EXPECT_EQ(l.GetSelectedRows(), std::vector<int>{2});
  // rows picked one by one, twice, or cut out of a whole selection: sorted, each once
  l.SelectRow(0);
  l.SelectRow(0);
  EXPECT_EQ(l.GetSelectedRows(), (std::vector<int>{0, 2}));
  l.SelectAll();
  // Taking row 1 out of the full selection splits it into two pieces, and the result must still be
  // the plain list 0, 2.
  l.SelectRow(1, false);
  EXPECT_EQ(l.GetSelectedRows(), (std::vector<int>{0, 2}));
  l.ClearSelection();
  EXPECT_EQ(l.GetSelectedRows(), std::vector<int>{});
  l.SelectRow(2);
  // Deleting row 0 leaves two of the three rows. Row 7 does not exist, so that call returns false
  // and the count stays at 2.
  EXPECT_TRUE(l.DeleteItem(0));
  EXPECT_FALSE(l.DeleteItem(7));
  EXPECT_EQ(l.GetItemCount(), 2);
}

// A column narrower than its texts widens while the last column has width to spare, and no
// further than that width.
TEST_F(UiSheet, ReportColumnsWidenToTheirTextsWhileThereIsRoom) {
  // The same columns and text are tried twice, in a dialog 500 px wide and in one of 160 px. Only
  // in the first is there enough spare width for the long name.
  ListHost h;
  h.Create();
  CListCtrl& l = h.list;
  l.InsertColumn(0, L"Id", LVCFMT_LEFT, 30);
  l.InsertColumn(1, L"Rest", LVCFMT_LEFT, 40);
  QWidget* view = h.GetImpl()->Item(100);
  h.GetImpl()->widget->setFixedWidth(500);
  LayoutProblems(h);  // shown and laid out
  const std::wstring longName = L"a.rather.long.mailbox.name@example.com";
  l.InsertItem(0, longName);
  l.SetItemText(0, 1, L"x");
  PumpMessages();  // the loop comes round
  auto* tree = static_cast<QTreeView*>(view);
  // This is the bare width of the text, without any cell padding, so the column may be wider but
  // not narrower.
  int need = tree->fontMetrics().horizontalAdvance(Q(longName));
  EXPECT_GE(l.GetColumnWidth(0), need) << "the first column shows its text whole";
  // Widening takes its space from the last column. The sum must stay within the viewport, or the
  // list would begin to scroll sideways.
  EXPECT_LE(l.GetColumnWidth(0) + l.GetColumnWidth(1), tree->viewport()->width());

  ListHost narrow;
  narrow.Create();
  narrow.list.InsertColumn(0, L"Id", LVCFMT_LEFT, 30);
  narrow.list.InsertColumn(1, L"Rest", LVCFMT_LEFT, 40);
  narrow.GetImpl()->widget->setFixedWidth(160);
  LayoutProblems(narrow);
  narrow.list.InsertItem(0, longName);
  PumpMessages();
  // Compared with the need measured on the first list, which works because both hosts use the same
  // template and text.
  int first = narrow.list.GetColumnWidth(0);
  EXPECT_LT(first, need) << "no room: the column widens only by the spare width";
  auto* narrowTree = static_cast<QTreeView*>(narrow.GetImpl()->Item(100));
  EXPECT_GE(narrow.list.GetColumnWidth(1), narrowTree->header()->sectionSizeHint(1))
      << "the last column keeps what its heading needs";
}

// A page of a dialog's tab control: built from its template; spin arrows widen its fields
// after the build, as the pages of the program do in OnInitDialog.
struct TabPage : CWnd {
  // The child window must exist before BuildControls can fill it, so a failed creation ends the
  // build at once. templateId must already be registered, because the lookup result is
  // dereferenced.
  bool Build(CWnd* dialog, int templateId, int index) {
    if (!CreateChildInTab(dialog, kTabs, index)) return false;
    BuildControls(*FindDialogTemplate(templateId));
    // Only the wide page gets spin arrows, on its two number fields. They add width after the
    // layout has been built, so a size measured right after BuildControls would be too small.
    if (templateId == kWideTab) {
      CSpinButtonCtrl(*this, 1).SetRange(0, 500);
      CSpinButtonCtrl(*this, 2).SetRange(0, 200);
    }
    return true;
  }
};
struct TabDialog : CDialog {
  TabDialog() : CDialog(kTabDialog) {}
  TabPage narrow, wide;
  // The tabs are added first because each page is attached to a tab by its index. Selecting tab 0
  // at the end leaves the wide page hidden, which is the case the test needs.
  bool OnInitDialog() override {
    ComboAddString(kTabs, L"Narrow");
    ComboAddString(kTabs, L"Wide");
    narrow.Build(this, kNarrowTab, 0);
    wide.Build(this, kWideTab, 1);
    ComboSetCurSel(kTabs, 0);
    return true;
  }
};

TEST_F(UiSheet, ADialogsTabControlIsAsLargeAsItsLargestPageThoughThatPageIsHidden) {
  TabDialog d;
  ASSERT_TRUE(d.Create());
  std::vector<std::wstring> problems = LayoutProblems(d);  // shown on its first, narrow page
  // Copies character by character from wide to narrow, which is enough for plain ASCII text in a
  // failure message.
  for (const auto& p : problems) ADD_FAILURE() << "first page: " << std::string(p.begin(), p.end());
  // Brings the wide page forward. If the dialog had been sized for the first page alone, the
  // problems would show up now.
  d.ComboSetCurSel(kTabs, 1);
  problems = LayoutProblems(d);
  for (const auto& p : problems) ADD_FAILURE() << std::string(p.begin(), p.end());
  QWidget* page = d.wide.GetImpl()->widget;
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->parentWidget(), nullptr);
  // The direct parent of a page is the scroll area's viewport and the area itself is one step
  // further up, hence the two parentWidget calls.
  auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_LE(page->width(), area->viewport()->width()) << "the wide page does not scroll sideways";
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  // The total minimum includes the margins of the page's layout, so the dialog's own minimum has
  // to cover them too.
  EXPECT_GE(d.GetImpl()->widget->minimumWidth(), page->layout()->totalMinimumSize().width())
      << "the dialog cannot be made narrower than its widest page";
}

// A sheet whose pages hold lists wider than the screen (one page also asks for a width of its
// own): each page takes the sheet's room and its list the page's width, and scrolls its columns
// itself; the page never scrolls sideways, and a page switch keeps the sheet's size.
TEST_F(UiSheet, APageWithAWideListFitsTheSheetsRoomAndOnlyTheListScrolls) {
  // Local ids. kList is the item id that both templates share, so one ListPage type can serve
  // both.
  enum { kWideListA = 9230, kWideListB = 9231, kList = 1 };
  RegisterDialogs({{kWideListA, L"Access", {{kList, Ctl::ReportList, L"", kStretch, 1600, 320}}},
                   {kWideListB,
                    L"Waiting",
                    {{kList, Ctl::ReportList, L"", kStretch, 1700, 340}},
                    280}});
  struct ListPage : CPropertyPage {
    using CPropertyPage::CPropertyPage;
    CListCtrl list{*this, kList};
    bool OnInitDialog() override {
      // Six columns of 180 px come to 1080 px, so the list's own scroll bar is needed only while
      // the page is narrower than that.
      for (int c = 0; c < 6; ++c) list.InsertColumn(c, L"Column " + std::to_wstring(c), 0, 180);
      // One row is needed: a list without rows narrows its columns to fit instead of scrolling,
      // and the check for its scroll bar would then fail.
      list.InsertItem(0, L"192.0.2.1");
      return true;
    }
  };
  ListPage a(kWideListA), b(kWideListB);
  CPropertySheet sheet(L"Lists");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  // Checks one page after it has been laid out. An ASSERT in here leaves only this lambda and not
  // the test, so the calls after it still run.
  auto check = [](ListPage& p, const char* name) {
    QWidget* page = p.GetImpl()->widget;
    ASSERT_NE(page, nullptr);
    auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr) << name;
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << name << ": the page scrolls sideways";
    // Equality catches both errors: a wider page would have to scroll, and a narrower one would
    // leave part of the room unused.
    EXPECT_EQ(page->width(), area->viewport()->width()) << name << ": the page has the room's width";
    QWidget* list = p.GetImpl()->Item(kList);
    // The list is expected to fill the page apart from the layout's left and right margins.
    const QMargins m = page->layout()->contentsMargins();
    EXPECT_EQ(list->width(), page->width() - m.left() - m.right())
        << name << ": the list takes the page's width";
    EXPECT_TRUE(static_cast<QTreeView*>(list)->horizontalScrollBar()->isVisible())
        << name << ": the list scrolls its columns";
  };
  ui.OnModal<CPropertySheet>([&](CPropertySheet& s) {
    QWidget* w = s.GetImpl()->widget;
    for (const auto& p : LayoutProblems(s)) ADD_FAILURE() << std::string(p.begin(), p.end());
    ASSERT_LT(w->width(), 1600) << "the screen is narrower than the lists would like";
    check(a, "first page");
    // Taken after the first page was laid out. The second page asks for a wider list, 1700 against
    // 1600 px, and still must not resize the sheet.
    const QSize size = w->size();
    s.SetActivePage(1);
    for (const auto& p : LayoutProblems(s)) ADD_FAILURE() << std::string(p.begin(), p.end());
    check(b, "second page");
    EXPECT_EQ(w->size(), size) << "the sheet keeps its size on the other page";
    s.ClickItem(IDCANCEL);
  });
  sheet.DoModal();
}

TEST_F(UiSheet, AnEmptyListNarrowsItsColumnsRatherThanScrollSidewaysAndRowsGetTheirWidthsBack) {
  ListHost h;
  h.Create();
  CListCtrl& l = h.list;
  int layoutChanges = 0;
  l.OnLayoutChanged([&] { ++layoutChanges; });
  // The columns add up to 200 + 150 + 60 = 410 px, which cannot fit into the 300 px dialog set
  // below, so the empty list has to squeeze them.
  l.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
  l.InsertColumn(1, L"Type", LVCFMT_LEFT, 150);
  l.InsertColumn(2, L"Status", LVCFMT_LEFT, 60);
  auto* tree = static_cast<QTreeView*>(h.GetImpl()->Item(100));
  h.GetImpl()->widget->setFixedWidth(300);
  LayoutProblems(h);  // shown and laid out
  // Setting up may already have reported changes. Counting restarts here, so that only the list's
  // own fitting is measured.
  layoutChanges = 0;
  QHeaderView* head = tree->header();
  EXPECT_LE(head->length(), tree->viewport()->width())
      << "an empty list has nothing to scroll to sideways";
  EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
  // Squeezing stops at the width each heading needs, so no heading is cut off.
  for (int c = 0; c < 3; ++c)
    EXPECT_GE(head->sectionSize(c), head->sectionSizeHint(c)) << "column " << c << "'s heading";
  // Two widths are in play: GetColumnWidth gives the width the column was made with, and the
  // header's sectionSize gives the one drawn now. They differ while an empty list is squeezed, and
  // a program that saves widths must get the first.
  const int name = l.GetColumnWidth(0);
  const int type = l.GetColumnWidth(1);
  EXPECT_GT(name, head->sectionSize(0)) << "the width it was made with, for the program to keep";
  // rows: the widths come back, and the list scrolls to show them
  l.InsertItem(0, L"mail.example.org");
  l.SetItemText(0, 1, L"Server");
  PumpMessages();
  // The header now draws the made widths again, and their sum is wider than the viewport, so the
  // list scrolls.
  EXPECT_EQ(head->sectionSize(0), name);
  EXPECT_EQ(head->sectionSize(1), type);
  EXPECT_GT(head->length(), tree->viewport()->width());
  EXPECT_EQ(layoutChanges, 0) << "the list's own fitting is no change of its layout to save";
  // empty again
  l.DeleteAllItems();
  PumpMessages();
  EXPECT_LE(head->length(), tree->viewport()->width());
  // a width the program gives stays
  l.SetColumnWidth(1, 90);
  // Read back from the header instead of assumed to be 90, so the checks below compare with the
  // width really in use.
  const int given = head->sectionSize(1);
  EXPECT_EQ(l.GetColumnWidth(1), given);
  // With 800 px there is room for about 200 + 90 + 60 = 350 px. Name returns to its made width,
  // while Type keeps the new one and does not go back to 150.
  h.GetImpl()->widget->setFixedWidth(800);
  PumpMessages();
  EXPECT_EQ(head->sectionSize(0), name) << "with room the made width comes back";
  EXPECT_EQ(head->sectionSize(1), given);
}

TEST_F(UiSheet, OwnerDataListAsksForCellsAndHoldsNoRows) {
  ListHost h;
  h.Create();
  h.list.InsertColumn(0, L"Row");
  h.list.InsertColumn(1, L"Twice");
  // The text is computed on request: column 0 is the row number and column 1 its double, so row
  // 99999 gives 199998. The test never stores a row, and SetItemCount alone sets the length.
  h.list.SetOwnerData([](int r, int c) { return std::to_wstring(c == 0 ? r : 2 * r); });
  h.list.SetItemCount(100000);
  EXPECT_EQ(h.list.GetItemCount(), 100000);
  EXPECT_EQ(h.list.GetItemText(99999, 1), L"199998");
  EXPECT_EQ(h.list.InsertItem(0, L"x"), -1) << "owner-data lists keep no rows of their own";
}

TEST_F(UiSheet, TreeWalksItsItemsInOrder) {
  ListHost h;
  h.Create();
  CTreeCtrl& t = h.tree;
  HTREEITEM root = t.InsertItem(L"System Information");
  HTREEITEM b = t.InsertItem(L"B", root);
  // A is inserted after B but placed first, and C is placed after b, so the walk must give A, B, C
  // and not the order of insertion.
  HTREEITEM a = t.InsertItem(L"A", root, TVI_FIRST);
  HTREEITEM c = t.InsertItem(L"C", root, b);
  t.SetItemData(c, 42);
  EXPECT_EQ(t.GetChildItem(root), a);
  EXPECT_EQ(t.GetNextSiblingItem(a), b);
  EXPECT_EQ(t.GetNextSiblingItem(b), c);
  EXPECT_EQ(t.GetNextSiblingItem(c), nullptr);
  EXPECT_EQ(t.GetParentItem(c), root);
  EXPECT_EQ(t.GetItemData(c), 42u);
  // The count takes in the root as well as its three children.
  EXPECT_EQ(t.GetCount(), 4);
  HTREEITEM seen = nullptr;
  t.OnSelChanged([&](HTREEITEM i) { seen = i; });
  t.SelectItem(b);
  EXPECT_EQ(seen, b);
  EXPECT_EQ(t.GetSelectedItem(), b);
}

// Connecting lines are drawn left of the items only when asked for.
TEST_F(UiSheet, TreeDrawsConnectingLinesWhenAskedFor) {
  ListHost h;
  h.Create();
  CTreeCtrl& t = h.tree;
  HTREEITEM root = t.InsertItem(L"All departments");
  HTREEITEM sales = t.InsertItem(L"Sales", root);
  t.InsertItem(L"North", sales);
  t.InsertItem(L"Support", root);
  // Both levels are opened so that three depths are on show; closed rows would leave few branches
  // to draw.
  t.Expand(root, TVE_EXPAND);
  t.Expand(sales, TVE_EXPAND);
  auto* view = static_cast<QTreeView*>(h.GetImpl()->Item(101));
  view->resize(300, 200);
  // the area left of the deepest item's text, where the branches go
  auto branches = [&] {
    // Three indentations wide, one for each depth from the root to North. The pictures are
    // compared only with each other, so the test does not depend on style or colours.
    return view->viewport()->grab().toImage().copy(0, 0, view->indentation() * 3, 80);
  };
  const QImage plain = branches();
  t.SetConnectingLines(true);
  const QImage lined = branches();
  EXPECT_NE(plain, lined);
  t.SetConnectingLines(false);
  // The picture must return to exactly the first one, so switching the lines off may leave nothing
  // behind, not even a shifted indentation.
  EXPECT_EQ(branches(), plain);
}

TEST_F(UiSheet, OwnerDataTreeWalksTheOwnersRowsAndAsksForTextsOnlyAsItPaints) {
  ListHost h;
  h.Create();
  // Puts another kind of tree in the place of item 101; the last argument asks for owner data. The
  // h.tree member still reaches the new tree, as it is bound by id. Columns and handlers are set
  // afterwards, on the new tree.
  ASSERT_TRUE(CTreeCtrl::CreateInPlaceOf(h, 101, false, true));
  CTreeCtrl& t = h.tree;
  ASSERT_TRUE(t.IsOwnerData());
  t.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
  t.InsertColumn(1, L"Size", LVCFMT_RIGHT, 60);
  EXPECT_EQ(t.GetColumnCount(), 2);
  std::vector<std::wstring> names(20000, L"x");
  // The shape of the tree is a list with one entry per row, naming the row of its parent, or -1 at
  // the top level. Here row 0 is the only top row and the other 19999 are its children.
  std::vector<int> parents(names.size(), 0);
  parents[0] = -1;
  int asked = 0;
  // Captures names by reference, so assigning new names later changes what the tree reads. The
  // names are replaced before the SetOwnerRows call that relies on them, so that a row number
  // never points past the vector.
  t.SetOwnerData([&](int r, int c) {
    ++asked;
    return c == 0 ? names[size_t(r)] : std::to_wstring(r);
  });
  t.SetOwnerRows(parents, true);
  EXPECT_EQ(t.GetCount(), 20000);
  EXPECT_LT(asked, 10) << "one row measured for the row height, none painted";

  // top, a (a1 under it), b, then loner at the top level
  names = {L"top", L"a", L"a1", L"b", L"loner"};
  t.SetOwnerRows({-1, 0, 1, 0, -1}, true);
  // Handles are fetched by row number, since the owner never inserted anything that could have
  // returned one.
  HTREEITEM top = t.GetRootItem(), a = t.GetRowItem(1), a1 = t.GetRowItem(2), b = t.GetRowItem(3),
            loner = t.GetRowItem(4);
  EXPECT_EQ(t.GetItemRow(top), 0);
  EXPECT_EQ(t.GetChildItem(top), a);
  EXPECT_EQ(t.GetNextSiblingItem(a), b);
  EXPECT_EQ(t.GetNextSiblingItem(b), nullptr);
  EXPECT_EQ(t.GetNextSiblingItem(top), loner);
  EXPECT_EQ(t.GetParentItem(a1), a);
  EXPECT_EQ(t.GetParentItem(loner), nullptr);
  EXPECT_EQ(t.GetChildItem(a1), nullptr);
  EXPECT_TRUE(t.ItemHasChildren(a));
  EXPECT_FALSE(t.ItemHasChildren(b));
  EXPECT_TRUE(t.IsExpanded(a)) << "opened all the way down";
  EXPECT_EQ(t.GetItemText(a1, 0), L"a1");
  // Column 1 answers with the row number, and a1 is row 2.
  EXPECT_EQ(t.GetItemText(a1, 1), L"2");
  EXPECT_EQ(t.InsertItem(L"mine"), nullptr) << "the rows are the owner's";
  // The tree does keep item data for each row, although the texts and the shape belong to the
  // owner.
  t.SetItemData(b, 42);
  EXPECT_EQ(t.GetItemData(b), 42u);

  HTREEITEM seen = nullptr, doubled = nullptr;
  t.OnSelChanged([&](HTREEITEM i) { seen = i; });
  t.OnDblClick([&](HTREEITEM i) { doubled = i; });
  t.SetMultiSelect(true);
  t.SelectItem(b);
  EXPECT_EQ(seen, b);
  EXPECT_EQ(t.GetSelectedItem(), b);
  // Adds loner to the selection without moving the focus. GetSelectedItem follows the focused row
  // and GetSelectedCount counts the whole selection, here b and loner.
  t.SetItemSelected(loner, true);
  EXPECT_EQ(t.GetSelectedCount(), 2);
  EXPECT_TRUE(t.IsItemSelected(loner));
  t.DoubleClickItem(a1);
  EXPECT_EQ(doubled, a1);
  int key = 0;
  t.OnKeyDown([&](int k) { key = k; });
  h.PressItemKey(101, 0x74);
  EXPECT_EQ(key, 0x74);

  // sorting children moves rows, not handles; selection and data stay with them
  t.SortChildren(
      top, [&](HTREEITEM x, HTREEITEM y) { return t.GetItemText(x, 0) > t.GetItemText(y, 0); });
  // The order is descending, so b now comes before a. The handles taken before the sort still name
  // the same rows, along with their data, selection and open state.
  EXPECT_EQ(t.GetChildItem(top), b);
  EXPECT_EQ(t.GetNextSiblingItem(b), a);
  EXPECT_EQ(t.GetItemData(b), 42u);
  EXPECT_TRUE(t.IsItemSelected(b));
  EXPECT_EQ(t.GetSelectedItem(), b);
  EXPECT_TRUE(t.IsExpanded(a));

  // a refill is one step; handles beyond the new rows lead nowhere
  t.SetOwnerRows({-1}, false);
  // Only row 0 is left. The handle top still leads to it, whereas loner (row 4) and a1 (row 2) lie
  // beyond the end and must answer with an empty text or null instead of asking the owner.
  EXPECT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.GetSelectedCount(), 0);
  EXPECT_EQ(t.GetItemText(loner, 0), L"");
  EXPECT_EQ(t.GetParentItem(a1), nullptr);
  EXPECT_EQ(t.GetNextSiblingItem(top), nullptr);
  t.DeleteAllItems();
  EXPECT_EQ(t.GetRootItem(), nullptr);
}

// The opening and closing of rows, the same on both kinds of tree: an owner-data tree draws
// and walks them itself over the rows it shows.
class UiTreeOpening : public UiSheet, public ::testing::WithParamInterface<bool> {
 protected:
  // top (a (a1 a2) b (b1)) loner, opened all the way down
  const std::vector<std::wstring> names{L"top", L"a", L"a1", L"a2", L"b", L"b1", L"loner"};
  // Parent rows for names: a1 and a2 hang under row 1, b1 under row 4, and top and loner are at
  // the top level. A parent always stands before its children, which Fill depends on.
  const std::vector<int> parents{-1, 0, 1, 1, 0, 4, -1};
  ListHost h;
  // Handles in the order of names, whichever kind of tree is tested, so the tests can name rows
  // without knowing the kind.
  std::vector<HTREEITEM> items;
  CTreeCtrl& Tree() { return h.tree; }
  // Builds the same opened tree as either kind, chosen by the test parameter. It returns void
  // because ASSERT needs that, so callers must wrap it in ASSERT_NO_FATAL_FAILURE to stop when it
  // fails.
  void Fill() {
    h.Create();
    ASSERT_TRUE(CTreeCtrl::CreateInPlaceOf(h, 101, false, GetParam()));
    CTreeCtrl& t = h.tree;
    t.InsertColumn(0, L"Name", LVCFMT_LEFT, 150);
    if (GetParam()) {
      t.SetOwnerData([this](int r, int) { return names[size_t(r)]; });
      t.SetOwnerRows(parents, true);
      for (size_t r = 0; r < names.size(); ++r) items.push_back(t.GetRowItem(int(r)));
    } else {
      // Each parent's handle is already in items when its children are inserted, because parents
      // come first in the list.
      for (size_t r = 0; r < names.size(); ++r)
        items.push_back(t.InsertItem(names[r], parents[r] < 0 ? TVI_ROOT : items[size_t(parents[r])]));
      // Opened only once all items are in, since a row without children has nothing to open.
      for (HTREEITEM i : items) t.Expand(i, TVE_EXPAND);
    }
  }
  // The name must be one of names; an unknown one would give an index just past the end of items.
  HTREEITEM Item(const std::wstring& name) {
    return items[size_t(std::find(names.begin(), names.end(), name) - names.begin())];
  }
  // The rows shown, top to bottom.
  std::wstring Shown() {
    // Walks with GetNextVisibleItem, so rows under a closed parent are left out. Closing a turns
    // "top a a1 a2 b b1 loner" into "top a b b1 loner".
    std::wstring out;
    for (HTREEITEM i = Tree().GetRootItem(); i; i = Tree().GetNextVisibleItem(i))
      out += (out.empty() ? L"" : L" ") + Tree().GetItemText(i, 0);
    return out;
  }
};

TEST_P(UiTreeOpening, ExpandKeysAndTheIndicatorOpenAndCloseRowsKeepingTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Fill());
  CTreeCtrl& t = Tree();
  EXPECT_EQ(Shown(), L"top a a1 a2 b b1 loner");
  t.SetMultiSelect(true);
  t.SelectItem(Item(L"b"));
  t.SetItemSelected(Item(L"loner"), true);
  auto selectionKept = [&] {
    EXPECT_EQ(t.GetSelectedItem(), Item(L"b"));
    // Asks for two state bits at once and expects both: b must stay selected and also stay open
    // while a is being closed and reopened.
    EXPECT_EQ(t.GetItemState(Item(L"b"), TVIS_SELECTED | TVIS_EXPANDED),
              unsigned(TVIS_SELECTED | TVIS_EXPANDED));
    EXPECT_TRUE(t.IsItemSelected(Item(L"loner")));
    EXPECT_EQ(t.GetSelectedCount(), 2);
  };

  // by Expand
  EXPECT_TRUE(t.Expand(Item(L"a"), TVE_COLLAPSE));
  EXPECT_EQ(Shown(), L"top a b b1 loner");
  EXPECT_EQ(t.GetItemState(Item(L"a"), TVIS_EXPANDED), 0u);
  // The handle is still valid, but a row under a closed parent has no place in the visible order.
  EXPECT_EQ(t.GetNextVisibleItem(Item(L"a1")), nullptr) << "not shown";
  selectionKept();
  EXPECT_TRUE(t.Expand(Item(L"a"), TVE_TOGGLE));
  EXPECT_EQ(Shown(), L"top a a1 a2 b b1 loner");
  EXPECT_FALSE(t.Expand(Item(L"a1"), TVE_EXPAND)) << "nothing to open";
  selectionKept();

  // by a click on the indicator: the click lands on the row drawn there, past a closed one
  t.Expand(Item(L"a"), false);
  // With a closed, b is drawn two rows higher than before, so the click must use the row's present
  // position.
  t.ClickExpandButton(Item(L"b"));
  EXPECT_EQ(Shown(), L"top a b loner");
  EXPECT_FALSE(t.IsExpanded(Item(L"b")));
  EXPECT_TRUE(t.IsItemSelected(Item(L"loner")));
  EXPECT_EQ(t.GetSelectedItem(), Item(L"b")) << "the click selects nothing";
  // Closing top hides a and b, which are closed themselves. Opening it again must not open them
  // too.
  t.ClickExpandButton(Item(L"top"));
  EXPECT_EQ(Shown(), L"top loner");
  t.ClickExpandButton(Item(L"top"));
  EXPECT_EQ(Shown(), L"top a b loner") << "the rows below keep their own state";
  t.ClickExpandButton(Item(L"b"));
  t.ClickExpandButton(Item(L"a"));
  EXPECT_EQ(Shown(), L"top a a1 a2 b b1 loner");

  // by key: Left closes, then goes up; Right opens, then goes down; - + and * as a tree does
  std::vector<int> keys;
  t.OnKeyDown([&](int k) { keys.push_back(k); });
  t.SelectItem(Item(L"a"));
  // The first Left closes a and stays on it. The second finds a closed and moves up to top.
  h.PressItemKey(101, 0x25);
  EXPECT_EQ(Shown(), L"top a b b1 loner");
  h.PressItemKey(101, 0x25);
  EXPECT_EQ(t.GetSelectedItem(), Item(L"top"));
  // Top is already open, so Right steps down to its first child, a. The next Right only opens a
  // and does not move.
  h.PressItemKey(101, 0x27);
  EXPECT_EQ(t.GetSelectedItem(), Item(L"a"));
  h.PressItemKey(101, 0x27);
  EXPECT_EQ(Shown(), L"top a a1 a2 b b1 loner");
  EXPECT_EQ(t.GetSelectedItem(), Item(L"a"));
  h.PressItemKey(101, 0x6D);  // keypad -
  EXPECT_FALSE(t.IsExpanded(Item(L"a")));
  h.PressItemKey(101, 0x6B);  // keypad +
  EXPECT_TRUE(t.IsExpanded(Item(L"a")));
  t.SelectItem(Item(L"top"));
  // The inner rows are closed before top, so that each has a closed state of its own. The keypad *
  // must then open all three and not just the row it is pressed on.
  t.Expand(Item(L"a"), false);
  t.Expand(Item(L"b"), false);
  t.Expand(Item(L"top"), false);
  h.PressItemKey(101, 0x6A);  // keypad *: everything under the row
  EXPECT_EQ(Shown(), L"top a a1 a2 b b1 loner");
  // Seven presses give seven entries in order: the handler also hears the keys that the tree acts
  // on itself.
  EXPECT_EQ(keys, (std::vector<int>{0x25, 0x25, 0x27, 0x27, 0x6D, 0x6B, 0x6A}))
      << "each key still reaches the owner";
}

// Bool() runs the suite with false and true; the lambda turns these into the readable test names
// Items and OwnerData.
INSTANTIATE_TEST_SUITE_P(BothKinds, UiTreeOpening, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "OwnerData" : "Items"; });

TEST_F(UiSheet, OwnerDataTreeClosingOverTheFocusedRowFocusesItAndARefillOpensAgain) {
  ListHost h;
  h.Create();
  ASSERT_TRUE(CTreeCtrl::CreateInPlaceOf(h, 101, false, true));
  CTreeCtrl& t = h.tree;
  t.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
  std::vector<std::wstring> names{L"top", L"a", L"a1", L"b"};
  t.SetOwnerData([&](int r, int) { return names[size_t(r)]; });
  t.SetOwnerRows({-1, 0, 1, 0}, true);
  t.SetMultiSelect(true);
  HTREEITEM seen = nullptr;
  t.OnSelChanged([&](HTREEITEM i) { seen = i; });
  // Focuses a1 and adds b to the selection, so that closing a hides the focused row but not the
  // other selected one.
  t.SelectItem(t.GetRowItem(2));
  t.SetItemSelected(t.GetRowItem(3), true);
  // The focus cannot stay on a hidden row, so it moves to a, the row being closed. That is
  // reported like any other selection change, and b stays selected.
  t.Expand(t.GetRowItem(1), TVE_COLLAPSE);
  EXPECT_EQ(t.GetSelectedItem(), t.GetRowItem(1));
  EXPECT_EQ(seen, t.GetRowItem(1));
  EXPECT_TRUE(t.IsItemSelected(t.GetRowItem(1)));
  EXPECT_TRUE(t.IsItemSelected(t.GetRowItem(3)));

  // sorting the top row's children moves a closed row with nothing under it shown
  t.SortChildren(t.GetRowItem(0), [&](HTREEITEM x, HTREEITEM y) {
    return t.GetItemText(x, 0) > t.GetItemText(y, 0);
  });
  // In descending order the visible rows are top, b, a. The row a is still closed, so nothing
  // follows it although a1 moved along with it.
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(0)), t.GetRowItem(3));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(3)), t.GetRowItem(1));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(1)), nullptr);
  EXPECT_TRUE(t.IsItemSelected(t.GetRowItem(3)));
  EXPECT_EQ(t.GetSelectedItem(), t.GetRowItem(1));

  // a refill after the close shows the new rows as asked, opened or not
  names = {L"x", L"x1", L"x2", L"y"};
  // The new shape is x (x1 (x2)) and y. Row 1 was closed before the refill, but the old state is
  // not carried over to the new row 1.
  t.SetOwnerRows({-1, 0, 1, -1}, true);
  EXPECT_TRUE(t.IsExpanded(t.GetRowItem(1)));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(1)), t.GetRowItem(2));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(2)), t.GetRowItem(3));
  t.SetOwnerRows({-1, 0, 1, -1}, false);
  EXPECT_FALSE(t.IsExpanded(t.GetRowItem(0)));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(0)), t.GetRowItem(3));
  // Opens a single level: x1 appears, but the row after it is y, because x2 is still under a
  // closed row.
  EXPECT_TRUE(t.Expand(t.GetRowItem(0), TVE_EXPAND));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(0)), t.GetRowItem(1));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(1)), t.GetRowItem(3)) << "x1 stays closed";

  // a row under closed ones is shown as it is selected
  t.Expand(t.GetRowItem(0), TVE_COLLAPSE);
  // x and x1 are both closed here, so selecting x2 has to open two levels before the row can be
  // seen.
  t.SelectItem(t.GetRowItem(2));
  EXPECT_EQ(t.GetSelectedItem(), t.GetRowItem(2));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(0)), t.GetRowItem(1));
  EXPECT_EQ(t.GetNextVisibleItem(t.GetRowItem(1)), t.GetRowItem(2));
}

TEST_F(UiSheet, DatePickerShowsTheConfiguredFormat) {
  ListHost h;
  h.Create();
  h.date.SetFormat(L"dd/MM/yyyy");
  // Day 7 and month 3 differ, so swapping the two in either format would show. The time of day has
  // no place in the format and must not turn up in the text.
  h.date.SetTime({2026, 3, 7, 10, 20, 30});
  EXPECT_EQ(h.date.GetText(), L"07/03/2026");
  EXPECT_EQ(h.date.GetTime().day, 7);
  // Changing the format rewrites the text from the date already held, without another SetTime.
  h.date.SetFormat(L"MM/dd/yyyy");
  EXPECT_EQ(h.date.GetText(), L"03/07/2026");
}

}  // namespace

namespace {

TEST_F(UiSheet, ImageStripsGiveRowsAndItemsTheirPictures) {
  int painted = 0;
  // Registers three cells of 16 by 16 px under the id 9300. The painter is called with the index
  // of the cell to draw and counts its calls.
  RegisterImageStrips({{9300, 16, 16, 3, [&](CDC& dc, int i) {
                          ++painted;
                          EXPECT_EQ(dc.Width(), 16);
                          // The red part is 80 times the index, giving 0, 80 and 160, so the cells
                          // can be told apart.
                          dc.FillSolidRect(0, 0, 16, 16, RGB(i * 80, 0, 0));
                        }}});
  ListHost h;
  h.Create();
  h.list.InsertColumn(0, L"Name");
  h.list.InsertItem(0, L"a");
  h.list.SetImageStrip(9300);
  // Index 2 is the last of the three cells.
  h.list.SetItemImage(0, 2);
  EXPECT_EQ(h.list.GetItemImage(0), 2);
  h.tree.SetImageStrip(9300);
  HTREEITEM root = h.tree.InsertItem(L"root");
  h.tree.SetItemImage(root, 1);
  EXPECT_EQ(h.tree.GetItemImage(root), 1);
  // Saving the picture makes the window draw itself, which is when the cells get painted. The
  // process id in the name keeps parallel runs from writing to the same file.
  h.SaveImage(L"/tmp/ui-strip-" + std::to_wstring(getpid()) + L".png");
  EXPECT_GE(painted, 1) << "cells are painted when first used";
  std::remove(("/tmp/ui-strip-" + std::to_string(getpid()) + ".png").c_str());
}

// A pane given its width keeps it when the pane beside it needs more room (the window gets
// narrower); the user's drag may narrow it, and that width is kept the same way. The panes
// take a dragged bar's place when it is let go.
TEST_F(UiSheet, SplitterKeepsAGivenPaneWidthAgainstItsNeighbour) {
  // The placeholder in the host gives the splitter its place. Only the right pane gets a form, so
  // the left one has no content of its own to hold it open.
  RegisterDialogs({{9312, L"Split", {{1, Ctl::Placeholder, L"", kStretch, 300, 200}}},
                   {9313, L"", {{2, Ctl::Edit, L"", kStretch}}, 90}});
  CDialog host(9312);
  host.Create();
  CSplitterWnd split;
  // One row of two panes, put in the place of item 1.
  ASSERT_TRUE(split.CreateStatic(&host, 1, 2, 1));
  CFormView wide(9313);
  ASSERT_TRUE(wide.Create(&split.Pane(0, 1)));
  host.SetWindowSize(1200, 400);
  host.ShowWindow(true);
  split.SetPaneSize(0, 220);
  ASSERT_EQ(split.GetPaneSize(0), 220);
  // Each step takes room away from the window. The loss must fall on the right pane, so the left
  // one may not drop below 220.
  for (int width : {900, 700}) {
    host.SetWindowSize(width, 400);
    EXPECT_GE(split.GetPaneSize(0), 220) << "at " << width;
  }
  host.SetWindowSize(1200, 400);
  // The drag replaces 220 by 120 as the width to keep, and narrowing the window afterwards must
  // hold that new width.
  split.DragBar(0, 120);
  EXPECT_EQ(split.GetPaneSize(0), 120) << "a drag may go below the given width";
  host.SetWindowSize(800, 400);
  EXPECT_EQ(split.GetPaneSize(0), 120);
}

TEST_F(UiSheet, SplitterHoldsPanesAndTheirSizes) {
  RegisterDialogs({{9310, L"Split", {{1, Ctl::Placeholder, L"", kStretch, 600, 300}}}});
  CDialog host(9310);
  host.Create();
  CSplitterWnd split;
  ASSERT_TRUE(split.CreateStatic(&host, 1, 2, 1));
  // Uses the General page's template as a pane's form. Its label and field set the least width the
  // pane can have.
  CFormView left(kPageA);
  ASSERT_TRUE(left.Create(&split.Pane(0, 0)));
  EXPECT_TRUE(left.HasItem(1));
  host.SetWindowSize(800, 400);
  host.SaveImage(L"/tmp/ui-split-" + std::to_wstring(getpid()) + L".png");
  split.SetPaneSize(0, 320);
  EXPECT_EQ(split.GetPaneSize(0), 320);
  // 10 px is less than the form needs, so the splitter stops at the form's minimum instead of
  // taking the value as given.
  split.SetPaneSize(0, 10);
  EXPECT_GT(split.GetPaneSize(0), 10) << "a pane is never narrower than its form needs";
  EXPECT_FALSE(split.CreateStatic(&host, 2, 2, 1)) << "one row or one column";
  std::remove(("/tmp/ui-split-" + std::to_string(getpid()) + ".png").c_str());
}

}  // namespace

namespace {

// The mark drawn in the header: up for an ascending list, down for a descending one.
TEST_F(UiSheet, SortMarksPointUpForAscendingAndDownForDescending) {
  ListHost h;
  ASSERT_TRUE(h.Create());
  h.list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
  h.list.InsertColumn(1, L"Size", LVCFMT_LEFT, 100);
  int column = -2;
  // SortMarkShown answers 0 for no mark, 1 for one pointing up and -1 for one pointing down, and
  // writes the column through the pointer if one is passed.
  EXPECT_EQ(UiTestScope::SortMarkShown(h, 100, &column), 0);
  h.list.SetSortArrow(0, 1);
  EXPECT_EQ(UiTestScope::SortMarkShown(h, 100, &column), 1);
  EXPECT_EQ(column, 0);
  // SetSortArrow counts differently from SortMarkShown: 1 is ascending, 0 descending and -1 takes
  // the mark away. So 0 here shows up as -1.
  h.list.SetSortArrow(1, 0);
  EXPECT_EQ(UiTestScope::SortMarkShown(h, 100, &column), -1);
  EXPECT_EQ(column, 1);
  h.list.SetSortArrow(1, -1);
  EXPECT_EQ(UiTestScope::SortMarkShown(h, 100), 0);
}

// A context menu opens where it was asked for: at the pointer for a right click, at the
// selected item for the Menu key and Shift+F10.
TEST_F(UiSheet, ContextMenusOpenAtThePointerOrAtTheSelectedItem) {
  ListHost h;
  ASSERT_TRUE(h.Create());
  // The rows need real positions on screen, because the test compares global points with the
  // rectangles of rows.
  h.ShowWindow(true);
  const std::vector<MenuItemDef> items = {{1, L"Open"}};
  h.list.InsertColumn(0, L"Name", LVCFMT_LEFT, 160);
  for (int i = 0; i < 4; ++i) h.list.InsertItem(i, L"row " + std::to_wstring(i));
  std::vector<int> rows;
  // Records which row was reported and then opens a menu, whose position the test scope notes in
  // ui.menuPoints.
  h.list.OnRightClick([&](int row) {
    rows.push_back(row);
    TrackPopupMenu(items, &h);
  });
  HTREEITEM a = h.tree.InsertItem(L"A");
  HTREEITEM b = h.tree.InsertItem(L"B");
  std::vector<HTREEITEM> nodes;
  h.tree.OnRightClick([&](HTREEITEM item) {
    nodes.push_back(item);
    TrackPopupMenu(items, &h);
  });
  auto* list = qobject_cast<QAbstractItemView*>(h.GetImpl()->Item(100));
  auto* tree = qobject_cast<QAbstractItemView*>(h.GetImpl()->Item(101));
  ASSERT_TRUE(list && tree);
  // Valid only once a menu has opened, so the number of menu points is asserted first.
  auto last = [&] { return QPoint(ui.menuPoints.back().first, ui.menuPoints.back().second); };
  // visualRect is relative to the viewport while menu points are global, so the corner is mapped
  // before the two are compared.
  auto rowRect = [](QAbstractItemView* v, const QModelIndex& i) {
    QRect r = v->visualRect(i);
    return QRect(v->viewport()->mapToGlobal(r.topLeft()), r.size());
  };

  // The middle of row 1's height, so the press cannot land on a neighbouring row.
  const QPoint on1(40, list->visualRect(list->model()->index(1, 0)).center().y());
  UiTestScope::SendButtonPress(h, 100, on1.x(), on1.y(), MK_RBUTTON);
  ASSERT_EQ(ui.menuPoints.size(), 1u);
  EXPECT_EQ(rows, std::vector<int>{1});
  EXPECT_EQ(last(), list->viewport()->mapToGlobal(on1)) << "at the pointer";

  h.list.SelectRow(3);
  // Makes row 3 the current one as well as a selected one. It differs from row 1, which was
  // clicked before, so a menu at the old pointer position would be noticed.
  list->setCurrentIndex(list->model()->index(3, 0));
  for (const wchar_t* key : {L"Menu", L"Shift+F10"}) {
    const size_t before = ui.menuPoints.size();
    UiTestScope::SendKeys(h, key, 100);
    ASSERT_EQ(ui.menuPoints.size(), before + 1) << "one menu for one key";
    EXPECT_EQ(rows.back(), 3);
    EXPECT_TRUE(rowRect(list, list->model()->index(3, 0)).contains(last()))
        << "at the selected row";
  }

  h.tree.SelectItem(b);
  UiTestScope::SendKeys(h, L"Menu", 101);
  ASSERT_EQ(nodes, std::vector<HTREEITEM>{b});
  EXPECT_TRUE(rowRect(tree, tree->currentIndex()).contains(last())) << "at the selected node";
  // Node A is right-clicked while B is selected, so the handler must get the node under the
  // pointer and not the selected one.
  const QRect first = tree->visualRect(tree->model()->index(0, 0));
  UiTestScope::SendButtonPress(h, 101, 5, first.center().y(), MK_RBUTTON);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes.back(), a);
  EXPECT_EQ(last(), tree->viewport()->mapToGlobal(QPoint(5, first.center().y())));
}

}  // namespace
