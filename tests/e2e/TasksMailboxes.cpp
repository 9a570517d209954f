// The mailbox area's tasks: a mailbox import and export, a batch update, a change through the
// mailbox sheet and user aliases.
#include <QtWidgets>

#include <fstream>

#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace imports {
// kFieldMap and kFixedPassword are on the same wizard page: the import task uses both without
// pressing Next in between.
constexpr int kPath = 1266, kFieldMap = 1264, kFixedPassword = 1285, kResults = 1265,
              kExportPath = 1258, kExportRun = 1257;
constexpr int kImport = 1064, kExport = 1065, kBatch = 1066;
}  // namespace imports
namespace sheet {
// kQuota and kForward are the same number on two pages of the sheet. Only the kind of widget, and
// kSaveCopy beside the second, tell them apart.
constexpr int kQuota = 1039, kForward = 1039, kSaveCopy = 1060, kOffice = 1199,
              kOfficeUpdate = 1481;
}
namespace useraliases {
// kRealMailbox marks the Add dialog and kPickList the picker opened from it. AddUserAlias uses the
// two to know which is in front.
constexpr int kNode = 39, kList = 1079, kAdd = 1080, kDelete = 1082, kRefresh = 1031, kName = 1039,
              kRealMailbox = 1040, kSelect = 1026, kPickList = 1060;
}

// The two mailboxes the import makes; the other tasks make them where it did not run.
constexpr char kFirst[] = "ivy", kSecond[] = "jack";

// Both arguments go into the query as they are, so column has to be a column's name in mailuser.
// For an unknown mailbox no row matches, and a comparison with an expected value fails.
std::string Stored(Script& s, const std::string& column, const std::string& name) {
  return Sql(s.server, "mailuser.db",
             "SELECT " + column + " FROM mailuser WHERE name='" + name + "';");
}

// Touches widgets directly, so it has to be called inside OnUi. A missing control, one of another
// kind or one on a hidden page gives false.
template <class W>
bool Shows(int id) {
  auto* w = qobject_cast<W*>(FindControl(Modal(), id));
  return w && w->isVisible();
}

// The page of the sheet that shows the control as a widget of that kind (and, when given, a
// button of its own): Ctrl+Tab, page after page, as an administrator goes through a sheet by
// the keyboard.
template <class W>
bool TabToPage(Script& s, int id, int alsoButton = 0) {
  // The look comes before the key, so a page already in front costs no key press. The limit ends
  // the search when no page matches.
  for (int i = 0; i < 20; ++i) {
    // With the number 1039, a QLineEdit stops at the Quota page, while a QPlainTextEdit together
    // with kSaveCopy stops at the Options page.
    if (OnUi([&] { return Shows<W>(id) && (!alsoButton || Shows<QAbstractButton>(alsoButton)); }))
      return true;
    s.Key(Qt::Key_Tab, Qt::ControlModifier);
  }
  s.Shot("task-no-page-" + std::to_string(id));
  return false;
}

// Takes either kind of multi-line edit and gives "?" for anything else, which no caller's expected
// text equals.
std::string MultiLineText(int id) {
  return OnUi([id] {
    QWidget* w = FindControl(Modal(), id);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText().toStdString();
    return std::string("?");
  });
}

