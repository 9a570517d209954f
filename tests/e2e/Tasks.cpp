#include "tests/e2e/Tasks.h"

#include <QtWidgets>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "platform/ui/UiImpl.h"

namespace e2e {

namespace {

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
              kName = 1022, kPassword = 1023, kQuota = 1039, kSelect = 1434;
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

// ---- looking -------------------------------------------------------------------------------

QTreeWidget* NavigationTree() {
  CChildFrame* f = Frame();
  QWidget* left = f ? f->GetLeftView().GetImpl()->widget.data() : nullptr;
  return left ? left->findChild<QTreeWidget*>() : nullptr;
}

QTreeWidgetItem* NodeItem(int node) {
  QTreeWidget* t = NavigationTree();
  if (!t) return nullptr;
  std::vector<QTreeWidgetItem*> order;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
    order.push_back(i);
    for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
  const auto& table = NodeViewTable();
  for (size_t i = 0; i < table.size() && i < order.size(); ++i)
    if (table[i].node == node) return order[i];
  return nullptr;
}

// Every row of a list or tree control (any item view), depth first: its index of column 0
// and the texts of its columns joined by " | ".
std::vector<std::pair<QModelIndex, std::string>> ModelRows(QAbstractItemView* v) {
  std::vector<std::pair<QModelIndex, std::string>> out;
  QAbstractItemModel* m = v ? v->model() : nullptr;
  if (!m) return out;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < m->rowCount(parent); ++r) {
      std::string row;
      for (int c = 0; c < m->columnCount(parent); ++c)
        row += (c ? " | " : "") + m->index(r, c, parent).data().toString().toStdString();
      const QModelIndex first = m->index(r, 0, parent);
      out.emplace_back(first, row);
      walk(first);
    }
  };
  walk(QModelIndex());
  return out;
}

std::vector<std::string> Rows(QWidget* root, int id) {
  std::vector<std::string> out;
  for (auto& [index, text] : ModelRows(qobject_cast<QAbstractItemView*>(FindControl(root, id))))
    out.push_back(text);
  return out;
}

bool HasRow(QWidget* root, int id, const std::string& text) {
  for (const auto& r : Rows(root, id))
    if (r.find(text) != std::string::npos) return true;
  return false;
}

