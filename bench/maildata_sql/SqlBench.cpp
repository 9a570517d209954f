// The SQLite back end against the bare SQLite C interface doing the same work: bulk inserts
// with bound values in one transaction, and reading a result into rows; run in pairs
// (bench/support/Paired.h). Target 1.5x. Argument: the number of pairs (default 7).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/Paired.h"
#include "maildata/DBSqlite.h"
#include "maildata/Schema.h"

namespace {

// Measures CDBSqlite and the plain SQLite calls on the same two jobs, inserting kRows rows and
// reading them back. For the inserts, a setup step creates a database file that already has the
// mailgroup table, and the timed side opens it, fills it in one transaction and commits. For the
// reads, one filled file is made once and both sides query it over connections opened beforehand.
// The files lie in one temporary folder that is created on first use.
constexpr int kRows = 1000;

// The benchmark's folder, removed at exit.
struct BenchDir {
  std::string path;
  BenchDir() {
    // mkdtemp writes the chosen suffix over the X's, so the template must be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/velmora-sqlbench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string FreshPath() {
  static BenchDir bench;
  const std::string& dir = bench.path;
  // The counter gives each call its own name, b1.db, then b2.db, so no insert run meets rows left
  // by an earlier one.
  static int n = 0;
  std::string p = dir + "/b" + std::to_string(++n) + ".db";
  std::filesystem::remove(p);
  return p;
}

const char* kInsert =
    "INSERT INTO mailgroup (name, domain, description, synctime) VALUES (?, ?, ?, ?)";

void PrepareFile(const std::string& path) {
  CDBSqlite db;
  db.Open(path.c_str(), false);
  EnsureStoreSchemaNow(db, kTableMailGroup);
}

void BackendInsert(const std::string& path) {
  {
    CDBSqlite db;
    db.Open(path.c_str(), false);
    db.Begin();
    for (int i = 0; i < kRows; ++i)
      db.ExecuteParams(kInsert,
                       {DbValue::Text("group" + std::to_string(i)), DbValue::Text("example.com"),
                        DbValue::Text("a description"), DbValue::Int(1700000000 + i)});
    db.Commit();
  }
}

void RawInsert(const std::string& path) {
  {
    sqlite3* h;
    sqlite3_open(path.c_str(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=PERSIST; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st;
    sqlite3_prepare_v2(h, kInsert, -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      std::string name = "group" + std::to_string(i);
      // SQLite copies the name here, because the string dies at the end of each pass while the
      // binding stays on the statement. The literals below outlive the statement and need no copy.
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, "example.com", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, "a description", -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 4, 1700000000 + i);
      sqlite3_step(st);
      // A reset lets the prepared statement run again. It keeps the old bindings, which the next
      // pass overwrites.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
}

std::string FilledFile() {
  // The lambda runs on the first call only. All 1,000 rows get the domain example.com, so the
  // WHERE clause of both queries matches the whole table.
  static std::string path = [] {
    std::string p = FreshPath();
    PrepareFile(p);
    CDBSqlite db;
    db.Open(p.c_str(), false);
    db.Begin();
    for (int i = 0; i < kRows; ++i)
      db.ExecuteParams(kInsert,
                       {DbValue::Text("group" + std::to_string(i)), DbValue::Text("example.com"),
                        DbValue::Text("a description"), DbValue::Int(i)});
    db.Commit();
    return p;
  }();
  return path;
}

void BackendQuery(CDBSqlite& db) {
  {
    DbRowList rows;
    db.QueryParams("SELECT name, domain, description, synctime FROM mailgroup WHERE domain=?",
                   {DbValue::Text("example.com")}, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

void RawQuery(sqlite3* h) {
  {
    DbRowList rows;
    sqlite3_stmt* st;
    sqlite3_prepare_v2(h,
                       "SELECT name, domain, description, synctime FROM mailgroup WHERE domain=?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "example.com", -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
      DbRow row;
      // The fourth column, synctime, was bound as an integer; sqlite3_column_text converts it, so
      // this row holds text in all four fields.
      for (int c = 0; c < 4; ++c)
        row.emplace(sqlite3_column_name(st, c),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  std::string path;
  bench::RunPaired(
      "1,000 bound inserts in one transaction", [&] { BackendInsert(path); },
      [&] { RawInsert(path); }, 1.5, pairs,
      [&](bool) {
        // Both insert lambdas capture path by reference, so they open the file that was prepared
        // last.
        path = FreshPath();
        PrepareFile(path);
      });
  const std::string filled = FilledFile();
  CDBSqlite db;
  db.Open(filled.c_str(), true);
  sqlite3* h;
  sqlite3_open_v2(filled.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  bench::RunPaired("reading 1,000 rows", bench::Repeat(200, [&] { BackendQuery(db); }),
                   bench::Repeat(200, [&] { RawQuery(h); }), 1.5, pairs);
  sqlite3_close(h);
  return 0;
}
