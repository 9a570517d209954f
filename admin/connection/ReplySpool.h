// Where a reply's bytes are kept while they arrive: the reply blocks and the private spool file
// of the round trip (used by Connection.cpp only).
#pragma once

#include "admin/connection/Connection.h"

#include <cstddef>
#include <memory>
#include <string>

namespace roundtrip {

// The spool's write block.
constexpr std::size_t kBlockBytes = kReplyBlockBytes;

// A reply block taken from the blocks of exchanges that ended, and given back to them: a block
// of a megabyte made and given back for every request would cost a mapping and its page faults
// each time.
struct CachedBlock {
  CachedBlock();
  ~CachedBlock();
  CachedBlock(const CachedBlock&) = delete;
  CachedBlock& operator=(const CachedBlock&) = delete;
  char* get() const { return bytes.get(); }

  std::unique_ptr<char[]> bytes;
};

// The reply's spool: passes are gathered in a block and written to the private file one block
// at a time, so a large reply costs a few dozen writes instead of one per TLS record. The file
// is made when the first block is written: a reply that fits in the block never touches it.
class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // False once the file could not be made: the reply is then gathered in memory.
  bool On() const { return !m_failed; }
  // Whether the file holds the reply (a block was written).
  bool Used() const { return m_fd >= 0; }
  // Whole write, or false when the system wrote less than asked. A failed write is passed
  // over (its bytes are lost and the reply reads as malformed).
  bool Write(const char* data, std::size_t n);
  void Empty();
  // The whole file in one string of its known size. Copying from a read-only mapping is
  // cheaper than reading into a string, which must be zero-filled first. The mapping's pages
  // are let go as they are copied, so the reply is held once, not twice, while it is copied.
  std::string ReadAll();
  // Whether n more bytes leave the temporary folder its reserve. Asked before every block is
  // written, so that the folder filling meanwhile (by this reply or anything else) is seen.
  bool Fits(std::size_t n);
  // Gives the file up to the caller (which then closes it).
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  // A new private file in the temporary folder (its descriptor in fd, -1 when none).
  static std::wstring MakeTempPath(int& fd);

 private:
  bool Open();

  int m_fd = -1;
  bool m_failed = false;
};

}  // namespace roundtrip
