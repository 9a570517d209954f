/*
 * Runs real programs through ProcessRunner, mostly /bin/sh scripts handed over by Sh, and checks
 * what CommandResult says of them: whether the program started, whether it ran out of time, its
 * exit status and its two outputs. The time-out test also has its script write process ids to
 * files, which ReadPid and ProcessEnded turn into a check on the processes themselves. The last
 * test turns to FakeCommandRunner, whose scripted answers and record of calls also carry the
 * firewall and service tests.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/CommandRunner.h"

namespace {

using namespace std::chrono_literals;
using platform::CommandResult;
using platform::ProcessRunner;

CommandResult Sh(const std::string& script, std::chrono::milliseconds timeout = 10s) {
  ProcessRunner runner;
  return runner.Run({"/bin/sh", "-c", script}, timeout);
}

// Gone, or a zombie nobody reaped yet: either way it no longer runs.
bool ProcessEnded(pid_t pid) {
  // Up to 200 looks 10 ms apart, about two seconds, because a killed process can stay visible for
  // a moment.
  for (int i = 0; i < 200; ++i) {
    // Signal 0 delivers nothing and only asks whether the pid exists. EPERM would mean that it
    // does, so ESRCH alone counts as gone.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string a, b, state;
    // The state is the third word only while the program name before it holds no space, which is
    // so for sh and sleep.
    if (stat >> a >> b >> state && state == "Z") return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

pid_t ReadPid(const std::string& path) {
  std::ifstream in(path);
  // A missing or empty file gives 0, which the caller must refuse: kill(0, ...) addresses the
  // caller's own process group.
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

TEST(PlatformSystemCommands, ExitStatusAndBothOutputsComeBack) {
  CommandResult r = Sh("echo out; echo err >&2; exit 3");
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.errors, "err\n");
  EXPECT_FALSE(r.Succeeded());
  EXPECT_TRUE(Sh("true").Succeeded());
}

TEST(PlatformSystemCommands, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  ProcessRunner runner;
  CommandResult r =
      runner.Run({"/usr/bin/printf", "%s|", "a b;c $(id) `x` 'q'", "\"Velmora SMTP\""}, 10s);
  ASSERT_TRUE(r.Succeeded()) << r.errors;
  EXPECT_EQ(r.output, "a b;c $(id) `x` 'q'|\"Velmora SMTP\"|");
}

TEST(PlatformSystemCommands, TheChildGetsTheCLocaleAndNoInput) {
  CommandResult r = Sh("echo \"$LC_ALL/$LANG\"; cat");
  ASSERT_TRUE(r.Succeeded());
  EXPECT_EQ(r.output, "C/C\n");
}

TEST(PlatformSystemCommands, ProgramsThatCannotBeStartedAreReportedAsSuch) {
  ProcessRunner runner;
  // The bare "sh" would be found by a search of PATH, so its failure shows that none is made;
  // "bin/true" does the same for a relative path.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{}, {"sh", "-c", "true"}, {"bin/true"}, {"/nonexistent/prog"}}) {
    CommandResult r = runner.Run(argv, 5s);
    EXPECT_FALSE(r.started) << (argv.empty() ? "(empty)" : argv[0]);
    EXPECT_FALSE(r.errors.empty());
    EXPECT_FALSE(r.Succeeded());
  }
}

TEST(PlatformSystemCommands, ATimeOutKillsTheProgramAndWhatItStartedBeforeReturning) {
  auto dir =
      std::filesystem::temp_directory_path() / ("velmora-runner-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string self = (dir / "self").string(), child = (dir / "child").string();
  auto t0 = std::chrono::steady_clock::now();
  // $$ is the shell's pid and $! that of the background sleep. The wait keeps the shell alive past
  // the 300 ms, and killing the shell alone would leave the sleep running.
  CommandResult r =
      Sh("echo $$ > " + self + "; sleep 60 & echo $! > " + child + "; echo partial; wait", 300ms);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_EQ(r.output, "partial\n");
  EXPECT_LT(took, 20s);  // far below the minute the program wanted
  pid_t shell = ReadPid(self), sleeper = ReadPid(child);
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(ProcessEnded(shell));
  EXPECT_TRUE(ProcessEnded(sleeper));
  std::filesystem::remove_all(dir);
}

TEST(PlatformSystemCommands, AnExitNobodyCouldSeeIsNoSuccess) {
  // With SIGCHLD ignored the kernel reaps the child itself and its status is lost.
  auto previous = ::signal(SIGCHLD, SIG_IGN);
  // The script itself ends with 0, so the failure expected below can come only from the lost
  // status.
  CommandResult r = Sh("exit 0");
  ::signal(SIGCHLD, previous);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.Succeeded());
}

TEST(PlatformSystemCommands, OutputIsCappedNotUnbounded) {
  CommandResult r = Sh("head -c 20000000 /dev/zero");
  ASSERT_TRUE(r.Succeeded());
  // head still ends with success after 20,000,000 bytes, so the runner has to go on reading past
  // its limit and drop the rest; otherwise head would block on a full pipe or fail on a closed
  // one.
  EXPECT_EQ(r.output.size(), ProcessRunner::kOutputLimit);
}

TEST(PlatformSystemCommands, FirewallAndServiceProgramsAreRefusedWhileTestsRun) {
  ::setenv(platform::kTestRunMarker, "1", 1);
  ProcessRunner runner;
  // The file name decides, not the directory, as /opt/other/ufw shows. The whole name has to
  // match, so ufw-stub below is not guarded.
  for (const char* program : {"/usr/sbin/ufw", "/usr/sbin/nft", "/usr/bin/systemctl",
                              "/bin/systemctl", "/opt/other/ufw"}) {
    CommandResult r = runner.Run({program, "status"}, 5s);
    EXPECT_FALSE(r.started) << program;
    EXPECT_NE(r.errors.find("refused"), std::string::npos) << program;
  }
  // Other programs still run.
  EXPECT_TRUE(runner.Run({"/bin/true"}, 5s).Succeeded());
  EXPECT_FALSE(platform::IsGuardedProgram("/usr/sbin/ufw-stub"));
}

TEST(PlatformSystemCommands, FakeAnswersFromItsScriptAndRecordsEveryCall) {
  platform::FakeCommandRunner fake;
  // A script entry matches a call by its leading words: "status verbose" gets the "status" answer
  // and "allow" falls back to the generic one. An On answer stays, while a Once answer goes first
  // and serves a single call.
  fake.On({"/x/ufw"}, {1, "", "generic", false, false});
  fake.On({"/x/ufw", "status"}, {0, "Status: active\n", "", false, false});
  fake.Once({"/x/ufw", "status"}, {0, "first\n", "", false, false});
  fake.Once({"/x/nft"}, {0, "", "", true, false});

  EXPECT_EQ(fake.Run({"/x/ufw", "status"}, 1s).output, "first\n");
  EXPECT_EQ(fake.Run({"/x/ufw", "status", "verbose"}, 1s).output, "Status: active\n");
  EXPECT_EQ(fake.Run({"/x/ufw", "allow"}, 1s).exitStatus, 1);
  CommandResult hang = fake.Run({"/x/nft", "list"}, 2s);
  EXPECT_TRUE(hang.started);
  EXPECT_TRUE(hang.timedOut);
  CommandResult none = fake.Run({"/x/nft", "list"}, 3s);  // the one-shot answer is used up
  // A call that no entry matches gets 127, the shell's status for a command not found, and is
  // recorded like the others, which makes five calls.
  EXPECT_EQ(none.exitStatus, 127);
  ASSERT_EQ(fake.Calls().size(), 5u);
  EXPECT_EQ(fake.Calls()[3].timeout, 2s);
  EXPECT_EQ(fake.CallLines()[1], "/x/ufw status verbose");
}

}  // namespace
