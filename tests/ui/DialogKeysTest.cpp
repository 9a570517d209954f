// Every registered form shown as a dialog and as a page inside one: Escape cancels the dialog
// from a focused control of each kind (but for an open drop-down list and a label edit, which
// take the key first), Enter presses its default button, and every read-only field is drawn
// as the platform draws read-only fields.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "admin/AdminMain.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabRows.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

class DialogKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAdminResources();
    RegisterAdminAreas();
  }
  UiTestScope ui;
};

// A form as a dialog that counts how it ended.
class Probe : public CDialog {
 public:
  using CDialog::CDialog;
  int cancels = 0, oks = 0;

 protected:
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
};

const char* KindName(Ctl k) {
  switch (k) {
    case Ctl::Edit: return "edit";
    case Ctl::Password: return "password";
    case Ctl::Number: return "number";
    case Ctl::MultiEdit: return "multi-line edit";
    case Ctl::Check: return "check box";
    case Ctl::Radio: return "radio button";
    case Ctl::Button: return "button";
    case Ctl::DefButton: return "default button";
    case Ctl::Combo: return "combo";
    case Ctl::DropList: return "drop-down list";
    case Ctl::ListBox: return "list box";
    case Ctl::ReportList: return "report list";
    case Ctl::Tree: return "tree";
    case Ctl::Date: return "date";
    case Ctl::Time: return "time";
    case Ctl::Tab: return "tab bar";
    case Ctl::Link: return "link";
    case Ctl::TextView: return "text view";
    default: return "other";
  }
}

// Shown and active, as the window system leaves a dialog that opened.
QWidget* ShowActive(CDialog& d) {
  QWidget* w = d.GetImpl()->widget;
  w->show();
  QApplication::setActiveWindow(w);
  return w;
}

// Fills the control with entries, so that a list or tree has rows to move in and to search.
void Fill(CDialog& d, const CtlDef& c) {
  switch (c.kind) {
    case Ctl::ReportList: {
      CListCtrl list(d, c.id);
      list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
      list.InsertItem(0, L"alpha");
      list.InsertItem(1, L"beta");
      break;
    }
    case Ctl::Tree: {
      CTreeCtrl tree(d, c.id);
      HTREEITEM top = tree.InsertItem(L"alpha");
      tree.InsertItem(L"beta", top);
      tree.SelectItem(top);
      break;
    }
    case Ctl::Combo:
    case Ctl::DropList:
    case Ctl::ListBox:
    case Ctl::Tab:  // a tab control takes its tabs as a combo takes strings
      d.ComboAddString(c.id, L"alpha");
      d.ComboAddString(c.id, L"beta");
      d.SelectComboItem(c.id, 0);
      break;
    default: break;
  }
}

// The first control of each kind that takes the focus, in the form's order.
std::map<Ctl, const CtlDef*> FocusableKinds(const DialogDef& def) {
  std::map<Ctl, const CtlDef*> kinds;
  for (const CtlDef& c : def.controls) {
    if (c.id == IDC_STATIC || (c.hints & (kHidden | kDisabled))) continue;
    switch (c.kind) {
      case Ctl::Text:
      case Ctl::Group:
      case Ctl::EndGroup:
      case Ctl::Picture:
      case Ctl::Progress:
      case Ctl::Custom:
      case Ctl::Placeholder: continue;
      default: kinds.emplace(c.kind, &c);
    }
  }
  return kinds;
}

enum { kHostForm = 9601, kPagePlace = 13 };

// A page of a form inside a dialog, as tab pages and the service dialog's pages are.
struct Page : CDialog {
  explicit Page(int id) : CDialog(id) {}
  bool Make(CWnd* host) {
    if (!CreateChildIn(host, kPagePlace)) return false;
    BuildControls(*FindDialogTemplate(TemplateId()));
    return true;
  }
};

void RegisterHostForm() {
  RegisterDialogs({{kHostForm,
                    L"Host",
                    {{kPagePlace, Ctl::Placeholder, L"", kStretch},
                     {IDOK, Ctl::DefButton, L"OK"},
                     {IDCANCEL, Ctl::Button, L"Cancel"}}}});
}