// A CSV of two mailboxes under a header line without "#", through the import wizard; then
// the domain's mailboxes exported.
void MailboxImportTask(Script& s) {
  using namespace users;
  Task t(s, "mailbox-import");
  auto view = View(kNode);
  const std::string file = s.server + "e2e-mailboxes.csv";
  // The temporary stream closes with this statement, before the wizard opens the file. The first
  // line has no "#", so the import has to recognise it as a header by its words.
  std::ofstream(file, std::ios::binary) << "Mailbox,Password,Full name\r\n"
                                        << kFirst << ",Ivy-Harbor-42,Ivy Ingram\r\n"
                                        << kSecond << ",Jack-Harbor-42,Jack Jones\r\n";
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  if (!t.Step(FirstMenuEntry(s, view, imports::kImport) && WaitDialog(s, imports::kPath),
              "Import from file..."))
    return;
  t.Step(s.TypeInto(Dialog(imports::kPath), imports::kPath, file), "type the file name");
  t.Step(s.ClickIn(Dialog(imports::kPath), kWizardNext) &&
             s.WaitFor([] { return Dialog(imports::kFieldMap)() != nullptr; }, 10, "the map"),
         "Next to the field map");
  const std::vector<std::string> columns = OnUi([] { return Rows(Modal(), imports::kFieldMap); });
  // The size is tested first, so columns[0] is never read from an empty list. Three rows are
  // expected because the file has three columns.
  t.Step(columns.size() == 3 && columns[0].find("Mailbox") != std::string::npos,
         "the field map's rows:" + Listed(Dialog(imports::kFieldMap), imports::kFieldMap));
  t.Step(s.TypeInto(Dialog(imports::kFixedPassword), imports::kFixedPassword, "Harbor-Lights-42"),
         "type the fixed password");
  // At least two rows are accepted, not exactly two. Whether the header line became a mailbox is
  // left to the checks on the database and the list.
  t.Step(s.ClickIn(Dialog(imports::kFixedPassword), kWizardNext) &&
             s.WaitFor([] { return Rows(Modal(), imports::kResults).size() >= 2; }, 30,
                       "the import's results"),
         "Next: the import runs");
  t.Step(s.ClickIn(Dialog(imports::kResults), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("importing")) return;
  // Comparing the full names proves that the third column reached the right mailbox, not only that
  // two mailboxes were made.
  t.Step(Stored(s, "fullname", kFirst) == "Ivy Ingram" &&
             Stored(s, "fullname", kSecond) == "Jack Jones",
         "the mailboxes in mailuser.db: " +
             Sql(s.server, "mailuser.db", "SELECT group_concat(name, ',') FROM mailuser;"));
  t.Step(Sql(s.server, "mailuser.db", "SELECT count(*) FROM mailuser WHERE name='mailbox';") == "0",
         "the header line was imported as the mailbox 'mailbox'");
  // The two imported mailboxes are looked for first. Without them, an empty list would also pass
  // the check that "mailbox" is absent.
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && OnUi([&] {
           return HasRow(view(), kList, kFirst) && HasRow(view(), kList, kSecond);
         }) &&
             !OnUi([&] { return HasRow(view(), kList, "mailbox"); }),
         "after Refresh:" + Listed(view, kList));
  // the export of what the view lists
  const std::string exported = s.server + "e2e-users.csv";
  if (!t.Step(s.ClickIn(view, imports::kExport) && WaitDialog(s, imports::kExportPath),
              "the Export dialog"))
    return;
  t.Step(s.TypeInto(Dialog(imports::kExportPath), imports::kExportPath, exported),
         "type the file name");
  t.Step(s.ClickIn(Dialog(imports::kExportPath), imports::kExportRun) && WaitClosed(s), "Export");
  s.boxes.clear();  // the export's success
  const std::string text = FileText(exported);
  // The "@" after each name shows that full addresses were written. Unlike in the contacts export,
  // the header may stand anywhere in the file.
  t.Step(text.find("Mailbox,") != std::string::npos &&
             text.find(std::string(kFirst) + "@") != std::string::npos &&
             text.find(std::string(kSecond) + "@") != std::string::npos &&
             text.find("Ivy Ingram") != std::string::npos,
         "the exported file: " + text.substr(0, 400));
}

