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

namespace logs {
constexpr int kNode = 51, kFiles = 1240, kText = 1239, kRefresh = 1238;
}  // namespace logs

// An area's records in the demo's table, as stored (one record a line, its fields and values
// tab-separated, line ends inside a value written as \r \n).
std::string DemoArea(Script& s, const std::string& area) {
  return Sql(s.server, "mailuser.db", "SELECT body FROM demostate WHERE area='" + area + "';");
}

// Asks until the check holds (a request may still be on its way to the demo), up to 30 s.
bool Eventually(const std::function<bool()>& check) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// ---- a log searched --------------------------------------------------------------------------

CLogView* LogViewOf(int node) {
  CChildFrame* f = Frame();
  return f ? dynamic_cast<CLogView*>(f->GetNodeView(node)) : nullptr;
}

std::string LogText(int node) {
  return OnUi([node] {
    CLogView* v = LogViewOf(node);
    return v ? std::string(v->LogText().Text().Bytes()) : std::string();
  });
}

std::pair<std::int64_t, std::int64_t> LogSelection(int node) {
  return OnUi([node] {
    std::int64_t a = -1, b = -1;
    if (CLogView* v = LogViewOf(node)) v->LogText().GetSel(a, b);
    return std::make_pair(a, b);
  });
}

// The log view's find window that is open (modeless: no modal window holds it).
QWidget* FindWindow() {
  CLogView* v = LogViewOf(logs::kNode);
  for (CFindReplaceDialog* d : v ? v->FindWindows() : std::vector<CFindReplaceDialog*>{})
    if (QWidget* w = d->GetImpl()->widget.data(); w && w->isVisible()) return w;
  return nullptr;
}

// What the demo keeps of one log file, as the view shows it (CR LF line ends).
std::string DemoLogFile(Script& s, const std::string& name) {
  std::istringstream in(DemoArea(s, "logs"));
  std::string line;
  const std::string key = "name\t" + name + "\tcontent\t";
  while (std::getline(in, line)) {
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    std::string raw = line.substr(at + key.size());
    raw = raw.substr(0, raw.find('\t'));
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        const char n = raw[++i];
        out += n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
      } else {
        out += raw[i];
      }
    }
    return out;
  }
  return {};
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
    auto* c = qobject_cast<QComboBox*>(FindControl(view(), kFiles));
    return c && c->count() > 1 ? c->itemText(1).toStdString() : std::string();
  });
  if (!t.Step(!older.empty(), "the list names no earlier file")) return;
  t.Step(ChooseInCombo(s, view, kFiles, older) && s.Settle(), "choose " + older);
  const std::string kept = DemoLogFile(s, older);
  t.Step(!kept.empty() && Eventually([&] { return LogText(kNode) == kept; }),
         "the view does not show the demo's " + older + ": " + LogText(kNode));
  if (!t.Quiet("loading " + older)) return;
  const std::string word = "connection";
  const size_t first = kept.find(word), second = kept.find(word, first + 1);
  if (!t.Step(second != std::string::npos, "the log holds no two occurrences of " + word)) return;
  // the caret stands at the end after the load: Ctrl+F from the list opens the find window
  s.Key(Qt::Key_F, Qt::ControlModifier);
  if (!t.Step(s.WaitFor([] { return FindWindow() != nullptr; }, 10, "the find window"),
              "Ctrl+F opens no find window"))
    return;
  s.Type(word);
  const auto atEnd = LogSelection(kNode);
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  t.Step(LogSelection(kNode) == atEnd, "the first Find Next moved the selection");
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  const auto found = LogSelection(kNode);
  t.Step(found == std::make_pair(std::int64_t(first), std::int64_t(first + word.size())),
         "Enter a second time selects " + std::to_string(found.first) + "-" +
             std::to_string(found.second) + ", not the first occurrence at " +
             std::to_string(first));
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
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

void LogTask(Script& s) {
  Task t(s, "log-search");
  SearchLog(s, t);
}
void LogRecheck(Script& s) {
  Task t(s, "log-search-after-restart");
  SearchLog(s, t);
}

}  // namespace

const std::vector<NamedTask>& AntispamTasks() {
  static const std::vector<NamedTask> tasks = {
      {"log-search", LogTask, LogRecheck},
  };
  return tasks;
}

}  // namespace e2e