// Focuses control c of window w (a tab control by its strip of tabs); false when it takes no
// focus (a read-only text, a link without one).
bool FocusControl(CWnd& w, const CtlDef& c) {
  QWidget* q = w.GetImpl()->Item(c.id);
  if (q && c.kind == Ctl::Tab) q = q->parentWidget()->findChild<TabRows*>();
  if (!q) return false;
  q->setFocus(Qt::TabFocusReason);
  return QApplication::focusWidget() == q || q->isAncestorOf(QApplication::focusWidget());
}

// Every form, shown as a dialog and as a page inside one that keeps Enter to itself (as the
// service dialog's basic page does): Escape in a focused control of each kind cancels the
// dialog.
TEST_F(DialogKeys, EscapeCancelsEveryDialogFromAFocusedControlOfEachKind) {
  RegisterHostForm();
  std::map<Ctl, int> tried;
  for (int id : RegisteredDialogIds()) {
    const DialogDef* def = FindDialogTemplate(id);
    ASSERT_NE(def, nullptr);
    const std::string form = "form " + std::to_string(id) + " \"" +
                             std::string(def->caption.begin(), def->caption.end()) + "\"";
    for (const auto& [kind, c] : FocusableKinds(*def))
      for (bool asPage : {false, true}) {
        Probe d(asPage ? int(kHostForm) : id);
        ASSERT_TRUE(d.Create()) << id;
        Page page(id);
        if (asPage) {
          ASSERT_TRUE(page.Make(&d)) << id;
          page.SetKeySwallow([](unsigned) { return true; });
        }
        CWnd& w = asPage ? static_cast<CWnd&>(page) : d;
        Fill(static_cast<CDialog&>(w), *c);
        ShowActive(d);
        if (FocusControl(w, *c)) {
          ++tried[kind];
          UiTestScope::SendKeysToActiveWindow(L"Escape");
          EXPECT_EQ(d.cancels, 1) << form << (asPage ? " as a page" : "") << ": Escape in its "
                                  << KindName(kind) << " " << c->id;
          EXPECT_EQ(d.oks, 0) << id << " " << c->id;
        }
        page.DestroyWindow();
        d.DestroyWindow();
      }
  }
  for (Ctl k : {Ctl::Edit, Ctl::Number, Ctl::MultiEdit, Ctl::Check, Ctl::Radio, Ctl::Button,
                Ctl::Combo, Ctl::DropList, Ctl::ListBox, Ctl::ReportList, Ctl::Tree, Ctl::Date,
                Ctl::Tab})
    EXPECT_GT(tried[k], 0) << "no form tried with a focused " << KindName(k);
}

enum { kOwnPage = 9602, kOwnList = 10, kOwnTree = 11, kOwnEdit = 12, kOwnReport = 14 };

