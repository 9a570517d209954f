#include "admin/connection/Command.h"

#include "admin/connection/Connection.h"
#include "admin/connection/Records.h"

#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

template <class T, class Char>
T ParseDecimal(const Char* p, const Char* end) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  unsigned long long v = 0;
  const unsigned long long limit = std::numeric_limits<unsigned long long>::max() / 10;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    unsigned d = static_cast<unsigned>(*p - '0');
    if (v > limit || (v == limit && d > std::numeric_limits<unsigned long long>::max() % 10)) {
      v = std::numeric_limits<unsigned long long>::max();  // saturate: a long digit run must not
                                                           // wrap
      break;
    }
    v = v * 10 + d;
  }
  if constexpr (std::is_signed_v<T>) {
    long long s = v > static_cast<unsigned long long>(std::numeric_limits<T>::max())
                      ? static_cast<long long>(std::numeric_limits<T>::max())
                      : static_cast<long long>(v);
    return static_cast<T>(negative ? -s : s);
  } else {
    if (v > std::numeric_limits<T>::max()) v = std::numeric_limits<T>::max();
    return negative ? static_cast<T>(0 - static_cast<T>(v)) : static_cast<T>(v);
  }
}

template <class T>
T ParseNarrow(std::string_view s) {
  return ParseDecimal<T>(s.data(), s.data() + s.size());
}

template <class T>
T ParseWide(const std::wstring& s) {
  return ParseDecimal<T>(s.data(), s.data() + s.size());
}

std::wstring Line(const wchar_t* name, const std::wstring& value) {
  std::wstring s;
  s.reserve(value.size() + 2 * std::char_traits<wchar_t>::length(name) + 7);
  s += L'<';
  s += name;
  s += L'>';
  s += value;
  s += L"</";
  s += name;
  s += L">\r\n";
  return s;
}

// A reply holding a NUL is read as the list readers read it, without what holds the NUL (the
// notice is the preparing reader's business); one that cannot be read for it is not opened.
bool OpenProtocol(CXmlDB& x, const std::string& reply) {
  if (reply.find('\0') != std::string::npos) {
    std::string prepared = reply;
    if (SetAsideUnshowableItems(prepared) < 0) return false;
    x.SetDoc(std::move(prepared));
  } else {
    x.SetDoc(std::string_view(reply));
  }
  return x.FindElem("protocol");
}

bool IsNameEnd(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '<':
    case '>':
    case '=':
    case '\\':
    case '/':
    case '?':
    case '!':
    case '\0': return true;
    default: return false;
  }
}

// Decoded texts of one item, kept alive while the item is visited. The slots stay
// allocated across items so a long list does not allocate and free per field.
class ItemScratch {
 public:
  void Reset() { used_ = 0; }
  std::string_view Keep(std::string&& text) {
    if (used_ == slots_.size()) {
      slots_.emplace_back(std::move(text));
    } else {
      std::string& slot = slots_[used_];
      if (text.size() <= slot.capacity())
        slot.assign(text);
      else
        slot = std::move(text);
    }
    return slots_[used_++];
  }

 private:
  std::deque<std::string> slots_;  // a deque: growing it keeps earlier views valid
  std::size_t used_ = 0;
};

