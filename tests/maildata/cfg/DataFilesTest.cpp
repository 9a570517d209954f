/*
 * Exercises the functions beneath the configuration classes: finding the program folder, writing a
 * file together with its backup, and reading files back. The tests work on real files and look at
 * bytes, permission bits, stamps and leftover directory entries after each call. Two readers are
 * told apart: one stops at NUL bytes block by block, the other keeps every byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CfgTestSupport.h"
#include "maildata/DataFiles.h"
#include "platform/registry/Registry.h"

using cfgtest::ProgramFolderTest;
using cfgtest::ReadFile;
using cfgtest::WriteFile;

using CfgDataFiles = ProgramFolderTest;

TEST_F(CfgDataFiles, ProgramFolderGetsOneFinalSlashAndBuildsDataPaths) {
  SetProgramDirectory("/opt/velmora");
  EXPECT_EQ(GetProgramDirectory(), "/opt/velmora/");
  SetProgramDirectory("/opt/velmora/");
  EXPECT_EQ(GetProgramDirectory(), "/opt/velmora/");
  EXPECT_EQ(GetDataFolder(), "/opt/velmora/data/");
  EXPECT_EQ(DataFilePath("adminuser.cfg"), "/opt/velmora/data/adminuser.cfg");
}

TEST_F(CfgDataFiles, ProgramFolderFromTheRegistryWhenNoneIsGiven) {
  ASSERT_TRUE(platform::RegWriteString(platform::HKEY_LOCAL_MACHINE,
                                       "SOFTWARE\\Sorrel Velmora\\Server", "ProgPath",
                                       "/srv/velmora"));
  // The registry value has no final slash; the slash is added just as for a path set directly.
  EXPECT_TRUE(InitProgramDirectory(""));
  EXPECT_EQ(GetProgramDirectory(), "/srv/velmora/");
  // The registry value still exists here, so this shows that a given path takes precedence.
  EXPECT_TRUE(InitProgramDirectory("/elsewhere"));
  EXPECT_EQ(GetProgramDirectory(), "/elsewhere/");

  ASSERT_TRUE(platform::RegDeleteValue(platform::HKEY_LOCAL_MACHINE,
                                       "SOFTWARE\\Sorrel Velmora\\Server", "ProgPath"));
  EXPECT_FALSE(InitProgramDirectory(""));
  // A failed lookup clears the folder, so the earlier "/elsewhere/" does not stay in force.
  EXPECT_EQ(GetProgramDirectory(), "");
}

TEST_F(CfgDataFiles, PrimaryDomainName) {
  SetPrimaryDomainName("example.org");
  EXPECT_EQ(GetPrimaryDomainName(), "example.org");
  SetPrimaryDomainName("");
  EXPECT_EQ(GetPrimaryDomainName(), "");
}

TEST_F(CfgDataFiles, SaveWritesTheBackupAndTheFileWithTheSameBytes) {
  std::string path = Data("system.cfg");
  WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  FileStamp stamp;
  // The explicit length of 15 takes in the NUL in the middle and the one ending the literal. The
  // save must therefore go by length, and the 200000 further bytes make it a write of some size.
  std::string content = std::string("<database>\r\n\0x", 15) + std::string(200000, 'y');
  ASSERT_TRUE(WriteFileWithBackup(path, content, true, &stamp));
  EXPECT_EQ(ReadFile(path), content);
  EXPECT_EQ(ReadFile(path + ".bak"), content);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  FileStamp now;
  ASSERT_TRUE(GetFileStamp(path, &now));
  // The stamp handed back by the save must equal one taken from the finished file; otherwise a
  // later comparison would see a change where there is none.
  EXPECT_EQ(now, stamp);
  EXPECT_EQ(stamp.size, static_cast<int64_t>(content.size()));

  // Without the backup only the file changes; no temporary file is left behind.
  ASSERT_TRUE(WriteFileWithBackup(path, "second", false));
  EXPECT_EQ(ReadFile(path), "second");
  EXPECT_EQ(ReadFile(path + ".bak"), content);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_ + "data")) {
    (void)e;
    ++entries;
  }
  // Just system.cfg and its backup may remain.
  EXPECT_EQ(entries, 2);
}

// The files hold database and relay passwords: nobody but their owner reads them, whatever
// the umask and whatever mode an older file had; a narrower mode of the file stays.
TEST_F(CfgDataFiles, FileAndBackupAreTheOwnersAloneUnderAnyUmask) {
  struct Case {
    int before;  // mode of the existing file, -1 for none
    mode_t umask;
    unsigned after;
  };
  // The expected mode is the old one reduced to the owner's read and write bits, or 0600 for a new
  // file. So 0666 becomes 0600, while 0400 stays 0400 for the file and its backup alike.
  const Case cases[] = {
      {-1, 022, 0600}, {-1, 0, 0600},     {-1, 077, 0600},   {0644, 022, 0600},
      {0666, 0, 0600}, {0640, 022, 0600}, {0400, 022, 0400}, {0600, 022, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "before " << std::oct << c.before << " umask " << c.umask);
    const std::string path = Data("system.cfg");
    // Both files go first, so that no case inherits a mode from the one before.
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".bak");
    if (c.before >= 0) {
      WriteFile(path, "old");
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.before)), 0);
    }
    // The umask belongs to the whole process. It is put back before any assertion can leave the
    // test, or later tests would run under it.
    const mode_t saved = ::umask(c.umask);
    const bool written = WriteFileWithBackup(path, "<database><password>x</password></database>", true);
    ::umask(saved);
    ASSERT_TRUE(written);
    for (const std::string& file : {path, path + ".bak"}) {
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.after) << file;
    }
  }
}

TEST_F(CfgDataFiles, FailedSaveLeavesNothing) {
  EXPECT_FALSE(WriteFileWithBackup(dir_ + "missing/system.cfg", "x", true));
  // The save does not create a missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "missing"));
  EXPECT_FALSE(WriteFileWithBackup("", "x", true));
  // A name of 5000 characters exceeds what Linux accepts for a file name or a path, so the file
  // cannot be created.
  std::string longPath = dir_ + std::string(5000, 'a');
  EXPECT_FALSE(WriteFileWithBackup(longPath, "x", true));
}

TEST_F(CfgDataFiles, ReadWholeFileTakesEachBlockUpToItsFirstNul) {
  std::string path = Data("service.cfg");
  // The first string fills one block of 65536 bytes. Its NUL at index 10 leaves ten letters, and
  // the second block "bc", NUL, "dd" leaves "bc"; the rest of each block is dropped but reading
  // goes on.
  std::string first(65536, 'a');
  first[10] = '\0';
  std::string second = "bc";
  second += '\0';
  second += "dd";
  WriteFile(path, first + second);
  FileStamp stamp;
  EXPECT_EQ(ReadWholeFile(path, &stamp), std::string(10, 'a') + "bc");
  EXPECT_TRUE(stamp.IsSet());
  // The stamp is still set from the good read, so this also checks that a failed read clears it.
  EXPECT_EQ(ReadWholeFile(Data("none.cfg"), &stamp), "");
  EXPECT_FALSE(stamp.IsSet());
}

TEST_F(CfgDataFiles, ReadFileBytesKeepsEveryByte) {
  std::string path = Data("bytes");
  std::string content("a\0b\r\n", 5);
  WriteFile(path, content);
  std::string text = "before";
  ASSERT_TRUE(ReadFileBytes(path, text));
  EXPECT_EQ(text, content);
  WriteFile(path, "");
  ASSERT_TRUE(ReadFileBytes(path, text));
  EXPECT_EQ(text, "");
  // An empty file is a success and empties the text, whereas a missing file is a failure and
  // leaves the text as it was.
  text = "kept";
  EXPECT_FALSE(ReadFileBytes(Data("none"), text));
  EXPECT_EQ(text, "kept");
}
