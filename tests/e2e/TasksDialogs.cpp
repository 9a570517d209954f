// The dialogs that are the largest on a laptop's screen, each opened as the administrator opens
// it and looked at page by page by the layout check, then cancelled: nothing is changed. The
// run takes this task on both screens (1366x768 with the others, 1280x800 alone).
#include <QtWidgets>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace services {
constexpr int kNode = 2, kList = 1015, kSetup = 2209, kTabs = 2206;
}
namespace greylist {
constexpr int kNode = 27, kHosts = 1910;
}
namespace userstats {
constexpr int kNode = 47, kList = 1060, kSearch = 1815, kView = 1806;
}
namespace ntimport {
constexpr int kPath = 1558;
}

// The dialog in front, a sheet or a wizard too (not a message box).
QWidget* Front() {
  QWidget* m = Modal();
  return m && !qobject_cast<QMessageBox*>(m) ? m : nullptr;
}
bool WaitFront(Script& s) {
  return s.WaitFor([] { return Front() != nullptr; }, 30, "a dialog");
}

// The largest stack of the dialog in front (a sheet's, a tab control's).
QStackedWidget* PageStack() {
  QStackedWidget* best = nullptr;
  if (QWidget* d = Front())
    for (auto* stack : d->findChildren<QStackedWidget*>())
      if (stack->isVisibleTo(d) && (!best || stack->count() > best->count())) best = stack;
  return best;
}
int PageCount() {
  return OnUi([] {
    QStackedWidget* stack = PageStack();
    return stack ? std::max(1, stack->count()) : 1;
  });
}
int CurrentPage() {
  return OnUi([] {
    QStackedWidget* stack = PageStack();
    return stack ? stack->currentIndex() : -1;
  });
}

// Every page of the dialog in front (or its first `only` pages) stands long enough for the
// layout check (it checks a page the second time it sees it), Ctrl+PageDown from one to the
// next; then Cancel.
bool LookAtEveryPage(Script& s, Task& t, const std::string& what, int only = 0) {
  const int pages = only > 0 ? std::min(only, PageCount()) : PageCount();
  for (int i = 0; i < pages; ++i) {
    for (int look = 0; look < 3; ++look) {
      s.Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    s.Shot("task-dialog-" + what + "-" + std::to_string(i + 1));
    if (i + 1 == pages) break;
    const int shown = CurrentPage();
    s.Key(Qt::Key_PageDown, Qt::ControlModifier);
    // (the wait asks on the program's thread)
    auto moved = [shown] {
      QStackedWidget* stack = PageStack();
      return stack && stack->currentIndex() != shown;
    };
    if (!t.Step(s.WaitFor(moved, 5, "the next page"), what + ": Ctrl+PageDown shows the next page"))
      break;
  }
  return t.Step(s.ClickIn(Front, IDCANCEL) && WaitClosed(s), what + ": Cancel");
}

void LaptopDialogsTask(Script& s) {
  Task t(s, "laptop-dialogs");
  {  // Services > SMTP > Setup: Service Configuration and its three tabs
    auto view = View(services::kNode);
    if (t.Step(GoTo(s, services::kNode), "open Services") &&
        t.Step(ClickRow(s, view, services::kList, "SMTP"), "select SMTP") &&
        t.Step(s.ClickIn(view, services::kSetup) && WaitDialog(s, services::kTabs),
               "Service Configuration")) {
      // the tab control takes Ctrl+PageDown once the focus is in the dialog
      if (t.Step(s.ClickIn(Front, services::kTabs), "click the tabs"))
        LookAtEveryPage(s, t, "service");
    }
  }
  // A row's Modify sheet, each page looked at.
  auto modify = [&](int node, int list, int button, const std::string& row,
                    const std::string& what, const char* tag) {
    auto view = View(node);
    if (t.Step(GoTo(s, node), "open " + what + "s") &&
        t.Step(ClickRow(s, view, list, row), "select " + row) &&
        t.Step(s.ClickIn(view, button) && WaitFront(s), "Modify " + what))
      LookAtEveryPage(s, t, tag);
  };
  modify(domains::kNode, domains::kList, domains::kModify, "example.org", "Domain", "domain");
  {  // Users > postmaster > Modify, and Import > Import from Windows...
    using namespace users;
    auto view = View(kNode);
    modify(kNode, kList, kModify, "postmaster", "User", "user");
    if (t.Step(GoTo(s, kNode), "open Users again") && t.Step(s.ClickIn(view, kImport), "Import") &&
        t.Step(
            s.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10, "the menu"),
            "the Import menu")) {
      s.Key(Qt::Key_Down);
      s.Key(Qt::Key_Down);
      s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
      if (t.Step(WaitDialog(s, ntimport::kPath), "Import from Windows..."))
        // a wizard: its second page needs users listed from a Windows domain, which the demo
        // has none of
        LookAtEveryPage(s, t, "windows-import", 1);
    }
  }
  {  // User Statistics > a mailbox > View: View User Statistics
    using namespace userstats;
    auto view = View(kNode);
    if (t.Step(GoTo(s, kNode) && s.Settle(), "open User Statistics") &&
        t.Step(s.ClickIn(view, kSearch) && s.Settle(), "Search")) {
      const std::vector<std::string> rows = OnUi([&] { return Rows(view(), kList); });
      const std::string first = rows.empty() ? "" : rows[0].substr(0, rows[0].find(" | "));
      if (t.Step(!first.empty(), "User Statistics lists no mailbox") &&
          t.Step(ClickRow(s, view, kList, first), "select " + first) &&
          t.Step(s.ClickIn(view, kView) && WaitFront(s), "View User Statistics"))
        LookAtEveryPage(s, t, "user-statistics");
    }
  }
  {  // Greylisting > the host lists: Verified and Waiting For Verification
    auto view = View(greylist::kNode);
    if (t.Step(GoTo(s, greylist::kNode) && s.Settle(), "open Greylisting") &&
        t.Step(s.ClickIn(view, greylist::kHosts) && WaitFront(s), "the Greylist sheet"))
      LookAtEveryPage(s, t, "greylist");
  }
  t.Quiet("the dialogs");
}

}  // namespace

const std::vector<NamedTask>& DialogTasks() {
  static const std::vector<NamedTask> tasks = {{"laptop-dialogs", LaptopDialogsTask}};
  return tasks;
}

}  // namespace e2e
