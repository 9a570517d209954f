#include "admin/connection/LogContent.h"

#include "admin/connection/Command.h"
#include "admin/connection/Records.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

#include <iconv.h>
#include <pthread.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

inline bool Shown(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) ||
         (c >= 0x3000 && c <= 0x9FBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Filtered characters written straight into the text, which indexes its lines as they come.
class Output {
 public:
  explicit Output(CTextBuffer& text) : m_text(text) {}
  // Room for n bytes; null when memory ran out (the text then ends where it is).
  char* Room(std::size_t n) { return m_failed ? nullptr : Check(m_text.Room(n)); }
  void Plain(std::size_t n, std::uint64_t chars) { m_text.CommitPlain(n, chars); }
  // n bytes of ASCII written at Room, line breaks among them.
  void Ascii(std::size_t n) { m_text.CommitAscii(n); }
  void Ascii(char c) {
    if (c == '\n' || c == '\r') {
      if (!m_failed && !m_text.AppendBreak(c)) m_failed = true;
      return;
    }
    if (char* at = Room(1)) {
      *at = c;
      Plain(1, 1);
    }
  }
  // One decoded character, filtered as its UTF-16 code units are.
  void Character(char32_t c) {
    if (c < 0x80) {
      Ascii(Shown(c) ? char(c) : '?');
    } else if (c > 0xFFFF) {
      if (char* at = Room(2)) {
        at[0] = at[1] = '?';  // a surrogate pair: both units are outside the ranges
        Plain(2, 2);
      }
    } else if (Shown(c)) {
      // every shown character beyond ASCII lies above U+0800: three bytes
      if (char* at = Room(3)) {
        at[0] = char(0xE0 | (c >> 12));
        at[1] = char(0x80 | ((c >> 6) & 0x3F));
        at[2] = char(0x80 | (c & 0x3F));
        Plain(3, 1);
      }
    } else {
      Ascii('?');
    }
  }
  bool Failed() const { return m_failed; }
  void SetFailed(bool failed) { m_failed = failed; }

 private:
  char* Check(char* at) {
    if (!at) m_failed = true;
    return at;
  }
  CTextBuffer& m_text;
  bool m_failed = false;
};

// The length of the run of ASCII shown as it stands (0x20 to 0x7E, tab, line feed, carriage
// return) at s, copied to out as it is found.
inline std::size_t CopyShownAscii(const unsigned char* s, std::size_t n, char* out) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(0x20 - 1), above = _mm_set1_epi8(0x7E + 1);
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // bytes of 0x80 and more are negative: they fail the first test
    __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
    ok = _mm_or_si128(ok, _mm_or_si128(_mm_cmpeq_epi8(v, tab),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    const unsigned mask = unsigned(_mm_movemask_epi8(ok));
    if (mask != 0xFFFF) {
      const std::size_t good = std::size_t(__builtin_ctz(~mask));
      std::memcpy(out + i, s + i, good);
      return i + good;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
#endif
  for (; i < n; ++i) {
    const unsigned char c = s[i];
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r')) break;
    out[i] = char(c);
  }
  return i;
}

// UTF-8 with each maximal invalid part of a sequence as one U+FFFD, as the code-page
// converter reads it. Unless final, a sequence cut off by the end is left: the bytes read are
// returned.
std::size_t DecodeUtf8(std::string_view in, Output& out, bool final) {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    // Printable ASCII runs go across whole, copied straight into the text.
    {
      const std::size_t want = std::min<std::size_t>(n - i, std::size_t(1) << 20);
      char* at = out.Room(want);
      if (!at) return n;
      const std::size_t run = CopyShownAscii(s + i, want, at);
      out.Ascii(run);
      i += run;
      if (run == want) continue;
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.Ascii(Shown(c) ? char(c) : '?');
      ++i;
      continue;
    }
    int len;
    char32_t cp, min;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.Character(kReplacement);
      ++i;
      continue;
    }
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      const unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) break;
      if (k == 1 && ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) ||
                     (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F)))
        break;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (k < len && i + k == n && !final) return i;
    if (k < len || cp < min) {
      out.Character(kReplacement);
      i += static_cast<std::size_t>(k);
      continue;
    }
    out.Character(cp);
    i += static_cast<std::size_t>(len);
  }
  return n;
}

