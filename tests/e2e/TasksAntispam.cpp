// The anti-spam and monitoring tasks: a bad/good list entry, an RBL host, a mail filter rule
// and its export, the quarantine, the mail queue, a log searched, the filtered statistics.
#include <QtWidgets>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "admin/monitoring/LogView.h"
#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

namespace {

namespace bglist {
// The numbers belong to one view at a time, so each area has its own namespace: 2069 is the Add
// button here and in rbl too. A task brings in just its own area with using namespace.
constexpr int kNode = 25, kBadInput = 2071, kBadAdd = 2069, kBadList = 2072;
}
namespace rbl {
constexpr int kNode = 26, kUse = 1145, kEntry = 1144, kAdd = 2069, kList = 1141;
}
namespace filters {
// kExport and kName are both 2080 without a clash: kExport is clicked in the view, kName is typed
// into in the Add dialog. Which of them is meant depends on the finder passed along with the
// number.
constexpr int kNode = 28, kList = 2058, kAdd = 2026, kExport = 2080, kRefresh = 2076,
              kName = 2080, kField = 2050, kMatch = 2051, kContent = 2082;
}
namespace quarantine {
constexpr int kNode = 31, kList = 1963, kTotal = 1785, kDownload = 1806, kDelete = 1236,
              kRefresh = 1975;
}
namespace statistics {
constexpr int kNode = 32, kSearch = 1815, kList = 2098, kRefresh = 1031;
}
namespace queue {
// kDetailList stands in the Detail dialog, the other controls in the view. WaitDialog and Dialog
// use it to tell that dialog by a control it holds.
constexpr int kNode = 43, kList = 1084, kDelete = 1085, kDownload = 1087, kDetail = 1088,
              kRefresh = 1031, kDetailList = 1335;
}
namespace logs {
constexpr int kNode = 51, kFiles = 1240, kRefresh = 1238;
}  // namespace logs

using Record = std::vector<std::pair<std::string, std::string>>;

// An area's records in the demo's table (one record a line, names and values tab-separated,
// tabs, line ends and backslashes inside a value escaped).
std::vector<Record> DemoRecordsOf(Script& s, const std::string& area) {
  // The records come straight from the database, not through the views, so they can be compared
  // with what a view shows. Each call reads again: a task that needs the state before a deletion
  // must keep its own copy.
  const std::string body =
      Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='" + area + "';");
  std::vector<Record> out;
  std::istringstream in(body);
  std::string line;
  while (std::getline(in, line)) {
    // One empty part to begin with, so parts.back() is valid from the first character on. A line
    // id, tab, 1, tab, subject, tab, Hi gives four parts and so two pairs.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\t') {
        parts.emplace_back();
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        // The step forward takes the escaped character together with its backslash, so an escaped
        // tab goes into the value and does not start a new part.
        const char n = line[++i];
        // Any character other than r, n and t stands for itself, which is how a doubled backslash
        // becomes a single one.
        parts.back() += n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
      } else {
        parts.back() += line[i];
      }
    }
    Record r;
    // Parts are taken in twos, and a last name without a value is dropped. An empty line has one
    // part, hence no pair, and is left out below.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) r.emplace_back(parts[i], parts[i + 1]);
    if (!r.empty()) out.push_back(r);
  }
  return out;
}
std::string FieldOf(const Record& r, const std::string& name) {
  // The first field of that name wins. A missing field and an empty one both give an empty string,
  // so a caller that compares contents also has to check that there is something to compare.
  for (const auto& [k, v] : r)
    if (k == name) return v;
  return {};
}
// The first record whose field holds value (empty when none).
Record RecordWith(Script& s, const std::string& area, const std::string& name,
                  const std::string& value) {
  for (const Record& r : DemoRecordsOf(s, area))
    if (FieldOf(r, name) == value) return r;
  return {};
}

