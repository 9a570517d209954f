// The transfer, rules, system and security tasks: POP3 accounts, ETRN hosts, scheduled tasks,
// the two kinds of mail rules, a template, a broadcast, a certificate, administrators, the
// own password, a service start and System Options. Each is checked where the demo keeps it
// (the demo table of mailuser.db, data/*.cfg) and shown again after Refresh; each recheck,
// after the demo was restarted, shows what the task left.
#include <QtWidgets>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "admin/shell/ShellIds.h"
#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace pop3 {
// Control numbers are unique only within a view or dialog: 2133 is the host here and the server in
// etrn, and 1022 returns in admins. That is why each view's constants sit in a namespace of their
// own. kHost is also the number by which the Add and Modify dialogs are waited for and found.
constexpr int kNode = 5, kList = 2128, kAdd = 2129, kModify = 2130, kDelete = 2131,
              kRefresh = 2132, kHost = 2133, kUser = 1022, kPassword = 1023, kDeliveryAddr = 2033;
}
namespace etrn {
constexpr int kNode = 6, kList = 2144, kAdd = 2145, kRefresh = 2148, kDomain = 2153,
              kServer = 2133;
}
namespace schedule {
constexpr int kNode = 7, kList = 2095, kAdd = 2096, kRefresh = 2099, kName = 2100,
              kRepeat = 2104, kEvery = 2105, kEtrn = 2113;
}
namespace rules {
// one rule view: its node, list, buttons and the add dialog's controls
struct Kind {
  // Goes into the task names ("monitor" gives "monitor-rule"), and RuleTask and RuleRecheck
  // compare it with "monitor" to choose the rule names they type and look for; any other name gets
  // the approval texts.
  const char* name;
  // The two constants below fill these by position, so the order matters and a swap would still
  // compile. For the monitor view: node 13, list 1160, add 1156, remove 1158, refresh 1159,
  // nameEdit 1200, toBoxes 1165, toManagers 2071.
  int node, list, add, remove, refresh, nameEdit, toBoxes, toManagers;
  const char* area;  // its records in the demo table
};
// The one edit, the same in both kinds, from which a typed name goes to the mailboxes or to the
// managers, depending on the button clicked next.
constexpr int kInput = 1163;
constexpr Kind kMonitor = {"monitor", 13, 1160, 1156, 1158, 1159, 1200, 1165, 2071, "rules.132"};
constexpr Kind kApproval = {"approval", 14, 1222, 1218, 1220, 1221, 1206, 1212, 1214,
                            "rules.133"};
}  // namespace rules
namespace templates {
constexpr int kNode = 11, kCombo = 1241, kSubject = 2163, kApply = 1016;
}
namespace broadcast {
constexpr int kNode = 12, kSubject = 2163, kContent = 2162, kSend = 1594;
}
namespace certs {
constexpr int kNode = 16, kList = 1334, kNew = 1326, kRefresh = 1329, kName = 2163,
              kState = 1337, kCity = 1338, kOrg = 1339, kUnit = 1340;
}
namespace admins {
// kConfirm is the control by which the Add dialog is recognised, kDescription the one for the
// Modify dialog.
constexpr int kNode = 40, kList = 1182, kAdd = 1178, kModify = 1179, kDelete = 1180,
              kRefresh = 1181, kName = 1022, kPassword = 1023, kConfirm = 2083,
              kDescription = 2149, kKindRole = 1186, kRights = 1674;
}
namespace password {
constexpr int kNode = 65, kOld = 1100, kNew = 1101, kConfirm = 1102, kApply = 1016;
}
namespace services {
constexpr int kNode = 2, kList = 1015, kStart = 2211, kRefresh = 1031;
}
namespace options {
// The two fields lie on different tabs of the view, so TabWith has to bring up the tab of the one
// that is typed into or read after a change of tab.
constexpr int kNode = 9, kTabs = 2159, kDays = 1243, kReportAddress = 1097, kApply = 1016;
}

// ---- checks --------------------------------------------------------------------------------

// What the demo keeps for an area in its table.
std::string DemoState(Script& s, const std::string& area) {
  // The area is put between the quotes as it is, so it must hold no single quote; the areas passed
  // here are fixed words such as pop3 or rules.132. The table is read directly, which tells what
  // was stored apart from what a view shows.
  return Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='" + area + "';");
}

