#include "tests/e2e/TaskTools.h"
#include "tests/e2e/Tasks.h"

namespace e2e {

const std::vector<NamedTask>& MailboxTasks() {
  static const std::vector<NamedTask> tasks = {};
  return tasks;
}

}  // namespace e2e
