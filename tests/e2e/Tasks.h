// An administrator's work, each task through the views with real input and checked in the
// demo's files or database and again after Refresh. Each area's tasks are in a file of their
// own (Tasks<Area>.cpp); the run takes them in the order of AllTasks (Tasks.cpp).
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/Driver.h"

namespace e2e {

struct NamedTask {
  const char* name;
  void (*run)(Script&);
  // After the demo is restarted, with a new login: what the task left is shown again (null:
  // nothing to check). Prints "TASK <name>-after-restart BEGIN|RESULT ...".
  void (*recheck)(Script&) = nullptr;
};

// Each area's tasks, in the order they run.
const std::vector<NamedTask>& FirstTasks();     // Tasks.cpp: the first work of every area
const std::vector<NamedTask>& MailboxTasks();   // TasksMailboxes.cpp
const std::vector<NamedTask>& GroupTasks();     // TasksGroups.cpp
const std::vector<NamedTask>& SystemTasks();    // TasksSystem.cpp: transfer, rules, system, security
const std::vector<NamedTask>& AntispamTasks();  // TasksAntispam.cpp: anti-spam and monitoring
const std::vector<NamedTask>& DialogTasks();    // TasksDialogs.cpp: the largest dialogs looked at
const std::vector<NamedTask>& ShellTasks();     // TasksShell.cpp: leaving views, Exit (last)

// Runs the tasks: from the one named (empty: all), "after:<name>", "only:<a>,<b>", or
// "recheck" / "recheck-after:<name>" (every task's recheck), printing "TASK <name> BEGIN|RESULT".
void RunTasks(Script& s, const std::string& from);
}  // namespace e2e
