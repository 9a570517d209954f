// Every registered form, page and dialog laid out at its default size without clipped,
// overlapping or stray controls; the domain sheet keeping its size on every page, walked by
// keyboard, and placed inside a small screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>

#include <QLabel>
#include <QTextLayout>

#include "admin/AdminMain.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntiVirusArea.h"
#include "admin/rules/RuleArea.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/groups/GroupArea.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/resources/AdminResources.h"
#include "admin/security/SecurityArea.h"
#include "admin/transfer/TransferArea.h"
#include "admin/system/SystemArea.h"
#include "admin/transfer/SmtpArea.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

std::string Join(const std::vector<std::wstring>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + std::string(l.begin(), l.end());
  return out;
}

// A record every page accepts on leaving.
DomainRecord Sample() {
  DomainRecord r;
  r.domain = L"sales.example.com";
  r.description = L"Sales team";
  r.mailboxtotal = 200;
  r.warninglimit = 90;
  return r;
}

// The screen of an ordinary laptop: 1366x768 less a 40-pixel panel. Set before the toolkit
// starts (each case runs in a process of its own).
void UseLaptopScreen() {
  if (qApp) return;
  auto path = std::filesystem::temp_directory_path() /
              ("velmora-screen-" + std::to_string(getpid()) + ".json");
  std::ofstream(path) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
                               "height": 728, "logicalDpi": 96, "dpr": 1}]})";
  static std::string platform = "offscreen:configfile=" + path.string();
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

class FormLayout : public ::testing::Test {
 protected:
  // every area's forms: an area is covered by adding its registration here
  static void SetUpTestSuite() {
    UseLaptopScreen();
    RegisterAdminResources();
    RegisterAdminAreas();
  }
  UiTestScope ui;
};

TEST_F(FormLayout, EveryRegisteredTemplateIsTidyAtItsDefaultSize) {
  std::vector<int> ids = RegisteredDialogIds();
  ASSERT_GT(ids.size(), 20u);
  for (int id : ids) {
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    auto problems = LayoutProblems(d);
    EXPECT_TRUE(problems.empty()) << "template " << id << ":" << Join(problems);
    d.DestroyWindow();
  }
}

// Whether some scroll area in the window holds more than it shows.
bool Scrolls(QWidget* w) {
  for (auto* a : w->findChildren<QScrollArea*>())
    if (a->isVisibleTo(w) && a->widget() &&
        (a->widget()->width() > a->viewport()->width() ||
         a->widget()->height() > a->viewport()->height()))
      return true;
  return false;
}

TEST_F(FormLayout, EveryRegisteredTemplateFitsALaptopScreenOrScrolls) {
  CRect area = AvailableScreenArea();
  ASSERT_EQ(area.Width(), 1366);
  ASSERT_EQ(area.Height(), 728);
  for (int id : RegisteredDialogIds()) {
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    auto problems = LayoutProblems(d);
    EXPECT_TRUE(problems.empty()) << "template " << id << ":" << Join(problems);
    CRect frame = GetFrameRect(d);
    bool fits = frame.Width() <= area.Width() && frame.Height() <= area.Height();
    EXPECT_TRUE(fits || Scrolls(d.GetImpl()->widget))
        << "template " << id << " is " << frame.Width() << "x" << frame.Height();
    d.DestroyWindow();
  }
}

// Fields that follow a label in the page's label column start at one x in every group box
// under one another; a group box beside another has a column of its own.
TEST_F(FormLayout, FieldsOfOneColumnShareOneLeftEdgeAcrossTheGroupsOfAPage) {
  int aligned = 0;
  for (int id : RegisteredDialogIds()) {
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    QWidget* top = d.GetImpl()->widget;
    LayoutProblems(d);  // shown and laid out
    // the column a label lies in: the left edge of its outermost group box, or of the page
    std::map<int, std::map<int, std::vector<std::wstring>>> columns;  // column -> field x
    for (auto* l : top->findChildren<QLabel*>()) {
      QWidget* field = l->buddy();
      if (!field || !l->isVisibleTo(top) || !field->isVisibleTo(top)) continue;
      QWidget* outer = nullptr;
      for (QWidget* p = l->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p)) outer = p;
      int column = outer ? outer->mapTo(top, QPoint(0, 0)).x() : -1;
      columns[column][field->mapTo(top, QPoint(0, 0)).x()].push_back(W(l->text()));
    }
    for (auto& [column, edges] : columns) {
      if (edges.size() > 1) {
        std::string seen;
        for (auto& [x, labels] : edges)
          seen += " " + std::to_string(x) + " (" +
                  std::string(labels[0].begin(), labels[0].end()) + ")";
        ADD_FAILURE() << "template " << id << ", column at " << column
                      << ": fields start at" << seen;
      }
      aligned += edges.size() == 1 ? 1 : 0;
    }
    d.DestroyWindow();
  }
  EXPECT_GT(aligned, 20) << "the labelled fields were found";
}

// Registers a form of the test's own and opens it: its layout has no problem.
bool OpenTidy(const DialogDef& def, CDialog& d) {
  RegisterDialogs({def});
  if (!d.Create()) return false;
  auto problems = LayoutProblems(d);
  EXPECT_TRUE(problems.empty()) << Join(problems);
  return true;
}

// Where a control of an open form starts, across the form.
int LeftOf(CDialog& d, int id) {
  return d.GetImpl()->Item(id)->mapTo(d.GetImpl()->widget, QPoint(0, 0)).x();
}

