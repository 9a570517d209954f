/*
 * Gives each known configuration file one named mutex that lives as long as the process.
 * GetConfigFileMutex reduces a path to its file name, looks that up in a fixed table and returns
 * the shared CMutexHandle, which callers lock and unlock but do not own.
 */
#include "shared/lock/Mutex.h"

#include <strings.h>

#include <array>

#include "platform/sync/Sync.h"

namespace {
constexpr std::size_t kMaxMutexName = 143;

constexpr std::array<const char*, 10> kConfigFiles = {
    "system.cfg",  "service.cfg",  "filter.cfg",    "gateway.cfg",   "monitor.cfg",
    "pubmbox.cfg", "userauth.cfg", "mailgroup.cfg", "adminuser.cfg", "domain.cfg"};
}  // namespace

std::string ConfigMutexName(std::string_view fileName) {
  std::string name = kMutexNamePrefix;
  name.append(fileName);
  // The prefix takes 20 characters, so file names that agree in their first 123 share one mutex.
  if (name.size() > kMaxMutexName) name.resize(kMaxMutexName);
  return name;
}

CMutexHandle::CMutexHandle(const char* fileName) {
  auto m = std::make_unique<platform::NamedMutex>(ConfigMutexName(fileName ? fileName : ""));
  // The handle is kept only when valid, so a null handle_ is the one sign of failure the other
  // methods test.
  if (m->IsValid()) handle_ = std::move(m);
}

// Defined here because platform::NamedMutex is only declared in the header, and unique_ptr needs
// the full type to delete it.
CMutexHandle::~CMutexHandle() = default;

bool CMutexHandle::IsValid() const { return handle_ != nullptr; }

bool CMutexHandle::Lock() { return handle_ && handle_->Lock(); }

void CMutexHandle::Unlock() {
  if (handle_) handle_->Unlock();
}

CMutexHandle* GetConfigFileMutex(const char* path) {
  // Made on first use, kept for the life of the process, in the table's order.
  static std::array<CMutexHandle*, kConfigFiles.size()>* table = [] {
    auto* t = new std::array<CMutexHandle*, kConfigFiles.size()>;
    // Entry i belongs to kConfigFiles[i]; the lookup below relies on both having the same order.
    // The mutex is named after the table's spelling, so paths differing only in case get the same
    // one.
    for (std::size_t i = 0; i < kConfigFiles.size(); ++i)
      (*t)[i] = new CMutexHandle(kConfigFiles[i]);
    return t;
  }();
  if (!path) return nullptr;
  std::string_view p(path);
  std::size_t sep = p.find_last_of("\\/");
  if (sep == std::string_view::npos) return nullptr;
  std::string file(p.substr(sep + 1));
  for (std::size_t i = 0; i < kConfigFiles.size(); ++i)
    if (strcasecmp(file.c_str(), kConfigFiles[i]) == 0) return (*table)[i];
  return nullptr;
}
