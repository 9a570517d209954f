// A back end that passes every call to the real one made by the factory and fails the Nth
// statement (counted over every back end made while the plan is set), so that work of many
// statements can be broken off in the middle.
#pragma once

#include "maildata/DBSql.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct DbFaultPlan {
  std::mutex lock;
  size_t nth = 0;    // 0: nothing fails
  std::string kind;  // count only statements of this kind ("CreateTable"...); empty: all
  std::vector<std::string> log;  // "kind" or "kind name" of every statement seen, in order
  std::string failed;            // the log entry of the statement that failed
  bool struck = false;

  // True when this statement is the one to fail.
  bool Due(const std::string& kind, const char* name = nullptr);
};

// Wraps every back end the factory makes while it lives.
class DbFaultScope {
 public:
  explicit DbFaultScope(DbFaultPlan& plan);
  ~DbFaultScope();
  DbFaultScope(const DbFaultScope&) = delete;
  DbFaultScope& operator=(const DbFaultScope&) = delete;

 private:
  DbBackendWrapper previous_;
};
