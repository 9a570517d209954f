// The end-to-end tasks' tools: looking at lists and dialogs, a task's steps, getting to a node,
// filling dialogs and sheets by key presses and clicks, checks in the demo's database and files.
// Every function here runs on the script's thread (it posts input and looks through OnUi).
#pragma once

#include <QtWidgets>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "platform/ui/UiImpl.h"
#include "tests/e2e/Driver.h"

namespace e2e {

// The controls the tasks use, by view or dialog.
namespace domains {
constexpr int kNode = 34, kList = 1028, kAdd = 1019, kModify = 1021, kDelete = 1018,
              kRefresh = 1031, kName = 1032, kDescription = 1033;
}
namespace aliases {
constexpr int kNode = 35, kList = 1041, kAdd = 1042, kDelete = 1044, kRefresh = 1031, kName = 1039,
              kRealDomain = 1153;
}
namespace users {
constexpr int kNode = 37, kDepartmentTree = 1370, kDepartmentAdd = 1067, kDepartmentDelete = 1069,
              kList = 1060, kAdd = 1061, kModify = 1062, kDelete = 1063, kRefresh = 1031,
              kName = 1022, kPassword = 1023, kQuota = 1039, kSelect = 1434, kImport = 1064;
}
namespace groups {
constexpr int kNode = 38, kTree = 1064, kAdd = 1065, kModify = 1066, kDelete = 1067,
              kRefresh = 1031, kName = 1075, kDescription = 1076, kSelect = 1069, kPickList = 1060,
              kPickAdd = 2069;
}
namespace departments {
constexpr int kPickTree = 2115, kInfoDepartment = 1063;
}

constexpr int kWizardNext = 0x3024, kWizardFinish = 0x3025;

constexpr int kApply = 1016;
constexpr char kUnknownCommand[] = "The command is invalid!";

// ---- looking (on the program's thread) -----------------------------------------------------

QTreeWidget* NavigationTree();
QTreeWidgetItem* NodeItem(int node);
// Every row of a list or tree control (any item view), depth first: its index of column 0
// and the texts of its columns joined by " | ".
std::vector<std::pair<QModelIndex, std::string>> ModelRows(QAbstractItemView* v);
std::vector<std::string> Rows(QWidget* root, int id);
bool HasRow(QWidget* root, int id, const std::string& text);

// ---- looking (from the script) -------------------------------------------------------------

// One statement of the sqlite3 shell over a database of the demo's data folder.
std::string Sql(const std::string& server, const std::string& db, const std::string& sql);
// The rows of a list, for a failure's text.
std::string Listed(const std::function<QWidget*()>& root, int id);
// The server folder's files: path -> content, to see what an Apply wrote.
std::map<std::string, std::string> FolderFiles(const std::string& server);

// ---- doing ---------------------------------------------------------------------------------

// One task's steps: each that fails ends the task with its text.
class Task {
 public:
  Task(Script& s, std::string name) : s_(s), name_(std::move(name)) {
    Say("TASK " + name_ + " BEGIN");
    s_.boxes.clear();
  }
  ~Task() {
    // a dialog left open by a failed step is cancelled with Escape, as a user would
    for (int i = 0; i < 4 && OnUi([] { return Modal() != nullptr; }); ++i) {
      s_.Key(Qt::Key_Escape);
      s_.Settle(5);
    }
    std::string boxes;
    for (const auto& b : s_.boxes) boxes += " [" + b + "]";
    if (!pending_.empty() && failed_.empty()) {
      Say("TASK " + name_ + " RESULT pending " + pending_);
      return;
    }
    Say("TASK " + name_ + " RESULT " + (failed_.empty() ? "ok" : "fail") + " " +
        (failed_.empty() ? "" : failed_ + ";") + (boxes.empty() ? "" : " boxes:" + boxes));
  }
  // false (and the task failed) when the step does not hold
  bool Step(bool ok, const std::string& what) {
    if (!ok && failed_.empty()) {
      failed_ = what;
      s_.Shot("task-" + name_ + "-failed");
    }
    return ok && failed_.empty();
  }
  bool Ok() const { return failed_.empty(); }
  // The demo does not answer this yet: reported as pending, not failed.
  void Pending(const std::string& why) {
    pending_ = why;
    s_.boxes.clear();
  }
  // No message box since the last look (the ones answered on purpose are cleared).
  bool Quiet(const std::string& after) {
    std::string boxes;
    for (const auto& b : s_.boxes) boxes += " [" + b + "]";
    s_.boxes.clear();
    return Step(boxes.empty(), "a box after " + after + ":" + boxes);
  }

 private:
  Script& s_;
  std::string name_, failed_, pending_;
};

// The node's view shown: a click on its tree item, scrolled into sight by the wheel.
bool GoTo(Script& s, int node);
// The node's view, and the modal dialog (not a message box) that holds a control.
std::function<QWidget*()> View(int node);
std::function<QWidget*()> Dialog(int withControl);
bool WaitDialog(Script& s, int withControl);
// The dialog closed and the program done with what it sent on closing.
bool WaitClosed(Script& s);
// A click on the row with a column that reads text.
bool ClickRow(Script& s, const std::function<QWidget*()>& root, int list, const std::string& text);
// Moves a sheet to the page that shows the control (Ctrl+PageDown, page after page; Next in
// a wizard).
bool PageWith(Script& s, int id);
// Picks the entry of a drop-down list by key presses (Down, one entry at a time).
bool ChooseInCombo(Script& s, const std::function<QWidget*()>& root, int id,
                   const std::string& text);
// Ends a sheet with OK, a wizard with Finish (after Next, page by page).
bool ClickFinishOrOk(Script& s);
// Chooses the first entry of the pop-up menu a button opens (Down, Return).
bool FirstMenuEntry(Script& s, const std::function<QWidget*()>& root, int button);
// Adds a mailbox through the Users view's Add wizard: name, password, a quota.
bool AddMailbox(Script& s, Task& t, const std::string& name, const std::string& quota);
// One change in a settings view: a field typed (value) or a check box clicked (value empty),
// Apply; then the server folder holds it, and the view shows it again after the node is left
// and opened again.
void SettingsTask(Script& s, const char* name, int node, int control, std::string value,
                  const std::string& otherValue = {});

// Answers Yes to the question boxes the task asks for (deleting), Return to others.
struct AnswerYes {
  explicit AnswerYes(Script& s) : s_(s) {
    s_.boxAnswer = [](const std::string&) { return int(Qt::Key_Y); };
  }
  ~AnswerYes() { s_.boxAnswer = nullptr; }
  Script& s_;
};

// ---- the mailbox and group tasks' tools ----------------------------------------------------

// A file's bytes (empty when it cannot be read): what an export wrote.
std::string FileText(const std::string& path);
// The mailbox of the primary domain exists: made through the Users view's Add wizard where no
// earlier task made it.
bool EnsureMailbox(Script& s, Task& t, const std::string& name);

// ---- files the program saves (anti-spam and monitoring, for every area) ------------------

// Answers the save-file dialog the program opens: the path typed into its name field, Return;
// true once the dialog has closed.
bool SaveAs(Script& s, const std::string& path);

}  // namespace e2e
