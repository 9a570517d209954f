/*
 * Tests NamedMutex between processes and between threads, the rules for its lock folder, and
 * CriticalSection. The helper program plays the other process: it prints "ready" before it tries
 * to lock, "locked" once it owns the mutex, and unlocks when it is sent a line. Most checks pair a
 * short wait that must bring nothing with a long one that must succeed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/sync/Sync.h"
#include "tests/platform/sync/ProcHelper.h"

using platform::NamedMutex;

namespace {

class PlatformSync : public ::testing::Test {
 protected:
  // A new folder for each test, so equal mutex names used elsewhere cannot interfere.
  ScopedEnvDir lockDir{"VELMORA_LOCK_DIR"};
};

// The child reports "locked" only once it owns the mutex.
bool ChildGetsLock(ChildProc& child, int ms) { return child.ReadLine(ms) == "locked"; }

TEST_F(PlatformSync, SecondProcessWaitsUntilTheHolderUnlocks) {
  NamedMutex m("SorrelVelmoraServer_system.cfg");
  ASSERT_TRUE(m.IsValid());
  ASSERT_TRUE(m.Lock());
  ChildProc child({"named", "SorrelVelmoraServer_system.cfg"});
  ASSERT_TRUE(child.Started());
  // Waiting for "ready" first means that the silence tested next comes from the lock and not from
  // a slow start.
  ASSERT_EQ(child.ReadLine(10000), "ready");
  EXPECT_FALSE(ChildGetsLock(child, 400)) << "the child got a lock this process holds";
  m.Unlock();
  EXPECT_TRUE(ChildGetsLock(child, 10000));
  EXPECT_FALSE(m.TryLock()) << "the child holds it now";
  // The child holds the mutex until it reads a line.
  child.WriteLine("go");
  EXPECT_EQ(child.ReadLine(10000), "unlocked");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(m.TryLock());
  m.Unlock();
}

TEST_F(PlatformSync, OwningThreadMayLockTwiceAndMustUnlockTwice) {
  NamedMutex a("recursive");
  NamedMutex b("recursive");  // another handle of the same mutex
  ASSERT_TRUE(a.Lock());
  ASSERT_TRUE(b.Lock());
  ASSERT_TRUE(a.TryLock());
  // Three locks less two unlocks leave one level. The handles share the count, since one of these
  // unlocks goes through b.
  a.Unlock();
  b.Unlock();
  ChildProc child({"named", "recursive"});
  ASSERT_EQ(child.ReadLine(10000), "ready");
  EXPECT_FALSE(ChildGetsLock(child, 300)) << "one level of ownership is still held";
  a.Unlock();
  EXPECT_TRUE(ChildGetsLock(child, 10000));
  child.WriteLine("go");
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(PlatformSync, KilledHolderLetsTheWaiterIn) {
  ChildProc child({"named", "abandoned"});
  ASSERT_EQ(child.ReadLine(10000), "ready");
  ASSERT_EQ(child.ReadLine(10000), "locked");
  NamedMutex m("abandoned");
  ASSERT_FALSE(m.TryLock());
  // Lock blocks, so it runs on a second thread. That thread also unlocks, because ownership
  // belongs to the thread that locked.
  auto waiter = std::async(std::launch::async, [&] {
    bool ok = m.Lock();
    if (ok) m.Unlock();
    return ok;
  });
  // Shows that the waiter is really blocked before the holder is killed.
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  child.Kill();
  child.Wait();
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

TEST_F(PlatformSync, ThreadsOfOneProcessExcludeEachOther) {
  NamedMutex m("threads");
  // Plain integers are enough, because they are changed only while the mutex is held and read
  // after the joins.
  int inside = 0, most = 0, total = 0;
  auto work = [&] {
    // Each thread opens its own handle, so the exclusion has to come from the name and not from a
    // shared object.
    NamedMutex mine("threads");
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(mine.Lock());
      // Two threads inside at once could push this to 2.
      most = std::max(most, ++inside);
      ++total;
      --inside;
      mine.Unlock();
    }
  };
  std::thread t1(work), t2(work), t3(work);
  t1.join();
  t2.join();
  t3.join();
  EXPECT_EQ(most, 1);
  // Three threads with 200 rounds each.
  EXPECT_EQ(total, 600);
}

TEST_F(PlatformSync, UnlockByAThreadThatDoesNotOwnItChangesNothing) {
  NamedMutex m("owner");
  ASSERT_TRUE(m.Lock());
  std::thread([&] {
    NamedMutex other("owner");
    other.Unlock();
    // Has to be tried from this thread; the owner would get the lock again by recursion.
    EXPECT_FALSE(other.TryLock());
  }).join();
  m.Unlock();
}

TEST_F(PlatformSync, NamesWithAnyCharacterStayApart) {
  NamedMutex a("x/../y");
  // This is what the first name would become if only its slashes were escaped, so the percent sign
  // has to be escaped as well to keep the two apart.
  NamedMutex b("x%2F..%2Fy");
  ASSERT_TRUE(a.IsValid());
  ASSERT_TRUE(b.IsValid());
  ASSERT_TRUE(a.Lock());
  // Uses another thread, since a single one could lock the same mutex twice and hide a clash of
  // names.
  std::thread([&] {
    EXPECT_TRUE(b.TryLock());
    b.Unlock();
  }).join();
  a.Unlock();
  // Nothing was created outside the lock folder.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(lockDir.Path()).parent_path() / "y.lock"));
}

TEST(PlatformSyncSetup, MutexThatCannotBeCreatedIsReported) {
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string file = dir.Path() + "/not-a-folder";
  std::ofstream(file) << "x";
  // A plain file stands where the folder should be, so no lock file can be made in it.
  setenv("VELMORA_LOCK_DIR", file.c_str(), 1);
  NamedMutex m("anything");
  EXPECT_FALSE(m.IsValid());
  EXPECT_NE(m.Error(), 0);
  EXPECT_FALSE(m.Lock());
  EXPECT_FALSE(m.TryLock());
  // Unlocking a mutex that could not be created must do no harm.
  m.Unlock();
  unsetenv("VELMORA_LOCK_DIR");
}

// Whether a process running as uid can open path for writing (run in a child).
bool OpenableAs(uid_t uid, const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group is changed first, because after setuid has given up root the process may no longer
    // change it. Status 2 marks a failed switch, which the parent counts as not openable.
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
    int fd = open(path.c_str(), O_RDWR);
    // _exit skips the exit handlers and stream buffers copied from the parent by fork.
    _exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder another local user could empty or fill is never used: its mutexes cannot be made.
// Run as root (CI does): the folder is handed to an unprivileged user.
TEST(PlatformSyncSetup, LockFoldersOthersControlAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  constexpr uid_t kOther = 65534;
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string locks = dir.Path() + "/locks";
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool usable;
  } cases[] = {
      {"made by another user", kOther, 0750, false},
      {"another user's, open to all with the sticky bit", kOther, 01777, false},
      {"writable by all without the sticky bit", 0, 0777, false},
      {"root's, writable by all with the sticky bit", 0, 01777, true},
      {"root's, group-writable", 0, 0770, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mkdir(locks.c_str(), 0700), 0);
    ASSERT_EQ(chown(locks.c_str(), c.owner, c.owner), 0);
    // The mode given to mkdir is filtered by the umask, so the exact bits are set here.
    ASSERT_EQ(chmod(locks.c_str(), c.mode), 0);
    setenv("VELMORA_LOCK_DIR", locks.c_str(), 1);
    NamedMutex m(std::string("SorrelVelmoraServer_") + c.what);
    EXPECT_EQ(m.IsValid(), c.usable);
    EXPECT_EQ(m.Lock(), c.usable);
    if (c.usable) m.Unlock();
    EXPECT_EQ(std::filesystem::is_empty(locks), !c.usable) << "nothing is made in a refused folder";
    if (!c.usable) {
      EXPECT_EQ(m.Error(), EPERM);
    }
    // The next case needs to create the folder afresh with its own owner and mode.
    std::filesystem::remove_all(locks);
  }
  // A symbolic link in place of the folder is not followed.
  ASSERT_EQ(mkdir((dir.Path() + "/real").c_str(), 0750), 0);
  ASSERT_EQ(symlink((dir.Path() + "/real").c_str(), locks.c_str()), 0);
  setenv("VELMORA_LOCK_DIR", locks.c_str(), 1);
  EXPECT_FALSE(NamedMutex("through-a-link").IsValid());
  unsetenv("VELMORA_LOCK_DIR");
}

// The folder is made 0750 and the lock files 0660 whatever the umask: another local user
// (not in the folder's group) cannot open a lock file to hold it.
TEST(PlatformSyncSetup, NewFolderAndLockFilesAreClosedToOthers) {
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string locks = dir.Path() + "/made";
  setenv("VELMORA_LOCK_DIR", locks.c_str(), 1);
  // A umask of 0 takes no bits away, so the modes checked below come from the mutex code itself.
  const mode_t old = umask(0);
  {
    NamedMutex m("SorrelVelmoraServer_adminuser.cfg");
    ASSERT_TRUE(m.IsValid());
    EXPECT_EQ(platform::LockFolder(), locks);
    struct stat st {};
    ASSERT_EQ(stat(locks.c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    const std::string file = locks + "/SorrelVelmoraServer_adminuser.cfg.lock";
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    // A lock file an older version left open to all is closed on the next open.
    const std::string older = locks + "/older.lock";
    close(open(older.c_str(), O_CREAT | O_RDWR, 0666));
    NamedMutex o("older");
    ASSERT_TRUE(o.IsValid());
    ASSERT_EQ(stat(older.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    if (geteuid() == 0) {
      // With both folders opened up, only the lock file's own mode can keep the other user out.
      ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);  // the folder above lets everyone through
      ASSERT_EQ(chmod(locks.c_str(), 0755), 0);       // and even a readable lock folder
      EXPECT_FALSE(OpenableAs(65534, file)) << "another user opened the lock file";
      // Shows that the path itself works, so the refusal above is one of rights.
      EXPECT_TRUE(OpenableAs(0, file));
    }
  }
  umask(old);
  unsetenv("VELMORA_LOCK_DIR");
}

TEST(PlatformSyncSetup, CriticalSectionIsRecursive) {
  platform::CriticalSection cs;
  cs.Lock();
  EXPECT_TRUE(cs.TryLock());
  cs.Unlock();
  // One level is still held after the first Unlock, so another thread must be turned away.
  std::thread([&] { EXPECT_FALSE(cs.TryLock()); }).join();
  cs.Unlock();
  std::thread([&] {
    EXPECT_TRUE(cs.TryLock());
    cs.Unlock();
  }).join();
}

}  // namespace