// A label much wider than the others wraps in the column instead of pushing every field away,
// and a row hidden later leaves the fields where they were.
TEST_F(FormLayout, ALongLabelWrapsAndHiddenRowsDoNotMoveTheFields) {
  DialogDef def{990001, L"Columns",
                {{IDC_STATIC, Ctl::Text, L"Name"},
                 {1001, Ctl::Edit},
                 {1002, Ctl::Text, L"Discard detection when the message exceeds this many bytes"},
                 {1003, Ctl::Edit},
                 {IDC_STATIC, Ctl::Group, L"More"},
                 {1004, Ctl::Text, L"Very much longer label of this group"},
                 {1005, Ctl::Edit},
                 {IDC_STATIC, Ctl::EndGroup}}};
  CDialog d(def.id);
  ASSERT_TRUE(OpenTidy(def, d));
  auto x = [&](int id) { return LeftOf(d, id); };
  int first = x(1001);
  EXPECT_EQ(x(1003), first);
  EXPECT_EQ(x(1005), first) << "the group's field lines up with the page's";
  auto* longLabel = qobject_cast<QLabel*>(d.GetImpl()->Item(1002));
  EXPECT_TRUE(longLabel->wordWrap());
  EXPECT_LT(first, 260) << "the long label wraps instead of pushing the column";
  d.ShowItem(1004, false);
  d.ShowItem(1005, false);
  d.ShowItem(1002, false);
  d.ShowItem(1003, false);
  LayoutProblems(d);
  EXPECT_EQ(x(1001), first) << "hiding the widest label leaves the column as it was";
}

// A second label and field on rows of label and field line up across the rows, whatever the
// units before them.
TEST_F(FormLayout, SecondPairsOnARowLineUpAcrossTheRows) {
  DialogDef def{990002, L"Pairs",
                {{IDC_STATIC, Ctl::Text, L"Failed by IP"},
                 {1001, Ctl::Edit, L"", 0, 6},
                 {IDC_STATIC, Ctl::Text, L"per IP", kSameRow},
                 {1002, Ctl::Text, L"Failed by name", kSameRow},
                 {1003, Ctl::Edit, L"", kSameRow, 6},
                 {IDC_STATIC, Ctl::Text, L"Same subject"},
                 {1004, Ctl::Edit, L"", 0, 6},
                 {IDC_STATIC, Ctl::Text, L"per user, per day", kSameRow},
                 {1005, Ctl::Text, L"Outgoing recipients of SMTP", kSameRow},
                 {1006, Ctl::Edit, L"", kSameRow, 6}}};
  CDialog d(def.id);
  ASSERT_TRUE(OpenTidy(def, d));
  auto x = [&](int id) { return LeftOf(d, id); };
  auto textX = [&](int id) {
    return x(id) + qobject_cast<QLabel*>(d.GetImpl()->Item(id))->contentsMargins().left();
  };
  EXPECT_EQ(textX(1002), textX(1005)) << "the second labels start at one x";
  EXPECT_EQ(x(1003), x(1006)) << "their fields too";
}

// The row layout that holds a widget, searched from its parent's layout.
QBoxLayout* RowOf(QWidget* w) {
  std::function<QLayout*(QLayout*)> find = [&](QLayout* l) -> QLayout* {
    if (!l) return nullptr;
    if (l->indexOf(w) >= 0) return l;
    for (int i = 0; i < l->count(); ++i)
      if (QLayout* f = find(l->itemAt(i)->layout())) return f;
    return nullptr;
  };
  return w->parentWidget() ? qobject_cast<QBoxLayout*>(find(w->parentWidget()->layout()))
                           : nullptr;
}

// The visible widgets of a row, left to right.
std::vector<QWidget*> Shown(QLayout* row, QWidget* top) {
  std::vector<QWidget*> out;
  for (int i = 0; i < row->count(); ++i)
    if (QWidget* w = row->itemAt(i)->widget(); w && w->isVisibleTo(top)) out.push_back(w);
  return out;
}

bool IsFieldWidget(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QListWidget*>(w);
}

// The column a control lies in: the page's (-1), shared by the group boxes under one another,
// or the left edge of an outermost group box that has another beside it.
int ColumnOf(QWidget* top, QWidget* w) {
  QWidget* outer = nullptr;
  for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (qobject_cast<QGroupBox*>(p)) outer = p;
  if (!outer) return -1;
  QRect r(outer->mapTo(top, QPoint(0, 0)), outer->size());
  for (auto* g : outer->parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    QRect o(g->mapTo(top, QPoint(0, 0)), g->size());
    if (g != outer && g->isVisibleTo(top) && o.top() < r.bottom() && r.top() < o.bottom())
      return r.x();
  }
  return -1;
}

// x positions per column, each with the first control seen there; a failure names them.
using Edges = std::map<int, std::map<int, std::wstring>>;
void ExpectOneEdgePerColumn(const Edges& columns, const std::string& where, const char* what) {
  for (auto& [column, edges] : columns)
    if (edges.size() > 1) {
      std::string seen;
      for (auto& [x, name] : edges)
        seen += " " + std::to_string(x) + " (" + std::string(name.begin(), name.end()) + ")";
      ADD_FAILURE() << where << ", column at " << column << ": " << what << seen;
    }
}

// A labelled field whose text runs long: a name, host, path, text or list field, with no width
// of its own or one of 20 characters and more.
bool IsLongField(const CtlDef& c) {
  switch (c.kind) {
    case Ctl::Edit:
    case Ctl::Password:
    case Ctl::Combo:
    case Ctl::DropList:
    case Ctl::MultiEdit:
    case Ctl::ListBox: return c.width == 0 || c.width >= 20;
    default: return false;
  }
}

