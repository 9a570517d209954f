#include "shared/markup/XmlDB.h"

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum : uint8_t {
  kWs = 1,          // space, tab, LF, CR
  kNameEnd = 2,     // ends a tag name: white space, "/", ">", NUL
  kTagStop = 4,     // interesting inside a start tag: ">", quotes, NUL
  kTextStop = 8,    // ends a text node: "<", ">", NUL
  kNameStart = 16,  // may begin an element name
  kTokDelim = 32,   // ends a name token
  kAttrStop = 64,   // ends an attribute token that is not a value
};

struct CharTable {
  uint8_t c[256] = {};
  constexpr CharTable() {
    for (int i = 0; i < 256; ++i) {
      uint8_t v = 0;
      bool ws = i == ' ' || i == '\t' || i == '\n' || i == '\r';
      if (ws) v |= kWs;
      if (ws || i == '/' || i == '>' || i == 0) v |= kNameEnd;
      if (i == '>' || i == '"' || i == '\'' || i == 0) v |= kTagStop;
      if (i == '<' || i == '>' || i == 0) v |= kTextStop;
      if ((i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i == '_' || i == ':' || i >= 128)
        v |= kNameStart;
      if (ws || i == '<' || i == '>' || i == '=' || i == '\\' || i == '/' || i == '?' || i == '!' ||
          i == 0)
        v |= kTokDelim;
      if (ws || i == '=' || i == '>' || i == '/' || i == '?' || i == 0) v |= kAttrStop;
      c[i] = v;
    }
  }
};
constexpr CharTable kTable;
inline uint8_t Cls(unsigned char b) { return kTable.c[b]; }
inline bool IsWs(unsigned char b) { return Cls(b) & kWs; }

// Byte classes of the attribute scan.
enum : uint8_t {
  aWs = 1,           // space, tab, LF, CR
  aNameStop = 2,     // ends a name token: white space, "=", ">", "/", "?", NUL
  aValueStop = 4,    // ends an unquoted value: white space, ">", NUL
  aDq = 8,           // ends a double-quoted value: the quote, NUL
  aSq = 16,          // ends a single-quoted value: the quote, NUL
  aAmp = 32,         // "&": the token needs decoding
  aBracket = 64,     // "[" or "]": the name match treats them specially
  aWantedEnd = 128,  // where a wanted name's compared part ends: space, "=", "/", "[", "]", NUL
};

struct AttrCharTable {
  uint8_t c[256] = {};
  constexpr AttrCharTable() {
    for (int i = 0; i < 256; ++i) {
      uint8_t v = 0;
      bool ws = i == ' ' || i == '\t' || i == '\n' || i == '\r';
      if (ws) v |= aWs;
      if (ws || i == '=' || i == '>' || i == '/' || i == '?' || i == 0) v |= aNameStop;
      if (ws || i == '>' || i == 0) v |= aValueStop;
      if (i == '"' || i == 0) v |= aDq;
      if (i == '\'' || i == 0) v |= aSq;
      if (i == '&') v |= aAmp;
      if (i == '[' || i == ']') v |= aBracket;
      if (i == ' ' || i == '=' || i == '/' || i == '[' || i == ']' || i == 0) v |= aWantedEnd;
      c[i] = v;
    }
  }
};
constexpr AttrCharTable kAttrTable;
inline uint8_t ACls(char b) { return kAttrTable.c[static_cast<unsigned char>(b)]; }

std::string At(int64_t offset) { return " at offset " + std::to_string(offset); }

// The readers' hot functions start on a cache line: where an unrelated change moves them
// within one, their loops cost up to a sixth more.
#define kAligned __attribute__((aligned(64)))

// Name match: the token equals the first n bytes of the wanted name, and the wanted name's
// byte at n is NUL or one of space, "=", "/", "[", "]".
inline bool NameMatch(const char* tok, int32_t tokLen, const char* wanted, int32_t wantedLen) {
  if (tokLen > wantedLen) return false;
  for (int32_t i = 0; i < tokLen; ++i)
    if (tok[i] != wanted[i]) return false;
  if (tokLen == wantedLen) return true;
  char c = wanted[tokLen];
  return c == 0 || c == ' ' || c == '=' || c == '/' || c == '[' || c == ']';
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// End of the text at offset q: NUL in the string, or past the limit.
inline int32_t SkipWs(const char* t, int32_t q) {
  while (IsWs(static_cast<unsigned char>(t[q]))) ++q;
  return q;
}

}  // namespace

// The attributes of a start tag as the attribute scan reads it, kept for the tag last read so
// that a series of reads scans the tag once.
struct CXmlDB::AttrCache {
  struct Attr {
    uint64_t key;  // first (up to) 8 bytes of the name, zero-padded
    int32_t nameStart;
    int32_t nameLen;
    int32_t valueStart;  // what a read by name returns: the value, or the name when it has none
    int32_t valueEnd;    // last byte, inclusive
    bool isValue;
    bool quoted;
    bool decode;  // that token holds "&"
  };
  uint64_t generation = 0;
  int32_t from = -1, limit = -1;
  int32_t record = -1;         // the element last read (valid with the generation)
  const char* base = nullptr;  // the offsets below are into this text
  std::string copy;            // the start tag, when it lies across two text pieces
  std::vector<Attr> attrs;
  int32_t insertAt = 0;      // just after the last token before the end of the tag
  bool brackets = false;     // some name holds "[" or "]": names need the full name match
  bool distinct = true;      // no two names alike (not tracked past 32 names)
  mutable int32_t hint = 0;  // where the next read by name looks first
};
using TagAttr = CXmlDB::AttrCache::Attr;

// ---------------------------------------------------------------------------------------
// Text pieces: after the first edit the text lives in pieces of a few kilobytes, in text
// order, with a Fenwick tree over their lengths. A record in the text belongs to the piece
// holding its "<" and keeps its start relative to that piece; each piece lists its records
// by start. A splice rewrites one piece and shifts the records listed after the splice in it;
// everything after that piece moves by the tree alone.

namespace {
std::atomic<int32_t> g_pieceSize{0};
constexpr int32_t kDefaultPieceSize = 4096;
}  // namespace

void CXmlDB::SetTextPieceSize(int32_t bytes) { g_pieceSize = bytes > 0 ? bytes : 0; }

struct CXmlDB::TextPieces {
  struct Piece {
    std::string text;
    std::vector<int32_t> recs;  // records starting here, by start
  };
  std::vector<Piece*> byId;  // null: a free id
  std::vector<int32_t> freeIds;
  std::vector<int32_t> order;     // piece ids in text order
  std::vector<int32_t> posOf;     // piece id -> index in order
  std::vector<int32_t> tree;      // Fenwick tree of piece lengths by order index (1-based)
  std::vector<int32_t> recPiece;  // record -> piece id; -1: its start is an absolute offset
  int32_t total = 0;
  int32_t target = kDefaultPieceSize;  // size of the pieces a long text is cut into
  int32_t maxLen = 2 * kDefaultPieceSize;
  int32_t minLen = kDefaultPieceSize / 4;
  int32_t topBit = 1;

  TextPieces() {
    int32_t s = g_pieceSize.load();
    if (s > 0) {
      target = s;
      maxLen = s * 2;
      minLen = s / 4;
    }
  }
  ~TextPieces() {
    for (Piece* p : byId) delete p;
  }
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;

  int32_t NewPiece() {
    if (!freeIds.empty()) {
      int32_t id = freeIds.back();
      freeIds.pop_back();
      byId[size_t(id)] = new Piece;
      return id;
    }
    byId.push_back(new Piece);
    return int32_t(byId.size()) - 1;
  }
  void FreePiece(int32_t id) {
    delete byId[size_t(id)];
    byId[size_t(id)] = nullptr;
    freeIds.push_back(id);
  }
  Piece& P(int32_t id) const { return *byId[size_t(id)]; }
  int32_t Len(int32_t id) const { return int32_t(byId[size_t(id)]->text.size()); }
  bool IsLast(int32_t id) const { return posOf[size_t(id)] == int32_t(order.size()) - 1; }
  int32_t NextOf(int32_t id) const {
    size_t i = size_t(posOf[size_t(id)]) + 1;
    return i < order.size() ? order[i] : -1;
  }

