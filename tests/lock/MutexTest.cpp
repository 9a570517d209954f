/*
 * Checks the locks that processes share for the configuration files: how a mutex is named, how a
 * path leads to its handle, and how locking behaves against a real child process. The lookup gives
 * the same handle for the same file name, and CMyMutexGuard holds it for the guard's lifetime.
 * Parent and child meet through the folder in VELMORA_LOCK_DIR, which is set at namespace scope,
 * before the tests run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

#include "shared/lock/Mutex.h"
#include "tests/platform/sync/ProcHelper.h"

namespace {

// The configuration-file mutexes live for the whole process: one lock folder for all cases.
ScopedEnvDir g_lockDir("VELMORA_LOCK_DIR");

TEST(LockNames, PrefixAndLimit) {
  EXPECT_EQ(ConfigMutexName("system.cfg"), "SorrelVelmoraServer_system.cfg");
  // The prefix has 20 characters, so the full name would have 220; it is cut to 143.
  EXPECT_EQ(ConfigMutexName(std::string(200, 'x')).size(), 143u);
}

// Only the part after the last slash or backslash counts, compared whole and without regard to
// letter case. A path without a separator finds nothing.
TEST(LockConfigTable, LookupByPath) {
  CMutexHandle* system = GetConfigFileMutex("C:\\Velmora\\config\\system.cfg");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->IsValid());
  EXPECT_EQ(GetConfigFileMutex("/var/lib/velmora/config/SYSTEM.CFG"), system);
  EXPECT_EQ(GetConfigFileMutex("a/b\\System.Cfg"), system);
  EXPECT_EQ(GetConfigFileMutex("system.cfg"), nullptr) << "no directory";
  EXPECT_EQ(GetConfigFileMutex("/etc/other.cfg"), nullptr);
  EXPECT_EQ(GetConfigFileMutex("/etc/system.cfg.bak"), nullptr);
  EXPECT_EQ(GetConfigFileMutex(nullptr), nullptr);
  const char* names[] = {"system.cfg",    "service.cfg", "filter.cfg",   "gateway.cfg",
                         "monitor.cfg",   "pubmbox.cfg", "userauth.cfg", "mailgroup.cfg",
                         "adminuser.cfg", "domain.cfg"};
  std::set<CMutexHandle*> seen;
  for (const char* n : names) {
    CMutexHandle* m = GetConfigFileMutex((std::string("/cfg/") + n).c_str());
    ASSERT_NE(m, nullptr) << n;
    seen.insert(m);
  }
  EXPECT_EQ(seen.size(), 10u);
}

TEST(LockConfigMutex, TwoProcessesShareTheMutexOfAFile) {
  CMutexHandle* m = GetConfigFileMutex("/srv/config/domain.cfg");
  ASSERT_NE(m, nullptr);
  {
    // The guards sit in pointers so that they can be released one at a time. The child reports
    // ready, then waits for the lock; an empty ReadLine means it is still waiting. Two levels are
    // held here, so it may go on only after the second reset.
    auto g = std::make_unique<CMyMutexGuard>(m);
    ASSERT_TRUE(g->Locked());
    auto again = std::make_unique<CMyMutexGuard>(m);  // same thread: recursive
    ASSERT_TRUE(again->Locked());
    ChildProc child({"config", "domain.cfg"});
    ASSERT_EQ(child.ReadLine(10000), "ready");
    EXPECT_EQ(child.ReadLine(400), "") << "the child got the lock this process holds";
    again.reset();
    EXPECT_EQ(child.ReadLine(300), "") << "one level is still held";
    g.reset();
    EXPECT_EQ(child.ReadLine(10000), "locked");
    child.WriteLine("go");
    EXPECT_EQ(child.Wait(), 0);
  }
  // A holder killed while it holds the lock leaves it for the next locker.
  ChildProc holder({"config", "domain.cfg"});
  ASSERT_EQ(holder.ReadLine(10000), "ready");
  ASSERT_EQ(holder.ReadLine(10000), "locked");
  holder.Kill();
  // Waiting makes sure the killed process is gone before the lock is tried.
  holder.Wait();
  EXPECT_TRUE(m->Lock());
  m->Unlock();
}

TEST(LockConfigMutex, MutexThatCannotBeCreatedRefusesToLock) {
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string file = dir.Path() + "/file";
  std::ofstream(file) << "x";
  // The lock folder is now a plain file, so no lock can be created in it. Unlock on such a handle
  // must do nothing.
  setenv("VELMORA_LOCK_DIR", file.c_str(), 1);
  CMutexHandle m("system.cfg");
  EXPECT_FALSE(m.IsValid());
  EXPECT_FALSE(m.Lock());
  m.Unlock();
  CMyMutexGuard g(&m);
  EXPECT_FALSE(g.Locked());
  // Puts the shared folder back for handles created later.
  setenv("VELMORA_LOCK_DIR", g_lockDir.Path().c_str(), 1);
}

}  // namespace
