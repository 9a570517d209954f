// The groups area's tasks: public mail folders, the public address book, a group import.
#include <QtWidgets>

#include <filesystem>
#include <fstream>

#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace contacts {
// kAdd and kMailAdd have the same number, and so do kExport and kExportRun. The root handed to the
// lookup tells them apart: the view for the first of each pair, the open dialog for the second.
constexpr int kNode = 41, kDomain = 1051, kList = 1060, kAdd = 2069, kImport = 1428, kExport = 1257,
              kRefresh = 1031, kTotal = 1785, kCn = 1138, kMailEdit = 1055, kMailAdd = 2069,
              kExportPath = 1258, kExportRun = 1257, kImportPath = 1266, kImportMap = 1264;
}

// Finds the control and reads it within one OnUi call. A control that is absent, or is neither a
// label nor a line edit, gives "?", so a caller building a message still gets some text.
std::string ShownText(const std::function<QWidget*()>& root, int id) {
  return OnUi([&] {
    QWidget* w = FindControl(root(), id);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    return std::string("?");
  });
}

// The demo keeps the address book in its own table of the mailbox database.
std::string StoredContacts(Script& s) {
  // Returns the body of the whole area as one text. Callers look for a name anywhere in it, so a
  // match proves the name was stored but not under which field.
  return Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='publiccontacts';");
}

// The view lists every one of the names; false with what it shows instead.
bool ContactsListed(Script& s, const std::vector<std::string>& names, std::string& shown) {
  // view is a function, not a widget. It is called again at each look, so no pointer to the view
  // is kept between polls.
  auto view = View(contacts::kNode);
  // The result is kept rather than returned at once, because shown has to be filled after the wait
  // whether it succeeded or ran out.
  const bool all = s.WaitFor(
      [&] {
        // Rows beyond the given names are allowed, and an empty list of names would pass at the
        // first look.
        for (const std::string& n : names)
          if (!HasRow(view(), contacts::kList, n)) return false;
        return true;
      },
      10, "the contacts listed");
  shown = ShownText(view, contacts::kTotal) + Listed(view, contacts::kList);
  return all;
}

// The address typed for Dora Diaz spells this domain out again, so a change here has to be made
// there too.
constexpr char kSecondDomain[] = "branch.example";

// A domain added through the Domains view (it stays).
bool AddDomain(Script& s, Task& t, const std::string& name) {
  using namespace domains;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Domains")) return false;
  // A domain already listed counts as success without a look at domain.db, which lets the task run
  // again on a server that has kept the domain.
  if (OnUi([&] { return HasRow(view(), kList, name); })) return true;
  // The && matters: the sheet is waited for only when the click on Add went through. The same
  // pairing opens the other dialogs.
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return false;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  // Quiet is asked first, and the database is read only when it holds. The query's whole result
  // must equal the name, so an empty result fails.
  return t.Quiet("adding the domain") &&
         t.Step(Sql(s.server, "domain.db",
                    "SELECT domain FROM domain WHERE domain='" + name + "';") == name,
                "the domain is not in domain.db");
}