// Another code page through iconv, read as the code-page converter reads it: a byte that
// does not convert is one U+FFFD and the reading goes on after it; a sequence cut off at
// the end is one U+FFFD, or, unless final, left (the bytes read are returned).
std::size_t DecodeCodePage(iconv_t cd, std::string_view in, Output& out, bool final) {
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char32_t buf[4096];
  while (left > 0) {
    char* dst = reinterpret_cast<char*>(buf);
    std::size_t room = sizeof buf;
    const std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
    const int error = errno;
    for (const char32_t* p = buf; p < reinterpret_cast<const char32_t*>(dst); ++p)
      out.Character(*p);
    if (r != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error == EINVAL) {
      if (!final) return in.size() - left;
      out.Character(kReplacement);
      return in.size();
    }
    out.Character(kReplacement);
    ++src;
    --left;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return in.size() - left;
}

// What the converter holds back at the end of the text.
void FlushCodePage(iconv_t cd, Output& out) {
  char32_t buf[64];
  char* dst = reinterpret_cast<char*>(buf);
  std::size_t room = sizeof buf;
  ::iconv(cd, nullptr, nullptr, &dst, &room);
  for (const char32_t* p = buf; p < reinterpret_cast<const char32_t*>(dst); ++p) out.Character(*p);
}

bool IsUtf8(const std::string& name) {
  return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

}  // namespace

// A log's content decoded piece by piece as it arrives, giving what one pass over the whole
// gives: the byte-order mark is looked for once three bytes are there, and a character cut
// off at the end of a piece is held until the next one. A mark saves where the decoding
// stands, so that it can go back there and end the text at a point found later. The system
// code pages are single or double byte, without shift states: the converter starts afresh at
// a mark.
class CLogContentDecoder {
  static constexpr std::size_t kHeld = 16;

 public:
  struct Mark {
    CTextBuffer::Mark text;
    char pending[kHeld] = {};
    std::size_t pendingSize = 0;
    int mode = 0;
    bool failed = false;
  };
  explicit CLogContentDecoder(CTextBuffer& text) : m_text(text), m_out(text) {}
  ~CLogContentDecoder() {
    if (m_cd != NoConverter()) ::iconv_close(m_cd);
  }
  CLogContentDecoder(const CLogContentDecoder&) = delete;
  CLogContentDecoder& operator=(const CLogContentDecoder&) = delete;

  Mark Save() const {
    Mark m;
    m.text = m_text.GetMark();
    std::memcpy(m.pending, m_pending, m_pendingSize);
    m.pendingSize = m_pendingSize;
    m.mode = m_mode;
    m.failed = m_out.Failed();
    return m;
  }
  void Restore(const Mark& m) {
    m_text.Rewind(m.text);
    std::memcpy(m_pending, m.pending, m.pendingSize);
    m_pendingSize = m.pendingSize;
    m_mode = m.mode;
    m_out.SetFailed(m.failed);
    if (m_cd != NoConverter()) ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
  }
  // The next n bytes; final: the content ends after them.
  void Feed(const char* p, std::size_t n, bool final) {
    if (m_mode == kUndecided) {
      const std::size_t take = std::min(n, std::size_t{3} - m_pendingSize);
      std::memcpy(m_pending + m_pendingSize, p, take);
      m_pendingSize += take;
      p += take;
      n -= take;
      if (m_pendingSize < 3 && !final) return;
      const bool bom = m_pendingSize == 3 && std::memcmp(m_pending, "\xEF\xBB\xBF", 3) == 0;
      if (bom) m_pendingSize = 0;
      const std::string codePage = platform::SystemCodePage();
      if (bom || IsUtf8(codePage)) {
        m_mode = kUtf8;
      } else {
        if (m_cd == NoConverter()) m_cd = ::iconv_open("UTF-32LE", codePage.c_str());
        // an unknown code page converts to nothing
        m_mode = m_cd == NoConverter() ? kNothing : kCodePage;
      }
    }
    // A held character goes on with the piece's first bytes, read through a small buffer.
    while (m_pendingSize && (n || final)) {
      char joint[2 * kHeld];
      const std::size_t k = std::min(n, kHeld);
      std::memcpy(joint, m_pending, m_pendingSize);
      std::memcpy(joint + m_pendingSize, p, k);
      const std::size_t all = m_pendingSize + k;
      const std::size_t used = Part(joint, all, final && k == n);
      if (used >= m_pendingSize) {
        p += used - m_pendingSize;
        n -= used - m_pendingSize;
        m_pendingSize = 0;
        break;
      }
      p += k;
      n -= k;
      Hold(joint + used, all - used);
    }
    if (!m_pendingSize) {
      const std::size_t used = Part(p, n, final);
      Hold(p + used, n - used);
    }
    if (final && m_mode == kCodePage) FlushCodePage(m_cd, m_out);
  }

 private:
  enum Mode { kUndecided, kUtf8, kCodePage, kNothing };

  // Keeps a cut-off character for the next piece; one longer than any code page's is read as
  // cut off where it stands.
  void Hold(const char* p, std::size_t n) {
    if (n >= kHeld) {
      Part(p, n, true);
      n = 0;
    }
    std::memmove(m_pending, p, n);
    m_pendingSize = n;
  }

  static iconv_t NoConverter() { return reinterpret_cast<iconv_t>(-1); }

  std::size_t Part(const char* p, std::size_t n, bool final) {
    switch (m_mode) {
      case kUtf8: return DecodeUtf8(std::string_view(p, n), m_out, final);
      case kCodePage: return DecodeCodePage(m_cd, std::string_view(p, n), m_out, final);
      default: return n;
    }
  }

  CTextBuffer& m_text;
  Output m_out;
  iconv_t m_cd = NoConverter();
  int m_mode = kUndecided;
  char m_pending[kHeld] = {};
  std::size_t m_pendingSize = 0;
};

void DecodeLogContent(std::string_view bytes, CTextBuffer& text) {
  // UTF-8 never grows under the filter; a code page may, and the text then grows in place.
  text.Reserve(text.Size() + bytes.size());
  CLogContentDecoder decoder(text);
  decoder.Feed(bytes.data(), bytes.size(), true);
  text.Finish();
}

namespace {

constexpr std::string_view kContentStart = "<content>";
constexpr std::string_view kContentEnd = "</content>";
constexpr std::string_view kEndMarker = "</protocol>";

std::wstring AnsiText(std::string_view bytes) {
  const std::string_view s = bytes.substr(0, bytes.find('\0'));
  return AnsiToWide(s.data(), static_cast<int>(s.size()));
}

// The text after tag up to its end tag, or to the end of the part, searched before the
// content and then after it.
bool FindLogTag(std::string_view before, std::string_view after, std::string_view tag,
                std::string_view endTag, std::string_view& found) {
  for (std::string_view part : {before, after}) {
    const std::size_t start = part.find(tag);
    if (start == std::string_view::npos) continue;
    const std::size_t from = start + tag.size();
    std::size_t end = part.find(endTag, from);
    if (end == std::string_view::npos) end = part.size();
    found = part.substr(from, end - from);
    return true;
  }
  return false;
}

// The days, the file list and the file's name, read around the content.
TextOutcome ReadLogTags(std::string_view before, std::string_view after, std::wstring& fileName,
                        std::vector<std::wstring>& fileList, int& logDays) {
  TextOutcome outcome = kTextUnusable;
  std::string_view found;
  if (FindLogTag(before, after, "<logdays>", "</logdays>", found)) {
    logDays = ReadDecimal32(found);
    outcome = kTextSuccess;
  }
  if (FindLogTag(before, after, "<filelist>", "</filelist>", found)) {
    SplitText(AnsiText(found), L';', fileList, true);
    std::stable_sort(fileList.begin(), fileList.end());
    outcome = kTextSuccess;
  }
  if (FindLogTag(before, after, "<filename>", "</filename>", found)) {
    fileName = AnsiText(found);
    outcome = kTextSuccess;
  }
  return outcome;
}

}  // namespace

bool ContentReplyComplete(std::string_view reply) {
  const std::size_t start = reply.find(kContentStart);
  const std::size_t end = reply.rfind(kEndMarker);
  if (end == std::string::npos)
    return start == std::string::npos && reply.find("<protocol/>") != std::string::npos;
  if (start == std::string::npos) return true;
  const std::size_t content = reply.rfind(kContentEnd);
  return content != std::string::npos && content > start && end > content;
}

TextOutcome ReadLogReply(std::string_view reply, std::string& error, std::wstring& fileName,
                         CTextBuffer& content, std::vector<std::wstring>& fileList, int& logDays) {
  if (reply.empty()) return kTextNoReply;
  if (!ContentReplyComplete(reply)) return kTextUnusable;
  std::string_view before = reply, after, bytes;
  bool hasContent = false;
  const std::size_t start = reply.find(kContentStart);
  if (start != std::string_view::npos) {
    const std::size_t from = start + kContentStart.size();
    const std::size_t end = reply.rfind(kContentEnd);
    before = reply.substr(0, start);
    if (end != std::string_view::npos && end >= from) {
      after = reply.substr(end + kContentEnd.size());
      bytes = reply.substr(from, end - from);
      hasContent = true;
    }
  }
  TextOutcome outcome = ReadLogTags(before, after, fileName, fileList, logDays);
  if (hasContent) {
    // decoded straight from the reply into the text that the view takes over
    DecodeLogContent(bytes, content);
    outcome = kTextSuccess;
  }
  if (start == std::string_view::npos) {
    std::string text;
    switch (CheckRequestReply(std::string(reply), text)) {
      case ReplyState::Success: outcome = kTextSuccess; break;
      case ReplyState::Refused:
        error = std::move(text);
        outcome = kTextRefused;
        break;
      default: break;
    }
  }
  return outcome;
}

// ---- the reply read as it arrives ------------------------------------------------------------

namespace {
// Blocks waiting for the decoding before the exchange waits for it in turn: the receive stays
// ahead of the decoding without the queue growing with the reply.
constexpr std::size_t kMaxQueued = 16;
// The last bytes whose tags are known only with the next bytes: "</protocol>" less one.
constexpr std::size_t kTagTail = 10;
}  // namespace

struct CLogReplyStream::Piece {
  std::unique_ptr<char[]> block;  // the piece's bytes, or else in copy
  std::string copy;
  std::size_t size = 0;
  std::uint64_t offset = 0;       // of its first byte in the reply
  CLogContentDecoder::Mark mark;  // the decoding before it
  const char* Data() const { return block ? block.get() : copy.data(); }
  std::uint64_t End() const { return offset + size; }
};

CLogReplyStream::CLogReplyStream(CTextBuffer& text)
    : m_text(text), m_decoder(std::make_unique<CLogContentDecoder>(text)) {}

CLogReplyStream::~CLogReplyStream() { Stop(); }

void CLogReplyStream::Take(std::unique_ptr<char[]>& block, std::size_t n) {
  std::unique_ptr<char[]> fresh;
  bool here = false;
  {
    std::unique_lock<std::mutex> g(m_lock);
    if (m_thread.joinable()) m_room.wait(g, [&] { return m_queue.size() < kMaxQueued; });
    m_queue.emplace_back(std::move(block), n);
    if (!m_free.empty()) {
      fresh = std::move(m_free.back());
      m_free.pop_back();
    }
    // a reply of one block is read where Finish is called, without a thread
    if (!m_thread.joinable() && !m_inline && m_queue.size() > 1) {
      try {
        m_thread = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        m_inline = true;  // no thread to be had: the exchange decodes as it goes
      }
    }
    here = m_inline;
  }
  if (here) {
    Drain();
  } else {
    m_wake.notify_one();
  }
  if (!fresh) fresh.reset(new char[kReplyBlockBytes]);
  block = std::move(fresh);
}

void CLogReplyStream::Drain() {
  for (;;) {
    std::pair<std::unique_ptr<char[]>, std::size_t> item;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_queue.empty()) return;
      item = std::move(m_queue.front());
      m_queue.pop_front();
    }
    Guarded(std::move(item.first), item.second);
  }
}

