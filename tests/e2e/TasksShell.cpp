// The shell's tasks: a second connection, leaving a view with unsaved changes (Yes, No, Cancel),
// closing a connection and the program with unsaved changes. They run last: the final one ends
// the program with Exit.
#include "admin/shell/MainFrame.h"
#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"
#include "tests/platform/com/TestProcess.h"

namespace e2e {

namespace {

// SMTP Setup's Max. number of recipients, and where the server keeps it.
constexpr int kSmtpNode = 3, kMaxRecipients = 2045, kReset = 1031;
constexpr char kSavedIn[] = "data/system.cfg";
constexpr char kQuestion[] = "Save the changes?";

bool Saved(Script& s, const std::string& value) {
  return testproc::ReadFile(s.server + kSavedIn).find("<maxrcpttocount>" + value + "<") !=
         std::string::npos;
}

std::string Shown() {
  return OnUi([] {
    auto* e = qobject_cast<QLineEdit*>(FindControl(ViewWidget(kSmtpNode), kMaxRecipients));
    return e ? e->text().toStdString() : std::string("?");
  });
}

bool Modified() {
  return OnUi([] {
    QWidget* b = FindControl(ViewWidget(kSmtpNode), kApply);
    return b && b->isEnabled();
  });
}

int Current() {
  return OnUi([] { return Frame() ? Frame()->CurrentNode() : -1; });
}

// The tree's current item and its one highlighted item are the node's.
bool TreeOn(int node) {
  return OnUi([node] {
    QTreeWidget* t = NavigationTree();
    QTreeWidgetItem* i = NodeItem(node);
    const auto chosen = t ? t->selectedItems() : QList<QTreeWidgetItem*>();
    return t && i && t->currentItem() == i && chosen.size() == 1 && chosen[0] == i;
  });
}

// A click on the node's item, in sight already.
void ClickItem(Script& s, int node) {
  OnUiVoid([node] {
    QTreeWidget* t = NavigationTree();
    if (QTreeWidgetItem* i = t ? NodeItem(node) : nullptr)
      PostMouse(t->viewport(), t->visualItemRect(i).center(), false);
  });
  s.Flush();
}

// The question was asked (once since the last look).
bool Asked(Script& s) {
  int n = 0;
  for (const auto& b : s.boxes) n += b.find(kQuestion) != std::string::npos;
  s.boxes.clear();
  return n == 1;
}

// The save question answered by this key (Y, N, Escape for Cancel) while it lives.
struct AnswerQuestion {
  AnswerQuestion(Script& s, int key) : s_(s) {
    s_.boxAnswer = [key](const std::string& text) {
      return text.find(kQuestion) != std::string::npos ? key : int(Qt::Key_Return);
    };
  }
  ~AnswerQuestion() { s_.boxAnswer = nullptr; }
  Script& s_;
};

// SMTP Setup opened from the tree, Max. number of recipients typed, and the keyboard back in
// the tree by a click on the node's item.
bool ChangeRecipients(Script& s, Task& t, const std::string& value) {
  if (!t.Step(GoTo(s, 0) && GoTo(s, kSmtpNode) && s.Settle(), "open SMTP Setup")) return false;
  if (!t.Quiet("opening SMTP Setup")) return false;
  if (!t.Step(s.TypeInto(View(kSmtpNode), kMaxRecipients, value), "type " + value)) return false;
  if (!t.Step(Modified(), "Apply is not enabled after typing " + value)) return false;
  ClickItem(s, kSmtpNode);
  return t.Step(Current() == kSmtpNode && Modified(), "a click on the shown node changes nothing");
}

std::string MainTitle() {
  return OnUi([] {
    CMainFrame* m = MainFrame();
    QWidget* w = m && m->GetImpl() ? m->GetImpl()->widget.data() : nullptr;
    return w ? w->windowTitle().toStdString() : std::string();
  });
}

QMdiSubWindow* WindowOf(CChildFrame* f) {
  QWidget* w = f && f->GetImpl() ? f->GetImpl()->widget.data() : nullptr;
  for (; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return nullptr;
}

// A click on the close button of the connection's window; a maximised one has its buttons in
// the corner of the main window's menu bar.
bool ClickWindowClose(Script& s) {
  const bool posted = OnUi([] {
    QMdiSubWindow* sub = WindowOf(Frame());
    auto* main = sub ? qobject_cast<QMainWindow*>(sub->window()) : nullptr;
    QWidget* corner = main && main->menuBar() && sub->isMaximized()
                          ? main->menuBar()->cornerWidget(Qt::TopRightCorner)
                          : nullptr;
    if (!corner || !corner->isVisible()) return false;
    QStyleOptionComplex opt;
    opt.initFrom(corner);
    opt.subControls = QStyle::SC_All;
    const QPoint at =
        corner->style()
            ->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, corner)
            .center();
    PostMouseEvent(corner, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    PostMouseEvent(corner, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    return true;
  });
  s.Flush();
  return posted;
}

// Connect > Connect... a second time: the new window opens maximised and the main window's
// title names it once it has logged in. A change in it, then Disconnect and the window's close
// button: Cancel keeps the window with the change; No closes it unsaved and the first window
// is in front.
void SecondConnectionTask(Script& s) {
  Task t(s, "second-connection");
  CChildFrame* first = OnUi([] { return Frame(); });
  const std::string name = "[" + s.user + "@127.0.0.1:" + s.port + "]";
  s.Key(Qt::Key_N, Qt::ControlModifier);
  if (!t.Step(Login(s, s.user, s.password), "log in a second time")) return;
  if (!t.Step(s.WaitFor([first] { return Frame() && Frame() != first; }, 30, "the second window"),
              "a second connection window"))
    return;
  s.Settle();
  t.Step(OnUi([] { return WindowOf(Frame()) && WindowOf(Frame())->isMaximized(); }),
         "the second window opens maximised");
  const std::string title = MainTitle();
  t.Step(title.find(name) != std::string::npos && title.find("Connecting...") == std::string::npos,
         "the main window's title reads \"" + title + "\"");
  // its tree opened all the way, as the first one's: a click on the top, then '*'
  ClickItem(s, 0);
  s.Key(Qt::Key_Asterisk, Qt::NoModifier, "*");
  if (!ChangeRecipients(s, t, "179")) return;
  {
    AnswerQuestion cancel(s, Qt::Key_Escape);
    s.Key(Qt::Key_D, Qt::ControlModifier);
    s.Settle();
  }
  t.Step(Asked(s), "Disconnect with a change asks nothing");
  t.Step(OnUi([first] { return Frame() && Frame() != first; }), "Cancel closed the window");
  t.Step(Shown() == "179" && Modified(), "after Cancel the change is gone: " + Shown());
  {
    AnswerQuestion cancel(s, Qt::Key_Escape);
    t.Step(ClickWindowClose(s), "no close button on the maximised window");
    s.Settle();
  }
  t.Step(Asked(s), "closing the window with a change asks nothing");
  t.Step(OnUi([first] { return Frame() && Frame() != first; }), "Cancel let the window close");
  t.Step(Shown() == "179" && Modified(), "after Cancel at the close the view shows " + Shown());
  {
    AnswerQuestion no(s, Qt::Key_N);
    s.Key(Qt::Key_D, Qt::ControlModifier);
    s.Settle();
  }
  t.Step(Asked(s), "the second Disconnect asks nothing");
  t.Step(OnUi([first] { return Frame() == first; }), "No leaves the second window open");
  t.Step(!Saved(s, "179"), "No saved the change");
  t.Quiet("the second connection");
}

// Down off SMTP Setup with a change, Yes: saved, and the next node shown.
void LeaveYesTask(Script& s) {
  Task t(s, "leave-yes");
  if (!ChangeRecipients(s, t, "175")) return;
  {
    AnswerQuestion yes(s, Qt::Key_Y);
    s.Key(Qt::Key_Down);
    s.Settle();
  }
  t.Step(Asked(s), "leaving with a change asks nothing");
  t.Step(Current() == kSmtpNode + 1 && TreeOn(kSmtpNode + 1),
         "Yes does not go on to the node below");
  t.Step(Saved(s, "175"), std::string(kSavedIn) + " does not hold 175");
  t.Quiet("Yes");
}

// The same, No: not saved, and SMTP Setup opened again shows what the server holds.
void LeaveNoTask(Script& s) {
  Task t(s, "leave-no");
  if (!ChangeRecipients(s, t, "177")) return;
  {
    AnswerQuestion no(s, Qt::Key_N);
    s.Key(Qt::Key_Down);
    s.Settle();
  }
  t.Step(Asked(s), "leaving with a change asks nothing");
  t.Step(Current() == kSmtpNode + 1 && TreeOn(kSmtpNode + 1),
         "No does not go on to the node below");
  t.Step(!Saved(s, "177"), "No saved the change");
  t.Step(GoTo(s, kSmtpNode) && s.Settle(), "open SMTP Setup again");
  t.Step(Shown() == "175" && !Modified(), "opened again it shows " + Shown() + ", not 175");
  t.Quiet("No");
}

// Cancel, by Down and by a click on another node: SMTP Setup stays shown with the change, the
// tree on its node. Reset then drops the change.
void LeaveCancelTask(Script& s) {
  Task t(s, "leave-cancel");
  if (!ChangeRecipients(s, t, "178")) return;
  AnswerQuestion cancel(s, Qt::Key_Escape);
  s.Key(Qt::Key_Down);
  s.Settle();
  t.Step(Asked(s), "Down with a change asks nothing");
  t.Step(Current() == kSmtpNode && TreeOn(kSmtpNode),
         "after Cancel by Down the tree is not on SMTP Setup");
  t.Step(Shown() == "178" && Modified(), "after Cancel by Down the view shows " + Shown());
  ClickItem(s, kSmtpNode - 1);
  s.Settle();
  t.Step(Asked(s), "a click on another node with a change asks nothing");
  t.Step(Current() == kSmtpNode && TreeOn(kSmtpNode),
         "after Cancel by a click the tree is not on SMTP Setup");
  t.Step(Shown() == "178" && Modified(), "after Cancel by a click the view shows " + Shown());
  t.Step(s.ClickIn(View(kSmtpNode), kReset) && s.Settle(), "Reset");
  t.Step(Shown() == "175" && !Modified(), "Reset shows " + Shown());
  t.Quiet("Cancel");
}

void ExitKeys(Script& s) {
  s.Key(Qt::Key_C, Qt::AltModifier);      // the Connect menu
  s.Key(Qt::Key_E, Qt::NoModifier, "e");  // Exit
}

// Connect > Exit with a change, Cancel: the program stays with the change on screen.
void ExitCancelTask(Script& s) {
  Task t(s, "exit-cancel");
  if (!ChangeRecipients(s, t, "176")) return;
  {
    AnswerQuestion cancel(s, Qt::Key_Escape);
    ExitKeys(s);
    s.Settle();
  }
  t.Step(Asked(s), "Exit with a change asks nothing");
  t.Step(OnUi([] { return Frame() != nullptr; }), "Cancel closed the connection");
  t.Step(Current() == kSmtpNode && Shown() == "176" && Modified(),
         "after Cancel the view shows " + Shown());
}

// Connect > Exit again, Yes: the change is saved and the program ends. The program is gone
// before it could be looked at: the script says DONE first, then presses Yes, and the test
// checks the saved value and the program's end.
void ExitYesTask(Script& s) {
  Say("TASK exit-yes BEGIN");
  s.boxes.clear();
  if (Current() != kSmtpNode || !Modified()) {
    Task t(s, "exit-yes-change");
    if (!ChangeRecipients(s, t, "176")) return;
  }
  ExitKeys(s);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool asked = false;
  while (!asked && std::chrono::steady_clock::now() < end) {
    asked = OnUi([] {
      auto* box = qobject_cast<QMessageBox*>(Modal());
      return box && box->text().contains(kQuestion);
    });
    if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!asked) {
    Say("TASK exit-yes RESULT fail Exit with a change asks nothing;");
    return;
  }
  Say("BOX " + std::string(kQuestion));
  Say(std::string("EXIT ") + kSavedIn + " <maxrcpttocount>176<");
  s.afterDone = [] {
    auto* box = qobject_cast<QMessageBox*>(Modal());
    if (QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr)
      PostMouse(yes, yes->rect().center(), false);
  };
}

// After the restart, SMTP Setup shows what Exit saved.
void ExitYesRecheck(Script& s) {
  Task t(s, "exit-yes-after-restart");
  t.Step(GoTo(s, 0) && GoTo(s, kSmtpNode) && s.Settle(), "open SMTP Setup");
  t.Step(Shown() == "176" && !Modified(), "SMTP Setup shows " + Shown() + ", not 176");
  t.Quiet("opening SMTP Setup");
}

}  // namespace

const std::vector<NamedTask>& ShellTasks() {
  static const std::vector<NamedTask> tasks = {
      {"second-connection", SecondConnectionTask},
      {"leave-yes", LeaveYesTask},
      {"leave-no", LeaveNoTask},
      {"leave-cancel", LeaveCancelTask},
      {"exit-cancel", ExitCancelTask},
      {"exit-yes", ExitYesTask, ExitYesRecheck},  // ends the program: the last task
  };
  return tasks;
}

}  // namespace e2e