void MailboxImportRecheck(Script& s) {
  using namespace users;
  Task t(s, "mailbox-import-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  // The wait comes before the look for "mailbox", because a list that is still empty would satisfy
  // that look at once.
  t.Step(s.WaitFor([&] { return HasRow(view(), kList, kFirst) && HasRow(view(), kList, kSecond); },
                   10, "the imported mailboxes") &&
             !OnUi([&] { return HasRow(view(), kList, "mailbox"); }),
         "listed:" + Listed(view, kList));
}

// The selected mailbox's sheet shows the batch's office on its Information page; Escape
// closes it.
void SheetShowsTheOffice(Script& s, Task& t, const std::function<QWidget*()>& view) {
  using namespace users;
  // The caller must have selected the mailbox in the Users view, since Modify acts on the selected
  // row.
  if (t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet") &&
      t.Step(TabToPage<QLineEdit>(s, sheet::kOffice), "the Information page")) {
    const std::string shown = OnUi([] {
      auto* e = qobject_cast<QLineEdit*>(FindControl(Modal(), sheet::kOffice));
      return e ? e->text().toStdString() : std::string("?");
    });
    t.Step(shown == "North Tower", "the sheet shows office " + shown);
    s.Key(Qt::Key_Escape);
    t.Step(WaitClosed(s), "Escape closes the sheet");
  }
}

// Two mailboxes chosen in the list (a click, Shift+Down) and their office set in one batch.
void BatchUpdateTask(Script& s) {
  using namespace users;
  Task t(s, "mailbox-batch");
  auto view = View(kNode);
  if (!EnsureMailbox(s, t, kFirst) || !EnsureMailbox(s, t, kSecond)) return;
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  // Refresh comes before the selection, so that mailboxes EnsureMailbox has just made are in the
  // list when the rows are chosen.
  t.Step(s.ClickIn(view, kRefresh) && s.Settle(), "Refresh");
  // the two are next to each other in the list's order by name
  if (!t.Step(ClickRow(s, view, kList, kFirst), "select the first")) return;
  // Extends the selection by one row, which is kSecond only while no name sorts between the two. A
  // mailbox "iwan" would be taken instead of "jack", and the comparison below would catch it.
  s.Key(Qt::Key_Down, Qt::ShiftModifier);
  const std::string chosen = OnUi([&] {
    auto* v = qobject_cast<QAbstractItemView*>(FindControl(view(), kList));
    std::string out;
    for (const QModelIndex& i : v->selectionModel()->selectedRows())
      out += i.data().toString().toStdString() + ";";
    return out;
  });
  // Both orders are accepted, because selectedRows does not promise to return the rows from top to
  // bottom.
  t.Step(chosen == std::string(kFirst) + ";" + kSecond + ";" ||
             chosen == std::string(kSecond) + ";" + kFirst + ";",
         "the rows chosen: " + chosen);
  if (!t.Step(s.ClickIn(view, imports::kBatch) && WaitDialog(s, sheet::kOfficeUpdate),
              "the batch sheet"))
    return;
  // Only Office's Update box is ticked, so the batch is asked to change this one field.
  t.Step(s.ClickIn(Dialog(sheet::kOfficeUpdate), sheet::kOfficeUpdate), "tick Office's Update");
  t.Step(s.TypeInto(Dialog(sheet::kOfficeUpdate), sheet::kOffice, "North Tower"),
         "type the office");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "OK");
  // Exactly one box with this text is expected, and the count is tested first so that boxes[0]
  // exists. The boxes are cleared only after this comparison.
  t.Step(s.boxes.size() == 1 && s.boxes[0] == "User update completed!",
         "the batch's closing message");
  s.boxes.clear();
  t.Step(
      Stored(s, "office", kFirst) == "North Tower" && Stored(s, "office", kSecond) == "North Tower",
      "the offices in mailuser.db: " + Stored(s, "office", kFirst) + ", " +
          Stored(s, "office", kSecond));
  // shown again: the sheet of one of them after Refresh
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ClickRow(s, view, kList, kSecond),
         "select after Refresh");
  // The sheet is opened for the second mailbox here and for the first in the recheck, so each of
  // the two is seen once.
  SheetShowsTheOffice(s, t, view);
}

void BatchUpdateRecheck(Script& s) {
  Task t(s, "mailbox-batch-after-restart");
  // Reads the database before any view is opened, so a lost value can be told from one that is
  // stored but not shown.
  t.Step(
      Stored(s, "office", kFirst) == "North Tower" && Stored(s, "office", kSecond) == "North Tower",
      "the offices in mailuser.db");
  using namespace users;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && ClickRow(s, view, kList, kFirst), "select the mailbox")) return;
  SheetShowsTheOffice(s, t, view);
}

constexpr char kForwardTo[] = "ivy.archive@example.net";