void CLogReplyStream::Guarded(std::unique_ptr<char[]> block, std::size_t n) {
  try {
    Process(std::move(block), n);
  } catch (const std::bad_alloc&) {
    m_failed = true;  // the reply cannot be read: it counts as unusable
  }
}

void CLogReplyStream::Run() {
  ::pthread_setname_np(::pthread_self(), kDecodingThreadName);
  for (;;) {
    std::pair<std::unique_ptr<char[]>, std::size_t> item;
    {
      std::unique_lock<std::mutex> g(m_lock);
      m_busy = false;
      m_idle.notify_all();
      m_wake.wait(g, [&] { return !m_queue.empty() || m_stop; });
      if (m_queue.empty()) return;
      item = std::move(m_queue.front());
      m_queue.pop_front();
      m_busy = true;
    }
    m_room.notify_one();
    Guarded(std::move(item.first), item.second);
  }
}

void CLogReplyStream::Stop() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
  m_stop = false;
  Drain();
}

void CLogReplyStream::Reset() {
  {
    std::unique_lock<std::mutex> g(m_lock);
    for (auto& item : m_queue) m_free.push_back(std::move(item.first));
    m_queue.clear();
    // once the thread waits, the decoding's state is this thread's until the next block
    m_idle.wait(g, [&] { return !m_busy; });
  }
  m_room.notify_one();
  Clean();
  m_text.Clear();
}