std::string FileText(const std::string& path) {
  // Binary, because downloads are compared byte for byte and text mode on Windows would turn CR LF
  // into LF. A file that can't be opened gives an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks until the check holds (a request may still be on its way to the demo), up to 30 s.
bool Eventually(const std::function<bool()>& check) {
  // The steady clock does not jump when the system time is set, so the limit holds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // The check comes before the look at the clock, so it runs at least once and a condition that
    // already holds costs no wait.
    if (check()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// A file of the demo's data folder whose element holds the text.
bool DataFileHolds(Script& s, const std::string& file, const std::string& element,
                   const std::string& text) {
  return Eventually([&] {
    // Read again on each try, since the demo may write the file between two tries.
    const std::string all = FileText(s.server + "data/" + file);
    const size_t open = all.find("<" + element + ">");
    const size_t close = all.find("</" + element + ">", open);
    // Text missing from the file gives npos, the largest size_t, which is not below any close. For
    // <badmailfrom>spammer.example</badmailfrom> at the start of a file, open is 0, at is 13 and
    // close is 28, so it holds.
    const size_t at = all.find(text, open);
    return open != std::string::npos && close != std::string::npos && at < close;
  });
}

// Where the tasks' downloads and exports go: beside the demo's folder.
std::string OwnFile(Script& s, const std::string& name) {
  std::string root = s.server;
  while (!root.empty() && root.back() == '/') root.pop_back();
  // Trailing slashes had to go first, or the cut would fall after the demo's own folder. With
  // /tmp/run/demo/ the root becomes /tmp/run/demo and the result /tmp/run/ plus the name. Without
  // any slash, rfind gives npos, adding 1 makes 0, and the bare name is left.
  return root.substr(0, root.rfind('/') + 1) + name;
}

// Leaves the node and opens it again (which reads it from the server): the view shows what
// the server holds, and leaving it asks nothing.
bool Reopen(Script& s, Task& t, int node, int other) {
  // other has to be a different node, or the view would not be left at all. Settle follows each
  // change of node, so the second one does not start while the first still has work under way.
  return t.Step(GoTo(s, other) && s.Settle() && GoTo(s, node) && s.Settle(),
                "open the view again") &&
         t.Quiet("opening the view again");
}

// ---- a bad/good list entry -----------------------------------------------------------------

constexpr char kBadSender[] = "spammer.example";

// Add is checked in the list on the screen, Apply in the demo's data file, and opening the view
// again in the list as read back. The entry is left in place, because BgListRecheck looks for it
// after the restart.
void BgListTask(Script& s) {
  using namespace bglist;
  Task t(s, "bad-good-list");
  // view is a finder, not a widget: it is made before the node is open and called as view() inside
  // OnUi when a control is needed. That lets it serve after the view was left and opened again,
  // too.
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Bad/Good List")) return;
  if (!t.Quiet("opening")) return;
  t.Step(s.TypeInto(view, kBadInput, kBadSender) && s.ClickIn(view, kBadAdd),
         "type the sender and Add");
  t.Step(OnUi([&] { return HasRow(view(), kBadList, kBadSender); }),
         "not in the list after Add:" + Listed(view, kBadList));
  // The data file is looked at after this step and not after Add, which so far has been checked on
  // the screen alone.
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  if (!t.Quiet("Apply")) return;
  t.Step(DataFileHolds(s, "demo-antispam.xml", "badmailfrom", kBadSender),
         "not in the bad senders of data/demo-antispam.xml");
  if (!Reopen(s, t, kNode, rbl::kNode)) return;
  t.Step(OnUi([&] { return HasRow(view(), kBadList, kBadSender); }),
         "not listed when opened again:" + Listed(view, kBadList));
  // leaving a view only looked at asks nothing, by click or by key
  t.Step(GoTo(s, kNode - 1) && GoTo(s, kNode) && s.Settle(), "back to Bad/Good List");
  t.Quiet("leaving it unchanged");
}

// Depends on BgListTask having run before the restart. It adds nothing itself, so a missing row
// means the entry was not kept.
void BgListRecheck(Script& s) {
  using namespace bglist;
  Task t(s, "bad-good-list-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Bad/Good List")) return;
  t.Step(OnUi([&] { return HasRow(view(), kBadList, kBadSender); }),
         "the entry is gone:" + Listed(view, kBadList));
  t.Quiet("opening");
}

// ---- an RBL host -------------------------------------------------------------------------------

constexpr char kRblHost[] = "dnsbl.example.net";

// The same path as BgListTask, with the check box set first. The host stays in the list for
// RblRecheck.
void RblTask(Script& s) {
  using namespace rbl;
  Task t(s, "rbl-host");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open RBL Setup")) return;
  if (!t.Quiet("opening")) return;
  // A check box that isn't found counts as not ticked, so the click below is tried and its step
  // reports the trouble.
  const bool used = OnUi([&] {
    auto* b = qobject_cast<QAbstractButton*>(FindControl(view(), kUse));
    return b && b->isChecked();
  });
  // A click toggles the box, so one that is already ticked must be left alone or the click would
  // turn it off.
  if (!used) t.Step(s.ClickIn(view, kUse), "tick Use RBL");
  t.Step(s.TypeInto(view, kEntry, kRblHost) && s.ClickIn(view, kAdd), "type the host and Add");
  t.Step(OnUi([&] { return HasRow(view(), kList, kRblHost); }),
         "not in the list after Add:" + Listed(view, kList));
  t.Step(s.ClickIn(view, kApply) && s.Settle(), "Apply");
  if (!t.Quiet("Apply")) return;
  t.Step(DataFileHolds(s, "demo-antispam.xml", "rblhost", kRblHost),
         "not in the RBL hosts of data/demo-antispam.xml");
  if (!Reopen(s, t, kNode, bglist::kNode)) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, kRblHost); }),
         "not listed when opened again:" + Listed(view, kList));
}