  // After pieces were added, removed or moved: positions and the tree again, O(pieces).
  void Rebuild() {
    if (posOf.size() < byId.size()) posOf.resize(byId.size(), -1);
    const size_t m = order.size();
    tree.assign(m + 1, 0);
    for (size_t i = 0; i < m; ++i) {
      posOf[size_t(order[i])] = int32_t(i);
      tree[i + 1] += Len(order[i]);
      size_t up = (i + 1) + ((i + 1) & (~(i + 1) + 1));
      if (up <= m) tree[up] += tree[i + 1];
    }
    topBit = 1;
    while (size_t(topBit) * 2 <= m) topBit *= 2;
  }
  void Add(int32_t index, int32_t d) {
    for (size_t i = size_t(index) + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += d;
  }
  // Bytes before the piece at this index.
  int32_t Before(int32_t index) const {
    int32_t s = 0;
    for (size_t i = size_t(index); i > 0; i -= i & (~i + 1)) s += tree[i];
    return s;
  }
  int32_t StartOfPiece(int32_t id) const { return Before(posOf[size_t(id)]); }
  // The piece holding byte x and x within it; at or past the end, the last piece.
  int32_t Find(int32_t x, int32_t& local) const {
    size_t pos = 0;
    int32_t rem = x;
    const size_t m = order.size();
    for (size_t step = size_t(topBit); step; step >>= 1) {
      if (pos + step <= m && tree[pos + step] <= rem) {
        pos += step;
        rem -= tree[pos];
      }
    }
    if (pos >= m) {
      int32_t id = order[m - 1];
      local = Len(id) + rem;
      return id;
    }
    local = rem;
    return order[pos];
  }

  void SetRecPiece(int32_t rec, int32_t id) {
    if (size_t(rec) >= recPiece.size()) recPiece.resize(size_t(rec) + 1 + recPiece.size() / 2, -1);
    recPiece[size_t(rec)] = id;
  }
  int32_t PieceOf(int32_t rec) const {
    return size_t(rec) < recPiece.size() ? recPiece[size_t(rec)] : -1;
  }

  // Appends the piece after `id` in order to it.
  void MergeNext(int32_t id, PosArray& pos) {
    const int32_t nid = NextOf(id);
    Piece& a = P(id);
    Piece& b = P(nid);
    const int32_t base = int32_t(a.text.size());
    a.text += b.text;
    for (int32_t r : b.recs) {
      pos[r].start += base;
      recPiece[size_t(r)] = id;
    }
    a.recs.insert(a.recs.end(), b.recs.begin(), b.recs.end());
    order.erase(order.begin() + posOf[size_t(id)] + 1);
    FreePiece(nid);
    for (size_t i = size_t(posOf[size_t(id)]) + 1; i < order.size(); ++i)
      posOf[size_t(order[i])] = int32_t(i);
  }

  // Cuts a piece longer than maxLen into pieces of about `target` bytes.
  void Split(int32_t id, PosArray& pos) {
    const int32_t len = Len(id);
    const int32_t n = (len + target - 1) / target;
    if (n < 2) return;
    std::vector<int32_t> ids{id};
    for (int32_t k = 1; k < n; ++k) ids.push_back(NewPiece());
    std::string all;
    all.swap(P(id).text);
    std::vector<int32_t> recs;
    recs.swap(P(id).recs);
    size_t ri = 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t from = int32_t(int64_t(len) * k / n), to = int32_t(int64_t(len) * (k + 1) / n);
      Piece& dst = P(ids[size_t(k)]);
      dst.text.assign(all, size_t(from), size_t(to - from));
      for (; ri < recs.size() && pos[recs[ri]].start < to; ++ri) {
        const int32_t r = recs[ri];
        pos[r].start -= from;
        recPiece[size_t(r)] = ids[size_t(k)];
        dst.recs.push_back(r);
      }
    }
    const size_t at = size_t(posOf[size_t(id)]) + 1;
    order.insert(order.begin() + ptrdiff_t(at), ids.begin() + 1, ids.end());
  }
};

int32_t CXmlDB::DocSize() const { return pieces_ ? pieces_->total : int32_t(TextSize()); }

int32_t CXmlDB::StartOf(int32_t i) const {
  if (!pieces_) return pos_[i].start;
  const int32_t id = pieces_->PieceOf(i);
  return id < 0 ? pos_[i].start : pieces_->StartOfPiece(id) + pos_[i].start;
}

const char* CXmlDB::TextRun(int32_t offset, int32_t len, std::string& scratch) const {
  if (!pieces_) return Text() + offset;
  int32_t local;
  int32_t id = pieces_->Find(offset, local);
  const std::string& text = pieces_->P(id).text;
  if (local + len < int32_t(text.size()) ||
      (local + len == int32_t(text.size()) && pieces_->IsLast(id)))
    return text.c_str() + local;
  // The run and the byte after it, copied out of the pieces they lie in.
  scratch.clear();
  int32_t want = len + 1;
  while (id >= 0 && want > 0) {
    const std::string& t = pieces_->P(id).text;
    if (local < int32_t(t.size())) {
      const int32_t n = std::min(want, int32_t(t.size()) - local);
      scratch.append(t, size_t(local), size_t(n));
      want -= n;
    }
    local = 0;
    id = pieces_->NextOf(id);
  }
  if (want > 1) scratch.append(size_t(want - 1), '\0');  // past the end of the text
  return scratch.c_str();
}

const char* CXmlDB::TagText(int32_t i, std::string& scratch) const {
  const int32_t len = pos_[i].StartTagLen();
  if (!pieces_) return Text() + pos_[i].start;
  const int32_t id = pieces_->PieceOf(i);
  if (id >= 0) {
    const std::string& text = pieces_->P(id).text;
    const int32_t local = pos_[i].start;
    if (local + len < int32_t(text.size()) ||
        (local + len == int32_t(text.size()) && pieces_->IsLast(id)))
      return text.c_str() + local;
  }
  return TextRun(StartOf(i), len, scratch);
}

unsigned char CXmlDB::ByteAt(int32_t offset) const {
  if (offset >= DocSize()) return 0;
  if (!pieces_) return static_cast<unsigned char>(Text()[offset]);
  int32_t local;
  int32_t id = pieces_->Find(offset, local);
  return static_cast<unsigned char>(pieces_->P(id).text[size_t(local)]);
}

int32_t CXmlDB::SkipWsAt(int32_t offset) const {
  if (!pieces_) return SkipWs(Text(), offset);
  if (offset >= pieces_->total) return offset;
  int32_t local;
  int32_t id = pieces_->Find(offset, local);
  int32_t q = offset;
  while (id >= 0) {
    const std::string& t = pieces_->P(id).text;
    const int32_t n = int32_t(t.size());
    while (local < n && IsWs(static_cast<unsigned char>(t[size_t(local)]))) {
      ++local;
      ++q;
    }
    if (local < n) break;
    local = 0;
    id = pieces_->NextOf(id);
  }
  return q;
}

void CXmlDB::Flatten() const {
  flatValid_ = true;
  if (!pieces_) return;
  doc_.clear();
  doc_.reserve(size_t(pieces_->total));
  for (int32_t id : pieces_->order) doc_ += pieces_->P(id).text;
}

void CXmlDB::DropPieces() {
  if (!pieces_) return;
  if (!flatValid_) Flatten();
  delete pieces_;
  pieces_ = nullptr;
}

void CXmlDB::ForgetPieces() {
  delete pieces_;
  pieces_ = nullptr;
  flatValid_ = true;
  ext_ = nullptr;
  extLen_ = 0;
  keeper_.reset();
}

// The caller's buffer stays held until the text is replaced: views of it taken before, and
// arguments of the edit under way that lie in it, stay valid.
void CXmlDB::Own() const {
  if (!ext_) return;
  doc_.assign(ext_, size_t(extLen_));
  ext_ = nullptr;
  extLen_ = 0;
}

void CXmlDB::ToPieces() {
  Own();
  auto* tp = new TextPieces;
  const int32_t len = int32_t(TextSize());
  const int32_t n = len > tp->target ? (len + tp->target - 1) / tp->target : 1;
  std::vector<int32_t> bounds(size_t(n) + 1);
  for (int32_t k = 0; k <= n; ++k) bounds[size_t(k)] = int32_t(int64_t(len) * k / n);
  for (int32_t k = 0; k < n; ++k) {
    int32_t id = tp->NewPiece();
    tp->order.push_back(id);
    tp->P(id).text.assign(doc_, size_t(bounds[size_t(k)]),
                          size_t(bounds[size_t(k) + 1] - bounds[size_t(k)]));
  }
  tp->total = len;
  tp->recPiece.assign(size_t(pos_.Allocated()), -1);
  const size_t guess = size_t(nextFree_) / size_t(n) + 8;
  for (int32_t id : tp->order) tp->P(id).recs.reserve(guess);
  // Every record in the text, by index: those of the parse or copy that are not removed
  // (later ones belong to the edit under way). After a parse that is text order, so the
  // piece index only moves on; any other order is sorted out below.
  bool sorted = true;
  int32_t k = 0, prev = -1;
  for (int32_t x = 1; x < settled_; ++x) {
    if (pos_[x].flags & Removed) continue;
    const int32_t s = pos_[x].start;
    if (s <= prev) sorted = false;
    prev = s;
    if (s < bounds[size_t(k)]) {
      k = int32_t(std::upper_bound(bounds.begin(), bounds.end() - 1, s) - bounds.begin()) - 1;
      if (k < 0) k = 0;
    }
    while (k + 1 < n && s >= bounds[size_t(k) + 1]) ++k;
    pos_[x].start = s - bounds[size_t(k)];
    const int32_t id = tp->order[size_t(k)];
    tp->recPiece[size_t(x)] = id;
    tp->P(id).recs.push_back(x);
  }
  if (!sorted)
    for (int32_t id : tp->order) {
      auto& recs = tp->P(id).recs;
      std::sort(recs.begin(), recs.end(),
                [&](int32_t a, int32_t b) { return pos_[a].start < pos_[b].start; });
    }
  tp->Rebuild();
  pieces_ = tp;
  // doc_ still holds the text until the first splice.
}

// A record that went into the text at `offset`.
void CXmlDB::Place(int32_t rec, int32_t offset) {
  if (!pieces_) {
    pos_[rec].start = offset;
    return;
  }
  int32_t local;
  const int32_t id = pieces_->Find(offset, local);
  pos_[rec].start = local;
  pieces_->SetRecPiece(rec, id);
  auto& recs = pieces_->P(id).recs;
  auto at = recs.end();  // new records mostly go near records just moved on
  while (at != recs.begin() && pos_[*(at - 1)].start > local) --at;
  recs.insert(at, rec);
}

void CXmlDB::ReplaceText(int32_t offset, int32_t count, std::string_view text) {
  generation_ = NextGeneration();
  if (!pieces_) ToPieces();
  TextPieces& tp = *pieces_;
  flatValid_ = false;
  int32_t local;
  const int32_t id = tp.Find(offset, local);
  bool moved = false;
  while (local + count > tp.Len(id) && tp.NextOf(id) >= 0) {
    tp.MergeNext(id, pos_);
    moved = true;
  }
  TextPieces::Piece& pc = tp.P(id);
  const int32_t pieceStart = offset - local;
  const int32_t d = int32_t(text.size()) - count;
  // From the piece's end back: the records after the replaced range move by d; those inside
  // it leave the text and keep the offset they had.
  const int32_t stop = local + count;
  auto hi = pc.recs.end();
  while (hi != pc.recs.begin() && pos_[*(hi - 1)].start >= stop) {
    --hi;
    pos_[*hi].start += d;
  }
  auto lo = hi;
  while (lo != pc.recs.begin() && pos_[*(lo - 1)].start >= local) {
    --lo;
    pos_[*lo].start += pieceStart;
    tp.recPiece[size_t(*lo)] = -1;
  }
  pc.recs.erase(lo, hi);
  pc.text.replace(size_t(local), size_t(count), text.data(), text.size());
  tp.total += d;
  const int32_t len = int32_t(pc.text.size());
  if (len > tp.maxLen) {
    tp.Split(id, pos_);
    moved = true;
  } else if ((len < tp.minLen || len == 0) && tp.order.size() > 1) {
    int32_t keep = id;  // the piece that holds the splice after the merge
    if (tp.NextOf(id) >= 0) {
      tp.MergeNext(id, pos_);
    } else {
      keep = tp.order[size_t(tp.posOf[size_t(id)]) - 1];
      tp.MergeNext(keep, pos_);
    }
    moved = true;
    if (tp.Len(keep) > tp.maxLen) tp.Split(keep, pos_);
  }
  if (moved)
    tp.Rebuild();
  else
    tp.Add(tp.posOf[size_t(id)], d);
}

// ---------------------------------------------------------------------------------------
// Position array

CXmlDB::PosArray::~PosArray() { Release(); }

void CXmlDB::PosArray::Release() {
  if (segs_) {
    for (int32_t i = 0; i < tableCap_; ++i) std::free(segs_[i]);
    std::free(segs_);
  }
  segs_ = nullptr;
  allocated_ = 0;
  tableCap_ = 0;
  lastCap_ = 0;
}

bool CXmlDB::PosArray::Grow(int32_t wanted, int32_t inUse) {
  int64_t w = wanted;
  if (w == 0) {
    w = int64_t(inUse) + inUse / 2;
    if (w <= allocated_) w = int64_t(allocated_) + 1;  // 1.5 x 1 would never grow
  }
  if (allocated_ >= w) return true;
  int64_t curLast = allocated_ ? (int64_t(allocated_) - 1) >> SegmentBits : 0;
  int64_t target = (w - 1) >> SegmentBits;
  if (target > curLast + 1) {
    target = curLast + 1;
    w = (curLast + 2) * SegmentSize;
  }
  if (w > 0x7FFFFFF0) return false;
  if (target >= tableCap_) {
    int64_t cap = target * 2 + 4;
    auto** t = static_cast<ElemRecord**>(std::realloc(segs_, size_t(cap) * sizeof(ElemRecord*)));
    if (!t) return false;
    for (int64_t i = tableCap_; i < cap; ++i) t[i] = nullptr;
    segs_ = t;
    tableCap_ = int32_t(cap);
  }
  if (target > curLast || allocated_ == 0) {
    // The last segment (or segment 0 when nothing exists) must be full before a new one.
    if (target > curLast && (allocated_ == 0 || lastCap_ < SegmentSize)) {
      auto* s =
          static_cast<ElemRecord*>(std::realloc(segs_[curLast], SegmentSize * sizeof(ElemRecord)));
      if (!s) return false;
      segs_[curLast] = s;
    }
  }
  int32_t count = int32_t(w - target * SegmentSize);
  // Past the first segment a document is large: give the segment its full room at once, so
  // the growth steps inside it copy nothing. Untouched room costs no pages.
  int32_t phys = target >= 1 ? SegmentSize : count;
  bool fits = target == curLast && allocated_ > 0 && count <= lastCap_;
  if (!fits) {
    auto* s =
        static_cast<ElemRecord*>(std::realloc(segs_[target], size_t(phys) * sizeof(ElemRecord)));
    if (!s) return false;
    segs_[target] = s;
    lastCap_ = phys;
  }
  allocated_ = int32_t(w);
  return true;
}

void CXmlDB::PosArray::CopyFrom(const PosArray& src, int32_t inUse) {
  Release();
  int32_t n = inUse < 8 ? 8 : inUse;
  if (n > src.allocated_ && src.allocated_ >= inUse) n = src.allocated_ > 8 ? src.allocated_ : n;
  int32_t segCount = ((n - 1) >> SegmentBits) + 1;
  segs_ = static_cast<ElemRecord**>(std::calloc(size_t(segCount), sizeof(ElemRecord*)));
  if (!segs_) return;
  tableCap_ = segCount;
  for (int32_t sIdx = 0; sIdx < segCount; ++sIdx) {
    int32_t first = sIdx * SegmentSize;
    int32_t cnt = (sIdx == segCount - 1) ? n - first : SegmentSize;
    segs_[sIdx] = static_cast<ElemRecord*>(std::calloc(size_t(cnt), sizeof(ElemRecord)));
    if (!segs_[sIdx]) {
      Release();
      return;
    }
    int32_t have = src.allocated_ - first;
    if (have > cnt) have = cnt;
    if (inUse - first < have) have = inUse - first;
    if (have > 0) std::memcpy(segs_[sIdx], src.segs_[sIdx], size_t(have) * sizeof(ElemRecord));
    lastCap_ = cnt;
  }
  allocated_ = n;
}

int32_t CXmlDB::PosArray::Capacity() const {
  return allocated_ ? ((allocated_ - 1) >> SegmentBits) * SegmentSize + lastCap_ : 0;
}

void CXmlDB::PosArray::Trim(int32_t keep) {
  if (keep < 8) keep = 8;
  if (keep >= Capacity()) return;
  if (keep > allocated_) keep = allocated_;
  int32_t target = (keep - 1) >> SegmentBits;
  int32_t last = (allocated_ - 1) >> SegmentBits;
  for (int32_t i = target + 1; i <= last; ++i) {
    std::free(segs_[i]);
    segs_[i] = nullptr;
  }
  size_t count = size_t(keep - target * SegmentSize);
  if (auto* seg =
          static_cast<ElemRecord*>(std::realloc(segs_[target], count * sizeof(ElemRecord)))) {
    segs_[target] = seg;
    allocated_ = keep;
    lastCap_ = int32_t(count);
  } else {
    if (target < last) lastCap_ = SegmentSize;
    int64_t end = int64_t(target + 1) * SegmentSize;
    if (end < allocated_) allocated_ = int32_t(end);
  }
}

void CXmlDB::PosArray::Swap(PosArray& other) noexcept {
  std::swap(segs_, other.segs_);
  std::swap(allocated_, other.allocated_);
  std::swap(tableCap_, other.tableCap_);
  std::swap(lastCap_, other.lastCap_);
}

size_t CXmlDB::PosArray::BytesHeld() const {
  if (!allocated_) return size_t(tableCap_) * sizeof(ElemRecord*);
  size_t full = size_t((allocated_ - 1) >> SegmentBits) * SegmentSize;
  return (full + size_t(lastCap_)) * sizeof(ElemRecord) + size_t(tableCap_) * sizeof(ElemRecord*);
}

// ---------------------------------------------------------------------------------------
// Saved positions and node stack

CXmlDB::SavedPosMap::SavedPosMap(const SavedPosMap& other) {
  for (int b = 0; b < Buckets; ++b) {
    if (!other.bucket[b]) continue;
    size[b] = other.size[b];
    bucket[b] = new NamedPosition[size_t(size[b])];
    for (int32_t i = 0; i < size[b]; ++i) bucket[b][i] = other.bucket[b][i];
  }
}

CXmlDB::SavedPosMap::~SavedPosMap() {
  for (auto* b : bucket) delete[] b;
}

int CXmlDB::SavedPosMap::BucketOf(const char* name) {
  int32_t sum = 0;
  for (const char* p = name; *p; ++p) sum += static_cast<signed char>(*p);
  return int(uint32_t(sum) % Buckets);
}

CXmlDB::NodeStack::NodeStack() {
  cap_ = 6;
  entries_ = static_cast<Entry*>(std::malloc(sizeof(Entry) * size_t(cap_)));
  if (!entries_) cap_ = 0;
}

CXmlDB::NodeStack::~NodeStack() { std::free(entries_); }

void CXmlDB::NodeStack::Grow(int32_t depth) {
  int32_t cap = cap_ * 2 + 6;
  while (cap <= depth) cap = cap * 2 + 6;
  auto* e = static_cast<Entry*>(std::realloc(entries_, sizeof(Entry) * size_t(cap)));
  if (!e) std::abort();
  entries_ = e;
  cap_ = cap;
}

// ---------------------------------------------------------------------------------------
// Construction

CXmlDB::CXmlDB() { SetDoc(static_cast<const char*>(nullptr)); }

CXmlDB::CXmlDB(const char* text) { SetDoc(text); }

CXmlDB::CXmlDB(const CXmlDB& other) { CopyFrom(other); }

CXmlDB& CXmlDB::operator=(const CXmlDB& other) {
  CopyFrom(other);
  return *this;
}

CXmlDB::CXmlDB(CXmlDB&& other) noexcept {
  SetDoc(static_cast<const char*>(nullptr));
  *this = std::move(other);
}

CXmlDB& CXmlDB::operator=(CXmlDB&& other) noexcept {
  if (this == &other) return *this;
  doc_.swap(other.doc_);
  std::swap(ext_, other.ext_);
  std::swap(extLen_, other.extLen_);
  keeper_.swap(other.keeper_);
  error_.swap(other.error_);
  std::swap(parent_, other.parent_);
  std::swap(main_, other.main_);
  std::swap(child_, other.child_);
  std::swap(nextFree_, other.nextFree_);
  std::swap(settled_, other.settled_);
  std::swap(mainKind_, other.mainKind_);
  std::swap(docFlags_, other.docFlags_);
  std::swap(nodeType_, other.nodeType_);
  std::swap(nodeOffset_, other.nodeOffset_);
  std::swap(nodeLength_, other.nodeLength_);
  std::swap(saved_, other.saved_);
  std::swap(attrCache_, other.attrCache_);
  std::swap(pieces_, other.pieces_);
  std::swap(flatValid_, other.flatValid_);
  generation_ = NextGeneration();
  other.generation_ = NextGeneration();
  pos_.Swap(other.pos_);
  return *this;
}

CXmlDB::~CXmlDB() {
  delete saved_;
  delete attrCache_;
  delete pieces_;
}

void CXmlDB::CopyFrom(const CXmlDB& source) {
  if (&source == this) return;
  delete saved_;
  saved_ = source.saved_ ? new SavedPosMap(*source.saved_) : nullptr;
  pos_.CopyFrom(source.pos_, source.nextFree_);
  const std::string_view text = source.GetDocView();
  doc_.assign(text.data(), text.size());
  delete pieces_;
  pieces_ = nullptr;
  flatValid_ = true;
  ext_ = nullptr;
  extLen_ = 0;
  keeper_.reset();
  if (const TextPieces* tp = source.pieces_) {
    // The copy starts as a parsed document: every start absolute again.
    int32_t base = 0;
    for (int32_t id : tp->order) {
      for (int32_t r : tp->P(id).recs) pos_[r].start += base;
      base += tp->Len(id);
    }
  }
  error_ = source.error_;
  parent_ = source.parent_;
  main_ = source.main_;
  child_ = source.child_;
  nextFree_ = source.nextFree_;
  settled_ = source.nextFree_;
  mainKind_ = source.mainKind_;
  docFlags_ = source.docFlags_;
  nodeType_ = source.nodeType_;
  nodeOffset_ = source.nodeOffset_;
  nodeLength_ = source.nodeLength_;
  generation_ = NextGeneration();
}

void CopyMarkup(CXmlDB& target, const CXmlDB& source) { target.CopyFrom(source); }

// ---------------------------------------------------------------------------------------
// Document and parser

bool CXmlDB::SetDoc(const char* text) {
  const std::shared_ptr<const void> hold = std::move(keeper_);  // the text may lie in it
  ForgetPieces();
  if (text)
    doc_.assign(text);
  else
    doc_.clear();
  return AssignAndParse();
}

bool CXmlDB::SetDoc(std::string_view text) {
  const std::shared_ptr<const void> hold = std::move(keeper_);  // the text may lie in it
  ForgetPieces();
  doc_.assign(text.data(), text.size());
  return AssignAndParse();
}

bool CXmlDB::SetDoc(std::string&& text) {
  ForgetPieces();
  doc_ = std::move(text);
  return AssignAndParse();
}

bool CXmlDB::SetDocInPlace(std::string_view text, std::shared_ptr<const void> keeper) {
  // The parser and the readers stop at a NUL; without one after the text they would read on.
  if (text.data() == nullptr || text.data()[text.size()] != '\0' ||
      int64_t(text.size()) > MaxDocumentLength - 1)
    return SetDoc(text);
  const std::shared_ptr<const void> hold = std::move(keeper_);
  ForgetPieces();
  doc_.clear();
  ext_ = text.data();
  extLen_ = int32_t(text.size());
  keeper_ = std::move(keeper);
  return AssignAndParse();
}

bool CXmlDB::AssignAndParse() {
  error_.clear();
  return ParseDocument();
}

bool CXmlDB::IsWellFormed() const {
  if (pos_.Allocated() == 0) return false;
  const ElemRecord& r0 = pos_[0];
  if (r0.flags & ParseFailed) return false;
  if (!r0.firstChild) return false;
  return pos_[r0.firstChild].next == 0;
}

const CXmlDB::ElemRecord* CXmlDB::GetRecord(int32_t i) const {
  if (i < 0 || i >= nextFree_ || i >= pos_.Allocated()) return nullptr;
  if (!pieces_) return &pos_[i];
  ElemRecord& copy = recordCopies_[recordCopyNext_];
  recordCopyNext_ = (recordCopyNext_ + 1) % 4;
  copy = pos_[i];
  copy.start = StartOf(i);
  return &copy;
}

size_t CXmlDB::BytesHeld() const {
  size_t n = doc_.capacity() + 1 + error_.capacity() + pos_.BytesHeld();
  if (ext_) n += size_t(extLen_) + 1;  // the text read in place is kept alive for it
  if (const TextPieces* tp = pieces_) {
    n += sizeof(TextPieces) + scratch_.capacity();
    for (const auto* pc : tp->byId)
      if (pc) n += sizeof(*pc) + pc->text.capacity() + pc->recs.capacity() * sizeof(int32_t);
    n += (tp->byId.capacity() + tp->freeIds.capacity() + tp->order.capacity() +
          tp->posOf.capacity() + tp->tree.capacity() + tp->recPiece.capacity()) *
         sizeof(int32_t);
  }
  if (saved_) {
    n += sizeof(SavedPosMap);
    for (int b = 0; b < SavedPosMap::Buckets; ++b)
      n += size_t(saved_->size[b]) * sizeof(NamedPosition);
  }
  return n;
}

void CXmlDB::RecordError(std::string msg) {
  if (error_.empty()) error_ = std::move(msg);
}

int32_t CXmlDB::NewRecord() {
  if (nextFree_ >= pos_.Allocated() && !pos_.Grow(0, nextFree_)) return 0;
  return nextFree_++;
}

bool CXmlDB::ParseDocument() {
  DropPieces();
  generation_ = NextGeneration();
  parent_ = main_ = child_ = 0;
  mainKind_ = 0;
  nodeType_ = nodeOffset_ = nodeLength_ = 0;
  delete saved_;
  saved_ = nullptr;

  nextFree_ = settled_ = 1;
  const int64_t len = int64_t(TextSize());
  int64_t want = len / 64 + 8;
  if (want > 0x7FFFFFF0) want = 0x7FFFFFF0;
  if (!pos_.Grow(int32_t(want), 0) && pos_.Allocated() == 0) {
    error_ = "Out of memory" + At(0);
    return false;
  }
  std::memset(&pos_[0], 0, sizeof(ElemRecord));

  if (TextSize() == 0) {
    error_ = "Empty document";
  } else if (len > MaxDocumentLength - 1) {
    // Offsets are signed 32-bit: refuse rather than index a text they cannot address.
    pos_[0].flags |= ParseFailed;
    error_ = "Document too large" + At(MaxDocumentLength);
  } else {
    ScanCursor cursor;
    cursor.text = Text();
    cursor.length = int32_t(len);
    int32_t first = ParseElement(0, cursor);
    pos_[0].length = int32_t(len);
    if (!first) {
      error_ = "No root element";
    } else {
      pos_[0].firstChild = first;
      if (pos_[first].next) error_ = "Root element has sibling";
    }
  }
  // The first allocation guesses one record per 64 bytes; give back what the text did not use.
  if (pos_.Capacity() - nextFree_ > nextFree_ / 4 + 64) pos_.Trim(nextFree_ + nextFree_ / 8 + 8);
  settled_ = nextFree_;
  parent_ = main_ = child_ = 0;
  mainKind_ = 0;
  return IsWellFormed();
}

void CXmlDB::MakeUnclosed(int32_t origin, int32_t e, bool setParents) {
  pos_[origin].flags |= ParseFailed;
  ElemRecord& r = pos_[e];
  r.SetEndTagLen(0);
  r.length = r.StartTagLen();
  r.flags |= NotEnded;
  int32_t c = r.firstChild;
  r.firstChild = 0;
  int32_t p = r.parent;
  if (r.flags & ContentError) {
    r.flags &= ~ContentError;
    pos_[p].flags |= ContentError;
  }
  if (c) {
    int32_t last = pos_[c].prev;
    // The chain holds the children of every element made unclosed inside e before it: set
    // for each of them, a deep run would cost the square of its depth.
    if (setParents)
      for (int32_t x = c; x; x = pos_[x].next) pos_[x].parent = p;
    pos_[c].flags &= ~FirstChild;
    pos_[c].prev = e;
    pos_[e].next = c;
    pos_[pos_[p].firstChild].prev = last;
  }
}

int32_t CXmlDB::ParseElement(int32_t origin, ScanCursor& cursor) {
  error_.clear();
  cursor.next = 0;
  NodeStack stack;
  int32_t parent = origin;
  int32_t depth = 0;
  int32_t first = 0;
  const int32_t originLevel = pos_[origin].Level();
  const char* t = cursor.text;
  ParsedNode node;
  // The children of the origin so far; those of an open element are in its stack entry, so
  // linking a new element reads no record.
  int32_t topFirst = pos_[origin].firstChild;
  int32_t topLast = topFirst ? pos_[topFirst].prev : 0;

  auto fail = [&](std::string msg) {
    pos_[origin].flags |= ParseFailed;
    pos_[parent].flags |= ContentError;
    RecordError(std::move(msg));
  };

  for (;;) {
    int32_t kind = ScanNode(cursor, node);
    switch (kind) {
      case NodeElement: {
        int32_t level = originLevel + depth;
        if (node.length > MaxStartTagLength) {
          fail("Element tag too long" + At(node.start));
          break;
        }
        if (level > MaxLevel) {
          fail("Element nested too deeply" + At(node.start));
          break;
        }
        if (nextFree_ >= pos_.Allocated() && !pos_.Grow(0, nextFree_)) {
          fail("Out of memory" + At(node.start));
          cursor.next = int32_t(std::strlen(t));
          break;
        }
        int32_t e = nextFree_++;
        if (!first) first = e;
        ElemRecord& r = pos_[e];
        r.start = node.start;
        r.length = 0;
        r.tagLengths = 0;
        r.SetStartTagLen(node.length);
        r.flags = level;
        r.parent = parent;
        r.firstChild = 0;
        r.next = 0;
        int32_t& f = depth ? stack[depth - 1].first : topFirst;
        int32_t& last = depth ? stack[depth - 1].last : topLast;
        if (!f) {
          pos_[parent].firstChild = e;
          r.flags |= FirstChild;
          r.prev = e;
          f = e;
        } else {
          pos_[last].next = e;
          r.prev = last;
          pos_[f].prev = e;
        }
        last = e;
        if (node.nodeFlags & NodeSelfClosed) {
          r.length = node.length;
        } else {
          stack.Reserve(depth);
          stack[depth] = {e, node.nameStart, node.nameLength, 0, 0};
          ++depth;
          parent = e;
        }
        break;
      }
      case NodeEndTag: {
        const char* tok = t + cursor.tokenStart;
        int32_t tokLen = cursor.tokenEnd - cursor.tokenStart + 1;
        int32_t i = depth - 1;
        for (; i >= 0; --i)
          if (NameMatch(tok, tokLen, t + stack[i].nameStart, stack[i].nameLength)) break;
        if (i < 0) {
          fail("No start tag for end tag '" + std::string(tok, size_t(tokLen)) + "'" +
               At(node.start));
          break;
        }
        if (node.length > MaxEndTagLength) {
          fail("Element end tag too long" + At(node.start));
          break;
        }
        for (int32_t j = depth - 1; j > i; --j) {
          const ElemRecord& u = pos_[stack[j].record];
          RecordError("End tag '" + std::string(tok, size_t(tokLen)) + "'" + At(node.start + 1) +
                      " does not match start tag '" +
                      std::string(t + stack[j].nameStart, size_t(stack[j].nameLength)) + "'" +
                      At(u.start));
          MakeUnclosed(origin, stack[j].record, j == i + 1);
        }
        ElemRecord& m = pos_[stack[i].record];
        m.length = node.start + node.length - m.start;
        m.SetEndTagLen(node.length);
        parent = m.parent;
        depth = i;
        break;
      }
      case NodeMalformed: fail(node.text); break;
      case NodeEnd:
        for (int32_t j = depth - 1; j >= 0; --j) {
          const ElemRecord& u = pos_[stack[j].record];
          RecordError("Element '" +
                      std::string(t + stack[j].nameStart, size_t(stack[j].nameLength)) + "'" +
                      At(u.start) + " not ended");
          MakeUnclosed(origin, stack[j].record, j == 0);
        }
        return first;
      default: break;
    }
  }
}

namespace {

// Scans a node that ended with the text: text and white space end at the last byte; any
// other node is malformed and unterminated.
int32_t Unterminated(CXmlDB::ScanCursor& cur, CXmlDB::ParsedNode& node, const char* kindName,
                     int32_t q) {
  node.kind = CXmlDB::NodeMalformed;
  node.text = std::string(kindName) + At(node.start) + " unterminated";
  node.length = q - node.start;
  cur.next = q;
  return node.kind;
}

// A node closed by a terminator longer than ">": finds the ">" with the terminator's leading
// bytes just before it, those bytes lying after the node's "<". Measured from the node, not
// from the start of the text, so that "<?>" reads the same wherever it stands.
// From q on, the ">" that ends a tag outside quotes (dq, sq: the quotes open at q), or the NUL
// that ends the text first.
inline int32_t QuotedTagEnd(const unsigned char* t, int32_t q, bool dq, bool sq) {
  for (;;) {
    // Inside a quoted run only its closing quote (or the end) matters.
    if (dq)
      while (t[q] && t[q] != '"') ++q;
    else if (sq)
      while (t[q] && t[q] != '\'') ++q;
    while (!(Cls(t[q]) & kTagStop)) ++q;
    const unsigned c = t[q];
    if (!c || (c == '>' && !dq && !sq)) return q;
    if (c == '"') {
      if (!sq) dq = !dq;
    } else if (c == '\'') {
      if (!dq) sq = !sq;
    }
    ++q;
  }
}

inline int32_t FindTerminator(const unsigned char* t, int32_t s, int32_t q, const char* term,
                              int32_t termLen) {
  for (;;) {
    const void* gt = std::strchr(reinterpret_cast<const char*>(t + q), '>');
    if (!gt) return -1 - int32_t(std::strlen(reinterpret_cast<const char*>(t + q))) - q;
    q = int32_t(static_cast<const unsigned char*>(gt) - t);
    if (q - termLen >= s && std::memcmp(t + q - (termLen - 1), term, size_t(termLen - 1)) == 0)
      return q;
    ++q;
  }
}

#if defined(__SSE2__)
// The ">" that ends a start tag, quotes respected, searched from q outside quotes: its
// offset, or that of the NUL that comes first. The bytes are classed 16 at a time and the
// quotes followed in the masks, so a tag of many short attributes costs a few steps per
// attribute instead of a branch per byte. Gives up (-1, with q, dq and sq where the byte scan
// goes on) when fewer than 16 bytes before readEnd are left.
__attribute__((always_inline)) inline int32_t TagEndInBlocks(const unsigned char* t, int32_t& q,
                                                             int64_t readEnd, bool& dq, bool& sq) {
  while (int64_t(q) + 16 <= readEnd) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + q));
    auto bits = [&](char c) {
      return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
    };
    const uint32_t nul = bits(0), dqm = bits('"') | nul, sqm = bits('\'') | nul;
    const uint32_t outside = dqm | sqm | bits('>');
    uint32_t p = 0;  // bytes of the block passed
    for (;;) {
      const uint32_t m = (dq ? dqm : sq ? sqm : outside) >> p;
      if (!m) break;
      p += uint32_t(__builtin_ctz(m));
      const unsigned c = t[q + int32_t(p)];
      if (c == 0 || (c == '>' && !dq && !sq)) {
        q += int32_t(p);
        return q;
      }
      if (c == '"')
        dq = !dq;
      else
        sq = !sq;
      if (++p == 16) break;
    }
    q += 16;
  }
  return -1;
}
#endif

}  // namespace