// Waits (up to 30 s) for the check: a window may close before the request it led to has
// reached the demo server.
bool Eventually(const std::function<bool()>& check) {
  // The steady clock keeps the limit at 30 s even when the system time is set during the run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The check comes before the look at the clock, so it runs at least once and a condition that
  // already holds costs no wait. A check that is itself slow can carry the whole wait past 30 s.
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Plain, case-sensitive search. An empty text holds no part, so a check that something is gone
// would also pass on a missing file or record; the checks after a delete therefore also ask for a
// neighbour that must still be there.
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A data file of the server folder (data/system.cfg, data/adminuser.cfg...).
std::string DataFile(Script& s, const std::string& name) {
  // The folder is read anew on each call, so a check polled by Eventually sees what was written in
  // the meantime.
  const auto files = FolderFiles(s.server);
  // The key is joined without a separator of its own, so s.server has to end in one.
  auto it = files.find(s.server + "data/" + name);
  // A missing file reads as empty text, the same as an empty file; a caller that waits for some
  // content simply keeps waiting.
  return it == files.end() ? std::string() : it->second;
}

// Refresh, then the list shows (or no longer shows) a row holding text.
bool ListedAfterRefresh(Script& s, int node, int list, int refresh, const std::string& text,
                        bool shown = true) {
  // view is a function that looks the window up when called, not a widget kept from before; it is
  // called again inside OnUi for the row check.
  auto view = View(node);
  // With shown false the row test is turned round, but a failed click or Settle still gives false:
  // an absent row counts only after a refresh that went through.
  return s.ClickIn(view, refresh) && s.Settle() &&
         OnUi([&] { return HasRow(view(), list, text) == shown; });
}

// The text of an edit or the current entry of a combo in a window.
std::string FieldText(const std::function<QWidget*()>& root, int id) {
  // The text is copied into a std::string before the lambda returns, so no widget pointer leaves
  // OnUi.
  return OnUi([&] {
    QWidget* w = FindControl(root(), id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText().toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().toStdString();
    // Reached for a control of another type and also for a missing one, since qobject_cast of null
    // gives null. The "?" keeps both cases apart from a field that is there but empty.
    return std::string("?");
  });
}

// Deletes the list's row holding text with the view's Delete button, the question answered.
bool DeleteRow(Script& s, int node, int list, int button, const std::string& text) {
  auto view = View(node);
  // Delete works on the selected row, so the row is clicked first; if it can't be, nothing is
  // deleted and no answer is prepared.
  if (!ClickRow(s, view, list, text)) return false;
  // Has to exist before the click, because the question comes up as a result of it, and lives
  // until the function returns, past the Settle.
  AnswerYes yes(s);
  const bool ok = s.ClickIn(view, button) && s.Settle();
  // Later checks want exactly one entry in s.boxes, so a question left in it would make them fail.
  s.boxes.clear();  // the question answered
  return ok;
}

// The entry of the main window's Connect menu: a click on the menu, then Down to it and
// Return (entry 1 Connect..., 2 Disconnect).
bool ConnectMenu(Script& s, int entry) {
  // Finds the first visible main window that has a menu bar. The & that marks the shortcut letter
  // is taken out of the caption before the comparison, so "&Connect" matches too.
  const bool opened = OnUi([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* main = qobject_cast<QMainWindow*>(top);
      if (!main || !main->isVisible() || !main->menuBar()) continue;
      for (QAction* a : main->menuBar()->actions())
        if (a->text().remove('&') == "Connect") {
          // actionGeometry gives the rectangle in the menu bar's own coordinates, so the click
          // goes to the bar at the middle of the caption.
          PostMouse(main->menuBar(), main->menuBar()->actionGeometry(a).center(), false);
          return true;
        }
    }
    return false;
  });
  // The click was only posted, so the popup need not be open yet. The keys below may go out only
  // once it is; earlier they would land in whatever has the focus.
  s.Flush();
  if (!opened ||
      !s.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10, "the menu"))
    return false;
  // A menu opened by the mouse has no current entry, so the first Down lands on entry 1 and two
  // Downs reach entry 2, Disconnect.
  for (int i = 0; i < entry; ++i) s.Key(Qt::Key_Down);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  // True means the keys were sent, not that the entry did its work; the callers wait for the
  // dialog or for the change of connection themselves.
  return true;
}

// A second connection through Connect > Connect..., logged in as the account; then closed
// with Connect > Disconnect, leaving the run's own connection in front.
bool LoginAgain(Script& s, Task& t, const std::string& user, const std::string& password) {
  // Kept only to be compared with later frames: a different one in front proves the new login, the
  // same one in front again proves the disconnect.
  CChildFrame* before = OnUi([] { return Frame(); });
  if (!t.Step(ConnectMenu(s, 1), "Connect > Connect...")) return false;
  if (!t.Step(Login(s, user, password), "log in as " + user)) {
    s.Key(Qt::Key_Escape);  // the Connect dialog, left open by the refusal
    s.Settle();
    return false;
  }
  // A login that left the run's own connection in front, or no connection at all, counts as a
  // failure here even though Login reported success.
  const bool other = OnUi([before] { return Frame() != nullptr && Frame() != before; });
  t.Step(other, "no connection window of its own for " + user);
  s.Shot("task-login-" + user);
  // Must stay ahead of the Disconnect: without a second connection in front, that menu entry would
  // close the run's own one and the tasks that follow would have none.
  if (!other) return false;
  if (!t.Step(ConnectMenu(s, 2), "Connect > Disconnect")) return false;
  // Done only when the earlier frame is in front again and no dialog is open, so the next task
  // starts from the state this one found.
  return t.Step(s.WaitFor([before] { return Frame() == before && !Modal(); }, 30,
                          "the connection of " + user + " closed") &&
                    s.Settle(),
                "Disconnect");
}

