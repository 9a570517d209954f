#pragma once
// Little room left on the disk of the server's data folder, as a test makes it.
//
// CRoomBudget stands in for a nearly full disk without mount rights: while it is installed,
// every SQLite connection opened goes through a file layer that counts what files grow by (in
// 4096-byte pages, as a tmpfs allocates them, the shared-memory files included) against one
// budget, and the configuration files' writer asks it for room (SetFileRoomGate). Once the
// budget is spent, a write fails as on a full disk (SQLITE_FULL, ENOSPC); truncated and
// removed files give their pages back. Connections opened before it was installed are not
// counted: drop the kept ones first (DropPooledBackends).
//
// CTmpfsRoom is the real thing where the process may mount: a tmpfs of a given size on a
// folder.

#include <cstdint>
#include <string>

constexpr int64_t kRoomPage = 4096;

class CRoomBudget {
 public:
  CRoomBudget();  // installed, without a limit
  ~CRoomBudget();
  CRoomBudget(const CRoomBudget&) = delete;
  CRoomBudget& operator=(const CRoomBudget&) = delete;

  // From now on at most bytes (whole pages) more; Used() starts again at 0.
  void Limit(int64_t bytes);
  // No limit from now on (room was made); Used() keeps counting.
  void Lift();
  // Pages taken since the last Limit (or since it was made), in bytes.
  int64_t Used() const;
};

class CTmpfsRoom {
 public:
  CTmpfsRoom() = default;
  ~CTmpfsRoom() { Unmount(); }
  CTmpfsRoom(const CTmpfsRoom&) = delete;
  CTmpfsRoom& operator=(const CTmpfsRoom&) = delete;

  // A new, empty tmpfs of bytes (whole pages) on the folder (which must exist), after the one
  // mounted before is taken away. False with the system's reason when the process may not
  // mount.
  bool Mount(const std::string& folder, int64_t bytes, std::string& why);
  // The same file system grown to bytes, its files kept.
  bool Grow(int64_t bytes, std::string& why);
  void Unmount();
  // Bytes in use on it.
  int64_t Used() const;

 private:
  std::string folder_;
  bool mounted_ = false;
};
