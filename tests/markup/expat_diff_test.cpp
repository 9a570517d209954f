// Generated well-formed documents read by the engine and by libexpat must give the same
// elements, in the same order, with the same attributes and leaf texts.

#include "shared/markup/XmlDB.h"
#include "tests/markup/MarkupCheck.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Two readers turn one document into the same kind of text outline, and the tests compare the
// outlines as strings. Expat's callbacks build a tree of these nodes, which Serialize flattens;
// EngineLevel writes its outline straight from navigation, so both must use exactly the same
// layout. Gen supplies the documents, and the last test also edits them through the engine before
// comparing.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string text;
  std::vector<std::unique_ptr<Node>> kids;
};

// `<a x="1"><b>t</b></a>` becomes `<a x=1><b>t;;`, each semicolon closing one element. Text of an
// element with kids is left out, because expat also reports the line breaks between kids.
// EngineLevel does print GetData for parents, so a match requires it to be empty there.
std::string Serialize(const Node& n) {
  std::string s = "<" + n.name;
  for (const auto& [k, v] : n.attrs) s += " " + k + "=" + v;
  s += ">";
  if (n.kids.empty()) s += n.text;
  for (const auto& k : n.kids) s += Serialize(*k);
  return s + ";";
}

// --- the engine's view, through navigation ---
void EngineLevel(CXmlDB& db, std::string& out) {
  // Expects the position to stand before the first element of a level. IntoElem and OutOfElem must
  // stay paired around the recursion, or the next FindElem would search the wrong level.
  while (db.FindElem()) {
    out += "<" + db.GetTagName();
    for (int i = 0;; ++i) {
      std::string n = db.GetAttribName(i);
      // An empty name marks the end of the attributes, as no attribute can have one.
      if (n.empty()) break;
      out += " " + n + "=" + db.GetAttrib(n.c_str());
    }
    out += ">" + db.GetData();
    db.IntoElem();
    EngineLevel(db, out);
    db.OutOfElem();
    out += ";";
  }
}

// --- libexpat's view ---
struct ExpatState {
  Node root;  // holds the document element as its only kid
  // The chain of elements not yet closed, innermost last. The pointers do not own; they stay valid
  // while kids vectors grow, since only the unique_ptrs move, not the nodes.
  std::vector<Node*> open;
};

void XMLCALL OnStart(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto* st = static_cast<ExpatState*>(ud);
  auto n = std::make_unique<Node>();
  n->name = name;
  // Expat passes names and values alternately in one array that ends with a null pointer, hence
  // the step of two.
  for (int i = 0; atts[i]; i += 2) n->attrs.emplace_back(atts[i], atts[i + 1]);
  Node* raw = n.get();
  st->open.back()->kids.push_back(std::move(n));
  st->open.push_back(raw);
}
void XMLCALL OnEnd(void* ud, const XML_Char*) { static_cast<ExpatState*>(ud)->open.pop_back(); }
// Expat may hand over one run of text in several calls, for instance around a reference or a line
// break, so the pieces are appended. The text has no terminating zero; only len bounds it.
void XMLCALL OnText(void* ud, const XML_Char* s, int len) {
  static_cast<ExpatState*>(ud)->open.back()->text.append(s, size_t(len));
}

bool ExpatOutline(const std::string& doc, std::string& out, std::string& error) {
  ExpatState st;
  // The root goes in first so that OnStart finds a parent for the document element and open.back()
  // is valid throughout.
  st.open.push_back(&st.root);
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &st);
  XML_SetElementHandler(p, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p, OnText);
  bool ok = XML_Parse(p, doc.data(), int(doc.size()), 1) == XML_STATUS_OK;
  // The error has to be fetched before the parser is freed.
  if (!ok) error = XML_ErrorString(XML_GetErrorCode(p));
  XML_ParserFree(p);
  for (const auto& k : st.root.kids) out += Serialize(*k);
  return ok;
}

// --- the generator ---
class Gen {
 public:
  // The same seed repeats the same documents with one standard library, but the mapping done by
  // uniform_int_distribution may differ in another, which is why failures print the document
  // itself.
  explicit Gen(uint32_t seed) : rng_(seed) {}

  std::string Document() {
    std::string d;
    if (Chance(2)) d += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The entity value holds a '>', so a reader that ended the DOCTYPE at the first '>' would take
    // the rest for content. The name root need not match the element, as expat does not validate.
    if (Chance(4)) d += "<!DOCTYPE root [<!ENTITY e 'x>y'>]>\n";
    if (Chance(3)) d += "<!-- before " + Letters(5) + " -->\n";
    Element(d, 0);
    if (Chance(3)) d += "\n<!-- after -->\n";
    return d;
  }

