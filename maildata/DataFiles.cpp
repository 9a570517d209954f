/*
 * Holds the process-wide program directory and primary domain name, and reads and replaces the
 * data files. A save goes from WriteFileWithBackup to ReplaceFile, which fills a temporary file
 * and renames it over the target; leftovers of dead writers are cleared afterwards. FileStamp
 * values describe the file read or written, so a caller can notice later changes. The program
 * directory has to be set before paths are asked for, since without it they are relative. Each
 * shared value has its own lock.
 */
#include "maildata/DataFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "maildata/MutexSection.h"
#include "platform/registry/Registry.h"

namespace {

std::mutex g_programDirMutex;
std::string g_programDir;

std::string g_primaryDomain;

// Time in nanoseconds: 5 s and 7 ns give 5000000007. The inode tells a replaced file from its
// predecessor even when time and size agree.
FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.size = static_cast<int64_t>(st.st_size);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.device = static_cast<uint64_t>(st.st_dev);
  return s;
}

bool WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    // write may take only part of the data, so the loop moves on by what was accepted. A result of
    // 0 counts as failure, or the loop might never end.
    ssize_t n = ::write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// "/x/y" gives "/x", "/y" gives "/", and a bare "y" gives ".".
std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a finished rename last through a crash. Errors are ignored, as the file has already been
// replaced by then.
void SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::mutex g_roomGateMutex;
FileRoomGate g_roomGate;

bool RoomFor(const std::string& path, size_t size) {
  FileRoomGate gate;
  {
    std::lock_guard<std::mutex> g(g_roomGateMutex);
    // The gate is copied under the lock and called outside it, so a slow gate holds up nobody and
    // may itself call SetFileRoomGate. With no gate set there is always room.
    gate = g_roomGate;
  }
  return !gate || gate(path, size);
}

// Writes content to a new file beside target and renames it over target. The files hold
// passwords, so the new file is the owner's alone: made 0600, and when modeFrom exists it
// keeps that file's owner (for root) and a mode narrower than 0600, never a wider one.
// On failure error holds the errno of the step that failed.
bool ReplaceFile(const std::string& target, const std::string& content, const std::string& modeFrom,
                 FileStamp* stamp, int& error) {
  static std::atomic<unsigned> counter{0};
  std::string dir = DirName(target);
  size_t slash = target.find_last_of('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmp;
  int fd = -1;
  error = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // For "/x/users" in process 42 the first name is "/x/.users.tmp42.0". It lies in the target's
    // directory because rename cannot cross file systems; process id and counter keep writers
    // apart. Only a name already taken leads to another attempt.
    tmp = (dir == "/" ? std::string() : dir) + "/." + base + ".tmp" + std::to_string(::getpid()) +
          "." + std::to_string(counter.fetch_add(1));
    if (tmp.size() >= PATH_MAX) {
      error = ENAMETOOLONG;
      return false;
    }
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      error = errno;
      return false;
    }
  }
  if (fd < 0) {
    error = EEXIST;
    return false;
  }

  struct stat old {};
  bool ok = true;
  if (::stat(modeFrom.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::geteuid() == 0) (void)!::fchown(fd, old.st_uid, old.st_gid);
    // The mask only narrows: 0644 becomes 0600, while 0400 stays 0400.
    ok = ::fchmod(fd, old.st_mode & 0600) == 0;
  } else {
    ok = ::fchmod(fd, 0600) == 0;  // the umask may have taken the owner's bits
  }
  if (!ok) error = errno;
  if (ok && !RoomFor(target, content.size())) {
    ok = false;
    error = ENOSPC;
  }
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (ok && !(WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0)) {
    ok = false;
    error = errno;
  }
  struct stat st {};
  // Taken from the open file before the rename, which changes neither inode, size nor modification
  // time, so the stamp fits the target afterwards.
  if (ok && stamp && ::fstat(fd, &st) != 0) {
    ok = false;
    error = errno;
  }
  // The descriptor is closed on every path, but its error counts only when nothing failed earlier.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // Rename swaps the name in one step: readers find the old file or the complete new one. After a
  // failure up to here the target is unchanged.
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDir(dir);
  if (stamp) *stamp = StampOf(st);
  return true;
}

// Removes the temporary files that writers killed in the middle of a save left beside
// target (".<name>.tmp<pid>.<n>" of a process that no longer exists).
void RemoveStaleTemporaries(const std::string& target) {
  std::string dir = DirName(target);
  size_t slash = target.find_last_of('/');
  std::string prefix =
      "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // Text without a process number followed by "." is not one of these names. Files of this
    // process are passed over because another thread may be writing them.
    if (pid <= 0 || !end || *end != '.' || pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves it gone; EPERM,
    // for one, means it exists under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
}

}  // namespace