int32_t CXmlDB::ParseNode(ScanCursor& cur, ParsedNode& node) { return ScanNode(cur, node); }

__attribute__((always_inline)) inline int32_t CXmlDB::ScanNode(ScanCursor& cur, ParsedNode& node) {
  const auto* t = reinterpret_cast<const unsigned char*>(cur.text);
  const int32_t s = cur.next;
  node.start = s;
  node.nodeFlags = 0;
  node.nameStart = 0;
  node.nameLength = 0;
  unsigned b = t[s];
  if (!b) {
    node.kind = NodeEndTag;
    node.length = 0;
    return NodeEnd;
  }
  int32_t end;  // last byte of the node
  if (b != '<') {
    int32_t q = s + 1;
    if (IsWs(static_cast<unsigned char>(b))) {
      while (IsWs(t[q])) ++q;
      if (t[q] == '<' || !t[q]) {
        node.kind = NodeWhitespace;
        end = q - 1;
        goto done;
      }
      ++q;  // this byte turned the white space into text
    }
    node.kind = NodeText;
    // Eight bytes at a time while the text length is known: most text has no stop byte.
    if (cur.length >= 0) {
      constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
      auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
      while (q + 8 <= cur.length) {
        uint64_t w;
        std::memcpy(&w, t + q, 8);
        if (hasZero(w) | hasZero(w ^ (ones * '<')) | hasZero(w ^ (ones * '>'))) break;
        q += 8;
      }
    }
    while (!(Cls(t[q]) & kTextStop)) ++q;
    end = t[q] == '>' ? q : q - 1;
    goto done;
  }

  b = t[s + 1];
  if (!b) return Unterminated(cur, node, "tag", s + 1);
  if (Cls(static_cast<unsigned char>(b)) & kNameStart) {
    int32_t q = s + 2;
    while (!(Cls(t[q]) & kNameEnd)) ++q;
    node.kind = NodeElement;
    node.nameStart = s + 1;
    node.nameLength = q - (s + 1);
    const int32_t nameEnd = q;
    bool dq = false, sq = false;
    int32_t found = -1;
#if defined(__SSE2__)
    // A short tag ("<item>") ends before a window would pay off.
    if (t[q] != '>' && cur.length >= 0) found = TagEndInBlocks(t, q, cur.length, dq, sq);
#endif
    if (found < 0) q = QuotedTagEnd(t, q, dq, sq);
    if (!t[q]) return Unterminated(cur, node, "Element tag", q);
    // The bytes remembered since the name ended decide whether "/>" closed the tag.
    unsigned p1 = q - 1 >= nameEnd ? t[q - 1] : 0;
    unsigned p2 = q - 2 >= nameEnd ? t[q - 2] : 0;
    if (p1 == '/' && (p2 == 0 || IsWs(static_cast<unsigned char>(p2)) || p2 == '"' || p2 == '\''))
      node.nodeFlags = NodeSelfClosed;
    end = q;
    goto done;
  }

  if (b == '/') {
    int32_t q = s + 2;
    while (!(Cls(t[q]) & kNameEnd)) ++q;
    cur.tokenStart = s + 2;
    cur.tokenEnd = q - 1;
    node.kind = NodeEndTag;
    while (t[q] != '>') {
      if (!t[q]) return Unterminated(cur, node, "Element end tag", q);
      ++q;
    }
    end = q;
    goto done;
  }

  if (b == '?') {
    node.kind = NodeProcInstr;
    int32_t q = FindTerminator(t, s, s + 2, "?>", 2);
    if (q < 0) return Unterminated(cur, node, "Processing instruction", -1 - q);
    end = q;
    goto done;
  }

  {
    const char* errWhat = nullptr;
    int32_t from = 0;
    if (b == '!') {
      unsigned b2 = t[s + 2];
      if (!b2) return Unterminated(cur, node, "tag", s + 2);
      if (b2 == '-') {
        unsigned b3 = t[s + 3];
        if (!b3) return Unterminated(cur, node, "tag", s + 3);
        if (b3 == '-') {
          node.kind = NodeComment;
          int32_t q = FindTerminator(t, s, s + 4, "-->", 3);
          if (q < 0) return Unterminated(cur, node, "Comment", -1 - q);
          end = q;
          goto done;
        }
        errWhat = "comment tag";
        from = s + 4;
      } else if (b2 == '[') {
        unsigned b3 = t[s + 3];
        if (!b3) return Unterminated(cur, node, "tag", s + 3);
        if (b3 == 'C') {
          node.kind = NodeCData;
          int32_t q = FindTerminator(t, s, s + 4, "]]>", 3);
          if (q < 0) return Unterminated(cur, node, "CDATA Section", -1 - q);
          end = q;
          goto done;
        }
        errWhat = "tag";
        from = s + 4;
      } else if (b2 == 'D') {
        // DOCTYPE: nested declarations, comments and processing instructions of an
        // internal subset are scanned inside it.
        enum { None, AfterLt, AfterBang, AfterDash } sub = None;
        int32_t q = s + 3;
        int32_t nested = 0;  // kind of the nested node while its terminator is sought
        const char* term = nullptr;
        int32_t termLen = 0;
        bool nameReading = false, dq = false, sq = false;
        node.kind = NodeDoctype;
        for (;; ++q) {
          unsigned c = t[q];
          if (!c) return Unterminated(cur, node, "Doctype", q);
          if (nameReading) {
            if (!(Cls(static_cast<unsigned char>(c)) & kNameEnd)) continue;
            nameReading = false;
          }
          if (termLen) {
            if (c == '>' && !dq && !sq) {
              if (termLen == 1 || (q > termLen && std::memcmp(t + q - (termLen - 1), term,
                                                              size_t(termLen - 1)) == 0))
                termLen = 0;
              continue;
            }
            if (c == '<' && nested == NodeMalformed) {
              node.kind = NodeMalformed;
              end = q - 1;
              goto done;
            }
            if (nested == NodeElement || nested == NodeDoctype || nested == NodeMalformed) {
              if (c == '"') {
                if (!sq) dq = !dq;
              } else if (c == '\'') {
                if (!dq) sq = !sq;
              }
            }
            continue;
          }
          auto error = [&](const char* what) {
            node.text = std::string("Incorrect ") + what + At(s);
            nested = NodeMalformed;
            term = ">";
            termLen = 1;
          };
          switch (sub) {
            case None:
              if (c == '<')
                sub = AfterLt;
              else if (c == '>') {
                node.kind = NodeDoctype;
                end = q;
                goto done;
              }
              break;
            case AfterLt:
              sub = None;
              if (Cls(static_cast<unsigned char>(c)) & kNameStart) {
                nested = NodeElement;
                term = ">";
                termLen = 1;
                nameReading = true;
              } else if (c == '/') {
                nested = NodeEndTag;
                term = ">";
                termLen = 1;
                nameReading = true;
              } else if (c == '!') {
                sub = AfterBang;
              } else if (c == '?') {
                nested = NodeProcInstr;
                term = "?>";
                termLen = 2;
                nameReading = true;
              } else {
                error("tag name character");
              }
              break;
            case AfterBang:
              sub = None;
              if (c == '-')
                sub = AfterDash;
              else if (c == 'E' || c == 'A' || c == 'N') {
                nested = NodeDoctype;
                term = ">";
                termLen = 1;
              } else
                error("! tag");
              break;
            case AfterDash:
              sub = None;
              if (c == '-') {
                nested = NodeComment;
                term = "-->";
                termLen = 3;
              } else
                error("comment tag");
              break;
          }
        }
      } else if (b2 == 'E' || b2 == 'A' || b2 == 'N') {
        node.kind = NodeDoctype;
        const int32_t q = QuotedTagEnd(t, s + 3, false, false);
        if (!t[q]) return Unterminated(cur, node, "Doctype", q);
        end = q;
        goto done;
      } else {
        errWhat = "! tag";
        from = s + 3;
      }
    } else {
      errWhat = "tag name character";
      from = s + 2;
    }
    // Malformed node: runs to ">" outside quotes or ends before "<".
    node.kind = NodeMalformed;
    node.text = std::string("Incorrect ") + errWhat + At(s);
    int32_t q = from;
    bool dq = false, sq = false;
    for (;; ++q) {
      unsigned c = t[q];
      if (!c) return Unterminated(cur, node, "tag", q);
      if (c == '<') {
        end = q - 1;
        break;
      }
      if (c == '>' && !dq && !sq) {
        end = q;
        break;
      }
      if (c == '"') {
        if (!sq) dq = !dq;
      } else if (c == '\'') {
        if (!dq) sq = !sq;
      }
    }
  }

done:
  node.length = end - s + 1;
  cur.next = end + 1;
  return node.kind;
}

