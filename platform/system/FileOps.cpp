/*
 * Thin wrappers over POSIX calls for inspecting, creating, renaming and listing file system
 * entries, plus path resolution. Failures come back as false or as the kind Missing, not as an
 * error code. Classifying and listing look at a link itself, while TargetExists and ResolvePath
 * follow it.
 */
#include "platform/system/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

}  // namespace

// Any lstat failure counts as Missing, including a parent folder that may not be searched. A
// dangling link is still a Link here, though TargetExists says false for it.
EntryKind PathKind(const std::string& path) {
  if (path.empty()) return EntryKind::Missing;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
  return KindOfMode(st.st_mode);
}

// Creates one level only: a missing parent or an existing entry gives false. The umask may narrow
// the mode.
bool MakeDirectory(const std::string& path) {
  return !path.empty() && mkdir(path.c_str(), 0755) == 0;
}

bool RemoveEmptyDirectory(const std::string& path) {
  return !path.empty() && rmdir(path.c_str()) == 0;
}

bool RenameEntry(const std::string& from, const std::string& to, bool replace) {
  if (from.empty() || to.empty()) return false;
  if (replace) return rename(from.c_str(), to.c_str()) == 0;
  // renameat2 with RENAME_NOREPLACE: no window in which an existing target is lost.
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
              1u /*RENAME_NOREPLACE*/) == 0)
    return true;
  // Only a lack of support leads to the fallback; an existing target fails with EEXIST and ends
  // here.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: check first, then a plain rename.
  if (PathExists(to)) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}

bool ListDirectory(const std::string& path,
                   const std::function<bool(const char* name, EntryKind kind)>& visit) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  const int dfd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    EntryKind kind;
    switch (e->d_type) {
      case DT_REG: kind = EntryKind::File; break;
      case DT_DIR: kind = EntryKind::Directory; break;
      case DT_LNK: kind = EntryKind::Link; break;
      // Some file systems do not report a type, so the entry is examined itself, relative to the
      // open folder; one that has vanished since is passed on as Missing.
      case DT_UNKNOWN: {
        struct stat st;
        kind = fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOfMode(st.st_mode)
                                                              : EntryKind::Missing;
        break;
      }
      default: kind = EntryKind::Other; break;
    }
    // A visitor that returns false ends the listing early, and the result is still true.
    if (!visit(n, kind)) break;
  }
  closedir(dir);
  return true;
}

}  // namespace platform

#include <filesystem>

namespace platform {

bool TargetExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string ResolvePath(const std::string& path) {
  if (path.empty()) return std::string();
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  // Resolves links in the part of the path that exists and tidies the rest by text, so the path
  // need not exist: with /tmp a plain folder and no a or b in it, "/tmp/a/../b/" becomes "/tmp/b".
  std::filesystem::path p = std::filesystem::weakly_canonical(abs, ec);
  std::string out = ec ? abs.lexically_normal().string() : p.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace platform
