#pragma once
// The sub-group hierarchy is shared with the mailbox area's group picker: it lives in the shell.
#include "admin/shell/GroupTree.h"
