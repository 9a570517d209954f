// Registers libCorviel.so into a registry of the test's own, gives each test a fresh
// program folder with its data folder, and creates MailDBInterface objects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commaildb/IMailDBInterface.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "tests/commaildb/BstrText.h"
#include "tests/platform/com/TestProcess.h"

class CorvielTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterServerLibrary(CORVIEL_LIB, false), S_OK);
    prog_ = home_.Path("prog") + "/";
    std::filesystem::create_directories(prog_ + "data");
  }
  void TearDown() override {
    for (auto* o : objects_) o->Release();
    objects_.clear();
    CoFreeUnusedLibraries();
  }

  // A new object by ProgID, released at the end of the test; null when creation fails.
  IMailDBInterface* NewObject(const char* progId = kMailDBInterfaceVersionIndependentProgId) {
    CLSID clsid;
    IMailDBInterface* o = nullptr;
    if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMailDBInterface,
                                reinterpret_cast<void**>(&o))))
      return nullptr;
    objects_.push_back(o);
    return o;
  }
  // A new object pointed at the test's program folder.
  IMailDBInterface* Init() {
    IMailDBInterface* o = NewObject();
    if (o) o->InitControl(Bstr(prog_));
    return o;
  }

  std::string Data(const std::string& file) const { return prog_ + "data/" + file; }
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(prog_ + "data"))
      names.push_back(e.path().filename().string());
    return names;
  }
  void WriteAdminFile() const {
    testproc::WriteFile(
        Data("adminuser.cfg"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n<adminuser>\r\n"
        "</adminuser>\r\n</database>\r\n");
  }

  // One row of a query through the sqlite3 shell, its values in column order; empty when
  // no row came back.
  std::vector<std::string> SqlRow(const std::string& dbFile, const std::string& sql) const {
    testproc::Result r =
        testproc::Run({"/usr/bin/sqlite3", "-batch", "-noheader", "-list", "-separator", "\x1f",
                       "-newline", "\x1e", Data(dbFile), sql});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> values;
    if (r.out.empty()) return values;
    std::string row = r.out.substr(0, r.out.find('\x1e'));
    size_t start = 0;
    while (true) {
      size_t sep = row.find('\x1f', start);
      values.push_back(
          row.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
      if (sep == std::string::npos) break;
      start = sep + 1;
    }
    return values;
  }
  std::string SqlValue(const std::string& dbFile, const std::string& sql) const {
    std::vector<std::string> v = SqlRow(dbFile, sql);
    return v.empty() ? "<no row>" : v[0];
  }
  void SqlExec(const std::string& dbFile, const std::string& sql) const {
    testproc::Result r = testproc::Run({"/usr/bin/sqlite3", "-batch", Data(dbFile), sql});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Runs comhost with the calls on its standard input (one a line), with extra environment.
  testproc::Result Script(const std::string& calls,
                          const std::vector<std::string>& env = {}) const {
    return testproc::Run({COMHOST, kMailDBInterfaceVersionIndependentProgId}, calls, env);
  }

  // Two script processes at once, each making count calls; every call must answer 0.
  void RunSideBySide(const std::string& callsA, const std::string& callsB, int count) const {
    testproc::Result a, b;
    std::thread ta([&] { a = Script(callsA); });
    std::thread tb([&] { b = Script(callsB); });
    ta.join();
    tb.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::string zeros;
    for (int i = 0; i < count; ++i) zeros += "0\n";
    EXPECT_EQ(a.out, zeros);
    EXPECT_EQ(b.out, zeros);
  }

  testproc::TempHome home_;
  std::string prog_;
  std::vector<IMailDBInterface*> objects_;
};