void RblRecheck(Script& s) {
  using namespace rbl;
  Task t(s, "rbl-host-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open RBL Setup")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, kRblHost); }),
         "the host is gone:" + Listed(view, kList));
  t.Quiet("opening");
}

// ---- a mail filter rule and its export ---------------------------------------------------

constexpr char kRuleName[] = "Lottery offers";

// The rule is made in a dialog, and its OK is enough to store it: the data file is checked with no
// Apply in between. The rule stays for FilterRecheck.
void FilterTask(Script& s) {
  using namespace filters;
  Task t(s, "mail-filter");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Mail Filter")) return;
  if (!t.Quiet("opening")) return;
  // The dialog is known by a control it holds, here the field list. Without it there is nothing to
  // type into, so the task ends here.
  if (!t.Step(s.ClickIn(view, kAdd) && WaitDialog(s, kField), "the Add dialog")) return;
  auto dlg = Dialog(kField);
  t.Step(s.TypeInto(dlg, kName, kRuleName), "type the name");
  t.Step(ChooseInCombo(s, dlg, kField, "Subject"), "choose the field Subject");
  t.Step(ChooseInCombo(s, dlg, kMatch, "contain"), "choose the match contain");
  t.Step(s.TypeInto(dlg, kContent, "lottery"), "type the content");
  t.Step(s.ClickIn(dlg, IDOK) && WaitClosed(s), "OK");
  if (!t.Quiet("adding")) return;
  t.Step(DataFileHolds(s, "demo-mailfilter.xml", "filter", kRuleName),
         "not in data/demo-mailfilter.xml");
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             OnUi([&] { return HasRow(view(), kList, kRuleName); }),
         "not listed after Refresh:" + Listed(view, kList));
  // the export: the list as read, the rule in it
  const std::string path = OwnFile(s, "filter-export.txt");
  t.Step(s.ClickIn(view, kExport) && SaveAs(s, path) && s.Settle(), "Export to " + path);
  std::string boxes;
  // Each message is put in brackets, so the comparison passes for exactly one box with exactly
  // this text. A second message would make it [Export success.][...] and fail.
  for (const auto& b : s.boxes) boxes += "[" + b + "]";
  t.Step(boxes == "[Export success.]", "the export says " + boxes);
  // The success message was expected and has been checked, so it is taken off the record of boxes.
  s.boxes.clear();
  const std::string exported = FileText(path);
  // The number of rows is taken from the list on the screen and compared with the number of items
  // in the file, so a rule left out of the export or written twice is noticed.
  const int shown = OnUi([&] { return int(Rows(view(), kList).size()); });
  int items = 0;
  for (size_t at = exported.find("<item>"); at != std::string::npos;
       at = exported.find("<item>", at + 1))
    ++items;
  // rfind with position 0 tries the start alone, so this asks whether the file begins with
  // <filter>. The message carries at most 300 characters of the file.
  t.Step(exported.rfind("<filter>", 0) == 0 && exported.find("</filter>") != std::string::npos &&
             exported.find(std::string("<name>") + kRuleName + "</name>") != std::string::npos &&
             exported.find("lottery") != std::string::npos && items == shown,
         "the exported file (" + std::to_string(items) + " items, " + std::to_string(shown) +
             " rows): " + exported.substr(0, 300));
}

