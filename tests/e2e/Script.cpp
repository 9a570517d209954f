// What the end-to-end run does: logs in through the Connect dialog, opens every node of the
// navigation tree in turn, then does an administrator's first work (Tasks.cpp).
#include <QtWidgets>

#include <cstdlib>
#include <set>
#include <sstream>

#include "admin/monitoring/LogView.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImpl.h"
#include "shared/codec/TextConv.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/LayoutCheck.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

QWidget* LoginDialog() {
  QWidget* m = Modal();
  return m && FindControl(m, kCtlLoginUser) ? m : nullptr;
}

bool Login(Script& s, const std::string& user, const std::string& password) {
  if (!s.WaitFor([] { return LoginDialog() != nullptr; }, 60, "the Connect dialog")) return false;
  // Escape closes it as any dialog; Connect > Connect... (Ctrl+N) opens it again
  static bool escaped = false;
  if (!escaped) {
    escaped = true;
    s.Key(Qt::Key_Escape);
    if (!s.WaitFor([] { return LoginDialog() == nullptr; }, 10, "Escape closes the Connect dialog"))
      OnUiVoid([] { ReportFinding("escape", "\"Connect to Server\"", "Escape did not close it"); });
    else
      Say("ESCAPE closed \"Connect to Server\"");
    s.Settle();
    if (!OnUi([] { return LoginDialog() != nullptr; })) s.Key(Qt::Key_N, Qt::ControlModifier);
    if (!s.WaitFor([] { return LoginDialog() != nullptr; }, 30, "Connect > Connect... (Ctrl+N)"))
      return false;
  }
  auto dlg = [] { return LoginDialog(); };
  if (!s.ClickIn(dlg, kCtlLoginRemoteHost)) return false;
  if (!s.TypeInto(dlg, kCtlLoginHost, "127.0.0.1")) return false;
  const bool defaultPort = OnUi([] {
    auto* b = qobject_cast<QAbstractButton*>(FindControl(LoginDialog(), 3));
    return b && b->isChecked();
  });
  if (defaultPort && !s.ClickIn(dlg, 3)) return false;
  if (!s.TypeInto(dlg, kCtlLoginPort, s.port)) return false;
  if (!s.TypeInto(dlg, kCtlLoginUser, user)) return false;
  if (!s.TypeInto(dlg, kCtlLoginPassword, password)) return false;
  // Enter: the dialog's default button, OK. The demo's certificate is new: trusted always.
  s.boxAnswer = [](const std::string& text) {
    return text.find("certificate") != std::string::npos ? int(Qt::Key_Y) : int(Qt::Key_Return);
  };
  Say("LOGIN typed " + OnUi([] {
        std::string out;
        for (int id : {kCtlLoginHost, kCtlLoginPort, kCtlLoginUser}) {
          QWidget* w = FindControl(LoginDialog(), id);
          if (auto* e = qobject_cast<QLineEdit*>(w)) out += e->text().toStdString() + " ";
          if (auto* c = qobject_cast<QComboBox*>(w)) out += c->currentText().toStdString() + " ";
        }
        return out;
      }));
  s.Shot("00-connect");
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  const bool in = s.WaitFor([] { return Frame() != nullptr && !Modal(); }, 60, "logged in");
  s.boxAnswer = nullptr;
  for (const auto& b : s.boxes)
    if (b.find("certificate") == std::string::npos) {
      Say("LOGIN box: " + b);
      return false;
    }
  s.boxes.clear();
  return in;
}

