// The first field gets the keyboard: a dialog, sheet or wizard page that opens in the
// program's own loop has the focus on its first control, whether a button, a menu command,
// a key or a double click opened it, and on every opening. No test scope runs here: the
// dialogs and the menu run their own loops, and the input is delivered as the window system
// delivers it, to the focus of the active window once that window is active.
#include <gtest/gtest.h>

#include <functional>

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/Wnd.h"

namespace {

enum {
  kHostForm = 9501, kNameForm = 9502, kMoreForm = 9503,
  kList = 50, kAdd = 51, kName = 60, kFullName = 61, kAlias = 70, kEnabled = 71
};

void RegisterFocusTemplates() {
  RegisterDialogs({
      {kHostForm, L"Host", {{kList, Ctl::ReportList, L"", kStretch}, {kAdd, Ctl::Button, L"Add"}}},
      {kNameForm,
       L"General",
       {{IDC_STATIC, Ctl::Text, L"Group name"},
        {kName, Ctl::Edit},
        {IDC_STATIC, Ctl::Text, L"Full name"},
        {kFullName, Ctl::Edit},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},
      {kMoreForm,
       L"Members",
       {{IDC_STATIC, Ctl::Text, L"Alias"}, {kAlias, Ctl::Edit}, {kEnabled, Ctl::Check, L"On"}}},
  });
}

// Key presses where the window system delivers them: the focus widget of the active window,
// or the active window itself when nothing in it has the focus (the key is then lost).
void TypeAtActiveWindow(const std::wstring& keys, bool named = false) {
  auto deliver = [](int key, Qt::KeyboardModifiers mods, const QString& text) {
    QPointer<QWidget> to = QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : QApplication::activeWindow();
    if (!to) return;
    QKeyEvent over(QEvent::ShortcutOverride, key, mods, text);
    QApplication::sendEvent(to, &over);
    if (!to) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    if (!to) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
  };
  if (named) {
    const QKeyCombination k = QKeySequence(Q(keys))[0];
    deliver(k.key(), k.keyboardModifiers(), WindowSystemKeyText(k.key(), k.keyboardModifiers()));
    return;
  }
  for (wchar_t ch : keys) {
    int key;
    Qt::KeyboardModifiers mods;
    KeyOfCharacter(ch, key, mods);
    deliver(key, mods, QString(QChar(char16_t(ch))));
  }
}

void Click(QWidget* w, QPoint at, bool twice = false) {
  auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (!twice) return;
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
}

enum class Opener { Button, Menu, Key, DoubleClick };
enum class Kind { Dialog, Sheet, Wizard };

const char* Name(Opener o) {
  switch (o) {
    case Opener::Button: return "a button";
    case Opener::Menu: return "a menu command";
    case Opener::Key: return "Enter in a list";
    default: return "a double click";
  }
}
const char* Name(Kind k) {
  return k == Kind::Dialog ? "dialog" : k == Kind::Sheet ? "sheet" : "wizard";
}

class FirstFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFocusTemplates();
    ASSERT_TRUE(host.Create());
    CListCtrl list(host, kList);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    list.InsertItem(0, L"sales");
    host.ShowWindow(true);
    host.OnCommand(kAdd, [this] {
      if (opener != Opener::Menu || TrackPopupMenu({{1, L"Add group..."}}, &host) == 1) Open();
    });
    list.OnDblClick([this](int) { Open(); });
    list.OnKeyMessage([this](const MSG& m) {
      if (m.message != WM_KEYDOWN || m.wParam != 0x0D) return false;
      Open();
      return true;
    });
  }
  void TearDown() override { host.DestroyWindow(); }

  // The dialog of the kind under test, modal in the program's own loop.
  void Open() {
    CDialog plain(kNameForm, &host);
    CPropertyPage first(kNameForm), more(kMoreForm);  // they outlive the sheet
    CPropertySheet sheet(L"Add Group", &host);
    sheet.AddPage(&first);
    sheet.AddPage(&more);
    if (kind == Kind::Wizard) sheet.SetWizardMode();
    CDialog& d = kind == Kind::Dialog ? plain : sheet;
    shown = &d;
    page = kind == Kind::Dialog ? static_cast<CWnd*>(&plain) : &first;
    second = &more;
    d.DoModal();
    shown = nullptr;
    typed.push_back(page->GetDlgItemText(kName));
    if (kind == Kind::Wizard) typed.push_back(more.GetDlgItemText(kAlias));
  }

  // Opens the dialog as the opener does, types into it once it is active, and closes it
  // with Escape; false when something did not come within five seconds.
  bool Run() {
    typed.clear();
    QApplication::setActiveWindow(host.GetImpl()->widget);  // where the user works
    QEventLoop loop;
    QElapsedTimer since;
    since.start();
    int step = 0;
    bool ok = true;
    // the opening runs the dialog's loop inside it, where the script's own timer goes on
    QTimer::singleShot(0, [&] {
      step = 1;
      QWidget* view = host.GetImpl()->Item(kList);
      auto* tree = qobject_cast<QAbstractItemView*>(view);
      switch (opener) {
        case Opener::Button:
        case Opener::Menu: {
          QWidget* b = host.GetImpl()->Item(kAdd);
          Click(b, b->rect().center());  // the dialog's loop runs inside
          break;
        }
        case Opener::Key:
          view->setFocus(Qt::MouseFocusReason);
          TypeAtActiveWindow(L"Return", true);
          break;
        case Opener::DoubleClick: {
          const QRect row = tree->visualRect(tree->model()->index(0, 0));
          Click(tree->viewport(), row.center(), true);
          break;
        }
      }
      step = 9;  // the dialog has closed
      loop.quit();
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (since.elapsed() > 5000) {
        ok = false;
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        if (shown) shown->EndDialog(IDCANCEL);
        loop.quit();
        return;
      }
      QWidget* active = QApplication::activeWindow();
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        // the menu has the keyboard while it is open
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(menu, &down);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(menu, &enter);
        return;
      }
      if (!shown || !active || active != shown->GetImpl()->widget.data()) return;
      if (step == 1) {  // typed at once, as soon as the dialog is active
        TypeAtActiveWindow(L"sales");
        step = 2;
        if (kind == Kind::Wizard) {
          shown->ClickItem(ID_WIZNEXT);
          TypeAtActiveWindow(L"team");
        }
        TypeAtActiveWindow(L"Escape", true);
      }
    });
    tick.start(5);
    loop.exec();
    return ok;
  }

  CDialog host{kHostForm};
  Opener opener = Opener::Button;
  Kind kind = Kind::Dialog;
  CDialog* shown = nullptr;
  CWnd* page = nullptr;
  CWnd* second = nullptr;
  std::vector<std::wstring> typed;
};

TEST_F(FirstFocus, TextTypedAtOnceLandsInTheFirstFieldOnEveryOpening) {
  for (Kind k : {Kind::Dialog, Kind::Sheet, Kind::Wizard})
    for (Opener o : {Opener::Button, Opener::Menu, Opener::Key, Opener::DoubleClick})
      for (int opening = 1; opening <= 2; ++opening) {
        kind = k;
        opener = o;
        const std::string what = std::string(Name(k)) + " opened by " + Name(o) + ", opening " +
                                 std::to_string(opening);
        ASSERT_TRUE(Run()) << what << ": the dialog never came or never closed";
        std::vector<std::wstring> want{L"sales"};
        if (k == Kind::Wizard) want.push_back(L"team");  // the next page's first field too
        EXPECT_EQ(typed, want) << what;
      }
}

}  // namespace
