#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "platform/sync/Sync.h"
#include "tests/platform/sync/ProcHelper.h"

using platform::NamedMutex;

namespace {

class PlatformSync : public ::testing::Test {
 protected:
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
  ASSERT_EQ(child.ReadLine(10000), "ready");
  EXPECT_FALSE(ChildGetsLock(child, 400)) << "the child got a lock this process holds";
  m.Unlock();
  EXPECT_TRUE(ChildGetsLock(child, 10000));
  EXPECT_FALSE(m.TryLock()) << "the child holds it now";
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
  auto waiter = std::async(std::launch::async, [&] {
    bool ok = m.Lock();
    if (ok) m.Unlock();
    return ok;
  });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  child.Kill();
  child.Wait();
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

TEST_F(PlatformSync, ThreadsOfOneProcessExcludeEachOther) {
  NamedMutex m("threads");
  int inside = 0, most = 0, total = 0;
  auto work = [&] {
    NamedMutex mine("threads");
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(mine.Lock());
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
  EXPECT_EQ(total, 600);
}

TEST_F(PlatformSync, UnlockByAThreadThatDoesNotOwnItChangesNothing) {
  NamedMutex m("owner");
  ASSERT_TRUE(m.Lock());
  std::thread([&] {
    NamedMutex other("owner");
    other.Unlock();
    EXPECT_FALSE(other.TryLock());
  }).join();
  m.Unlock();
}

TEST_F(PlatformSync, NamesWithAnyCharacterStayApart) {
  NamedMutex a("x/../y");
  NamedMutex b("x%2F..%2Fy");
  ASSERT_TRUE(a.IsValid());
  ASSERT_TRUE(b.IsValid());
  ASSERT_TRUE(a.Lock());
  std::thread([&] { EXPECT_TRUE(b.TryLock()); b.Unlock(); }).join();
  a.Unlock();
  // Nothing was created outside the lock folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(lockDir.Path()).parent_path() / "y.lock"));
}

TEST(PlatformSyncSetup, MutexThatCannotBeCreatedIsReported) {
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string file = dir.Path() + "/not-a-folder";
  std::ofstream(file) << "x";
  setenv("VELMORA_LOCK_DIR", file.c_str(), 1);
  NamedMutex m("anything");
  EXPECT_FALSE(m.IsValid());
  EXPECT_NE(m.Error(), 0);
  EXPECT_FALSE(m.Lock());
  EXPECT_FALSE(m.TryLock());
  m.Unlock();
  unsetenv("VELMORA_LOCK_DIR");
}

TEST(PlatformSyncSetup, CriticalSectionIsRecursive) {
  platform::CriticalSection cs;
  cs.Lock();
  EXPECT_TRUE(cs.TryLock());
  cs.Unlock();
  std::thread([&] { EXPECT_FALSE(cs.TryLock()); }).join();
  cs.Unlock();
  std::thread([&] {
    EXPECT_TRUE(cs.TryLock());
    cs.Unlock();
  }).join();
}

}  // namespace