// A login through Connect > Connect... that the demo refuses: its one box says why; the
// Connect dialog, left open, is closed with Escape.
bool RefusedLogin(Script& s, Task& t, const std::string& user, const std::string& password,
                  const std::string& reason) {
  if (!t.Step(ConnectMenu(s, 1) && s.WaitFor([] { return LoginDialog() != nullptr; }, 30,
                                             "the Connect dialog"),
              "Connect > Connect..."))
    return false;
  auto dlg = [] { return LoginDialog(); };
  t.Step(s.ClickIn(dlg, kCtlLoginRemoteHost) && s.TypeInto(dlg, kCtlLoginHost, "127.0.0.1"),
         "the host");
  // A click switches the box over, so it is made only when the box is ticked; with the box already
  // off it would turn the default port back on. A missing control counts as off.
  if (OnUi([] {
        auto* b = qobject_cast<QAbstractButton*>(FindControl(LoginDialog(), 3));
        return b && b->isChecked();
      }))
    s.ClickIn(dlg, 3);  // Default port off, to type the demo's
  t.Step(s.TypeInto(dlg, kCtlLoginPort, s.port) && s.TypeInto(dlg, kCtlLoginUser, user) &&
             s.TypeInto(dlg, kCtlLoginPassword, password),
         "the account");
  // Emptied just before Return, so that the count below covers this login's answer and nothing
  // older.
  s.boxes.clear();
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  // Ends on a box or on the dialog going away. The second case is a login that was accepted
  // against expectation; without it that failure would show only after the full 30 s.
  const bool told = s.WaitFor([&] { return !s.boxes.empty() || !LoginDialog(); }, 30,
                              "the login's answer") &&
                    s.Settle();
  std::string boxes;
  for (const auto& b : s.boxes) boxes += " [" + b + "]";
  // Wants exactly one box and its whole text equal to reason; a second box or one changed word
  // fails the step, and the message then lists all that was shown.
  t.Step(told && s.boxes.size() == 1 && s.boxes[0] == reason,
         "the login of " + user + " answered:" + boxes);
  s.boxes.clear();
  // Sent only while the dialog is open, since otherwise the key would go to the window behind it.
  if (OnUi([] { return LoginDialog() != nullptr; })) s.Key(Qt::Key_Escape);
  return t.Step(s.WaitFor([] { return !Modal(); }, 30, "the Connect dialog closed"),
                "Escape");
}

// ---- POP3 accounts -------------------------------------------------------------------------

bool AddPop3(Script& s, Task& t, const std::string& host, const std::string& user) {
  using namespace pop3;
  // A step under an if ends the function when it fails, as the rest needs the dialog. The typing
  // steps let the run go on, and the outcome is judged by the Quiet at the end.
  auto view = View(kNode);
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kHost), "the Add dialog")) return false;
  t.Step(s.TypeInto(Dialog(kHost), kHost, host), "type the host");
  t.Step(s.TypeInto(Dialog(kHost), kUser, user), "type the account");
  t.Step(s.TypeInto(Dialog(kHost), kPassword, "Fetch-Pass-3"), "type the password");
  t.Step(s.TypeInto(Dialog(kHost), kDeliveryAddr, "postmaster@example.org"), "type the address");
  t.Step(s.ClickIn(Dialog(kHost), IDOK) && WaitClosed(s), "OK");
  return t.Quiet("adding " + user);
}

// Uses two accounts so that each operation has a control: fetcher is changed and must outlive the
// delete, spare is deleted. The pair it leaves, new host present and spare gone, is what
// Pop3Recheck looks for.
void Pop3Task(Script& s) {
  using namespace pop3;
  Task t(s, "pop3");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open POP3 Download")) return;
  if (!AddPop3(s, t, "pop.remote.example.net", "fetcher") ||
      !AddPop3(s, t, "pop.spare.example.net", "spare"))
    return;
  // Each poll reads the table once and tests both names on that one text, so they are seen in the
  // same state.
  t.Step(Eventually([&] {
           const std::string st = DemoState(s, "pop3");
           return Holds(st, "fetcher") && Holds(st, "spare");
         }),
         "the accounts are not in the demo table: " + DemoState(s, "pop3"));
  // Both halves are needed: the {aes} mark shows that something enciphered is there, the second
  // that the plain text isn't there as well. Both accounts were given the same password, so one
  // search covers the two.
  t.Step(Holds(DemoState(s, "pop3"), "{aes}") && !Holds(DemoState(s, "pop3"), "Fetch-Pass-3"),
         "the password is not kept enciphered");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "pop.remote.example.net"),
         "not listed after Refresh:" + Listed(view, kList));
  // change: another host
  if (!t.Step(ClickRow(s, view, kList, "fetcher"), "select fetcher")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kHost), "the Modify dialog")) return;
  // Shows that the dialog was filled from the row just selected; with a blank dialog or another
  // account's data the change below would prove nothing.
  t.Step(FieldText(Dialog(kHost), kHost) == "pop.remote.example.net",
         "the dialog shows host " + FieldText(Dialog(kHost), kHost));
  t.Step(s.TypeInto(Dialog(kHost), kHost, "pop2.remote.example.net"), "type the new host");
  t.Step(s.ClickIn(Dialog(kHost), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  // The new name is no part of the old one: "pop2.remote" can't be found in
  // "pop.remote.example.net", so a host that was not changed can't pass.
  t.Step(Eventually([&] { return Holds(DemoState(s, "pop3"), "pop2.remote.example.net"); }),
         "the new host is not in the demo table");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "pop2.remote.example.net"),
         "the new host is not shown after Refresh:" + Listed(view, kList));
  // delete the spare one
  t.Step(DeleteRow(s, kNode, kList, kDelete, "spare"), "Delete");
  // spare must be gone and fetcher still there in the same text, which rules out both a delete
  // that took too much and an empty reading.
  t.Step(Eventually([&] {
           const std::string st = DemoState(s, "pop3");
           return !Holds(st, "spare") && Holds(st, "fetcher");
         }),
         "the demo table after the delete: " + DemoState(s, "pop3"));
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "spare", false),
         "still listed after Refresh");
  s.Shot("task-pop3");
}