// ---------------------------------------------------------------------------------------
// Navigation

int32_t CXmlDB::FindNamedSibling(int32_t parent, int32_t after, const char* name) const {
  int32_t cand = after ? pos_[after].next : pos_[parent].firstChild;
  if (!name || !*name) return cand;
  const int32_t wantedLen = int32_t(std::strlen(name));
  for (; cand; cand = pos_[cand].next) {
    // Offsets from the candidate's "<": its start tag holds the name.
    const char* t = pieces_ ? TagText(cand, scratch_) : Text() + pos_[cand].start;
    int32_t q = SkipWs(t, 1);
    if (!t[q]) continue;
    int32_t e = q;
    if (Cls(static_cast<unsigned char>(t[e])) & kTokDelim)
      ++e;
    else
      while (!(Cls(static_cast<unsigned char>(t[e])) & kTokDelim)) ++e;
    if (NameMatch(t + q, e - q, name, wantedLen)) return cand;
  }
  return 0;
}

bool CXmlDB::FindElem(const char* name) {
  if (pos_.Allocated() == 0) return false;
  int32_t r = FindNamedSibling(parent_, main_, name);
  if (!r) return false;
  SetMain(r);
  parent_ = pos_[r].parent;
  child_ = 0;
  return true;
}

bool CXmlDB::FindChildElem(const char* name) {
  if (pos_.Allocated() == 0) return false;
  if (!main_ && !FindElem(nullptr)) return false;
  int32_t r = FindNamedSibling(main_, child_, name);
  if (!r) return false;
  child_ = r;
  SetMain(pos_[r].parent);
  parent_ = pos_[main_].parent;
  return true;
}