// The right edges of the long labelled fields of a window, per column; a field with another
// field after it on its row (a unit, a second pair) keeps its own width.
Edges LongFieldRightEdges(CWnd& wnd, const DialogDef& def) {
  QWidget* top = wnd.GetImpl()->widget;
  std::map<int, const CtlDef*> defs;
  for (const CtlDef& c : def.controls) defs[c.id] = &c;
  Edges out;
  for (auto* l : top->findChildren<QLabel*>()) {
    QWidget* field = l->buddy();
    if (!field || !l->isVisibleTo(top) || !field->isVisibleTo(top)) continue;
    auto c = defs.find(field->property(kControlIdProperty).toInt());
    if (c == defs.end() || c->first == IDC_STATIC || !IsLongField(*c->second)) continue;
    QBoxLayout* row = RowOf(field);
    if (!row) continue;
    auto shown = Shown(row, top);
    auto at = std::find(shown.begin(), shown.end(), field);
    if (std::any_of(at + 1, shown.end(), IsFieldWidget)) continue;
    out[ColumnOf(top, l)].emplace(field->mapTo(top, QPoint(field->width(), 0)).x(), W(l->text()));
  }
  return out;
}

TEST_F(FormLayout, LongFieldsOfOneColumnEndAtOneRightEdgeAcrossTheGroupsOfAPage) {
  int checked = 0;
  for (int id : RegisteredDialogIds()) {
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    LayoutProblems(d);  // shown and laid out
    Edges edges = LongFieldRightEdges(d, *FindDialogTemplate(id));
    ExpectOneEdgePerColumn(edges, "template " + std::to_string(id), "long fields end at");
    for (auto& [column, xs] : edges) checked += xs.size() == 1 ? 1 : 0;
    d.DestroyWindow();
  }
  EXPECT_GT(checked, 40) << "the long fields were found";
}

// The page's fields, a group's and a nested group's end at one x, whether the widest sets the
// edge or a field without a width takes the column; a short field keeps its width and starts
// at the column's left edge.
TEST_F(FormLayout, LongFieldsShareTheEdgeAndShortOnesKeepTheirWidth) {
  for (int pageWidth : {40, 0}) {
    DialogDef def{990003 + pageWidth, L"Edges",
                  {{IDC_STATIC, Ctl::Text, L"Host"},
                   {1001, Ctl::Edit, L"", 0, pageWidth},
                   {IDC_STATIC, Ctl::Text, L"Port"},
                   {1002, Ctl::Number, L"", 0, 6},
                   {IDC_STATIC, Ctl::Group, L"Account"},
                   {IDC_STATIC, Ctl::Text, L"Name"},
                   {1003, Ctl::Edit, L"", 0, 24},
                   {IDC_STATIC, Ctl::Text, L"Folder"},
                   {1004, Ctl::Edit, L"", 0, 30},
                   {1005, Ctl::Button, L"Browse...", kSameRow},
                   {IDC_STATIC, Ctl::Group, L"Inner"},
                   {IDC_STATIC, Ctl::Text, L"Server"},
                   {1006, Ctl::DropList, L"", 0, 20},
                   {IDC_STATIC, Ctl::EndGroup},
                   {IDC_STATIC, Ctl::EndGroup}}};
    CDialog d(def.id);
    ASSERT_TRUE(OpenTidy(def, d));
    QWidget* top = d.GetImpl()->widget;
    auto at = [&](int id) {
      QWidget* w = d.GetImpl()->Item(id);
      return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    };
    SCOPED_TRACE(pageWidth ? "the widest sets the edge" : "a field takes the column");
    for (int id : {1003, 1004, 1006}) {
      EXPECT_EQ(at(id).right(), at(1001).right()) << "field " << id;
      EXPECT_EQ(at(id).left(), at(1001).left()) << "field " << id;
    }
    EXPECT_EQ(at(1002).left(), at(1001).left());
    EXPECT_LT(at(1002).width(), at(1001).width() / 2) << "the port keeps its width";
    EXPECT_GT(at(1005).left(), at(1004).right()) << "the button follows its field";
    if (!pageWidth) {
      int room = top->width();
      d.MoveWindow(0, 0, room + 120, top->height());
      LayoutProblems(d);
      EXPECT_EQ(at(1006).right(), at(1001).right()) << "wider, they still end at one x";
      EXPECT_GT(at(1006).width(), at(1002).width() * 2);
    }
  }
}