// The open sheet shows the task's quota and forwarding address; Escape closes it.
void SheetShowsTheChange(Script& s, Task& t) {
  // Compares the text of the field with what was typed, which is a different check from the one on
  // the stored number in MailboxSheetTask.
  t.Step(TabToPage<QLineEdit>(s, sheet::kQuota) && OnUi([] {
           auto* e = qobject_cast<QLineEdit*>(FindControl(Modal(), sheet::kQuota));
           return e && e->text() == "75";
         }),
         "the Quota page does not show 75");
  // kSaveCopy is asked for as well, because the number of kForward alone also belongs to the quota
  // field. The whole text must equal the address, so a second line would fail.
  t.Step(TabToPage<QPlainTextEdit>(s, sheet::kForward, sheet::kSaveCopy) &&
             MultiLineText(sheet::kForward) == kForwardTo,
         "the Options page shows '" + MultiLineText(sheet::kForward) + "'");
  s.Key(Qt::Key_Escape);
  t.Step(WaitClosed(s), "Escape closes the sheet");
}

// The quota and the forwarding address of a mailbox, its sheet's pages gone through by
// Ctrl+Tab; the sheet shows both again after Refresh.
void MailboxSheetTask(Script& s) {
  using namespace users;
  Task t(s, "mailbox-sheet");
  auto view = View(kNode);
  if (!EnsureMailbox(s, t, kFirst)) return;
  if (!t.Step(GoTo(s, kNode), "open Users")) return;
  // Read before the sheet is opened, because the later check compares the stored quota with this
  // value.
  const std::string quotaBefore = Stored(s, "mailquota", kFirst);
  if (!t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ClickRow(s, view, kList, kFirst),
              "select the mailbox"))
    return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the Modify sheet")) return;
  t.Step(TabToPage<QLineEdit>(s, sheet::kQuota), "Ctrl+Tab to the Quota page");
  // The number typed into is shared with the forwarding field, so the Quota page has to be in
  // front first. The same holds for the Options page below.
  t.Step(s.TypeInto(Dialog(IDCANCEL), sheet::kQuota, "75"), "type the quota");
  t.Step(TabToPage<QPlainTextEdit>(s, sheet::kForward, sheet::kSaveCopy),
         "Ctrl+Tab to the Options page");
  t.Step(s.TypeInto(Dialog(IDCANCEL), sheet::kForward, kForwardTo), "type the address");
  // A single OK saves both pages, so this also shows that the quota typed earlier survives the
  // move to another page.
  t.Step(s.ClickIn(Dialog(IDCANCEL), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("changing")) return;
  const std::string quota = Stored(s, "mailquota", kFirst);
  // The stored number is not compared with 75, only required to be present, not zero and changed.
  // The mailbox must therefore not have this quota already when the task starts.
  t.Step(!quota.empty() && quota != "0" && quota != quotaBefore,
         "the quota in mailuser.db: " + quota + " (was " + quotaBefore + ")");
  t.Step(Stored(s, "forwardaddr", kFirst) == kForwardTo,
         "the forwarding address in mailuser.db: " + Stored(s, "forwardaddr", kFirst));
  // shown again after Refresh
  if (!t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ClickRow(s, view, kList, kFirst),
              "select after Refresh"))
    return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet again")) return;
  SheetShowsTheChange(s, t);
}

// Only the sheet is read after the restart; SheetShowsTheChange compares both values and closes
// it.
void MailboxSheetRecheck(Script& s) {
  Task t(s, "mailbox-sheet-after-restart");
  using namespace users;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && ClickRow(s, view, kList, kFirst), "select the mailbox")) return;
  if (!t.Step(s.ClickIn(view, kModify) && WaitDialog(s, kName), "the sheet")) return;
  SheetShowsTheChange(s, t);
}