void CLogReplyStream::Abandon() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& item : m_queue) m_free.push_back(std::move(item.first));
    m_queue.clear();
  }
  Stop();
  Clean();
  m_text.Clear();
}

void CLogReplyStream::Give(std::unique_ptr<char[]> block) {
  if (!block) return;
  std::lock_guard<std::mutex> g(m_lock);
  m_free.push_back(std::move(block));
}

void CLogReplyStream::Clean() {
  for (Piece& p : m_kept) Give(std::move(p.block));
  m_kept.clear();
  m_total = 0;
  m_inContent = false;
  m_before.clear();
  m_before.shrink_to_fit();
  m_decoder = std::make_unique<CLogContentDecoder>(m_text);
  m_tailSize = 0;
  m_lastClose = m_lastEnd = kNone;
  m_failed = false;
}

void CLogReplyStream::Process(std::unique_ptr<char[]> block, std::size_t n) {
  const std::uint64_t base = m_total;
  m_total += n;
  if (m_inContent) {
    Content(std::move(block), {}, n, base);
    return;
  }
  // "<content>" may be split between blocks
  const std::size_t from = m_before.size() >= 8 ? m_before.size() - 8 : 0;
  m_before.append(block.get(), n);
  Give(std::move(block));
  const std::size_t at = m_before.find(kContentStart, from);
  if (at == std::string::npos) return;
  m_inContent = true;
  std::string rest = m_before.substr(at + kContentStart.size());
  m_before.resize(at);
  const std::size_t size = rest.size();
  if (size) Content(nullptr, std::move(rest), size, at + kContentStart.size());
}