namespace {

constexpr int kUsersNode = 37, kUsersDepartmentTree = 1370, kUsersList = 1060;

QMdiSubWindow* ConnectionWindow() {
  CChildFrame* f = Frame();
  QWidget* w = f && f->GetImpl() ? f->GetImpl()->widget.data() : nullptr;
  for (; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return nullptr;
}

QTreeWidget* NavigationTree() {
  CChildFrame* f = Frame();
  if (!f) return nullptr;
  QWidget* left = f->GetLeftView().GetImpl()->widget;
  return left ? left->findChild<QTreeWidget*>() : nullptr;
}

// The tree's items in the order shown with every branch open.
std::vector<QTreeWidgetItem*> ItemsInOrder(QTreeWidget* t) {
  std::vector<QTreeWidgetItem*> out;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
    out.push_back(i);
    for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
  return out;
}

// What the node's pane holds: every control of its form there, not deleted, shown. Empty
// when all is well.
std::string CheckPane(int node) {
  CChildFrame* f = Frame();
  if (!f) return "no frame (the connection is gone)";
  if (f->CurrentNode() != node) return "the frame shows node " + std::to_string(f->CurrentNode());
  auto* view = dynamic_cast<CFormView*>(f->GetNodeView(node));
  if (!view) return "no view for the node (a placeholder)";
  const DialogDef* def = FindDialogTemplate(view->TemplateId());
  if (!def) return "no form " + std::to_string(view->TemplateId());
  QWidget* pane = view->GetImpl()->widget;
  if (!pane) return "the view's window is deleted";
  if (!pane->isVisible() || pane->width() < 50 || pane->height() < 50)
    return "the view is not shown";
  std::ostringstream problems;
  int controls = 0, shown = 0;
  for (const CtlDef& c : def->controls) {
    if (c.id == IDC_STATIC || c.kind == Ctl::Group || c.kind == Ctl::EndGroup) continue;
    ++controls;
    auto it = view->GetImpl()->items.find(c.id);
    if (it == view->GetImpl()->items.end()) {
      problems << " control " << c.id << " missing;";
      continue;
    }
    QWidget* w = it->second.data();
    if (!w) {
      problems << " control " << c.id << " deleted;";
      continue;
    }
    if (!pane->isAncestorOf(w)) {
      problems << " control " << c.id << " outside the pane;";
      continue;
    }
    auto visible = [pane](QWidget* x) {
      return x->isVisibleTo(pane) && x->width() > 0 && x->height() > 0;
    };
    bool seen = visible(w);
    // a control may be shown through another widget of the layer's (a list in icon mode)
    for (QWidget* other : pane->findChildren<QWidget*>())
      if (!seen && other != w && other->property(kControlIdProperty).toInt() == c.id)
        seen = visible(other);
    if (seen) ++shown;
  }
  // Text and pictures count too: a pane of nothing but labels is not blank.
  int visibleChildren = 0;
  for (QWidget* w : pane->findChildren<QWidget*>())
    if (w->isVisibleTo(pane) && w->width() > 2 && w->height() > 2) ++visibleChildren;
  if (controls > 0 && shown == 0) problems << " none of its " << controls << " controls is shown;";
  if (visibleChildren == 0) problems << " the pane is blank;";
  return problems.str();
}

// What the pane shows, in short: its lists' rows, else its filled fields.
std::string PaneSummary(int node) {
  CChildFrame* f = Frame();
  CWnd* view = f ? f->GetNodeView(node) : nullptr;
  QWidget* pane = view && view->GetImpl() ? view->GetImpl()->widget.data() : nullptr;
  if (!pane) return "nothing";
  int lists = 0, rows = 0, fields = 0, filled = 0;
  for (QWidget* w : pane->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(pane)) continue;
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      ++lists;
      rows += v->model()->rowCount();
    } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parent())) {
      ++fields;
      filled += !e->text().isEmpty();
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
      ++fields;
      filled += !t->toPlainText().isEmpty();
    }
  }
  std::string out;
  if (lists) out = std::to_string(lists) + " list(s), " + std::to_string(rows) + " row(s)";
  if (fields)
    out += (out.empty() ? "" : "; ") + std::to_string(filled) + "/" + std::to_string(fields) +
           " fields filled";
  return out.empty() ? "text only" : out;
}

std::set<int> Positions(const std::string& list) {
  std::set<int> out;
  std::stringstream in(list);
  std::string one;
  while (std::getline(in, one, ','))
    if (!one.empty()) out.insert(std::atoi(one.c_str()));
  return out;
}

// Every branch opened from the top: the tree takes the focus by a click on its first item
// (shown already), then '*' opens everything under it.
bool ExpandTree(Script& s) {
  OnUiVoid([] {
    QTreeWidget* t = NavigationTree();
    QTreeWidgetItem* top = t->topLevelItem(0);
    const QRect r = t->visualItemRect(top);
    PostMouse(t->viewport(), r.center(), false);
  });
  s.Flush();
  s.Key(Qt::Key_Asterisk, Qt::NoModifier, "*");
  const bool expanded = s.WaitFor(
      [] {
        QTreeWidget* t = NavigationTree();
        for (QTreeWidgetItem* i : ItemsInOrder(t))
          if (i->childCount() > 0 && !i->isExpanded()) return false;
        return true;
      },
      10, "every branch open");
  return expanded;
}