 private:
  std::mt19937 rng_;
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int oneIn) { return Int(0, oneIn - 1) == 0; }

  std::string Letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('a' + Int(0, 25));
    return s;
  }

  std::string Name() {
    // Several names are prefixes of others, such as it and item or x and x-y, so matching a name
    // by its beginning alone would show up.
    static const char* const pool[] = {"item", "it", "a",  "ab",          "name",  "x", "x-y",
                                       "v.2",  "_u", "k9", "caf\xC3\xA9", "field", "f"};
    std::string n = pool[Int(0, 12)];
    if (Chance(3)) n += std::to_string(Int(0, 99));
    return n;
  }

  // A character of text or attribute value, escaped as the markup needs it.
  std::string Char(char quote) {
    switch (Int(0, 14)) {
      case 0: return "&amp;";
      case 1: return "&lt;";
      // An attribute value gets a bare '>' half of the time, which is legal and must not end the
      // tag. Element text has it escaped, whichever way the draw goes.
      case 2: return Chance(2) ? "&gt;" : (quote ? ">" : "&gt;");
      case 3: return quote == '"' ? "&quot;" : "\"";
      case 4: return quote == '\'' ? "&apos;" : "'";
      case 5: {
        // Code points around the changes of UTF-8 length: 0x7FF is the last of two bytes, 0x800
        // the first of three, and 0x10FFFF the highest of all. Each is written in hex or decimal,
        // so 0xE9 gives `&#xE9;` or `&#233;`.
        static const int cps[] = {0x41, 0xE9, 0x20AC, 0x1F600, 0x10FFFF, 0xFFFD, 0x7FF, 0x800};
        int cp = cps[Int(0, 7)];
        char buf[24];
        std::snprintf(buf, sizeof buf, Chance(2) ? "&#x%X;" : "&#%d;", cp);
        return buf;
      }
      case 6: return "\xC3\xA9";
      case 7: return " ";
      // Parsers turn a literal line break in an attribute value into a space, so only element text
      // gets one. A value gets a slash instead, which before a bare '>' looks like the end of an
      // empty tag.
      case 8: return quote ? "/" : "\n";
      case 9: return "=";
      default: return std::string(1, char('a' + Int(0, 25)));
    }
  }

  std::string Text(char quote, int maxLen) {
    std::string s;
    int n = Int(0, maxLen);
    for (int i = 0; i < n; ++i) s += Char(quote);
    return s;
  }

  // Text that is never only white space, so no reader drops it.
  std::string SolidText() { return Text(0, 6) + char('a' + Int(0, 25)) + Text(0, 6); }

  std::string Ws() {
    static const char* const pool[] = {"", " ", "\n", "\n  ", "\t"};
    return pool[Int(0, 4)];
  }

  void Element(std::string& d, int depth) {
    std::string name = Name();
    d += "<" + name;
    int nAttrs = Int(0, 4);
    std::vector<std::string> used;
    for (int i = 0; i < nAttrs; ++i) {
      std::string a = Name();
      bool dup = false;
      for (const auto& u : used) dup |= u == a;
      // A repeated attribute name is not well formed and expat would refuse the document, so the
      // element just ends up with fewer attributes.
      if (dup) continue;
      used.push_back(a);
      char q = Chance(2) ? '"' : '\'';
      d += " " + a + (Chance(5) ? " = " : "=") + q + Text(q, 8) + q;
    }
    // Kinds 2 and 3 both make a parent, and from depth 7 on only 0 and 1 are drawn, which bounds
    // the recursion.
    int kind = depth > 6 ? Int(0, 1) : Int(0, 3);
    if (kind == 0) {
      d += Chance(2) ? "/>" : " />";
      return;
    }
    d += ">";
    if (kind == 1) {
      // Leaf: text with CDATA, comments and processing instructions between chunks.
      int chunks = Int(0, 3);
      for (int i = 0; i < chunks; ++i) {
        if (i) {
          switch (Int(0, 2)) {
            // CDATA keeps its markup characters as they are and joins the text on both sides:
            // `ab`, then `cd<&>` in CDATA, then `e` must read as `abcd<&>e`. Comments and
            // processing instructions add nothing.
            case 0: d += "<![CDATA[" + Letters(2) + "<&>" + Letters(Int(0, 3)) + "]]>"; break;
            case 1: d += "<!-- " + Letters(3) + " -->"; break;
            default: d += "<?pi " + Letters(3) + "?>"; break;
          }
        }
        d += SolidText();
      }
    } else {
      int kids = Int(1, 4);
      for (int i = 0; i < kids; ++i) {
        d += Ws();
        if (Chance(6)) d += "<!-- c -->" + Ws();
        Element(d, depth + 1);
      }
      d += Ws();
    }
    d += "</" + name + (Chance(5) ? " >" : ">");
  }
};

}  // namespace

TEST(MarkupDiffExpat, GeneratedDocumentsReadTheSame) {
  Gen gen(20261226);
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    std::string doc = gen.Document();
    std::string expected, error;
    // Expat goes first: if it refuses the document, the generator is at fault, not the engine.
    ASSERT_TRUE(ExpatOutline(doc, expected, error)) << error << "\n" << doc;
    CXmlDB db;
    ASSERT_TRUE(db.SetDoc(std::string_view(doc))) << db.GetError() << "\n" << doc;
    EXPECT_EQ(db.GetError(), "");
    std::string got;
    EngineLevel(db, got);
    ASSERT_EQ(got, expected) << doc;
    ASSERT_EQ(markup_check::CheckInvariants(db), "");
    ++compared;
  }
  EXPECT_EQ(compared, 400);
}