void FilterRecheck(Script& s) {
  using namespace filters;
  Task t(s, "mail-filter-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Mail Filter")) return;
  t.Step(OnUi([&] { return HasRow(view(), kList, kRuleName); }),
         "the rule is gone:" + Listed(view, kList));
  t.Quiet("opening");
}

// ---- the quarantine ----------------------------------------------------------------------

constexpr char kQuarantinedId[] = "1";

// The records are read before anything is deleted, and all later counts are measured against them.
// The message with kQuarantinedId is downloaded, compared and then deleted, and it stays deleted
// for QuarantineRecheck.
void QuarantineTask(Script& s) {
  using namespace quarantine;
  Task t(s, "quarantine");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Quarantines")) return;
  if (!t.Quiet("opening")) return;
  const std::vector<Record> held = DemoRecordsOf(s, "quarantine");
  // With no records the loop below would pass without checking a thing.
  if (!t.Step(!held.empty(), "the demo holds no quarantined mail")) return;
  for (const Record& r : held)
    t.Step(OnUi([&] { return HasRow(view(), kList, FieldOf(r, "subject")); }),
           "not listed: " + FieldOf(r, "subject") + Listed(view, kList));
  // A label that isn't found gives an empty string, so the comparison fails with a message and no
  // null pointer is used.
  const std::string total = OnUi([&] {
    auto* l = qobject_cast<QLabel*>(FindControl(view(), kTotal));
    return l ? l->text().trimmed().toStdString() : std::string();
  });
  // No blank after the colon: with three messages held the label must read Total:3.
  t.Step(total == "Total:" + std::to_string(held.size()), "the total reads " + total);
  // download: the message's bytes as the demo keeps them
  const Record one = RecordWith(s, "quarantine", "id", kQuarantinedId);
  const std::string subject = FieldOf(one, "subject");
  const std::string path = OwnFile(s, "quarantined.eml");
  t.Step(ClickRow(s, view, kList, subject), "select " + subject);
  t.Step(s.ClickIn(view, kDownload) && SaveAs(s, path) && s.Settle(), "Download to " + path);
  if (!t.Quiet("the download")) return;
  // The message must not be empty, because FileText gives an empty string for a missing file and
  // the two would then match.
  t.Step(!FieldOf(one, "message").empty() && FileText(path) == FieldOf(one, "message"),
         "the saved message is not the demo's: " + FileText(path).substr(0, 200));
  // delete
  t.Step(ClickRow(s, view, kList, subject), "select it again");
  {
    // Must stand before the click, which brings up the question. The block ends its life right
    // after Delete, so it is not there for later questions.
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();  // the question answered
  // Asked of the database first, and repeatedly, so that the Refresh below reads a list from which
  // the message is already gone.
  t.Step(Eventually([&] { return RecordWith(s, "quarantine", "id", kQuarantinedId).empty(); }),
         "the message is still in the demo's quarantine");
  // Rows are told apart by subject, so no other held message may have the same one. The count
  // shows that just one row went: three held before, two listed now.
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             !OnUi([&] { return HasRow(view(), kList, subject); }) &&
             OnUi([&] { return int(Rows(view(), kList).size()); }) == int(held.size()) - 1,
         "after Refresh:" + Listed(view, kList));
  t.Quiet("Refresh");
}

void QuarantineRecheck(Script& s) {
  using namespace quarantine;
  Task t(s, "quarantine-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Quarantines")) return;
  const std::vector<Record> held = DemoRecordsOf(s, "quarantine");
  // The table must still hold something, so the demo has to start with at least two messages, one
  // of which QuarantineTask deletes.
  t.Step(!held.empty() && RecordWith(s, "quarantine", "id", kQuarantinedId).empty(),
         "the demo's quarantine after the restart");
  for (const Record& r : held)
    t.Step(OnUi([&] { return HasRow(view(), kList, FieldOf(r, "subject")); }),
           "not listed: " + FieldOf(r, "subject"));
  // The loop finds missing rows, the count finds surplus ones. Nothing is subtracted here, since
  // held was read after the deletion.
  t.Step(OnUi([&] { return int(Rows(view(), kList).size()); }) == int(held.size()),
         "rows:" + Listed(view, kList));
  t.Quiet("opening");
}

