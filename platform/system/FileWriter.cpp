#include "platform/system/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The temporary file's name: hidden, beside the target, short enough for the folder even
// when the target's own name is near the limit.
std::string TemporaryName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() > 200) base.resize(200);
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base +
         ".XXXXXX";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool Fail(FileWriteError* error, bool creating, int number) {
  if (error) *error = FileWriteError{creating, number ? number : EIO};
  return false;
}

}  // namespace

PendingFile::~PendingFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool PendingFile::Write(const std::string& path, std::string_view bytes, FileAccess access,
                        FileWriteError* error) {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  path_ = path;
  if (path.empty() || path.back() == '/') return Fail(error, true, ENOENT);
  // only a file or a link is replaced: never a folder, a device or a pipe (/dev/full)
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    return Fail(error, true, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  std::string temp = TemporaryName(path);
  // O_EXCL under a random name: nothing planted beside the target is opened
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, true, errno);
  temp_ = temp;
  int err = 0;
  auto step = [&](bool done) {
    if (!done) err = errno;
    return done;
  };
  bool ok = WriteAll(fd, bytes, err) && step(::fsync(fd) == 0);
  if (ok && access == FileAccess::Shared) {
    // the rights a newly created file gets, not the temporary file's
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = step(::fchmod(fd, 0666 & ~mask) == 0);
  } else if (ok && access == FileAccess::Readable) {
    ok = step(::fchmod(fd, 0644) == 0);
  }
  const bool closed = ::close(fd) == 0;
  if (ok) ok = step(closed);
  if (!ok) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return Fail(error, false, err);
  }
  return true;
}

bool PendingFile::Commit(FileWriteError* error) {
  if (temp_.empty()) return Fail(error, false, ENOENT);
  // rename replaces a link at the target itself; it never follows it
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    return Fail(error, false, err);
  }
  temp_.clear();
  const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the new name on disk too
    ::close(dir);
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, FileAccess access,
                        FileWriteError* error) {
  PendingFile file;
  return file.Write(path, bytes, access, error) && file.Commit(error);
}

}  // namespace platform