void Pop3Recheck(Script& s) {
  using namespace pop3;
  Task t(s, "pop3-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open POP3 Download")) return;
  // No Refresh here: opening the view after the restart has to bring the rows by itself.
  t.Step(OnUi([&] { return HasRow(view(), kList, "pop2.remote.example.net"); }) &&
             !OnUi([&] { return HasRow(view(), kList, "spare"); }),
         "the accounts shown:" + Listed(view, kList));
}

// ---- ETRN ----------------------------------------------------------------------------------

void EtrnTask(Script& s) {
  using namespace etrn;
  Task t(s, "etrn");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open ETRN")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kDomain), "the Add dialog")) return;
  t.Step(s.TypeInto(Dialog(kDomain), kDomain, "branch.example.org"), "type the domain");
  t.Step(s.TypeInto(Dialog(kDomain), kServer, "192.0.2.7"), "type the server");
  t.Step(s.ClickIn(Dialog(kDomain), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  // Unlike the POP3 accounts, the ETRN hosts are looked for in an XML file of the data folder, not
  // in the demo table.
  t.Step(Eventually([&] { return Holds(DataFile(s, "demo-etrn.xml"), "branch.example.org"); }),
         "the host is not in data/demo-etrn.xml");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "branch.example.org"),
         "not listed after Refresh:" + Listed(view, kList));
}

void EtrnRecheck(Script& s) {
  using namespace etrn;
  Task t(s, "etrn-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open ETRN")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, "branch.example.org"); }),
         "the hosts shown:" + Listed(view, kList));
}

// ---- scheduled tasks -----------------------------------------------------------------------

void ScheduleTask(Script& s) {
  using namespace schedule;
  Task t(s, "schedule");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Schedulers")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add dialog")) return;
  // The name typed here is the text that the table check, the list check and ScheduleRecheck all
  // search for; the interval and the kind of task are entered but not compared afterwards.
  t.Step(s.TypeInto(Dialog(kName), kName, "Branch fetch"), "type the name");
  t.Step(s.ClickIn(Dialog(kName), kRepeat), "Repeat");
  t.Step(s.TypeInto(Dialog(kName), kEvery, "30"), "type every 30");
  t.Step(s.ClickIn(Dialog(kName), kEtrn), "Download ETRN mail");
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  t.Step(Eventually([&] { return Holds(DemoState(s, "schedules"), "Branch fetch"); }),
         "the task is not in the demo table: " + DemoState(s, "schedules"));
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "Branch fetch"),
         "not listed after Refresh:" + Listed(view, kList));
}

void ScheduleRecheck(Script& s) {
  using namespace schedule;
  Task t(s, "schedule-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Schedulers")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, "Branch fetch"); }),
         "the tasks shown:" + Listed(view, kList));
}

// ---- mail rules ----------------------------------------------------------------------------

bool AddRule(Script& s, Task& t, const rules::Kind& k, const std::string& name) {
  auto view = View(k.node);
  if (!t.Step(s.ClickIn(view, k.add) && WaitDialog(s, k.nameEdit), "the Add dialog")) return false;
  auto dlg = Dialog(k.nameEdit);
  t.Step(s.TypeInto(dlg, k.nameEdit, name), "type the name");
  // The && holds back the button when the typing failed, so that no leftover text of the edit is
  // added.
  t.Step(s.TypeInto(dlg, rules::kInput, "postmaster") && s.ClickIn(dlg, k.toBoxes),
         "the mailbox added");
  // Typed a second time, because each button is clicked right after its own entry into the shared
  // edit; the same mailbox ends up in both roles.
  t.Step(s.TypeInto(dlg, rules::kInput, "postmaster") && s.ClickIn(dlg, k.toManagers),
         "the manager added");
  t.Step(s.ClickIn(dlg, IDOK) && WaitClosed(s), "OK");
  return t.Quiet("adding " + name);
}

// Runs the same course for both kinds: add two rules, delete one, and leave the kept one for
// RuleRecheck. All that differs between the views comes from k.
void RuleTask(Script& s, const rules::Kind& k) {
  Task t(s, std::string(k.name) + "-rule");
  auto view = View(k.node);
  // k.name is a C string; wrapping it in std::string compares the characters, where a bare ==
  // would compare addresses. The text in kept must stay the same as in RuleRecheck, which looks
  // for it after the restart.
  const std::string kept = std::string(k.name) == "monitor" ? "Watch outgoing" : "Approve outgoing",
                    gone = std::string(k.name) == "monitor" ? "Watch spare" : "Approve spare";
  if (!t.Step(GoTo(s, k.node), "open the rule view")) return;
  if (!AddRule(s, t, k, kept)) return;
  // a new rule's id is the second it is made in: the next one a second later, as by hand
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // After a pause of 1.1 s the second always falls in a later second: a rule made at 5.95 s and
  // one at 7.05 s count as 5 and 7. A pause under one second could leave both with the same id.
  if (!AddRule(s, t, k, gone)) return;
  t.Step(Eventually([&] {
           const std::string st = DemoState(s, k.area);
           return Holds(st, kept) && Holds(st, gone) && Holds(st, "postmaster");
         }),
         "the rules are not in the demo table: " + DemoState(s, k.area));
  t.Step(ListedAfterRefresh(s, k.node, k.list, k.refresh, gone),
         "not listed after Refresh:" + Listed(view, k.list));
  t.Step(DeleteRow(s, k.node, k.list, k.remove, gone), "Delete");
  t.Step(Eventually([&] {
           const std::string st = DemoState(s, k.area);
           return !Holds(st, gone) && Holds(st, kept);
         }),
         "the deleted rule is still in the demo table");
  // One refresh serves both halves: the deleted rule must be missing and the kept one shown, so a
  // list that came back empty does not pass.
  t.Step(ListedAfterRefresh(s, k.node, k.list, k.refresh, gone, false) &&
             OnUi([&] { return HasRow(view(), k.list, kept); }),
         "after Refresh:" + Listed(view, k.list));
}

