#pragma once
// Locks of the configuration files. Every process that reads or writes a configuration
// file holds the system-wide named mutex "SorrelVelmoraServer_" + the file's name for the
// length of one file operation. The mutex is recursive for the owning thread and is taken
// over when its holder dies.

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class NamedMutex;
}

class CMyMutex {
 public:
  virtual ~CMyMutex() = default;
  // True when the caller now holds the lock.
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
};

inline constexpr const char kMutexNamePrefix[] = "SorrelVelmoraServer_";

// "SorrelVelmoraServer_" + fileName, cut to 143 characters in all.
std::string ConfigMutexName(std::string_view fileName);

class CMutexHandle : public CMyMutex {
 public:
  // fileName is the guarded file's name without a directory, as the caller gives it.
  explicit CMutexHandle(const char* fileName);
  ~CMutexHandle() override;
  CMutexHandle(const CMutexHandle&) = delete;
  CMutexHandle& operator=(const CMutexHandle&) = delete;

  // False when the mutex could not be created: Lock then returns false at once and a
  // writer must refuse to write.
  bool IsValid() const;
  bool Lock() override;
  void Unlock() override;

 private:
  std::unique_ptr<platform::NamedMutex> handle_;
};

// Holds a lock for one scope; Locked() tells whether it was taken.
class CMyMutexGuard {
 public:
  explicit CMyMutexGuard(CMyMutex* m) : m_(m), locked_(m && m->Lock()) {}
  ~CMyMutexGuard() {
    if (locked_) m_->Unlock();
  }
  CMyMutexGuard(const CMyMutexGuard&) = delete;
  CMyMutexGuard& operator=(const CMyMutexGuard&) = delete;
  bool Locked() const { return locked_; }

 private:
  CMyMutex* m_;
  bool locked_;
};

// The process-wide mutex of a configuration file, by path: the part after the last "\" or
// "/" compared without regard to case with "system.cfg", "service.cfg", "filter.cfg",
// "gateway.cfg", "monitor.cfg", "pubmbox.cfg", "userauth.cfg", "mailgroup.cfg",
// "adminuser.cfg", "domain.cfg". Null for a path without a directory or another file.
CMutexHandle* GetConfigFileMutex(const char* path);