// ---- the mail queue ----------------------------------------------------------------------

constexpr char kQueuedId[] = "D0000002";

// Like QuarantineTask, with the delivery detail looked at before the download. Rows are found by
// mail id, and the message with kQueuedId is gone afterwards, as QueueRecheck expects.
void QueueTask(Script& s) {
  using namespace queue;
  Task t(s, "mail-queue");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Mail Queue")) return;
  if (!t.Quiet("opening")) return;
  const std::vector<Record> queued = DemoRecordsOf(s, "queue");
  for (const Record& r : queued)
    t.Step(OnUi([&] { return HasRow(view(), kList, FieldOf(r, "mailid")); }),
           "not listed: " + FieldOf(r, "mailid") + Listed(view, kList));
  const Record one = RecordWith(s, "queue", "mailid", kQueuedId);
  // This also catches an empty queue, for which the loop above checks nothing.
  if (!t.Step(!one.empty(), std::string("the demo holds no ") + kQueuedId)) return;
  // the delivery detail: its recipient and the demo's information
  t.Step(ClickRow(s, view, kList, kQueuedId), std::string("select ") + kQueuedId);
  // A Detail dialog that fails to open is reported, but the task goes on: the download and the
  // deletion don't depend on it.
  if (t.Step(s.ClickIn(view, kDetail) && WaitDialog(s, kDetailList), "the Detail dialog")) {
    auto dlg = Dialog(kDetailList);
    // The dotted names are looked up as they stand, as plain field names of the record, and not as
    // a record within a record.
    const std::string rcpt = FieldOf(one, "rcpt.rcptto"), info = FieldOf(one, "rcpt.info");
    t.Step(OnUi([&] { return HasRow(dlg(), kDetailList, rcpt) && HasRow(dlg(), kDetailList, info); }),
           "the detail shows" + Listed(dlg, kDetailList));
    s.Shot("task-mail-queue-detail");
    // The dialog must be closed before the next step, which clicks in the view behind it.
    t.Step(s.ClickIn(dlg, IDOK) && WaitClosed(s), "OK");
  }
  // download: the message as the demo keeps it
  const std::string path = OwnFile(s, "queued.eml");
  t.Step(ClickRow(s, view, kList, kQueuedId), "select it again");
  t.Step(s.ClickIn(view, kDownload) && SaveAs(s, path) && s.Settle(), "Download to " + path);
  if (!t.Quiet("the download")) return;
  t.Step(!FieldOf(one, "content").empty() && FileText(path) == FieldOf(one, "content"),
         "the saved message is not the demo's: " + FileText(path).substr(0, 200));
  // delete
  t.Step(ClickRow(s, view, kList, kQueuedId), "select it for Delete");
  {
    AnswerYes yes(s);
    t.Step(s.ClickIn(view, kDelete) && s.Settle(), "Delete");
  }
  s.boxes.clear();
  t.Step(Eventually([&] { return RecordWith(s, "queue", "mailid", kQueuedId).empty(); }),
         "the message is still in the demo's queue");
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             !OnUi([&] { return HasRow(view(), kList, kQueuedId); }) &&
             OnUi([&] { return int(Rows(view(), kList).size()); }) == int(queued.size()) - 1,
         "after Refresh:" + Listed(view, kList));
  t.Quiet("Refresh");
}

void QueueRecheck(Script& s) {
  using namespace queue;
  Task t(s, "mail-queue-after-restart");
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Mail Queue")) return;
  const std::vector<Record> queued = DemoRecordsOf(s, "queue");
  t.Step(!queued.empty() && RecordWith(s, "queue", "mailid", kQueuedId).empty(),
         "the demo's queue after the restart");
  // The rows are not matched one by one here: the deleted id must be missing and the count must
  // equal the demo's.
  t.Step(!OnUi([&] { return HasRow(view(), kList, kQueuedId); }) &&
             OnUi([&] { return int(Rows(view(), kList).size()); }) == int(queued.size()),
         "rows:" + Listed(view, kList));
  t.Quiet("opening");
}