// The fields under one another in a column take one width, whatever their template widths,
// typing limits and items would give each, in the page's grid and a group's; short fields of
// about one width share theirs, and a much shorter one keeps its own.
TEST_F(FormLayout, FieldsOfOneColumnTakeOneWidthWhateverTheirLimitsAndItems) {
  RegisterDialogs({{990110, L"Pane", {{1, Ctl::Placeholder, L"", kStretch, 300, 200}}},
                   {990111,
                    L"",
                    {{IDC_STATIC, Ctl::Text, L"Filter type"},
                     {1001, Ctl::DropList, L"", 0, 20},
                     {IDC_STATIC, Ctl::Text, L"Filter pattern"},
                     {1002, Ctl::Combo, L"", 0, 34},
                     {IDC_STATIC, Ctl::Text, L"Description"},
                     {1003, Ctl::Edit, L"", 0, 40},
                     {IDC_STATIC, Ctl::Text, L"Wait for scanning"},
                     {1004, Ctl::Number, L"", 0, 6},
                     {IDC_STATIC, Ctl::Text, L"seconds", kSameRow},
                     {IDC_STATIC, Ctl::Text, L"Discard over"},
                     {1005, Ctl::Number, L"", 0, 8},
                     {IDC_STATIC, Ctl::Text, L"KB", kSameRow},
                     {IDC_STATIC, Ctl::Text, L"Signatures"},
                     {1007, Ctl::Edit, L"", kReadOnly, 5},
                     {IDC_STATIC, Ctl::Text, L"Mail filters", kSameRow},
                     {1008, Ctl::Edit, L"", kReadOnly | kSameRow, 5},
                     {IDC_STATIC, Ctl::Text, L"Level"},
                     {1006, Ctl::Number, L"", 0, 2},
                     {IDC_STATIC, Ctl::Group, L"Defaults"},
                     {IDC_STATIC, Ctl::Text, L"Default language"},
                     {1011, Ctl::DropList, L"", 0, 24},
                     {IDC_STATIC, Ctl::Text, L"Display verified code"},
                     {1012, Ctl::DropList, L"", 0, 24},
                     {IDC_STATIC, Ctl::EndGroup}}},
                   {990112,
                    L"Pairs",
                    {{IDC_STATIC, Ctl::Group, L"Account"},
                     {IDC_STATIC, Ctl::Text, L"Create date"},
                     {1013, Ctl::Edit, L"", kReadOnly, 22},
                     {IDC_STATIC, Ctl::Text, L"Last visit", kSameRow},
                     {1014, Ctl::Edit, L"", kReadOnly | kSameRow, 22},
                     {IDC_STATIC, Ctl::Text, L"Password changed"},
                     {1015, Ctl::Edit, L"", kReadOnly, 22},
                     {IDC_STATIC, Ctl::EndGroup},
                     {IDC_STATIC, Ctl::Group, L"Bindings"},
                     {IDC_STATIC, Ctl::Text, L"WeChat ID"},
                     {1016, Ctl::Edit, L"", kReadOnly, 30},
                     {IDC_STATIC, Ctl::EndGroup},
                     {IDC_STATIC, Ctl::Group, L"Server"},
                     {IDC_STATIC, Ctl::Text, L"Host"},
                     {1021, Ctl::Edit, L"", 0, 24},
                     {IDC_STATIC, Ctl::Text, L"Port", kSameRow},
                     {1022, Ctl::Number, L"", kSameRow, 6},
                     {IDC_STATIC, Ctl::EndGroup}}}});
  CDialog host(990110);
  ASSERT_TRUE(host.Create());
  CFormView view(990111);
  ASSERT_TRUE(view.Create(&host, 1));
  PumpMessages();  // what building the view posted, delivered before the first fill
  // what a page's first fill gives its fields before it is shown
  view.SetItemLimitText(1002, 32);
  view.SetItemLimitText(1003, 64);
  view.SetItemLimitText(1004, 4);
  view.ComboAddString(1001, L"File name");
  view.ComboAddString(1011, L"Deutsch");
  view.ComboAddString(1012, L"When an error occurs, show the verified code");
  host.SetWindowSize(1200, 500);
  host.ShowWindow(true);
  auto problems = LayoutProblems(host);
  EXPECT_TRUE(problems.empty()) << Join(problems);
  QWidget* top = view.GetImpl()->widget;
  auto at = [&](int id) {
    QWidget* w = view.GetImpl()->Item(id);
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
  };
  const QRect first = at(1001);
  for (int id : {1002, 1003, 1011, 1012}) {
    EXPECT_EQ(at(id).left(), first.left()) << "field " << id;
    EXPECT_EQ(at(id).width(), first.width()) << "field " << id;
  }
  EXPECT_GE(
      first.width(),
      QFontMetrics(top->font()).horizontalAdvance("When an error occurs, show the verified code"))
      << "the widest item shows whole";
  EXPECT_EQ(at(1004).width(), at(1005).width()) << "short fields of about one width share it";
  EXPECT_EQ(at(1007).width(), at(1005).width()) << "also one with a second pair after it";
  EXPECT_GT(at(1008).left(), at(1007).right()) << "which follows it";
  EXPECT_EQ(at(1004).left(), first.left());
  EXPECT_LT(at(1005).width(), first.width() / 2) << "and stay short";
  EXPECT_LT(at(1006).width(), at(1004).width()) << "a much shorter one keeps its width";

  // a cramped pane narrows the long fields before the view scrolls sideways
  host.SetWindowSize(1200 - (top->width() - top->sizeHint().width()) - 30, 500);
  LayoutProblems(host);
  auto* area = qobject_cast<QScrollArea*>(top->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_LT(at(1003).width(), first.width());
  EXPECT_EQ(at(1003).right(), at(1001).right());
  EXPECT_TRUE(LayoutProblems(view).empty()) << Join(LayoutProblems(view));

  // a field with a second pair after it takes the width of its grid's long fields; a host
  // beside its port, alone in its group, keeps its own
  CDialog pairs(990112);
  ASSERT_TRUE(pairs.Create());
  problems = LayoutProblems(pairs);
  EXPECT_TRUE(problems.empty()) << Join(problems);
  auto in = [&](int id) {
    QWidget* w = pairs.GetImpl()->Item(id);
    return QRect(w->mapTo(pairs.GetImpl()->widget, QPoint(0, 0)), w->size());
  };
  EXPECT_EQ(in(1013).width(), in(1015).width());
  EXPECT_EQ(in(1015).width(), in(1016).width());
  EXPECT_GT(in(1014).left(), in(1013).right()) << "the second pair follows its field";
  EXPECT_LT(in(1021).width(), in(1016).width());
}

// A content box or list marked to take the spare height takes the room a grown window gives
// it, both ways, with or without a label; a box of a fixed size keeps it.
TEST_F(FormLayout, BoxesThatTakeTheSpareHeightTakeTheWindowsRoom) {
  struct Case {
    const char* what;
    Ctl kind;
    bool labelled;
    unsigned hints;
    bool grows;
  };
  const Case cases[] = {
      {"labelled content box", Ctl::MultiEdit, true, kStretch | kVScroll, true},
      {"content box", Ctl::MultiEdit, false, kStretch, true},
      {"list", Ctl::ListBox, false, kStretch, true},
      {"labelled list", Ctl::ListBox, true, kStretch, true},
      {"fixed content box", Ctl::MultiEdit, true, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogDef def{990200 + n++, L"Room", {}};
    def.controls.push_back({IDC_STATIC, Ctl::Text, L"Subject"});
    def.controls.push_back({1001, Ctl::Edit, L"", 0, 40});
    if (c.labelled) def.controls.push_back({IDC_STATIC, Ctl::Text, L"Content"});
    def.controls.push_back({1002, c.kind, L"", c.hints, 40, 6});
    CDialog d(def.id);
    ASSERT_TRUE(OpenTidy(def, d));
    QWidget* box = d.GetImpl()->Item(1002);
    const QSize before = box->size();
    QWidget* top = d.GetImpl()->widget;
    d.MoveWindow(0, 0, top->width() + 200, top->height() + 150);
    LayoutProblems(d);
    if (c.grows) {
      EXPECT_GE(box->width(), before.width() + 150);
      EXPECT_GE(box->height(), before.height() + 100);
    } else {
      EXPECT_EQ(box->height(), before.height());
    }
  }
}

// A wrapped text breaks between its phrases, never inside a "Name:value" pair, at any width,
// and reads back as it was set.
TEST_F(FormLayout, AWrappedTextKeepsItsPairsWhole) {
  const std::wstring line = L"Total:40 (Normal:33, Pause:3, Disabled:4, Pending:0, Expired: 0)";
  DialogDef def{990300, L"Counters", {{1001, Ctl::Text, L"Total:0", kWrap}}};
  CDialog d(def.id);
  ASSERT_TRUE(OpenTidy(def, d));
  d.SetDlgItemText(1001, line);
  EXPECT_EQ(d.GetDlgItemText(1001), line);
  auto* label = qobject_cast<QLabel*>(d.GetImpl()->Item(1001));
  ASSERT_NE(label, nullptr);
  const QFontMetrics fm(label->font());
  for (int width = fm.horizontalAdvance("Total:40 (Normal:33,"); width < fm.horizontalAdvance(Q(line));
       width += 7) {
    QTextLayout layout(label->text(), label->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      l.setLineWidth(width);
      QString shown = label->text().mid(l.textStart(), l.textLength()).trimmed();
      EXPECT_FALSE(shown.endsWith(':')) << "at " << width << ": " << shown.toStdString();
    }
    layout.endLayout();
  }
}

TEST_F(FormLayout, InlineFieldsAfterCheckBoxesOfOneColumnStartAtOneX) {
  int rows = 0;
  for (int id : RegisteredDialogIds()) {
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    QWidget* top = d.GetImpl()->widget;
    LayoutProblems(d);
    Edges columns;
    for (auto* b : top->findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
      QBoxLayout* row = b->isVisibleTo(top) ? RowOf(b) : nullptr;
      if (!row || row->direction() != QBoxLayout::LeftToRight) continue;
      auto shown = Shown(row, top);
      if (shown.size() < 2 || shown[0] != b || !std::any_of(shown.begin() + 1, shown.end(), IsFieldWidget))
        continue;
      ++rows;
      columns[ColumnOf(top, b)].emplace(shown[1]->mapTo(top, QPoint(0, 0)).x(), W(b->text()));
    }
    ExpectOneEdgePerColumn(columns, "template " + std::to_string(id),
                           "what follows a check box starts at");
    d.DestroyWindow();
  }
  EXPECT_GT(rows, 20) << "the rows were found";
}

// Shows every node view of a super administrator's connection window in a laptop-sized main
// frame (registry of its own), one at a time; returns how many there were.
int ForEachNodeView(const char* name,
                    const std::function<void(CMDIFrameWnd&, CChildFrame&, int, CWnd*)>& check) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  int shown = 0;
  {
    CMDIFrameWnd frame;
    EXPECT_TRUE(frame.LoadFrame(128));
    frame.SetWindowSize(1366, 700);
    frame.ShowWindow(true);
    auto* child = new CChildFrame;
    EXPECT_TRUE(child->Create(&frame, 129));
    child->m_data.adminType = 1;
    child->ShowMaximized();
    child->GetLeftView().FillTree();
    for (int node = 0; node < 100; ++node) {
      CWnd* view = child->GetNodeView(node);
      if (!view) continue;
      ++shown;
      child->ShowNode(node);
      check(frame, *child, node, view);
    }
    delete child;
  }
  std::filesystem::remove_all(dir);
  return shown;
}

// How a row of buttons sits in its row: at its right end, at its left, or both (a full row, or
// one split into a left and a right part, which says nothing).
enum class Sits { Right, Left, Either };
Sits ButtonRowSits(QBoxLayout* row, QWidget* top) {
  auto shown = Shown(row, top);
  QRect room = row->geometry();
  int left = shown.front()->geometry().left(), right = shown.back()->geometry().right();
  for (size_t i = 1; i < shown.size(); ++i)
    if (shown[i]->geometry().left() - shown[i - 1]->geometry().right() > row->spacing() + 2)
      return Sits::Either;
  bool atLeft = left <= room.left() + 1, atRight = right >= room.right() - 1;
  return atLeft == atRight ? Sits::Either : atRight ? Sits::Right : Sits::Left;
}

// Where a row of buttons stands in its grid: under a list (it acts on the list), closing its
// page or group box (it acts on the fields above it), or heading controls that follow it.
enum class RowKind { UnderList, Closes, Heads };
RowKind KindOf(QBoxLayout* row, QWidget* page) {
  auto* grid = qobject_cast<QGridLayout*>(row->parent());
  if (!grid) return RowKind::Closes;
  int at, c, rs, cs;
  grid->getItemPosition(grid->indexOf(row), &at, &c, &rs, &cs);
  int aboveRow = -1;
  bool underList = false, follows = false;
  auto isList = [](QWidget* w) {
    return qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QScrollArea*>(w);
  };
  for (int n = 0; n < grid->count(); ++n) {
    int r;
    grid->getItemPosition(n, &r, &c, &rs, &cs);
    QLayoutItem* item = grid->itemAt(n);
    std::vector<QWidget*> shown;
    if (item->widget() && item->widget()->isVisibleTo(page)) shown.push_back(item->widget());
    if (item->layout()) shown = Shown(item->layout(), page);
    if (shown.empty()) continue;
    if (r < at && r > aboveRow)
      aboveRow = r, underList = std::any_of(shown.begin(), shown.end(), isList);
    if (r > at && std::any_of(shown.begin(), shown.end(), [](QWidget* w) {
          return !qobject_cast<QGroupBox*>(w);
        }))
      follows = true;
  }
  if (underList) return RowKind::UnderList;
  return follows ? RowKind::Heads : RowKind::Closes;
}

// The rows of buttons of a page: rows that hold only buttons.
struct ButtonRow {
  Sits sits;
  RowKind kind;
  std::wstring first;
};
std::vector<ButtonRow> ButtonRows(QWidget* page) {
  std::vector<ButtonRow> out;
  std::set<QBoxLayout*> seen;
  for (auto* b : page->findChildren<QPushButton*>()) {
    QBoxLayout* row = b->isVisibleTo(page) ? RowOf(b) : nullptr;
    if (!row || !seen.insert(row).second) continue;
    auto shown = Shown(row, page);
    if (std::all_of(shown.begin(), shown.end(),
                    [](QWidget* w) { return qobject_cast<QPushButton*>(w) != nullptr; }))
      out.push_back({ButtonRowSits(row, page), KindOf(row, page), W(b->text())});
  }
  return out;
}

// Pages shown side by side (the tabs of a settings view, the pages of a sheet) place their
// rows of buttons alike: at the right under a list and at the end of a page or group box, at
// the left where the row heads controls after it.
int ExpectRowsSitAlike(const std::vector<QWidget*>& pages, const std::string& where) {
  int rows = 0;
  for (QWidget* p : pages)
    for (auto& r : ButtonRows(p)) {
      if (r.sits == Sits::Either) continue;
      ++rows;
      Sits want = r.kind == RowKind::Heads ? Sits::Left : Sits::Right;
      EXPECT_EQ(r.sits == Sits::Right, want == Sits::Right)
          << where << ": the row of \"" << std::string(r.first.begin(), r.first.end())
          << "\" sits at the " << (r.sits == Sits::Right ? "right" : "left")
          << (r.kind == RowKind::UnderList ? " under a list"
              : r.kind == RowKind::Closes  ? " at the end of its page or group"
                                           : " above the controls it heads");
    }
  return rows;
}

TEST_F(FormLayout, ButtonRowsOfSiblingPagesSitAlike) {
  int sets = 0, rows = 0;
  ForEachNodeView("velmora-layout-rows", [&](CMDIFrameWnd&, CChildFrame&, int node, CWnd* view) {
    for (auto* tabs : view->GetImpl()->widget->findChildren<QTabWidget*>()) {
      std::vector<QWidget*> pages;
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        LayoutProblems(*view);
        pages.push_back(tabs->widget(i));
      }
      rows += ExpectRowsSitAlike(pages, "the tabs of node " + std::to_string(node));
      ++sets;
    }
  });
  EXPECT_GT(sets, 5);

  CDomainSheet s(61364, nullptr);
  s.FillPages(Sample());
  ASSERT_TRUE(s.Create());
  std::vector<QWidget*> pages;
  for (int i = 0; i < s.GetPageCount(); ++i) {
    ASSERT_TRUE(s.SetActivePage(i));
    LayoutProblems(s);
    pages.push_back(s.GetPage(i)->GetImpl()->widget);
  }
  rows += ExpectRowsSitAlike(pages, "the domain sheet");
  EXPECT_GT(rows, 10) << "the rows were found";
}