// Tag and data of the current main element. Plain content (the usual case of a
// reply field) is viewed in place; anything else goes through the engine's
// readers into scratch, which keeps it alive for the item.
void ReadChild(const CXmlDB& x, ItemScratch& scratch, ItemChildren& out) {
  const std::string_view doc = x.GetDocView();
  const CXmlDB::ElemRecord* r = x.GetRecord(x.GetMainPos());
  std::string_view tag, data;
  bool tagDone = false, dataDone = false;
  if (r && r->start >= 0 && std::size_t(r->start) + std::size_t(r->length) <= doc.size()) {
    const char* p = doc.data() + r->start + 1;
    const char* end = doc.data() + r->start + r->StartTagLen();
    if (p < end && !IsNameEnd(*p)) {
      const char* q = p;
      while (q < end && !IsNameEnd(*q)) ++q;
      tag = std::string_view(p, std::size_t(q - p));
      tagDone = true;
    }
    if (!(r->flags & CXmlDB::NotEnded) && r->EndTagLen() > 0) {
      if (r->firstChild) {
        dataDone = true;  // an element with children has no data
      } else {
        const std::size_t from = std::size_t(r->start + r->StartTagLen());
        const std::size_t to = std::size_t(r->start + r->length - r->EndTagLen());
        if (from <= to) {
          const char* c = doc.data() + from;
          const std::size_t n = to - from;
          // long texts (member lists) are searched many bytes at a time
          bool plain = true;
          if (n <= 16) {
            for (std::size_t i = 0; i < n && plain; ++i) plain = c[i] != '<' && c[i] != '&';
          } else {
            plain = !std::memchr(c, '<', n) && !std::memchr(c, '&', n);
          }
          if (plain) {
            data = std::string_view(doc.data() + from, to - from);
            dataDone = true;
          }
        }
      }
    }
  }
  if (!tagDone) tag = scratch.Keep(x.GetTagName());
  if (!dataDone) data = scratch.Keep(x.GetData());
  out.emplace_back(tag, data);
}

}  // namespace

std::wstring FormatCommandCode(int module, int operation) {
  return std::to_wstring(module) + std::to_wstring(operation);
}

std::wstring FormatConnectionCode(int code) { return std::to_wstring(code); }

std::wstring MakeCommandText(const std::wstring& code, const std::wstring& body) {
  return L"<command>" + code + L"</command>\r\n" + body;
}

std::wstring MakeCommand(int module, int operation, const std::wstring& body) {
  return MakeCommandText(FormatCommandCode(module, operation), body);
}

std::wstring ElementLine(const wchar_t* name, const std::wstring& text) {
  return Line(name, XmlEscape(text, false));
}
std::wstring ElementLine(const wchar_t* name, const wchar_t* text) {
  return Line(name, XmlEscape(std::wstring(text ? text : L""), false));
}
std::wstring ElementLine(const wchar_t* name, uint32_t value) {
  return Line(name, std::to_wstring(value));
}
std::wstring ElementLine(const wchar_t* name, int32_t value) {
  return Line(name, std::to_wstring(value));
}
std::wstring ElementLine(const wchar_t* name, uint64_t value) {
  return Line(name, std::to_wstring(value));
}
std::wstring ElementLine(const wchar_t* name, int64_t value) {
  return Line(name, std::to_wstring(value));
}
std::wstring SwitchLine(const wchar_t* name, bool on) { return Line(name, on ? L"1" : L"0"); }

namespace {
template <class T>
std::wstring WithoutLineEnd(const wchar_t* name, const T& value) {
  std::wstring s = ElementLine(name, value);
  s.resize(s.size() - 2);
  return s;
}
}  // namespace

std::wstring ElementText(const wchar_t* name, const std::wstring& text) {
  return WithoutLineEnd(name, text);
}
std::wstring ElementText(const wchar_t* name, int32_t value) {
  return WithoutLineEnd(name, value);
}
std::wstring ElementText(const wchar_t* name, uint64_t value) {
  return WithoutLineEnd(name, value);
}

