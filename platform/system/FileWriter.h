#pragma once
// The one way the programs write a file: the bytes go to a new file beside the target and
// replace it only once complete and on disk.
#include <string>
#include <string_view>

namespace platform {

// Who may read a file the program writes.
enum class FileAccess {
  Private,   // 0600: mail, passwords, keys, lists of addresses
  Shared,    // the rights a newly created file gets under the umask (statistics, logs)
  Readable,  // 0644 whatever the umask: certificates and certificate requests
};

// Why a write failed: creating (the new file could not be made beside the target) or not,
// and the errno value.
struct FileWriteError {
  bool creating = false;
  int number = 0;
};

// A file written beside its target and renamed over it by Commit; removed when it goes
// uncommitted, so that several files can be written first and put in place only when all
// were written. The new file is made exclusively under a random name with mode 0600 and
// gets its rights before the rename. A link at the target is replaced by the file, never
// written through (its target is neither created nor changed); a folder, device or pipe at
// the target is refused (creating, EISDIR or EINVAL).
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  bool Write(const std::string& path, std::string_view bytes, FileAccess access,
             FileWriteError* error = nullptr);
  // false, the new file removed, when nothing was written or the rename failed.
  bool Commit(FileWriteError* error = nullptr);

 private:
  std::string path_, temp_;
};

// Write and Commit in one: a failed write (a full disk) leaves an existing file as it was,
// with no temporary file behind. false on any failure.
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        FileAccess access = FileAccess::Private, FileWriteError* error = nullptr);

}  // namespace platform
