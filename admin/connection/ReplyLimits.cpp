#include "admin/connection/Connection.h"

#include "platform/registry/Registry.h"
#include "shared/util/RegistryHelpers.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

// The default bound of a reply: a log of a gigabyte fits with room to spare.
constexpr std::uint64_t kDefaultReplyLimitMb = 2048;
// The default bound of a reply held in memory for want of a spool file: a list of 100,000
// mailboxes fits with room to spare.
constexpr std::uint64_t kDefaultMemoryReplyLimitMb = 256;

// A limit in megabytes from the program's settings, in bytes; the default when the value is
// missing, 0 or no number. Every request asks, so the hives' files are looked at only when
// this program wrote to its registry, the hives moved, or a second has passed (for what other
// programs wrote), and read again only when one of them changed.
struct MegabyteSetting {
  using Clock = std::chrono::steady_clock;
  MegabyteSetting(const wchar_t* n, std::uint64_t mb) : name(n), defaultMb(mb) {}
  const wchar_t* name;
  std::uint64_t defaultMb;
  std::mutex lock;
  std::uint64_t stamps[2] = {0, 0}, limit = 0, writes = 0;
  std::string paths[2];
  Clock::time_point looked;

  std::uint64_t Bytes() {
    const std::uint64_t nowWrites = platform::RegWriteCount();
    const std::string nowPaths[2] = {platform::RegistryHivePath(platform::HKEY_CURRENT_USER),
                                     platform::RegistryHivePath(platform::HKEY_LOCAL_MACHINE)};
    const Clock::time_point nowTime = Clock::now();
    std::lock_guard<std::mutex> g(lock);
    if (limit && nowWrites == writes && nowPaths[0] == paths[0] && nowPaths[1] == paths[1] &&
        nowTime - looked < std::chrono::seconds(1))
      return limit;
    const std::uint64_t now[2] = {platform::RegHiveStamp(platform::HKEY_CURRENT_USER),
                                  platform::RegHiveStamp(platform::HKEY_LOCAL_MACHINE)};
    writes = nowWrites;
    paths[0] = nowPaths[0];
    paths[1] = nowPaths[1];
    looked = nowTime;
    if (limit && now[0] == stamps[0] && now[1] == stamps[1]) return limit;
    const std::wstring text = ReadRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", name);
    std::uint64_t mb = 0;
    for (wchar_t c : text) {
      if (c < L'0' || c > L'9' || mb > (std::uint64_t{1} << 40)) break;
      mb = mb * 10 + std::uint64_t(c - L'0');
    }
    stamps[0] = now[0];
    stamps[1] = now[1];
    limit = (mb ? mb : defaultMb) << 20;
    return limit;
  }
};
}  // namespace

std::uint64_t ReplyLimitBytes() {
  static MegabyteSetting setting{L"ReplyLimitMB", kDefaultReplyLimitMb};
  return setting.Bytes();
}

std::uint64_t MemoryReplyLimitBytes() {
  static MegabyteSetting setting{L"MemoryReplyLimitMB", kDefaultMemoryReplyLimitMb};
  return setting.Bytes();
}
