#include "platform/text/TextBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
std::size_t PageSize() {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}
std::size_t RoundUp(std::size_t n) {
  const std::size_t p = PageSize();
  return (n + p - 1) / p * p;
}

// Word tests over 8 bytes at once.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
inline bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; }
inline bool HasByte(std::uint64_t w, unsigned char b) { return HasZeroByte(w ^ (kOnes * b)); }

// The offset of the first "\n" or "\r" in p[i, n), or n.
std::size_t NextBreak(const char* p, std::size_t i, std::size_t n) {
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned m =
        unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (m) return i + std::size_t(__builtin_ctz(m));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r') return i;
  return n;
}
}  // namespace

// ---- CGrowBuffer ------------------------------------------------------------------------------

bool CGrowBuffer::Reserve(std::size_t bytes) {
  if (bytes <= m_capacity) return true;
  const std::size_t want = RoundUp(bytes);
  void* p;
  if (!m_data) {
    // a large first reservation is the size the text will have: its pages are made in one
    // sweep rather than one fault at a time
    const int populate = want >= (std::size_t(4) << 20) ? MAP_POPULATE : 0;
    p = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1,
               0);
  } else {
    p = ::mremap(m_data, m_capacity, want, MREMAP_MAYMOVE);
  }
  if (p == MAP_FAILED) return false;
  m_data = static_cast<char*>(p);
  m_capacity = want;
  return true;
}

char* CGrowBuffer::Room(std::size_t n) {
  if (m_capacity - m_size < n) {
    // Doubling keeps the number of remaps small; remapping moves pages, not bytes.
    std::size_t want = std::max(m_size + n, m_capacity ? m_capacity * 2 : std::size_t(1) << 16);
    if (!Reserve(want) && !Reserve(m_size + n)) return nullptr;
  }
  return m_data + m_size;
}

bool CGrowBuffer::Grow(const void* data, std::size_t n) {
  if (!n) return true;
  char* at = Room(n);
  if (!at) return false;
  std::memcpy(at, data, n);
  m_size += n;
  return true;
}

void CGrowBuffer::Shrink() {
  if (!m_data) return;
  if (m_size == 0) {
    Clear();
    return;
  }
  const std::size_t keep = RoundUp(m_size);
  if (keep >= m_capacity) return;
  void* p = ::mremap(m_data, m_capacity, keep, 0);
  if (p == MAP_FAILED) return;
  m_capacity = keep;
}

void CGrowBuffer::Clear() {
  if (m_data) ::munmap(m_data, m_capacity);
  m_data = nullptr;
  m_size = m_capacity = 0;
}

void CGrowBuffer::Swap(CGrowBuffer& other) noexcept {
  std::swap(m_data, other.m_data);
  std::swap(m_size, other.m_size);
  std::swap(m_capacity, other.m_capacity);
}

// ---- CTextBuffer ------------------------------------------------------------------------------

void CTextBuffer::Reserve(std::size_t bytes) { m_bytes.Reserve(bytes); }

void CTextBuffer::AddLineStart(std::uint64_t byte) {
  const std::uint64_t line = LineCount();  // the number of the line that starts here
  m_lines.Append(&byte, sizeof byte);
  // Every character before byte has been counted when a line start is noted.
  if (line % kCheckpointLines == 0) m_checkpoints.Append(&m_chars, sizeof m_chars);
}

bool CTextBuffer::Append(std::string_view text) {
  const std::uint64_t base = m_bytes.Size();
  if (!m_bytes.Append(text.data(), text.size())) return false;
  if (m_checkpoints.Size() == 0) {
    const std::uint64_t zero = 0;
    m_checkpoints.Append(&zero, sizeof zero);
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  if (m_pendingCr && n) {
    if (s[0] != '\n') AddLineStart(base);
    m_pendingCr = false;
  }
  while (i < n) {
    // Runs of ASCII without a break, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if ((w & kHighs) || HasByte(w, '\n') || HasByte(w, '\r')) break;
      m_chars += 8;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = s[i];
    if (c >= 0x80) {
      m_ascii = false;
      if ((c & 0xC0) != 0x80) ++m_chars;
      ++i;
      continue;
    }
    ++m_chars;
    ++i;
    // The character is counted before a line that starts after it is noted.
    if (c == '\n') {
      AddLineStart(base + i);
    } else if (c == '\r') {
      if (i < n) {
        if (s[i] != '\n') AddLineStart(base + i);
      } else {
        m_pendingCr = true;
      }
    }
  }
  return true;
}

bool CTextBuffer::AppendBreak(char c) {
  if (m_checkpoints.Size() == 0) {
    const std::uint64_t zero = 0;
    m_checkpoints.Append(&zero, sizeof zero);
  }
  // "\r\n" is one break; a "\r" before another "\r" stands alone
  if (m_pendingCr && c == '\r') NoteLoneCr();
  if (!m_bytes.Append(&c, 1)) return false;
  ++m_chars;
  m_pendingCr = c == '\r';
  if (c == '\n') AddLineStart(m_bytes.Size());
  return true;
}

void CTextBuffer::CommitAscii(std::size_t n) {
  if (!n) return;
  if (m_checkpoints.Size() == 0) {
    const std::uint64_t zero = 0;
    m_checkpoints.Append(&zero, sizeof zero);
  }
  const std::uint64_t base = m_bytes.Size();
  m_bytes.Commit(n);
  const char* p = m_bytes.Data() + base;
  if (m_pendingCr) {
    if (p[0] != '\n') AddLineStart(base);
    m_pendingCr = false;
  }
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = NextBreak(p, i, n);
    m_chars += j - i;
    if (j == n) return;
    ++m_chars;  // the break belongs to the line it ends
    if (p[j] == '\n') {
      AddLineStart(base + j + 1);
    } else if (j + 1 < n) {
      if (p[j + 1] != '\n') AddLineStart(base + j + 1);
    } else {
      m_pendingCr = true;
    }
    i = j + 1;
  }
}

