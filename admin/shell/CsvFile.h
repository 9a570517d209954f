#pragma once
// The comma-separated files the areas write and read back: one field of a line written or
// read, and a whole file replaced only once it is complete. A field holding a comma, a
// double quote, CR or LF is enclosed in double quotes, inner quotes doubled; a field that
// begins with a double quote is read up to its closing quote (line breaks included), a
// doubled quote standing for one. Everything else is written and read byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

// first: the line's first field, quoted also when it begins with "#" so it reads as no comment
void AppendCsvField(std::string& out, std::string_view field, bool first = false);

// Reads the field at pos into raw (emptied first) and moves pos past it: true when a comma
// followed (pos is then on the next field), false at the end of the line (pos past its line
// feed, the CR before it not part of the field) or of the bytes. A quote left open runs to
// the end of the bytes.
bool ReadCsvField(std::string_view bytes, std::size_t& pos, std::string& raw);

// Who may read a file the program writes.
enum class FileAccess {
  Private,  // 0600: mail, passwords, keys, lists of addresses
  Shared,   // the rights a newly created file gets under the umask (statistics, logs)
};

// Why a write failed: creating (the new file could not be made beside the target) or not,
// and the errno value.
struct FileWriteError {
  bool creating = false;
  int number = 0;
};

// The one way the program writes a file. The bytes go to a new file beside path, made
// exclusively under a random name with mode 0600; once complete and on disk it gets its
// rights and is renamed over path. A link at path is replaced by the file, never written
// through (its target is neither created nor changed), and a failed write (a full disk)
// leaves an existing file as it was, with no temporary file behind. A folder, device or pipe
// at path is refused (creating, EISDIR or EINVAL). false on any failure.
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        FileAccess access = FileAccess::Private, FileWriteError* error = nullptr);
bool WriteFileReplacing(const std::wstring& path, std::string_view bytes,
                        FileAccess access = FileAccess::Private, FileWriteError* error = nullptr);