// A row of the tree as the walk meets it: the node it shows, found by its caption among the
// navigation's nodes (-1 for a row that is none).
struct TreeRow {
  int node = -1;
  std::string caption;
};
std::vector<TreeRow> TreeRows() {
  std::vector<TreeRow> rows;
  QTreeWidget* t = NavigationTree();
  if (!t) return rows;
  for (QTreeWidgetItem* item : ItemsInOrder(t)) {
    TreeRow row{-1, item->text(0).toStdString()};
    for (const auto& n : Frame()->GetLeftView().Nodes())
      if (n->item && QString::fromStdWString(n->caption) == item->text(0)) row.node = n->nodeIndex;
    rows.push_back(row);
  }
  return rows;
}

std::string NodeName(int node, const std::vector<TreeRow>& rows) {
  for (const TreeRow& r : rows)
    if (r.node == node) return std::to_string(node) + " \"" + r.caption + "\"";
  return std::to_string(node);
}

// The node's view is shown once the frame shows it and the program is back in its own loop
// with no window up: the view's requests have ended. A box that the first of two requests
// raised leaves the program inside the view's refresh after it closes.
bool Settled() { return Frame() && !Modal() && QThread::currentThread()->loopLevel() <= 1; }

bool VisitNodes(Script& s) {
  const int from = std::atoi(std::getenv("E2E_FROM") ? std::getenv("E2E_FROM") : "0");
  const std::set<int> skip = Positions(std::getenv("E2E_SKIP") ? std::getenv("E2E_SKIP") : "");
  const auto& table = NodeViewTable();
  // the walk goes in the tree's order, so a node may stand under any parent
  const std::vector<TreeRow> rows = OnUi(TreeRows);
  const int count = int(rows.size());
  Say("NODES " + std::to_string(count));
  std::set<int> inTree, inTable;
  for (int pos = 0; pos < count; ++pos) {
    if (rows[size_t(pos)].node < 0) {
      Say("WALK row " + std::to_string(pos) + " \"" + rows[size_t(pos)].caption +
          "\" is no node of the navigation");
      return false;
    }
    inTree.insert(rows[size_t(pos)].node);
  }
  for (const NodeViewInfo& v : table) inTable.insert(v.node);
  if (count != int(table.size()) || inTree != inTable) {
    Say("WALK the tree shows " + std::to_string(inTree.size()) + " of the " +
        std::to_string(table.size()) + " nodes of the node table");
    return false;
  }
  std::set<int> logNodes;
  for (const LogViewInfo& l : LogViewTable()) logNodes.insert(l.node);

  // Leaving a view that was only looked at must not ask to save it; when it does, the
  // question is recorded and answered No (nothing the user typed is at stake).
  s.boxAnswer = [](const std::string& text) {
    return text.find("Save the changes?") != std::string::npos ? int(Qt::Key_N)
                                                               : int(Qt::Key_Return);
  };
  int current = 0;  // the position selected now
  for (int pos = from; pos < count; ++pos) {
    if (skip.count(pos)) continue;
    const int node = rows[size_t(pos)].node;
    const std::string& caption = rows[size_t(pos)].caption;
    Say("NODE " + std::to_string(pos) + " " + std::to_string(node) + " BEGIN " + caption);
    s.boxes.clear();
    // The walk goes by Down while the tree has the keyboard; a log view gives it to its text
    // once it has loaded, and then the next node is clicked, as a user would. Any other view
    // that takes it is reported.
    const bool treeFocused = OnUi([] {
      QTreeWidget* t = NavigationTree();
      return t && t->window()->focusWidget() == t;
    });
    const bool afterLog = logNodes.count(rows[size_t(current)].node) > 0;
    std::string by = pos == current ? "start" : "key";
    if (pos == current + 1 && treeFocused) {
      s.Key(Qt::Key_Down);
    } else if (pos != current) {
      by = pos != current + 1 ? "click-jump" : afterLog ? "click-after-log" : "click-focus-lost";
      // a jump past a node left out: a click on the item, scrolled into sight by the wheel
      for (int tries = 0; tries < 40; ++tries) {
        const bool inSight = OnUi([pos] {
          QTreeWidget* t = NavigationTree();
          const QRect r = t->visualItemRect(ItemsInOrder(t)[size_t(pos)]);
          return r.top() >= 0 && r.bottom() < t->viewport()->height();
        });
        if (inSight) break;
        OnUiVoid([pos] {
          QTreeWidget* t = NavigationTree();
          const QRect r = t->visualItemRect(ItemsInOrder(t)[size_t(pos)]);
          const int delta = r.top() < 0 ? 120 : -120;
          QWidget* vp = t->viewport();
          const QPointF at(vp->width() / 2, vp->height() / 2);
          QCoreApplication::postEvent(
              vp, new QWheelEvent(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false));
        });
        s.Flush();
      }
      OnUiVoid([pos] {
        QTreeWidget* t = NavigationTree();
        const QRect r = t->visualItemRect(ItemsInOrder(t)[size_t(pos)]);
        PostMouse(t->viewport(), r.center(), false);
      });
      s.Flush();
    }
    // what the step reached, once the program has done with it: the node expected, or the
    // walk has lost its place and ends here
    const bool settled = s.WaitFor(Settled, 60, "node " + std::to_string(node) + " shown");
    const int reached = OnUi([] { return Frame() ? Frame()->CurrentNode() : -1; });
    if (settled && reached != node) {
      Say("WALK lost its place at row " + std::to_string(pos) + " (by " + by + "): expected node " +
          NodeName(node, rows) + ", found node " + NodeName(reached, rows));
      return false;
    }
    const bool shown = settled;
    current = pos;
    std::string problems = shown ? OnUi([node] { return CheckPane(node); }) : "not shown";
    char name[96];
    std::string file = caption;
    for (char& c : file)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    std::snprintf(name, sizeof name, "%02d-%s", pos, file.c_str());
    s.Shot(name);
    if (shown) OnUiVoid([pos, node] { CheckLayoutOfNode(pos, node); });
    if (shown && node == kUsersNode)  // how the Users view shares its width
      Say(OnUi([] {
        QWidget* view = ViewWidget(kUsersNode);
        QWidget* tree = FindControl(view, kUsersDepartmentTree);
        QWidget* list = FindControl(view, kUsersList);
        // the form gives the tree 171 dialog units; the list takes the rest
        return "USERS tree " + std::to_string(tree ? tree->width() : -1) + " px, list " +
               std::to_string(list ? list->width() : -1) + " px, view " +
               std::to_string(view ? view->width() : -1) + " px, form tree " +
               std::to_string(DialogUnitsWidth(171)) + " px";
      }));
    std::string boxes;
    for (const auto& b : s.boxes) boxes += " [" + b + "]";
    const std::string shows = shown ? OnUi([node] { return PaneSummary(node); }) : "";
    Say("NODE " + std::to_string(pos) + " " + std::to_string(node) + " RESULT " +
        (problems.empty() ? "ok" : "fail") + " by=" + by + " shot=" + name + ".png shows=" + shows +
        " boxes=" + std::to_string(s.boxes.size()) + boxes +
        (problems.empty() ? "" : " problems:" + problems));
  }
  return true;
}

}  // namespace

int RunScript(Script& s) {
  if (!Login(s, s.user, s.password)) {
    Say("LOGIN fail");
    return 1;
  }
  Say("LOGIN ok");
  // the connection's window as the program opens it
  Say(OnUi([] {
    QMdiSubWindow* sub = ConnectionWindow();
    if (!sub) return std::string("WINDOW none");
    if (sub->isMaximized()) return std::string("WINDOW maximised");
    return "WINDOW not maximised " + std::to_string(sub->width()) + "x" +
           std::to_string(sub->height());
  }));
  const std::string tasks = std::getenv("E2E_TASKS") ? std::getenv("E2E_TASKS") : "";
  const int from = std::atoi(std::getenv("E2E_FROM") ? std::getenv("E2E_FROM") : "0");
  if (!ExpandTree(s)) {
    Say("TREE fail");
    return 1;
  }
  if (from < int(NodeViewTable().size()) && !VisitNodes(s)) return 1;
  if (tasks != "none") RunTasks(s, tasks);
  return 0;
}

}  // namespace e2e
