#include "admin/security/SecurityFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shared/codec/TextConv.h"

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  const std::string file = WideToUtf8(path);
  if (file.empty()) return false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool MakePrivateFolder(std::wstring& folder) {
  std::string tmpl = TempFolder() + "/velmora-view-XXXXXX";
  if (!::mkdtemp(tmpl.data())) return false;  // mode 0700
  folder = Utf8ToWide(tmpl);
  return true;
}

bool WritePrivateFile(const std::wstring& folder, const std::wstring& suffix,
                      const std::string& bytes, std::wstring& path) {
  const std::string end = WideToUtf8(suffix);
  std::string tmpl = WideToUtf8(folder) + "/cert-XXXXXX" + end;
  const int fd = ::mkstemps(tmpl.data(), int(end.size()));  // mode 0600
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  path = Utf8ToWide(tmpl);
  return true;
}

void RemovePrivateFolder(const std::wstring& folder) {
  std::error_code ec;
  std::filesystem::remove_all(WideToUtf8(folder), ec);
}
