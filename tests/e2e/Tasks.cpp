#include "tests/e2e/Tasks.h"

namespace e2e {
void RunTasks(Script&, const std::string&) {}
}  // namespace e2e