// Every node view in a connection window of a laptop-sized main frame: the view scrolls when
// it needs more room, so the frame keeps its size and the navigation pane its start width.
TEST_F(FormLayout, EveryNodeViewFitsTheFrameAndLeavesTheNavigationPaneItsWidth) {
  const int shown = ForEachNodeView("velmora-layout-reg", [](CMDIFrameWnd& frame,
                                                             CChildFrame& child, int node,
                                                             CWnd* view) {
    auto problems = LayoutProblems(*view);
    EXPECT_TRUE(problems.empty()) << "node " << node << ":" << Join(problems);
    QWidget* top = frame.GetImpl()->widget;
    EXPECT_LE(top->minimumSizeHint().height(), 728) << "node " << node;
    EXPECT_EQ(top->width(), 1366) << "node " << node;
    EXPECT_EQ(top->height(), 700) << "node " << node;
    EXPECT_GE(child.NavigationPaneWidth(), kNavPaneWidth) << "node " << node;
    // a settings view's pages scroll inside their tabs: its Apply button stays in sight
    if (view->HasItem(1016) && view->GetImpl()->widget->findChild<QTabWidget*>()) {
      QWidget* apply = view->GetImpl()->Item(1016);
      QWidget* viewport = view->GetImpl()->widget->parentWidget();  // the scroll area's
      QRect at(apply->mapTo(viewport, QPoint(0, 0)), apply->size());
      EXPECT_TRUE(viewport->rect().contains(at)) << "node " << node << ": Apply at " << at.y();
    }
  });
  EXPECT_GT(shown, 40);
}

