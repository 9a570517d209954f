// Stateful stand-in handlers for the scheduled tasks (module 111), the administrator accounts
// (module 126) and the own password (12414): what a test adds, changes or deletes through the
// program stays until the next request reads it. The domain list (10315) answers the names
// the test set. Other commands get result 1003. Safe to use from the server's threads.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class SecurityStandIn {
 public:
  using Fields = std::map<std::string, std::string>;  // element -> value

  // An administrator account; the password is kept in its stored form, which the read
  // reply carries.
  void AddAdmin(const std::string& name, const std::string& password, int usertype = 0,
                Fields more = {});
  bool HasAdmin(const std::string& name) const;
  Fields Admin(const std::string& name) const;  // empty when there is none
  // The stored form of a clear password.
  static std::string StoredForm(const std::string& clear);

  // A scheduled task; its "schedulerid" is given out when absent. The id.
  int AddTask(Fields task);
  bool HasTask(int id) const;
  Fields Task(int id) const;
  std::map<int, Fields> Tasks() const;

  void SetDomains(std::vector<std::string> names);

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

 private:
  std::string AdminList() const;
  std::string WriteAdmin(const StandInRequest& r, bool add);
  std::string TaskList() const;
  std::string WriteTask(const StandInRequest& r, bool add);

  mutable std::mutex m_lock;
  std::map<std::string, Fields> m_admins;  // by lower-case name
  std::map<int, Fields> m_tasks;
  int m_nextTask = 1;
  std::vector<std::string> m_domains;
};