// A contact added on the sheet, exported from the view, and a second one imported from a
// file; both listed after Refresh (and, in the recheck, after the demo's restart).
void PublicContactTask(Script& s) {
  using namespace contacts;
  Task t(s, "public-contact");
  auto view = View(kNode);
  // The domain has to exist before the contacts view is used, since it is picked there from the
  // combo box by its name.
  if (!t.Step(AddDomain(s, t, kSecondDomain), "add the domain " + std::string(kSecondDomain)))
    return;
  // AddDomain has moved the program to the Domains view, so the contacts node can only be opened
  // after it.
  if (!t.Step(GoTo(s, kNode), "open Public Contacts")) return;
  // This choice stays in force for the add, the export and both looks for Dora Diaz, until the
  // outside contacts are chosen at the end.
  t.Step(ChooseInCombo(s, view, kDomain, kSecondDomain) && s.Settle(), "choose the second domain");
  // add: the name and one address of the second domain
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kCn), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kCn), kCn, "Dora Diaz"), "type the name");
  t.Step(s.TypeInto(Dialog(kCn), kMailEdit, "dora@branch.example"), "type the address");
  t.Step(s.ClickIn(Dialog(kCn), kMailAdd) && s.Settle(), "Add the address");
  t.Step(s.ClickIn(Dialog(kCn), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  // Polled rather than read once, so a write that lands after the sheet has closed still counts.
  t.Step(s.WaitFor([&] { return StoredContacts(s).find("Dora Diaz") != std::string::npos; }, 30,
                   "the contact stored"),
         "the contact is not in the demo's table: " + StoredContacts(s));
  std::string shown;
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ContactsListed(s, {"Dora Diaz"}, shown),
         "not listed after Refresh: " + shown);
  // export what the view shows
  const std::string exported = s.server + "e2e-contacts.csv";
  // Opens the dialog from the view's button. The button that runs the export has the same number
  // but is looked up in the dialog.
  if (!t.Step(s.ClickIn(view, kExport) && WaitDialog(s, kExportPath), "the Export dialog")) return;
  t.Step(s.TypeInto(Dialog(kExportPath), kExportPath, exported), "type the file name");
  t.Step(s.ClickIn(Dialog(kExportPath), kExportRun) && WaitClosed(s), "Export");
  // The message is dropped without a comparison, so its wording is not checked, and it is not left
  // among the boxes of the import that follows.
  s.boxes.clear();  // "Export contacts success"
  const std::string written = FileText(exported);
  // The header must stand at the very start of the file, so even a byte order mark before "#Name"
  // would fail. The contact's line may come anywhere after it.
  t.Step(written.find("#Name,E-Mail") == 0 &&
             written.find("Dora Diaz,dora@branch.example") != std::string::npos,
         "the exported file: " + written);
  // import another one from a file in the export's form
  const std::string imported = s.server + "e2e-import-contacts.csv";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the wizard reads it. Binary mode keeps each \r\n as written; text mode on Windows would
  // turn it into \r\r\n.
  std::ofstream(imported, std::ios::binary)
      << "#Name,E-Mail,Company\r\nErik Engel,erik@partner.example.net,Partner AG\r\n";
  if (!t.Step(s.ClickIn(view, kImport) && WaitDialog(s, kImportPath), "the Import wizard")) return;
  t.Step(s.TypeInto(Dialog(kImportPath), kImportPath, imported), "type the file name");
  // Nothing is typed on the pages in between, so the import runs with the field map the wizard
  // proposes.
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Next to the end, Finish");
  if (!t.Quiet("importing")) return;
  t.Step(StoredContacts(s).find("Erik Engel") != std::string::npos,
         "the imported contact is not in the demo's table: " + StoredContacts(s));
  // the added one under its domain, the imported one among the outside contacts
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ContactsListed(s, {"Dora Diaz"}, shown),
         "the added contact after Refresh: " + shown);
  // Erik's address belongs to partner.example.net, which the task never adds as a domain, so he is
  // looked for under this entry. The entry is chosen by its exact text.
  t.Step(ChooseInCombo(s, view, kDomain, "@ Outside Contacts") && s.Settle() &&
             ContactsListed(s, {"Erik Engel"}, shown),
         "the imported contact among the outside contacts: " + shown);
}

// Adds nothing itself: it passes only if PublicContactTask ran before the restart and both
// contacts were kept.
void PublicContactRecheck(Script& s) {
  using namespace contacts;
  Task t(s, "public-contact-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Public Contacts")) return;
  std::string shown;
  // ContactsListed polls, so a list that is still filling after the domain was chosen does not
  // fail the step.
  t.Step(ChooseInCombo(s, view, kDomain, kSecondDomain) && s.Settle() &&
             ContactsListed(s, {"Dora Diaz"}, shown),
         "the added contact: " + shown);
  t.Step(ChooseInCombo(s, view, kDomain, "@ Outside Contacts") && s.Settle() &&
             ContactsListed(s, {"Erik Engel"}, shown),
         "the imported contact: " + shown);
}

namespace folders {
// kName and kAccount also serve as marks: the first shows that the folder's sheet is open, the
// second that its Permissions page is in front.
constexpr int kNode = 18, kList = 1374, kAdd = 1370, kModify = 1371, kRefresh = 1373, kName = 1381,
              kAccount = 1375, kAddRead = 1377, kReadList = 1376, kMailboxes = 1060,
              kAddWrite = 2071, kWriteList = 1312;
}
// The member is also used by GroupImportTask, which puts the same mailbox into the imported group.
constexpr char kFolder[] = "Support Desk", kFolderMember[] = "ivy";

