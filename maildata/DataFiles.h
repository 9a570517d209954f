#pragma once
// The server's program folder, its data folder and the helpers that read and write the
// files under it.
//
// Paths are joined with "/"; file names stay the server's own ("data/system.cfg").
// ProgramDirectory always ends with "/" once set. The program that hosts the library sets
// it (from its own argument or from the server's registry value "ProgPath") before the
// first configuration object or store is made.

#include <cstdint>
#include <functional>
#include <string>

class CMutexSection;

// --- Process-wide values of the hosting program --------------------------------------

// Sets the program folder; a final "/" is added when missing. An empty text clears it.
void SetProgramDirectory(const std::string& dir);
// The program folder with its final "/", or "" before it was set.
std::string GetProgramDirectory();
// The registry value "ProgPath" under HKEY_LOCAL_MACHINE "SOFTWARE\Sorrel Velmora\Server",
// or "" when it is missing.
std::string ReadServerProgPath();
// Sets the program folder from dir or, when dir is empty, from ReadServerProgPath().
// True when a folder is set afterwards.
bool InitProgramDirectory(const std::string& dir);

// The program folder followed by "data/".
std::string GetDataFolder();
// GetDataFolder() followed by fileName, e.g. DataFilePath("system.cfg").
std::string DataFilePath(const std::string& fileName);

// The name of the primary domain ("" when there is none). Guarded by PrimaryDomainLock();
// both functions take it themselves.
void SetPrimaryDomainName(const std::string& name);
std::string GetPrimaryDomainName();
CMutexSection& PrimaryDomainLock();

// --- File helpers ------------------------------------------------------------------------

// What identifies one version of a file on disk: modification time to the nanosecond,
// size and inode. Every save replaces the inode, so two saves within one clock tick still
// give different stamps.
struct FileStamp {
  int64_t mtimeNs = 0;
  int64_t size = -1;
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const FileStamp&) const = default;
  bool IsSet() const { return size >= 0; }
};

// Stamp of the file at path; false when it cannot be queried.
bool GetFileStamp(const std::string& path, FileStamp* stamp);

// Writes content to path, replacing the file atomically: the text goes to a temporary
// file in the same folder, is flushed to disk and renamed over the target, so a reader or
// a crash sees either the old file or the new one whole. With useBackup the same text is
// first written (the same way) to path + ".bak", which stays beside the file. Both are
// readable by their owner only (the files hold passwords): 0600 whatever the umask, or the
// live file's narrower mode, with its owner kept where the process may set it. stamp (when
// given) receives the new live file's stamp.
// False when a step fails or the path is too long; the live file is then unchanged, and why
// (when given) names the file that could not be written and the system's reason.
bool WriteFileWithBackup(const std::string& path, const std::string& content, bool useBackup,
                         FileStamp* stamp = nullptr, std::string* why = nullptr);

// A test seam standing in for a nearly full disk: when set, it is asked before each file that
// WriteFileWithBackup writes (the ".bak" copy and the file) with that file's path and size, and
// false makes the write fail as a full disk does (ENOSPC). Returns the previous gate; an empty
// one ends it.
using FileRoomGate = std::function<bool(const std::string& path, uint64_t size)>;
FileRoomGate SetFileRoomGate(FileRoomGate gate);

// The whole file as text, read in blocks of 65536 bytes; each block is taken up to its first
// NUL byte. "" when the file cannot be opened. stamp (when given) receives the stamp of the
// file that was read, or an unset stamp.
std::string ReadWholeFile(const std::string& path, FileStamp* stamp = nullptr);

// Reads the whole file, bytes unchanged, into text; stamp (when given) receives the stamp
// of the file that was read. False when it cannot be opened or read: text is then untouched.
bool ReadFileBytes(const std::string& path, std::string& text, FileStamp* stamp = nullptr);