void RuleRecheck(Script& s, const rules::Kind& k) {
  Task t(s, std::string(k.name) + "-rule-after-restart");
  auto view = View(k.node);
  const std::string kept = std::string(k.name) == "monitor" ? "Watch outgoing" : "Approve outgoing";
  if (!t.Step(GoTo(s, k.node), "open the rule view")) return;
  t.Step(OnUi([&] { return HasRow(view(), k.list, kept); }), "the rules shown:" + Listed(view, k.list));
}

// These four bind a kind to the shared functions, because the table in SystemTasks takes functions
// whose only parameter is the Script.
void MonitorRuleTask(Script& s) { RuleTask(s, rules::kMonitor); }
void MonitorRuleRecheck(Script& s) { RuleRecheck(s, rules::kMonitor); }
void ApprovalRuleTask(Script& s) { RuleTask(s, rules::kApproval); }
void ApprovalRuleRecheck(Script& s) { RuleRecheck(s, rules::kApproval); }

// ---- a template, a broadcast ---------------------------------------------------------------

constexpr char kTemplateSubject[] = "Welcome aboard";

void TemplateTask(Script& s) {
  using namespace templates;
  Task t(s, "template");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Mail Templates")) return;
  // The combo is read but never changed, so the task edits the template the view opens with, and
  // TemplateRecheck relies on the same one coming up. The name serves only the failure message.
  const std::string which = FieldText(view, kCombo);
  t.Step(s.TypeInto(view, kSubject, kTemplateSubject), "type the subject");
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  if (!t.Quiet("Apply")) return;
  t.Step(Eventually([&] { return Holds(DemoState(s, "templates"), kTemplateSubject); }),
         "the subject is not in the demo table: " + DemoState(s, "templates"));
  // opened again, the view reads the template from the server
  t.Step(GoTo(s, 0) && GoTo(s, kNode) && s.Settle() &&
             FieldText(view, kSubject) == kTemplateSubject,
         "shown when opened again: " + FieldText(view, kSubject) + " (" + which + ")");
}

void TemplateRecheck(Script& s) {
  using namespace templates;
  // Nothing is chosen in the combo here either; the subject is read as the view shows it on
  // opening.
  Task t(s, "template-after-restart");
  if (!t.Step(GoTo(s, kNode), "open Mail Templates")) return;
  t.Step(FieldText(View(kNode), kSubject) == kTemplateSubject,
         "the subject shown: " + FieldText(View(kNode), kSubject));
}

// Has to be the Base64 of the subject typed in BroadcastTask, so the two change together: 19 bytes
// make 28 characters, the last two of them padding.
constexpr char kBroadcastSubject64[] = "TWFpbnRlbmFuY2UgdG9uaWdodA==";  // "Maintenance tonight"

void BroadcastTask(Script& s) {
  using namespace broadcast;
  Task t(s, "broadcast");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open System Broadcast")) return;
  t.Step(s.TypeInto(view, kSubject, "Maintenance tonight"), "type the subject");
  t.Step(s.TypeInto(view, kContent, "The mail server restarts at 22:00."), "type the text");
  // No Quiet follows as in the other tasks, because here a box is the expected outcome; it is
  // checked for its text and then cleared.
  t.Step(s.ClickIn(view, kSend) && s.Settle(), "Send");
  // the one box is the view's report that the broadcast is on its way
  t.Step(s.boxes.size() == 1 && Holds(s.boxes[0], "The broadcast message create successfully!"),
         "the boxes after Send:" + [&] {
    // The lambda is called on the spot to join the boxes into the message, so that a failure shows
    // what came up instead of the report.
    std::string b;
    for (const auto& x : s.boxes) b += " [" + x + "]";
    return b;
  }());
  s.boxes.clear();
  // the demo keeps the subject as it came, in Base64
  t.Step(Eventually([&] { return Holds(DemoState(s, "broadcasts"), kBroadcastSubject64); }),
         "the broadcast is not in the demo table: " + DemoState(s, "broadcasts"));
}

void BroadcastRecheck(Script& s) {
  Task t(s, "broadcast-after-restart");
  // A failure is noted but does not end the recheck, since the next step reads the table and
  // doesn't need the view.
  t.Step(GoTo(s, broadcast::kNode), "open System Broadcast");
  t.Step(Holds(DemoState(s, "broadcasts"), kBroadcastSubject64),
         "the broadcast is gone from the demo table");
}