void CTextBuffer::Finish() {
  if (m_checkpoints.Size() == 0) {
    const std::uint64_t zero = 0;
    m_checkpoints.Append(&zero, sizeof zero);
  }
  if (m_pendingCr) {
    AddLineStart(m_bytes.Size());
    m_pendingCr = false;
  }
  m_bytes.Shrink();
  m_lines.Shrink();
  m_checkpoints.Shrink();
}

void CTextBuffer::Rewind(const Mark& mark) {
  m_bytes.Truncate(mark.bytes);
  m_lines.Truncate(mark.lines);
  m_checkpoints.Truncate(mark.checkpoints);
  m_chars = mark.chars;
  m_pendingCr = mark.pendingCr;
  m_ascii = mark.ascii;
}

void CTextBuffer::Clear() {
  m_bytes.Clear();
  m_lines.Clear();
  m_checkpoints.Clear();
  m_chars = 0;
  m_pendingCr = false;
  m_ascii = true;
}

std::uint64_t CTextBuffer::LineStart(std::uint64_t line) const {
  if (line == 0) return 0;
  const std::uint64_t count = LineCount();
  if (line >= count) return Size();
  return Starts()[line - 1];
}

std::uint64_t CTextBuffer::LineEnd(std::uint64_t line) const {
  const std::uint64_t count = LineCount();
  if (line + 1 >= count) return Size();
  std::uint64_t end = Starts()[line];  // the next line's start
  const char* p = m_bytes.Data();
  if (end > LineStart(line) && p[end - 1] == '\n') --end;
  if (end > LineStart(line) && p[end - 1] == '\r') --end;
  return end;
}

std::uint64_t CTextBuffer::LineOfByte(std::uint64_t byte) const {
  const std::uint64_t* starts = Starts();
  const std::uint64_t n = LineCount() - 1;
  // The number of starts at or before byte is the line.
  return static_cast<std::uint64_t>(std::upper_bound(starts, starts + n, byte) - starts);
}

std::uint64_t CTextBuffer::CharOfByte(std::uint64_t byte) const {
  byte = std::min<std::uint64_t>(byte, Size());
  if (m_ascii) return byte;
  const std::uint64_t line = LineOfByte(byte);
  const std::uint64_t cp = line / kCheckpointLines;
  std::uint64_t chars = reinterpret_cast<const std::uint64_t*>(m_checkpoints.Data())[cp];
  const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.Data());
  for (std::uint64_t b = LineStart(cp * kCheckpointLines); b < byte; ++b)
    if ((p[b] & 0xC0) != 0x80) ++chars;
  return chars;
}

std::uint64_t CTextBuffer::ByteOfChar(std::uint64_t ch) const {
  if (ch >= m_chars) return Size();
  if (m_ascii) return ch;
  const auto* cps = reinterpret_cast<const std::uint64_t*>(m_checkpoints.Data());
  const std::size_t ncp = m_checkpoints.Size() / sizeof(std::uint64_t);
  // The last checkpoint at or before ch.
  const std::size_t cp = static_cast<std::size_t>(std::upper_bound(cps, cps + ncp, ch) - cps) - 1;
  std::uint64_t chars = cps[cp];
  const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.Data());
  std::uint64_t b = LineStart(cp * kCheckpointLines);
  const std::uint64_t size = Size();
  for (; b < size; ++b) {
    if ((p[b] & 0xC0) != 0x80) {
      if (chars == ch) return b;
      ++chars;
    }
  }
  return size;
}

std::size_t CTextBuffer::MemoryHeld() const {
  return m_bytes.Capacity() + m_lines.Capacity() + m_checkpoints.Capacity();
}