bool CXmlDB::IntoElem() {
  if (!main_ || mainKind_ != 1) return false;
  parent_ = main_;
  SetMain(child_);
  child_ = 0;
  return true;
}

bool CXmlDB::OutOfElem() {
  if (!parent_) return false;
  child_ = main_;
  SetMain(parent_);
  parent_ = pos_[main_].parent;
  return true;
}

void CXmlDB::ResetPos() {
  parent_ = 0;
  SetMain(0);
  child_ = 0;
}

void CXmlDB::ResetMainPos() {
  SetMain(0);
  child_ = 0;
}

void CXmlDB::ResetChildPos() { child_ = 0; }

bool CXmlDB::SavePos(const char* name) {
  if (!name) return false;
  int32_t rec, what;
  if (child_) {
    rec = child_;
    what = 2;
  } else if (main_) {
    rec = main_;
    what = 1;
  } else {
    rec = parent_;
    what = 0;
  }
  what |= 4;
  if (!saved_) saved_ = new SavedPosMap;
  int b = SavedPosMap::BucketOf(name);
  if (!saved_->bucket[b]) {
    saved_->bucket[b] = new NamedPosition[2];
    saved_->size[b] = 2;
    saved_->bucket[b][1].flags = 8;
  }
  NamedPosition* arr = saved_->bucket[b];
  int32_t i = 0;
  for (;; ++i) {
    NamedPosition& e = arr[i];
    if (!(e.flags & 4) || e.name == name) break;
    if (e.flags & 8) {
      int32_t n = i * 2 + 12;
      auto* grown = new NamedPosition[size_t(n)];
      for (int32_t k = 0; k <= i; ++k) grown[k] = std::move(arr[k]);
      grown[i].flags &= ~8;
      grown[n - 1].flags = 8;
      delete[] arr;
      saved_->bucket[b] = arr = grown;
      saved_->size[b] = n;
      ++i;
      break;
    }
  }
  NamedPosition& e = arr[i];
  e.name = name;
  e.record = rec;
  e.flags = what | (e.flags & 8);
  return true;
}

bool CXmlDB::RestorePos(const char* name) {
  if (!name || !saved_) return false;
  NamedPosition* arr = saved_->bucket[SavedPosMap::BucketOf(name)];
  if (!arr) return false;
  for (int32_t i = 0;; ++i) {
    const NamedPosition& e = arr[i];
    if (!(e.flags & 4)) return false;
    if (e.name == name) {
      int32_t r = e.record;
      if (e.flags & 2) {
        child_ = r;
        SetMain(pos_[r].parent);
        parent_ = pos_[main_].parent;
      } else if (e.flags & 1) {
        SetMain(r);
        child_ = 0;
        parent_ = pos_[r].parent;
      } else {
        parent_ = r;
        SetMain(0);
        child_ = 0;
      }
      return true;
    }
    if (e.flags & 8) return false;
  }
}

void CXmlDB::CleanSavedPositions() {
  if (!saved_) return;
  for (int b = 0; b < SavedPosMap::Buckets; ++b) {
    NamedPosition* arr = saved_->bucket[b];
    if (!arr) continue;
    int32_t n = saved_->size[b], w = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!(arr[i].flags & 4)) break;
      if (pos_[arr[i].record].flags & Removed) continue;
      if (w != i) {
        arr[w].name = std::move(arr[i].name);
        arr[w].record = arr[i].record;
        arr[w].flags = (arr[i].flags & ~8) | (arr[w].flags & 8);
      }
      ++w;
    }
    for (int32_t i = w; i < n; ++i) {
      arr[i].flags &= 8;
      arr[i].name.clear();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Reading

std::string CXmlDB::GetTagNameAt(int32_t i) const {
  if (i <= 0 || i >= nextFree_) return {};
  const char* t = pieces_ ? TagText(i, scratch_) : Text() + pos_[i].start;
  int32_t q = SkipWs(t, 1);
  if (!t[q]) return {};
  int32_t e = q;
  if (Cls(static_cast<unsigned char>(t[e])) & kTokDelim)
    ++e;
  else
    while (!(Cls(static_cast<unsigned char>(t[e])) & kTokDelim)) ++e;
  return std::string(t + q, size_t(e - q));
}

std::string CXmlDB::GetDataAt(int32_t i) const {
  if (i < 0 || i >= nextFree_) return {};
  const ElemRecord& r = pos_[i];
  if (r.firstChild) return {};
  if (i != 0 && r.length == r.StartTagLen()) return {};
  std::string out;
  if (pieces_ && i != 0) {
    // The content and the byte after it as one run; a node that would read past it (only
    // in content that did not parse cleanly) is read again in the joined text.
    const int32_t cs = StartOf(i) + r.StartTagLen();
    const int32_t len = r.length - r.StartTagLen() - r.EndTagLen();
    if (len <= 0) return {};
    const char* t = TextRun(cs, len, scratch_);
    bool within = true;
    if (!std::memchr(t, '<', size_t(len)))
      out = UnescapeText(t, len);
    else
      within = ContentData(t, 0, len, len + 1, out);
    if (scratch_.capacity() > 65536) std::string().swap(scratch_);  // a long content was copied
    if (within) return out;
    out.clear();
    GetDoc();
    ContentData(Text(), cs, cs + len, int32_t(TextSize()), out);
    return out;
  }
  if (pieces_) GetDoc();
  const char* t = Text();
  int32_t cs, ce;
  if (i == 0) {
    cs = 0;
    ce = int32_t(std::strlen(t));
  } else {
    cs = r.start + r.StartTagLen();
    ce = r.start + r.length - r.EndTagLen();
  }
  if (ce <= cs) return {};
  if (!std::memchr(t + cs, '<', size_t(ce - cs))) return UnescapeText(t + cs, ce - cs);
  ContentData(t, cs, ce, int32_t(TextSize()), out);
  return out;
}

bool CXmlDB::ContentData(const char* t, int32_t cs, int32_t ce, int32_t textLen, std::string& out) {
  ScanCursor c;
  c.text = t;
  c.length = textLen;
  c.next = cs;
  ParsedNode node;
  bool within = true;
  while (c.next < ce) {
    int32_t kind = ParseNode(c, node);
    if (kind == NodeEnd) break;
    int32_t ns = node.start, nl = node.length;
    if (ns + nl > ce) {
      nl = ce - ns;
      within = false;
    }
    if (kind == NodeText) {
      out += UnescapeText(t + ns, nl);
    } else if (kind == NodeCData && nl >= 12) {
      out.append(t + ns + 9, size_t(nl - 12));
    }
  }
  return within;
}

std::string CXmlDB::GetSubDoc(int32_t i) const {
  if (i <= 0 || i >= nextFree_) return {};
  const ElemRecord& r = pos_[i];
  const int32_t start = StartOf(i);
  int32_t end = start + r.length;
  int32_t q = SkipWsAt(end);
  const unsigned char b = ByteAt(q);
  if (b == '<' || !b) end = q;
  if (end > DocSize()) end = DocSize();
  if (end <= start) return {};
  if (!pieces_) return std::string(Text() + start, size_t(end - start));
  std::string out;
  out.reserve(size_t(end - start));
  int32_t local;
  for (int32_t id = pieces_->Find(start, local); id >= 0 && int32_t(out.size()) < end - start;
       id = pieces_->NextOf(id), local = 0) {
    const std::string& t = pieces_->P(id).text;
    const int32_t n = std::min(end - start - int32_t(out.size()), int32_t(t.size()) - local);
    if (n > 0) out.append(t, size_t(local), size_t(n));
  }
  return out;
}

std::string CXmlDB::GetChildSubDoc() const { return child_ ? GetSubDoc(child_) : std::string(); }

namespace {

// Scans a token's bytes from e: a double-quoted (Kind 0) or single-quoted (Kind 1) value, a
// name (Kind 2) or an unquoted value (Kind 3). Returns the offset of the byte that ends it (lim
// at the latest) and adds the classes of the bytes passed to seen. Bytes below readEnd may be
// read in blocks.
template <int Kind>
inline int32_t ScanToken(const char* t, int32_t e, int32_t lim, int64_t readEnd, uint8_t& seen) {
  constexpr uint8_t stopClass = Kind == 0   ? aDq
                                : Kind == 1 ? aSq
                                : Kind == 2 ? aNameStop
                                            : aValueStop;
#if defined(__SSE2__)
  if constexpr (Kind == 2) {
    // A name in one block: its end is a byte up to " " or one of "/=>?"; a control byte
    // that is neither white space nor NUL ends nothing, and is left to the byte loop.
    if (int64_t(e) + 16 <= readEnd && lim - e > 0) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + e));
      auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
      const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('='));
      const __m128i eqGtQ = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(2)), d);
      uint32_t stopBits =
          uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low, eq('/')), eqGtQ)));
      if (lim - e < 16) stopBits |= 1u << (lim - e);
      if (stopBits) {
        const int n = __builtin_ctz(stopBits);
        if (e + n >= lim || (ACls(t[e + n]) & aNameStop)) {
          const uint32_t before = (1u << n) - 1;
          const uint32_t other = uint32_t(_mm_movemask_epi8(_mm_or_si128(eq('['), eq(']'))));
          if (other & before) seen |= aBracket;
          if (uint32_t(_mm_movemask_epi8(eq('&'))) & before) seen |= aAmp;
          return e + n;
        }
      }
    }
  }
#endif
  // Most names are short: a few bytes one by one cost less than a block compare. A quoted
  // value goes to the blocks at once where they may be read: its end is one quote or NUL.
  const bool blocksNow = Kind <= 1 && int64_t(e) + 16 <= readEnd;
  for (const int32_t shortEnd = blocksNow ? e : lim - e > 12 ? e + 12 : lim; e < shortEnd; ++e) {
    const uint8_t k = ACls(t[e]);
    if (k & stopClass) return e;
    seen |= k;
  }
#if defined(__SSE2__)
  while (int64_t(e) + 16 <= readEnd) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + e));
    auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    __m128i stop = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    __m128i brackets = _mm_setzero_si128();
    if constexpr (Kind == 0) stop = _mm_or_si128(stop, eq('"'));
    if constexpr (Kind == 1) stop = _mm_or_si128(stop, eq('\''));
    if constexpr (Kind >= 2) {
      stop = _mm_or_si128(
          stop, _mm_or_si128(_mm_or_si128(eq(' '), eq('\t')), _mm_or_si128(eq('\n'), eq('\r'))));
      stop = _mm_or_si128(stop, eq('>'));
    }
    if constexpr (Kind == 2) {
      stop = _mm_or_si128(stop, _mm_or_si128(eq('='), _mm_or_si128(eq('/'), eq('?'))));
      brackets = _mm_or_si128(eq('['), eq(']'));
    }
    uint32_t stopBits = uint32_t(_mm_movemask_epi8(stop));
    if (lim - e < 16) stopBits |= 1u << (lim - e);
    uint32_t ampBits = uint32_t(_mm_movemask_epi8(eq('&')));
    uint32_t bracketBits = uint32_t(_mm_movemask_epi8(brackets));
    if (stopBits) {
      const int n = __builtin_ctz(stopBits);
      const uint32_t before = (1u << n) - 1;
      if (ampBits & before) seen |= aAmp;
      if (bracketBits & before) seen |= aBracket;
      return e + n;
    }
    if (ampBits) seen |= aAmp;
    if (bracketBits) seen |= aBracket;
    e += 16;
  }
#endif
  for (; e < lim; ++e) {
    const uint8_t k = ACls(t[e]);
    if (k & stopClass) break;
    seen |= k;
  }
  return e;
}

// Notes a name of len bytes at q (key: its first bytes) in the tag's set of names, to tell
// whether two are alike.
inline void NoteName(const char* t, int32_t q, int32_t len, uint64_t key, uint64_t& nameBits,
                     CXmlDB::AttrCache& out) {
  if (!out.distinct) return;
  const uint64_t bit = uint64_t(1) << (((key ^ uint64_t(len)) * 0x9E3779B97F4A7C15ull) >> 58);
  if (out.attrs.size() >= 32) {
    out.distinct = false;  // not worth tracking
  } else if (nameBits & bit) {
    for (const TagAttr& o : out.attrs)
      if (o.key == key && o.nameLen == len &&
          (len <= 8 || std::memcmp(t + o.nameStart + 8, t + q + 8, size_t(len - 8)) == 0)) {
        out.distinct = false;
        break;
      }
  }
  nameBits |= bit;
}