// ---- a certificate -------------------------------------------------------------------------

void CertificateTask(Script& s) {
  using namespace certs;
  Task t(s, "certificate");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open SSL Certificates")) return;
  // New > New Certificate ..., the menu's second entry
  if (!t.Step(s.ClickIn(view, kNew) &&
                  s.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10,
                            "the New menu"),
              "the New menu"))
    return;
  // As in ConnectMenu, the first Down only reaches the first entry; the second is needed for New
  // Certificate.
  s.Key(Qt::Key_Down);
  s.Key(Qt::Key_Down);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  if (!t.Step(WaitDialog(s, kName), "the New Certificate dialog")) return;
  auto dlg = Dialog(kName);
  t.Step(s.TypeInto(dlg, kName, "mail.example.org"), "type the host name");
  t.Step(s.TypeInto(dlg, kState, "Hessen"), "type the state");
  t.Step(s.TypeInto(dlg, kCity, "Kassel"), "type the city");
  t.Step(s.TypeInto(dlg, kOrg, "Example"), "type the organization");
  t.Step(s.TypeInto(dlg, kUnit, "Mail"), "type the unit");
  t.Step(s.ClickIn(dlg, IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("creating")) return;
  // The five typed fields are compared as one string in a fixed order: state, city, organization,
  // unit, host name. A value that landed in the wrong field breaks the match even though every
  // word is present.
  t.Step(Eventually([&] {
           return Holds(DemoState(s, "certificates"),
                        "/ST=Hessen/L=Kassel/O=Example/OU=Mail/CN=mail.example.org");
         }),
         "the subject in the demo table: " + DemoState(s, "certificates"));
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "mail.example.org"),
         "not listed after Refresh:" + Listed(view, kList));
  // the expiry a server would show: a date, not a count of seconds
  t.Step(OnUi([&] { return HasRow(view(), kList, " GMT"); }), "the expiry:" + Listed(view, kList));
  s.Shot("task-certificate");
}

void CertificateRecheck(Script& s) {
  using namespace certs;
  Task t(s, "certificate-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open SSL Certificates")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, "mail.example.org"); }),
         "the certificates shown:" + Listed(view, kList));
}

// ---- administrators ------------------------------------------------------------------------

constexpr char kOpsPassword[] = "Ops-Pass-77";
// RefusedLogin compares the box with this text as a whole, and the compiler joins the two literals
// without adding anything, so the space at the end of the first one counts.
constexpr char kSuperAdministratorsOnly[] =
    "Login refused: the demo server keeps no administration ranges, so only super "
    "administrators can log in.";

// A super administrator, or with right a role administrator holding the right of that
// navigation caption.
bool AddAdministrator(Script& s, Task& t, const std::string& name, const std::string& pw,
                      const std::string& right = {}) {
  using namespace admins;
  auto view = View(kNode);
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kConfirm), "the Add dialog")) return false;
  auto dlg = Dialog(kConfirm);
  t.Step(s.TypeInto(dlg, kName, name), "type the name");
  t.Step(s.TypeInto(dlg, kPassword, pw), "type the password");
  t.Step(s.TypeInto(dlg, kConfirm, pw), "type it again");
  // With no right given the kind of account is left as the dialog opens.
  if (!right.empty()) {
    t.Step(s.ClickIn(dlg, kKindRole), "Role administrator");
    auto ticked = [&] {
      return OnUi([&] {
        auto* v = qobject_cast<QAbstractItemView*>(FindControl(dlg(), kRights));
        // Here the row's text must equal the caption in full. A caption that merely contains it
        // would be another right, and its tick would say nothing about the one wanted.
        for (auto& [index, row] : ModelRows(v))
          if (row == right) return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return false;
      });
    };
    // a click on the row; Space ticks it where the click did not hit its box
    t.Step(ClickRow(s, dlg, kRights, right), "the right's row:" + Listed(dlg, kRights));
    // Space switches the tick over, so it is sent only when the click left the box empty; sent
    // every time, it would undo a click that had hit the box.
    if (!ticked()) s.Key(Qt::Key_Space, Qt::NoModifier, " ");
    // Asked again after the click and the possible key, before OK, so an account without its right
    // is reported here and not first at the login.
    t.Step(ticked(), "the right " + right + " is not ticked");
  }
  t.Step(s.ClickIn(dlg, IDOK) && WaitClosed(s), "OK");
  return t.Quiet("adding " + name);
}

