// An in-process MailDBInterface on a fresh program folder (SQLite), with the test's own
// registry and locks, the mailbox clock fixed, and the tables read back through SQLite.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commaildb/MailDBInterface.h"
#include "commaildb/mailstore/MailStore.h"
#include "maildata/MailUserDB.h"
#include "platform/com/Dispatch.h"
#include "tests/commaildb/BstrText.h"
#include "tests/platform/com/TestProcess.h"

using SqlRows = std::vector<std::vector<std::string>>;

inline SqlRows SqlQuery(const std::string& file, const std::string& sql) {
  SqlRows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_close(db);
    return rows;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      row.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

class CommaildbUsersTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kNow = 1700000000;

  void SetUp() override {
    prog_ = home_.Path("prog") + "/";
    std::filesystem::create_directories(prog_ + "data");
    SetMailStoreClock([] { return kNow; });
    o_ = new CMailDBInterface(module_);
    o_->AddRef();
    o_->InitControl(Bstr(prog_));
    ASSERT_EQ(o_->AddDomain(Bstr("primary.org")), 0);
    ASSERT_EQ(o_->AddDomain(Bstr("example.org")), 0);
    o_->InitControl(Bstr(prog_));             // takes up the primary domain
    o_->CheckUser(Bstr("nobody"), Bstr(""));  // makes the mailbox and group tables
  }
  void TearDown() override {
    o_->Release();
    SetMailStoreClock(nullptr);
  }

  std::string Data(const std::string& file) const { return prog_ + "data/" + file; }
  SqlRows Users(const std::string& sql) const { return SqlQuery(Data("mailuser.db"), sql); }
  std::string UserValue(const std::string& column, const std::string& name,
                        const std::string& domain) const {
    SqlRows r = Users("SELECT " + column + " FROM mailuser WHERE name='" + name + "' AND domain='" +
                      domain + "'");
    return r.empty() ? "<no row>" : r[0][0];
  }
  void SetUser(const std::string& assignments, const std::string& name,
               const std::string& domain = "example.org") {
    Users("UPDATE mailuser SET " + assignments + " WHERE name='" + name + "' AND domain='" +
          domain + "'");
  }
  SqlRows Domains(const std::string& sql) const { return SqlQuery(Data("domain.db"), sql); }
  void SetDomain(const std::string& assignments, const std::string& domain = "example.org") {
    Domains("UPDATE domain SET " + assignments + " WHERE domain='" + domain + "'");
  }
  std::string DomainValue(const std::string& column,
                          const std::string& domain = "example.org") const {
    SqlRows r = Domains("SELECT " + column + " FROM domain WHERE domain='" + domain + "'");
    return r.empty() ? "<no row>" : r[0][0];
  }
  std::vector<std::string> DomainRowValues(const std::string& domain = "example.org") const {
    SqlRows r = Domains("SELECT * FROM domain WHERE domain='" + domain + "'");
    return r.empty() ? std::vector<std::string>{} : r[0];
  }

  testproc::TempHome home_;
  std::string prog_;
  CComModule module_;
  CMailDBInterface* o_ = nullptr;
};
