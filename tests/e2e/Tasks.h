// An administrator's first work, each through the views with real input and checked in the
// demo's files or database and again after Refresh.
#pragma once

#include <string>

#include "tests/e2e/Driver.h"

namespace e2e {
// Runs the tasks from the one named (empty: all), printing "TASK <name> BEGIN|RESULT ...".
void RunTasks(Script& s, const std::string& from);
}  // namespace e2e
