/*
 * Drives the admin program through its views as a user would, then checks the outcome in message
 * boxes, in the demo server's databases or files, and in the view shown again. A task's steps
 * share one Task, which keeps the first failure and prints the result when it goes out of scope.
 * RunTasks picks tasks from the combined list by a selection string and calls them one after
 * another on the same Script, so what one task leaves on the server is there for the next.
 */
#include "tests/e2e/Tasks.h"

#include <QtWidgets>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/TaskTools.h"

namespace e2e {

namespace {

// Adds, changes and deletes one domain, so a passing run leaves none behind. Steps that later ones
// depend on return at once; the others just record a failure. Step also answers false once an
// earlier step has failed, so the next guarded step then ends the task.
void DomainTask(Script& s) {
  using namespace domains;
  // Made before the first click: it empties the script's list of boxes, so an earlier task's boxes
  // do not count here. Its destructor sends Escape to dialogs left open, which is why the plain
  // returns below need no cleanup.
  Task t(s, "domain");
  // A lookup, not a widget: it finds the view again at each call, so no pointer is kept between
  // steps. Code here that calls view() itself does so inside OnUi.
  auto view = View(kNode);
  const std::string name = "shop.example";
  if (!t.Step(GoTo(s, kNode), "open Domains")) return;
  // add
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  // WaitClosed also waits for the program to settle, so the database is read after the program has
  // finished what it sends on closing.
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  // Sql returns the shell's error text together with its output, so comparing with the exact name
  // also fails when the query itself fails.
  t.Step(
      Sql(s.server, "domain.db", "SELECT domain FROM domain WHERE domain='" + name + "';") == name,
      "the domain is not in domain.db");
  // HasRow looks for the text anywhere in a row's joined columns, while ClickRow below needs one
  // column that equals it.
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
    // The answer has to stay set until Settle returns, since the question opens in response to the
    // click. Leaving the block takes the answer away again, so later boxes are not answered with
    // Yes.
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();  // the question answered
  // count(*) gives a row even when nothing matches, so a deleted domain reads "0", which differs
  // from the empty text of a command that did not run.
  t.Step(
      Sql(s.server, "domain.db", "SELECT count(*) FROM domain WHERE domain='" + name + "';") == "0",
      "the domain is still in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kList, name); }),
         "still listed after Refresh");
}

// Adds an alias for example.org and deletes it again, with no change step between. It relies on
// the demo offering example.org in the dialog's drop-down list.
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
  // Joins both columns so that one comparison checks the alias and its target: the row must read
  // "mail.example.org>example.org".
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
  // Drops the text of the delete question, which the task's result line would otherwise list among
  // its boxes.
  s.boxes.clear();
  t.Step(Sql(s.server, "domain.db",
             "SELECT count(*) FROM domainalias WHERE domain='" + name + "';") == "0",
         "the alias is still in domain.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kList, name); }),
         "still listed after Refresh");
}

// Takes one mailbox through add, quota change, a second look at the sheet, and delete. The name is
// free again after a passing run.
void MailboxTask(Script& s) {
  using namespace users;
  Task t(s, "mailbox");
  auto view = View(kNode);
  const std::string name = "carol";
  // Shared tail of the queries below, so that they read the same row.
  const std::string where = "FROM mailuser WHERE name='" + name + "'";
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.TypeInto(Dialog(kName), kPassword, "Carol-Pass-1"), "type the password");
  t.Step(PageWith(s, kQuota), "the Quota page");
  // Finds the wizard by its IDCANCEL control instead of one belonging to a particular page, as the
  // script has moved on from the page with the name.
  t.Step(s.TypeInto(Dialog(IDCANCEL), kQuota, "50"), "type the quota");
  t.Step(s.ClickIn(Dialog(IDCANCEL), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  // The stored quota is not compared with the typed 50, so the check does not depend on the unit
  // the database uses. It is kept to compare with the value after the change.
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
  // Both steps must hold before the field is read. If an earlier step failed, the block is skipped
  // even though the sheet may be open; the next guarded step then returns and the Task closes the
  // sheet.
  if (t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet again") &&
      t.Step(PageWith(s, kQuota), "the Quota page again")) {
    const std::string shown = OnUi([] {
      auto* e = qobject_cast<QLineEdit*>(FindControl(Modal(), kQuota));
      // "?" stands for a missing field; it cannot equal "80", so the step below fails and shows
      // it.
      return e ? e->text().toStdString() : std::string("?");
    });
    t.Step(shown == "80", "the sheet shows quota " + shown);
    // The sheet is modal, so it has to be gone before the row in the view behind it can be clicked
    // for the delete.
    s.Key(Qt::Key_Escape);
    t.Step(WaitClosed(s), "Escape closes the sheet");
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

// Makes a group with two members, changes its description and deletes it. The mailbox bob, added
// first to serve as a member, is not removed.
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
  // The picker opens over the wizard. Dialog looks at the current modal window, so waiting for a
  // control of the picker tells the two apart.
  if (!t.Step(s.ClickIn(Dialog(IDCANCEL), kSelect) && WaitDialog(s, kPickAdd), "Select...")) return;
  for (const char* member : {"postmaster", "bob"})
    t.Step(
        ClickRow(s, Dialog(kPickAdd), kPickList, member) && s.ClickIn(Dialog(kPickAdd), kPickAdd),
        std::string("pick ") + member);
  // WaitClosed would not do here: the wizard is still modal under the picker. The wait ends when
  // the modal window no longer holds the picker's Add control.
  t.Step(s.ClickIn(Dialog(kPickAdd), IDOK) &&
             s.WaitFor([] { return !Dialog(kPickAdd)(); }, 30, "the picker closed"),
         "the picker's OK");
  // Goes on with Next until Finish can be clicked, so it does not matter how many pages follow
  // Members, within the helper's limit of twelve rounds.
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  const std::string members = Sql(s.server, "mailgroup.db", "SELECT memberlist " + where + ";");
  // Looks for each name by itself, so the order and the separator used in memberlist do not
  // matter.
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
    // Delete opens a menu, as Add does, so the first entry is chosen by keys before the question
    // appears.
    t.Step(FirstMenuEntry(s, view, kDelete) && s.Settle(), "Delete group");
  }
  s.boxes.clear();
  t.Step(Sql(s.server, "mailgroup.db", "SELECT count(*) " + where + ";") == "0",
         "the group is still in mailgroup.db");
  t.Step(s.ClickIn(view, kRefresh) && !OnUi([&] { return HasRow(view(), kTree, name); }),
         "still listed after Refresh");
}

// Makes a department in the tree of the Users view, moves postmaster into it through two dialogs,
// and checks the sheet afterwards. Neither the department nor the move is undone.
void DepartmentTask(Script& s) {
  using namespace users;
  Task t(s, "department");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  // Add makes "New Department" and opens its label for editing in the tree
  auto labelEditor = [&]() -> QLineEdit* {
    // Looks for the label's editor as a visible line edit inside the tree; null means that no
    // label is being edited. It touches widgets, so it is called on the program's thread, from
    // WaitFor or OnUiVoid.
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
  // Lets the posted click be handled first, so that the keys below reach the editor.
  s.Flush();
  // Selects the whole label, so that typing replaces "New Department" instead of adding to it.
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
  // Joins the names of all departments, so a leftover shows up: a second row would give text such
  // as "Engineering,New Department". This also needs a demo database that starts without
  // departments.
  t.Step(named == "Engineering", "the departments in mailuser.db: " + named);
  const std::string in =
      Sql(s.server, "mailuser.db", "SELECT department FROM mailuser WHERE name='postmaster';");
  // Accepts the department's id or a text containing its name, so the check holds for either way
  // of storing the link.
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
    t.Step(WaitClosed(s), "Escape closes the sheet");
  }
}

// The second value is typed when the field already shows the first: with mx7.example.org present,
// mx8.example.org is entered, so that Apply has a change to save.
void SmtpTask(Script& s) { SettingsTask(s, "smtp", 3, 2048, "mx7.example.org", "mx8.example.org"); }
void SystemOptionsTask(Script& s) { SettingsTask(s, "system-options", 9, 1243, "45", "40"); }
// An empty value makes SettingsTask click the control as a check box; a changed file is then
// enough, as there is no typed text to look for in it.
void WebmailTask(Script& s) { SettingsTask(s, "webmail", 10, 1469, ""); }
void AntiSpamTask(Script& s) { SettingsTask(s, "anti-spam", 24, 1249, ""); }
void AntiVirusTask(Script& s) { SettingsTask(s, "anti-virus", 19, 1602, "12", "6"); }
void BackupTask(Script& s) { SettingsTask(s, "backup", 21, 1168, ""); }

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The entries run in this order, and their names are what RunTasks matches.
const std::vector<NamedTask>& FirstTasks() {
  static const std::vector<NamedTask> tasks = {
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
  return tasks;
}

namespace {

// Every area's tasks in the order they run; the shell's last, since it ends with Exit.
std::vector<NamedTask> AllTasks() {
  std::vector<NamedTask> all;
  using Area = const std::vector<NamedTask>& (*)();
  // Calls each area's function in turn and copies its entries. Moving an area here changes both
  // the run order and what a selection that starts at or after a name covers.
  for (Area area : {&FirstTasks, &MailboxTasks, &GroupTasks, &SystemTasks, &AntispamTasks,
                    &DialogTasks, &ShellTasks})
    for (const NamedTask& t : area()) all.push_back(t);
  return all;
}

// Splits at commas and skips empty parts: "smtp,,backup" gives backup and smtp. Spaces are kept,
// so "smtp, backup" would look for a task named " backup".
std::set<std::string> Names(const std::string& list) {
  std::set<std::string> out;
  std::stringstream in(list);
  std::string one;
  while (std::getline(in, one, ','))
    if (!one.empty()) out.insert(one);
  return out;
}

}  // namespace

// Empty text runs everything, a plain name runs that task and those after it, "after:" starts
// behind the named task, "only:" takes a list, and the recheck forms call recheck instead of run.
// A name that matches no task runs nothing.
void RunTasks(Script& s, const std::string& from) {
  const std::vector<NamedTask> all = AllTasks();
  if (from == "recheck" || from.rfind("recheck-after:", 0) == 0) {
    // 14 is the length of "recheck-after:". Plain "recheck" leaves the name empty, which starts
    // with the first task.
    const std::string after = from == "recheck" ? "" : from.substr(14);
    bool started = after.empty();
    for (const NamedTask& t : all) {
      // Tested before the name is compared, so the named task itself is left out:
      // "recheck-after:mailbox" begins behind mailbox. Tasks without a recheck are passed over.
      if (started && t.recheck) t.recheck(s);
      if (!started && after == t.name) started = true;
    }
    return;
  }
  if (from.rfind("only:", 0) == 0) {
    const std::set<std::string> only = Names(from.substr(5));
    // Walks the full list, so the tasks run in its order and not in the order given after "only:".
    for (const NamedTask& t : all)
      if (only.count(t.name)) t.run(s);
    return;
  }
  bool started = from.empty();
  const std::string after = from.rfind("after:", 0) == 0 ? from.substr(6) : "";
  for (const NamedTask& t : all) {
    // A plain name is compared before the run, so that task is included; an "after:" name is
    // compared after it, so that one is not. "group" starts with group, "after:group" with
    // department.
    if (!started && (after.empty() ? from == t.name : false)) started = true;
    if (started) t.run(s);
    if (!started && after == t.name) started = true;
  }
}

}  // namespace e2e
