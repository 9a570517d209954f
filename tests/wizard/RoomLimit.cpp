/*
 * Makes disk space run out on demand, in two independent ways. The first registers a SQLite VFS as
 * the default one; it passes calls on to the previous default and charges file growth to g_budget,
 * a page count shared by the whole process and guarded by its own lock. The gate given to
 * SetFileRoomGate draws on the same budget, so databases and configuration files compete for the
 * same pages. The second way mounts a real tmpfs of a fixed size and leaves the counting to the
 * kernel.
 */
#include "tests/wizard/RoomLimit.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "maildata/DataFiles.h"

namespace {

// Rounds up to whole pages: 1 and 4096 bytes are 1 page, 4097 bytes are 2. Zero and negative sizes
// are 0 pages.
int64_t Pages(int64_t bytes) { return bytes <= 0 ? 0 : (bytes + kRoomPage - 1) / kRoomPage; }

// A file that does not exist counts as 0 bytes, so callers need no check of their own.
int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// The one budget of the process.
struct Budget {
  std::mutex lock;
  bool limited = false;
  int64_t room = 0;  // pages
  int64_t used = 0;  // pages

  // All or nothing: with 3 pages of room, asking for 4 returns false and changes neither counter.
  // Zero or negative requests succeed, which lets Write pass a plain difference. used also grows
  // without a limit, which is how the need of a whole run is measured.
  bool Take(int64_t pages) {
    std::lock_guard<std::mutex> g(lock);
    if (pages <= 0) return true;
    if (limited && pages > room) return false;
    if (limited) room -= pages;
    used += pages;
    return true;
  }
  void Give(int64_t pages) {
    std::lock_guard<std::mutex> g(lock);
    if (pages <= 0) return;
    if (limited) room += pages;
    used -= pages;
  }
};

Budget g_budget;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// Our part of an open file, with the real VFS's file right after it.
struct RoomFile {
  // Must stay the first member: SQLite hands back a sqlite3_file*, and the methods here cast it to
  // RoomFile*.
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<RoomFile*>(f)->real; }

int Close(sqlite3_file* f) {
  RoomFile* rf = reinterpret_cast<RoomFile*>(f);
  // The real file is closed first, then the path is freed. The RoomFile itself is memory that
  // SQLite owns, so it is not deleted here.
  int rc = rf->real->pMethods->xClose(rf->real);
  delete rf->path;
  rf->path = nullptr;
  return rc;
}
int Read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), buf, amt, off);
}
int Write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  sqlite3_file* real = Real(f);
  sqlite3_int64 size = 0;
  if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) size = 0;
  // Charges growth, not the bytes written. In a file of 4096 bytes, 4096 bytes at offset 4096 cost
  // 2 - 1 = 1 page, while overwriting the first page costs 0. The refusal comes before the real
  // write, so the file stays as it was.
  if (!g_budget.Take(Pages(off + amt) - Pages(size))) return SQLITE_FULL;
  return real->pMethods->xWrite(real, buf, amt, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_file* real = Real(f);
  // The old size has to be read before the cut, since it can't be found out afterwards. Cutting 3
  // pages down to 1 gives 2 back, and a failed truncate gives nothing.
  sqlite3_int64 before = 0;
  if (real->pMethods->xFileSize(real, &before) != SQLITE_OK) before = 0;
  int rc = real->pMethods->xTruncate(real, size);
  if (rc == SQLITE_OK && size < before) g_budget.Give(Pages(before) - Pages(size));
  return rc;
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// The shared-memory file grows by the regions mapped with bExtend.
int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
  RoomFile* rf = reinterpret_cast<RoomFile*>(f);
  int64_t taken = 0;
  if (extend && rf->path) {
    const int64_t before = SizeOf(*rf->path + "-shm");
    // Regions are numbered from 0, so region 1 of 32768 bytes needs a file of 65536. If region 0
    // is already there, that takes 16 - 8 = 8 pages.
    const int64_t after = static_cast<int64_t>(region + 1) * regionSize;
    if (after > before) {
      taken = Pages(after) - Pages(before);
      if (!g_budget.Take(taken)) return SQLITE_IOERR_SHMSIZE;
    }
  }
  int rc = rf->real->pMethods->xShmMap(rf->real, region, regionSize, extend, out);
  // The pages were taken before the mapping was tried, so a failure returns them. When nothing was
  // taken this gives 0, which does nothing.
  if (rc != SQLITE_OK) g_budget.Give(taken);
  return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp) {
  return Real(f)->pMethods->xFetch(Real(f), off, amt, pp);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), off, p);
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and the fetch methods are present.
const sqlite3_io_methods kMethods = {
    3,        Close,       Read,    Write,     Truncate, Sync,
    FileSize, Lock,        Unlock,  CheckReservedLock,   FileControl,
    SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  RoomFile* rf = reinterpret_cast<RoomFile*>(f);
  // SQLite calls xClose after a failed open if pMethods is set. It therefore starts as null and is
  // set exactly when the real file has methods, so that Close still reaches the real file.
  rf->base.pMethods = nullptr;
  // The real VFS's file lies in the same allocation, whose size the constructor asks for through
  // szOsFile.
  rf->real = reinterpret_cast<sqlite3_file*>(rf + 1);
  rf->path = nullptr;
  int rc = g_real->xOpen(g_real, name, rf->real, flags, outFlags);
  if (rf->real->pMethods) {
    rf->base.pMethods = &kMethods;
    // SQLite passes a null name for temporary files. They have no path here, so ShmMap does not
    // charge for them, but Write does.
    if (name) rf->path = new std::string(name);
  }
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // Measured before the file is gone; the pages go back only if the delete succeeds.
  const int64_t size = SizeOf(name);
  int rc = g_real->xDelete(g_real, name, syncDir);
  if (rc == SQLITE_OK) g_budget.Give(Pages(size));
  return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

CRoomBudget::CRoomBudget() {
  sqlite3_initialize();
  // Has to come before our VFS is registered as the default, or the lookup would find ours and
  // each call would forward to itself.
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = sqlite3_vfs{};
  // Version 2 is the first with xCurrentTimeInt64, which is filled in below.
  g_vfs.iVersion = 2;
  // Ours, then the real one's (RoomFile's size keeps it aligned).
  static_assert(sizeof(RoomFile) % 8 == 0);
  g_vfs.szOsFile = static_cast<int>(sizeof(RoomFile)) + g_real->szOsFile;
  g_vfs.mxPathname = g_real->mxPathname;
  g_vfs.zName = "velmora-room";
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = Sleep;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = GetLastError;
  g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default, so connections that name no VFS go through it without a change in
  // the code that opens them.
  sqlite3_vfs_register(&g_vfs, 1);
  SetFileRoomGate([](const std::string& path, uint64_t size) {
    // The new file is charged in full before the old one's pages return, because both exist until
    // the rename. Replacing a file of 1 page thus needs 1 free page, though the total ends up the
    // same.
    if (!g_budget.Take(Pages(static_cast<int64_t>(size)))) return false;
    g_budget.Give(Pages(SizeOf(path)));  // the file it replaces goes with the rename
    return true;
  });
  Lift();
}

CRoomBudget::~CRoomBudget() {
  SetFileRoomGate(nullptr);
  // SQLite picks another registered VFS as its default. Files still open keep working, since
  // kMethods and g_real outlive this object.
  sqlite3_vfs_unregister(&g_vfs);
  Lift();
}

void CRoomBudget::Limit(int64_t bytes) {
  std::lock_guard<std::mutex> g(g_budget.lock);
  g_budget.limited = true;
  // Rounds down, so 10000 bytes allow 2 pages. Files already on the disk are not charged.
  g_budget.room = bytes / kRoomPage;
  g_budget.used = 0;
}

void CRoomBudget::Lift() {
  std::lock_guard<std::mutex> g(g_budget.lock);
  g_budget.limited = false;
}

int64_t CRoomBudget::Used() const {
  std::lock_guard<std::mutex> g(g_budget.lock);
  return g_budget.used * kRoomPage;
}

bool CTmpfsRoom::Mount(const std::string& folder, int64_t bytes, std::string& why) {
  // Uses the old folder_, so it must run before the new name is stored.
  Unmount();
  folder_ = folder;
  // The size is rounded up to whole pages, so 5000 bytes become size=8192. A tmpfs takes size=0 as
  // no limit, so bytes should be above 0.
  const std::string options = "size=" + std::to_string(Pages(bytes) * kRoomPage) + ",mode=0700";
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  mounted_ = true;
  return true;
}

bool CTmpfsRoom::Grow(int64_t bytes, std::string& why) {
  const std::string options = "size=" + std::to_string(Pages(bytes) * kRoomPage) + ",mode=0700";
  // MS_REMOUNT changes the size of the mounted file system in place, which is why its files
  // survive.
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

void CTmpfsRoom::Unmount() {
  // MNT_DETACH takes the mount out of the folder at once, even while files on it are open.
  // mounted_ makes a second call harmless, such as the destructor's after an explicit Unmount.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  mounted_ = false;
}

int64_t CTmpfsRoom::Used() const {
  struct statvfs st {};
  if (::statvfs(folder_.c_str(), &st) != 0) return 0;
  // Both block counts are in units of f_frsize. With nothing mounted on folder_, they describe the
  // file system that holds the folder.
  return static_cast<int64_t>(st.f_blocks - st.f_bfree) * static_cast<int64_t>(st.f_frsize);
}
