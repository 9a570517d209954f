#include "admin/connection/ReplySpool.h"

#include "shared/codec/TextConv.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace roundtrip {

namespace {

// A spooled reply is copied out of its file this much at a time (a multiple of the page).
constexpr std::size_t kCopyStep = std::size_t{8} << 20;
// Room the spool file leaves free in the temporary folder.
constexpr std::uint64_t kSpoolReserveBytes = std::uint64_t{64} << 20;

// The reply blocks of exchanges that ended, kept for the next ones. Two cover an exchange and
// one nested in its progress window.
class BlockCache {
 public:
  std::unique_ptr<char[]> Take() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_count) return std::move(m_blocks[--m_count]);
    }
    return std::unique_ptr<char[]>(new char[kBlockBytes]);
  }
  void Give(std::unique_ptr<char[]> block) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_count < kKept) m_blocks[m_count++] = std::move(block);
  }

 private:
  static constexpr std::size_t kKept = 2;
  std::mutex m_lock;
  std::unique_ptr<char[]> m_blocks[kKept];
  std::size_t m_count = 0;
};

BlockCache& Blocks() {
  static BlockCache cache;
  return cache;
}

SpoolRoomQuery& RoomQuery() {
  static SpoolRoomQuery query;
  return query;
}

// The bytes free to this program in the file system holding fd; none when unknown.
std::optional<std::uint64_t> FreeRoom(int fd) {
  if (RoomQuery()) return RoomQuery()(fd);
  struct statvfs vs {};
  if (::fstatvfs(fd, &vs) != 0) return std::nullopt;
  return std::uint64_t(vs.f_bavail) * std::uint64_t(vs.f_frsize);
}

}  // namespace

CachedBlock::CachedBlock() : bytes(Blocks().Take()) {}
CachedBlock::~CachedBlock() { Blocks().Give(std::move(bytes)); }

SpoolFile::~SpoolFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool SpoolFile::Write(const char* data, std::size_t n) {
  if (m_fd < 0 && !Open()) return false;
  ssize_t w;
  do {
    w = ::write(m_fd, data, n);
  } while (w < 0 && errno == EINTR);
  return w < 0 || static_cast<std::size_t>(w) == n;
}

void SpoolFile::Empty() {
  if (m_fd < 0) return;
  if (::ftruncate(m_fd, 0) != 0) { /* an unusable spool shows as a malformed reply */
  }
  ::lseek(m_fd, 0, SEEK_SET);
}

std::string SpoolFile::ReadAll() {
  std::string out;
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size <= 0) return out;
  std::size_t size = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_fd, 0);
  if (map == MAP_FAILED) return out;
  const char* from = static_cast<const char*>(map);
  out.reserve(size);
  for (std::size_t at = 0; at < size; at += kCopyStep) {
    const std::size_t n = std::min(kCopyStep, size - at);
    out.append(from + at, n);
    ::madvise(const_cast<char*>(from) + at, n, MADV_DONTNEED);
  }
  ::munmap(map, size);
  return out;
}

bool SpoolFile::Open() {
  std::string path = WideToUtf8(MakeTempPath(m_fd));
  // Unlinked at once: private, and gone on every path, a crash included.
  if (m_fd >= 0) ::unlink(path.c_str());
  m_failed = m_fd < 0;
  return !m_failed;
}

bool SpoolFile::Fits(std::size_t n) {
  if (m_fd < 0 && !Open()) return true;  // the reply goes on in memory
  const std::optional<std::uint64_t> room = FreeRoom(m_fd);
  if (!room) return true;
  return n + kSpoolReserveBytes <= *room;
}

std::wstring SpoolFile::MakeTempPath(int& fd) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  struct stat st {};
  fd = -1;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string path = dir + "/~vqXXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return {};
  ::fchmod(fd, 0600);
  return Utf8ToWide(path);
}

}  // namespace roundtrip

SpoolRoomQuery SetSpoolRoomQuery(SpoolRoomQuery query) {
  SpoolRoomQuery old = std::move(roundtrip::RoomQuery());
  roundtrip::RoomQuery() = std::move(query);
  return old;
}

std::wstring MakeTempFileName() {
  int fd = -1;
  std::wstring path = roundtrip::SpoolFile::MakeTempPath(fd);
  if (fd >= 0) ::close(fd);
  return path;
}

CReplyBytes::~CReplyBytes() { Clear(); }

CReplyBytes& CReplyBytes::operator=(CReplyBytes&& other) noexcept {
  if (this != &other) {
    Clear();
    std::swap(m_text, other.m_text);
    std::swap(m_map, other.m_map);
    std::swap(m_size, other.m_size);
  }
  return *this;
}

void CReplyBytes::Clear() {
  if (m_map) ::munmap(m_map, m_size + 1);
  m_map = nullptr;
  m_size = 0;
  m_text.clear();
  m_text.shrink_to_fit();
}

bool CReplyBytes::AdoptFile(int fd) {
  struct stat st {};
  bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
  if (ok) {
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    // a NUL after the reply, as a text has one, so that it can be parsed where it lies
    const bool nul = ::ftruncate(fd, st.st_size + 1) == 0;
    const std::size_t length = nul ? size + 1 : size;
    // read in one sweep: the pages come in large reads, not one fault at a time
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ok = map != MAP_FAILED;
    if (ok && nul) {
      m_map = map;
      m_size = size;
    } else if (ok) {
      m_text.assign(static_cast<const char*>(map), size);
      ::munmap(map, length);
    }
  }
  if (fd >= 0) ::close(fd);  // the mapping keeps the (unlinked) file
  return ok;
}
