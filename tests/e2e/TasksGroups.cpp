// The groups area's tasks: public mail folders, the public address book, a group import.
#include <QtWidgets>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace contacts {
constexpr int kNode = 41, kDomain = 1051, kList = 1060, kAdd = 2069, kImport = 1428, kExport = 1257,
              kRefresh = 1031, kTotal = 1785, kCn = 1138, kMailEdit = 1055, kMailAdd = 2069,
              kExportPath = 1258, kExportRun = 1257, kImportPath = 1266, kImportMap = 1264;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  return Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='publiccontacts';");
}

// The view lists every one of the names; false with what it shows instead.
bool ContactsListed(Script& s, const std::vector<std::string>& names, std::string& shown) {
  auto view = View(contacts::kNode);
  const bool all = s.WaitFor(
      [&] {
        for (const std::string& n : names)
          if (!HasRow(view(), contacts::kList, n)) return false;
        return true;
      },
      10, "the contacts listed");
  shown = ShownText(view, contacts::kTotal) + Listed(view, contacts::kList);
  return all;
}

constexpr char kSecondDomain[] = "branch.example";

// A domain added through the Domains view (it stays).
bool AddDomain(Script& s, Task& t, const std::string& name) {
  using namespace domains;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Domains")) return false;
  if (OnUi([&] { return HasRow(view(), kList, name); })) return true;
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kName), "the Add sheet")) return false;
  t.Step(s.TypeInto(Dialog(kName), kName, name), "type the name");
  t.Step(s.ClickIn(Dialog(kName), IDOK) && WaitClosed(s), "OK");
  return t.Quiet("adding the domain") &&
         t.Step(Sql(s.server, "domain.db", "SELECT domain FROM domain WHERE domain='" + name +
                                                "';") == name,
                "the domain is not in domain.db");
}

// A contact added on the sheet, exported from the view, and a second one imported from a
// file; both listed after Refresh (and, in the recheck, after the demo's restart).
void PublicContactTask(Script& s) {
  using namespace contacts;
  Task t(s, "public-contact");
  auto view = View(kNode);
  if (!t.Step(AddDomain(s, t, kSecondDomain), "add the domain " + std::string(kSecondDomain)))
    return;
  if (!t.Step(GoTo(s, kNode), "open Public Contacts")) return;
  t.Step(ChooseInCombo(s, view, kDomain, kSecondDomain) && s.Settle(), "choose the second domain");
  // add: the name and one address of the second domain
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kCn), "the Add sheet")) return;
  t.Step(s.TypeInto(Dialog(kCn), kCn, "Dora Diaz"), "type the name");
  t.Step(s.TypeInto(Dialog(kCn), kMailEdit, "dora@branch.example"), "type the address");
  t.Step(s.ClickIn(Dialog(kCn), kMailAdd) && s.Settle(), "Add the address");
  t.Step(s.ClickIn(Dialog(kCn), kWizardFinish) && WaitClosed(s), "Finish");
  if (!t.Quiet("adding")) return;
  t.Step(s.WaitFor([&] { return StoredContacts(s).find("Dora Diaz") != std::string::npos; }, 30,
                   "the contact stored"),
         "the contact is not in the demo's table: " + StoredContacts(s));
  std::string shown;
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ContactsListed(s, {"Dora Diaz"}, shown),
         "not listed after Refresh: " + shown);
  // export what the view shows
  const std::string exported = s.server + "e2e-contacts.csv";
  if (!t.Step(s.ClickIn(view, kExport) && WaitDialog(s, kExportPath), "the Export dialog")) return;
  t.Step(s.TypeInto(Dialog(kExportPath), kExportPath, exported), "type the file name");
  t.Step(s.ClickIn(Dialog(kExportPath), kExportRun) && WaitClosed(s), "Export");
  s.boxes.clear();  // "Export contacts success"
  const std::string written = FileText(exported);
  t.Step(written.find("#Name,E-Mail") == 0 &&
             written.find("Dora Diaz,dora@branch.example") != std::string::npos,
         "the exported file: " + written);
  // import another one from a file in the export's form
  const std::string imported = s.server + "e2e-import-contacts.csv";
  std::ofstream(imported, std::ios::binary)
      << "#Name,E-Mail,Company\r\nErik Engel,erik@partner.example.net,Partner AG\r\n";
  if (!t.Step(s.ClickIn(view, kImport) && WaitDialog(s, kImportPath), "the Import wizard")) return;
  t.Step(s.TypeInto(Dialog(kImportPath), kImportPath, imported), "type the file name");
  t.Step(ClickFinishOrOk(s) && WaitClosed(s), "Next to the end, Finish");
  if (!t.Quiet("importing")) return;
  t.Step(StoredContacts(s).find("Erik Engel") != std::string::npos,
         "the imported contact is not in the demo's table: " + StoredContacts(s));
  // the added one under its domain, the imported one among the outside contacts
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && ContactsListed(s, {"Dora Diaz"}, shown),
         "the added contact after Refresh: " + shown);
  t.Step(ChooseInCombo(s, view, kDomain, "@ Outside Contacts") && s.Settle() &&
             ContactsListed(s, {"Erik Engel"}, shown),
         "the imported contact among the outside contacts: " + shown);
}

void PublicContactRecheck(Script& s) {
  using namespace contacts;
  Task t(s, "public-contact-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode), "open Public Contacts")) return;
  std::string shown;
  t.Step(ChooseInCombo(s, view, kDomain, kSecondDomain) && s.Settle() &&
             ContactsListed(s, {"Dora Diaz"}, shown),
         "the added contact: " + shown);
  t.Step(ChooseInCombo(s, view, kDomain, "@ Outside Contacts") && s.Settle() &&
             ContactsListed(s, {"Erik Engel"}, shown),
         "the imported contact: " + shown);
}

}  // namespace

const std::vector<NamedTask>& GroupTasks() {
  static const std::vector<NamedTask> tasks = {
      {"public-contact", PublicContactTask, PublicContactRecheck},
  };
  return tasks;
}

}  // namespace e2e