// ---- a statistics search -----------------------------------------------------------------

// The filtered statistics of today: each of the demo's counters, as a row.
void SearchStatistics(Script& s, Task& t) {
  using namespace statistics;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open Filtered Statistics")) return;
  if (!t.Quiet("opening")) return;
  const std::vector<Record> counted = DemoRecordsOf(s, "spamstats");
  if (!t.Step(!counted.empty(), "the demo counts nothing")) return;
  // Shared by Search and Refresh, which must show the same. The count is compared first, so rows
  // left over from an earlier search fail even when every counter is found.
  auto allShown = [&] {
    if (OnUi([&] { return int(Rows(view(), kList).size()); }) != int(counted.size())) return false;
    for (const Record& r : counted)
      if (!OnUi([&] {
            // A row is matched as its cells joined by " | ", so a type A with item B and total 3
            // is looked for as A | B | 3.
            return HasRow(view(), kList,
                          FieldOf(r, "type") + " | " + FieldOf(r, "item") + " | " +
                              FieldOf(r, "total"));
          }))
        return false;
    return true;
  };
  t.Step(s.ClickIn(view, kSearch) && s.Settle() && allShown(),
         "Search shows" + Listed(view, kList));
  t.Quiet("Search");
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() && allShown(),
         "Refresh shows" + Listed(view, kList));
}

// Nothing is left behind to look for later, so the task and its recheck do the same search. Each
// makes its Task under its own name and passes it in.
void StatisticsTask(Script& s) {
  Task t(s, "statistics-search");
  SearchStatistics(s, t);
}
void StatisticsRecheck(Script& s) {
  Task t(s, "statistics-search-after-restart");
  SearchStatistics(s, t);
}

// ---- a log searched --------------------------------------------------------------------------

CLogView* LogViewOf(int node) {
  // Null when there is no frame, and also when the node's view does not exist or is of another
  // class, so callers have to check.
  CChildFrame* f = Frame();
  return f ? dynamic_cast<CLogView*>(f->GetNodeView(node)) : nullptr;
}

std::string LogText(int node) {
  // The text is copied on the program's thread and returned as a string, so the script holds no
  // pointer into the view. Without a view it is empty.
  return OnUi([node] {
    CLogView* v = LogViewOf(node);
    return v ? std::string(v->LogText().Text().Bytes()) : std::string();
  });
}

std::pair<std::int64_t, std::int64_t> LogSelection(int node) {
  return OnUi([node] {
    // Without a view both stay -1, which can't be taken for the place of a found word.
    std::int64_t a = -1, b = -1;
    if (CLogView* v = LogViewOf(node)) v->LogText().GetSel(a, b);
    return std::make_pair(a, b);
  });
}

// The log view's find window that is open (modeless: no modal window holds it).
QWidget* FindWindow() {
  CLogView* v = LogViewOf(logs::kNode);
  // Without a log view the loop runs over an empty list. A window counts while it is visible, so
  // one that is merely hidden gives null, as the wait after Escape needs.
  for (CFindReplaceDialog* d : v ? v->FindWindows() : std::vector<CFindReplaceDialog*>{})
    if (QWidget* w = d->GetImpl()->widget.data(); w && w->isVisible()) return w;
  return nullptr;
}

// What the demo keeps of one log file, as the view shows it.
std::string DemoLogFile(Script& s, const std::string& name) {
  return FieldOf(RecordWith(s, "logs", "name", name), "content");
}