TEST_F(FormLayout, DomainSheetKeepsOneSizeOnAllPagesAndEachPageIsTidy) {
  for (int caption : {61260, 61364}) {  // Add Domain, Modify Domain
    CDomainSheet s(caption, nullptr);
    s.FillPages(Sample());
    ASSERT_TRUE(s.Create());
    ASSERT_EQ(s.GetPageCount(), 16);
    ASSERT_TRUE(s.m_page1.HasItem(1032)) << "the pages are built from their templates";
    auto first = LayoutProblems(s);
    EXPECT_TRUE(first.empty()) << "page 0:" << Join(first);
    CRect size = s.GetWindowRect();
    CRect frame = GetFrameRect(s);
    EXPECT_LE(frame.Height(), AvailableScreenArea().Height()) << "the sheet fits the screen";
    EXPECT_LE(frame.Width(), AvailableScreenArea().Width());
    for (int i = 1; i < 16; ++i) {
      ASSERT_TRUE(s.SetActivePage(i));
      auto problems = LayoutProblems(s);
      EXPECT_TRUE(problems.empty()) << "page " << i << ":" << Join(problems);
      CRect now = s.GetWindowRect();
      EXPECT_EQ(now.Width(), size.Width()) << "page " << i;
      EXPECT_EQ(now.Height(), size.Height()) << "page " << i;
    }
  }
}

