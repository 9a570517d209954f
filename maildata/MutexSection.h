#pragma once
// In-process lock of the library's shared caches and values: recursive for the thread that
// holds it, like a Windows critical section.

#include "platform/sync/Sync.h"
#include "shared/lock/Mutex.h"

class CMutexSection : public CMyMutex {
 public:
  CMutexSection() = default;
  ~CMutexSection() override;
  CMutexSection(const CMutexSection&) = delete;
  CMutexSection& operator=(const CMutexSection&) = delete;

  // Always succeeds once it returns.
  bool Lock() override;
  void Unlock() override;

 private:
  platform::CriticalSection section_;
};
