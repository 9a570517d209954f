/*
 * Gives the tests real files to work on: small helpers read, write and edit whole texts, and a
 * fixture class points the library at a fresh folder before each test. SetUp asks for the run's
 * folder first, which sets the environment for locks and registry before the test body uses the
 * library.
 */
#pragma once
// A program folder of its own for each test, with data/ inside, and the lock folder and
// machine registry of the test run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "maildata/DataFiles.h"

namespace cfgtest {

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
// just like an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string FixturePath(const std::string& name) {
  const char* src = std::getenv("VELMORA_SOURCE_DIR");
  std::string root = src ? src : VELMORA_CFG_SOURCE_ROOT;
  return root + "/tests/maildata/cfg/fixtures/" + name;
}

inline std::string Fixture(const std::string& name) {
  std::string text = ReadFile(FixturePath(name));
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

// Changes the first occurrence only. If the text is not found the test fails, so a changed sample
// file cannot quietly turn an edit into nothing.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The run's own lock folder and registry, set before anything opens a mutex.
inline std::string RunFolder() {
  static std::string folder = [] {
    char tmpl[] = "/tmp/velmora-cfgtest-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/locks");
    std::filesystem::create_directories(dir + "/registry");
    ::setenv("VELMORA_LOCK_DIR", (dir + "/locks").c_str(), 1);
    ::setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir + "/registry").c_str(), 1);
    ::setenv("VELMORA_REGISTRY_USER_DIR", (dir + "/registry").c_str(), 1);
    // The exit handler cannot capture anything, so it needs a static. Being built before the
    // handler is registered, the string is destroyed only after the handler has run.
    static std::string toRemove = dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(toRemove, ec);
    });
    return dir;
  }();
  return folder;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string run = RunFolder();
    static int serial = 0;
    // The process number and the counter give names such as prog4711-1/, so no two tests of a run
    // share a folder.
    dir_ = run + "/prog" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "/";
    std::filesystem::create_directories(dir_ + "data");
    SetProgramDirectory(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Data(const std::string& name) const { return dir_ + "data/" + name; }
  void Put(const std::string& name, const std::string& text) const { WriteFile(Data(name), text); }
  std::string Get(const std::string& name) const { return ReadFile(Data(name)); }

  std::string dir_;
};

}  // namespace cfgtest