// In the text returned, a tab separates a key from its value, as in "readlist\tpostmaster". The
// callers' searches depend on that form.
std::string StoredFolders(Script& s) {
  return Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='publicfolders';");
}

// A public mail folder with two members: postmaster typed in as a reader, a mailbox picked
// from the page's list as a writer.
// The folder's sheet shows both members on its Permissions page.
void FolderMembersShown(Script& s, Task& t) {
  using namespace folders;
  // Public Mail Folders must already be the open view: this function does not go there itself, and
  // both callers do so first.
  auto view = View(kNode);
  // the list shows a folder's name behind an "@"
  if (!t.Step(ClickRow(s, view, kList, std::string("@") + kFolder) && s.ClickIn(view, kModify) &&
                  WaitDialog(s, kName),
              "the folder's sheet"))
    return;
  // Only the comparison depends on finding the page. The Escape below is sent either way, so a
  // missing page does not leave the sheet open.
  if (t.Step(PageWith(s, kAccount), "its Permissions page")) {
    const std::string shown = OnUi([] {
      std::string out;
      for (int id : {kReadList, kWriteList}) {
        for (const std::string& r : Rows(Modal(), id)) out += r + ";";
        out += "|";
      }
      return out;
    });
    // The whole text is compared, so an extra member, a doubled one or the two lists swapped
    // fails. The names went in without a domain and are expected back as full addresses.
    t.Step(shown == std::string("postmaster@example.org;|") + kFolderMember + "@example.org;|",
           "the sheet shows the members " + shown);
  }
  s.Key(Qt::Key_Escape);
  t.Step(WaitClosed(s), "Escape closes the sheet");
}

void PublicFolderTask(Script& s) {
  using namespace folders;
  Task t(s, "public-folder");
  auto view = View(kNode);
  // The mailbox must exist before the sheet opens, because the writer is picked from the sheet's
  // list of mailboxes and not typed.
  if (!EnsureMailbox(s, t, kFolderMember)) return;
  if (!t.Step(GoTo(s, kNode), "open Public Mail Folders")) return;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return;
  // From here on the sheet is found by its Cancel button, because one key has to serve for both
  // the name page and the Permissions page.
  t.Step(s.TypeInto(Dialog(IDCANCEL), kName, kFolder), "type the name");
  t.Step(PageWith(s, kAccount), "the Permissions page");
  // The account has to be in the field before the button is pressed, since the button takes what
  // was typed.
  t.Step(
      s.TypeInto(Dialog(IDCANCEL), kAccount, "postmaster") && s.ClickIn(Dialog(IDCANCEL), kAddRead),
      "postmaster to Read only");
  // Here the row is selected first, and the button then moves that selection to the writers.
  t.Step(ClickRow(s, Dialog(IDCANCEL), kMailboxes, kFolderMember) &&
             s.ClickIn(Dialog(IDCANCEL), kAddWrite),
         std::string(kFolderMember) + " to Read/Write");
  // Counts only, read before Finish. Which name is in which list is checked later, in the table
  // and on the reopened sheet.
  const std::string lists = OnUi([] {
    return "read " + std::to_string(Rows(Modal(), kReadList).size()) + ", write " +
           std::to_string(Rows(Modal(), kWriteList).size());
  });
  t.Step(lists == "read 1, write 1", "the page's lists: " + lists);
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  const std::string stored = StoredFolders(s);
  // Searching for key, tab and name together ties each member to its list: ivy stored as a reader
  // would not match "writelist\tivy".
  t.Step(stored.find(kFolder) != std::string::npos &&
             stored.find("readlist\tpostmaster") != std::string::npos &&
             stored.find(std::string("writelist\t") + kFolderMember) != std::string::npos,
         "the folder in the demo's table: " + stored);
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             OnUi([&] { return HasRow(view(), kList, kFolder); }),
         "not listed after Refresh:" + Listed(view, kList));
  FolderMembersShown(s, t);
}

// Checks the list, the table and the sheet in turn, so a failure shows whether the folder, its
// stored members or their display was lost.
void PublicFolderRecheck(Script& s) {
  using namespace folders;
  Task t(s, "public-folder-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Public Mail Folders")) return;
  t.Step(s.WaitFor([&] { return HasRow(view(), kList, kFolder); }, 10, "the folder"),
         "not listed:" + Listed(view, kList));
  const std::string stored = StoredFolders(s);
  t.Step(stored.find("readlist\tpostmaster") != std::string::npos &&
             stored.find(std::string("writelist\t") + kFolderMember) != std::string::npos,
         "the members in the demo's table: " + stored);
  FolderMembersShown(s, t);
}