TEST_F(FormLayout, SheetPagesChangeByKeyboard) {
  CDomainSheet s(61364, nullptr);
  s.FillPages(Sample());
  ASSERT_TRUE(s.Create());
  constexpr int kTabs = 0x3020;
  struct Walk {
    const wchar_t* keys;
    int item;  // 0: the focus of the sheet; -1: an edit of the first page
    int step;
  };
  const Walk walks[] = {{L"Ctrl+Tab", 0, 1},   {L"Ctrl+Shift+Tab", 0, -1}, {L"Ctrl+PgDown", 0, 1},
                        {L"Ctrl+PgUp", 0, -1}, {L"Ctrl+Tab", -1, 1},       {L"Ctrl+PgDown", -1, 1}};
  for (const Walk& w : walks) {
    ASSERT_TRUE(s.SetActivePage(0));
    std::vector<int> seen;
    for (int n = 0; n < 16; ++n) {
      if (w.item == -1 && s.GetActiveIndex() == 0)
        UiTestScope::SendKeys(s.m_page1, w.keys, 1032);
      else
        UiTestScope::SendKeys(s, w.keys, w.item);
      seen.push_back(s.GetActiveIndex());
    }
    std::vector<int> want;
    for (int n = 1; n <= 16; ++n) want.push_back(((n * w.step) % 16 + 16) % 16);
    if (w.item != -1)
      EXPECT_EQ(seen, want) << std::string(w.keys, w.keys + wcslen(w.keys));
    else
      EXPECT_EQ(seen[0], 1) << "from inside an edit";
  }
  // the arrow keys on the tab row walk to the last page and back, and stop at the ends
  ASSERT_TRUE(s.SetActivePage(0));
  for (int n = 1; n <= 16; ++n) {
    UiTestScope::SendKeys(s, L"Right", kTabs);
    EXPECT_EQ(s.GetActiveIndex(), std::min(n, 15));
  }
  for (int n = 14; n >= -1; --n) {
    UiTestScope::SendKeys(s, L"Left", kTabs);
    EXPECT_EQ(s.GetActiveIndex(), std::max(n, 0));
  }
  UiTestScope::SendKeys(s, L"End", kTabs);
  EXPECT_EQ(s.GetActiveIndex(), 15);
}

TEST_F(FormLayout, SheetOpenedNearTheCornerOfASmallScreenLiesInsideIt) {
  CRect area = AvailableScreenArea();
  ASSERT_LE(area.Height(), 800) << "the offscreen screen is a small one";
  CDialog owner(FindDialogTemplate(141) ? 141 : RegisteredDialogIds().front());
  ASSERT_TRUE(owner.Create());
  owner.MoveWindow(area.left, area.top, 240, 160);
  owner.ShowWindow(true);
  CDomainSheet s(61364, nullptr);
  s.FillPages(Sample());
  ASSERT_TRUE(s.Create(&owner));
  CRect placed;
  ui.OnModal([&](CDialog& d) { placed = GetFrameRect(d); });
  s.DoModal();
  ASSERT_GT(placed.Width(), 0);
  EXPECT_GE(placed.left, area.left);
  EXPECT_GE(placed.top, area.top) << "the title bar is on the screen";
  EXPECT_LE(placed.right, area.right);
  EXPECT_LE(placed.bottom, area.bottom);
}

