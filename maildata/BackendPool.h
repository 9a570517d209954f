// The open back ends a process keeps between store calls.
//
// A store borrows a back end for its one operation and gives it back when it ends; the next
// store of the same database configuration (back-end type, its settings, and for SQLite the
// database file) gets the same open connection, whose schema was checked when it was opened.
// A borrowed back end belongs to its borrower alone, so no connection is ever used by two
// threads at once; a store made while another of the same database is alive on the stack
// borrows a second connection.
//
// A kept back end is used again only while the configuration is unchanged and CheckAlive
// holds (the SQLite file is still the one opened, the server still answers); otherwise it is
// closed and a new one opened. Where the process selected its back end from data/system.cfg
// (SelectDbBackendFromSystemCfg), a new stamp of that file makes the next borrow select again.
// While a test wraps the factory's back ends (SetDbBackendWrapper), every borrow gets a new
// one and nothing is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "maildata/DBSql.h"

struct PooledBackend {
  std::unique_ptr<CDBSql> db;  // null only when no memory was left
  std::string configKey;       // SelectedDbConfig's key when it was made
  std::string path;            // what it was opened with (SQLite: the file)
  std::set<int> ensured;       // main table ids whose tables were checked on this connection
  std::set<int> whole;         // ... and found whole (every table and index there)
  bool keep = true;            // false: closed when given back (made under a test's wrapper)
};

// A back end for the store of mainTableId, open when it could be opened, with that store's
// tables checked once per connection. Never null.
std::unique_ptr<PooledBackend> BorrowBackend(int mainTableId);
// Tries to open a borrowed back end that did not open (and checks its tables).
bool OpenBorrowedBackend(PooledBackend& b, int mainTableId);
// Open, with every table of the store there: tables the checks could not make (a full disk)
// are tried again first. False leaves the reason in the back end's LastError.
bool BorrowedBackendReady(PooledBackend& b, int mainTableId);
// Gives it back: kept when it is open and its configuration is still the selected one.
void ReturnBackend(std::unique_ptr<PooledBackend> b);
// Closes every kept back end (the next borrow opens new ones).
void DropPooledBackends();

// Reads the database options of data/system.cfg, selects the back end from them and
// remembers the file's stamp. Always true (a missing or unreadable file selects SQLite).
bool SelectDbBackendFromSystemCfg();
