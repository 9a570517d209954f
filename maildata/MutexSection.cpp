/*
 * Hands locking and unlocking straight to the critical section member.
 */
#include "maildata/MutexSection.h"

CMutexSection::~CMutexSection() = default;

bool CMutexSection::Lock() {
  section_.Lock();
  return true;
}

void CMutexSection::Unlock() { section_.Unlock(); }