// One alias of a mailbox picked with "Select": added and listed after Refresh.
bool AddUserAlias(Script& s, Task& t, const std::string& alias, const std::string& mailbox) {
  using namespace useraliases;
  // The User Aliases view has to be open already. The function can then be called several times in
  // a row, as UserAliasTask does.
  auto view = View(kNode);
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kRealMailbox), "the Add dialog")) return false;
  t.Step(s.TypeInto(Dialog(kRealMailbox), kName, alias), "type the alias");
  // Waits until the picker is found and the Add dialog no longer is. Checking both keeps the next
  // click from going to the wrong one of the two.
  if (!t.Step(s.ClickIn(Dialog(kRealMailbox), kSelect) &&
                  s.WaitFor([] { return Dialog(kPickList)() && !Dialog(kRealMailbox)(); }, 30,
                            "the mailbox picker"),
              "Select"))
    return false;
  t.Step(ClickRow(s, Dialog(kPickList), kPickList, mailbox), "pick " + mailbox);
  // Waits for the Add dialog to come back before going on. Both dialogs have an IDOK, and the next
  // step has to press the one that adds the alias.
  t.Step(s.ClickIn(Dialog(kPickList), IDOK) &&
             s.WaitFor([] { return Dialog(kRealMailbox)() != nullptr; }, 30, "the picker closed"),
         "the picker's OK");
  t.Step(s.ClickIn(Dialog(kRealMailbox), IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding the alias " + alias)) return false;
  const std::string stored =
      Sql(s.server, "mailuser.db", "SELECT realuser FROM useralias WHERE name='" + alias + "';");
  // The mailbox only has to occur in realuser, so a stored address with its domain passes too. The
  // list is refreshed only when the database holds the alias.
  return t.Step(stored.find(mailbox) != std::string::npos,
                "the alias " + alias + " in mailuser.db: '" + stored + "'") &&
         t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
                    OnUi([&] { return HasRow(view(), kList, alias); }),
                "not listed after Refresh:" + Listed(view, kList));
}

// Two aliases added, one of them deleted again: the other one stays for the recheck.
void UserAliasTask(Script& s) {
  using namespace useraliases;
  Task t(s, "user-alias");
  auto view = View(kNode);
  if (!EnsureMailbox(s, t, kSecond)) return;
  if (!t.Step(GoTo(s, kNode), "open User Aliases")) return;
  // The || stops at the first alias that fails, so the second is not tried on a dialog that may
  // still be open.
  if (!AddUserAlias(s, t, "front-desk", kSecond) || !AddUserAlias(s, t, "night-desk", kSecond))
    return;
  if (!t.Step(ClickRow(s, view, kList, "night-desk"), "select night-desk")) return;
  {
    // The answer holds only for this block. Settle is inside it, so that the question raised by
    // Delete is met while the object still lives.
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();
  // Comparing with "0" rather than with an empty text keeps a query that returned nothing from
  // passing as a deletion.
  t.Step(Sql(s.server, "mailuser.db", "SELECT count(*) FROM useralias WHERE name='night-desk';") ==
             "0",
         "the deleted alias is still in mailuser.db");
  // Seeing front-desk proves that the list was filled and that the right alias was deleted; the
  // absence of night-desk alone would not.
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             !OnUi([&] { return HasRow(view(), kList, "night-desk"); }) &&
             OnUi([&] { return HasRow(view(), kList, "front-desk"); }),
         "after Refresh:" + Listed(view, kList));
}

void UserAliasRecheck(Script& s) {
  using namespace useraliases;
  Task t(s, "user-alias-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open User Aliases")) return;
  // Waiting for front-desk first gives the list time to fill, so the absence of night-desk means
  // something.
  t.Step(s.WaitFor([&] { return HasRow(view(), kList, "front-desk"); }, 10, "the alias") &&
             !OnUi([&] { return HasRow(view(), kList, "night-desk"); }),
         "listed:" + Listed(view, kList));
}

}  // namespace

// The import stands first because it makes ivy and jack, which the later tasks then find in place.
// Each recheck depends on what its task left, such as front-desk for the aliases.
const std::vector<NamedTask>& MailboxTasks() {
  static const std::vector<NamedTask> tasks = {
      {"mailbox-import", MailboxImportTask, MailboxImportRecheck},
      {"mailbox-batch", BatchUpdateTask, BatchUpdateRecheck},
      {"mailbox-sheet", MailboxSheetTask, MailboxSheetRecheck},
      {"user-alias", UserAliasTask, UserAliasRecheck},
  };
  return tasks;
}

}  // namespace e2e
