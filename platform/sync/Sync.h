#pragma once
// Named mutexes across processes and critical sections.
//
// A named mutex is an advisory lock (flock) on a file in the lock folder that the server's
// processes share: $VELMORA_LOCK_DIR when set, else /run/lock/velmora, else
// /tmp/velmora-locks when that cannot be made or written. A folder owned by another user
// than root or this process's, or writable by all without the sticky bit, is refused: no
// mutex in it can be made. The folder is made 0750 and the lock files 0660, shared
// through the folder's group. Like a Windows mutex it is recursive for
// the owning thread (lock twice, unlock twice), every NamedMutex of the same name in one
// process is the same mutex, and it is released when the holding process dies: the next
// locker takes it over as an abandoned mutex.

#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The lock folder in use (created on first use, mode 0750).
std::string LockFolder();

class NamedMutex {
 public:
  // Creates or opens the mutex; it is not owned. Check IsValid().
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // False when the lock file could not be created; Error() holds the errno then.
  bool IsValid() const;
  int Error() const;
  const std::string& Name() const;

  // Waits without a time limit until this thread owns the mutex; false when invalid.
  bool Lock();
  // Takes the mutex if it is free (or already this thread's); never waits.
  bool TryLock();
  // Releases one level of ownership; nothing when this thread does not own it.
  void Unlock();

  struct Shared;

 private:
  std::string name_;
  std::shared_ptr<Shared> shared_;
  int error_ = 0;
};

// In-process lock, recursive like a Windows critical section.
class CriticalSection {
 public:
  void Lock() { m_.lock(); }
  bool TryLock() { return m_.try_lock(); }
  void Unlock() { m_.unlock(); }

 private:
  std::recursive_mutex m_;
};

}  // namespace platform
