#pragma once
// A save pointed at a name where a link was planted first: one that dangles (its target does
// not exist) and one to someone else's existing file. The save must replace the link with a
// file of its own, with the expected rights, and leave the link's target alone: not created,
// not written, not chmodded, and no temporary file left in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

// The rights a shared file gets under the process's umask.
inline mode_t SharedFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// save writes the file through the program's own path (a dialog answer and a click); it gets
// the name the link sits at. Call from a test body (gtest's non-fatal checks).
inline void ExpectLinksAtTargetReplaced(const std::filesystem::path& folder,
                                        const std::string& name, mode_t mode,
                                        const std::function<void(const std::filesystem::path&)>& save) {
  namespace fs = std::filesystem;
  const fs::path dir = folder / ("planted-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / name;
  for (bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "a dangling link at the target" : "a link to an existing file");
    const fs::path victim = dir / (dangling ? "not-there" : "theirs");
    if (!dangling) {
      std::ofstream(victim, std::ios::binary) << "someone else's";
      ::chmod(victim.c_str(), 0640);
    }
    fs::remove(target);
    ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
    save(target);
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there: the save wrote through it";
    EXPECT_EQ(st.st_mode & 0777, mode) << std::oct << (st.st_mode & 0777);
    EXPECT_GT(st.st_size, 0);
    if (dangling) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "the link's target was created";
    } else {
      std::ifstream in(victim, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
      ASSERT_EQ(::stat(victim.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u) << "the link's target was chmodded";
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    std::set<std::string> expected{name};
    if (!dangling) expected.insert(victim.filename().string());
    EXPECT_EQ(names, expected) << "a file was left beside the target";
  }
  fs::remove_all(dir);
}