std::wstring JoinTexts(const std::vector<std::wstring>& items, const std::wstring& separator) {
  std::wstring out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

int32_t ParseInt32(std::string_view text) { return ParseNarrow<int32_t>(text); }
uint32_t ParseUInt32(std::string_view text) { return ParseNarrow<uint32_t>(text); }
int64_t ParseInt64(std::string_view text) { return ParseNarrow<int64_t>(text); }
uint64_t ParseUInt64(std::string_view text) { return ParseNarrow<uint64_t>(text); }
int32_t ParseInt32(const std::wstring& text) { return ParseWide<int32_t>(text); }
uint32_t ParseUInt32(const std::wstring& text) { return ParseWide<uint32_t>(text); }
int64_t ParseInt64(const std::wstring& text) { return ParseWide<int64_t>(text); }
uint64_t ParseUInt64(const std::wstring& text) { return ParseWide<uint64_t>(text); }

void CopyField(wchar_t* field, size_t width, const std::wstring& text) {
  if (!field || width == 0) return;
  size_t n = std::min(text.size(), width - 1);
  std::copy_n(text.data(), n, field);
  field[n] = L'\0';
}

std::wstring ReplyText(std::string_view utf8) {
  return Utf8ToWide(utf8.data(), static_cast<int>(utf8.size()));
}

bool HasReplyEnd(std::string_view reply) {
  return reply.rfind("</protocol>") != std::string::npos ||
         reply.find("<protocol/>") != std::string::npos;
}

ReplyState CheckRequestReply(const std::string& reply, std::string& resultText) {
  if (reply.empty()) return ReplyState::NoReply;
  if (!HasReplyEnd(reply)) return ReplyState::Unusable;
  // NULs are read past as the list readers do, so that both find the same result
  CXmlDB x;
  if (!OpenProtocol(x, reply)) return ReplyState::Unusable;
  if (!x.FindChildElem("result")) return ReplyState::NoResult;
  std::string text = x.GetChildData();
  if (text == "success") return ReplyState::Success;
  resultText = std::move(text);
  return ReplyState::Refused;
}

int RefusalErrorCode(const std::string& reply, int fallback) {
  std::string data;
  if (!FindReplyElement(reply, "errorcode", data)) return fallback;
  return ReadDecimal32(data);
}

ErrorCodeOutcome ErrorCodeForm(const std::string& reply, int noResult) {
  std::string ignored;
  switch (CheckRequestReply(reply, ignored)) {
    case ReplyState::Success: return ErrorCodeOutcome::kSuccess;
    case ReplyState::Refused: return RefusalErrorCode(reply, ErrorCodeOutcome::kFailure);
    case ReplyState::NoResult: return noResult;
    case ReplyState::NoReply:
    case ReplyState::Unusable: break;
  }
  return ErrorCodeOutcome::kFailure;
}

PassFailOutcome PassFailForm(const std::string& reply) {
  std::string ignored;
  return CheckRequestReply(reply, ignored) == ReplyState::Success ? kPassed : kFailed;
}

ReadOutcome RecordReplyForm(std::string& reply, std::string& result) {
  if (!PrepareListReply(reply)) return kRecordNotRead;
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kRecordNotRead;
    case ReplyState::Refused: return kRecordRefused;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  return kRecordRead;
}

TextOutcome TextForm(const std::string& reply, std::string& result) {
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::Success: return kTextSuccess;
    case ReplyState::Refused: return kTextRefused;
    case ReplyState::NoReply: return kTextNoReply;
    case ReplyState::NoResult:
    case ReplyState::Unusable: break;
  }
  return kTextUnusable;
}

