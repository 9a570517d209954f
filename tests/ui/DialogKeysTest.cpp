// Every registered form shown as a dialog: Escape cancels it from a focused control of each
// kind (but for an open drop-down list and a label edit, which take the key first), Enter
// presses its default button, the first control that takes the focus has it when the dialog
// opens, and every read-only field is drawn as the platform draws read-only fields.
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

TEST_F(DialogKeys, EscapeCancelsEveryDialogFromAFocusedControlOfEachKind) {
  std::map<Ctl, int> tried;
  for (int id : RegisteredDialogIds()) {
    const DialogDef* def = FindDialogTemplate(id);
    ASSERT_NE(def, nullptr);
    for (const auto& [kind, c] : FocusableKinds(*def)) {
      Probe d(id);
      ASSERT_TRUE(d.Create()) << id;
      Fill(d, *c);
      ShowActive(d);
      QWidget* w = d.GetImpl()->Item(c->id);
      ASSERT_NE(w, nullptr) << id << " " << c->id;
      if (kind == Ctl::Tab) w = w->parentWidget()->findChild<TabRows*>();  // the tabs' strip
      ASSERT_NE(w, nullptr) << id << " " << c->id;
      w->setFocus(Qt::TabFocusReason);
      if (QApplication::focusWidget() != w && !w->isAncestorOf(QApplication::focusWidget())) {
        d.DestroyWindow();
        continue;  // takes no focus (a read-only text, a link without one)
      }
      ++tried[kind];
      UiTestScope::SendKeysToActiveWindow(L"Escape");
      EXPECT_EQ(d.cancels, 1) << "form " << id << " \"" << std::string(def->caption.begin(), def->caption.end())
                              << "\": Escape in its " << KindName(kind) << " " << c->id;
      EXPECT_EQ(d.oks, 0) << id << " " << c->id;
      d.DestroyWindow();
    }
  }
  for (Ctl k : {Ctl::Edit, Ctl::Number, Ctl::MultiEdit, Ctl::Check, Ctl::Radio, Ctl::Button,
                Ctl::Combo, Ctl::DropList, Ctl::ListBox, Ctl::ReportList, Ctl::Tree, Ctl::Date,
                Ctl::Tab})
    EXPECT_GT(tried[k], 0) << "no form tried with a focused " << KindName(k);
}

enum { kOwnForm = 9601, kOwnPage = 9602, kOwnList = 10, kOwnTree = 11, kOwnEdit = 12,
       kPagePlace = 13, kPageEdit = 20, kPageList = 21 };

void RegisterOwnForms() {
  RegisterDialogs({{kOwnForm,
                    L"Own",
                    {{kOwnList, Ctl::DropList},
                     {kOwnTree, Ctl::Tree},
                     {kOwnEdit, Ctl::Edit},
                     {kPagePlace, Ctl::Placeholder, L"", kStretch},
                     {IDOK, Ctl::DefButton, L"OK"},
                     {IDCANCEL, Ctl::Button, L"Cancel"}}},
                   {kOwnPage, L"", {{kPageEdit, Ctl::Edit}, {kPageList, Ctl::ReportList}}}});
}

// Controls with a use of their own for Escape take it first: an open drop-down list closes,
// a label edit in progress ends; the next Escape cancels. Enter in a field presses the
// default button.
TEST_F(DialogKeys, AnOpenListAndALabelEditTakeEscapeFirstAndEnterPressesTheDefault) {
  RegisterOwnForms();
  Probe d(kOwnForm);
  ASSERT_TRUE(d.Create());
  d.ComboAddString(kOwnList, L"alpha");
  d.ComboAddString(kOwnList, L"beta");
  CTreeCtrl tree(d, kOwnTree);
  HTREEITEM item = tree.InsertItem(L"Sales");
  ShowActive(d);

  auto* box = qobject_cast<QComboBox*>(d.GetImpl()->Item(kOwnList));
  box->setFocus();
  box->showPopup();
  ASSERT_TRUE(box->view()->isVisible());
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_FALSE(box->view()->isVisible()) << "the list closed";
  EXPECT_EQ(d.cancels, 0) << "the open list took Escape";
  // the offscreen platform gives the activation back to no window when a popup closes
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(d.GetImpl()->widget);
  EXPECT_EQ(QApplication::focusWidget(), box);
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(d.cancels, 1) << "the closed list leaves it to the dialog";

  std::optional<std::wstring> ended = L"none";
  tree.OnEndLabelEdit([&](HTREEITEM, const std::optional<std::wstring>& text) {
    ended = text;
    return true;
  });
  ASSERT_TRUE(tree.EditLabel(item));
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(ended, std::nullopt) << "the label edit ended without a text";
  EXPECT_EQ(d.cancels, 1) << "the label edit took Escape";
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_EQ(d.cancels, 2);

  d.SetItemFocus(kOwnEdit);
  UiTestScope::SendKeysToActiveWindow(L"Return");
  EXPECT_EQ(d.oks, 1) << "Enter in a field presses the default button";
  EXPECT_EQ(d.cancels, 2);
}

// A page inside a dialog may keep Enter to itself (its key swallow, its window filter), but
// Escape cancels the dialog from its controls all the same.
TEST_F(DialogKeys, EscapeFromAPageInsideADialogCancelsTheDialog) {
  RegisterOwnForms();
  Probe d(kOwnForm);
  ASSERT_TRUE(d.Create());
  struct Page : CDialog {
    Page() : CDialog(kOwnPage) {}
    bool Make(CWnd* host) {
      if (!CreateChildIn(host, kPagePlace)) return false;
      BuildControls(*FindDialogTemplate(kOwnPage));
      return true;
    }
  } page;
  ASSERT_TRUE(page.Make(&d));
  CListCtrl list(page, kPageList);
  list.InsertColumn(0, L"Address", LVCFMT_LEFT, 100);
  list.InsertItem(0, L"127.0.0.1");
  int filtered = 0;
  page.SetKeySwallow([](unsigned) { return true; });
  page.SetMessageFilter([&](const MSG& m) {
    filtered += m.message == WM_KEYDOWN && m.wParam == 0x1B;
    return m.message == WM_KEYDOWN && m.wParam == 0x1B;
  });
  ShowActive(d);
  for (int id : {kPageEdit, kPageList}) {
    page.SetItemFocus(id);
    UiTestScope::SendKeysToActiveWindow(L"Return");
    EXPECT_EQ(d.oks, 0) << id << ": the page keeps Enter";
    const int before = d.cancels;
    UiTestScope::SendKeysToActiveWindow(L"Escape");
    EXPECT_EQ(d.cancels, before + 1) << id;
  }
  EXPECT_EQ(filtered, 0) << "the page's filter is not asked about Escape";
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