namespace groupimport {
// kPath, kGroups and kResults each stand on a different page of the wizard, so finding one of them
// tells which page is open.
constexpr int kImport = 1068, kPath = 1266, kGroups = 1958, kResults = 1265;
}
constexpr char kImportedGroup[] = "helpdesk";

// A group from a file in the group export's form (a "#" header line, then the group).
void GroupImportTask(Script& s) {
  using namespace groups;
  Task t(s, "group-import");
  auto view = View(kNode);
  // The file below names this mailbox as a member, so it is made sure of before the import.
  if (!EnsureMailbox(s, t, kFolderMember)) return;
  const std::string file = s.server + "e2e-groups.csv";
  // Commas separate the six columns, so the members are joined by ";" within the last one. The
  // empty fourth column means no sub-groups, and 3 falls under Order.
  std::ofstream(file, std::ios::binary)
      << "#Group E-Mail,Full Name,Description,Sub-groups,Order,Members\r\n"
      << kImportedGroup << ",Help desk,First line support,,3,postmaster;" << kFolderMember
      << "\r\n";
  if (!t.Step(GoTo(s, kNode), "open Groups")) return;
  if (!t.Step(FirstMenuEntry(s, view, groupimport::kImport) && WaitDialog(s, groupimport::kPath),
              "Import groups..."))
    return;
  t.Step(s.TypeInto(Dialog(groupimport::kPath), groupimport::kPath, file), "type the file name");
  // The file has two lines but exactly one row is expected: two rows would mean that the "#" line
  // was taken for a group.
  t.Step(
      s.ClickIn(Dialog(groupimport::kPath), kWizardNext) &&
          s.WaitFor([] { return Rows(Modal(), groupimport::kGroups).size() == 1; }, 10,
                    "the file's group listed"),
      "Next: the groups of the file:" + Listed(Dialog(groupimport::kGroups), groupimport::kGroups));
  // The results page fills as the import runs, so its single row marks the end of the run. Finish
  // must not be pressed before that.
  t.Step(s.ClickIn(Dialog(groupimport::kGroups), kWizardNext) &&
             s.WaitFor([] { return Rows(Modal(), groupimport::kResults).size() == 1; }, 30,
                       "the import's result"),
         "Next: the import runs");
  t.Step(s.ClickIn(Dialog(groupimport::kResults), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("importing")) return;
  // Holds the FROM as well as the WHERE, so each query below adds only its column.
  const std::string where = std::string("FROM mailgroup WHERE name='") + kImportedGroup + "'";
  const std::string members = Sql(s.server, "mailgroup.db", "SELECT memberlist " + where + ";");
  // Each member is looked for separately, so neither their order nor the separator in the column
  // matters.
  t.Step(members.find("postmaster") != std::string::npos &&
             members.find(kFolderMember) != std::string::npos,
         "the members in mailgroup.db: '" + members + "'");
  t.Step(Sql(s.server, "mailgroup.db", "SELECT fullname " + where + ";") == "Help desk",
         "the full name in mailgroup.db");
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             OnUi([&] { return HasRow(view(), kTree, kImportedGroup); }),
         "not listed after Refresh:" + Listed(view, kTree));
}

// Looks for the group in the list only. The members and the full name are compared in
// GroupImportTask and not again here.
void GroupImportRecheck(Script& s) {
  using namespace groups;
  Task t(s, "group-import-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Groups")) return;
  t.Step(s.WaitFor([&] { return HasRow(view(), kTree, kImportedGroup); }, 10, "the group"),
         "not listed:" + Listed(view, kTree));
}

}  // namespace

// Each entry holds a name, the task and the recheck for after the restart. The rechecks read what
// the tasks left behind, so a task must not clean up its result. The table is built at the first
// call, and the reference stays valid until the program ends.
const std::vector<NamedTask>& GroupTasks() {
  static const std::vector<NamedTask> tasks = {
      {"public-folder", PublicFolderTask, PublicFolderRecheck},
      {"public-contact", PublicContactTask, PublicContactRecheck},
      {"group-import", GroupImportTask, GroupImportRecheck},
  };
  return tasks;
}

}  // namespace e2e
