// One run of the program as shipped over the demo: the wizard's run makes the first domain
// and mailbox on an empty folder, the demo server serves it, and admin (its own main, start-up
// and loop, with the driver beside it) logs in, opens every node and does the first tasks.
// A run that dies (a crash, a sanitizer's report) is recorded at the node or task it was on
// and started again after it, so that one run reports every node.
#include "admin/AdminMain.h"
#include "admin/shell/ChildFrame.h"
#include "platform/system/Clock.h"
#include "tests/demo/ChildProcess.h"
#include "tests/e2e/LayoutCheck.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/ui/XSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

constexpr char kAdminPassword[] = "Demo-Pass-42";

// What each node must show over the demo: Answered, no message box at all; Pending (a family
// the demo would not serve; none today), the one box allowed is its reply to an unknown
// command. Every node of admin's own table is expected.
enum Expect { Answered, Pending };
const std::set<int> kPendingNodes = {};
std::map<int, Expect> ExpectedNodes() {
  RegisterAdminNodes();
  std::map<int, Expect> expect;
  for (const NodeViewInfo& v : NodeViewTable())
    expect[v.node] = kPendingNodes.count(v.node) ? Pending : Answered;
  return expect;
}
const std::map<int, Expect> kExpect = ExpectedNodes();
constexpr char kUnknownCommand[] = "[The command is invalid!]";
// The tasks that may report "pending" (a family the demo would not serve; none today).
const std::set<std::string> kPendingTasks = {};

struct NodeResult {
  int pos = -1, node = -1;
  std::string caption, outcome = "not reached", detail, shot, shows, by;
  int boxes = 0;
};
struct TaskResult {
  std::string name, outcome = "not reached", detail;
};

struct RunOutput {
  std::string out, err;
  int status = -1;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-e2e-XXXXXX";
    root = mkdtemp(tmpl);
    server = root + "/server/";
    for (const char* d : {"/server/data", "/registry", "/locks", "/run"})
      std::filesystem::create_directories(root + d);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (root + "/registry").c_str(), 1);
    setenv("VELMORA_REGISTRY_USER_DIR", (root + "/registry").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (root + "/locks").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (root + "/run").c_str(), 1);
    Screen(1366, 768);  // a laptop's screen for the maximized main window
    shots = SHOTS_DIR;
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);  // this run's pictures only
    std::filesystem::create_directories(shots);
  }
  void TearDown() override {
    x.Stop();
    std::error_code ec;
    if (!HasFailure() || !std::getenv("E2E_KEEP")) std::filesystem::remove_all(root, ec);
  }

  // admin_e2e to its end (or killed at the deadline).
  RunOutput RunAdmin(const std::vector<std::string>& env, int seconds) {
    RunOutput r;
    const std::string outPath = root + "/admin.out", errPath = root + "/admin.err";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> all = env;
    all.push_back("QT_QPA_PLATFORM=xcb");
    all.push_back("DISPLAY=" + x.Display());
    const pid_t pid = testproc::Spawn({ADMIN_E2E}, all, nullptr, out, err);
    close(out);
    close(err);
    if (pid < 0) return r;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool exiting = false;
    int st = 0;
    for (int tick = 0;; ++tick) {
      if (waitpid(pid, &st, WNOHANG) == pid) break;
      // once the script has asked the program to end, it has a minute to do so
      if (!exiting && tick % 10 == 0 &&
          testproc::ReadFile(outPath).find("\nEXIT ") != std::string::npos) {
        exiting = true;
        end = std::min(end, std::chrono::steady_clock::now() + std::chrono::seconds(60));
      }
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        r.err =
            exiting ? "killed: the program did not end after Exit\n" : "killed at the deadline\n";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = testproc::ReadFile(outPath);
    r.err += testproc::ReadFile(errPath);
    return r;
  }

  // A display of that size with openbox on it, for the next runs of admin.
  void Screen(int width, int height) {
    std::string why;
    if (!x.Start(width, height, &why)) ADD_FAILURE() << "no display with a window manager: " << why;
  }

  std::string root, server, shots;
  xtest::XSession x;
};