namespace {

thread_local UnshowableBytes g_unshowable;

bool IsMarkupSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Where the tag that starts at lt ends (its ">"), quoted attribute values skipped; npos when
// it does not end.
std::size_t TagEnd(std::string_view s, std::size_t lt) {
  char quote = 0;
  for (std::size_t i = lt + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string_view TagName(std::string_view s, std::size_t from) {
  std::size_t to = from;
  while (to < s.size() && !IsNameEnd(s[to])) ++to;
  return s.substr(from, to - from);
}

// The markup walk that finds what to take out for the NULs of a reply. An element that holds a
// NUL is taken out whole: the outermost "item" around it (a list entry, with whatever items it
// holds), or else the element whose text it is (a setting). NULs between elements are dropped.
class CUnshowableScan {
 public:
  explicit CUnshowableScan(std::string_view s) : s_(s) {}

  // false when a NUL stands where nothing can be taken out for it
  bool Run() {
    std::size_t pos = 0;
    while (pos < s_.size()) {
      const std::size_t lt = s_.find('<', pos);
      const std::size_t textEnd = lt == std::string_view::npos ? s_.size() : lt;
      if (!Text(pos, textEnd)) return false;
      if (lt == std::string_view::npos) break;
      const std::size_t next = Markup(lt);
      if (next == std::string_view::npos) return false;
      pos = next;
    }
    // a mark whose element never ends has nothing to end the cut at
    if (mark_ != kNone) return false;
    return true;
  }

  // The reply without what was taken out.
  std::string Kept() const {
    std::string out;
    out.reserve(s_.size());
    std::size_t copied = 0;
    for (const auto& [from, to] : cuts_) {
      out.append(s_.substr(copied, from - copied));
      copied = to;
    }
    out.append(s_.substr(copied));
    return out;
  }
  long Items() const { return items_; }
  std::vector<std::string>& Paths() { return paths_; }

 private:
  static constexpr std::size_t kNone = std::size_t(-1);
  struct Open {
    std::size_t start, content;  // its "<", and where its content starts
    std::string_view name;
    bool hasChild = false;
  };

  std::size_t OutermostItem() const {
    for (std::size_t d = 0; d < open_.size(); ++d)
      if (open_[d].name == "item") return d;
    return kNone;
  }

  // A NUL in content that is not a gap between elements: true when something can go for it.
  bool MarkForContent() {
    if (mark_ != kNone) return true;
    if (const std::size_t item = OutermostItem(); item != kNone) {
      mark_ = item;
      return true;
    }
    // the text of an element without children, below the root: the setting goes
    if (open_.size() < 2 || open_.back().hasChild) return false;
    mark_ = open_.size() - 1;
    leaf_ = true;
    return true;
  }

  bool Text(std::size_t from, std::size_t to) {
    const std::string_view text = s_.substr(from, to - from);
    if (!HasNul(text)) return true;
    if (mark_ != kNone || OutermostItem() != kNone) return MarkForContent();
    // white space between two elements outside the items: the NULs alone go
    if (std::all_of(text.begin(), text.end(), IsMarkupSpace)) {
      if (from == 0 || s_[from - 1] != '>' || to == s_.size()) return false;
      for (std::size_t i = from; i < to; ++i)
        if (s_[i] == '\0') Cut(i, i + 1);
      return true;
    }
    return MarkForContent();
  }

  // The markup at lt; where the scan goes on, npos when the reply cannot be read for a NUL.
  std::size_t Markup(std::size_t lt) {
    const std::string_view rest = s_.substr(lt);
    const auto special = [&](std::string_view open, std::string_view close,
                             bool content) -> std::size_t {
      const std::size_t end = s_.find(close, lt + open.size());
      if (end == std::string_view::npos) return std::string_view::npos;
      if (HasNul(s_.substr(lt, end - lt)) && !(content ? MarkForContent() : MarkInMarkup()))
        return std::string_view::npos;
      return end + close.size();
    };
    if (rest.starts_with("<!--")) return special("<!--", "-->", false);
    if (rest.starts_with("<![CDATA[")) return special("<![CDATA[", "]]>", true);
    if (rest.starts_with("<?")) return special("<?", "?>", false);
    if (rest.starts_with("<!")) return special("<!", ">", false);
    const std::size_t gt = TagEnd(s_, lt);
    if (gt == std::string_view::npos) return std::string_view::npos;
    const bool nul = HasNul(s_.substr(lt, gt - lt));
    if (s_[lt + 1] == '/') {
      if (nul && !MarkInMarkup()) return std::string_view::npos;
      return Close(TagName(s_, lt + 2), lt, gt) ? gt + 1 : std::string_view::npos;
    }
    const std::string_view name = TagName(s_, lt + 1);
    if (!open_.empty()) {
      open_.back().hasChild = true;
      // a "setting" marked for its text turns out to hold elements: mixed content
      if (leaf_ && mark_ == open_.size() - 1) return std::string_view::npos;
    }
    const bool empty = s_[gt - 1] == '/';
    open_.push_back({lt, gt + 1, name});
    if (nul && !MarkInMarkup()) return std::string_view::npos;
    if (empty) return Close(name, gt + 1, gt) ? gt + 1 : std::string_view::npos;
    return gt + 1;
  }

  // A NUL inside a tag: only an item around it can go.
  bool MarkInMarkup() {
    if (mark_ != kNone) return true;
    mark_ = OutermostItem();
    return mark_ != kNone;
  }

  // The end tag from lt to gt of name.
  bool Close(std::string_view name, std::size_t lt, std::size_t gt) {
    std::size_t d = open_.size();
    while (d > 0 && open_[d - 1].name != name) --d;
    if (d == 0) return mark_ == kNone;  // a stray end tag: the parser's business
    --d;
    // elements left open inside it end with it; a marked one among them had no end of its own
    if (mark_ != kNone && mark_ > d) return false;
    if (mark_ == d) {
      if (leaf_) {
        // NULs after a setting's whole text (a writer's terminator) hide nothing: they alone go
        const std::size_t from = open_[d].content;
        const std::string_view text = s_.substr(from, lt - from);
        const std::size_t nul = text.find('\0');
        if (nul != std::string_view::npos &&
            text.find_first_not_of('\0', nul) == std::string_view::npos) {
          Cut(from + nul, lt);
          mark_ = kNone;
          leaf_ = false;
          open_.resize(d);
          return true;
        }
        // the outcome cannot go
        if (d == 1 && (name == "result" || name == "errorcode")) return false;
      }
      std::string path;
      for (std::size_t i = 1; i <= d; ++i) {
        if (i > 1) path += '/';
        path += open_[i].name;
      }
      if (std::find(paths_.begin(), paths_.end(), path) == paths_.end())
        paths_.push_back(std::move(path));
      if (!leaf_) ++items_;
      Cut(open_[d].start, gt + 1);
      mark_ = kNone;
      leaf_ = false;
    }
    open_.resize(d);
    return true;
  }

  void Cut(std::size_t from, std::size_t to) {
    // a cut around earlier ones (NULs between the elements of an item) takes their place
    while (!cuts_.empty() && cuts_.back().first >= from) cuts_.pop_back();
    cuts_.emplace_back(from, to);
  }

  std::string_view s_;
  std::vector<Open> open_;
  std::vector<std::pair<std::size_t, std::size_t>> cuts_;
  std::vector<std::string> paths_;
  std::size_t mark_ = kNone;  // the open element that goes when it ends
  bool leaf_ = false;         // the mark is a setting for its text, not an item
  long items_ = 0;
};

}  // namespace

bool UnshowableBytes::LeftOutWithin(std::string_view path) const {
  for (const std::string& p : leftOut) {
    const std::string_view shorter = p.size() < path.size() ? std::string_view(p) : path;
    const std::string_view longer = p.size() < path.size() ? path : std::string_view(p);
    if (longer.starts_with(shorter) &&
        (longer.size() == shorter.size() || shorter.empty() || longer[shorter.size()] == '/'))
      return true;
  }
  return false;
}

bool PrepareListReply(std::string& reply) {
  g_unshowable = {};
  if (reply.find('\0') == std::string::npos) return true;
  const long out = SetAsideUnshowableItems(reply, &g_unshowable.leftOut);
  g_unshowable.held = true;
  g_unshowable.itemsLeftOut = out > 0 ? std::size_t(out) : 0;
  return out >= 0;
}

UnshowableBytes TakeUnshowableBytes() {
  UnshowableBytes u = std::move(g_unshowable);
  g_unshowable = {};
  return u;
}

long SetAsideUnshowableItems(std::string& reply, std::vector<std::string>* leftOut) {
  if (reply.find('\0') == std::string::npos) return 0;
  CUnshowableScan scan(reply);
  if (!scan.Run()) return -1;
  std::string kept = scan.Kept();
  // whatever the walk missed, no NUL reaches the parser
  if (kept.find('\0') != std::string::npos) return -1;
  reply = std::move(kept);
  if (leftOut) *leftOut = std::move(scan.Paths());
  return scan.Items();
}

namespace {

// A list's "count" is only a hint to the reader: one taken out for a NUL loses nothing.
void ForgetListCounts(const std::vector<const char*>& lists) {
  auto& left = g_unshowable.leftOut;
  left.erase(std::remove_if(left.begin(), left.end(),
                            [&](const std::string& path) {
                              for (const char* list : lists)
                                if (path == (list ? std::string(list) + "/count" : "count"))
                                  return true;
                              return false;
                            }),
             left.end());
}

// The list form over the parsed reply.
ListOutcome ReadParsedList(CXmlDB& x, const char* listElement, std::string& result,
                           const std::function<void(const ItemChildren&)>& onItem,
                           bool listRequired, std::size_t* count, ListSideElement* side) {
  if (!x.FindElem("protocol")) return kListMalformed;
  if (side && side->name) {
    // from the level's start, and back there: the list is looked for after "result"
    side->found = x.FindChildElem(side->name);
    if (side->found) side->data = x.GetChildData();
    x.ResetChildPos();
  }
  if (x.FindChildElem("result")) {
    std::string text = x.GetChildData();
    if (text != "success") {
      result = std::move(text);
      return kListRefused;
    }
  }
  // The list follows "result" (or starts the level when there is none).
  x.IntoElem();
  if (listElement) {
    if (!x.FindElem(listElement)) return listRequired ? kListMalformed : kListRead;
    x.IntoElem();
  }
  // Room for the items as they are, whatever "<count>" says: a list that grows by doubling
  // holds its records twice over for a moment, which for a long list is the peak.
  if (count) {
    std::size_t items = 0;
    while (x.FindElem("item")) ++items;
    *count = items;
  }
  x.ResetMainPos();
  ItemChildren children;
  ItemScratch scratch;
  while (x.FindElem("item")) {
    children.clear();
    scratch.Reset();
    if (x.IntoElem()) {
      while (x.FindElem()) ReadChild(x, scratch, children);
      x.OutOfElem();
    }
    if (onItem) onItem(children);
  }
  return kListRead;
}

}  // namespace

ListOutcome ReadListForm(std::string reply, const char* listElement, std::string& result,
                         const std::function<void(const ItemChildren&)>& onItem, bool listRequired,
                         std::size_t* count, ListSideElement* side) {
  if (count) *count = 0;
  g_unshowable = {};  // a notice is about this read only
  if (reply.empty()) return kListNoReply;
  if (!HasReplyEnd(reply)) return kListMalformed;
  if (!PrepareListReply(reply)) return kListMalformed;
  ForgetListCounts({listElement});
  CXmlDB x;
  x.SetDoc(std::move(reply));
  return ReadParsedList(x, listElement, result, onItem, listRequired, count, side);
}

ListOutcome ReadListForm(CReplyBytes&& reply, const char* listElement, std::string& result,
                         const std::function<void(const ItemChildren&)>& onItem, bool listRequired,
                         std::size_t* count, ListSideElement* side) {
  const std::string_view bytes = reply.View();
  // The preparation takes items out, which needs a text of the reply's own.
  if (bytes.empty() || bytes.find('\0') != std::string_view::npos)
    return ReadListForm(std::string(bytes), listElement, result, onItem, listRequired, count, side);
  if (count) *count = 0;
  g_unshowable = {};
  if (!HasReplyEnd(bytes)) return kListMalformed;
  auto held = std::make_shared<CReplyBytes>(std::move(reply));
  CXmlDB x;
  x.SetDocInPlace(held->View(), held);
  return ReadParsedList(x, listElement, result, onItem, listRequired, count, side);
}

ListOutcome ReadListGroups(std::string reply, const std::vector<const char*>& lists,
                           std::string& result,
                           const std::function<void(size_t, const ItemChildren&)>& onItem,
                           std::size_t* counts) {
  if (counts) *counts = 0;
  g_unshowable = {};
  if (reply.empty()) return kListNoReply;
  if (!HasReplyEnd(reply)) return kListMalformed;
  if (!PrepareListReply(reply)) return kListMalformed;
  ForgetListCounts(lists);
  CXmlDB x;
  x.SetDoc(std::move(reply));
  if (!x.FindElem("protocol")) return kListMalformed;
  if (x.FindChildElem("result")) {
    std::string text = x.GetChildData();
    if (text != "success") {
      result = std::move(text);
      return kListRefused;
    }
  }
  x.IntoElem();
  ItemChildren children;
  ItemScratch scratch;
  for (size_t g = 0; g < lists.size(); ++g) {
    x.ResetMainPos();
    if (!x.FindElem(lists[g])) continue;
    if (!x.IntoElem()) continue;
    if (x.FindElem("count") && counts) {
      const std::int64_t n = ReadDecimal64(x.GetData());
      if (n > 0)
        *counts = std::min<std::size_t>(*counts + static_cast<std::size_t>(std::min<std::int64_t>(
                                                      n, kMaxReservedItems)),
                                        kMaxReservedItems);
    }
    x.ResetMainPos();
    while (x.FindElem("item")) {
      children.clear();
      scratch.Reset();
      if (x.IntoElem()) {
        while (x.FindElem()) ReadChild(x, scratch, children);
        x.OutOfElem();
      }
      if (onItem) onItem(g, children);
    }
    x.OutOfElem();
  }
  return kListRead;
}

bool FindReplyElement(const std::string& reply, const char* tag, std::string& data, bool withTags) {
  CXmlDB x;
  if (reply.empty() || !OpenProtocol(x, reply)) return false;
  if (!x.FindChildElem(tag)) return false;
  data = withTags ? x.GetChildSubDoc() : x.GetChildData();
  return true;
}

bool ReadReplyElement(const std::string& reply, const char* element, ReplyItem& children) {
  children.clear();
  CXmlDB x;
  if (reply.empty() || !OpenProtocol(x, reply)) return false;
  x.IntoElem();
  if (!x.FindElem(element)) return false;
  if (x.IntoElem()) {
    while (x.FindElem()) children.emplace_back(x.GetTagName(), x.GetData());
    x.OutOfElem();
  }
  return true;
}

ReadOutcome ProtocolChildrenForm(std::string reply, std::string& result, ReplyItem& children) {
  children.clear();
  if (const ReadOutcome o = RecordReplyForm(reply, result); o != kRecordRead) return o;
  CXmlDB x;
  x.SetDoc(std::move(reply));
  if (!x.FindElem("protocol")) return kRecordNotRead;
  if (x.IntoElem()) {
    while (x.FindElem()) children.emplace_back(x.GetTagName(), x.GetData());
    x.OutOfElem();
  }
  return kRecordRead;
}

bool FindRawElement(const std::string& reply, const char* tag, std::string& content) {
  std::string open = std::string("<") + tag + ">";
  std::string close = std::string("</") + tag + ">";
  size_t start = reply.find(open);
  if (start == std::string::npos) return false;
  size_t end = reply.rfind(close);
  if (end == std::string::npos || end < start + open.size()) return false;
  content = reply.substr(start + open.size(), end - start - open.size());
  return true;
}

int ReceiveTimeoutFor(int commandCode) {
  switch (commandCode) {
    case 10315:
    case 10415:
    case 10515:
    case 10615:
    case 14815:
    case 11713:
    case 13713: return kLongReceiveTimeout;
    case 14419: return kDatabaseReceiveTimeout;
    default: return kDefaultReceiveTimeout;
  }
}