void CLogReplyStream::Content(std::unique_ptr<char[]> block, std::string copy, std::size_t n,
                              std::uint64_t offset) {
  Piece piece;
  piece.block = std::move(block);
  piece.copy = std::move(copy);
  piece.size = n;
  piece.offset = offset;
  piece.mark = m_decoder->Save();
  ScanTags(piece.Data(), n, offset);
  m_decoder->Feed(piece.Data(), n, false);
  m_kept.push_back(std::move(piece));
  // A piece is let go once neither the last "</content>" nor a tag still unknown lies in it:
  // the content's end is at that close or beyond.
  std::size_t drop = 0;
  while (drop + 1 < m_kept.size()) {
    const Piece& front = m_kept[drop];
    if (m_lastClose != kNone && m_lastClose < front.End()) break;
    if (front.End() + kTagTail > m_total) break;
    ++drop;
  }
  for (std::size_t i = 0; i < drop; ++i) Give(std::move(m_kept[i].block));
  m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(drop));
}

void CLogReplyStream::CheckTag(const char* p, std::size_t n, std::uint64_t at) {
  if (n >= kContentEnd.size() && std::memcmp(p, kContentEnd.data(), kContentEnd.size()) == 0)
    m_lastClose = at;
  else if (n >= kEndMarker.size() && std::memcmp(p, kEndMarker.data(), kEndMarker.size()) == 0)
    m_lastEnd = at;
}

