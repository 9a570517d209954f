#include "platform/sync/Sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <unordered_map>

namespace platform {

struct NamedMutex::Shared {
  int fd = -1;
  std::mutex m;
  std::condition_variable cv;
  std::thread::id owner;
  int count = 0;
  ~Shared() {
    if (fd >= 0) close(fd);
  }
};

namespace {

std::mutex g_tableMutex;
std::unordered_map<std::string, std::weak_ptr<NamedMutex::Shared>> g_table;

constexpr mode_t kFolderMode = 0750;  // the installation shares it through the folder's group
constexpr mode_t kLockFileMode = 0660;

enum class Folder { Usable, Unusable, Refused };

// A folder that another local user owns, or that anyone may write without the sticky bit,
// lets that user delete or replace the lock files and so break the mutual exclusion: it is
// refused, never used.
Folder CheckDir(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) {
    if (mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST) return Folder::Unusable;
    if (lstat(dir.c_str(), &st) != 0) return Folder::Unusable;
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
      chmod(dir.c_str(), kFolderMode);  // past the umask
      st.st_mode = (st.st_mode & ~07777) | kFolderMode;
    }
  }
  if (S_ISLNK(st.st_mode)) return Folder::Refused;  // whoever owns the link picks the folder
  if (!S_ISDIR(st.st_mode)) return Folder::Unusable;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return Folder::Refused;
  if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) return Folder::Refused;
  return access(dir.c_str(), W_OK | X_OK) == 0 ? Folder::Usable : Folder::Unusable;
}

// The folder to use and its state; without a setting the system folder, else (when this
// process may not make or use it) the one under /tmp. A refused folder is never passed over
// for another: that would split the processes between two folders.
Folder ChooseFolder(std::string& dir) {
  const char* env = std::getenv("VELMORA_LOCK_DIR");
  if (env && *env) {
    dir = env;
    return CheckDir(dir);
  }
  dir = "/run/lock/velmora";
  Folder f = CheckDir(dir);
  if (f != Folder::Unusable) return f;
  dir = "/tmp/velmora-locks";
  return CheckDir(dir);
}

std::string FileNameFor(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-';
    if (plain && !(out.empty() && c == '.')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out + ".lock";
}

}  // namespace

std::string LockFolder() {
  std::string dir;
  ChooseFolder(dir);
  return dir;
}

NamedMutex::NamedMutex(const std::string& name) : name_(name) {
  std::string dir;
  if (ChooseFolder(dir) == Folder::Refused) {
    error_ = EPERM;
    return;
  }
  const std::string path = dir + "/" + FileNameFor(name);
  std::lock_guard<std::mutex> g(g_tableMutex);
  auto it = g_table.find(path);
  if (it != g_table.end()) shared_ = it->second.lock();
  if (shared_) return;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  // Past the umask, and for files an older version made open to all: an owner of the
  // folder's group may lock, another local user may not open the file at all.
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) != kLockFileMode)
    fchmod(fd, kLockFileMode);
  shared_ = std::make_shared<Shared>();
  shared_->fd = fd;
  g_table[path] = shared_;
}

NamedMutex::~NamedMutex() {
  if (!shared_) return;
  std::lock_guard<std::mutex> g(g_tableMutex);
  shared_.reset();
  std::erase_if(g_table, [](const auto& kv) { return kv.second.expired(); });
}

bool NamedMutex::IsValid() const { return shared_ != nullptr; }
int NamedMutex::Error() const { return error_; }
const std::string& NamedMutex::Name() const { return name_; }

bool NamedMutex::Lock() {
  if (!shared_) return false;
  Shared& s = *shared_;
  const auto me = std::this_thread::get_id();
  std::unique_lock<std::mutex> lk(s.m);
  if (s.count > 0 && s.owner == me) {
    ++s.count;
    return true;
  }
  s.cv.wait(lk, [&] { return s.count == 0; });
  s.owner = me;
  s.count = 1;
  lk.unlock();
  // Other threads of this process now wait on the condition; only this one waits on the
  // file. A holder that died released its lock with its descriptors (abandoned: ours now).
  while (flock(s.fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    lk.lock();
    s.count = 0;
    s.owner = {};
    s.cv.notify_one();
    return false;
  }
  return true;
}

bool NamedMutex::TryLock() {
  if (!shared_) return false;
  Shared& s = *shared_;
  const auto me = std::this_thread::get_id();
  std::lock_guard<std::mutex> lk(s.m);
  if (s.count > 0) {
    if (s.owner != me) return false;
    ++s.count;
    return true;
  }
  if (flock(s.fd, LOCK_EX | LOCK_NB) != 0) return false;
  s.owner = me;
  s.count = 1;
  return true;
}

void NamedMutex::Unlock() {
  if (!shared_) return;
  Shared& s = *shared_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.count == 0 || s.owner != std::this_thread::get_id()) return;
  if (--s.count == 0) {
    flock(s.fd, LOCK_UN);
    s.owner = {};
    s.cv.notify_one();
  }
}

}  // namespace platform
