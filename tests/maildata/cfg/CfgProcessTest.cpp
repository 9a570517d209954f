/*
 * Runs the configuration classes against a second real process, the cfg_helper program, to check
 * what in-process tests cannot: foreign changes are noticed, simultaneous additions are all kept,
 * and a killed writer leaves whole files. Each test prepares the program folder, starts the helper
 * on that same folder, waits for it or kills it, and then examines the files through new objects.
 * The order matters, since a helper must have ended before its result is judged.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "CfgTestSupport.h"
#include "maildata/AdminUser.h"
#include "maildata/SystemCfg.h"

extern char** environ;

using cfgtest::ProgramFolderTest;

namespace {

// The helper is looked up beside the running test binary through /proc, so the tests work from any
// working directory but need Linux.
std::string HelperPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/cfg_helper";
}

// Starts the helper with args; stdoutFd (when given) receives the read end of its stdout.
pid_t Spawn(const std::vector<std::string>& args, int* stdoutFd = nullptr) {
  std::vector<std::string> all{HelperPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in all, which therefore must be complete before this loop
  // and stay untouched until posix_spawn has returned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (stdoutFd) {
    EXPECT_EQ(::pipe(pipeFds), 0);
    // The child writes its standard output into the pipe and closes the read end, which belongs to
    // the parent alone.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << argv[0];
  // The parent gives up its write end. If it kept it, a read would block forever when the helper
  // dies before printing anything, instead of reporting the end of the data.
  if (stdoutFd) {
    ::close(pipeFds[1]);
    *stdoutFd = pipeFds[0];
  }
  return pid;
}

// Folds both ways of ending into one number: the exit code, or 128 plus the signal. A helper ended
// by SIGKILL gives 128 + 9 = 137, which cannot be confused with its own codes 0, 1 and 2.
int Wait(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::set<std::string> UserNames(CAdminUser& admins) {
  std::set<std::string> names;
  // The search runs on a copy, so the position inside the caller's document does not move.
  CXmlDB doc(*admins.GetDocument());
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem() || !doc.FindElem("adminuser") || !doc.IntoElem())
    return names;
  size_t items = 0;
  while (doc.FindElem("item")) {
    ++items;
    doc.ResetChildPos();
    if (doc.FindChildElem("username")) names.insert(doc.GetChildData());
  }
  // The set drops repeated names, so fewer names than items means a duplicate, or an item without
  // a username.
  EXPECT_EQ(items, names.size()) << "a name appears twice";
  return names;
}

}  // namespace

using CfgProcesses = ProgramFolderTest;

TEST_F(CfgProcesses, ChangeByAnotherProcessIsSeenOwnSaveIsNotReadAgain) {
  Put("system.cfg",
      "<database>\r\n<dboption>\r\n<dbtype>sqlite</dbtype>\r\n</dboption>\r\n</database>\r\n");
  {
    CSystemCfg first(false);
    EXPECT_TRUE(first.WasReloaded());
    CSystemCfg second(false);
    EXPECT_FALSE(second.WasReloaded());
  }
  // Another process changes the file, well within the same second.
  ASSERT_EQ(Wait(Spawn({dir_, "dbtype", "mysql"})), 0);
  // This process still has the sqlite version cached, so the reload flag shows that the helper's
  // write was detected.
  CSystemCfg after(false);
  EXPECT_TRUE(after.WasReloaded());
  DbOption o;
  ASSERT_TRUE(after.GetDbOption(o));
  EXPECT_EQ(o.dbtype, "mysql");

  CXmlDB* doc = after.GetDocument();
  doc->ResetPos();
  ASSERT_TRUE(doc->FindElem("database") && doc->IntoElem() && doc->FindElem("dboption"));
  ASSERT_TRUE(doc->FindChildElem("dbtype") && doc->SetChildData("pgsql"));
  ASSERT_TRUE(after.Save());
  CSystemCfg own(false);
  EXPECT_FALSE(own.WasReloaded());
  ASSERT_TRUE(own.GetDbOption(o));
  EXPECT_EQ(o.dbtype, "pgsql");

  // And the other way round: the helper sees this process's save.
  ASSERT_EQ(Wait(Spawn({dir_, "dbtype", "odbc"})), 0);
  CSystemCfg last(false);
  EXPECT_TRUE(last.WasReloaded());
  ASSERT_TRUE(last.GetDbOption(o));
  EXPECT_EQ(o.dbtype, "odbc");
}

TEST_F(CfgProcesses, TwoProcessesChangingTheAdministratorFileLoseNothing) {
  Put("adminuser.cfg", cfgtest::Fixture("adminuser.cfg"));
  const int kEach = 500;
  // Both helpers are started before either is waited for, so their additions overlap. Each
  // addition rewrites the whole file, so without a lock held from reading to writing, one process
  // would overwrite the other's new entry.
  pid_t a = Spawn({dir_, "add", "alpha", std::to_string(kEach)});
  pid_t b = Spawn({dir_, "add", "beta", std::to_string(kEach)});
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);

  CAdminUser admins(true);
  std::set<std::string> names = UserNames(admins);
  // The sample file already holds two names, so 2 + 2 * 500 = 1002 are expected.
  EXPECT_EQ(names.size(), 2u + 2 * kEach);
  for (int i = 0; i < kEach; ++i) {
    EXPECT_TRUE(names.count("alpha" + std::to_string(i))) << i;
    EXPECT_TRUE(names.count("beta" + std::to_string(i))) << i;
  }
  EXPECT_TRUE(names.count("admin"));
  EXPECT_EQ(Get("adminuser.cfg.bak"), Get("adminuser.cfg"));
}

TEST_F(CfgProcesses, KilledSaveLeavesTheOldOrTheNewFileWhole) {
  // Two versions large enough that a save takes a while.
  std::string body;
  for (int i = 0; i < 20000; ++i)
    body += "<item><name>entry" + std::to_string(i) + "</name><value>" + std::string(40, 'v') +
            "</value></item>\r\n";
  // Version A is about 1.8 MB and version B, with the body twice, about twice that. They differ
  // near the start and in length, so a cut or mixed file matches neither.
  const std::string versionA = "<database>\r\n<a/>\r\n" + body + "</database>\r\n";
  const std::string versionB = "<database>\r\n<b/>\r\n" + body + body + "</database>\r\n";
  std::string fileA = dir_ + "a.xml", fileB = dir_ + "b.xml";
  cfgtest::WriteFile(fileA, versionA);
  cfgtest::WriteFile(fileB, versionB);
  // The fixed seed gives the same series of delays in each run.
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    Put("system.cfg", round % 2 ? versionB : versionA);
    int out = -1;
    pid_t pid = Spawn({dir_, "saveloop", fileA, fileB}, &out);
    char ready[8] = {};
    // Waits for the helper's "ready", so that the kill falls into its save loop and not into its
    // start.
    ASSERT_GT(::read(out, ready, sizeof ready), 0);
    ::close(out);
    // The delay lies between 5 and 64 milliseconds, which spreads the kills over different moments
    // of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    ::kill(pid, SIGKILL);
    // This also proves that the helper was still saving: had one of its saves failed, it would
    // have ended with code 1.
    EXPECT_EQ(Wait(pid), 128 + SIGKILL);

    std::string live = Get("system.cfg");
    EXPECT_TRUE(live == versionA || live == versionB)
        << "round " << round << ": " << live.size() << " bytes";
    // The kill may come before the first backup exists, so a missing one is accepted, but a
    // present one must be whole.
    if (std::filesystem::exists(Data("system.cfg.bak"))) {
      std::string bak = Get("system.cfg.bak");
      EXPECT_TRUE(bak == versionA || bak == versionB) << "round " << round;
    }
    // The library reads it back whole, whatever the helper left behind.
    CSystemCfg cfg(true);
    EXPECT_TRUE(cfg.GetDocument()->IsWellFormed());
    // Removed so that the next round judges only a backup written by its own helper.
    std::filesystem::remove(Data("system.cfg.bak"));
  }
  // The next save clears what the killed writers left half-written beside the file.
  CSystemCfg cfg(false);
  ASSERT_TRUE(cfg.Save());
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir_ + "data"))
    left.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"system.cfg", "system.cfg.bak"}));
}