// Finds "</content>" and "</protocol>" in the content's bytes (p at offset base of the reply):
// each "</" with the whole longer tag's room after it; those nearer the end are looked at with
// the next piece, or at the end.
void CLogReplyStream::ScanTags(const char* p, std::size_t n, std::uint64_t base) {
  const std::size_t need = kEndMarker.size();
  if (m_tailSize) {
    char joint[2 * 16];
    const std::size_t t = m_tailSize, h = std::min(n, need);
    std::memcpy(joint, m_tail, t);
    std::memcpy(joint + t, p, h);
    for (std::size_t q = 0; q < t && q + need <= t + h; ++q)
      if (joint[q] == '<') CheckTag(joint + q, t + h - q, base - t + q);
  }
  if (n >= need) {
    const std::size_t last = n - need;  // the last start with room after it
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/');
    for (; i + 17 <= n; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      unsigned m = unsigned(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, open), _mm_cmpeq_epi8(b, slash))));
      while (m) {
        const std::size_t j = i + std::size_t(__builtin_ctz(m));
        if (j <= last) CheckTag(p + j, n - j, base + j);
        m &= m - 1;
      }
    }
#endif
    for (; i <= last; ++i)
      if (p[i] == '<' && p[i + 1] == '/') CheckTag(p + i, n - i, base + i);
  }
  if (n >= kTagTail) {
    std::memcpy(m_tail, p + n - kTagTail, kTagTail);
    m_tailSize = kTagTail;
  } else {
    const std::size_t keep = std::min(kTagTail - n, m_tailSize);
    std::memmove(m_tail, m_tail + m_tailSize - keep, keep);
    std::memcpy(m_tail + keep, p, n);
    m_tailSize = keep + n;
  }
}

TextOutcome CLogReplyStream::Finish(std::string& error, std::wstring& fileName,
                                    std::vector<std::wstring>& fileList, int& logDays) {
  Stop();
  if (m_failed) {
    Clean();
    m_text.Clear();
    return kTextUnusable;
  }
  if (!m_inContent) {
    // no content: the whole reply is at hand
    const std::string reply = std::move(m_before);
    Clean();
    return ReadLogReply(reply, error, fileName, m_text, fileList, logDays);
  }
  // the last bytes' tags: only "</content>" fits there
  for (std::size_t q = 0; q + kContentEnd.size() <= m_tailSize; ++q)
    CheckTag(m_tail + q, m_tailSize - q, m_total - m_tailSize + q);
  const bool complete = m_lastClose != kNone && m_lastEnd != kNone && m_lastEnd > m_lastClose;
  TextOutcome outcome = kTextUnusable;
  if (!complete) {
    m_text.Clear();
  } else {
    // The content ends at the last close: the decoding goes back to the piece it lies in and
    // reads that piece again up to there, as the content's end.
    std::size_t k = 0;
    while (k + 1 < m_kept.size() && m_kept[k].End() <= m_lastClose) ++k;
    const Piece& piece = m_kept[k];
    m_decoder->Restore(piece.mark);
    m_decoder->Feed(piece.Data(), static_cast<std::size_t>(m_lastClose - piece.offset), true);
    m_text.Finish();
    std::string after;
    const std::uint64_t from = m_lastClose + kContentEnd.size();
    for (std::size_t i = k; i < m_kept.size(); ++i) {
      const Piece& p = m_kept[i];
      if (p.End() <= from) continue;
      const std::uint64_t at = std::max(from, p.offset);
      after.append(p.Data() + (at - p.offset), static_cast<std::size_t>(p.End() - at));
    }
    ReadLogTags(m_before, after, fileName, fileList, logDays);
    outcome = kTextSuccess;
  }
  Clean();
  return outcome;
}