// The menu bar: the frame's own menu again once the last child closes, shortcut texts beside
// the items whose resource has one, and no check box on items that cannot be checked.
TEST_F(FormLayout, MenuBarFollowsTheChildrenAndShowsShortcuts) {
  CMDIFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(128));
  frame.OnUpdateCommand(32772, [](CCmdUI& u) { u.Enable(true); });
  auto popups = [&] {
    std::vector<std::wstring> out;
    for (QAction* a : frame.GetImpl()->widget->findChild<QMenuBar*>()->actions())
      out.push_back(W(a->text()));
    return out;
  };
  auto hasWindow = [&] {
    auto p = popups();
    return std::find(p.begin(), p.end(), L"&Window") != p.end();
  };
  EXPECT_FALSE(hasWindow());
  auto* one = new CMDIChildWnd;
  auto* two = new CMDIChildWnd;
  ASSERT_TRUE(one->Create(&frame, 129, L"one"));
  ASSERT_TRUE(two->Create(&frame, 129, L"two"));
  EXPECT_EQ(frame.GetMenuId(), 129);
  EXPECT_TRUE(hasWindow());
  delete two;
  EXPECT_EQ(frame.GetMenuId(), 129) << "the other child is active";
  delete one;
  EXPECT_EQ(frame.GetMenuId(), 128) << "the frame's own menu after the last child closed";
  EXPECT_FALSE(hasWindow());

  QMenuBar* bar = frame.GetImpl()->widget->findChild<QMenuBar*>();
  std::map<std::wstring, QAction*> items;
  for (QAction* pop : bar->actions()) {
    emit pop->menu()->aboutToShow();
    for (QAction* a : pop->menu()->actions())
      items[W(a->text() + "\t" + a->shortcut().toString())] = a;
  }
  for (const wchar_t* text : {L"&Content\tF1", L"&Support\tCtrl+F1",
                              L"Check the latest &Version\tF10", L"&Disconnect\tCtrl+D"}) {
    ASSERT_TRUE(items.count(text)) << "shortcut shown beside the item";
    EXPECT_FALSE(items[text]->isCheckable()) << "no check box";
  }
  if (getenv("VELMORA_MENU_PNG")) {
    QMenu* help = bar->actions().back()->menu();
    help->adjustSize();
    help->grab().save(getenv("VELMORA_MENU_PNG"));
  }
}

// A view in its pane: on a narrow pane its long fields and buttons give way before it scrolls
// sideways; buttons beside a list stand in a column at the list's top; a row with a check box
// is as high as the box; a view that packs to the top keeps its closing buttons (Apply and
// Reset) at its lower-right corner.
TEST_F(FormLayout, AViewGivesWayInItsPaneAndKeepsItsButtonsInPlace) {
  RegisterDialogs({{990101, L"Pane", {{1, Ctl::Placeholder, L"", kStretch, 300, 200}}},
                   {990102,
                    L"",
                    {{IDC_STATIC, Ctl::Text, L"Sender"},
                     {11, Ctl::Edit, L"", 0, 22},
                     {IDC_STATIC, Ctl::Text, L"Receiver", kSameRow},
                     {12, Ctl::Edit, L"", kSameRow, 22},
                     {13, Ctl::Button, L"Search", kSameRow},
                     {14, Ctl::ReportList, L"", kStretch | kCheckBoxes, 300, 120},
                     {15, Ctl::Button, L"Up", kSameRow},
                     {16, Ctl::Button, L"Down", kSameRow},
                     {17, Ctl::Button, L"Add"},
                     {18, Ctl::Button, L"Modify", kSameRow},
                     {19, Ctl::Button, L"Delete", kSameRow},
                     {20, Ctl::Button, L"Import", kSameRow},
                     {21, Ctl::Button, L"Refresh", kSameRow | kRight}}},
                   {990103,
                    L"",
                    {{IDC_STATIC, Ctl::Text, L"Host"},
                     {31, Ctl::Edit, L""},
                     {1016, Ctl::Button, L"Apply"},
                     {1031, Ctl::Button, L"Reset", kSameRow}}}});
  CDialog host(990101);
  ASSERT_TRUE(host.Create());
  CFormView view(990102);
  ASSERT_TRUE(view.Create(&host, 1));
  view.SetItemLimitText(11, 64);
  CListCtrl list(view, 14);
  list.InsertColumn(0, L"Field", LVCFMT_LEFT, 120);
  list.InsertItem(0, L"Name");
  host.SetWindowSize(1200, 500);
  host.ShowWindow(true);
  LayoutProblems(host);
  QWidget* top = view.GetImpl()->widget;
  auto at = [&](CWnd& w, int id) {
    QWidget* c = w.GetImpl()->Item(id);
    return QRect(c->mapTo(w.GetImpl()->widget, QPoint(0, 0)), c->size());
  };
  const int roomy = at(view, 11).width();
  EXPECT_GT(roomy, at(view, 12).width()) << "the field's typing limit widens it where there is room";
  EXPECT_EQ(at(view, 15).top(), at(view, 14).top()) << "Up at the list's top";
  EXPECT_GT(at(view, 16).top(), at(view, 15).bottom()) << "Down under Up";
  EXPECT_EQ(at(view, 16).left(), at(view, 15).left());
  auto* rows = static_cast<QTreeView*>(view.GetImpl()->Item(14));
  EXPECT_GE(rows->visualRect(rows->model()->index(0, 0)).height(),
            rows->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, rows))
      << "the row shows its check box whole";

  host.SetWindowSize(560, 500);
  LayoutProblems(host);
  auto* area = qobject_cast<QScrollArea*>(top->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "the view fits " << area->width();
  EXPECT_LT(at(view, 11).width(), roomy) << "the long field gave way";
  EXPECT_TRUE(LayoutProblems(view).empty()) << Join(LayoutProblems(view));

  CDialog settingsHost(990101);
  ASSERT_TRUE(settingsHost.Create());
  CFormView settings(990103);
  ASSERT_TRUE(settings.Create(&settingsHost, 1));
  settingsHost.SetWindowSize(700, 500);
  settingsHost.ShowWindow(true);
  LayoutProblems(settingsHost);
  QWidget* s = settings.GetImpl()->widget;
  EXPECT_GT(at(settings, 1016).bottom(), s->height() - 24) << "Apply at the foot of the view";
  EXPECT_GT(at(settings, 1031).right(), s->width() - 24) << "Reset at its right";
  EXPECT_EQ(at(settings, 1016).top(), at(settings, 1031).top());
}

}  // namespace
