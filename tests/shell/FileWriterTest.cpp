// The one file writer: the rights each kind of file gets, links at the target replaced and
// never followed, a failed write (a full disk) that keeps the old file and leaves nothing
// behind, and the names it refuses to replace.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/shell/CsvFile.h"
#include "tests/support/PlantedLink.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory, so that Entries() can show what a write left behind. The
// name varies only by process id, so tests in one process share the path and rely on its removal
// before and after each.
class FileWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velmora-writer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir), {})); }
  fs::path dir;
};

TEST_F(FileWriter, EachAccessGetsItsRightsAlsoOverAMoreOpenFile) {
  // The umask belongs to the whole process and is put back at the end. With 022, a Shared file
  // must come out as 0666 & ~022 = 0644.
  const mode_t oldMask = ::umask(022);
  const struct {
    FileAccess access;
    mode_t mode;
  } kCases[] = {{FileAccess::Private, 0600}, {FileAccess::Shared, 0644}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.access));
    const fs::path file = dir / "f.txt";
    // The unnamed stream closes at the end of the statement, so the old bytes are in the file
    // before it is replaced. The chmod ignores the umask and makes the old file 0666, wider than
    // both expected modes, which shows that its rights are not carried over.
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0666);
    ASSERT_TRUE(WriteFileReplacing(file.string(), "new", c.access));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    EXPECT_EQ(Slurp(file), "new");
    EXPECT_EQ(Entries(), 1u);
  }
  ::umask(oldMask);
}

TEST_F(FileWriter, ALinkAtTheTargetIsReplacedNeverFollowed) {
  for (FileAccess access : {FileAccess::Private, FileAccess::Shared}) {
    ExpectLinksAtTargetReplaced(dir, "out.txt",
                                access == FileAccess::Private ? 0600 : SharedFileMode(),
                                [&](const fs::path& target) {
                                  EXPECT_TRUE(WriteFileReplacing(target.wstring(), "bytes", access));
                                });
  }
}

TEST_F(FileWriter, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
  const fs::path file = dir / "m.eml";
  ASSERT_TRUE(WriteFileReplacing(file.string(), "earlier"));
  // the file system refuses the bytes past the limit, as a full disk would
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // The default action of SIGXFSZ ends the process; with the signal ignored, the write past the
  // limit fails with EFBIG instead.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, because an unprivileged process could not raise a lowered hard
  // limit again. The 65536 bytes written below go well past 4096.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  FileWriteError err;
  const bool written = WriteFileReplacing(file.string(), std::string(64 * 1024, 'x'),
                                          FileAccess::Private, &err);
  // Restored before the checks, since the limit would also cut short a report file written by the
  // test runner.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(written);
  // False here, as the failure came while writing bytes; the refusals in the next test come
  // earlier and set it.
  EXPECT_FALSE(err.creating);
  EXPECT_EQ(err.number, EFBIG);
  EXPECT_EQ(Slurp(file), "earlier");
  EXPECT_EQ(Entries(), 1u) << "no temporary file left";
}

TEST_F(FileWriter, RefusesWhatIsNoFileAndReportsWhy) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  const struct {
    fs::path path;
    int error;
  } kCases[] = {{dir / "pipe", EINVAL},
                {dir / "folder", EISDIR},
                {dir / "no" / "such.txt", ENOENT},
                {dir / "trailing/", ENOENT}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path.string());
    FileWriteError err;
    EXPECT_FALSE(WriteFileReplacing(c.path.string(), "x", FileAccess::Private, &err));
    EXPECT_TRUE(err.creating);
    EXPECT_EQ(err.number, c.error);
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
  // Only the pipe and the folder: neither the missing parent nor the trailing name was created.
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileWriter, ANameNearTheLimitStillGetsItsTemporaryFile) {
  // 255 bytes is the longest name common Linux file systems take, so a temporary name made by
  // adding to it would fail with ENAMETOOLONG.
  const fs::path file = dir / std::string(255, 'n');
  ASSERT_TRUE(WriteFileReplacing(file.string(), "long"));
  EXPECT_EQ(Slurp(file), "long");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileWriter, PendingFilesReplaceTheirTargetsOnlyWhenCommitted) {
  // Under 077 a plain creation with 0644 would yield 0600, so the 0644 checked below cannot come
  // from the umask.
  const mode_t oldMask = ::umask(077);
  const fs::path key = dir / "k.pem", cert = dir / "c.pem";
  std::ofstream(key) << "old key";
  {
    // The block ends the life of both objects before the final checks; destruction discards what
    // keyFile wrote but did not commit.
    platform::PendingFile keyFile, certFile;
    ASSERT_TRUE(keyFile.Write(key.string(), "new key", FileAccess::Private));
    ASSERT_TRUE(certFile.Write(cert.string(), "new cert", FileAccess::Readable));
    EXPECT_EQ(Slurp(key), "old key");
    EXPECT_FALSE(fs::exists(cert));
    ASSERT_TRUE(certFile.Commit());
    // keyFile goes uncommitted
  }
  EXPECT_EQ(Slurp(key), "old key");
  EXPECT_EQ(Slurp(cert), "new cert");
  struct stat st {};
  ASSERT_EQ(::stat(cert.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "readable whatever the umask";
  EXPECT_EQ(Entries(), 2u) << "no temporary file left";
  platform::PendingFile never;
  EXPECT_FALSE(never.Commit());
  ::umask(oldMask);
}

}  // namespace
