#include "comxml/ConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/SecureRandom.h"
#include "shared/lock/Mutex.h"

namespace {

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TempNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  uint32_t r = 0;
  platform::SecureRandomBytes(&r, sizeof r);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp%d.%u.%08x", static_cast<int>(getpid()),
                counter.fetch_add(1), r);
  return path + suffix;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const std::string& data, unsigned mode,
                           const std::string& modeFrom, bool ownerOnly) {
  struct stat st {};
  bool exists = ::stat((modeFrom.empty() ? path : modeFrom).c_str(), &st) == 0;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = TempNameFor(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (exists && S_ISREG(st.st_mode)) {
    // The owner first: changing it may clear set-id bits that the mode then puts back.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)!::fchown(fd, st.st_uid, st.st_gid);
    ok = ::fchmod(fd, st.st_mode & (ownerOnly ? 0600 : 07777)) == 0;
  } else if (ownerOnly) {
    ok = ::fchmod(fd, 0600) == 0;  // the umask may have taken the owner's bits
  }
  ok = ok && WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

ConfigReadResult ReadConfigFile(const std::string& path, std::string& text) {
  text.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return ConfigReadResult::Missing;

  CMyMutexGuard guard(GetConfigFileMutex(path.c_str()));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        text.clear();
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text.empty() ? ConfigReadResult::Empty : ConfigReadResult::Read;
}

bool WriteConfigFile(const std::string& path, const std::string& text) {
  if (text.empty()) return false;
  CMutexHandle* mutex = GetConfigFileMutex(path.c_str());
  if (!mutex) return ReplaceFileAtomically(path, text);
  CMyMutexGuard guard(mutex);
  if (!guard.Locked()) return false;
  // The configuration files hold passwords: the owner's alone, never wider than 0600.
  return ReplaceFileAtomically(path + ".bak", text, 0600, path, true) &&
         ReplaceFileAtomically(path, text, 0600, {}, true);
}
