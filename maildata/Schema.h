// Schema definition records and the table definitions of the mail database
// (domain.db, mailuser.db, mailgroup.db), with the helper that creates them where missing.
#pragma once

#include <cstdint>

#include "maildata/TableRegistry.h"

class CDBSql;

struct ColumnDef {
  const char* name;  // null or "" ends the column list
  const char* type;  // SQLite form, e.g. "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"
};

struct TableDef {
  int32_t tableId;  // -1 ends an array of TableDef
  ColumnDef columns[100];
};

struct IndexColumnDef {
  const char* name;   // null or "" ends the list
  const char* order;  // "ASC"; a text beginning with a digit is a MySQL key prefix length
};

struct IndexDef {
  const char* name;  // null or "" ends an array of IndexDef
  int16_t unique;    // 1 = unique index
  int32_t tableId;
  IndexColumnDef columns[10];
};

// All index definitions of the three store databases, ending with an empty name.
const IndexDef* MailIndexDefs();
// The definition of one table, or null.
const TableDef* FindTableDef(int tableId);

// Number of columns of a definition (up to the terminator).
int ColumnCount(const TableDef& def);

// Creates or completes the tables (and their indexes) that live with `mainTableId`:
// for SQLite the tables of the same database file (domain.db: 0,1; mailuser.db: 2-7,30;
// mailgroup.db: 8); for the server back ends the same groups. The back end must be open.
// Cheap when the tables exist already: remembered per process for each database, prefix and
// file once it succeeded. True when every table and index of the group is there; false when
// the back end is not open or a table or index could not be made (a full disk, a refused
// statement: the back end's LastError says why), so that a later call tries again.
bool EnsureStoreSchema(CDBSql& db, int mainTableId);
// Same without the per-process memory (the wizard's fresh set-up, tests).
bool EnsureStoreSchemaNow(CDBSql& db, int mainTableId);
// Whether every table of the group is there (indexes not asked); false names the first
// missing one in LastError unless a failed query left its reason there.
bool StoreTablesPresent(CDBSql& db, int mainTableId);