// The log of the day before, chosen in the file list, then searched with the find window:
// Enter twice finds the first occurrence (the first find-next starts at the end, where a load
// leaves the caret), a third time the next one.
void SearchLog(Script& s, Task& t) {
  using namespace logs;
  auto view = View(kNode);
  if (!t.Step(GoTo(s, kNode) && s.Settle(), "open the SMTP log")) return;
  if (!t.Quiet("opening")) return;
  const std::string today = LogText(kNode);
  t.Step(today == DemoLogFile(s, "smtp.log"), "today's log is not the demo's smtp.log: " + today);
  // the second entry of the list: the file of an earlier day
  const std::string older = OnUi([&] {
    // Entry 0 is passed over, so a list with fewer than two entries gives an empty name and the
    // task stops at the next step.
    auto* c = qobject_cast<QComboBox*>(FindControl(view(), kFiles));
    return c && c->count() > 1 ? c->itemText(1).toStdString() : std::string();
  });
  if (!t.Step(!older.empty(), "the list names no earlier file")) return;
  t.Step(ChooseInCombo(s, view, kFiles, older) && s.Settle(), "choose " + older);
  const std::string kept = DemoLogFile(s, older);
  // Waits for the load and at the same time proves that view and demo hold the same text. The
  // places computed from kept below are valid in the view for that reason alone.
  t.Step(!kept.empty() && Eventually([&] { return LogText(kNode) == kept; }),
         "the view does not show the demo's " + older + ": " + LogText(kNode));
  if (!t.Quiet("loading " + older)) return;
  const std::string word = "connection";
  // In a log of "connection a", a line feed and "connection b", first is 0 and second is 13. If
  // the word is missing, first is npos, first + 1 wraps to 0 and second is npos as well, so
  // testing second covers both.
  const size_t first = kept.find(word), second = kept.find(word, first + 1);
  if (!t.Step(second != std::string::npos, "the log holds no two occurrences of " + word)) return;
  // the caret stands at the end after the load: Ctrl+F from the list opens the find window
  s.Key(Qt::Key_F, Qt::ControlModifier);
  if (!t.Step(s.WaitFor([] { return FindWindow() != nullptr; }, 10, "the find window"),
              "Ctrl+F opens no find window"))
    return;
  s.Type(word);
  // Taken after the typing and before the first Enter, so the comparison shows the effect of that
  // key alone.
  const auto atEnd = LogSelection(kNode);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  t.Step(LogSelection(kNode) == atEnd, "the first Find Next moved the selection");
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  const auto found = LogSelection(kNode);
  // The end of the selection is one past the last character: the ten letters of connection found
  // at 0 are selected as 0-10.
  t.Step(found == std::make_pair(std::int64_t(first), std::int64_t(first + word.size())),
         "Enter a second time selects " + std::to_string(found.first) + "-" +
             std::to_string(found.second) + ", not the first occurrence at " +
             std::to_string(first));
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  // The start is enough here, since the length of a selection was checked with the first
  // occurrence.
  t.Step(LogSelection(kNode).first == std::int64_t(second),
         "Enter a third time does not select the second occurrence");
  s.Shot("task-log-found");
  s.Key(Qt::Key_Escape);
  t.Step(s.WaitFor([] { return FindWindow() == nullptr; }, 10, "the find window closed"),
         "Escape does not close the find window");
  // Refresh loads the picker's day again: today's log
  t.Step(s.ClickIn(view, kRefresh) && s.Settle() &&
             Eventually([&] { return LogText(kNode) == DemoLogFile(s, "smtp.log"); }),
         "Refresh does not show today's log again");
  t.Quiet("the search");
}

// The search changes nothing in the demo, so LogRecheck can repeat it in full after the restart,
// with the same expectations.
void LogTask(Script& s) {
  Task t(s, "log-search");
  SearchLog(s, t);
}
void LogRecheck(Script& s) {
  Task t(s, "log-search-after-restart");
  SearchLog(s, t);
}

}  // namespace

// The list is built on the first call and kept, so the reference stays valid for the whole run.
// The order here is the order of the run, and the names are those RunTasks is given to pick tasks.
// A recheck must stand beside the task whose result it looks for.
const std::vector<NamedTask>& AntispamTasks() {
  static const std::vector<NamedTask> tasks = {
      {"bad-good-list", BgListTask, BgListRecheck},
      {"rbl-host", RblTask, RblRecheck},
      {"mail-filter", FilterTask, FilterRecheck},
      {"quarantine", QuarantineTask, QuarantineRecheck},
      {"mail-queue", QueueTask, QueueRecheck},
      {"log-search", LogTask, LogRecheck},
      {"statistics-search", StatisticsTask, StatisticsRecheck},
  };
  return tasks;
}

}  // namespace e2e