void AdministratorTask(Script& s) {
  using namespace admins;
  Task t(s, "administrator");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Administrators")) return;
  if (!AddAdministrator(s, t, "ops", kOpsPassword) ||
      !AddAdministrator(s, t, "temp", "Temp-Pass-55", "POP3 Download"))
    return;
  t.Step(Eventually([&] {
           // The tags around the name make it a match on the whole name: a longer one such as
           // "temp2" would not count as temp.
           const std::string f = DataFile(s, "adminuser.cfg");
           return Holds(f, "<username>ops</username>") && Holds(f, "<username>temp</username>");
         }),
         "the accounts are not in data/adminuser.cfg");
  t.Step(!Holds(DataFile(s, "adminuser.cfg"), kOpsPassword), "the password is kept as typed");
  // The right was ticked by its caption, "POP3 Download", but the file keeps it under the name
  // sys_pop3.
  t.Step(Holds(DataFile(s, "adminuser.cfg"), "<adminrange>sys_pop3</adminrange>"),
         "the role administrator's right is not in data/adminuser.cfg");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "temp"),
         "not listed after Refresh:" + Listed(view, kList));
  // change: a description
  if (!t.Step(ClickRow(s, view, kList, "ops"), "select ops")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kDescription), "the Modify dialog")) return;
  t.Step(s.TypeInto(Dialog(kDescription), kDescription, "Night shift"), "type the description");
  t.Step(s.ClickIn(Dialog(kDescription), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  t.Step(Eventually([&] { return Holds(DataFile(s, "adminuser.cfg"), "Night shift"); }),
         "the description is not in data/adminuser.cfg");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "Night shift"),
         "the description is not shown after Refresh:" + Listed(view, kList));
  // the changed account still logs in with its password; the role administrator is told why
  // the demo lets only super administrators in
  LoginAgain(s, t, "ops", kOpsPassword);
  // Has to come before the delete of temp below, because the refusal expected here is the one for
  // an existing role administrator.
  RefusedLogin(s, t, "temp", "Temp-Pass-55", kSuperAdministratorsOnly);
  // delete the other one
  if (!t.Step(GoTo(s, kNode), "open Administrators again")) return;
  t.Step(DeleteRow(s, kNode, kList, kDelete, "temp"), "Delete");
  t.Step(Eventually([&] {
           const std::string f = DataFile(s, "adminuser.cfg");
           return !Holds(f, "<username>temp<") && Holds(f, "<username>ops<");
         }),
         "data/adminuser.cfg after the delete");
  t.Step(ListedAfterRefresh(s, kNode, kList, kRefresh, "temp", false),
         "still listed after Refresh");
}

void AdministratorRecheck(Script& s) {
  using namespace admins;
  Task t(s, "administrator-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Administrators")) return;
  // "Night shift" stands for the ops account, so this one row shows that both the account and its
  // changed description were kept. Both tests run in one OnUi call, on the same state of the list.
  t.Step(OnUi([&] { return HasRow(view(), kList, "Night shift") && !HasRow(view(), kList, "temp"); }),
         "the accounts shown:" + Listed(view, kList));
  LoginAgain(s, t, "ops", kOpsPassword);
}

// ---- the own password ----------------------------------------------------------------------

// Changes the logged-in account's password in the Change Password view.
bool ChangeOwnPassword(Script& s, Task& t, const std::string& from, const std::string& to) {
  using namespace password;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Change Password")) return false;
  t.Step(s.TypeInto(view, kOld, from), "type the old password");
  t.Step(s.TypeInto(view, kNew, to), "type the new password");
  t.Step(s.TypeInto(view, kConfirm, to), "type it again");
  // Taken right before Apply. The password isn't stored as typed, so it can't be searched for;
  // that the file differs from this copy is the sign that the change was written.
  const std::string before = DataFile(s, "adminuser.cfg");
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  // the view reports the change in a box of its own
  std::string boxes;
  for (const auto& b : s.boxes) boxes += " [" + b + "]";
  t.Step(s.boxes.size() == 1 && s.boxes[0] == "Change password success.",
         "the boxes after Apply:" + boxes);
  s.boxes.clear();
  // The result is that of the file alone: the steps above are noted but don't change it. The wait
  // allows for a file written after the box was shown.
  return t.Step(Eventually([&] { return DataFile(s, "adminuser.cfg") != before; }),
                "data/adminuser.cfg did not change");
}

void PasswordTask(Script& s) {
  Task t(s, "change-password");
  const std::string fresh = "Fresh-Pass-91";
  // False means that the view did not open or that no change of the file was seen, so there is no
  // new password to take back.
  if (!ChangeOwnPassword(s, t, s.password, fresh)) return;
  t.Step(!Holds(DataFile(s, "adminuser.cfg"), fresh), "the new password is kept as typed");
  // The result is dropped on purpose of order: the change back below must run even when this login
  // fails, or later logins with s.password would be refused.
  LoginAgain(s, t, s.user, fresh);
  // the run's later logins use the first password: back to it
  ChangeOwnPassword(s, t, fresh, s.password);
}

void PasswordRecheck(Script& s) {
  Task t(s, "change-password-after-restart");
  // Logging in with the first password shows that the change back, the second of the two, is the
  // one that outlived the restart.
  LoginAgain(s, t, s.user, s.password);
}

// ---- a service start -----------------------------------------------------------------------

constexpr char kNotStarted[] = "The demo server runs no mail services: SMTP was not started.";

void ServiceTask(Script& s) {
  using namespace services;
  Task t(s, "service-start");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Services")) return;
  // Copied before the start is tried, so that the refused start can be shown to have left the file
  // as it was.
  const std::string before = DataFile(s, "service.cfg");
  if (!t.Step(ClickRow(s, view, kList, "SMTP"), "select SMTP")) return;
  t.Step(s.ClickIn(view, kStart) && s.Settle(), "Start");
  // the demo's reason, shown as the server gave it
  t.Step(s.boxes.size() == 1 && s.boxes[0] == kNotStarted, "the boxes after Start:" + [&] {
    std::string b;
    for (const auto& x : s.boxes) b += " [" + x + "]";
    return b;
  }());
  s.boxes.clear();
  t.Step(DataFile(s, "service.cfg") == before, "data/service.cfg changed");
  // The columns of a row are joined with " | ", so this text ties the state to SMTP; "Stopped"
  // alone would match the row of any stopped service.
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             OnUi([&] { return HasRow(view(), kList, "SMTP | Stopped"); }),
         "after Refresh:" + Listed(view, kList));
}

