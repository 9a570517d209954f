#pragma once
// CXmlDB: the markup document engine. The document is held as one UTF-8 text beside an index
// of element records (offsets into the text plus parent/child/sibling links). Reading cuts
// out only what is asked for. The first edit after a parse moves the text into pieces of a
// few kilobytes; a record's start is then kept within its piece, so an edit rewrites one piece
// and the records in it, whatever follows. GetDoc joins the pieces again once per change.
// Nothing here throws for bad input: failures are a false result or an empty text. One
// document is used by one thread at a time (reads, GetDoc among them, keep caches).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CXmlDB {
 public:
  // Record flags (bits 0-15 of the flags word hold the nesting level).
  enum : int32_t {
    LevelMask = 0xFFFF,
    Removed = 0x20000,
    FirstChild = 0x80000,
    NotEnded = 0x100000,
    ContentError = 0x200000,
    ParseFailed = 0x800000,
  };

  // Options of AddElem / AddSubDoc / EscapeText.
  enum : int32_t {
    EscapeQuotes = 0x100,    // EscapeText: also ' and "
    NoLineBreak = 0x1000,    // internal: no CRLF around the inserted text
    ReplaceContent = 0x800,  // internal: the text replaces the parent's whole content
    Before = 0x2000,         // before the reference element (or first)
    Child = 0x4000,          // among the main element's children
  };

  // ParsedNode kinds.
  enum : int32_t {
    NodeEndTag = 0,
    NodeElement = 1,
    NodeText = 2,
    NodeWhitespace = 4,
    NodeCData = 8,
    NodeProcInstr = 16,
    NodeComment = 32,
    NodeDoctype = 64,
    NodeMalformed = -1,
    NodeEnd = -2,
  };
  static constexpr int32_t NodeSelfClosed = 0x10000;  // ParsedNode flag: tag closed by "/>"

  // Limits of the packed record fields.
  static constexpr int32_t MaxStartTagLength = 0x3FFFFF;  // bits 0-21
  static constexpr int32_t MaxEndTagLength = 0x3FF;       // bits 22-31
  static constexpr int32_t MaxLevel = 0xFFFF;
  static constexpr int64_t MaxDocumentLength =
      0x7FFFFFFF;  // a document of 2 GiB or more is refused

  static constexpr int32_t SegmentBits = 16;
  static constexpr int32_t SegmentSize = 1 << SegmentBits;

  // One element record: 8 signed 32-bit words.
  struct ElemRecord {
    int32_t start;        // offset of "<"
    int32_t length;       // "<" to the end of the end tag (or of the start tag)
    uint32_t tagLengths;  // start-tag length in bits 0-21, end-tag length in bits 22-31
    int32_t flags;        // level in bits 0-15, plus the record flags
    int32_t parent;
    int32_t firstChild;
    int32_t next;
    int32_t prev;  // first child: the last child

    int32_t StartTagLen() const { return int32_t(tagLengths & 0x3FFFFF); }
    int32_t EndTagLen() const { return int32_t(tagLengths >> 22); }
    void SetStartTagLen(int32_t n) {
      tagLengths = (tagLengths & ~0x3FFFFFu) | (uint32_t(n) & 0x3FFFFFu);
    }
    void SetEndTagLen(int32_t n) { tagLengths = (tagLengths & 0x3FFFFFu) | (uint32_t(n) << 22); }
    int32_t Level() const { return flags & LevelMask; }
    void SetLevel(int32_t l) { flags = (flags & ~LevelMask) | (l & LevelMask); }
  };
  static_assert(sizeof(ElemRecord) == 32);

  // Scan state over a text (the document text, or a caller's text for a sub-document).
  struct ScanCursor {
    const char* text = nullptr;
    int32_t tokenStart = 0;  // first byte of the last token (or of an end tag's name)
    int32_t tokenEnd = -1;   // last byte of it (inclusive)
    int32_t next = 0;        // where scanning continues
    bool quoted = false;     // the last token was a quoted value
    int32_t length = -1;     // bytes of text when known (it still ends at a NUL), else -1
  };

  // One node scanned by ParseNode. For an element tag nameStart/nameLength locate the tag
  // name in the scanned text; for a malformed node `text` holds the message.
  struct ParsedNode {
    int32_t kind = NodeMalformed;
    int32_t start = 0;
    int32_t length = 0;
    int32_t nodeFlags = 0;
    int32_t nameStart = 0;
    int32_t nameLength = 0;
    std::string text;
  };

  // Segmented record store: record i lives in segment i >> 16, slot i & 0xFFFF.
  class PosArray {
   public:
    PosArray() = default;
    PosArray(const PosArray&) = delete;
    PosArray& operator=(const PosArray&) = delete;
    virtual ~PosArray();
    ElemRecord& operator[](int32_t i) { return segs_[i >> SegmentBits][i & (SegmentSize - 1)]; }
    const ElemRecord& operator[](int32_t i) const {
      return segs_[i >> SegmentBits][i & (SegmentSize - 1)];
    }
    bool Grow(int32_t wanted, int32_t inUse);  // wanted 0: one and a half times inUse
    void Release();
    void CopyFrom(const PosArray& src, int32_t inUse);
    void Swap(PosArray& other) noexcept;
    void Trim(int32_t keep);  // frees records from `keep` on
    int32_t Allocated() const { return allocated_; }
    int32_t Capacity() const;  // records there is room for
    size_t BytesHeld() const;

   private:
    ElemRecord** segs_ = nullptr;
    int32_t allocated_ = 0;
    int32_t tableCap_ = 0;
    int32_t lastCap_ = 0;  // records the last segment has room for
  };

  struct NamedPosition {
    std::string name;
    int32_t record = 0;
    int32_t flags = 0;  // 1 main, 2 child, neither parent; 4 in use; 8 last slot
  };

  // Named saved positions: 7 buckets by the signed byte sum of the name.
  class SavedPosMap {
   public:
    static constexpr int Buckets = 7;
    SavedPosMap() = default;
    SavedPosMap(const SavedPosMap& other);
    SavedPosMap& operator=(const SavedPosMap&) = delete;
    virtual ~SavedPosMap();
    static int BucketOf(const char* name);
    NamedPosition* bucket[Buckets] = {};
    int32_t size[Buckets] = {};  // entries allocated in each bucket
  };

  // The open elements of one ParseElement call.
  class NodeStack {
   public:
    NodeStack();
    NodeStack(const NodeStack&) = delete;
    NodeStack& operator=(const NodeStack&) = delete;
    virtual ~NodeStack();
    struct Entry {
      int32_t record;
      int32_t nameStart;
      int32_t nameLength;
      int32_t first;  // its first and last child so far (0: none)
      int32_t last;
    };
    Entry& operator[](int32_t i) { return entries_[i]; }
    void Reserve(int32_t depth) {  // room for entry `depth`
      if (depth >= cap_) Grow(depth);
    }
    int32_t Capacity() const { return cap_; }

   private:
    void Grow(int32_t depth);
    Entry* entries_ = nullptr;
    int32_t cap_ = 0;
  };

  CXmlDB();
  explicit CXmlDB(const char* text);
  CXmlDB(const CXmlDB& other);
  CXmlDB& operator=(const CXmlDB& other);
  CXmlDB(CXmlDB&& other) noexcept;
  CXmlDB& operator=(CXmlDB&& other) noexcept;
  virtual ~CXmlDB();

  // --- document and parser ---
  bool SetDoc(const char* text);  // null clears; true when well-formed
  bool SetDoc(std::string_view text);
  bool SetDoc(std::string&& text);
  // Parses text where it lies, without a copy: reads use it in place; an edit or GetDoc copies
  // it first. keeper is what keeps the bytes alive; the document holds it until its text is
  // replaced or the document goes. The byte after the text must be readable: when it is not
  // NUL the text is copied as SetDoc copies it.
  bool SetDocInPlace(std::string_view text, std::shared_ptr<const void> keeper);
  // After an edit the text is joined on demand: the reference shows the edits made before
  // the call, and a later edit is seen by calling GetDoc again.
  const std::string& GetDoc() const {
    if (ext_) Own();
    if (!flatValid_) Flatten();
    return doc_;
  }
  // The same text without the copy GetDoc makes of a text read in place; valid as GetDoc's.
  std::string_view GetDocView() const {
    if (!flatValid_) Flatten();
    return ext_ ? std::string_view(ext_, size_t(extLen_)) : std::string_view(doc_);
  }
  const std::string& GetError() const { return error_; }
  bool IsWellFormed() const;
  bool ParseDocument();
  int32_t ParseElement(int32_t origin, ScanCursor& cursor);
  static int32_t ParseNode(ScanCursor& cursor, ParsedNode& node);

  // --- navigation ---
  bool FindElem(const char* name = nullptr);
  bool FindChildElem(const char* name = nullptr);
  bool IntoElem();
  bool OutOfElem();
  void ResetPos();
  void ResetMainPos();
  void ResetChildPos();
  bool SavePos(const char* name);
  bool RestorePos(const char* name);

  // --- reading ---
  std::string GetTagName() const { return GetTagNameAt(main_); }
  std::string GetChildTagName() const { return GetTagNameAt(child_); }
  std::string GetData() const { return GetDataAt(main_); }
  std::string GetChildData() const { return GetDataAt(child_); }
  std::string GetAttrib(const char* name) const;
  std::string GetChildAttrib(const char* name) const;
  std::string GetAttribName(int n) const;
  std::string GetChildSubDoc() const;
  std::string GetTagNameAt(int32_t i) const;
  std::string GetDataAt(int32_t i) const;
  std::string GetSubDoc(int32_t i) const;
  // Attribute scan from cursor.next (just after an element's "<"). With a name, finds that
  // attribute; with name null, the n-th attribute. True when found: the token is
  // [cursor.tokenStart, cursor.tokenEnd]. On false cursor.next is where a new attribute goes.
  // limit >= 0: bytes from that offset on count as the end of the text.
  bool FindAttrib(ScanCursor& cursor, const char* name, int n = -1, int32_t limit = -1) const;
  static std::string UnescapeText(const char* text, int len = -1);
  static std::string EscapeText(const char* text, int options = 0);

  // --- editing ---
  bool AddElem(const char* name, const char* value = nullptr, int options = 0);
  bool AddChildElem(const char* name, const char* value = nullptr) {
    return AddElem(name, value, Child);
  }
  bool InsertChildElem(const char* name, const char* value = nullptr) {
    return AddElem(name, value, Child | Before);
  }
  bool AddChildElemInt(const char* name, int64_t value, int options = Child);
  bool AddSubDoc(const char* text, int options);
  bool AddChildSubDoc(const char* text) { return AddSubDoc(text, Child); }
  bool InsertChildSubDoc(const char* text) { return AddSubDoc(text, Child | Before); }
  bool SetAttrib(int32_t record, const char* name, const char* value);
  bool SetAttrib(const char* name, const char* value) { return SetAttrib(main_, name, value); }
  bool SetChildAttrib(const char* name, const char* value) {
    return SetAttrib(child_, name, value);
  }
  bool SetData(int32_t record, const char* text, int options = 0);
  bool SetData(const char* text) { return SetData(main_, text, 0); }
  bool SetChildData(const char* text) { return SetData(child_, text, 0); }
  bool RemoveElem();
  bool RemoveChildElem();

  // --- files and copies ---
  // Reads a whole file in byte mode. On failure readResult gets the system's message.
  static bool ReadTextFile(const char* path, std::string& text, std::string* readResult = nullptr,
                           int32_t* flags = nullptr);
  void Load(const char* path);
  void CopyFrom(const CXmlDB& source);

  // --- state, for callers that keep positions and for checks ---
  int32_t GetParentPos() const { return parent_; }
  int32_t GetMainPos() const { return main_; }
  int32_t GetChildPos() const { return child_; }
  int32_t GetMainPosKind() const { return mainKind_; }
  int32_t GetNextFree() const { return nextFree_; }
  int32_t GetAllocated() const { return pos_.Allocated(); }
  // Null when i is outside the records in use. After an edit the record is a copy with its
  // start made absolute, valid until the next edit and for the next three calls.
  const ElemRecord* GetRecord(int32_t i) const;
  int32_t GetDocFlags() const { return docFlags_; }
  void SetDocFlags(int32_t flags) { docFlags_ = flags; }
  int32_t GetNodeType() const { return nodeType_; }
  int32_t GetNodeOffset() const { return nodeOffset_; }
  int32_t GetNodeLength() const { return nodeLength_; }
  size_t BytesHeld() const;  // text capacity plus record store plus saved positions
  // For tests: the size of the text pieces edits work on (0: the default). Takes effect at
  // the next first edit of a document.
  static void SetTextPieceSize(int32_t bytes);

 private:
  struct PendingInsert;
  struct TextPieces;

 public:
  struct AttrCache;  // tokens of the last start tag read
 private:
  static int32_t ScanNode(ScanCursor& cursor, ParsedNode& node);
  // Data of the content [cs, ce) of t; false when a node there reads on past ce.
  static bool ContentData(const char* t, int32_t cs, int32_t ce, int32_t textLen, std::string& out);
  bool AssignAndParse();
  int32_t FindNamedSibling(int32_t parent, int32_t after, const char* name) const;
  int32_t NewRecord();
  void SetMain(int32_t m) {
    main_ = m;
    mainKind_ = m ? 1 : 0;
  }
  void RecordError(std::string msg);
  // setParents: false for all but the outermost of a run of elements made unclosed one inside
  // the other, whose pass then gives the whole chain of their children its parent.
  void MakeUnclosed(int32_t origin, int32_t e, bool setParents);
  void LinkElement(int32_t p, int32_t q, int32_t e);
  void AddToAncestors(int32_t e, int32_t d);
  void ReplaceText(int32_t offset, int32_t count, std::string_view text);
  void ToPieces();
  void DropPieces();    // back to one text, kept
  void ForgetPieces();  // the text is replaced next
  void Flatten() const;
  void Own() const;  // a text read in place becomes the document's own
  const char* Text() const { return ext_ ? ext_ : doc_.c_str(); }
  size_t TextSize() const { return ext_ ? size_t(extLen_) : doc_.size(); }
  void Place(int32_t rec, int32_t offset);
  int32_t StartOf(int32_t i) const;
  int32_t DocSize() const;
  // Record i's start tag from its "<", and the byte after it; copied into scratch only when
  // it lies across two pieces.
  const char* TagText(int32_t i, std::string& scratch) const;
  // Bytes [offset, offset + len) of the text and the byte after them (NUL at the end).
  const char* TextRun(int32_t offset, int32_t len, std::string& scratch) const;
  unsigned char ByteAt(int32_t offset) const;
  int32_t SkipWsAt(int32_t offset) const;
  int32_t InsertMarkup(int32_t p, int32_t r, PendingInsert& ins);
  int32_t RemoveRecord(int32_t e);
  void MarkRemoved(int32_t e);
  bool FindAttribAt(ScanCursor& c, const char* name, int n, int32_t limit, bool& isValue) const;
  bool FindAttribIn(ScanCursor& c, const char* name, int n, int32_t limit, int64_t readEnd,
                    bool& isValue) const;
  int32_t TagScanLimit(int32_t i, const char* tag) const;  // from the record's "<"
  static int32_t ParserNameLength(const char* tag);        // the tag name as the parser reads it
  const AttrCache& TagTokensOf(int32_t record) const;
  const AttrCache& ScanTagTokens(int32_t record) const;
  const AttrCache& PieceTagTokensOf(int32_t record, AttrCache& cache) const;
  std::string AttribOf(int32_t record, const char* name) const;
  std::string FoundAttribOf(int32_t record, const char* name) const;  // past the hint
  void CleanSavedPositions();
  bool FitsAfterGrowth(int64_t delta) const;

  mutable std::string doc_;  // after an edit: the joined pieces, current when flatValid_
  std::string error_;
  int32_t parent_ = 0;
  int32_t main_ = 0;
  int32_t child_ = 0;
  int32_t nextFree_ = 0;
  int32_t settled_ = 0;  // records below it are in the text or removed (until the first edit)
  int32_t mainKind_ = 0;
  int32_t docFlags_ = 0;
  int32_t nodeType_ = 0;
  int32_t nodeOffset_ = 0;
  int32_t nodeLength_ = 0;
  SavedPosMap* saved_ = nullptr;
  PosArray pos_;
  uint64_t generation_ = 0;  // changes with every change of the text or the records
  mutable AttrCache* attrCache_ = nullptr;
  TextPieces* pieces_ = nullptr;  // null until the first edit after a parse
  mutable bool flatValid_ = true;
  mutable int32_t recordCopyNext_ = 0;
  mutable std::string scratch_;
  mutable ElemRecord recordCopies_[4] = {};
  // A text read in place (SetDocInPlace): its bytes, and what keeps them alive.
  mutable const char* ext_ = nullptr;
  mutable int32_t extLen_ = 0;
  mutable std::shared_ptr<const void> keeper_;
  static uint64_t NextGeneration();
};

// Makes target a full, independent copy of source (text, error text, records, positions,
// saved positions).
void CopyMarkup(CXmlDB& target, const CXmlDB& source);
