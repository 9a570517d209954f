/*
 * Checks when a new configuration object takes the document cached by an earlier object and when
 * it goes back to the disk. The three file classes are each reduced to an open function and a save
 * function, so one set of test bodies runs for every row of the table. The tests put text into the
 * data folder, open objects one after another, and compare the reload flag and the document each
 * one ends with. The last test lets eight threads read and save a single file at the same time.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "CfgTestSupport.h"
#include "maildata/AdminUser.h"
#include "maildata/ServiceCfg.h"
#include "maildata/SystemCfg.h"

using cfgtest::ProgramFolderTest;

namespace {

// One load through a new object of a file class: its result, whether it read the disk,
// and the document it ended with.
struct Loaded {
  bool ok;
  bool reloaded;
  std::string doc;
};

struct FileClass {
  const char* file;
  std::function<Loaded(bool force)> open;
  std::function<bool(const std::string& text)> save;  // a new object saves text
};

template <class T>
Loaded OpenCfg(bool force) {
  T cfg(false);
  bool ok = force ? cfg.Load(true) : cfg.Load(false);
  return {ok, cfg.WasReloaded(), cfg.GetDocument()->GetDoc()};
}

template <class T>
bool SaveCfg(const std::string& text) {
  T cfg(false);
  cfg.GetDocument()->SetDoc(text);
  return cfg.Save();
}

const FileClass kClasses[] = {
    {"system.cfg", OpenCfg<CSystemCfg>, SaveCfg<CSystemCfg>},
    {"service.cfg", OpenCfg<CServiceCfg>, SaveCfg<CServiceCfg>},
    {"adminuser.cfg", OpenCfg<CAdminUser>, SaveCfg<CAdminUser>},
};

// This text has a database root and an adminuser element, so it is valid for all three classes. It
// is exactly as long as kDocB, which keeps a switch between the two invisible to a check of the
// size alone.
const char kDocA[] =
    "<database>\r\n<adminuser>\r\n<item>a</item>\r\n</adminuser>\r\n</database>\r\n";
const char kDocB[] =
    "<database>\r\n<adminuser>\r\n<item>b</item>\r\n</adminuser>\r\n</database>\r\n";
const char kDocLonger[] =
    "<database>\r\n<adminuser>\r\n<item>longer</item>\r\n</adminuser>\r\n</database>\r\n";

// Sets the access and the modification time to the same value. The assertion needs a void
// function, and on failure it leaves only this helper, so the calling test goes on.
void SetMtime(const std::string& path, time_t sec, long nsec) {
  struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct timespec Mtime(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mtim;
}

}  // namespace

class CfgCache : public ProgramFolderTest, public ::testing::WithParamInterface<FileClass> {};

// The test name is the file name up to the dot, so "system.cfg" becomes "system". The dot has to
// go because GoogleTest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(CfgFiles, CfgCache, ::testing::ValuesIn(kClasses), [](const auto& info) {
  std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

TEST_P(CfgCache, FirstLoadReadsLaterObjectsCopyTheCache) {
  const FileClass& c = GetParam();
  Put(c.file, kDocA);
  Loaded first = c.open(false);
  EXPECT_TRUE(first.ok);
  EXPECT_TRUE(first.reloaded);
  EXPECT_EQ(first.doc, kDocA);
  // This is a different object in the same process, so a document without a reload can only have
  // come from state shared between objects.
  Loaded second = c.open(false);
  EXPECT_TRUE(second.ok);
  EXPECT_FALSE(second.reloaded);
  EXPECT_EQ(second.doc, kDocA);
  // A forced load goes to the disk even so.
  EXPECT_TRUE(c.open(true).reloaded);
}

TEST_P(CfgCache, EveryChangeOfTheFileIsNoticed) {
  const FileClass& c = GetParam();
  std::string path = Data(c.file);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expect;
  };
  // Each change is made in place (same inode), the way a writer of our own would not, so
  // only time and size tell.
  const Case cases[] = {
      {"same size, same second, later nanoseconds",
       [&] {
         // The time is taken before the write, since writing the file moves it.
         struct timespec t = Mtime(path);
         cfgtest::WriteFile(path, kDocB);
         // The modulo keeps the nanoseconds below one second, as utimensat requires. In the first
         // round 500 becomes 1500 while the second stays 1700000000, so only the nanoseconds
         // differ from the cached stamp.
         SetMtime(path, t.tv_sec, (t.tv_nsec + 1000) % 1000000000);
       },
       kDocB},
      {"other size, identical time",
       [&] {
         struct timespec t = Mtime(path);
         cfgtest::WriteFile(path, kDocLonger);
         SetMtime(path, t.tv_sec, t.tv_nsec);
       },
       kDocLonger},
      {"same size, time moved back (a restored copy)",
       [&] {
         struct timespec t = Mtime(path);
         // "oldone" has six letters like "longer", so the size stays the same and the earlier time
         // is the only sign of the change. A check for a newer time alone would miss it.
         cfgtest::WriteFile(path, cfgtest::Replace(kDocLonger, "longer", "oldone"));
         SetMtime(path, t.tv_sec - 3600, t.tv_nsec);
       },
       nullptr},
  };
  Put(c.file, kDocA);
  // A fixed starting time makes the cases independent of the clock. They build on each other, each
  // starting from the file and the cache that the previous one left.
  SetMtime(path, 1700000000, 500);
  ASSERT_TRUE(c.open(false).ok);
  for (const Case& k : cases) {
    std::string before = cfgtest::ReadFile(path);
    k.change();
    std::string now = cfgtest::ReadFile(path);
    // Guards the case itself: if the text had not changed, the checks below would prove nothing.
    ASSERT_NE(before, now) << k.what;
    Loaded l = c.open(false);
    EXPECT_TRUE(l.ok) << k.what;
    EXPECT_TRUE(l.reloaded) << k.what;
    // A case without an expected text is compared with what the file holds now.
    EXPECT_EQ(l.doc, k.expect ? std::string(k.expect) : now) << k.what;
    // The reload must also have renewed the cache, or every later object would read the disk
    // again.
    EXPECT_FALSE(c.open(false).reloaded) << k.what;
  }
}

TEST_P(CfgCache, OwnSaveIsNotReadAgain) {
  const FileClass& c = GetParam();
  Put(c.file, kDocA);
  ASSERT_TRUE(c.open(false).ok);
  // The save has to leave both the new text and the new state of the file in the cache. With only
  // the text renewed, the next load would take the process's own write for a foreign change.
  ASSERT_TRUE(c.save(kDocB));
  EXPECT_EQ(Get(c.file), kDocB);
  // The backup receives the new text, not the one that was replaced.
  EXPECT_EQ(Get(std::string(c.file) + ".bak"), kDocB);
  Loaded l = c.open(false);
  EXPECT_TRUE(l.ok);
  EXPECT_FALSE(l.reloaded);
  EXPECT_EQ(l.doc, kDocB);
}

TEST_P(CfgCache, SaveOfAnEmptyDocumentWritesNothing) {
  const FileClass& c = GetParam();
  Put(c.file, kDocA);
  // The save reports failure before it touches anything: the old file stays and no backup appears.
  EXPECT_FALSE(c.save(""));
  EXPECT_EQ(Get(c.file), kDocA);
  EXPECT_FALSE(std::filesystem::exists(Data(std::string(c.file) + ".bak")));
}

TEST_P(CfgCache, CachedCopyWithoutTheRequiredElementsIsReplacedByTheFile) {
  const FileClass& c = GetParam();
  bool admin = std::string(c.file) == "adminuser.cfg";
  // A save can put a document into the cache that fails the validity test.
  const char* odd = admin ? "<database>\r\n<other/>\r\n</database>\r\n" : "<settings/>\r\n";
  Put(c.file, kDocA);
  // Save does not insist on the required elements, so this text reaches both the disk and the
  // cache. The next load rejects the cached copy and reads the file, which holds the same text;
  // hence only the reload flag shows the difference.
  ASSERT_TRUE(c.save(odd));
  Loaded l = c.open(false);
  EXPECT_TRUE(l.reloaded);
  EXPECT_EQ(l.doc, odd);
}

TEST_P(CfgCache, MissingEmptyOrBrokenFile) {
  const FileClass& c = GetParam();
  Loaded none = c.open(false);
  EXPECT_FALSE(none.ok);
  // A load that finds no file still counts as a reload, because the cache did not answer it.
  EXPECT_TRUE(none.reloaded);

  Put(c.file, "");
  EXPECT_FALSE(c.open(false).ok);
  Put(c.file, "<database><a></database>");
  EXPECT_FALSE(c.open(false).ok);
  // Earlier failures must not stick: once the file is good again, the next load succeeds.
  Put(c.file, kDocA);
  EXPECT_TRUE(c.open(false).ok);
}

TEST_P(CfgCache, FileRemovedAfterAGoodLoad) {
  const FileClass& c = GetParam();
  Put(c.file, kDocA);
  ASSERT_TRUE(c.open(false).ok);
  std::filesystem::remove(Data(c.file));
  Loaded l = c.open(false);
  EXPECT_TRUE(l.reloaded);
  // The classes differ here. With the file gone, service.cfg reports a failed load while the other
  // two report success, yet all three still hand out the last good document.
  if (std::string(c.file) == "service.cfg") {
    EXPECT_FALSE(l.ok);
  } else {
    EXPECT_TRUE(l.ok);
  }
  EXPECT_EQ(l.doc, kDocA);
}

TEST_P(CfgCache, AnotherProgramFolderIsNeverServedFromTheCache) {
  const FileClass& c = GetParam();
  Put(c.file, kDocA);
  ASSERT_TRUE(c.open(false).ok);
  // The second folder lies inside the first, so TearDown removes it too, and the next SetUp sets
  // the program folder anew.
  std::string other = dir_ + "other/";
  std::filesystem::create_directories(other + "data");
  SetProgramDirectory(other);
  Loaded l = c.open(false);
  // The other folder has no such file yet, so the load must fail rather than fall back on the
  // document cached for the first folder.
  EXPECT_FALSE(l.ok);
  EXPECT_NE(l.doc, kDocA);
  cfgtest::WriteFile(other + "data/" + c.file, kDocB);
  EXPECT_EQ(c.open(false).doc, kDocB);
}

using CfgThreads = ProgramFolderTest;

TEST_F(CfgThreads, ReadersAndWritersOnManyThreadsAlwaysSeeAWholeVersion) {
  Put("system.cfg", kDocA);
  std::atomic<int> bad{0}, failedSaves{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        CSystemCfg cfg(false);
        const std::string& doc = cfg.GetDocument()->GetDoc();
        if (doc != kDocA && doc != kDocB) ++bad;
        // Threads 0, 2, 4 and 6 save in every fifth pass, which makes 30 saves each and 120 in
        // all; the odd threads only read.
        if (t % 2 == 0 && i % 5 == 0) {
          // Passes 0, 10, 20 write B and passes 5, 15, 25 write A, so the content keeps switching
          // while others read. Any mixture of the two counts as bad.
          cfg.GetDocument()->SetDoc((i / 5) % 2 ? kDocA : kDocB);
          if (!cfg.Save()) ++failedSaves;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(failedSaves.load(), 0);
  CSystemCfg last(true);
  EXPECT_EQ(last.GetDocument()->GetDoc(), Get("system.cfg"));
}