void ServiceRecheck(Script& s) {
  using namespace services;
  Task t(s, "service-start-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Services")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, "SMTP | Stopped"); }),
         "the services shown:" + Listed(view, kList));
}

// ---- System Options on two tabs ------------------------------------------------------------

constexpr char kReportsTo[] = "reports@example.org";

// Moves the view's tabs on (Ctrl+PageDown) until the control shows; a click on the tabs
// first when the focus is elsewhere (the tree, after the node was opened).
bool TabWith(Script& s, const std::function<QWidget*()>& view, int id) {
  // A view that isn't there or a focus that is nowhere counts as outside, which leads to the click
  // below.
  const bool focusedInView = OnUi([&] {
    QWidget* f = QApplication::focusWidget();
    return f && view() && view()->isAncestorOf(f);
  });
  if (!focusedInView && !s.ClickIn(view, options::kTabs)) return false;
  // The limit ends the search when the control is on none of the tabs. The keys only move forward,
  // so getting from a later tab back to an earlier one depends on the tabs starting over after the
  // last.
  for (int i = 0; i < 14; ++i) {
    if (OnUi([&] {
          QWidget* w = FindControl(view(), id);
          // Finding the control isn't enough: the controls of the other tabs exist as well, and
          // isVisible is true only for those on the page in front.
          return w && w->isVisible();
        }))
      return true;
    s.Key(Qt::Key_PageDown, Qt::ControlModifier);
  }
  return false;
}

void OptionsTask(Script& s) {
  using namespace options;
  Task t(s, "system-options-tabs");
  auto view = View(kNode);
  // Goes to node 0 first so that the view is opened anew even if it was already in front, and
  // starts from the values the server has.
  if (!t.Step(GoTo(s, 0) && GoTo(s, kNode) && s.Settle(), "open System Options")) return;
  // Picks a value that differs from the one shown: 21 becomes 22, anything else becomes 21.
  // Otherwise a repeated run on the same data would find its number already stored and pass
  // without a change.
  const std::string days = FieldText(view, kDays) == "21" ? "22" : "21";
  t.Step(s.TypeInto(view, kDays, days), "type the days");
  t.Step(TabWith(s, view, kReportAddress), "the System Reports tab");
  t.Step(s.TypeInto(view, kReportAddress, kReportsTo), "type the report address");
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  if (!t.Quiet("Apply")) return;
  t.Step(Eventually([&] {
           const std::string f = DataFile(s, "system.cfg");
           // The brackets make the number the whole content of an element: for 21, neither ">121<"
           // nor ">210<" matches.
           return Holds(f, kReportsTo) && Holds(f, ">" + days + "<");
         }),
         "data/system.cfg lacks the changes");
  // Leaves the view and comes back, so that the fields read below aren't simply the ones typed
  // into before Apply.
  t.Step(GoTo(s, 0) && GoTo(s, kNode) && s.Settle(), "open the view again");
  if (t.Step(TabWith(s, view, kReportAddress), "the System Reports tab again")) {
    const std::string shown = FieldText(view, kReportAddress);
    t.Step(shown == kReportsTo, "the report address shown: " + shown);
  }
  // The days are on the tab the view opens with, so this goes on from the reports tab and round to
  // the start.
  if (t.Step(TabWith(s, view, kDays), "the Basic Parameters tab again")) {
    const std::string shown = FieldText(view, kDays);
    t.Step(shown == days, "the days shown: " + shown + ", not " + days);
  }
}

// Looks only at the address: the number of days depends on what the task found and is known only
// inside it.
void OptionsRecheck(Script& s) {
  using namespace options;
  Task t(s, "system-options-tabs-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open System Options")) return;
  if (!t.Step(TabWith(s, view, kReportAddress), "the System Reports tab")) return;
  const std::string shown = FieldText(view, kReportAddress);
  t.Step(shown == kReportsTo, "the report address shown: " + shown);
}

}  // namespace

// Each entry holds a task's name, the task and its recheck. The list is built on the first call
// and lives until the program ends, so the reference stays valid. A new task or recheck is handed
// out only once it has its entry here.
const std::vector<NamedTask>& SystemTasks() {
  static const std::vector<NamedTask> tasks = {
      {"pop3", Pop3Task, Pop3Recheck},
      {"etrn", EtrnTask, EtrnRecheck},
      {"schedule", ScheduleTask, ScheduleRecheck},
      {"monitor-rule", MonitorRuleTask, MonitorRuleRecheck},
      {"approval-rule", ApprovalRuleTask, ApprovalRuleRecheck},
      {"template", TemplateTask, TemplateRecheck},
      {"broadcast", BroadcastTask, BroadcastRecheck},
      {"certificate", CertificateTask, CertificateRecheck},
      {"administrator", AdministratorTask, AdministratorRecheck},
      {"change-password", PasswordTask, PasswordRecheck},
      {"service-start", ServiceTask, ServiceRecheck},
      {"system-options-tabs", OptionsTask, OptionsRecheck},
  };
  return tasks;
}

}  // namespace e2e