#if defined(__SSE2__)
// Bytes that end a plain attribute name: up to " " (white space, NUL, control bytes), "=",
// ">", "?", "/", "[" and "]".
__attribute__((always_inline)) inline __m128i NameEnds(__m128i v) {
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('='));
  const __m128i eqGtQ = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(2)), d);
  const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('[')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))));
  return _mm_or_si128(_mm_or_si128(low, eqGtQ), other);
}

// Bit i stands for byte p + i of a window of 16-byte blocks. The class tests are always
// inlined: left to the compiler's budget for the file, they changed how it built the parser.
struct WindowMasks {
  uint64_t ends = 0, dq = 0, sq = 0, nul = 0, amp = 0;
  __attribute__((always_inline)) WindowMasks(const char* p, int blocks) {
    for (int k = 0; k < blocks; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      auto bits = [&](__m128i m) { return uint64_t(uint32_t(_mm_movemask_epi8(m))) << (16 * k); };
      ends |= bits(NameEnds(v));
      dq |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
      sq |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
      nul |= bits(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
      amp |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
    }
  }
};

// A run of the usual attributes from q (a name's first byte): name="value" or name='value',
// each name ended by its "=" and holding no byte the token rules treat apart, read as the
// token scan reads them. The bytes are classed a window of up to 64 at a time and each
// attribute is found in the window's masks, so that finding one waits on little but the
// end of the one before. Kept apart from the token scan so that its few values stay in
// registers. Returns just after the last attribute read, or -1 when the first is not of
// this kind.
__attribute__((noinline)) kAligned int32_t PlainRun(const char* t, int32_t q, int32_t lim,
                                                    int64_t readEnd, uint64_t& nameBits,
                                                    CXmlDB::AttrCache& out) {
  int32_t done = -1;
  int32_t w = q;  // where the window starts
  auto load = [&](int32_t at) {
    const int blocks = int64_t(at) + 64 <= readEnd ? 4 : int64_t(at) + 32 <= readEnd ? 2 : 0;
    w = at;
    return blocks ? WindowMasks(t + at, blocks) : WindowMasks(t, 0);
  };
  WindowMasks m = load(q);
  for (;;) {
    if (q - w > 32) m = load(q);  // keep half a window ahead
    const int32_t o = q - w;
    const uint64_t ends = m.ends >> o;
    const int32_t n = ends ? __builtin_ctzll(ends) : 64;
    const int32_t b = o + n + 1;  // the quote's bit
    uint64_t stops = 0;
    char quote = 0;
    if (b < 63) {
      if ((m.dq >> b) & 1) {
        quote = '"';
        stops = (m.dq | m.nul) >> (b + 1);
      } else if ((m.sq >> b) & 1) {
        quote = '\'';
        stops = (m.sq | m.nul) >> (b + 1);
      }
    }
    if (!stops) {
      // Not all in the window: once more from the name, else token by token.
      if (w == q) return done;
      m = load(q);
      continue;
    }
    const int32_t e = q + n;
    if (t[e] != '=' || e + 1 >= lim) return done;
    const int32_t len = __builtin_ctzll(stops);
    const int32_t ve = e + 2 + len;
    if (ve >= lim || t[ve] != quote) return done;
    uint64_t key = 0;
    if (int64_t(q) + 8 <= readEnd) {
      std::memcpy(&key, t + q, 8);
      if (n < 8) key &= (uint64_t(1) << (8 * n)) - 1;
    } else {
      for (int32_t i = 0; i < n && i < 8; ++i) key |= uint64_t(uint8_t(t[q + i])) << (8 * i);
    }
    NoteName(t, q, n, key, nameBits, out);
    TagAttr& a = out.attrs.emplace_back();
    a.key = key;
    a.nameStart = q;
    a.nameLen = n;
    a.valueStart = e + 2;
    a.valueEnd = ve - 1;
    a.isValue = a.quoted = true;
    a.decode = ((m.amp >> (b + 1)) & ((uint64_t(1) << len) - 1)) != 0;
    done = q = ve + 1;
    while (q < lim && (ACls(t[q]) & aWs)) ++q;
    if (q >= lim || (ACls(t[q]) & aNameStop) || t[q] == '"' || t[q] == '\'') return done;
  }
}
#endif

// Reads the attributes of a start tag from q (just after its "<"). limit >= 0: bytes from
// there on count as the end of the text. Token rules: white space separates tokens; a quote
// opens a value up to the matching quote; after "=" a value runs to white space or ">";
// otherwise a token runs to "=", white space, ">", "/", "?" or NUL, and a lone ">", "/" or "?"
// ends the tag. The first name is the tag name. An attribute's value is the token right after
// its "=", and an attribute followed by anything else has none. readEnd: the text's bytes
// below it may be read (0 when not known).
kAligned void ScanTagAttributes(const char* t, int32_t q, int32_t limit, int64_t readEnd,
                                CXmlDB::AttrCache& out) {
  out.attrs.clear();
  out.brackets = false;
  out.distinct = true;
  out.hint = 0;
  const int32_t lim = limit >= 0 ? limit : INT32_MAX;
  int32_t prevEnd = q;
  bool afterEq = false, sawTagName = false;
  int32_t pending = -1;                     // the attribute whose value may come next
  int32_t pendingBefore = q, eqBefore = q;  // end of the token before that name / the last "="
  uint64_t nameBits = 0;                    // one bit per name hash, to find names written twice
  for (;;) {
    while (q < lim && (ACls(t[q]) & aWs)) ++q;
    if (q >= lim || !t[q]) break;
    const char b = t[q];
    uint8_t seen = 0;
    int32_t e;
    if (b == '"' || b == '\'') {
      e = b == '"' ? ScanToken<0>(t, q + 1, lim, readEnd, seen)
                   : ScanToken<1>(t, q + 1, lim, readEnd, seen);
      if (pending >= 0 && afterEq) {
        TagAttr& a = out.attrs[size_t(pending)];
        a.valueStart = q + 1;
        a.valueEnd = e - 1;
        a.isValue = a.quoted = true;
        a.decode = seen & aAmp;
      }
      pending = -1;
      q = (e < lim && t[e]) ? e + 1 : e;
      afterEq = false;
      prevEnd = q;
      continue;
    }
    if (afterEq) {
      // A value; when its first byte would end it, it is that byte alone.
      seen = ACls(b);
      e = (seen & aValueStop) ? q + 1 : ScanToken<3>(t, q + 1, lim, readEnd, seen);
      if (pending >= 0) {
        TagAttr& a = out.attrs[size_t(pending)];
        a.valueStart = q;
        a.valueEnd = e - 1;
        a.isValue = true;
        a.quoted = false;
        a.decode = seen & aAmp;
      }
      pending = -1;
      afterEq = false;
    } else if (ACls(b) & aNameStop) {
      // A lone delimiter: "=" or the end of the tag.
      if (b != '=') break;
      afterEq = true;
      eqBefore = prevEnd;
      e = q + 1;
    } else {
#if defined(__SSE2__)
      if (sawTagName) {
        const int32_t r = PlainRun(t, q, lim, readEnd, nameBits, out);
        if (r >= 0) {
          pending = -1;
          q = prevEnd = r;
          continue;
        }
      }
#endif
      seen = ACls(b);
      e = ScanToken<2>(t, q + 1, lim, readEnd, seen);
      pending = -1;
      if (!sawTagName) {
        sawTagName = true;
      } else {
        const int32_t len = e - q;
        uint64_t key = 0;
        if (int64_t(q) + 8 <= readEnd) {
          std::memcpy(&key, t + q, 8);
          if (len < 8) key &= (uint64_t(1) << (8 * len)) - 1;
        } else {
          for (int32_t i = 0; i < len && i < 8; ++i) key |= uint64_t(uint8_t(t[q + i])) << (8 * i);
        }
        if (seen & aBracket) out.brackets = true;
        NoteName(t, q, len, key, nameBits, out);
        // Fields written one by one: a whole record built aside and copied in stalls.
        TagAttr& a = out.attrs.emplace_back();
        a.key = key;
        a.nameStart = q;
        a.nameLen = len;
        a.valueStart = q;
        a.valueEnd = e - 1;
        a.decode = seen & aAmp;
        pending = int32_t(out.attrs.size()) - 1;
        pendingBefore = prevEnd;
        // The usual name="value" (or 'value') in one step.
        if (e + 1 < lim && t[e] == '=' && (t[e + 1] == '"' || t[e + 1] == '\'')) {
          uint8_t vs = 0;
          const int32_t vq = e + 1;
          const int32_t ve = t[vq] == '"' ? ScanToken<0>(t, vq + 1, lim, readEnd, vs)
                                          : ScanToken<1>(t, vq + 1, lim, readEnd, vs);
          a.valueStart = vq + 1;
          a.valueEnd = ve - 1;
          a.isValue = a.quoted = true;
          a.decode = vs & aAmp;
          pending = -1;
          q = (ve < lim && t[ve]) ? ve + 1 : ve;
          prevEnd = q;
          continue;
        }
      }
    }
    q = e;
    prevEnd = q;
  }
  // A tag that ends in "=" would take a new attribute after it as its value: a new one goes
  // before the name that "=" follows (or before the "=" itself).
  out.insertAt = afterEq ? (pending >= 0 ? pendingBefore : eqBefore) : prevEnd;
}

// The first attribute whose name matches the wanted name (name match), or -1.
int32_t FindAttribByName(const char* t, const CXmlDB::AttrCache& c, const char* name) {
  const int32_t count = int32_t(c.attrs.size());
  if (!count) return -1;
  const int32_t wantedLen = int32_t(std::strlen(name));
  if (c.brackets) {
    for (int32_t i = 0; i < count; ++i) {
      const TagAttr& a = c.attrs[size_t(i)];
      if (NameMatch(t + a.nameStart, a.nameLen, name, wantedLen)) return i;
    }
    return -1;
  }
  // A name without "[" or "]" (and never with a space, "=" or "/") matches when it equals
  // the wanted name's first bytes and the wanted name ends or goes on with one of those there.
  // Compared as one word: the first (up to) 8 bytes of the wanted name.
  uint64_t key;
  if (wantedLen >= 8) {
    std::memcpy(&key, name, 8);
  } else if (wantedLen >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, name, 4);
    std::memcpy(&hi, name + wantedLen - 4, 4);
    key = uint64_t(lo) | (uint64_t(hi) << (8 * (wantedLen - 4)));
  } else if (wantedLen >= 2) {
    uint16_t lo, hi;
    std::memcpy(&lo, name, 2);
    std::memcpy(&hi, name + wantedLen - 2, 2);
    key = uint64_t(lo) | (uint64_t(hi) << (8 * (wantedLen - 2)));
  } else {
    key = uint8_t(name[0]);
  }
  auto matches = [&](const TagAttr& a) {
    const int32_t n = a.nameLen;
    if (n > wantedLen) return false;
    const uint64_t mask = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    return (key & mask) == a.key && (n == wantedLen || (ACls(name[n]) & aWantedEnd)) &&
           (n <= 8 || std::memcmp(t + a.nameStart + 8, name + 8, size_t(n - 8)) == 0);
  };
  if (!c.distinct) {
    for (int32_t i = 0; i < count; ++i)
      if (matches(c.attrs[size_t(i)])) return i;
    return -1;
  }
  // No two names alike: at most one matches, so the search may start anywhere. Readers
  // mostly ask in the order of the tag: the attribute after the last one found goes first.
  const int32_t h = c.hint < count ? c.hint : 0;
  for (int32_t i = h; i < count; ++i)
    if (matches(c.attrs[size_t(i)])) {
      c.hint = i + 1;
      return i;
    }
  for (int32_t i = 0; i < h; ++i)
    if (matches(c.attrs[size_t(i)])) {
      c.hint = i + 1;
      return i;
    }
  return -1;
}

std::atomic<uint64_t> g_generation{0};

// A name the attribute scan reads back as one whole name token.
bool PlainAttribName(const char* name) {
  for (const char* p = name; *p; ++p)
    if ((ACls(*p) & (aNameStop | aBracket)) || *p == '"' || *p == '\'') return false;
  return true;
}

}  // namespace

uint64_t CXmlDB::NextGeneration() { return ++g_generation; }

bool CXmlDB::FindAttrib(ScanCursor& c, const char* name, int n, int32_t limit) const {
  bool isValue = false;
  return FindAttribAt(c, name, n, limit, isValue);
}

bool CXmlDB::FindAttribAt(ScanCursor& c, const char* name, int n, int32_t limit,
                          bool& isValue) const {
  const int64_t readEnd = c.text == Text() && flatValid_ ? int64_t(TextSize()) + 1 : 0;
  return FindAttribIn(c, name, n, limit, readEnd, isValue);
}

