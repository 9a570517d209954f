// Table ids of the mail database and their names: the SQLite file and table, the server table.
#pragma once

#include <cstdint>

enum TableId : int {
  kTableNone = -1,
  kTableDomain = 0,
  kTableDomainAlias = 1,
  kTableMailUser = 2,
  kTableUserAlias = 3,
  kTableAppDevice = 4,
  kTableAuthCode = 5,
  kTableMailAgent = 6,
  kTablePwdHistory = 7,
  kTableMailGroup = 8,
  kTableEtrn = 9,
  kTableDepartment = 30,
  kTableLast = 72,
};

struct TableInfo {
  const char* sqliteFile;   // "" for the empty ids 31-39 and id 40
  const char* sqliteTable;  // "" for the empty ids
  const char* serverTable;  // "" for the empty ids; a name ending in "_" is a stem
  int perMailbox;           // 1 for ids 40-72
};

// The registry entry of an id, or null outside 0..72.
const TableInfo* LookupTable(int tableId);
