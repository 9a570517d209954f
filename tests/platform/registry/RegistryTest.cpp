/*
 * Tests the registry functions, which keep each hive in a text file. Every test gets its own
 * temporary user and machine folders through environment variables, so no state passes between
 * tests. The tests cover name matching, enumeration and deletion, file places and rights, failed
 * writes, planted links and damaged lines, and end with two child processes writing to one key at
 * once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/registry/Registry.h"
#include "tests/platform/sync/ProcHelper.h"

using namespace platform;

namespace {

class PlatformRegistry : public ::testing::Test {
 protected:
  // Both folders exist before the test body runs. Their destructors remove them and unset the
  // variables.
  ScopedEnvDir user{"VELMORA_REGISTRY_USER_DIR"};
  ScopedEnvDir machine{"VELMORA_REGISTRY_MACHINE_DIR"};
};

TEST_F(PlatformRegistry, ValuesRoundTripWithWindowsKeyRules) {
  const char* key = "SOFTWARE\\Sorrel Velmora\\Admin";
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, "Host", "mail.example.com"));
  ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, key, "Port", 6000));
  // Awkward bytes survive the file form.
  const std::string odd = "a=b\n[c]%41\r\x01\xc3\xa9 end";
  // The name and value contain characters the file format uses itself, such as =, brackets and
  // line breaks, so they must be escaped on writing and restored on reading.
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, "odd=name]", odd));
  // The empty name stands for the key's default value.
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, "", "default"));

  std::string s;
  std::uint32_t d = 0;
  // Key and value names match whatever their case, and a backslash at the end of the key is
  // ignored.
  EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, "software\\SORREL VELMORA\\admin\\", "HOST", s));
  EXPECT_EQ(s, "mail.example.com");
  // The Wow6432Node part is skipped, so this path reaches the same key.
  EXPECT_TRUE(
      RegReadString(HKEY_CURRENT_USER, "SOFTWARE\\Wow6432Node\\Sorrel Velmora\\Admin", "Host", s));
  EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, key, "port", d));
  EXPECT_EQ(d, 6000u);
  EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, key, "odd=name]", s));
  EXPECT_EQ(s, odd);
  EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, key, "", s));
  EXPECT_EQ(s, "default");

  EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, key, "Host", d)) << "type differs";
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, key, "Missing", s));
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, key, "Host", s)) << "hives are apart";

  // Overwriting keeps one value under the first spelling.
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, "HOST", "other"));
  auto values = RegEnumValues(HKEY_CURRENT_USER, key);
  // Host, Port, the odd name and the default value. They come back in the order of their first
  // writing, and writing HOST replaced Host in its place.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].name, "Host");
  EXPECT_EQ(values[0].text, "other");
  EXPECT_EQ(values[1].type, REG_DWORD);
}

TEST_F(PlatformRegistry, EnumerationAndKeyDeletionAsARegistrarNeeds) {
  // Makes several changes through one editor. The last key shares its beginning with {1234}, so a
  // deletion that compared bare text prefixes would take it too.
  ASSERT_TRUE(RegEdit(HKEY_CLASSES_ROOT, [](RegEditor& e) {
    e.WriteString("Dorvane.XmlParse1\\CLSID", "", "{1234}");
    e.WriteString("CLSID\\{1234}\\InprocServer32", "", "/usr/lib/libDorvane.so");
    e.WriteString("CLSID\\{1234}\\ProgID", "", "Dorvane.XmlParse1");
    e.CreateKey("CLSID\\{1234}Other");
  }));
  auto subs = RegEnumSubKeys(HKEY_CLASSES_ROOT, "CLSID\\{1234}");
  EXPECT_EQ(subs, (std::vector<std::string>{"InprocServer32", "ProgID"}));
  auto top = RegEnumSubKeys(HKEY_CLASSES_ROOT, "");
  // CLSID was written only as part of longer paths, yet it is listed as a key. The order is that
  // of creation, not of the alphabet.
  EXPECT_EQ(top, (std::vector<std::string>{"Dorvane.XmlParse1", "CLSID"}));

  ASSERT_TRUE(RegDeleteKeyTree(HKEY_CLASSES_ROOT, "clsid\\{1234}"));
  EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\{1234}\\ProgID"));
  EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\{1234}"));
  EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\{1234}Other"))
      << "a sibling with a longer name stays";
  EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Dorvane.XmlParse1\\CLSID"));
  // An empty path would mean the root, so it is refused.
  EXPECT_FALSE(RegDeleteKeyTree(HKEY_CLASSES_ROOT, "")) << "never the whole hive";

  ASSERT_TRUE(RegDeleteValue(HKEY_CLASSES_ROOT, "Dorvane.XmlParse1\\CLSID", ""));
  EXPECT_TRUE(RegEnumValues(HKEY_CLASSES_ROOT, "Dorvane.XmlParse1\\CLSID").empty());
  // Deleting a value that does not exist, even under a missing key, counts as success.
  EXPECT_TRUE(RegDeleteValue(HKEY_CLASSES_ROOT, "No\\Such", "x"));
}

TEST_F(PlatformRegistry, HiveFilesLiveWhereTheEnvironmentSays) {
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, "K", "v", "secret"));
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, "K", "v", "x"));
  ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, "K", "v", "x"));
  EXPECT_EQ(RegistryHivePath(HKEY_CURRENT_USER), user.Path() + "/user.reg");
  EXPECT_EQ(RegistryHivePath(HKEY_LOCAL_MACHINE), machine.Path() + "/machine.reg");
  // The classes hive shares the machine folder but has a file of its own.
  EXPECT_EQ(RegistryHivePath(HKEY_CLASSES_ROOT), machine.Path() + "/classes.reg");
  struct stat st;
  ASSERT_EQ(stat(RegistryHivePath(HKEY_CURRENT_USER).c_str(), &st), 0);
  // Only the owner may read or write the user hive.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Without the override the user hive follows the XDG config folder, made private.
  ScopedEnvDir xdg("XDG_CONFIG_HOME");
  // The path is worked out from the environment at the time of the call, so the change takes
  // effect at once.
  unsetenv("VELMORA_REGISTRY_USER_DIR");
  EXPECT_EQ(RegistryHivePath(HKEY_CURRENT_USER), xdg.Path() + "/velmora/user.reg");
  ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, "K", "n", 1));
  ASSERT_EQ(stat(RegistryHivePath(HKEY_CURRENT_USER).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((xdg.Path() + "/velmora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(PlatformRegistry, FailedWriteLeavesTheHiveAsItWas) {
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, "K", "kept", "1"));
  // An unchanged stamp after the refused write shows that the hive was not touched.
  const auto stamp = RegHiveStamp(HKEY_LOCAL_MACHINE);
  EXPECT_NE(stamp, 0u);
  EXPECT_FALSE(RegWriteString(HKEY_LOCAL_MACHINE, "", "rootless", "x")) << "values need a key";
  EXPECT_EQ(RegHiveStamp(HKEY_LOCAL_MACHINE), stamp);

  // Used only for its temporary folder, not for its variable.
  ScopedEnvDir dir("VELMORA_TEST_UNUSED");
  const std::string file = dir.Path() + "/file";
  std::ofstream(file) << "x";
  // Points the folder setting at a plain file, under which no hive can be created.
  setenv("VELMORA_REGISTRY_MACHINE_DIR", file.c_str(), 1);
  EXPECT_FALSE(RegWriteString(HKEY_LOCAL_MACHINE, "K", "v", "x"));
  std::string s;
  // The value written earlier must not be served from memory once the hive's place has changed.
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, "K", "kept", s));
  setenv("VELMORA_REGISTRY_MACHINE_DIR", machine.Path().c_str(), 1);
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, "K", "kept", s));
}

// A link planted where a fixed temporary name of the hive would be is never written through:
// its target (another file, or one not there yet) stays as it was, and the hive is a file of
// its own with its rights.
TEST_F(PlatformRegistry, ALinkBesideTheHiveIsNotWrittenThrough) {
  const struct {
    RegHive hive;
    mode_t mode;
  } hives[] = {{HKEY_CURRENT_USER, 0600}, {HKEY_LOCAL_MACHINE, 0644}};
  for (const auto& h : hives) {
    const std::string path = RegistryHivePath(h.hive);
    SCOPED_TRACE(path);
    for (bool dangling : {false, true}) {
      // The hive has to exist before the link is planted, so the second write is an update of an
      // existing file.
      ASSERT_TRUE(RegWriteString(h.hive, "K", "first", "1"));
      const std::string victim = path + (dangling ? ".not-there" : ".theirs");
      if (!dangling) {
        std::ofstream(victim) << "someone else's";
        ::chmod(victim.c_str(), 0640);
      }
      const std::string planted = path + ".tmp";
      ::unlink(planted.c_str());
      ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
      ASSERT_TRUE(RegWriteString(h.hive, "K", "second", "2"));
      struct stat st {};
      // lstat does not follow links, so it would show a hive that had itself become one; stat
      // would report the target instead.
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "the hive became the planted link";
      EXPECT_EQ(st.st_mode & 0777, h.mode);
      std::string s;
      EXPECT_TRUE(RegReadString(h.hive, "K", "first", s));
      EXPECT_TRUE(RegReadString(h.hive, "K", "second", s));
      if (dangling) {
        // lstat fails when nothing exists under that name, which is the wanted result here.
        EXPECT_NE(::lstat(victim.c_str(), &st), 0) << "the link's target was created";
      } else {
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
        ASSERT_EQ(::stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the link's target was chmodded";
      }
      ::unlink(planted.c_str());
      ::unlink(victim.c_str());
    }
  }
}

TEST_F(PlatformRegistry, DamagedLinesAreSkippedNotFatal) {
  {
    // The inner block closes the stream, so the text is on disk before the first read.
    std::ofstream f(machine.Path() + "/machine.reg");
    // Under Good only v and d survive: "nonsense" has no equals sign and w has an unknown type.
    // That gives the two values counted at the end.
    f << "garbage before any key\n[Good]\nv=sz:1\nnonsense\nw=unknown:2\nd=dword:7\n"
         "[Top\\Mid\\Leaf]\nx=sz:y\n";
  }
  // The file names only the leaf key, so Top and Top\Mid have to be derived from its path.
  EXPECT_EQ(RegEnumSubKeys(HKEY_LOCAL_MACHINE, "Top"), std::vector<std::string>{"Mid"})
      << "parent missing from the file";
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "Top\\Mid"));
  std::string s;
  std::uint32_t d = 0;
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, "Good", "v", s));
  EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, "Good", "d", d));
  EXPECT_EQ(d, 7u);
  EXPECT_EQ(RegEnumValues(HKEY_LOCAL_MACHINE, "Good").size(), 2u);
}

TEST_F(PlatformRegistry, TwoProcessesAddingAThousandValuesEachLoseNone) {
  // The children inherit the environment, so both write to this test's machine hive. They add a0
  // to a999 and b0 to b999 to one key, and an update lost between them would leave fewer than 2000
  // values.
  ChildProc a({"regadd", "a", "1000"});
  ChildProc b({"regadd", "b", "1000"});
  ASSERT_TRUE(a.Started());
  ASSERT_TRUE(b.Started());
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  auto values = RegEnumValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrent");
  ASSERT_EQ(values.size(), 2000u);
  for (const char* p : {"a", "b"}) {
    // Samples every 37th value, from 0 to 999, which makes 28 for each prefix.
    for (int i = 0; i < 1000; i += 37) {
      std::uint32_t d = 0;
      ASSERT_TRUE(
          RegReadDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrent", p + std::to_string(i), d));
      EXPECT_EQ(d, static_cast<std::uint32_t>(i));
    }
  }
}

}  // namespace