bool CXmlDB::FindAttribIn(ScanCursor& c, const char* name, int n, int32_t limit, int64_t readEnd,
                          bool& isValue) const {
  // A scan from an arbitrary place: what it finds is not kept for the readers.
  if (!attrCache_) attrCache_ = new AttrCache;
  AttrCache& cache = *attrCache_;
  cache.generation = 0;
  ScanTagAttributes(c.text, c.next, limit, readEnd, cache);
  int32_t r = name ? FindAttribByName(c.text, cache, name)
                   : (n >= 0 && size_t(n) < cache.attrs.size() ? n : -1);
  if (r < 0) {
    c.next = cache.insertAt;
    isValue = false;
    return false;
  }
  const TagAttr& a = cache.attrs[size_t(r)];
  if (name) {
    c.tokenStart = a.valueStart;
    c.tokenEnd = a.valueEnd;
    c.quoted = a.quoted;
    isValue = a.isValue;
  } else {
    c.tokenStart = a.nameStart;
    c.tokenEnd = a.nameStart + a.nameLen - 1;
    c.quoted = false;
    isValue = false;
  }
  return true;
}

int32_t CXmlDB::ParserNameLength(const char* tag) {
  int32_t e = 1;
  while (!(Cls(static_cast<unsigned char>(tag[e])) & kNameEnd)) ++e;
  return e - 1;
}

int32_t CXmlDB::TagScanLimit(int32_t i, const char* tag) const {
  const ElemRecord& r = pos_[i];
  int32_t lim = r.StartTagLen() - 1;  // the ">" of the start tag
  if (r.length == r.StartTagLen() && !(r.flags & NotEnded) && lim > 0 && tag[lim - 1] == '/')
    --lim;  // keep the "/" of "/>" out of reach
  return lim;
}

const CXmlDB::AttrCache& CXmlDB::TagTokensOf(int32_t record) const {
  // The element read last: a series of reads of one element scans its tag once.
  if (attrCache_ && attrCache_->generation == generation_ && attrCache_->record == record)
      [[likely]]
    return *attrCache_;
  return ScanTagTokens(record);
}

__attribute__((noinline)) const CXmlDB::AttrCache& CXmlDB::ScanTagTokens(int32_t record) const {
  if (!attrCache_) attrCache_ = new AttrCache;
  AttrCache& cache = *attrCache_;
  if (pieces_) return PieceTagTokensOf(record, cache);
  int32_t from = pos_[record].start + 1;
  if (cache.generation != generation_ || cache.from != from) {
    int32_t limit = pos_[record].start + TagScanLimit(record, Text() + pos_[record].start);
    ScanTagAttributes(Text(), from, limit, int64_t(TextSize()) + 1, cache);
    cache.generation = generation_;
    cache.from = from;
    cache.limit = limit;
  }
  cache.base = Text();
  cache.record = record;
  return cache;
}

// Offsets from the record's "<", in its piece or in a copy of its start tag.
__attribute__((noinline)) const CXmlDB::AttrCache& CXmlDB::PieceTagTokensOf(
    int32_t record, AttrCache& cache) const {
  const char* tag = TagText(record, cache.copy);
  const int32_t limit = TagScanLimit(record, tag);
  ScanTagAttributes(tag, 1, limit, int64_t(pos_[record].StartTagLen()) + 1, cache);
  cache.base = tag;
  cache.generation = generation_;
  cache.from = -1;
  cache.limit = limit;
  cache.record = record;
  return cache;
}

namespace {
std::string ValueOf(const char* t, const TagAttr& a) {
  const char* v = t + a.valueStart;
  const int32_t len = a.valueEnd - a.valueStart + 1;
  return a.decode ? CXmlDB::UnescapeText(v, len) : std::string(v, size_t(len));
}
}  // namespace

inline std::string CXmlDB::AttribOf(int32_t record, const char* name) const {
  // The usual read: the element read last, asked for the attribute after the one read last.
  // Names there are plain and no two alike, so the hinted one matching is the first match;
  // compared byte by byte it needs neither the wanted name's length nor its key.
  const AttrCache* c = attrCache_;
  if (c && c->generation == generation_ && c->record == record && c->distinct && !c->brackets &&
      size_t(c->hint) < c->attrs.size()) [[likely]] {
    const TagAttr& a = c->attrs[size_t(c->hint)];
    const char* tok = c->base + a.nameStart;
    int32_t i = 0;
    while (i < a.nameLen && tok[i] == name[i]) ++i;
    if (i == a.nameLen && (ACls(name[i]) & aWantedEnd)) {
      ++c->hint;
      return ValueOf(c->base, a);
    }
  }
  return FoundAttribOf(record, name);
}

std::string CXmlDB::FoundAttribOf(int32_t record, const char* name) const {
  const AttrCache& cache = TagTokensOf(record);
  const char* t = cache.base;
  int32_t r = FindAttribByName(t, cache, name);
  if (r < 0) return {};
  return ValueOf(t, cache.attrs[size_t(r)]);
}

kAligned std::string CXmlDB::GetAttrib(const char* name) const {
  if (!main_ || mainKind_ != 1 || !name) return {};
  return AttribOf(main_, name);
}

std::string CXmlDB::GetChildAttrib(const char* name) const {
  if (!main_ || mainKind_ != 1 || !child_ || !name) return {};
  return AttribOf(child_, name);
}

kAligned std::string CXmlDB::GetAttribName(int n) const {
  if (!main_ || mainKind_ != 1 || n < 0) return {};
  const AttrCache& cache = TagTokensOf(main_);
  if (size_t(n) >= cache.attrs.size()) return {};
  cache.hint = n;  // a read of this attribute's value usually follows
  const TagAttr& a = cache.attrs[size_t(n)];
  return std::string(cache.base + a.nameStart, size_t(a.nameLen));
}

namespace {
// A short text with named references only, decoded byte by byte into buf (room for n bytes).
// Returns the bytes written, or -1 at a numeric reference, which goes the long way.
int32_t UnescapeShort(const char* text, size_t n, char* buf) {
  char* o = buf;
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    if (c != '&') {
      *o++ = c;
      ++i;
      continue;
    }
    const size_t rest = n - i;
    const char* r = text + i + 1;
    auto is = [&](const char* ref, size_t len) {
      return rest > len && std::memcmp(r, ref, len) == 0;
    };
    char ch = '&';
    size_t used = 1;
    switch (rest > 1 ? r[0] : 0) {
      case '#': return -1;
      case 'l':
        if (is("lt;", 3)) ch = '<', used = 4;
        break;
      case 'g':
        if (is("gt;", 3)) ch = '>', used = 4;
        break;
      case 'a':
        if (is("amp;", 4))
          used = 5;
        else if (is("apos;", 5))
          ch = '\'', used = 6;
        break;
      case 'q':
        if (is("quot;", 5)) ch = '"', used = 6;
        break;
    }
    *o++ = ch;
    i += used;
  }
  return int32_t(o - buf);
}
}  // namespace

