#include "tests/e2e/TaskTools.h"

#include <QtWidgets>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "platform/ui/UiImpl.h"

namespace e2e {

// ---- looking -------------------------------------------------------------------------------

QTreeWidget* NavigationTree() {
  CChildFrame* f = Frame();
  QWidget* left = f ? f->GetLeftView().GetImpl()->widget.data() : nullptr;
  return left ? left->findChild<QTreeWidget*>() : nullptr;
}

// The node's row: the item whose caption is the node's in the navigation, wherever its parent
// puts it.
QTreeWidgetItem* NodeItem(int node) {
  QTreeWidget* t = NavigationTree();
  if (!t) return nullptr;
  QString caption;
  for (const auto& n : Frame()->GetLeftView().Nodes())
    if (n->nodeIndex == node && n->item) caption = QString::fromStdWString(n->caption);
  if (caption.isEmpty()) return nullptr;
  QTreeWidgetItem* found = nullptr;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
    if (!found && i->text(0) == caption) found = i;
    for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
  return found;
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
      s.WaitFor(
          [node] {
            // shown once its view's requests have ended: the program back in its own loop
            return Frame() && Frame()->CurrentNode() == node && !Modal() &&
                   QThread::currentThread()->loopLevel() <= 1;
          },
          30, "node " + std::to_string(node));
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

// One change in a settings view: a field typed (value) or a check box clicked (value empty),
// Apply; then the server folder holds it (a file changed, holding a typed value), and the view
// shows it again after the node is left and opened again (which reads it from the server).
void SettingsTask(Script& s, const char* name, int node, int control, std::string value,
                  const std::string& otherValue) {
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

// ---- the mailbox and group tasks' tools ----------------------------------------------------

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EnsureMailbox(Script& s, Task& t, const std::string& name) {
  if (Sql(s.server, "mailuser.db", "SELECT count(*) FROM mailuser WHERE name='" + name + "';") ==
      "1")
    return true;
  return AddMailbox(s, t, name, "20");
}

// ---- files the program saves (anti-spam and monitoring, for every area) ------------------

bool SaveAs(Script& s, const std::string& path) {
  auto dialog = [] { return qobject_cast<QFileDialog*>(Modal()); };
  if (!s.WaitFor([&] { return dialog() != nullptr; }, 30, "the save-file dialog")) return false;
  // the name field has the focus as the dialog opens
  if (!OnUi([&] { return qobject_cast<QLineEdit*>(dialog()->focusWidget()) != nullptr; })) {
    Say("SAVEAS the name field has no focus");
    return false;
  }
  s.Type(path);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  return s.WaitFor([&] { return dialog() == nullptr; }, 30, "the save-file dialog closed");
}

}  // namespace e2e