std::string Sql(const std::string& server, const std::string& db, const std::string& sql) {
  const std::string command = "/usr/bin/sqlite3 -batch -cmd '.timeout 10000' '" + server + "data/" +
                              db + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string Listed(const std::function<QWidget*()>& root, int id) {
  std::string out;
  for (const auto& r : OnUi([&] { return Rows(root(), id); })) out += " [" + r + "]";
  return out;
}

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

bool GoTo(Script& s, int node) {
  if (OnUi([node] { return Frame() && Frame()->CurrentNode() == node; })) return true;
  for (int tries = 0; tries < 40; ++tries) {
    const bool inSight = OnUi([node] {
      QTreeWidget* t = NavigationTree();
      QTreeWidgetItem* i = NodeItem(node);
      if (!t || !i) return true;
      const QRect r = t->visualItemRect(i);
      return r.top() >= 0 && r.bottom() < t->viewport()->height();
    });
    if (inSight) break;
    OnUiVoid([node] {
      QTreeWidget* t = NavigationTree();
      const QRect r = t->visualItemRect(NodeItem(node));
      QWidget* vp = t->viewport();
      const QPointF at(vp->width() / 2, vp->height() / 2);
      QCoreApplication::postEvent(
          vp,
          new QWheelEvent(at, vp->mapToGlobal(at), QPoint(), QPoint(0, r.top() < 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    });
    s.Flush();
  }
  OnUiVoid([node] {
    QTreeWidget* t = NavigationTree();
    if (QTreeWidgetItem* i = t ? NodeItem(node) : nullptr)
      PostMouse(t->viewport(), t->visualItemRect(i).center(), false);
  });
  s.Flush();
  const bool shown =
      s.WaitFor([node] { return Frame() && Frame()->CurrentNode() == node && !Modal(); }, 30,
                "node " + std::to_string(node));
  if (!shown) s.Shot("task-no-node-" + std::to_string(node));
  return shown;
}

std::function<QWidget*()> View(int node) {
  return [node] { return ViewWidget(node); };
}
std::function<QWidget*()> Dialog(int withControl) {
  return [withControl] {
    QWidget* m = Modal();
    return m && !qobject_cast<QMessageBox*>(m) && FindControl(m, withControl) ? m : nullptr;
  };
}

bool WaitDialog(Script& s, int withControl) {
  auto d = Dialog(withControl);
  return s.WaitFor([d] { return d() != nullptr; }, 30,
                   "a dialog with control " + std::to_string(withControl));
}
// The dialog closed and the program done with what it sent on closing.
bool WaitClosed(Script& s) {
  return s.WaitFor([] { return !Modal(); }, 60, "the dialog closed") && s.Settle();
}

// A click on the row with a column that reads text.
bool ClickRow(Script& s, const std::function<QWidget*()>& root, int list, const std::string& text) {
  const bool ok = OnUi([&] {
    auto* v = qobject_cast<QAbstractItemView*>(FindControl(root(), list));
    for (auto& [index, row] : ModelRows(v)) {
      const std::string cells = " | " + row + " | ";
      if (cells.find(" | " + text + " | ") == std::string::npos) continue;
      const QRect rect = v->visualRect(index);
      if (rect.isEmpty()) return false;
      PostMouse(v->viewport(), QPoint(rect.left() + 12, rect.center().y()), false);
      return true;
    }
    return false;
  });
  s.Flush();
  return ok;
}

// Moves a sheet to the page that shows the control (Ctrl+PageDown, page after page).
bool PageWith(Script& s, int id) {
  for (int i = 0; i < 14; ++i) {
    if (OnUi([id] {
          QWidget* w = FindControl(Modal(), id);
          return w && w->isVisible();
        }))
      return true;
    // a wizard goes on with Next, a sheet with Ctrl+PageDown
    if (OnUi([] { return FindControl(Modal(), kWizardNext) != nullptr; }))
      s.ClickIn([] { return Modal(); }, kWizardNext);
    else
      s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  }
  s.Shot("task-no-page-" + std::to_string(id));
  return false;
}

// Picks the entry of a drop-down list by key presses (Down, one entry at a time).
bool ChooseInCombo(Script& s, const std::function<QWidget*()>& root, int id,
                   const std::string& text) {
  if (!s.ClickIn(root, id)) return false;
  // a click opens the list: Escape closes it, the combo keeps the focus
  s.Key(Qt::Key_Escape);
  s.Key(Qt::Key_Home);
  for (int i = 0; i < 40; ++i) {
    if (OnUi([&] {
          auto* c = qobject_cast<QComboBox*>(FindControl(root(), id));
          return c && c->currentText().toStdString() == text;
        }))
      return true;
    s.Key(Qt::Key_Down);
  }
  return false;
}

// Ends a sheet with OK, a wizard with Finish (after Next, page by page, where Finish shows
// only on the last page).
bool ClickFinishOrOk(Script& s) {
  auto shown = [](int id) {
    return OnUi([id] {
      QWidget* w = FindControl(Modal(), id);
      return w && w->isVisible() && w->isEnabled();
    });
  };
  for (int i = 0; i < 12; ++i) {
    if (shown(kWizardFinish)) return s.ClickIn([] { return Modal(); }, kWizardFinish);
    if (shown(IDOK)) return s.ClickIn([] { return Modal(); }, IDOK);
    if (!shown(kWizardNext) || !s.ClickIn([] { return Modal(); }, kWizardNext)) return false;
    s.HandleBoxes();
  }
  return false;
}

// Answers Yes to the question boxes the task asks for (deleting), Return to others.
struct AnswerYes {
  explicit AnswerYes(Script& s) : s_(s) {
    s_.boxAnswer = [](const std::string&) { return int(Qt::Key_Y); };
  }
  ~AnswerYes() { s_.boxAnswer = nullptr; }
  Script& s_;
};

// ---- the tasks -----------------------------------------------------------------------------

void DomainTask(Script& s) {
  using namespace domains;
  Task t(s, "domain");
  auto view = View(kNode);
  const std::string name = "shop.example";
  if (!t.Step(GoTo(s, kNode), "open Domains")) return;
  // add
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  t.Step(
      Sql(s.server, "domain.db", "SELECT domain FROM domain WHERE domain='" + name + "';") == name,
      "the domain is not in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && OnUi([&] { return HasRow(view(), kList, name); }),
         "not listed after Refresh:" + Listed(view, kList));
  // change
  if (!t.Step(ClickRow(s, view, kList, name), "select the row")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kDescription), "the Modify sheet")) return;
  t.Step(s.TypeInto(Dialog(kDescription), kDescription, "Shop front"), "type the description");
  t.Step(s.ClickIn(Dialog(kDescription), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  t.Step(Sql(s.server, "domain.db",
             "SELECT description FROM domain WHERE domain='" + name + "';") == "Shop front",
         "the description is not in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && OnUi([&] { return HasRow(view(), kList, "Shop front"); }),
         "the description is not shown after Refresh");
  // delete
  if (!t.Step(ClickRow(s, view, kList, name), "select the row again")) return;
  {
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();  // the question answered
  t.Step(
      Sql(s.server, "domain.db", "SELECT count(*) FROM domain WHERE domain='" + name + "';") == "0",
      "the domain is still in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kList, name); }),
         "still listed after Refresh");
}

void AliasTask(Script& s) {
  using namespace aliases;
  Task t(s, "domain-alias");
  auto view = View(kNode);
  const std::string name = "mail.example.org";
  if (!t.Step(GoTo(s, kNode), "open Domain Aliases")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add dialog")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the alias");
  t.Step(ChooseInCombo(s, Dialog(kName), kRealDomain, "example.org"), "choose the domain");
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  t.Step(Sql(s.server, "domain.db",
             "SELECT domain||'>'||realdomain FROM domainalias WHERE domain='" + name + "';") ==
             name + ">example.org",
         "the alias is not in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && OnUi([&] { return HasRow(view(), kList, name); }),
         "not listed after Refresh:" + Listed(view, kList));
  if (!t.Step(ClickRow(s, view, kList, name), "select the row")) return;
  {
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();
  t.Step(Sql(s.server, "domain.db",
             "SELECT count(*) FROM domainalias WHERE domain='" + name + "';") == "0",
         "the alias is still in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kList, name); }),
         "still listed after Refresh");
}

void MailboxTask(Script& s) {
  using namespace users;
  Task t(s, "mailbox");
  auto view = View(kNode);
  const std::string name = "carol";
  const std::string where = "FROM mailuser WHERE name='" + name + "'";
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.TypeInto(Dialog(kName), kPassword, "Carol-Pass-1"), "type the password");
  t.Step(PageWith(s, kQuota), "the Quota page");
  t.Step(s.TypeInto(Dialog(IDCANCEL), kQuota, "50"), "type the quota");
  t.Step(s.ClickIn(Dialog(IDCANCEL), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  const std::string added = Sql(s.server, "mailuser.db", "SELECT mailquota " + where + ";");
  t.Step(!added.empty() && added != "0", "no mailbox with a quota in mailuser.db: " + added);
  const std::string password = Sql(s.server, "mailuser.db", "SELECT password " + where + ";");
  t.Step(!password.empty() && password != "Carol-Pass-1",
         "the password is not stored, or stored as typed: " + password);
  t.Step(s.ClickIn(view, kRefresh) && OnUi([&] { return HasRow(view(), kList, name); }),
         "not listed after Refresh:" + Listed(view, kList));
  // change: a larger quota
  if (!t.Step(ClickRow(s, view, kList, name), "select the row")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the Modify sheet")) return;
  t.Step(PageWith(s, kQuota), "the Quota page");
  t.Step(s.TypeInto(Dialog(IDCANCEL), kQuota, "80"), "type the quota");
  t.Step(s.ClickIn(Dialog(IDCANCEL), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  const std::string changed = Sql(s.server, "mailuser.db", "SELECT mailquota " + where + ";");
  t.Step(changed != added && !changed.empty(), "the quota did not change: " + changed);
  if (!t.Step(s.ClickIn(view, kRefresh) && ClickRow(s, view, kList, name), "select after Refresh"))
    return;
  if (t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet again") &&
      t.Step(PageWith(s, kQuota), "the Quota page again")) {
    const std::string shown = OnUi([] {
      auto* e = qobject_cast<QLineEdit*>(FindControl(Modal(), kQuota));
      return e ? e->text().toStdString() : std::string("?");
    });
    t.Step(shown == "80", "the sheet shows quota " + shown);
    s.Key(Qt::Key_Escape);
    WaitClosed(s);
  }
  // delete
  if (!t.Step(ClickRow(s, view, kList, name), "select the row again")) return;
  {
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();
  t.Step(Sql(s.server, "mailuser.db", "SELECT count(*) " + where + ";") == "0",
         "the mailbox is still in mailuser.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kList, name); }),
         "still listed after Refresh");
}

// Adds a mailbox through the Users view's Add wizard: name, password, a quota.
bool AddMailbox(Script& s, Task& t, const std::string& name, const std::string& quota) {
  using namespace users;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Users")) return false;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return false;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.TypeInto(Dialog(kName), kPassword, "Quiet-Harbor-7"), "type the password");
  t.Step(PageWith(s, kQuota), "the Quota page");
  t.Step(s.TypeInto(Dialog(IDCANCEL), kQuota, quota), "type the quota");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Finish");
  return t.Quiet("adding mailbox " + name);
}

// Chooses the first entry of the pop-up menu a button opens (Down, Return).
bool FirstMenuEntry(Script& s, const std::function<QWidget*()>& root, int button) {
  if (!s.ClickIn(root, button)) return false;
  if (!s.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10, "the menu"))
    return false;
  s.Key(Qt::Key_Down);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  return true;
}

void GroupTask(Script& s) {
  using namespace groups;
  Task t(s, "group");
  if (!AddMailbox(s, t, "bob", "20")) return;
  auto view = View(kNode);
  const std::string name = "sales";
  const std::string where = "FROM mailgroup WHERE name='" + name + "'";
  if (!t.Step(GoTo(s, kNode), "open Groups")) return;
  if (!t.Step(FirstMenuEntry(s, view, kAdd) && WaitDialog(s, kName), "Add group...")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(PageWith(s, kSelect), "the Members page");
  if (!t.Step(s.ClickIn(Dialog(IDCANCEL), kSelect) && WaitDialog(s, kPickAdd), "Select...")) return;
  for (const char* member : {"postmaster", "bob"})
    t.Step(
        ClickRow(s, Dialog(kPickAdd), kPickList, member) && s.ClickIn(Dialog(kPickAdd), kPickAdd),
        std::string("pick ") + member);
  t.Step(s.ClickIn(Dialog(kPickAdd), IDOK) &&
             s.WaitFor([] { return !Dialog(kPickAdd)(); }, 30, "the picker closed"),
         "the picker's OK");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  const std::string members = Sql(s.server, "mailgroup.db", "SELECT memberlist " + where + ";");
  t.Step(
      members.find("postmaster") != std::string::npos && members.find("bob") != std::string::npos,
      "the members in mailgroup.db: " + members);
  t.Step(s.ClickIn(view, kRefresh) && OnUi([&] { return HasRow(view(), kTree, name); }),
         "not listed after Refresh:" + Listed(view, kTree));
  // change
  if (!t.Step(ClickRow(s, view, kTree, name), "select the group")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the Modify sheet")) return;
  t.Step(PageWith(s, kDescription), "the General page");
  t.Step(s.TypeInto(Dialog(kName), kDescription, "Sales team"), "type the description");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  t.Step(Sql(s.server, "mailgroup.db", "SELECT description " + where + ";") == "Sales team",
         "the description is not in mailgroup.db");
  // delete
  t.Step(s.ClickIn(view, kRefresh) && ClickRow(s, view, kTree, name), "select after Refresh");
  {
    AnswerYes yes(s);
    t.Step(FirstMenuEntry(s, view, kDelete) && s.Settle(), "Delete group");
  }
  s.boxes.clear();
  t.Step(Sql(s.server, "mailgroup.db", "SELECT count(*) " + where + ";") == "0",
         "the group is still in mailgroup.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kTree, name); }),
         "still listed after Refresh");
}

void DepartmentTask(Script& s) {
  using namespace users;
  Task t(s, "department");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  // Add makes "New Department" and opens its label for editing in the tree
  auto labelEditor = [&]() -> QLineEdit* {
    QWidget* tree = view() ? FindControl(view(), kDepartmentTree) : nullptr;
    if (tree)
      for (QLineEdit* e : tree->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
  };
  if (!t.Step(FirstMenuEntry(s, view, kDepartmentAdd) &&
                  s.WaitFor([&] { return labelEditor() != nullptr; }, 30,
                            "the department's label editor"),
              "Add department"))
    return;
  // typing goes to the editor; a click puts the focus there where it is not yet
  OnUiVoid([&] {
    if (QLineEdit* e = labelEditor(); e && !e->hasFocus()) PostMouse(e, e->rect().center(), false);
  });
  s.Flush();
  s.Key(Qt::Key_A, Qt::ControlModifier);
  s.Type("Engineering");
  s.Key(Qt::Key_Return);
  t.Step(s.WaitFor([&] { return labelEditor() == nullptr; }, 30, "the label editor closed") &&
             s.Settle(),
         "Enter");
  if (!t.Quiet("adding")) return;
  const std::string id =
      Sql(s.server, "mailuser.db", "SELECT departmentid FROM department WHERE name='Engineering';");
  t.Step(!id.empty(), "no department Engineering in mailuser.db");
  t.Step(s.ClickIn(view, kRefresh) &&
             OnUi([&] { return HasRow(view(), kDepartmentTree, "Engineering"); }),
         "not in the tree after Refresh:" + Listed(view, kDepartmentTree));
  // postmaster moves into it: Modify, Information, Select..., the department picker
  if (!t.Step(ClickRow(s, view, kList, "postmaster"), "select postmaster")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the Modify sheet")) return;
  t.Step(PageWith(s, kSelect), "the Information page");
  if (!t.Step(s.ClickIn(Dialog(IDCANCEL), kSelect) && WaitDialog(s, departments::kPickTree),
              "Select..."))
    return;
  t.Step(ClickRow(s, Dialog(departments::kPickTree), departments::kPickTree, "Engineering"),
         "pick Engineering");
  t.Step(s.ClickIn(Dialog(departments::kPickTree), IDOK) &&
             s.WaitFor([] { return !Dialog(departments::kPickTree)(); }, 30, "the picker closed"),
         "the picker's OK");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "OK");
  if (!t.Quiet("moving postmaster")) return;
  const std::string named =
      Sql(s.server, "mailuser.db", "SELECT group_concat(name, ',') FROM department;");
  t.Step(named == "Engineering", "the departments in mailuser.db: " + named);
  const std::string in =
      Sql(s.server, "mailuser.db", "SELECT department FROM mailuser WHERE name='postmaster';");
  t.Step(!in.empty() && (in == id || in.find("Engineering") != std::string::npos),
         "postmaster's department in mailuser.db: '" + in + "' (Engineering is " + id + ")");
  // shown again: the sheet after Refresh names the department
  t.Step(s.ClickIn(view, kRefresh) && ClickRow(s, view, kList, "postmaster"), "select again");
  if (t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet again") &&
      t.Step(PageWith(s, kSelect), "the Information page again")) {
    const std::string shown = OnUi([] {
      auto* e = qobject_cast<QLineEdit*>(FindControl(Modal(), departments::kInfoDepartment));
      return e ? e->text().toStdString() : std::string("?");
    });
    t.Step(shown.find("Engineering") != std::string::npos, "the sheet shows '" + shown + "'");
    s.Key(Qt::Key_Escape);
    WaitClosed(s);
  }
}

// ---- settings views ------------------------------------------------------------------------

// The server folder's files: path -> content, to see what an Apply wrote.
std::map<std::string, std::string> FolderFiles(const std::string& server) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(server, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->file_size(ec) > (8u << 20)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    out[it->path().string()] = text.str();
  }
  return out;
}

constexpr int kApply = 1016;
constexpr char kUnknownCommand[] = "The command is invalid!";

// One change in a settings view: a field typed (value) or a check box clicked (value empty),
// Apply; then the server folder holds it (a file changed, holding a typed value), and the view
// shows it again after the node is left and opened again (which reads it from the server).
void SettingsTask(Script& s, const char* name, int node, int control, std::string value,
                  const std::string& otherValue = {}) {
  Task t(s, name);
  auto view = View(node);
  auto pending = [&] {
    for (const auto& b : s.boxes)
      if (b == kUnknownCommand) return true;
    return false;
  };
  if (!t.Step(GoTo(s, 0) && GoTo(s, node), "open the view")) return;
  s.Settle();
  if (pending()) {
    t.Pending("the demo does not answer the view's command yet");
    return;
  }
  if (!t.Quiet("opening")) return;
  auto state = [&] {
    return OnUi([&] {
      QWidget* w = FindControl(view(), control);
      if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
      if (auto* b = qobject_cast<QAbstractButton*>(w))
        return std::string(b->isChecked() ? "1" : "0");
      return std::string("?");
    });
  };
  const std::string before = state();
  if (before == value) value = otherValue;  // the demo's data holds it already
  const auto files = FolderFiles(s.server);
  if (value.empty())
    t.Step(s.ClickIn(view, control), "click the check box");
  else
    t.Step(s.TypeInto(view, control, value), "type " + value);
  const std::string wanted = state();
  t.Step(wanted != before, "the control did not change");
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  if (pending()) {
    t.Pending("the demo does not answer the view's Apply yet");
    return;
  }
  if (!t.Quiet("Apply")) return;
  bool changed = false, holds = value.empty();
  for (const auto& [path, text] : FolderFiles(s.server)) {
    auto old = files.find(path);
    if (old != files.end() && old->second == text) continue;
    changed = true;
    holds = holds || text.find(value) != std::string::npos;
  }
  t.Step(changed, "no file of the server folder changed");
  t.Step(holds, "no changed file holds " + value);
  t.Step(GoTo(s, 0) && GoTo(s, node) && s.Settle(), "open the view again");
  const std::string shown = state();
  t.Step(shown == wanted, "shown again: " + shown + ", not " + wanted);
}

void SmtpTask(Script& s) { SettingsTask(s, "smtp", 3, 2048, "mx7.example.org", "mx8.example.org"); }
void SystemOptionsTask(Script& s) { SettingsTask(s, "system-options", 9, 1243, "45", "40"); }
void WebmailTask(Script& s) { SettingsTask(s, "webmail", 10, 1469, ""); }
void AntiSpamTask(Script& s) { SettingsTask(s, "anti-spam", 24, 1249, ""); }
void AntiVirusTask(Script& s) { SettingsTask(s, "anti-virus", 19, 1602, "12", "6"); }
void BackupTask(Script& s) { SettingsTask(s, "backup", 21, 1168, ""); }

struct NamedTask {
  const char* name;
  void (*run)(Script&);
};
const NamedTask kTasks[] = {
    {"domain", DomainTask},
    {"domain-alias", AliasTask},
    {"mailbox", MailboxTask},
    {"group", GroupTask},
    {"department", DepartmentTask},
    {"smtp", SmtpTask},
    {"system-options", SystemOptionsTask},
    {"webmail", WebmailTask},
    {"anti-spam", AntiSpamTask},
    {"anti-virus", AntiVirusTask},
    {"backup", BackupTask},
};

}  // namespace

void RunTasks(Script& s, const std::string& from) {
  bool started = from.empty();
  const std::string after = from.rfind("after:", 0) == 0 ? from.substr(6) : "";
  for (const NamedTask& t : kTasks) {
    if (!started && (after.empty() ? from == t.name : false)) started = true;
    if (started) t.run(s);
    if (!started && after == t.name) started = true;
  }
}

}  // namespace e2e