// A page that keeps Enter and Escape to itself, by its key swallow and its window filter,
// inside a dialog: controls with a use of their own for Escape take it first (an open
// drop-down list closes, a label edit in progress ends), then Escape cancels the dialog from
// each control; Enter stays with the page.
TEST_F(DialogKeys, EscapeFromAPageInsideADialogCancelsTheDialog) {
  RegisterHostForm();
  RegisterDialogs({{kOwnPage,
                    L"",
                    {{kOwnList, Ctl::DropList},
                     {kOwnTree, Ctl::Tree},
                     {kOwnEdit, Ctl::Edit},
                     {kOwnReport, Ctl::ReportList}}}});
  Probe d(kHostForm);
  ASSERT_TRUE(d.Create());
  Page page(kOwnPage);
  ASSERT_TRUE(page.Make(&d));
  page.ComboAddString(kOwnList, L"alpha");
  page.ComboAddString(kOwnList, L"beta");
  CTreeCtrl tree(page, kOwnTree);
  HTREEITEM item = tree.InsertItem(L"Sales");
  CListCtrl list(page, kOwnReport);
  list.InsertColumn(0, L"Address", LVCFMT_LEFT, 100);
  list.InsertItem(0, L"127.0.0.1");
  int filtered = 0;
  page.SetKeySwallow([](unsigned) { return true; });
  page.SetMessageFilter([&](const MSG& m) {
    filtered += m.message == WM_KEYDOWN && m.wParam == 0x1B;
    return m.message == WM_KEYDOWN && (m.wParam == 0x1B || m.wParam == 0x0D);
  });
  ShowActive(d);

  std::optional<std::wstring> ended = L"none";
  tree.OnEndLabelEdit([&](HTREEITEM, const std::optional<std::wstring>& text) {
    ended = text;
    return true;
  });
  ASSERT_TRUE(tree.EditLabel(item));
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(ended, std::nullopt) << "the label edit ended without a text";
  EXPECT_EQ(d.cancels, 0) << "the label edit took Escape";
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(d.cancels, 1) << "then the tree leaves it to the dialog";

  auto* box = qobject_cast<QComboBox*>(page.GetImpl()->Item(kOwnList));
  box->setFocus();
  box->showPopup();
  ASSERT_TRUE(box->view()->isVisible());
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_FALSE(box->view()->isVisible()) << "the list closed";
  EXPECT_EQ(d.cancels, 1) << "the open list took Escape";
  // the offscreen platform gives the activation back to no window when a popup closes
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(d.GetImpl()->widget);
  EXPECT_EQ(QApplication::focusWidget(), box);
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(d.cancels, 2) << "the closed list leaves it to the dialog";

  for (int id : {kOwnEdit, kOwnReport}) {
    page.SetItemFocus(id);
    UiTestScope::SendKeysToActiveWindow(L"Return");
    EXPECT_EQ(d.oks, 0) << id << ": the page keeps Enter";
    const int before = d.cancels;
    UiTestScope::SendKeysToActiveWindow(L"Escape");
    EXPECT_EQ(d.cancels, before + 1) << id;
  }
  EXPECT_EQ(filtered, 0) << "the page's filter is not asked about Escape";
  // without the page's hold on it, Enter in a field presses the dialog's default button
  page.SetKeySwallow({});
  page.SetMessageFilter({});
  page.SetItemFocus(kOwnEdit);
  UiTestScope::SendKeysToActiveWindow(L"Return");
  EXPECT_EQ(d.oks, 1);
  page.DestroyWindow();
}

// The colour a field is drawn on, read from its picture inside the frame.
QColor DrawnBackground(QWidget* field) {
  const QImage img = field->grab().toImage();
  return img.pixelColor(img.width() / 2, img.height() / 2);
}

// A field of a template that the user cannot type into is drawn on the window's colour, as
// the platform draws read-only fields, not white like an editable one.
TEST_F(DialogKeys, EveryReadOnlyFieldIsDrawnReadOnly) {
  int fields = 0;
  for (int id : RegisteredDialogIds()) {
    const DialogDef* def = FindDialogTemplate(id);
    std::vector<const CtlDef*> readOnly;
    for (const CtlDef& c : def->controls)
      if ((c.hints & kReadOnly) && !(c.hints & (kHidden | kDisabled)) &&
          (c.kind == Ctl::Edit || c.kind == Ctl::Number || c.kind == Ctl::MultiEdit))
        readOnly.push_back(&c);
    if (readOnly.empty()) continue;
    CDialog d(id);
    ASSERT_TRUE(d.Create()) << id;
    QWidget* top = d.GetImpl()->widget;
    top->setAttribute(Qt::WA_DontShowOnScreen, true);
    top->show();
    QCoreApplication::processEvents();
    const QColor window = top->palette().color(QPalette::Window);
    for (const CtlDef* c : readOnly) {
      ++fields;
      QWidget* w = d.GetImpl()->Item(c->id);
      EXPECT_EQ(DrawnBackground(w).name(), window.name())
          << "form " << id << " field " << c->id << " is drawn as editable";
    }
    d.DestroyWindow();
  }
  EXPECT_GT(fields, 10);
}

}  // namespace
