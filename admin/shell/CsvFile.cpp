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

bool ReplaceWith(const std::string& path, const std::string& bytes, bool keepPrivate) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += std::size_t(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && !keepPrivate) {
    // the rights a newly created file gets, not the temporary file's
    mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::chmod(temp.c_str(), 0666 & ~mask) == 0;
  }
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

// the new file keeps the private mode of its temporary file (it holds addresses, passwords)
bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
  return ReplaceWith(path, bytes, true);
}

bool WriteFileReplacing(const std::wstring& path, const std::string& bytes) {
  return ReplaceWith(WideToUtf8(path), bytes, false);
}
