/*
 * Puts a decorator round a real database back end, so that a chosen statement can be made to fail
 * before it reaches the database. DbFaultScope hooks the back-end factory; every back end wrapped
 * there shares one DbFaultPlan, which logs and counts under its own lock. A counted call first
 * asks the plan through Fails, and if not struck goes to the inner back end and comes back through
 * Pass, which copies the error text and row count. The plan must outlive the scope and every back
 * end made under it, since both hold it by reference.
 */
#include "tests/faults/FaultyDb.h"

// Logs first, so statements of other kinds and those after the strike are in the log too. With
// kind "CreateTable" and nth 2, the first CreateTable leaves nth at 1, a Query in between is only
// logged, and the second brings nth to 0 and strikes. As 0 means off, one setting strikes once.
bool DbFaultPlan::Due(const std::string& what, const char* name) {
  std::lock_guard<std::mutex> g(lock);
  log.push_back(name ? what + " " + name : what);
  if (nth == 0 || (!kind.empty() && kind != what)) return false;
  if (--nth != 0) return false;
  struck = true;
  failed = log.back();
  return true;
}

namespace {

class CFaultyDb : public CDBSql {
 public:
  // The base takes its type from inner, which must therefore not be null.
  CFaultyDb(CDBSql* inner, DbFaultPlan& plan)
      : CDBSql(inner->GetType()), inner_(inner), plan_(plan) {}

  using CDBSql::Execute;
  using CDBSql::Query;
  using CDBSql::QueryToXml;

  // The reason goes straight into the caller's string, so lastError is left as it was.
  bool TestConnection(std::string& why) override { return inner_->TestConnection(why); }
  bool Open(const char* name, bool readOnly) override { return Pass(inner_->Open(name, readOnly)); }
  void Close() override { inner_->Close(); }
  bool Setup() override { return Pass(inner_->Setup()); }
  bool CheckIntegrity() override { return Pass(inner_->CheckIntegrity()); }
  bool Optimize() override { return Pass(inner_->Optimize()); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int64_t LastInsertId() override { return inner_->LastInsertId(); }

  bool QueryToXml(const char* sql, std::string& out) override {
    // The && keeps a struck statement from running at all, so the real data stays untouched by it.
    return !Fails("QueryToXml") && Pass(inner_->QueryToXml(sql, out));
  }
  bool Query(const char* sql, DbRowList& rows) override {
    return !Fails("Query") && Pass(inner_->Query(sql, rows));
  }
  bool Execute(const char* sql) override { return !Fails("Execute") && Pass(inner_->Execute(sql)); }
  bool ExecuteParams(const std::string& sql, const DbParams& p) override {
    return !Fails("ExecuteParams") && Pass(inner_->ExecuteParams(sql, p));
  }
  bool QueryParams(const std::string& sql, const DbParams& p, DbRowList& rows) override {
    return !Fails("QueryParams") && Pass(inner_->QueryParams(sql, p, rows));
  }
  bool QueryToXmlParams(const std::string& sql, const DbParams& p, std::string& out) override {
    return !Fails("QueryToXmlParams") && Pass(inner_->QueryToXmlParams(sql, p, out));
  }
  bool QueryEachParams(const std::string& sql, const DbParams& p,
                       const DbRowCallback& each) override {
    return !Fails("QueryEachParams") && Pass(inner_->QueryEachParams(sql, p, each));
  }
  bool Begin() override { return !Fails("Begin") && Pass(inner_->Begin()); }
  bool Commit() override { return !Fails("Commit") && Pass(inner_->Commit()); }
  // Neither counted nor logged, so undoing work after a strike uses up no count.
  bool Rollback() override { return Pass(inner_->Rollback()); }
  // The engine's own write transaction (ODBC leaves its automatic commits for it).
  bool BeginWrite() override { return !Fails("Begin") && Pass(inner_->BeginWrite()); }
  bool EndWrite(bool commit) override {
    // Only a commit counts; ending the write with false always goes through to the inner back end.
    if (commit && Fails("Commit")) return false;
    return Pass(inner_->EndWrite(commit));
  }

  void QuoteName(std::string& out, const char* name) override { inner_->QuoteName(out, name); }
  void QuoteText(std::string& out, const char* value, bool lower) override {
    inner_->QuoteText(out, value, lower);
  }
  void DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                    bool bUnix) override {
    inner_->DateDiffExpr(out, a, aUnix, b, bUnix);
  }
  void DateExpr(std::string& out, const char* x, bool unixSeconds) override {
    inner_->DateExpr(out, x, unixSeconds);
  }
  void UnixTimeExpr(std::string& out, const char* x) override { inner_->UnixTimeExpr(out, x); }
  void DatabaseName(std::string& out, const std::string& dir, int tableId) override {
    // The suffix is set on this wrapper, so the inner back end is given it before each name it
    // builds.
    inner_->SetTableSuffix(TableSuffix());
    inner_->DatabaseName(out, dir, tableId);
  }
  void TableName(std::string& out, int tableId, bool quoted) override {
    inner_->SetTableSuffix(TableSuffix());
    inner_->TableName(out, tableId, quoted);
  }

  // EnsureSchema is the base's, so that each of its steps below is a statement of its own.
  bool DatabaseExists(const char* name) override {
    // A struck check returns false just as a missing database does; the difference is in
    // lastError.
    return !Fails("DatabaseExists", name) && Pass(inner_->DatabaseExists(name));
  }
  bool CreateDatabase(const char* name) override {
    return !Fails("CreateDatabase", name) && Pass(inner_->CreateDatabase(name));
  }
  bool TableExists(const char* name) override {
    return !Fails("TableExists", name) && Pass(inner_->TableExists(name));
  }
  bool CreateTable(const char* name, const TableDef& def) override {
    return !Fails("CreateTable", name) && Pass(inner_->CreateTable(name, def));
  }
  bool AddMissingColumns(const char* name, const TableDef& def) override {
    return !Fails("AddMissingColumns", name) && Pass(inner_->AddMissingColumns(name, def));
  }
  bool IndexExists(const char* table, const char* index) override {
    return !Fails("IndexExists", index) && Pass(inner_->IndexExists(table, index));
  }
  bool CreateIndex(const char* table, const char* index, const IndexDef& def) override {
    return !Fails("CreateIndex", index) && Pass(inner_->CreateIndex(table, index, def));
  }
  std::string TablePrefix() override { return inner_->TablePrefix(); }
  std::string SchemaIndexName(const IndexDef& def) override { return inner_->SchemaIndexName(def); }

 private:
  bool Fails(const char* what, const char* name = nullptr) {
    if (!plan_.Due(what, name)) return false;
    lastError = std::string("injected fault: ") + what;
    return true;
  }
  // The inner call has already run as the argument, so the error and row count read here are that
  // call's own.
  bool Pass(bool ok) {
    lastError = inner_->LastError();
    changedRows = inner_->ChangedRows();
    return ok;
  }

  std::unique_ptr<CDBSql> inner_;
  DbFaultPlan& plan_;
};

}  // namespace

DbFaultScope::DbFaultScope(DbFaultPlan& plan) {
  // Keeps the wrapper that was set before, so nested scopes must end in reverse order.
  previous_ = SetDbBackendWrapper(
      [&plan](CDBSql* inner) -> CDBSql* { return new (std::nothrow) CFaultyDb(inner, plan); });
}

DbFaultScope::~DbFaultScope() { SetDbBackendWrapper(previous_); }
