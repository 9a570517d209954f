#include "maildata/BackendPool.h"

#include <unistd.h>

#include <list>
#include <mutex>

#include "maildata/DataFiles.h"
#include "maildata/Schema.h"
#include "maildata/SystemCfg.h"
#include "maildata/TableRegistry.h"

namespace {

// At most this many idle back ends are kept, the most recently returned first.
constexpr size_t kMaxIdle = 32;
constexpr size_t kMaxIdlePerDatabase = 8;

struct Pool {
  std::mutex lock;
  std::list<std::unique_ptr<PooledBackend>> idle;
  pid_t pid = getpid();
  std::string configKey;  // of the entries in idle
};

// Never destroyed: connections still kept at exit are left to the process's end rather than
// closed during static destruction, after the client libraries may be gone.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

// Where the selection came from when it came from system.cfg.
struct CfgSource {
  std::mutex lock;
  bool active = false;
  std::string path;
  FileStamp stamp;
  uint64_t serial = 0;  // DbSelectionSerial right after that selection
};

CfgSource& Source() {
  static CfgSource* s = new CfgSource;
  return *s;
}

void SelectFromSystemCfgLocked(CfgSource& s) {
  const std::string path = DataFilePath("system.cfg");
  FileStamp before;
  GetFileStamp(path, &before);
  DbOption option;
  {
    CSystemCfg cfg;
    cfg.GetDbOption(option);  // a failed read leaves the defaults, which select SQLite
  }
  SelectDbBackend(option);
  s.active = true;
  s.path = path;
  s.stamp = before;  // a change while it was read is seen at the next borrow
  s.serial = DbSelectionSerial();
}

// Selects again when the file the selection came from has a new stamp.
void RefreshSelection() {
  CfgSource& s = Source();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.active) return;
  if (s.serial != DbSelectionSerial()) {  // selected otherwise since
    s.active = false;
    return;
  }
  FileStamp now;
  GetFileStamp(s.path, &now);
  if (now == s.stamp) return;
  SelectFromSystemCfgLocked(s);
}

// SQLite: the store's file (the factory makes SQLite of every type but the three servers).
// The servers take their database from the settings, which the configuration key holds.
std::string DatabasePath(int type, int mainTableId) {
  if (type == kDbMysql || type == kDbPgsql || type == kDbOdbc) return {};
  const TableInfo* info = LookupTable(mainTableId);
  return GetDataFolder() + (info ? info->sqliteFile : "");
}

// The group's tables are made or checked once per connection; whole only when that succeeded.
void EnsureOnce(PooledBackend& b, int mainTableId) {
  if (b.ensured.insert(mainTableId).second && EnsureStoreSchema(*b.db, mainTableId))
    b.whole.insert(mainTableId);
}

void CloseAll(std::list<std::unique_ptr<PooledBackend>>& list) {
  for (auto& b : list)
    if (b->db) b->db->Close();
  list.clear();
}

}  // namespace

bool SelectDbBackendFromSystemCfg() {
  CfgSource& s = Source();
  std::lock_guard<std::mutex> g(s.lock);
  SelectFromSystemCfgLocked(s);
  return true;
}

bool OpenBorrowedBackend(PooledBackend& b, int mainTableId) {
  if (!b.db) return false;
  if (!b.db->IsOpen() && !b.db->Open(b.path.c_str(), false)) return false;
  EnsureOnce(b, mainTableId);
  return true;
}

bool BorrowedBackendReady(PooledBackend& b, int mainTableId) {
  if (!OpenBorrowedBackend(b, mainTableId)) return false;
  // An index that could not be made keeps no row out; a missing table does.
  if (b.whole.count(mainTableId) || StoreTablesPresent(*b.db, mainTableId)) return true;
  if (EnsureStoreSchema(*b.db, mainTableId)) {
    b.whole.insert(mainTableId);
    return true;
  }
  return StoreTablesPresent(*b.db, mainTableId);
}

std::unique_ptr<PooledBackend> BorrowBackend(int mainTableId) {
  RefreshSelection();
  int type = kDbSqlite;
  std::string key;
  SelectedDbConfig(type, key);
  const std::string path = DatabasePath(type, mainTableId);
  const bool wrapped = DbBackendWrapped();

  std::unique_ptr<PooledBackend> found;
  std::list<std::unique_ptr<PooledBackend>> stale;
  {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    if (pool.pid != getpid()) {
      // A child of fork: the parent's connections are not ours to use or close.
      for (auto& b : pool.idle) (void)b.release();
      pool.idle.clear();
      pool.pid = getpid();
    }
    if (pool.configKey != key) {
      stale.splice(stale.end(), pool.idle);
      pool.configKey = key;
    }
    for (auto it = pool.idle.begin(); it != pool.idle.end() && !wrapped; ++it) {
      if ((*it)->path == path) {
        found = std::move(*it);
        pool.idle.erase(it);
        break;
      }
    }
  }
  CloseAll(stale);  // outside the lock: a server may be slow to say goodbye

  if (found && found->db && found->db->CheckAlive()) {
    EnsureOnce(*found, mainTableId);
    return found;
  }
  if (found && found->db) found->db->Close();  // dropped; a new connection below

  auto b = std::make_unique<PooledBackend>();
  b->db.reset(CreateDbBackend(type));
  b->configKey = key;
  b->path = path;
  b->keep = !wrapped;
  OpenBorrowedBackend(*b, mainTableId);
  return b;
}

void ReturnBackend(std::unique_ptr<PooledBackend> b) {
  if (!b || !b->db) return;
  if (!b->db->IsOpen() || !b->keep) {
    b->db->Close();
    return;
  }
  Pool& pool = ThePool();
  std::unique_ptr<PooledBackend> evicted;
  {
    std::lock_guard<std::mutex> g(pool.lock);
    if (pool.pid == getpid() && b->configKey == pool.configKey) {
      size_t same = 0;
      for (auto& e : pool.idle)
        if (e->path == b->path) ++same;
      if (same < kMaxIdlePerDatabase) {
        pool.idle.push_front(std::move(b));
        if (pool.idle.size() > kMaxIdle) {
          evicted = std::move(pool.idle.back());
          pool.idle.pop_back();
        }
      }
    }
  }
  if (b) b->db->Close();
  if (evicted) evicted->db->Close();
}

void DropPooledBackends() {
  std::list<std::unique_ptr<PooledBackend>> all;
  {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    all.splice(all.end(), pool.idle);
  }
  CloseAll(all);
}
