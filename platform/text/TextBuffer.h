#pragma once
// A large read-only text held once: its UTF-8 bytes and the start of every line, indexed as
// the text is appended. The storage is anonymous memory that grows by remapping, so growing
// never copies the text, and a text handed on moves.
//
// Lines end at "\n", "\r\n" or a lone "\r"; the break belongs to the line it ends. Positions
// are 64-bit: bytes, or characters (code points of the UTF-8 text).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Bytes in memory of their own that grow in place where the system can.
class CGrowBuffer {
 public:
  CGrowBuffer() = default;
  ~CGrowBuffer() { Clear(); }
  CGrowBuffer(CGrowBuffer&& other) noexcept { Swap(other); }
  CGrowBuffer& operator=(CGrowBuffer&& other) noexcept {
    if (this != &other) {
      Clear();
      Swap(other);
    }
    return *this;
  }
  CGrowBuffer(const CGrowBuffer&) = delete;
  CGrowBuffer& operator=(const CGrowBuffer&) = delete;

  // Room for at least bytes in all; false when the system gives none (the buffer is kept).
  bool Reserve(std::size_t bytes);
  // Makes room for n more bytes and returns where they go (null when there is none);
  // Commit(n) then counts what was written there.
  char* Room(std::size_t n);
  void Commit(std::size_t n) { m_size += n; }
  // Drops the bytes past n (n at most the size); the room stays.
  void Truncate(std::size_t n) { m_size = n < m_size ? n : m_size; }
  bool Append(const void* data, std::size_t n) {
    // inline while there is room: the line index appends 8 bytes for every line
    if (n && m_capacity - m_size >= n) {
      std::memcpy(m_data + m_size, data, n);
      m_size += n;
      return true;
    }
    return Grow(data, n);
  }
  // Gives back the room beyond the size.
  void Shrink();
  void Clear();  // releases the memory
  void Swap(CGrowBuffer& other) noexcept;

  char* Data() { return m_data; }
  const char* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  bool Grow(const void* data, std::size_t n);  // Append beyond the room there is

  char* m_data = nullptr;
  std::size_t m_size = 0, m_capacity = 0;
};

class CTextBuffer {
 public:
  CTextBuffer() = default;
  CTextBuffer(CTextBuffer&&) noexcept = default;
  CTextBuffer& operator=(CTextBuffer&&) noexcept = default;
  CTextBuffer(const CTextBuffer&) = delete;
  CTextBuffer& operator=(const CTextBuffer&) = delete;

  // ---- building
  // Room for about that many bytes of text (more is still taken).
  void Reserve(std::size_t bytes);
  // Appends UTF-8 text, whole characters in all (a character may be split between calls).
  // False when memory ran out: the text then ends before this piece.
  bool Append(std::string_view utf8);
  bool Append(char c) { return Append(std::string_view(&c, 1)); }
  // For writers that index as they go (faster than Append): Room gives space for n more
  // bytes at the end (null when there is none); CommitPlain then adds n bytes written there,
  // chars characters holding no line break; AppendBreak adds one "\n" or "\r".
  char* Room(std::size_t n) { return m_bytes.Room(n); }
  void CommitPlain(std::size_t n, std::uint64_t chars) {
    if (!n) return;
    if (m_pendingCr) NoteLoneCr();
    m_bytes.Commit(n);
    m_chars += chars;
    if (chars != n) m_ascii = false;
  }
  bool AppendBreak(char c);
  // Adds n bytes written at Room that are all ASCII, line breaks included.
  void CommitAscii(std::size_t n);
  // Ends the building: a pending lone "\r" ends its line, spare room is given back.
  void Finish();
  // Where the building stands: Rewind drops what was added after the mark was taken (before
  // Finish), for a writer that learns late where its text ends.
  struct Mark {
    std::uint64_t bytes = 0, lines = 0, checkpoints = 0, chars = 0;
    bool pendingCr = false, ascii = true;
  };
  Mark GetMark() const {
    return {m_bytes.Size(), m_lines.Size(), m_checkpoints.Size(), m_chars, m_pendingCr, m_ascii};
  }
  void Rewind(const Mark& mark);
  // An empty text, its memory released.
  void Clear();

  // ---- reading
  std::string_view Bytes() const { return {m_bytes.Data(), m_bytes.Size()}; }
  std::uint64_t Size() const { return m_bytes.Size(); }
  bool Empty() const { return m_bytes.Size() == 0; }
  std::uint64_t CharCount() const { return m_chars; }
  // At least 1: an empty text is one empty line; a text ending in a break has an empty last line.
  std::uint64_t LineCount() const { return m_lines.Size() / sizeof(std::uint64_t) + 1; }
  std::uint64_t LineStart(std::uint64_t line) const;  // byte offset
  // Byte offset where the line's break begins (the text's end for the last line).
  std::uint64_t LineEnd(std::uint64_t line) const;
  std::uint64_t LineOfByte(std::uint64_t byte) const;
  // Character position of a byte offset (of the character holding it) and back.
  std::uint64_t CharOfByte(std::uint64_t byte) const;
  std::uint64_t ByteOfChar(std::uint64_t ch) const;
  // Memory held: the text, the line index and their spare room.
  std::size_t MemoryHeld() const;

 private:
  // Notes that a line starts at byte; m_chars counts the characters before it.
  void AddLineStart(std::uint64_t byte);
  // The "\r" just before the end stands alone: its line ends there.
  void NoteLoneCr() {
    AddLineStart(m_bytes.Size());
    m_pendingCr = false;
  }
  // Line starts after line 0 (which starts at 0).
  const std::uint64_t* Starts() const {
    return reinterpret_cast<const std::uint64_t*>(m_lines.Data());
  }
  // Characters before every kCheckpointLines-th line start (index 0: line 0).
  static constexpr std::uint64_t kCheckpointLines = 256;

  CGrowBuffer m_bytes, m_lines, m_checkpoints;
  std::uint64_t m_chars = 0;
  bool m_pendingCr = false;
  bool m_ascii = true;  // every character one byte: positions need no counting
};
