#include "admin/shell/CsvFile.h"

#include "shared/codec/TextConv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void AppendCsvField(std::string& out, std::string_view field, bool first) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos &&
      !(first && !field.empty() && field[0] == '#')) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool ReadCsvField(std::string_view bytes, std::size_t& pos, std::string& raw) {
  raw.clear();
  const std::size_t n = bytes.size();
  const char* d = bytes.data();
  std::size_t quoted = 0;  // bytes of raw that came from inside quotes
  if (pos < n && d[pos] == '"') {
    ++pos;
    while (pos < n) {
      const void* qp = std::memchr(d + pos, '"', n - pos);
      const std::size_t q = qp ? std::size_t(static_cast<const char*>(qp) - d) : n;
      raw.append(d + pos, q - pos);
      pos = q < n ? q + 1 : n;
      if (q < n && pos < n && d[pos] == '"') {
        raw += '"';
        ++pos;
      } else {
        break;
      }
    }
    quoted = raw.size();
  }
  std::size_t stop = pos;
  while (stop < n && d[stop] != ',' && d[stop] != '\n') ++stop;
  raw.append(d + pos, stop - pos);
  pos = stop;
  if (pos < n && d[pos] == ',') {
    ++pos;
    return true;
  }
  if (raw.size() > quoted && raw.back() == '\r') raw.pop_back();
  if (pos < n) ++pos;  // the line feed
  return false;
}

namespace {

// The temporary file's name: hidden, beside the target, short enough for the folder even
// when the target's own name is near the limit.
std::string TemporaryName(const std::string& path, std::string& folder) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() > 200) base.resize(200);
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base +
         ".XXXXXX";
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

bool ReplaceWith(const std::string& path, std::string_view bytes, FileAccess access,
                 FileWriteError* error) {
  FileWriteError failed;
  auto fail = [&](bool creating, int number) {
    failed.creating = creating;
    failed.number = number ? number : EIO;
    if (error) *error = failed;
    return false;
  };
  if (path.empty() || path.back() == '/') return fail(true, ENOENT);
  // only a file or a link is replaced: never a folder, a device or a pipe (/dev/full)
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    return fail(true, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  std::string folder;
  std::string temp = TemporaryName(path, folder);
  // O_EXCL under a random name: nothing planted beside the target is opened
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(true, errno);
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
  }
  const bool closed = ::close(fd) == 0;
  if (ok) ok = step(closed);
  // rename replaces a link at path itself; it never follows it
  if (ok) ok = step(std::rename(temp.c_str(), path.c_str()) == 0);
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(false, err);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the new name on disk too
    ::close(dir);
  }
  return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes, FileAccess access,
                        FileWriteError* error) {
  return ReplaceWith(path, bytes, access, error);
}

bool WriteFileReplacing(const std::wstring& path, std::string_view bytes, FileAccess access,
                        FileWriteError* error) {
  return ReplaceWith(WideToUtf8(path), bytes, access, error);
}