// The first line of a sanitizer's report and where it happened: the first frames in admin's
// own code (else in the layer's), or the end of the output when there is no report.
std::string CrashSummary(const std::string& err) {
  std::istringstream in(err);
  std::string line, summary;
  std::vector<std::string> admin, layer;
  bool report = false;
  while (std::getline(in, line)) {
    if (!report && (line.find("ERROR: AddressSanitizer") != std::string::npos ||
                    line.find("runtime error:") != std::string::npos)) {
      report = true;
      summary = line.substr(line.find("ERROR") != std::string::npos ? line.find("ERROR") : 0);
      summary = summary.substr(0, summary.find(" (pc "));
      continue;
    }
    const size_t at = line.find(" in ");
    if (!report || line.find("    #") != 0 || at == std::string::npos) continue;
    const std::string frame = line.substr(at + 4);
    if (frame.find("../../admin/") != std::string::npos) admin.push_back(frame);
    if (frame.find("../../platform/") != std::string::npos) layer.push_back(frame);
  }
  if (!report) return err.size() > 300 ? err.substr(err.size() - 300) : err;
  const auto& frames = admin.empty() ? layer : admin;
  for (size_t i = 0; i < frames.size() && i < 3; ++i) summary += " | " + frames[i];
  return summary;
}

// The demo seeds the day's quarantine and log, and the views open on the day: the whole run,
// the demo's restart included, keeps the moment it started at (or the one the caller set), so
// that it cannot pass midnight half-way.
void HoldTheClock() {
  if (const char* set = std::getenv(platform::kTestNowVariable); set && *set) return;
  const std::string now = "@" + std::to_string(std::int64_t(std::time(nullptr)));
  setenv(platform::kTestNowVariable, now.c_str(), 1);
}