// --- Process-wide values ------------------------------------------------------------------

void SetProgramDirectory(const std::string& dir) {
  std::lock_guard<std::mutex> g(g_programDirMutex);
  g_programDir = dir;
  // The closing slash lets callers append names directly. An empty directory stays empty and does
  // not turn into "/".
  if (!g_programDir.empty() && g_programDir.back() != '/') g_programDir += '/';
}

std::string GetProgramDirectory() {
  std::lock_guard<std::mutex> g(g_programDirMutex);
  return g_programDir;
}

std::string ReadServerProgPath() {
  std::string value;
  if (!platform::RegReadString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorrel Velmora\\Server",
                               "ProgPath", value))
    return std::string();
  return value;
}

bool InitProgramDirectory(const std::string& dir) {
  // A given dir wins over the registry value; the result is false when the one chosen is empty.
  SetProgramDirectory(dir.empty() ? ReadServerProgPath() : dir);
  return !GetProgramDirectory().empty();
}

std::string GetDataFolder() { return GetProgramDirectory() + "data/"; }

std::string DataFilePath(const std::string& fileName) { return GetDataFolder() + fileName; }

CMutexSection& PrimaryDomainLock() {
  // Built on first use, which C++ makes safe between threads, so it is ready even for code that
  // runs during static initialisation.
  static CMutexSection section;
  return section;
}

void SetPrimaryDomainName(const std::string& name) {
  CMutexSection& s = PrimaryDomainLock();
  s.Lock();
  g_primaryDomain = name;
  s.Unlock();
}

std::string GetPrimaryDomainName() {
  CMutexSection& s = PrimaryDomainLock();
  s.Lock();
  std::string copy = g_primaryDomain;
  s.Unlock();
  return copy;
}

// --- File helpers ---------------------------------------------------------------------------

FileRoomGate SetFileRoomGate(FileRoomGate gate) {
  std::lock_guard<std::mutex> g(g_roomGateMutex);
  // The swap leaves the previous gate in the parameter, so the caller gets it back and can restore
  // it later.
  std::swap(gate, g_roomGate);
  return gate;
}

bool GetFileStamp(const std::string& path, FileStamp* stamp) {
  struct stat st {};
  // On failure stamp is left as it was, unlike in the two readers below, which reset it first.
  if (::stat(path.c_str(), &st) != 0) return false;
  if (stamp) *stamp = StampOf(st);
  return true;
}

bool WriteFileWithBackup(const std::string& path, const std::string& content, bool useBackup,
                         FileStamp* stamp, std::string* why) {
  auto fail = [&](const std::string& file, int error) {
    // A write that returned 0 may leave errno at 0, so EIO stands in to avoid a message that
    // reports success.
    if (why) *why = file + ": " + std::strerror(error != 0 ? error : EIO);
    return false;
  };
  if (path.empty()) return fail(path, ENOENT);
  // Room for the suffix and the temporary name's tail within the system's path limit.
  if (path.size() + 32 >= PATH_MAX) return fail(path, ENAMETOOLONG);
  int error = 0;
  // The backup receives the new content, not the old, and goes first: if it fails, the main file
  // is not touched. It takes its mode from the main file.
  if (useBackup && !ReplaceFile(path + ".bak", content, path, nullptr, error))
    return fail(path + ".bak", error);
  if (!ReplaceFile(path, content, path, stamp, error)) return fail(path, error);
  RemoveStaleTemporaries(path);
  if (useBackup) RemoveStaleTemporaries(path + ".bak");
  return true;
}

// An unreadable file and an empty one both give empty text; a stamp still at its default shows
// that none was taken.
std::string ReadWholeFile(const std::string& path, FileStamp* stamp) {
  std::string text;
  if (stamp) *stamp = FileStamp{};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st {};
  // Stamped before reading, so a write in place during the read makes the file differ from this
  // stamp later.
  if (stamp && ::fstat(fd, &st) == 0) *stamp = StampOf(st);
  static constexpr size_t kBlock = 65536;
  std::string buf(kBlock, '\0');
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const char* nul =
        static_cast<const char*>(std::memchr(buf.data(), '\0', static_cast<size_t>(n)));
    text.append(buf.data(), nul ? static_cast<size_t>(nul - buf.data()) : static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

bool ReadFileBytes(const std::string& path, std::string& text, FileStamp* stamp) {
  if (stamp) *stamp = FileStamp{};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  std::string data;
  // The size is only a hint for the buffer; reading goes on to the end of the file even if it has
  // grown.
  if (ok && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return false;
  // Handed over only after a complete read, so on failure the caller's text keeps its earlier
  // content.
  text = std::move(data);
  if (stamp) *stamp = StampOf(st);
  return true;
}
