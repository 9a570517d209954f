#pragma once
// Small file-system operations for the mailbox store: existence without following links,
// directory creation, renames, listing.

#include <functional>
#include <string>

namespace platform {

enum class EntryKind { Missing, File, Directory, Link, Other };

// What the path itself is (lstat: a symbolic link is reported as Link, never followed).
EntryKind PathKind(const std::string& path);
inline bool PathExists(const std::string& path) { return PathKind(path) != EntryKind::Missing; }
// True when the path is a directory (a link to a directory is not).
inline bool IsRealDirectory(const std::string& path) {
  return PathKind(path) == EntryKind::Directory;
}

// mkdir of one level (mode 0755 before the umask); true when it was created.
bool MakeDirectory(const std::string& path);
// rmdir; true when it was removed.
bool RemoveEmptyDirectory(const std::string& path);
// Renames from to to. replace false: fails when to exists (nothing is overwritten); true:
// an existing file at to is replaced.
bool RenameEntry(const std::string& from, const std::string& to, bool replace);

// Calls visit(name, kind) for each entry of the directory other than "." and "..", in the
// order the file system gives them. The kind comes from the listing when it says, else from
// lstat. visit returns false to stop. False when the directory cannot be opened.
bool ListDirectory(const std::string& path,
                   const std::function<bool(const char* name, EntryKind kind)>& visit);

}  // namespace platform

namespace platform {

// True when the path names something after following links (a dangling link does not).
bool TargetExists(const std::string& path);
// The absolute path with ".", ".." and the links of its existing part resolved; the part
// that does not exist is appended as written. "" when the path is empty.
std::string ResolvePath(const std::string& path);

}  // namespace platform