TEST_F(EndToEnd, AdminOpensEveryNodeAndDoesTheFirstWork) {
  HoldTheClock();
  const testproc::Result wizard =
      testproc::Run({WIZARD_RUN, server, "postmaster", "Example.org", "Wizard-Pass-1"});
  ASSERT_EQ(wizard.status, 0) << wizard.out << wizard.err;
  Child add;
  ASSERT_TRUE(
      add.Start({"--data", server, "--add-admin", "admin"}, std::string(kAdminPassword) + "\n"));
  ASSERT_EQ(add.Wait(), 0) << add.seen;
  Child demo;
  const unsigned port = StartServer(demo, server);
  ASSERT_NE(port, 0u) << demo.seen;

  std::map<int, NodeResult> nodes;
  std::vector<TaskResult> tasks;
  std::set<int> skip;
  // VELMORA_E2E_ONLY=<task>,<task> runs those tasks alone, without the node walk (while working
  // on them) and without the restart (VELMORA_E2E_RECHECK=1 adds it); the full run checks every
  // node, then restarts the demo and checks what the tasks left.
  const char* only = std::getenv("VELMORA_E2E_ONLY");
  int runs = 0;
  bool loggedIn = false;
  std::string window;
  // Runs admin_e2e until the script says DONE, again after each node or task that crashed.
  std::vector<std::string> layout;  // what the layout check found, at either screen size
  std::vector<std::string> users;   // the Users view's widths, at either screen size
  int escaped = 0;
  std::vector<std::string> escapeNotTried;
  auto readLines = [&](const std::string& out, const std::string& screen) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("USERS ", 0) == 0) users.push_back(screen + " " + line.substr(6));
      if (line.rfind("ESCAPE closed", 0) == 0) ++escaped;
      if (line.rfind("ESCAPE not tried", 0) == 0) escapeNotTried.push_back(line.substr(7));
    }
  };
  auto runPhase = [&](unsigned onPort, std::string from, std::string taskFrom, bool recheck) {
    for (;;) {
      std::string skipList;
      for (int p : skip) skipList += std::to_string(p) + ",";
      const RunOutput r =
          RunAdmin({"E2E_PORT=" + std::to_string(onPort), "E2E_USER=admin",
                    "E2E_PASSWORD=" + std::string(kAdminPassword), "E2E_SERVER=" + server,
                    "E2E_SHOTS=" + shots, "E2E_FROM=" + from, "E2E_SKIP=" + skipList,
                    "E2E_TASKS=" + taskFrom},
                   600);
      ++runs;
      for (const std::string& l : e2e::LayoutFindings(r.out)) layout.push_back(l);
      readLines(r.out, "1366x768");
      if (std::getenv("E2E_VERBOSE")) std::printf("%s\n", r.out.c_str());  // admin's own lines
      std::istringstream lines(r.out);
      std::string line, lastBegin, exitFile, exitText;
      bool done = false, exitAsked = false;
      int lastNode = -1;
      std::string lastTask;
      while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "LOGIN") loggedIn = loggedIn || line == "LOGIN ok";
        if (kind == "DONE") done = true;
        if (kind == "WALK") ADD_FAILURE() << line;  // the walk lost its place, or the tree its nodes
        if (kind == "WINDOW" && window.empty()) window = line.substr(7);
        if (kind == "EXIT") {  // the script's last input ends the program; what it must leave
          exitAsked = true;
          f >> exitFile;
          std::getline(f, exitText);
          if (!exitText.empty() && exitText[0] == ' ') exitText.erase(0, 1);
        }
        if (kind == "NODE") {
          int pos, node;
          std::string what;
          f >> pos >> node >> what;
          NodeResult& n = nodes[pos];
          n.pos = pos;
          n.node = node;
          std::string rest;
          std::getline(f, rest);
          if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
          if (what == "BEGIN") {
            n.caption = rest;
            lastNode = pos;
            lastBegin = "node";
          } else {
            n.outcome = rest.substr(0, rest.find(' '));
            const size_t by = rest.find(" by=");
            if (by != std::string::npos)
              n.by = rest.substr(by + 4, rest.find(' ', by + 1) - by - 4);
            const size_t shot = rest.find("shot=");
            n.shot = rest.substr(shot + 5, rest.find(' ', shot) - shot - 5);
            const size_t b = rest.find(" boxes=") + 1;
            const size_t shows = rest.find(" shows=");
            if (shows != std::string::npos && shows < b)
              n.shows = rest.substr(shows + 7, b - shows - 8);
            n.boxes = std::atoi(rest.c_str() + b + 6);
            n.detail = rest.substr(rest.find(' ', b) == std::string::npos ? rest.size()
                                                                          : rest.find(' ', b) + 1);
            lastNode = -1;
          }
        }
        if (kind == "TASK") {
          std::string name, what;
          f >> name >> what;
          std::string rest;
          std::getline(f, rest);
          if (what == "BEGIN") {
            tasks.push_back({name});
            lastTask = name;
            lastBegin = "task";
          } else if (!tasks.empty()) {
            std::istringstream r(rest);
            r >> tasks.back().outcome;
            std::getline(r, tasks.back().detail);
            lastTask.clear();
          }
        }
      }
      auto open = std::find_if(tasks.rbegin(), tasks.rend(),
                               [](const TaskResult& t) { return t.outcome == "not reached"; });
      if (exitAsked && done && open != tasks.rend()) {
        // the task that ended the program: it ended by itself and left what it saved
        TaskResult& t = *open;
        const std::string held = testproc::ReadFile(server + exitFile);
        if (r.status != 0)
          t.detail = "the program did not end well after Exit (" + std::to_string(r.status) +
                     "): " + r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
        else if (held.find(exitText) == std::string::npos)
          t.detail = exitFile + " does not hold " + exitText;
        t.outcome = t.detail.empty() ? "ok" : "fail";
      }
      if (done || runs > 70 || !loggedIn) {
        if (!done)
          ADD_FAILURE() << "admin_e2e ended early:\n" << r.out << "\n" << CrashSummary(r.err);
        return;
      }
      // It died: the node or task it was on crashed; the next run starts after it.
      const std::string crash =
          "crashed (exit " + std::to_string(r.status) + "): " + CrashSummary(r.err);
      if (lastBegin == "node" && lastNode >= 0) {
        nodes[lastNode].outcome = "crash";
        nodes[lastNode].detail = crash;
        skip.insert(lastNode);
        from = std::to_string(lastNode + 1);
      } else if (lastBegin == "task" && !lastTask.empty()) {
        tasks.back().outcome = "crash";
        tasks.back().detail = crash;
        from = "999";
        if (recheck) {
          const std::string suffix = "-after-restart";
          const std::string base = lastTask.size() > suffix.size()
                                       ? lastTask.substr(0, lastTask.size() - suffix.size())
                                       : lastTask;
          taskFrom = "recheck-after:" + base;
        } else if (only) {  // the listed tasks after the one that crashed
          std::string rest = "only:";
          const std::string list = std::string(only) + ",";
          const size_t at = list.find(lastTask + ",");
          if (at != std::string::npos) rest += list.substr(at + lastTask.size() + 1);
          taskFrom = rest;
        } else {
          taskFrom = "after:" + lastTask;
        }
      } else {
        ADD_FAILURE() << "admin_e2e died outside a node or task:\n" << r.out << "\n" << crash;
        return;
      }
    }
  };
  runPhase(port, only ? "999" : "0", only ? std::string("only:") + only : "", false);
  // The second screen: every node walked again with its layout check, and the largest dialogs
  // looked at again; no other task (what they changed is in place; their dialogs were checked
  // on the first screen).
  if (!only && loggedIn) {
    Screen(1280, 800);
    const std::string secondShots = shots + "/1280x800";
    std::filesystem::create_directories(secondShots);
    const RunOutput second = RunAdmin(
        {"E2E_PORT=" + std::to_string(port), "E2E_USER=admin",
         "E2E_PASSWORD=" + std::string(kAdminPassword), "E2E_SERVER=" + server,
         "E2E_SHOTS=" + secondShots, "E2E_FROM=0", "E2E_TASKS=only:laptop-dialogs"},
        600);
    EXPECT_NE(second.out.find("DONE 0"), std::string::npos)
        << "the walk at 1280x800 ended early:\n" << second.out << CrashSummary(second.err);
    EXPECT_NE(second.out.find("TASK laptop-dialogs RESULT ok"), std::string::npos)
        << "the dialogs at 1280x800:\n" << second.out;
    for (const std::string& l : e2e::LayoutFindings(second.out)) layout.push_back("1280x800 " + l);
    readLines(second.out, "1280x800");
    Screen(1366, 768);
  }
  // The demo restarted on the same folder, and what the tasks left is looked at again.
  EXPECT_EQ(demo.Stop(), 0);
  if (loggedIn && (!only || std::getenv("VELMORA_E2E_RECHECK"))) {
    Child again;
    const unsigned portAgain = StartServer(again, server);
    ASSERT_NE(portAgain, 0u) << again.seen;
    runPhase(portAgain, "999", "recheck", true);
    EXPECT_EQ(again.Stop(), 0);
  }
  ASSERT_TRUE(loggedIn) << "no login through the Connect dialog";

  // A question to save, asked on the way to a node, is about the node before it: that view
  // counts itself changed though it was only opened.
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    const size_t q = it->second.detail.find("Save the changes?");
    if (q == std::string::npos || it == nodes.begin()) continue;
    NodeResult& before = std::prev(it)->second;
    before.outcome = "fail";
    before.detail += " problems: asks to save its changes when left, though nothing was changed;";
    std::string& d = it->second.detail;
    const size_t open = d.rfind('[', q), close = d.find(']', q);
    d.erase(open, close - open + 1);
    --it->second.boxes;
  }
  EXPECT_EQ(window, "maximised") << "the connection's window as the program opens it";
  std::printf("\n%-4s %-5s %-22s %-8s %-16s %-28s %-30s %s\n", "pos", "node", "caption", "result",
              "reached by", "shows", "picture", "detail");
  std::printf(
      "(pending: the demo does not answer the family yet; answered: it does now, mark it)\n");
  int failures = 0;
  for (auto& [pos, n] : nodes) {
    std::string outcome = n.outcome;
    const auto e = kExpect.find(n.node);
    if (e == kExpect.end()) {
      outcome = "fail:unknown node";
    } else if (outcome == "ok" && e->second != Pending && n.boxes > 0) {
      outcome = "fail:box";
    } else if (outcome == "ok" && n.by == "click-focus-lost") {
      // only a log view gives its text the keyboard; any other view leaves it with the tree
      outcome = "fail:focus";
      n.detail += " the view before it took the keyboard from the tree;";
    } else if (outcome == "ok" && e->second == Pending) {
      // only the demo's reply to an unknown command, once
      std::string rest = n.detail;
      if (n.boxes == 1 && rest.find(kUnknownCommand) == 0) rest.erase(0, sizeof kUnknownCommand);
      outcome = n.boxes == 0 ? "answered" : rest.empty() ? "pending" : "fail:box";
    }
    if (outcome != "ok" && outcome != "pending" && outcome != "answered") ++failures;
    std::printf("%-4d %-5d %-22s %-8s %-16s %-28s %-30s %s\n", pos, n.node, n.caption.c_str(),
                outcome.c_str(), n.by.c_str(), n.shows.c_str(), n.shot.c_str(), n.detail.c_str());
  }
  std::printf("\n%-28s %-8s %s\n", "task", "result", "detail");
  for (const auto& t : tasks) {
    std::string outcome = t.outcome;
    if (outcome == "pending" && !kPendingTasks.count(t.name)) outcome = "fail:pending";
    if (outcome != "ok" && outcome != "pending") ++failures;
    std::printf("%-28s %-8s %s\n", t.name.c_str(), outcome.c_str(), t.detail.c_str());
  }
  std::printf("\n%zu nodes, %zu tasks, %d runs of admin, %d failed\n", nodes.size(), tasks.size(),
              runs, failures);
  std::fflush(stdout);
  for (const std::string& u : users) std::printf("Users view at %s\n", u.c_str());
  std::printf("Escape closed %d dialogs, each opened again as before\n", escaped);
  for (const std::string& e : escapeNotTried) std::printf("%s\n", e.c_str());
  EXPECT_FALSE(users.empty()) << "the walk printed no widths of the Users view";
  for (const std::string& u : users) {
    int tree = -1, list = -1, view = -1, form = -2;
    std::sscanf(u.substr(u.find(' ') + 1).c_str(), "tree %d px, list %d px, view %d px, form tree %d",
                &tree, &list, &view, &form);
    EXPECT_EQ(tree, form) << "the Users view's tree keeps the form's width: " << u;
    EXPECT_GT(list, tree) << "the Users view's list takes the rest: " << u;
  }
  std::map<std::string, int> kinds;  // a finding's first word is its kind
  for (const std::string& l : layout) {
    std::printf("layout: %s\n", l.c_str());
    const std::string line = l.rfind("1280x800 ", 0) == 0 ? l.substr(9) : l;
    ++kinds[line.substr(0, line.find(' '))];
  }
  for (const auto& [kind, n] : kinds) std::printf("layout findings, %s: %d\n", kind.c_str(), n);
  std::fflush(stdout);
  EXPECT_TRUE(layout.empty()) << layout.size() << " layout findings";
  if (!only) {
    EXPECT_EQ(nodes.size(), kExpect.size());
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