std::string CXmlDB::UnescapeText(const char* text, int len) {
  if (!text) return {};
  size_t n = len < 0 ? std::strlen(text) : size_t(len);
  if (n <= 16) {  // longer ones copy faster in runs between references
    char buf[16];
    const int32_t got = UnescapeShort(text, n, buf);
    if (got >= 0) return std::string(buf, size_t(got));
  }
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    const void* amp = std::memchr(text + i, '&', n - i);
    if (!amp) {
      out.append(text + i, n - i);
      break;
    }
    size_t a = size_t(static_cast<const char*>(amp) - text);
    out.append(text + i, a - i);
    i = a;
    size_t rest = n - i;  // bytes from "&" on
    if (rest > 1 && text[i + 1] == '#') {
      size_t semi = 0;
      for (size_t k = 2; k <= 9 && k < rest; ++k)
        if (text[i + k] == ';') {
          semi = k;
          break;
        }
      if (semi) {
        bool hex = text[i + 2] == 'x';
        int base = hex ? 16 : 10;
        size_t k = hex ? 3 : 2;
        while (k < semi && IsWs(static_cast<unsigned char>(text[i + k]))) ++k;
        bool neg = false;
        if (k < semi && (text[i + k] == '+' || text[i + k] == '-')) neg = text[i + k++] == '-';
        int64_t v = 0;
        for (; k < semi; ++k) {
          char ch = text[i + k];
          int d;
          if (ch >= '0' && ch <= '9')
            d = ch - '0';
          else if (hex && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
          else if (hex && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
          else
            break;
          v = v * base + d;
        }
        if (neg) v = -v;
        // Zero, negative, surrogate and out-of-range values stay literal: they have no
        // valid UTF-8 form.
        if (v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
          AppendUtf8(out, uint32_t(v));
          i += semi + 1;
          continue;
        }
      }
    } else {
      static const struct {
        const char* ref;
        size_t len;
        char ch;
      } kRefs[] = {{"lt;", 3, '<'},
                   {"amp;", 4, '&'},
                   {"gt;", 3, '>'},
                   {"apos;", 5, '\''},
                   {"quot;", 5, '"'}};
      bool done = false;
      for (const auto& r : kRefs) {
        if (rest > r.len && std::memcmp(text + i + 1, r.ref, r.len) == 0) {
          out += r.ch;
          i += r.len + 1;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    out += '&';
    ++i;
  }
  return out;
}

std::string CXmlDB::EscapeText(const char* text, int options) {
  if (!text) return {};
  size_t n = std::strlen(text);
  std::string out;
  out.reserve(n + n / 10 + 7);
  const bool quotes = options & EscapeQuotes;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    switch (c) {
      case '<': out += "&lt;"; break;
      case '&': out += "&amp;"; break;
      case '>': out += "&gt;"; break;
      case '\'':
        if (quotes)
          out += "&apos;";
        else
          out += c;
        break;
      case '"':
        if (quotes)
          out += "&quot;";
        else
          out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Editing

struct CXmlDB::PendingInsert {
  int32_t options = 0;
  std::string text;
  int32_t offset = 0;    // where the new element starts
  int32_t prev = 0;      // its previous sibling
  int32_t inserted = 0;  // bytes that went in
};

bool CXmlDB::FitsAfterGrowth(int64_t delta) const {
  return int64_t(DocSize()) + delta <= MaxDocumentLength - 1;
}

// Lengths of the element's ancestors, up to the document record (or a sub-document's
// placeholder), after d bytes went in or out inside it.
void CXmlDB::AddToAncestors(int32_t e, int32_t d) {
  if (!d) return;
  for (int32_t cur = e; pos_[cur].StartTagLen() != 0;) {
    int32_t p = pos_[cur].parent;
    pos_[p].length += d;
    cur = p;
  }
}

void CXmlDB::LinkElement(int32_t p, int32_t q, int32_t e) {
  ElemRecord& r = pos_[e];
  r.parent = p;
  ElemRecord& pr = pos_[p];
  if (!q) {
    int32_t f = pr.firstChild;
    r.flags |= FirstChild;
    if (f) {
      pos_[f].flags &= ~FirstChild;
      r.next = f;
      r.prev = pos_[f].prev;
      pos_[f].prev = e;
    } else {
      r.next = 0;
      r.prev = e;
    }
    pr.firstChild = e;
  } else {
    r.flags &= ~FirstChild;
    int32_t after = pos_[q].next;
    r.next = after;
    if (after)
      pos_[after].prev = e;
    else
      pos_[pr.firstChild].prev = e;
    r.prev = q;
    pos_[q].next = e;
  }
  if (p) r.SetLevel(pos_[p].Level() + 1);
}

int32_t CXmlDB::InsertMarkup(int32_t p, int32_t r, PendingInsert& ins) {
  ElemRecord& pr = pos_[p];
  const int32_t opts = ins.options;
  const bool onlyStart = p && pr.length == pr.StartTagLen();
  const bool emptyContent = p && !onlyStart && pr.length == pr.StartTagLen() + pr.EndTagLen();
  const int32_t pStart = p ? StartOf(p) : 0;

  int32_t off;
  if (!r) {
    if (onlyStart)
      off = (pr.flags & NotEnded) ? pStart + pr.StartTagLen() : pStart + pr.StartTagLen() - 1;
    else if (opts & (Before | ReplaceContent))
      off = pStart + pr.StartTagLen();
    else
      off = p ? pStart + pr.length - pr.EndTagLen() : DocSize();
  } else {
    const ElemRecord& rr = pos_[r];
    const int32_t rStart = StartOf(r);
    off = (opts & Before) ? rStart : rStart + rr.length;
  }
  if (!(opts & (NoLineBreak | ReplaceContent)) && !onlyStart) {
    int32_t q = SkipWsAt(off);
    if (ByteAt(q) == '<' || q >= DocSize()) off = q;
  }

  if (!r)
    ins.prev = ((opts & Before) || !pr.firstChild) ? 0 : pos_[pr.firstChild].prev;
  else if (opts & Before)
    ins.prev = (pos_[r].flags & FirstChild) ? 0 : pos_[r].prev;
  else
    ins.prev = r;

  ins.offset = off;
  if (!(opts & NoLineBreak)) {
    if (onlyStart || emptyContent) ins.offset += 2;
    ins.text += "\r\n";
  }

  int32_t replaced = 0;
  if (onlyStart) {
    // The end tag repeats the name as the parser reads it, so that it closes this element.
    const char* tag = TagText(p, scratch_);
    std::string name(tag + 1, size_t(ParserNameLength(tag)));
    std::string txt = (opts & NoLineBreak) ? ">" : ">\r\n";
    txt += ins.text;
    txt += "</";
    txt += name;
    if (pr.flags & NotEnded) {
      ReplaceText(pStart + pr.StartTagLen() - 1, 0, txt);
      pos_[p].flags &= ~NotEnded;
    } else {
      ReplaceText(pStart + pr.StartTagLen() - 2, 1, txt);
      pos_[p].SetStartTagLen(pos_[p].StartTagLen() - 1);
      replaced = 1;
    }
    pos_[p].SetEndTagLen(int32_t(name.size()) + 3);
    ins.inserted = int32_t(txt.size());
  } else if (emptyContent && !(opts & (ReplaceContent | NoLineBreak))) {
    std::string txt = "\r\n" + ins.text;
    ReplaceText(pStart + pr.StartTagLen(), 0, txt);
    ins.inserted = int32_t(txt.size());
  } else if (opts & ReplaceContent) {
    int32_t cs = pStart + pr.StartTagLen();
    int32_t ce = pStart + pr.length - pr.EndTagLen();
    replaced = ce - cs;
    ReplaceText(cs, replaced, ins.text);
    ins.inserted = int32_t(ins.text.size());
  } else {
    ReplaceText(off, 0, ins.text);
    ins.inserted = int32_t(ins.text.size());
  }
  return replaced;
}

bool CXmlDB::AddElem(const char* name, const char* value, int options) {
  const bool child = options & Child;
  if (child && (!main_ || mainKind_ != 1)) return false;
  if (!name || !*name) return false;
  size_t nameLen = std::strlen(name);
  std::string markup;
  int32_t stl, etl;
  if (value && *value) {
    std::string esc = EscapeText(value, 0);
    markup.reserve(nameLen * 2 + esc.size() + 5);
    markup.append("<").append(name).append(">").append(esc).append("</").append(name).append(">");
    stl = int32_t(nameLen + 2);
    etl = int32_t(nameLen + 3);
  } else {
    markup.append("<").append(name).append("/>");
    stl = int32_t(nameLen + 3);
    etl = 0;
  }
  // The packed record fields and the signed offsets bound what can be written.
  if (nameLen + 3 > size_t(MaxEndTagLength) ||
      !FitsAfterGrowth(int64_t(markup.size()) + 2 * int64_t(nameLen) + 16))
    return false;
  const int32_t p = child ? main_ : parent_;
  const int32_t r = child ? child_ : main_;
  if (p && pos_[p].length == pos_[p].StartTagLen() &&
      ParserNameLength(TagText(p, scratch_)) + 3 > MaxEndTagLength)
    return false;
  const int32_t e = NewRecord();
  if (!e) return false;
  PendingInsert ins;
  ins.options = options;
  ins.text = std::move(markup);
  const int32_t len = int32_t(ins.text.size());
  int32_t replaced = InsertMarkup(p, r, ins);
  ElemRecord& rec = pos_[e];
  rec.length = len;
  rec.tagLengths = 0;
  rec.SetStartTagLen(stl);
  rec.SetEndTagLen(etl);
  rec.flags = 0;
  rec.firstChild = 0;
  rec.next = 0;
  rec.prev = 0;
  Place(e, ins.offset);
  LinkElement(p, ins.prev, e);
  AddToAncestors(e, ins.inserted - replaced);
  if (child) {
    child_ = e;
  } else {
    SetMain(e);
    parent_ = p;
    child_ = 0;
  }
  return true;
}

bool CXmlDB::AddChildElemInt(const char* name, int64_t value, int options) {
  std::string v = std::to_string(value);
  return AddElem(name, v.c_str(), options);
}

bool CXmlDB::AddSubDoc(const char* text, int options) {
  if (!main_ || mainKind_ != 1) return false;
  const bool child = options & Child;
  const int32_t p = child ? main_ : parent_;
  const int32_t r = child ? child_ : main_;
  if (!text) text = "";
  const int64_t textLen = int64_t(std::strlen(text));
  if (!FitsAfterGrowth(textLen + 1100) || textLen > MaxDocumentLength - 1) return false;
  if (p && pos_[p].length == pos_[p].StartTagLen() &&
      ParserNameLength(TagText(p, scratch_)) + 3 > MaxEndTagLength)
    return false;
  const int32_t ph = NewRecord();
  if (!ph) return false;
  std::memset(&pos_[ph], 0, sizeof(ElemRecord));
  pos_[ph].SetLevel(p ? pos_[p].Level() + 1 : 0);

  ScanCursor cur;
  cur.text = text;
  cur.length = int32_t(textLen);
  const int32_t first = ParseElement(ph, cur);
  const bool wellFormed = first && !(pos_[ph].flags & ParseFailed);
  if (pos_[ph].flags & ContentError) pos_[p].flags |= ContentError;

  PendingInsert ins;
  int32_t textBase = 0;
  int32_t last = first ? pos_[first].prev : 0;
  if (wellFormed) {
    textBase = pos_[first].start;
    int32_t stop = pos_[last].start + pos_[last].length;
    ins.text.assign(text + textBase, size_t(stop - textBase));
    ins.options = options;
  } else {
    ins.text.assign(text, size_t(textLen));
    ins.options = options | NoLineBreak;
  }
  int32_t replaced = InsertMarkup(p, r, ins);
  const int32_t d = ins.inserted - replaced;

  if (first) {
    // The new records, in text order, go to where their text went.
    const int32_t delta = ins.offset - textBase;
    for (int32_t x = first; x;) {
      Place(x, pos_[x].start + delta);
      if (pos_[x].firstChild) {
        x = pos_[x].firstChild;
        continue;
      }
      while (x && !pos_[x].next) x = pos_[x].parent == ph ? 0 : pos_[x].parent;
      if (x) x = pos_[x].next;
    }
    int32_t q = ins.prev;
    for (int32_t x = first; x;) {
      int32_t nx = pos_[x].next;
      pos_[x].next = 0;
      pos_[x].flags &= ~FirstChild;
      LinkElement(p, q, x);
      q = x;
      x = nx;
    }
    pos_[ph].firstChild = 0;
    pos_[ph].flags = Removed;
    AddToAncestors(q, d);
  } else {
    pos_[ph].flags = Removed;
    // No element went in, but the text did.
    if (ins.prev) {
      AddToAncestors(ins.prev, d);
    } else {
      pos_[p].length += d;
      if (p) AddToAncestors(p, d);
    }
  }
  if (child) {
    child_ = first;
  } else {
    SetMain(first);
    parent_ = p;
    child_ = 0;
  }
  return wellFormed && first == last;
}

bool CXmlDB::SetAttrib(int32_t record, const char* name, const char* value) {
  if (!record || !main_ || mainKind_ != 1 || !name || !*name) return false;
  if (record >= nextFree_ || (pos_[record].flags & Removed)) return false;
  std::string quoted = "\"" + EscapeText(value ? value : "", EscapeQuotes) + "\"";
  // Offsets from the record's "<"; the start tag is copied when it lies across two pieces.
  const int32_t stl = pos_[record].StartTagLen();
  std::string tagCopy;
  const char* tag = TagText(record, tagCopy);
  const int32_t limit = TagScanLimit(record, tag);
  ScanCursor c;
  c.text = tag;
  c.next = 1;
  bool isValue = false, adding = false;
  int32_t from, count;
  std::string txt;
  // The tag name as the parser reads it decides which end tag closes the element: it is
  // never changed, even where the attribute scan sees attributes inside it.
  const int32_t nameEnd = 1 + ParserNameLength(tag);
  if (FindAttribIn(c, name, -1, limit, int64_t(stl) + 1, isValue)) {
    if (c.tokenStart < nameEnd) return false;
    if (isValue) {
      from = c.quoted ? c.tokenStart - 1 : c.tokenStart;
      int32_t to = c.tokenEnd + 1;
      if (c.quoted && to < limit && tag[to] == tag[from]) ++to;
      count = to - from;
      txt = std::move(quoted);
    } else {
      // Written without a value: keep the name and give it one.
      from = c.tokenEnd + 1;
      count = 0;
      txt = "=" + quoted;
    }
  } else {
    from = c.next < nameEnd ? nameEnd : c.next;
    count = 0;
    txt = std::string(" ") + name + "=" + quoted;
    adding = true;
  }
  int64_t diff = int64_t(txt.size()) - count;
  if (!FitsAfterGrowth(diff) || stl + diff > MaxStartTagLength) return false;
  {
    // The attribute scan and the parser can read the quotes of an odd start tag
    // differently; refuse a change after which the tag would no longer end where it does.
    std::string edited(tag, size_t(stl));
    edited.replace(size_t(from), size_t(count), txt);
    ScanCursor sc;
    sc.text = edited.c_str();
    ParsedNode before, after;
    ScanCursor oc;
    oc.text = tag;
    ScanNode(oc, before);
    if (before.kind != NodeElement || before.length != stl) {
      // The parser reads this tag on past its end: read it as the parser would, in the
      // whole text.
      oc.text = GetDoc().c_str();
      oc.next = StartOf(record);
      ScanNode(oc, before);
    }
    if (ScanNode(sc, after) != NodeElement || size_t(after.length) != edited.size() ||
        (after.nodeFlags & NodeSelfClosed) != (before.nodeFlags & NodeSelfClosed))
      return false;
    if (adding && PlainAttribName(name)) {
      // The new attribute must read back as itself where it went in.
      int32_t lim = int32_t(edited.size()) - 1;
      if (after.nodeFlags & NodeSelfClosed) --lim;
      AttrCache check;
      ScanTagAttributes(edited.c_str(), 1, lim, int64_t(edited.size()) + 1, check);
      int32_t k = FindAttribByName(edited.c_str(), check, name);
      if (k < 0 || check.attrs[size_t(k)].nameStart != from + 1 || !check.attrs[size_t(k)].isValue)
        return false;
    }
  }
  ReplaceText(StartOf(record) + from, count, txt);
  ElemRecord& r = pos_[record];
  r.SetStartTagLen(r.StartTagLen() + int32_t(diff));
  r.length += int32_t(diff);
  AddToAncestors(record, int32_t(diff));
  return true;
}

bool CXmlDB::SetData(int32_t record, const char* text, int options) {
  if (!record || record >= nextFree_ || (pos_[record].flags & Removed)) return false;
  if (pos_[record].firstChild) return false;
  PendingInsert ins;
  ins.text = EscapeText(text ? text : "", 0);
  ins.options = ReplaceContent | NoLineBreak;
  if (!FitsAfterGrowth(int64_t(ins.text.size()) + 1100)) return false;
  if (pos_[record].length == pos_[record].StartTagLen() &&
      ParserNameLength(TagText(record, scratch_)) + 3 > MaxEndTagLength)
    return false;
  int32_t replaced = InsertMarkup(record, 0, ins);
  int32_t d = ins.inserted - replaced;
  pos_[record].length += d;
  AddToAncestors(record, d);
  pos_[record].flags &= ~ContentError;
  return true;
}

int32_t CXmlDB::RemoveRecord(int32_t e) {
  ElemRecord& r = pos_[e];
  int32_t s = StartOf(e);
  int32_t end = s + r.length;
  int32_t q = SkipWsAt(end);
  if (ByteAt(q) == '<' || q >= DocSize()) end = q;
  ReplaceText(s, end - s, {});
  AddToAncestors(e, -(end - s));

  int32_t p = pos_[e].parent;
  int32_t result;
  if (pos_[e].flags & FirstChild) {
    int32_t n = pos_[e].next;
    pos_[p].firstChild = n;
    if (n) {
      pos_[n].flags |= FirstChild;
      pos_[n].prev = pos_[e].prev;
    }
    result = 0;
  } else {
    int32_t pv = pos_[e].prev;
    int32_t n = pos_[e].next;
    pos_[pv].next = n;
    if (n)
      pos_[n].prev = pv;
    else
      pos_[pos_[p].firstChild].prev = pv;
    result = pv;
  }
  MarkRemoved(e);
  CleanSavedPositions();
  return result;
}

void CXmlDB::MarkRemoved(int32_t e) {
  int32_t n = pos_[e].firstChild;
  while (n) {
    int32_t fc = pos_[n].firstChild;
    int32_t nextN;
    if (fc) {
      nextN = fc;
    } else {
      int32_t x = n;
      while (x != e && !pos_[x].next) x = pos_[x].parent;
      nextN = x == e ? 0 : pos_[x].next;
    }
    pos_[n].flags = Removed;
    n = nextN;
  }
  pos_[e].flags = Removed;
}

bool CXmlDB::RemoveElem() {
  if (!main_ || mainKind_ != 1) return false;
  int32_t q = RemoveRecord(main_);
  SetMain(q);
  child_ = 0;
  return true;
}

bool CXmlDB::RemoveChildElem() {
  if (!child_) return false;
  child_ = RemoveRecord(child_);
  return true;
}

// ---------------------------------------------------------------------------------------
// Files

bool CXmlDB::ReadTextFile(const char* path, std::string& text, std::string* readResult,
                          int32_t* flags) {
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    if (readResult) *readResult = std::strerror(path ? errno : EINVAL);
    return false;
  }
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    std::fclose(f);
    if (readResult) *readResult = std::strerror(err);
    return false;
  }
  int32_t keep = flags ? *flags : 0;
  text.clear();
  long size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size > 0) {
    text.resize(size_t(size));
    size_t got = std::fread(text.data(), 1, size_t(size), f);
    text.resize(got);
  }
  if (readResult) *readResult = std::to_string(size) + " bytes";
  std::fclose(f);
  if (flags) *flags = keep;
  return true;
}

void CXmlDB::Load(const char* path) {
  std::string text;
  if (!ReadTextFile(path, text, &error_, &docFlags_)) return;
  ForgetPieces();
  doc_ = std::move(text);
  ParseDocument();
}