TEST(MarkupDiffExpat, LargeGeneratedDocument) {
  // Many generated elements under one root, so the record store crosses segments.
  Gen gen(7);
  std::string doc = "<root>";
  while (doc.size() < (6u << 20)) doc += gen.Document() + "\n";
  doc += "</root>";
  // Declarations and DOCTYPEs are only valid before the root: drop the generated ones.
  std::string cleaned;
  for (size_t p = 0; p < doc.size();) {
    if (doc.compare(p, 5, "<?xml") == 0 || doc.compare(p, 9, "<!DOCTYPE") == 0) {
      // Both closing marks are two bytes long, hence the shared + 2. Searching for `]>` rather
      // than '>' passes over the entity value. Other processing instructions start with `<?pi` and
      // are kept.
      p = doc.find(doc.compare(p, 5, "<?xml") == 0 ? "?>" : "]>", p) + 2;
      continue;
    }
    cleaned += doc[p++];
  }
  std::string expected, error;
  ASSERT_TRUE(ExpatOutline(cleaned, expected, error)) << error;
  CXmlDB db;
  ASSERT_TRUE(db.SetDoc(std::string_view(cleaned))) << db.GetError();
  // Without this the test could pass on a document that fits in one segment and prove nothing
  // about crossing.
  EXPECT_GT(db.GetNextFree(), CXmlDB::SegmentSize);
  std::string got;
  EngineLevel(db, got);
  // A plain bool, since EXPECT_EQ would print both outlines, megabytes long, on a mismatch.
  EXPECT_TRUE(got == expected);
}

namespace {

// Moves to a random element: the root, then a few steps into children or on to siblings.
void RandomPlace(CXmlDB& db, std::mt19937& rng) {
  db.ResetPos();
  db.FindElem();
  for (int steps = int(rng() % 6); steps > 0; --steps) {
    // A step down that finds no child leaves the place as it is; a step sideways past the last
    // sibling ends the walk. The root has no sibling, so a first step sideways stays there.
    if (rng() % 2) {
      if (db.FindChildElem()) {
        db.IntoElem();
        for (int k = int(rng() % 3); k > 0 && db.FindElem();) --k;
      }
    } else if (!db.FindElem()) {
      break;
    }
  }
}

}  // namespace

TEST(MarkupDiffExpat, EditedDocumentsReadTheSame) {
  // Edits with text pieces of a few bytes, so boundaries fall inside tags, names and values;
  // then the engine's reading of the edited records must equal libexpat's reading of the text.
  static const char* const kAttrs[] = {"id", "a", "ab", "name", "f"};
  // Markup characters are passed in raw, so the engine has to escape them for expat to read the
  // same value back. The long value has 23 bytes, more than either nonzero piece size.
  static const char* const kValues[] = {
      "", "1", "x<y", "a&b", "q\"'", "long value of some size", "\xC3\xA9"};
  for (int32_t piece : {3, 17, 0}) {
    // The piece size is static and holds for every CXmlDB, so it is set before the round makes its
    // first document.
    CXmlDB::SetTextPieceSize(piece);
    Gen gen(uint32_t(4000 + piece));
    std::mt19937 rng{uint32_t(piece) + 1u};
    for (int i = 0; i < 150; ++i) {
      std::string doc = gen.Document();
      CXmlDB db;
      ASSERT_TRUE(db.SetDoc(std::string_view(doc))) << doc;
      for (int e = 0; e < 12; ++e) {
        RandomPlace(db, rng);
        const char* value = kValues[rng() % 7];
        switch (rng() % 5) {
          case 0: db.SetAttrib(kAttrs[rng() % 5], value); break;
          case 1: db.AddChildElem("added", value); break;
          case 2:
            // Only a leaf gets new text, as the outlines compare no other text.
            if (!db.FindChildElem()) db.SetData(value);
            break;
          case 3: {
            // Only an element with siblings: a parent left without children would
            // keep line breaks that libexpat reads differently.
            int32_t p = db.GetParentPos();
            const CXmlDB::ElemRecord* pr = p ? db.GetRecord(p) : nullptr;
            // Two conditions in one: the element has a parent, so the root is never removed, and
            // that parent has at least two children.
            if (pr && pr->firstChild && db.GetRecord(pr->firstChild)->next) db.RemoveElem();
            break;
          }
          default: db.InsertChildElem("first", value); break;
        }
        ASSERT_EQ(markup_check::CheckInvariants(db), "") << doc;
      }
      std::string expected, error, got;
      ASSERT_TRUE(ExpatOutline(db.GetDoc(), expected, error)) << error << "\n" << db.GetDoc();
      // The edits leave the position deep in the document, while EngineLevel has to start before
      // the root.
      db.ResetPos();
      EngineLevel(db, got);
      ASSERT_EQ(got, expected) << "pieces of " << piece << "\n" << doc << "\n---\n" << db.GetDoc();
    }
  }
  CXmlDB::SetTextPieceSize(0);
}
