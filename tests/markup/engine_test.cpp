/*
 * Tests the CXmlDB engine: parse results and exact error texts, cursor movement, decoded reads,
 * byte-exact edits, text parsed in the caller's buffer, copies and files. CheckInvariants compares
 * the records with the text after parsing and editing, and Outline compares what two documents
 * read as. Paths that must agree run side by side: block scan and byte scan, whole text and small
 * pieces, a text in place and its copy. The piece size belongs to the class, not to one document,
 * so PieceSize sets it for a scope.
 */
#include "shared/markup/XmlDB.h"
#include "tests/markup/MarkupCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using markup_check::CheckInvariants;
using markup_check::Outline;

namespace {

std::vector<std::string> ChildNames(const CXmlDB& db, int32_t rec) {
  std::vector<std::string> names;
  // Index 0 ends a sibling list, so an element without children gives an empty vector.
  for (int32_t c = db.GetRecord(rec)->firstChild; c; c = db.GetRecord(c)->next)
    names.push_back(db.GetTagNameAt(c));
  return names;
}

int32_t Flags(const CXmlDB& db, int32_t rec) { return db.GetRecord(rec)->flags; }

// Record index of the n-th element (document order) named `name`.
int32_t FindRecord(const CXmlDB& db, const std::string& name, int n = 0) {
  // n counts down only on records that are in use and have the right name, as && stops earlier
  // otherwise. The search begins at 1 because 0 is the document; the 0 returned for "not found"
  // therefore also reads as the document record, which RecoveryKeepsElementsNavigable uses.
  for (int32_t i = 1; i < db.GetNextFree(); ++i)
    if (!(Flags(db, i) & CXmlDB::Removed) && db.GetTagNameAt(i) == name && n-- == 0) return i;
  return 0;
}

// Sets the size of the text pieces edits work on for one scope.
struct PieceSize {
  // The destructor sets 0 and not the former value, so these scopes must not be nested.
  explicit PieceSize(int32_t bytes) { CXmlDB::SetTextPieceSize(bytes); }
  ~PieceSize() { CXmlDB::SetTextPieceSize(0); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Parsing: well-formedness and the exact error texts

struct ParseCase {
  std::string text;
  bool wellFormed;
  std::string error;
};

// Case labels: "WellFormed", or the error text's words without quoted names and offsets.
std::string ParseCaseLabel(const ParseCase& c) {
  if (c.wellFormed) return "WellFormed";
  // googletest accepts only letters, digits and underscores in the name of a case, so the other
  // characters are dropped and words are joined with capitals. "End tag 'a' at offset 7 does not
  // match start tag 'b' at offset 3" becomes EndTagDoesNotMatchStartTag: quoted names are skipped
  // here, and AtOffset is removed below.
  std::string label;
  bool quoted = false, wordStart = true;
  for (char ch : c.error) {
    if (ch == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (letter) label += wordStart && ch >= 'a' ? static_cast<char>(ch - 'a' + 'A') : ch;
    wordStart = !letter;
  }
  // The digits are gone by now, so the phrase is the bare word AtOffset, 8 characters long, and
  // may occur more than once.
  for (size_t at; (at = label.find("AtOffset")) != std::string::npos;) label.erase(at, 8);
  return label;
}

// Short values for the test list, in place of the structs' raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << ParseCaseLabel(c); }

class MarkupParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarkupParseTable, ErrorTextAndResult) {
  const ParseCase& c = GetParam();
  CXmlDB db;
  EXPECT_EQ(db.SetDoc(std::string_view(c.text)), c.wellFormed) << c.text;
  EXPECT_EQ(db.IsWellFormed(), c.wellFormed);
  EXPECT_EQ(db.GetError(), c.error) << c.text;
  // Refused texts are checked as well, because a failed parse still leaves records that navigation
  // and edits work on.
  EXPECT_EQ(CheckInvariants(db), "") << c.text;
}

// Offsets count bytes from 0. For <a><b></a> the end tag's "<" is byte 6 and the mismatch text
// names 7, the byte after it; the message about a missing start tag names the "<" itself. <a><b>
// reports a sibling because two unclosed elements end up side by side at the top. In the last row
// the length of 8 covers a NUL and <x> after the root, and parsing ends at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupParseTable,
    ::testing::Values(
        ParseCase{"", false, "Empty document"}, ParseCase{" \r\n\t", false, "No root element"},
        ParseCase{"just text", false, "No root element"},
        ParseCase{"<1/>", false, "No root element"},
        ParseCase{"<a/><b/>", false, "Root element has sibling"},
        ParseCase{"abc<root/>def", true, ""},
        ParseCase{"<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'x>y'>]><!-- c --><r/>", true, ""},
        ParseCase{"<!DOCTYPE r [<!-- a > b --><?pi > ?><!ATTLIST r a CDATA \"x>\">]><r/>", true,
                  ""},
        ParseCase{"<a><b></a>", false,
                  "End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
        ParseCase{"<a></b></a>", false, "No start tag for end tag 'b' at offset 3"},
        ParseCase{"<r><a><b></r>", false,
                  "End tag 'r' at offset 10 does not match start tag 'b' at offset 6"},
        ParseCase{"<a><b>", false, "Root element has sibling"},
        ParseCase{"<r>", false, "Element 'r' at offset 0 not ended"},
        ParseCase{"<r><1/></r>", false, "Incorrect tag name character at offset 3"},
        ParseCase{"<r><!x></r>", false, "Incorrect ! tag at offset 3"},
        ParseCase{"<r><!-x--></r>", false, "Incorrect comment tag at offset 3"},
        ParseCase{"<r><![X[y]]></r>", false, "Incorrect tag at offset 3"},
        ParseCase{"<r><a", false, "Element tag at offset 3 unterminated"},
        ParseCase{"<r></r", false, "Element end tag at offset 3 unterminated"},
        ParseCase{"<r><!-- c", false, "Comment at offset 3 unterminated"},
        ParseCase{"<r><![CDATA[x", false, "CDATA Section at offset 3 unterminated"},
        ParseCase{"<r><?pi x", false, "Processing instruction at offset 3 unterminated"},
        ParseCase{"<r><!DOCTYPE x", false, "Doctype at offset 3 unterminated"},
        ParseCase{"<r><!ENTITY x 'a>", false, "Doctype at offset 3 unterminated"},
        ParseCase{"<r><", false, "tag at offset 3 unterminated"},
        ParseCase{"<r><!--></r>", true, ""}, ParseCase{"<?><r/>", true, ""},
        ParseCase{"<r><?></r>", true, ""}, ParseCase{"<r><![CDATX[y]]></r>", true, ""},
        ParseCase{"<a b=1/>", false, "Element 'a' at offset 0 not ended"},
        ParseCase{"<a b='1'/>", true, ""}, ParseCase{"<a b=\"1\" />", true, ""},
        ParseCase{"<a/ >", false, "Element 'a' at offset 0 not ended"},
        ParseCase{"<a x='>'>t</a>", true, ""}, ParseCase{"<item x='1'></item>", true, ""},
        ParseCase{"<ab></a>", false, "No start tag for end tag 'a' at offset 4"},
        ParseCase{std::string("<r/>\0<x>", 8), true, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
      // Labels repeat, WellFormed for one, and names within a suite must differ, so the index goes
      // in front, as in 00_EmptyDocument.
      char index[8];
      std::snprintf(index, sizeof index, "%02zu_", info.index);
      return index + ParseCaseLabel(info.param);
    });

TEST(MarkupParse, DelimiterPrefixClosesAndFinds) {
  // The end tag "a" closes an element named "a=b" and "a[1]" but not "ab".
  CXmlDB db("<r><a=b></a><a[1]></a></r>");
  EXPECT_TRUE(db.IsWellFormed()) << db.GetError();
  // A wanted name is compared up to its first delimiter, so "item[2]" and "item/x" both ask for
  // item. What comes before the delimiter must match in full length and in case.
  struct {
    const char* wanted;
    bool found;
  } cases[] = {{"item", true},    {"item rest of text", true},
               {"item/x", true},  {"item=", true},
               {"item[2]", true}, {"ite", false},
               {"items", false},  {"Item", false}};
  for (const auto& c : cases) {
    CXmlDB d("<item x='1'/>");
    EXPECT_EQ(d.FindElem(c.wanted), c.found) << c.wanted;
  }
}

// A start tag's end is found in blocks when the text's length is known and byte by byte when
// it is not: both must give the same nodes, whatever quotes, ">" and "/>" the tag holds, and
// wherever its end falls against a block.
TEST(MarkupParse, StartTagsEndAlikeInBlocksAndByteByByte) {
  const std::vector<std::string> tags = {
      "<e a=\"x>y\" b='p\"q>' c=\"it's\"/>",
      "<e a='1'b=\"2\"/>",
      "<e a=1/>",
      "<e a=\"1\" />",
      "<e a=\"'\" b='\"'>",
      "<e a=\"unterminated value > still inside  ",
      "<e a='a long value that runs on past one block and then some more bytes'>",
      "<e \"\"''\"\"''\"\"''\"\"''\"\"''\"\"''\"\"''\"\"''\"\"''>",
      "<e a=\"\xc3\xa4\xff\x01\">",
      "<e/>",
      "<e>",
  };
  // Lists the nodes the scanner reports, with kind, offset, length, flags and text, as one string.
  // A cursor length of -1 means the length is unknown, which selects the byte-by-byte scan; the
  // text is NUL-terminated either way.
  auto nodes = [](const std::string& text, bool lengthKnown) {
    CXmlDB::ScanCursor c;
    c.text = text.c_str();
    c.length = lengthKnown ? int32_t(text.size()) : -1;
    std::string out;
    CXmlDB::ParsedNode node;
    for (int32_t kind; (kind = CXmlDB::ParseNode(c, node)) != CXmlDB::NodeEnd;) {
      out += std::to_string(kind) + "@" + std::to_string(node.start) + "+" +
             std::to_string(node.length) + "/" + std::to_string(node.nodeFlags) + " " +
             (kind == CXmlDB::NodeElement ? std::string() : node.text) + "\n";
      // The listing ends with the first malformed node, which both scans have to report alike.
      if (kind == CXmlDB::NodeMalformed) break;
    }
    return out;
  };
  // 0 to 19 leading spaces move the tag along against the start of a block. The tails leave
  // nothing, a little or a long stretch of text after it, so the block scan also meets the end of
  // the text close to the tag.
  for (const std::string& tag : tags)
    for (size_t lead = 0; lead < 20; ++lead)
      for (const char* tail : {"", "<z/>", "                                        <z/>"}) {
        const std::string text = std::string(lead, ' ') + "x" + tag + tail;
        EXPECT_EQ(nodes(text, true), nodes(text, false)) << text;
      }
}
TEST(MarkupParse, RecoveryKeepsElementsNavigable) {
  {
    CXmlDB db("<a><b></a>");
    // The end tag of a closes a over the unclosed b. b keeps just its 3-byte start tag as its
    // length, while a spans the whole 10 bytes and does not count as unended.
    int32_t a = FindRecord(db, "a"), b = FindRecord(db, "b");
    EXPECT_EQ(ChildNames(db, a), std::vector<std::string>{"b"});
    EXPECT_TRUE(Flags(db, b) & CXmlDB::NotEnded);
    EXPECT_EQ(db.GetRecord(b)->length, 3);
    EXPECT_FALSE(Flags(db, a) & CXmlDB::NotEnded);
    EXPECT_EQ(db.GetRecord(a)->length, 10);
    EXPECT_TRUE(Flags(db, 0) & CXmlDB::ParseFailed);
  }
  {
    CXmlDB db("<a></b></a>");
    int32_t a = FindRecord(db, "a");
    // The stray end tag marks a as having faulty content but does not close it: a still runs to
    // its own end tag at byte 11.
    EXPECT_TRUE(Flags(db, a) & CXmlDB::ContentError);
    EXPECT_EQ(db.GetRecord(a)->length, 11);
  }
  {
    CXmlDB db("<r><a><b></r>");
    // Neither a nor b is closed, so b moves up beside a instead of staying below it. It is then a
    // later sibling and must not carry the FirstChild flag.
    int32_t r = FindRecord(db, "r");
    EXPECT_EQ(ChildNames(db, r), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Flags(db, FindRecord(db, "a")) & CXmlDB::NotEnded);
    EXPECT_TRUE(Flags(db, FindRecord(db, "b")) & CXmlDB::NotEnded);
    EXPECT_FALSE(Flags(db, FindRecord(db, "b")) & CXmlDB::FirstChild);
  }
  {
    CXmlDB db("<a><b>");
    // With no enclosing element that stays open, the unclosed ones become children of the document
    // record.
    EXPECT_EQ(ChildNames(db, 0), (std::vector<std::string>{"a", "b"}));
  }
  {
    CXmlDB db("<r><a><b/><c></r>");
    EXPECT_EQ(ChildNames(db, FindRecord(db, "r")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Flags(db, FindRecord(db, "a")) & CXmlDB::NotEnded);
    EXPECT_TRUE(Flags(db, FindRecord(db, "c")) & CXmlDB::NotEnded);
    ASSERT_TRUE(db.FindElem("r"));
    ASSERT_TRUE(db.IntoElem());
    // The child records are right already; this shows that the cursor also reaches the moved
    // elements in document order.
    std::string order;
    while (db.FindElem()) order += db.GetTagName();
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(CheckInvariants(db), "");
  }
  // Runs of unclosed elements one inside the other: every element of the run and their
  // children end up beside each other under the element that stays, or at the top level, and
  // a content error inside the run reaches that element.
  for (const char* text : {"<r><a><b><c><d/>x</z><e></e></r>", "<a><b><c><d/>x</z><e></e>"}) {
    CXmlDB db(text);
    // The second text has no r, so FindRecord gives 0, the document record, and the same checks
    // then apply to the top level.
    const int32_t r = FindRecord(db, "r");
    EXPECT_EQ(ChildNames(db, r), (std::vector<std::string>{"a", "b", "c", "d", "e"})) << text;
    EXPECT_EQ(CheckInvariants(db), "") << text;
    // Masking both flags and comparing with NotEnded alone shows that the content error has left
    // the run; it is expected on r further down.
    for (const char* n : {"a", "b", "c"})
      EXPECT_EQ(Flags(db, FindRecord(db, n)) & (CXmlDB::NotEnded | CXmlDB::ContentError),
                CXmlDB::NotEnded)
          << text << " " << n;
    EXPECT_FALSE(Flags(db, FindRecord(db, "e")) & (CXmlDB::NotEnded | CXmlDB::ContentError));
    EXPECT_TRUE(Flags(db, r) & CXmlDB::ContentError) << text;  // r, or the document record
  }
  {  // a run as deep as the levels go
    std::string deep = "<r>";
    for (int i = 0; i < CXmlDB::MaxLevel; ++i) deep += "<a>";
    CXmlDB db((deep + "</r>").c_str());
    // The elements nest one inside the other while they are read, and since none is closed, all of
    // them end as direct children of r.
    EXPECT_EQ(ChildNames(db, FindRecord(db, "r")).size(), size_t(CXmlDB::MaxLevel));
    EXPECT_EQ(CheckInvariants(db), "");
  }
}

TEST(MarkupParse, OversizedFieldsAreRefused) {
  // Start tag longer than its 22-bit length field.
  std::string longTag = "<r><a" + std::string(CXmlDB::MaxStartTagLength, ' ') + "/></r>";
  CXmlDB db;
  EXPECT_FALSE(db.SetDoc(std::string_view(longTag)));
  EXPECT_EQ(db.GetError(), "Element tag too long at offset 3");
  // The refused tag gets no record, so r has no children; r itself stays in place.
  EXPECT_EQ(ChildNames(db, FindRecord(db, "r")), std::vector<std::string>{});
  EXPECT_EQ(CheckInvariants(db), "");

  // End tag longer than 1023 bytes.
  std::string name(1100, 'n');
  std::string longEnd = "<r><" + name + "></" + name + "></r>";
  EXPECT_FALSE(db.SetDoc(std::string_view(longEnd)));
  // The end tag starts after the 3 bytes of <r> and the 1102 bytes of the start tag, at 1105.
  EXPECT_EQ(db.GetError(), "Element end tag too long at offset 1105");
  EXPECT_EQ(CheckInvariants(db), "");

  // An edit that would give an unclosed element such an end tag is refused.
  std::string unclosed = "<r><" + name + "></r>";
  db.SetDoc(std::string_view(unclosed));
  // Putting content into an unclosed element means writing an end tag for it. With a name of 1100
  // characters that tag would pass the limit of 1023 bytes, so both edits return false and leave
  // the text as it was.
  ASSERT_TRUE(db.FindChildElem());
  ASSERT_TRUE(db.IntoElem());
  EXPECT_FALSE(db.AddChildElem("a", "1"));
  EXPECT_FALSE(db.SetData("x"));
  EXPECT_EQ(db.GetDoc(), unclosed);
  EXPECT_EQ(CheckInvariants(db), "");

  // Nesting deeper than the 16-bit level field.
  const int depth = CXmlDB::MaxLevel + 2;
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += "<a>";
  for (int i = 0; i < depth; ++i) deep += "</a>";
  EXPECT_FALSE(db.SetDoc(std::string_view(deep)));
  // A start tag takes 3 bytes, so the message points at the last one, which is number MaxLevel + 1
  // when counting from 0.
  EXPECT_EQ(db.GetError(),
            "Element nested too deeply at offset " + std::to_string(3 * (CXmlDB::MaxLevel + 1)));
  EXPECT_EQ(CheckInvariants(db), "");
}

TEST(MarkupParse, DocumentOf2GiBIsRefused) {
  // 2^31 bytes is one more than a 32-bit signed length can hold, the largest being 2147483647. The
  // text begins with a start tag, so the checks below show that a refused document is not parsed
  // even in part.
  std::string big(size_t(1) << 31, ' ');
  big[0] = '<';
  big[1] = 'r';
  big[2] = '>';
  CXmlDB db;
  EXPECT_FALSE(db.SetDoc(std::move(big)));
  EXPECT_EQ(db.GetError(), "Document too large at offset 2147483647");
  EXPECT_EQ(db.GetRecord(0)->firstChild, 0);
  EXPECT_FALSE(db.FindElem());
}

// ---------------------------------------------------------------------------------------
// Navigation and reading

TEST(MarkupNavigate, CursorMovesThroughFindIntoOut) {
  CXmlDB db("<r><a x='1'/><b>t&amp;u</b><a x='2'/></r>");
  // A new document has no position: there is no parent to go out to and no element to go into.
  EXPECT_FALSE(db.OutOfElem());
  EXPECT_FALSE(db.IntoElem());
  ASSERT_TRUE(db.FindElem("r"));
  ASSERT_TRUE(db.IntoElem());
  // After IntoElem the main position is 0, before the first child, so the next FindElem can return
  // the first one.
  EXPECT_EQ(db.GetMainPos(), 0);
  ASSERT_TRUE(db.FindElem("a"));
  EXPECT_EQ(db.GetAttrib("x"), "1");
  ASSERT_TRUE(db.FindElem("a"));
  EXPECT_EQ(db.GetAttrib("x"), "2");
  int32_t second = db.GetMainPos();
  // A search moves forward from the current element only, and when it fails it leaves the position
  // where it was.
  EXPECT_FALSE(db.FindElem("a"));
  EXPECT_EQ(db.GetMainPos(), second);
  db.ResetMainPos();
  ASSERT_TRUE(db.FindElem("b"));
  EXPECT_EQ(db.GetData(), "t&u");
  db.ResetMainPos();
  ASSERT_TRUE(db.FindElem());
  EXPECT_EQ(db.GetTagName(), "a");
  // An empty name matches the next element whatever it is called, the same as passing no name.
  ASSERT_TRUE(db.FindElem(""));
  EXPECT_EQ(db.GetTagName(), "b");
  ASSERT_TRUE(db.OutOfElem());
  EXPECT_EQ(db.GetTagName(), "r");
  // OutOfElem makes the parent the main element and turns the element just left into the child
  // position. At the top level there is no parent, so a second call fails.
  EXPECT_EQ(db.GetChildTagName(), "b");
  EXPECT_EQ(db.GetParentPos(), 0);
  EXPECT_FALSE(db.OutOfElem());
}

TEST(MarkupNavigate, FindChildElemStartsAtTheRoot) {
  CXmlDB db("<r><a/><b>1</b><b>2</b></r>");
  // With no main position set, the child search takes the root element as main, so callers need no
  // FindElem first.
  ASSERT_TRUE(db.FindChildElem("b"));
  EXPECT_EQ(db.GetTagName(), "r");
  EXPECT_EQ(db.GetChildData(), "1");
  ASSERT_TRUE(db.FindChildElem("b"));
  EXPECT_EQ(db.GetChildData(), "2");
  EXPECT_FALSE(db.FindChildElem("b"));
  EXPECT_EQ(db.GetChildData(), "2");
  db.ResetChildPos();
  ASSERT_TRUE(db.FindChildElem());
  EXPECT_EQ(db.GetChildTagName(), "a");
  // When a child position is set, IntoElem makes that child the main element. Without one, as in
  // the test above, it stops before the first child.
  ASSERT_TRUE(db.IntoElem());
  EXPECT_EQ(db.GetTagName(), "a");
  EXPECT_EQ(db.GetParentPos(), FindRecord(db, "r"));
  db.ResetPos();
  // Positions are record indices and not negative, so the sum is 0 only when the three are.
  EXPECT_EQ(db.GetMainPos() + db.GetParentPos() + db.GetChildPos(), 0);

  // A document without text answers with false and empty strings instead of needing a check by the
  // caller.
  CXmlDB empty;
  EXPECT_FALSE(empty.FindElem());
  EXPECT_FALSE(empty.FindChildElem());
  EXPECT_EQ(empty.GetData(), "");
  EXPECT_EQ(empty.GetTagName(), "");
}

TEST(MarkupRead, DataOfElements) {
  // An element that contains elements has no data of its own. White space between two CDATA
  // sections is dropped, but white space that belongs to text beside a section is kept. Entities
  // are decoded in text and left alone inside CDATA; comments and processing instructions leave
  // nothing behind.
  struct {
    const char* doc;
    const char* data;
  } cases[] = {
      {"<a>1 &lt; 2 &#x41;&#66;&#0;</a>", "1 < 2 AB&#0;"},
      {"<a><b/></a>", ""},
      {"<a/>", ""},
      {"<a></a>", ""},
      {"<a>a <![CDATA[b]]> c</a>", "a b c"},
      {"<a><![CDATA[x]]> <![CDATA[y]]></a>", "xy"},
      {"<a><![CDATA[<&amp;>]]></a>", "<&amp;>"},
      {"<a>x<!-- c -->y<?p?>z</a>", "xyz"},
      {"<a><![C]]>q</a>", "q"},
      {"<a>caf\xC3\xA9 &#x20AC;</a>", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    CXmlDB db(c.doc);
    ASSERT_TRUE(db.FindElem()) << c.doc;
    EXPECT_EQ(db.GetData(), c.data) << c.doc;
  }
  CXmlDB notEnded("<r><a>text</r>");
  // An element that was not ended has only its start tag, so the text after it is not its data.
  ASSERT_TRUE(notEnded.FindChildElem("a"));
  EXPECT_EQ(notEnded.GetChildData(), "");
  CXmlDB noRoot("x &amp; y");
  // No element and no position here: GetData then reads the text of the document itself, decoded.
  EXPECT_EQ(noRoot.GetData(), "x & y");
}

TEST(MarkupRead, EntityDecoding) {
  // What cannot be decoded stays as written: unknown names, a missing ";", zero, surrogates and
  // values above 0x10FFFF, for example 1234567 against the largest, 1114111. Digits are read up to
  // the first other character, so &#65x; gives A. The numbers 127, 128, 2047, 2048 and 0x1F600
  // cover the limits of one to four UTF-8 bytes. &amp;lt; is decoded once, to &lt;.
  struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"&lt;&amp;&gt;&apos;&quot;", "<&>'\""},
      {"&unknown; &amp &lt", "&unknown; &amp &lt"},
      // Short texts are decoded apart from long ones: the same cases again, short.
      {"&lt;&gt;&apos;", "<>'"},
      {"&quot;&amp &l", "\"&amp &l"},
      {"&apos&quo", "&apos&quo"},
      {"a&", "a&"},
      {"&", "&"},
      {"x &amp; y&#65;", "x & yA"},
      {"&amp;lt;", "&lt;"},
      {"&#12345678;", "&#12345678;"},
      {"&#1234567;", "&#1234567;"},
      {"&#x20AC;", "\xE2\x82\xAC"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"&#127;&#128;&#2047;&#2048;", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
      {"&#xD800;&#xDFFF;", "&#xD800;&#xDFFF;"},
      {"&#x110000;", "&#x110000;"},
      {"&#-65;", "&#-65;"},
      {"&#0;&#x;&#;", "&#0;&#x;&#;"},
      {"&# 65;&#+66;", "AB"},
      {"&#65x;", "A"},
      {"&#65", "&#65"},
  };
  for (const auto& c : cases) EXPECT_EQ(CXmlDB::UnescapeText(c.in.c_str()), c.out) << c.in;
  // A length of 3 ends the text before the ";", so the reference is incomplete and is kept as it
  // is.
  EXPECT_EQ(CXmlDB::UnescapeText("&lt;", 3), "&lt");
  EXPECT_EQ(CXmlDB::UnescapeText(nullptr), "");
}

TEST(MarkupRead, Attributes) {
  CXmlDB db("<a b c='1' xy=\"2\" x=3 e='&lt;&amp;' s=x/y>");
  ASSERT_TRUE(db.FindElem());
  // An attribute without a value reads as its own name, which sets it apart from a missing one
  // that reads as "".
  EXPECT_EQ(db.GetAttrib("b"), "b");
  EXPECT_EQ(db.GetAttrib("c"), "1");
  // xy stands before x in the tag, so this fails if a name is matched by its beginning alone.
  EXPECT_EQ(db.GetAttrib("x"), "3");
  EXPECT_EQ(db.GetAttrib("xy"), "2");
  EXPECT_EQ(db.GetAttrib("e"), "<&");
  EXPECT_EQ(db.GetAttrib("s"), "x/y");
  EXPECT_EQ(db.GetAttrib("missing"), "");
  // The tag's own name is not an attribute, although it is the first word in the tag.
  EXPECT_EQ(db.GetAttrib("a"), "");
  const char* names[] = {"b", "c", "xy", "x", "e", "s", ""};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(db.GetAttribName(i), names[i]) << i;

  CXmlDB kids("<r><k v='9'/></r>");
  // The child form reads nothing until a child position is set. Afterwards the main form still
  // reads r and not k.
  EXPECT_EQ(kids.GetChildAttrib("v"), "");
  ASSERT_TRUE(kids.FindChildElem("k"));
  EXPECT_EQ(kids.GetChildAttrib("v"), "9");
  EXPECT_EQ(kids.GetAttrib("v"), "");
}

// A start tag with text after it is read in 16-byte blocks; the same tag at the end of a
// text piece (after an edit elsewhere) is read byte by byte. Both must find the same tokens.
// An edit of the last element, so that the text before it is read from pieces.
static void EditIntoPieces(CXmlDB& db) {
  // Needs r as the root and z below it. The positions are moved, so the callers look up their
  // element again afterwards.
  db.ResetPos();
  ASSERT_TRUE(db.FindElem("r"));
  ASSERT_TRUE(db.FindChildElem("z"));
  ASSERT_TRUE(db.SetChildAttrib("k", "v"));
}

TEST(MarkupRead, AttributeTokensReadAlikeInBlocksAndByteByByte) {
  struct Case {
    std::string tag;
    std::vector<std::string> names, values;  // values read back by name
  };
  // The second tag shows that only some control bytes separate names: 0x01, 0x1f and 0x0b become
  // part of a name, whereas the tab ends g, which then has no value. Its literals are split
  // because a hex escape takes in the hex digits that follow, so a "b" straight after \x01 would
  // change the byte.
  const std::vector<Case> cases = {
      {"<e a=\"1\" bb='x y' ccc=\"a &amp; b\" d=plain/>",
       {"a", "bb", "ccc", "d"},
       {"1", "x y", "a & b", "plain/"}},
      {"<e a\x01"
       "b='1' c\x1f"
       "d=\"2\" e\x0b"
       "f=3 g\tq=4>",
       {"a\x01"
        "b",
        "c\x1f"
        "d",
        "e\x0b"
        "f",
        "g", "q"},
       {"1", "2", "3", "g", "4"}},
      {"<e n?x='1' m/y='2'>", {"n"}, {"n"}},  // a lone "?" ends the tag
      {"<e l[1]='a' l&amp;m='b' long_attribute_name_of_thirty='c'>",
       {"l[1]", "l&amp;m", "long_attribute_name_of_thirty"},
       {"a", "b", "c"}},
      {"<e v=\"a value of more than sixteen bytes\" w='q&lt;' x=>",
       {"v", "w", "x"},
       {"a value of more than sixteen bytes", "q<", "x"}},
  };
  const std::string pad(64, ' ');
  for (const Case& c : cases) {
    // A tag that does not end in "/>" gets its end tag here. The 64 spaces put whole blocks of
    // readable text after the tag, which the block scan needs.
    CXmlDB db(("<r>" + c.tag +
               (c.tag.back() == '>' && c.tag[c.tag.size() - 2] != '/' ? "</e>" : "") + pad +
               "<z/></r>")
                  .c_str());
    auto check = [&](const char* how) {
      db.ResetPos();
      ASSERT_TRUE(db.FindElem("r")) << how;
      ASSERT_TRUE(db.FindChildElem("e")) << how;
      ASSERT_TRUE(db.IntoElem()) << how;
      for (size_t i = 0; i < c.names.size(); ++i) {
        EXPECT_EQ(db.GetAttribName(int(i)), c.names[i]) << how << " " << c.tag << " #" << i;
        EXPECT_EQ(db.GetAttrib(c.names[i].c_str()), c.values[i]) << how << " " << c.tag;
      }
      // One index past the last name has to be empty, so extra tokens are noticed too.
      EXPECT_EQ(db.GetAttribName(int(c.names.size())), "") << how << " " << c.tag;
    };
    // The first pass reads the text as parsed; the edit of z then splits it, and the second pass
    // has to read the same.
    check("blocks");
    EditIntoPieces(db);
    check("pieces");
  }
}

// Reads by name in the order of the tag, again, out of order and with names that only
// begin like an attribute's, on tags whose attributes fit a block, run past it, or break
// the usual name="value" shape; in one text and in pieces alike.
TEST(MarkupRead, AttributesByNameInAnyOrder) {
  struct Case {
    std::string tag;
    std::vector<std::pair<const char*, const char*>> reads;  // name asked, value expected
  };
  // Asked names follow the delimiter rule: "name x" and "name=" find name, "to[1]" finds to, while
  // "nam" and "names" find nothing. Of two attributes called a the first is read. Where x[1] and x
  // both exist, each is found under its own name. The repeated and backward reads matter for a
  // scan that remembers where it stopped.
  std::vector<Case> cases = {
      {"<e id=\"7\" name=\"rule 7\" to='b7@example.org' subject=\"x &amp; y\"/>",
       {{"id", "7"},
        {"name", "rule 7"},
        {"to", "b7@example.org"},
        {"subject", "x & y"},
        {"subject", "x & y"},
        {"id", "7"},
        {"to", "b7@example.org"},
        {"nam", ""},
        {"names", ""},
        {"name x", "rule 7"},
        {"name=", "rule 7"},
        {"to[1]", "b7@example.org"},
        {"", ""}}},
      {"<e a=\"1\" b=\"2\" a=\"3\" b='4'/>",
       {{"a", "1"}, {"b", "2"}, {"a", "1"}, {"b", "2"}}},
      {"<e long_name_of_a_value=\"a value that runs past a block of thirty-two\" s=\"it's\" "
       "d='say \"hi\"' q=\"1\"x=\"2\"/>",
       {{"long_name_of_a_value", "a value that runs past a block of thirty-two"},
        {"s", "it's"},
        {"d", "say \"hi\""},
        {"q", "1"},
        {"x", "2"}}},
      {"<e a = \"1\" b=2 c=\"3\" flag d=\"4\">",
       {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"flag", "flag"}, {"d", "4"}}},
      {"<e k=\"v\" x[1]=\"one\" x=\"plain\"/>", {{"k", "v"}, {"x[1]", "one"}, {"x", "plain"}}},
  };
  // Attributes of every length from 1 to 60 bytes of value, so that they begin and end at
  // every place of the blocks the scan reads; read in order, then backwards.
  std::vector<std::string> names, values;
  std::string tag = "<e";
  for (int i = 0; i < 60; ++i) {
    names.push_back("n" + std::to_string(i));
    // Mixes the value lengths: i = 2 gives 74 % 61 = 13 bytes, and i = 10, where i % 7 is 3, gives
    // 11.
    std::string v(size_t(i % 7 == 3 ? i + 1 : (i * 37) % 61), char('a' + i % 26));
    // Every fifth value is put in single quotes and ends in a double quote: i = 1 gives 36 times b
    // and then the quote, which must not end the value early.
    if (i % 5 == 1 && !v.empty()) v.back() = '"';
    tag += " " + names.back() + (i % 5 == 1 ? "='" : "=\"") + v + (i % 5 == 1 ? "'" : "\"");
    values.push_back(v);
  }
  Case generated{tag + "/>", {}};
  // The reads keep plain pointers into names and values, so both vectors have to be complete by
  // now; growing them later would move the strings.
  for (size_t i = 0; i < names.size(); ++i)
    generated.reads.push_back({names[i].c_str(), values[i].c_str()});
  for (size_t i = names.size(); i-- > 0;)
    generated.reads.push_back({names[i].c_str(), values[i].c_str()});
  cases.push_back(generated);
  const std::string pad(64, ' ');
  for (const Case& c : cases) {
    // The character before the final ">" tells whether the tag closes itself; if not, an end tag
    // is added.
    const bool open = c.tag[c.tag.size() - 2] != '/';
    CXmlDB db(("<r>" + c.tag + (open ? "</e>" : "") + pad + "<z/></r>").c_str());
    auto check = [&](const char* how) {
      db.ResetPos();
      ASSERT_TRUE(db.FindElem("r")) << how;
      ASSERT_TRUE(db.FindChildElem("e")) << how;
      ASSERT_TRUE(db.IntoElem()) << how;
      for (const auto& [name, value] : c.reads)
        EXPECT_EQ(db.GetAttrib(name), value) << how << " " << c.tag << " [" << name << "]";
    };
    check("one text");
    EditIntoPieces(db);
    check("pieces");
  }
}

TEST(MarkupRead, ChildSubDocTakesTrailingLineBreakOnlyBeforeATag) {
  CXmlDB db("<r><a>1</a>\r\n<b/>tail</r>");
  ASSERT_TRUE(db.FindChildElem("a"));
  // The line break after a goes along because a tag follows it. After b comes text, so nothing is
  // taken there.
  EXPECT_EQ(db.GetChildSubDoc(), "<a>1</a>\r\n");
  ASSERT_TRUE(db.FindChildElem("b"));
  EXPECT_EQ(db.GetChildSubDoc(), "<b/>");
  // The extracted text, line break included, has to parse as a document by itself.
  CXmlDB reread(db.GetChildSubDoc().c_str());
  EXPECT_TRUE(reread.IsWellFormed());
  CXmlDB none("<r/>");
  EXPECT_EQ(none.GetChildSubDoc(), "");
}

TEST(MarkupSavedPos, SurviveEditsAndDropRemoved) {
  CXmlDB db("<r><a/><b><c/></b></r>");
  ASSERT_TRUE(db.FindElem("r"));
  ASSERT_TRUE(db.IntoElem());
  ASSERT_TRUE(db.FindElem("b"));
  ASSERT_TRUE(db.FindChildElem("c"));
  // Three saves at different depths: here with parent, main and child set, next with parent and
  // main, and then with the parent only. Restoring has to bring back the missing parts as 0 too.
  EXPECT_TRUE(db.SavePos("child"));
  db.ResetChildPos();
  EXPECT_TRUE(db.SavePos("main"));
  db.ResetMainPos();
  EXPECT_TRUE(db.SavePos("level"));
  EXPECT_FALSE(db.SavePos(nullptr));
  EXPECT_FALSE(db.RestorePos("nothing"));

  // An insertion before the saved elements moves their offsets, not the saved places.
  ASSERT_TRUE(db.FindElem("a"));
  // a lies before b and c in the text, so the inserted element shifts the offsets of both.
  ASSERT_TRUE(db.InsertChildElem("z", "zzz"));
  ASSERT_TRUE(db.RestorePos("child"));
  EXPECT_EQ(db.GetChildTagName(), "c");
  EXPECT_EQ(db.GetTagName(), "b");
  EXPECT_EQ(db.GetTagNameAt(db.GetParentPos()), "r");
  ASSERT_TRUE(db.RestorePos("main"));
  EXPECT_EQ(db.GetTagName(), "b");
  EXPECT_EQ(db.GetChildPos(), 0);
  ASSERT_TRUE(db.RestorePos("level"));
  // Restoring a place saved between elements leaves no main position, although one was set just
  // before.
  EXPECT_EQ(db.GetMainPos(), 0);
  EXPECT_EQ(db.GetTagNameAt(db.GetParentPos()), "r");

  // Overwrite, and names that share a bucket ("a", "h", "o": byte sums equal modulo 7).
  ASSERT_TRUE(db.FindElem("a"));
  EXPECT_TRUE(db.SavePos("a"));
  ASSERT_TRUE(db.FindElem("b"));
  EXPECT_TRUE(db.SavePos("a"));
  // The byte values 97, 104 and 111 each leave 6 when divided by 7, so the three names meet in one
  // bucket and must still be told apart. The second save under "a" replaces the first.
  EXPECT_TRUE(db.SavePos("h"));
  db.ResetMainPos();
  ASSERT_TRUE(db.FindElem("a"));
  EXPECT_TRUE(db.SavePos("o"));
  ASSERT_TRUE(db.RestorePos("a"));
  EXPECT_EQ(db.GetTagName(), "b");
  ASSERT_TRUE(db.RestorePos("h"));
  EXPECT_EQ(db.GetTagName(), "b");
  ASSERT_TRUE(db.RestorePos("o"));
  EXPECT_EQ(db.GetTagName(), "a");

  // Removing b drops every saved place inside it; others stay.
  ASSERT_TRUE(db.RestorePos("main"));
  ASSERT_TRUE(db.RemoveElem());
  // main, a and h name b itself, and child names c inside it, so removing b drops the four of
  // them. o names a and level needs only r, so both still work.
  EXPECT_FALSE(db.RestorePos("main"));
  EXPECT_FALSE(db.RestorePos("child"));
  EXPECT_FALSE(db.RestorePos("a"));
  EXPECT_FALSE(db.RestorePos("h"));
  ASSERT_TRUE(db.RestorePos("o"));
  EXPECT_EQ(db.GetTagName(), "a");
  EXPECT_TRUE(db.RestorePos("level"));
  EXPECT_EQ(CheckInvariants(db), "");

  db.SetDoc("<r/>");
  // Saved places belong to the text they were taken from, so a new document clears them.
  EXPECT_FALSE(db.RestorePos("o"));
}

// ---------------------------------------------------------------------------------------
// Editing: byte-exact results, positions, and the records still describing the text

struct EditCase {
  // Also becomes part of the test's name, so letters and digits only, and different for each row.
  const char* name;
  const char* doc;
  std::function<bool(CXmlDB&)> edit;  // returns the edit's result
  bool result;
  std::string expected;
  const char* mainName;   // element at the main position afterwards ("" = none)
  const char* childName;  // element at the child position afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class MarkupEditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(MarkupEditTable, BytesPositionsAndReparse) {
  const EditCase& c = GetParam();
  CXmlDB db(c.doc);
  EXPECT_EQ(c.edit(db), c.result);
  EXPECT_EQ(db.GetDoc(), c.expected);
  EXPECT_EQ(db.GetTagName(), c.mainName);
  EXPECT_EQ(db.GetChildTagName(), c.childName);
  EXPECT_EQ(CheckInvariants(db), "");
  // Outline resets the positions, so the names at the main and child position are compared before
  // it runs. The outline of the edited records then has to equal that of a new parse of the same
  // text.
  std::string edited = Outline(db);
  CXmlDB reparsed(db.GetDoc().c_str());
  EXPECT_EQ(Outline(reparsed), edited);
}

// The same edits in text pieces of a few bytes, so piece boundaries fall inside names, tags
// and values.
TEST_P(MarkupEditTable, SameInTinyTextPieces) {
  const EditCase& c = GetParam();
  for (int32_t piece : {1, 2, 5}) {
    // Set before the document is made and undone at the end of the round, so the next size starts
    // from 0 again.
    PieceSize size(piece);
    CXmlDB db(c.doc);
    EXPECT_EQ(c.edit(db), c.result) << piece;
    EXPECT_EQ(db.GetDoc(), c.expected) << piece;
    EXPECT_EQ(db.GetTagName(), c.mainName) << piece;
    EXPECT_EQ(db.GetChildTagName(), c.childName) << piece;
    EXPECT_EQ(CheckInvariants(db), "") << piece;
  }
}

// A new element is followed by a line break, and a parent that had no content gets one after its
// start tag as well; in <r><a/></r> a new b follows a directly. An element inserted before an
// indented one takes over the indent, and the old one then starts its line. Refused edits leave
// the text unchanged, but a sub-document that is not exactly one well-formed element is inserted
// and still returns false.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupEditTable,
    ::testing::Values(
        EditCase{"ChildIntoSelfClosed", "<r/>",
                 [](CXmlDB& d) { return d.FindElem("r") && d.AddChildElem("a", "1"); }, true,
                 "<r>\r\n<a>1</a>\r\n</r>", "r", "a"},
        EditCase{"RootIntoEmptyDocument", "",
                 [](CXmlDB& d) { return d.AddElem("root") && d.IsWellFormed(); }, true,
                 "<root/>\r\n", "root", ""},
        EditCase{"ChildIntoEmptyContent", "<r></r>",
                 [](CXmlDB& d) { return d.FindElem("r") && d.AddChildElem("a"); }, true,
                 "<r>\r\n<a/>\r\n</r>", "r", "a"},
        EditCase{
            "ChildIntoNotEnded", "<x><r></x>",
            [](CXmlDB& d) { return d.FindChildElem("r") && d.IntoElem() && d.AddChildElem("a"); },
            true, "<x><r>\r\n<a/>\r\n</r></x>", "r", "a"},
        EditCase{
            "TwoChildrenInOrder", "<r/>",
            [](CXmlDB& d) { return d.FindElem("r") && d.AddChildElem("a") && d.AddChildElem("b"); },
            true, "<r>\r\n<a/>\r\n<b/>\r\n</r>", "r", "b"},
        EditCase{"InsertFirstWithoutChildPos", "<r>\r\n<a/>\r\n</r>",
                 [](CXmlDB& d) { return d.FindElem("r") && d.InsertChildElem("z"); }, true,
                 "<r>\r\n<z/>\r\n<a/>\r\n</r>", "r", "z"},
        EditCase{"InsertBeforeChildTakesIndent", "<r>\r\n  <a/>\r\n  <b/>\r\n</r>",
                 [](CXmlDB& d) { return d.FindChildElem("b") && d.InsertChildElem("z"); }, true,
                 "<r>\r\n  <a/>\r\n  <z/>\r\n<b/>\r\n</r>", "r", "z"},
        EditCase{"SiblingAfterMain", "<r><a/></r>",
                 [](CXmlDB& d) {
                   // AddElem works beside the main element, not below it, and the new element
                   // becomes the main position.
                   return d.FindElem("r") && d.IntoElem() && d.FindElem("a") && d.AddElem("b");
                 },
                 true, "<r><a/><b/>\r\n</r>", "b", ""},
        EditCase{
            "ValueEscaping", "<r/>",
            [](CXmlDB& d) { return d.FindElem() && d.AddChildElem("v", "a<b & c> \"q\" 'p'"); },
            true, "<r>\r\n<v>a&lt;b &amp; c&gt; \"q\" 'p'</v>\r\n</r>", "r", "v"},
        EditCase{"ChildFormNeedsMain", "<r/>", [](CXmlDB& d) { return d.AddChildElem("a"); }, false,
                 "<r/>", "", ""},
        EditCase{"IntegerChild", "<r/>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildElemInt("n", -9000000000LL); },
                 true, "<r>\r\n<n>-9000000000</n>\r\n</r>", "r", "n"},
        EditCase{"SetAttribReplacesQuotedValue", "<a x='1'/>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetAttrib("x", "say \"hi\" & <go>"); },
                 true, "<a x=\"say &quot;hi&quot; &amp; &lt;go&gt;\"/>", "a", ""},
        EditCase{"SetAttribAddsAfterLastValue", "<a x='1' />",
                 [](CXmlDB& d) { return d.FindElem() && d.SetAttrib("y", "2"); }, true,
                 "<a x='1' y=\"2\" />", "a", ""},
        EditCase{"SetAttribOnBareTag", "<r><a/><b>t</b></r>",
                 [](CXmlDB& d) {
                   // The child is changed first. The attribute added to r afterwards lies in front
                   // of it, so the child's record has to move with the text.
                   return d.FindChildElem("a") && d.SetChildAttrib("k", "v") &&
                          d.SetAttrib("z", "'");
                 },
                 true, "<r z=\"&apos;\"><a k=\"v\"/><b>t</b></r>", "r", "a"},
        EditCase{"SetAttribKeepsValuelessName", "<a b c='1'/>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetAttrib("b", "x"); }, true,
                 "<a b=\"x\" c='1'/>", "a", ""},
        EditCase{"SetAttribRefusesToMoveTagEnd", "<X =a\"2 x=\"/>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetAttrib("x", ""); }, false,
                 "<X =a\"2 x=\"/>", "X", ""},
        EditCase{"SetAttribLeavesTagNameAlone", "<a='1'x=2/>",
                 [](CXmlDB& d) {
                   // The refused change of x must leave no trace, so that adding y gives a tag
                   // which differs from the original in y alone.
                   return d.FindElem() && !d.SetAttrib("x", "3") && d.SetAttrib("y", "4");
                 },
                 true, "<a='1'x=2 y=\"4\"/>", "a", ""},
        EditCase{"SetAttribUnquoted", "<a x=12>t</a>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetAttrib("x", "3"); }, true,
                 "<a x=\"3\">t</a>", "a", ""},
        EditCase{"SetDataRefusesParent", "<a><b/></a>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetData("x"); }, false, "<a><b/></a>",
                 "a", ""},
        EditCase{"SetDataEmpty", "<a>t</a>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetData(""); }, true, "<a></a>", "a", ""},
        EditCase{"SetDataOnSelfClosed", "<r><a/><b/></r>",
                 [](CXmlDB& d) { return d.FindChildElem("a") && d.SetChildData("x<y"); }, true,
                 "<r><a>x&lt;y</a><b/></r>", "r", "a"},
        EditCase{"SetDataReplacesMixed", "<a>x<![CDATA[y]]>z</a>",
                 [](CXmlDB& d) { return d.FindElem() && d.SetData("q&"); }, true, "<a>q&amp;</a>",
                 "a", ""},
        EditCase{
            "RemoveFirstChild", "<r>\r\n<a/>\r\n<b/>\r\n</r>",
            [](CXmlDB&
                   d) { return d.FindElem() && d.IntoElem() && d.FindElem("a") && d.RemoveElem(); },
            true, "<r>\r\n<b/>\r\n</r>", "", ""},
        EditCase{
            "RemoveLaterChild", "<r>\r\n<a/>\r\n<b/>\r\n</r>",
            [](CXmlDB&
                   d) { return d.FindElem() && d.IntoElem() && d.FindElem("b") && d.RemoveElem(); },
            true, "<r>\r\n<a/>\r\n</r>", "a", ""},
        EditCase{"RemoveKeepsSpaceBeforeText", "<r><a>1</a> tail<b/></r>",
                 [](CXmlDB& d) { return d.FindChildElem("a") && d.RemoveChildElem(); }, true,
                 "<r> tail<b/></r>", "r", ""},
        EditCase{
            "RemoveChildLeavesPrevious", "<r><a/><b><c/></b><d/></r>",
            [](CXmlDB&
                   d) { return d.FindChildElem("b") && d.RemoveChildElem() && d.FindChildElem(); },
            true, "<r><a/><d/></r>", "r", "d"},
        EditCase{"RemoveWithoutMain", "<r/>",
                 [](CXmlDB& d) { return d.RemoveElem() || d.RemoveChildElem(); }, false, "<r/>", "",
                 ""},
        EditCase{"SubDocOneElement", "<r/>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildSubDoc("<b><c/></b>"); }, true,
                 "<r>\r\n<b><c/></b>\r\n</r>", "r", "b"},
        EditCase{"SubDocTrimsOuterText", "<r><a/></r>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildSubDoc("  x<b k='1'>t</b>y "); },
                 true, "<r><a/><b k='1'>t</b>\r\n</r>", "r", "b"},
        EditCase{"SubDocTwoElements", "<r/>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildSubDoc("<b/><c/>"); }, false,
                 "<r>\r\n<b/><c/>\r\n</r>", "r", "b"},
        EditCase{"SubDocPlainText", "<r><a/></r>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildSubDoc("plain"); }, false,
                 "<r><a/>plain</r>", "r", ""},
        EditCase{"SubDocPlainBeforeSibling", "<r><a/><b/></r>",
                 [](CXmlDB& d) { return d.FindChildElem("a") && d.AddChildSubDoc("plain"); }, false,
                 "<r><a/>plain<b/></r>", "r", ""},
        EditCase{"SubDocInsertFirst", "<r>\r\n<a/>\r\n</r>",
                 [](CXmlDB& d) { return d.FindElem() && d.InsertChildSubDoc("<z>1</z>"); }, true,
                 "<r>\r\n<z>1</z>\r\n<a/>\r\n</r>", "r", "z"},
        EditCase{"SubDocUnclosedKeepsOffsets", "<r><a/></r>",
                 [](CXmlDB& d) { return d.FindElem() && d.AddChildSubDoc("xy<b>"); }, false,
                 "<r><a/>xy<b></r>", "r", "b"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(MarkupEdit, ErrorTextOfSubDocAndContentError) {
  CXmlDB db("<r/>");
  ASSERT_TRUE(db.FindElem());
  // A fault inside b marks b; one at the sub-document's top level marks the new parent.
  EXPECT_FALSE(db.AddChildSubDoc("<b></c></b>"));
  // The offset counts from the start of the sub-document, not of the whole text: <b> takes 3 bytes
  // and the stray end tag follows.
  EXPECT_EQ(db.GetError(), "No start tag for end tag 'c' at offset 3");
  EXPECT_TRUE(Flags(db, FindRecord(db, "b")) & CXmlDB::ContentError);
  EXPECT_FALSE(Flags(db, FindRecord(db, "r")) & CXmlDB::ContentError);
  EXPECT_FALSE(db.AddChildSubDoc("</c><d/>"));
  EXPECT_EQ(db.GetError(), "No start tag for end tag 'c' at offset 0");
  EXPECT_TRUE(Flags(db, FindRecord(db, "r")) & CXmlDB::ContentError);
  EXPECT_EQ(CheckInvariants(db), "");
  // Without a main element there is no parent to put the sub-document under.
  EXPECT_FALSE(CXmlDB().AddChildSubDoc("<a/>"));
}

TEST(MarkupEdit, NewAttributeAfterDanglingEqualsReadsBack) {
  // A tag ending in "=" would take a new attribute after it as its value.
  struct Case {
    const char* doc;
    const char* expected;
    const char* other;
    const char* otherReads;
  };
  // Written after x=, the new attribute would give x=y="1", and y would be lost in the value of x.
  // It therefore goes in front of the name with the open "=", or after the last complete value, as
  // in the row with b='2'. In the last row y exists and is replaced where it stands.
  const Case cases[] = {
      {"<a x=></a>", "<a y=\"1\" x=></a>", "x", "x"},
      {"<a x= />", "<a y=\"1\" x= />", "x", "x"},
      {"<a x = ></a>", "<a y=\"1\" x = ></a>", "x", "x"},
      {"<a b='2' x=>t</a>", "<a b='2' y=\"1\" x=>t</a>", "b", "2"},
      {"<a b='2' =></a>", "<a b='2' y=\"1\" =></a>", "b", "2"},
      {"<a x='1' y=\"1\"/>", "<a x='1' y=\"1\"/>", "x", "1"},  // y already there: replaced in place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    CXmlDB db(c.doc);
    ASSERT_TRUE(db.FindElem("a"));
    // Kept from before the edit, to show that changing the tag does not disturb the content after
    // it.
    const std::string data = db.GetData();
    EXPECT_EQ(db.GetAttrib(c.other), c.otherReads);
    ASSERT_TRUE(db.SetAttrib("y", "1"));
    EXPECT_EQ(db.GetDoc(), c.expected);
    EXPECT_EQ(db.GetAttrib("y"), "1");
    EXPECT_EQ(db.GetAttrib(c.other), c.otherReads);
    EXPECT_EQ(db.GetData(), data);
    EXPECT_EQ(CheckInvariants(db), "");
    // Reading from a new parse shows that the written text itself is right, not just the edited
    // records.
    CXmlDB reparsed(db.GetDoc().c_str());
    ASSERT_TRUE(reparsed.FindElem("a"));
    EXPECT_EQ(reparsed.GetAttrib("y"), "1");
    EXPECT_EQ(reparsed.GetAttrib(c.other), c.otherReads);
  }
  // A tag name the parser reads with its "=" leaves no place where a new attribute reads back.
  CXmlDB db("<a=></a=>");
  ASSERT_TRUE(db.FindElem());
  EXPECT_FALSE(db.SetAttrib("y", "1"));
  EXPECT_EQ(db.GetDoc(), "<a=></a=>");
}

TEST(MarkupEdit, EscapeText) {
  EXPECT_EQ(CXmlDB::EscapeText("a<b>&'\"c"), "a&lt;b&gt;&amp;'\"c");
  // Quotes are left alone by default, which suits element text. With EscapeQuotes both kinds are
  // replaced, so the result can stand between quotes in an attribute.
  EXPECT_EQ(CXmlDB::EscapeText("a<b>&'\"c", CXmlDB::EscapeQuotes), "a&lt;b&gt;&amp;&apos;&quot;c");
  EXPECT_EQ(CXmlDB::EscapeText(nullptr), "");
}

TEST(MarkupEdit, LongSeriesKeepsRecordsInStep) {
  // Adds across a segment boundary of the record store, then removals spread over it.
  CXmlDB db("<r/>");
  ASSERT_TRUE(db.FindElem());
  // 500 elements more than one segment of the record store holds, so records in two segments link
  // to each other.
  const int count = CXmlDB::SegmentSize + 500;
  for (int i = 0; i < count; ++i) ASSERT_TRUE(db.AddChildElemInt("i", i));
  EXPECT_GT(db.GetNextFree(), CXmlDB::SegmentSize);
  db.ResetChildPos();
  int removed = 0;
  for (int i = 0; db.FindChildElem(); ++i) {
    // Removes the elements with the values 999, 1999 and so on. Removal steps the child position
    // back, so the next FindChildElem returns the one that followed and i keeps matching the
    // value.
    if (i % 1000 == 999) {
      ASSERT_TRUE(db.RemoveChildElem());
      ++removed;
    }
  }
  EXPECT_EQ(CheckInvariants(db), "");
  db.ResetChildPos();
  int n = 0;
  while (db.FindChildElem()) {
    // Each run of 999 kept elements is followed by one removed, so the value is ahead of n by the
    // removals so far: n = 998 expects 998, n = 999 expects 1000, n = 1998 expects 2000.
    int expected = n + n / 999;
    ASSERT_EQ(db.GetChildData(), std::to_string(expected)) << n;
    ++n;
  }
  EXPECT_EQ(n, count - removed);
}

namespace {

// Runs a fixed random series of navigation, reads and edits and returns everything observable
// after each step: results, reads, positions, every record and the text.
std::string EditTrace(const std::string& doc, uint32_t seed) {
  static const char* const kNames[] = {"section", "key1", "added", "a", "b"};
  static const char* const kFrags[] = {"<x/>", "<y a='1'>t</y>\r\n<z/>", "plain", "<u><v/>", "</w>",
                                       ""};
  // The same seed and text give the same choices on each run, so two traces can differ only if the
  // engine behaved differently.
  std::mt19937 rng(seed);
  CXmlDB db(doc.c_str());
  std::string trace;
  auto value = [&] {
    return std::string(rng() % 4 ? "v" : "a<b&c\"d") + std::to_string(rng() % 1000);
  };
  for (int step = 0; step < 600; ++step) {
    const char* name = kNames[rng() % 5];
    const std::string v = value();
    bool r = false;
    std::string read;
    switch (rng() % 17) {
      case 0: r = db.FindElem(name); break;
      case 1: r = db.FindChildElem(rng() % 2 ? name : nullptr); break;
      case 2: r = db.IntoElem(); break;
      case 3: r = db.OutOfElem(); break;
      case 4:
        db.ResetPos();
        r = db.FindElem();
        break;
      case 5:
        read = db.GetTagName() + db.GetData() + db.GetChildData() + db.GetChildSubDoc();
        break;
      case 6:
        read = db.GetAttrib(name) + db.GetChildAttrib("name") + db.GetAttribName(int(rng() % 3));
        break;
      case 7: r = db.SetAttrib(name, v.c_str()); break;
      case 8: r = db.SetChildAttrib("enabled", v.c_str()); break;
      case 9: r = db.SetData(v.c_str()); break;
      case 10: r = db.SetChildData(v.c_str()); break;
      case 11: r = db.AddElem(name, v.c_str()); break;
      case 12: r = db.AddChildElem(name, rng() % 2 ? v.c_str() : nullptr); break;
      case 13: r = db.InsertChildElem(name, v.c_str()); break;
      case 14:
        r = rng() % 2 ? db.AddChildSubDoc(kFrags[rng() % 6])
                      : db.InsertChildSubDoc(kFrags[rng() % 6]);
        break;
      case 15: r = db.RemoveElem(); break;
      default: r = db.RemoveChildElem(); break;
    }
    // The three positions show where the cursor went, even when the step reported failure. The
    // text goes in as a hash to keep 600 steps short, which still shows the step where two runs
    // part; the full text is added once at the end.
    trace += std::to_string(step) + (r ? "+" : "-") + read + " " +
             std::to_string(db.GetParentPos()) + "/" + std::to_string(db.GetMainPos()) + "/" +
             std::to_string(db.GetChildPos()) + " " +
             std::to_string(std::hash<std::string>()(db.GetDoc())) + "\n";
  }
  for (int32_t i = 0; i < db.GetNextFree(); ++i) {
    const CXmlDB::ElemRecord* x = db.GetRecord(i);
    // Removed records no longer describe the text, so their contents are not part of the result.
    if (x->flags & CXmlDB::Removed) continue;
    trace += std::to_string(x->start) + "," + std::to_string(x->length) + "," +
             std::to_string(x->tagLengths) + "," + std::to_string(x->flags) + "," +
             std::to_string(x->parent) + "," + std::to_string(x->firstChild) + "," +
             std::to_string(x->next) + "," + std::to_string(x->prev) + ";";
  }
  // When the invariants hold the report is empty and leaves two line feeds in a row.
  // TextPieceSizeChangesNothing searches for that pair; the document itself separates lines with
  // "\r\n" and does not contain it.
  trace += "\n" + CheckInvariants(db) + "\n" + db.GetDoc();
  return trace;
}

}  // namespace

TEST(MarkupEdit, TextPieceSizeChangesNothing) {
  // A configuration of about 12 KB: three pieces at the default size.
  std::string doc = "<?xml version=\"1.0\"?>\r\n<database>\r\n";
  for (int s = 0; doc.size() < 12000; ++s) {
    doc += "  <section name=\"sec" + std::to_string(s) + "\" enabled=\"1\">\r\n";
    for (int k = 0; k < 6; ++k)
      doc += "    <key" + std::to_string(k) + ">value " + std::to_string(k) + "</key" +
             std::to_string(k) + ">\r\n";
    doc += "  </section>\r\n";
  }
  doc += "</database>\r\n";
  for (uint32_t seed : {1u, 2u, 3u}) {
    // Taken while no PieceSize is in scope, so this is the result at the default size that the
    // others are measured against.
    const std::string expected = EditTrace(doc, seed);
    EXPECT_NE(expected.find("\n\n"), std::string::npos);  // the invariants held
    for (int32_t piece : {3, 16, 256}) {
      PieceSize size(piece);
      // Compared as a condition, so a failure prints the seed and the piece size rather than two
      // very long traces.
      EXPECT_TRUE(EditTrace(doc, seed) == expected) << "seed " << seed << ", pieces of " << piece;
    }
  }
}

TEST(MarkupEdit, ReadsThatRunPastTheirTagOrContentAfterEdits) {
  // Raw text left an unterminated CDATA section in a's content, and an added element's odd
  // name leaves a quote open in its start tag: the parser's reading of both runs on past
  // the element. Reads and edits give what they give on one whole text, in pieces of any size.
  auto run = [] {
    CXmlDB db("<r><a>x</a><b>]]></b><c/></r>");
    std::string out;
    EXPECT_TRUE(db.FindChildElem("a"));
    // Going into a makes it the main element, so the raw text lands in its content and not beside
    // it.
    db.IntoElem();
    EXPECT_FALSE(db.AddChildSubDoc("<![CDATA[qqqq"));
    db.OutOfElem();
    out += db.GetChildData() + "|";
    db.ResetChildPos();
    EXPECT_TRUE(db.FindChildElem("c"));
    EXPECT_TRUE(db.AddChildElem("q\"", "v"));
    const bool set = db.SetChildAttrib("k", "1");
    // Collects four parts: the data of a, whether the attribute was set, the text, and the
    // invariant report. The report is empty when the records are in order, so the expected string
    // ends in "|".
    out += std::to_string(set) + "|" + db.GetDoc() + "|" + CheckInvariants(db);
    return out;
  };
  // The added start tag leaves a quote open that the text after it closes before "/>":
  // read whole, it is closed by "/>" as the edited tag is, so the change is allowed.
  auto openQuote = [] {
    // The text of b holds the quote and the "/>" that a scan running past the new tag meets first.
    CXmlDB db("<r><c/><b>\"/></b></r>");
    EXPECT_TRUE(db.FindChildElem("c"));
    db.IntoElem();
    EXPECT_TRUE(db.AddElem("a x=y\""));
    const bool set = db.SetAttrib("x", "1");
    return std::to_string(set) + "|" + db.GetDoc();
  };
  const std::string whole = run();
  EXPECT_EQ(whole, "xq|1|<r><a>x<![CDATA[qqqq</a><b>]]></b><c/><q\" k=\"1\">v</q\">\r\n</r>|");
  EXPECT_EQ(openQuote(), "1|<r><c/><a x=\"1\"/>\r\n<b>\"/></b></r>");
  for (int32_t piece : {1, 2, 4, 9}) {
    PieceSize size(piece);
    // The first run used the default size; pieces of 1 to 9 bytes cut through the open quote and
    // the open section in different places.
    EXPECT_EQ(run(), whole) << piece;
    EXPECT_EQ(openQuote(), "1|<r><c/><a x=\"1\"/>\r\n<b>\"/></b></r>") << piece;
  }
}

TEST(MarkupEdit, AliasedArgumentsAreSafe) {
  CXmlDB db("<r><a>1</a></r>");
  ASSERT_TRUE(db.FindChildElem("a"));
  std::string self = db.GetDoc();
  // The argument points into the document's own text, which the insertion changes. The engine has
  // to take the bytes before it moves them, and the same holds for SetDoc with its own text below.
  EXPECT_TRUE(db.AddChildSubDoc(db.GetDoc().c_str()));
  EXPECT_EQ(CheckInvariants(db), "");
  EXPECT_TRUE(db.SetDoc(db.GetDoc().c_str()));
  EXPECT_EQ(db.GetDoc(), "<r><a>1</a><r><a>1</a></r>\r\n</r>");
}

// ---------------------------------------------------------------------------------------
// Copies and files

// ---------------------------------------------------------------------------------------
// A text parsed where it lies

// It reads, errs and writes as the same text parsed from a copy; the document alone keeps the
// caller's buffer alive, until its text is replaced.
TEST(MarkupInPlace, ReadsAndWritesAsACopy) {
  using namespace std::string_literals;
  std::string deep;  // one level past the limit
  for (int i = 0; i <= CXmlDB::MaxLevel + 1; ++i) deep += "<a>";
  for (int i = 0; i <= CXmlDB::MaxLevel + 1; ++i) deep += "</a>";
  // Covers well-formed texts, the different ways to fail, an empty text, and one with a NUL in the
  // middle. The s suffix on that one keeps the bytes after the NUL, which a plain literal would
  // lose when it becomes a string.
  std::vector<std::string> docs = {
      "<r a='1' b=\"x &amp; y\" c=v><c>t&lt;&#65;&#x42;</c><![CDATA[<raw>]]><!-- n --><d/></r>",
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'x>y'>]><r><e k=\"a>b\">z</e></r>\r\n",
      "<r><a><b></r>",
      "<a></b></a>",
      "<r><1/></r>",
      "<r><!x></r>",
      "<r><a",
      "<a/><b/>",
      "",
      "  text only ",
      "<r>before\0<lost/></r>"s,
      deep,
  };
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc.substr(0, 60));
    CXmlDB copy;
    const bool copyWell = copy.SetDoc(std::string_view(doc));
    auto buffer = std::make_shared<std::string>(doc);
    // Watches the buffer without keeping it alive. Once the test drops its own pointer, the weak
    // one shows whether the document still holds the buffer.
    const std::weak_ptr<std::string> alive = buffer;
    CXmlDB inPlace;
    EXPECT_EQ(inPlace.SetDocInPlace(*buffer, buffer), copyWell);
    buffer.reset();
    EXPECT_FALSE(alive.expired()) << "the document holds the buffer";
    EXPECT_EQ(inPlace.GetError(), copy.GetError());
    EXPECT_EQ(CheckInvariants(inPlace), "");
    EXPECT_EQ(Outline(inPlace), Outline(copy));
    EXPECT_EQ(inPlace.GetDocView(), std::string_view(copy.GetDoc()));
    EXPECT_EQ(inPlace.GetDataAt(0), copy.GetDataAt(0));
    // an edit works on a copy of its own, and the bytes written are the same
    EXPECT_EQ(inPlace.AddElem("n", "v&"), copy.AddElem("n", "v&"));
    // The added element needs escaping and may be refused on damaged texts; in both cases the two
    // documents have to end with the same bytes.
    EXPECT_EQ(inPlace.GetDoc(), copy.GetDoc());
    EXPECT_EQ(Outline(inPlace), Outline(copy));
    EXPECT_EQ(CheckInvariants(inPlace), "");
    inPlace.SetDoc("<x/>");
    // Replacing the text released the last owner of the buffer.
    EXPECT_TRUE(alive.expired());
  }
}

TEST(MarkupInPlace, BufferLifetime) {
  auto make = [] { return std::make_shared<std::string>("<r><a x='1'>t</a></r>"); };
  {  // without a NUL after it the text is copied, and the buffer is not kept
    auto buffer = std::make_shared<std::string>("<r/><more/>");
    const std::weak_ptr<std::string> alive = buffer;
    CXmlDB db;
    // The view covers <r/> only, and the byte after it is the "<" of the next tag, not a NUL.
    EXPECT_TRUE(db.SetDocInPlace(std::string_view(*buffer).substr(0, 4), buffer));
    buffer.reset();
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(db.GetDoc(), "<r/>");
  }
  {  // views taken before GetDoc, and edit arguments taken from the text, stay valid
    auto buffer = make();
    CXmlDB db;
    db.SetDocInPlace(*buffer, buffer);
    buffer.reset();
    // Taken first on purpose: GetDoc hands out a std::string, and producing it must not pull the
    // buffer away from under this view.
    const std::string_view before = db.GetDocView();
    EXPECT_EQ(db.GetDoc(), "<r><a x='1'>t</a></r>");
    EXPECT_EQ(before, "<r><a x='1'>t</a></r>");
    CXmlDB edited;
    auto other = make();
    edited.SetDocInPlace(*other, other);
    other.reset();
    ASSERT_TRUE(edited.FindElem("r") && edited.FindChildElem("a"));
    // Skips the 3 bytes of <r>. Read as a C string, the argument runs to the end of the whole
    // text, so the root's end tag goes along with a.
    const char* inside = edited.GetDocView().data() + 3;  // "<a x='1'>t</a></r>"
    EXPECT_FALSE(edited.AddChildSubDoc(inside)) << "the stray end tag goes in as text";
    EXPECT_EQ(edited.GetDoc(), "<r><a x='1'>t</a><a x='1'>t</a></r></r>");
    EXPECT_EQ(CheckInvariants(edited), "");
  }
  {  // a new text taken from the text in place, copies and moves
    auto buffer = make();
    const std::weak_ptr<std::string> alive = buffer;
    auto db = std::make_unique<CXmlDB>();
    db->SetDocInPlace(*buffer, buffer);
    buffer.reset();
    // Bytes 3 to 16 are the element a: 9 for the start tag, 1 for the text, 4 for the end tag.
    // They lie in the buffer that this call lets go of, so they have to be copied first.
    EXPECT_TRUE(db->SetDoc(db->GetDocView().substr(3, 14)));
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(db->GetDoc(), "<a x='1'>t</a>");

    buffer = make();
    db->SetDocInPlace(*buffer, buffer);
    const std::weak_ptr<std::string> again = buffer;
    buffer.reset();
    CXmlDB copied(*db);
    CXmlDB moved(std::move(*db));
    // Destroys the moved-from document, so only copied and moved are left as possible holders.
    db.reset();
    EXPECT_FALSE(again.expired()) << "the moved document holds it";
    EXPECT_EQ(Outline(copied), Outline(moved));
    moved.SetDoc("<x/>");
    // The buffer goes as soon as moved gets a new text, so copied was not holding it and must have
    // a text of its own, which the reads below confirm.
    EXPECT_TRUE(again.expired());
    EXPECT_TRUE(copied.FindElem("r") && copied.FindChildElem("a"));
    EXPECT_EQ(copied.GetChildData(), "t");
  }
}

TEST(MarkupCopy, DeepCopyIsIndependent) {
  CXmlDB src("<r><a/><b/></r>");
  ASSERT_TRUE(src.FindChildElem("b"));
  src.SavePos("b");
  src.SetDocFlags(7);
  CXmlDB copy;
  // Takes over the position, the saved places and the flags along with the text, as the next
  // checks show.
  CopyMarkup(copy, src);
  EXPECT_EQ(copy.GetChildTagName(), "b");
  EXPECT_EQ(copy.GetDocFlags(), 7);
  ASSERT_TRUE(copy.RemoveChildElem());
  EXPECT_EQ(copy.GetDoc(), "<r><a/></r>");
  EXPECT_EQ(src.GetDoc(), "<r><a/><b/></r>");
  // Removing b dropped the saved place in the copy alone; the source keeps both the element and
  // the place.
  EXPECT_FALSE(copy.RestorePos("b"));
  ASSERT_TRUE(src.RestorePos("b"));
  EXPECT_EQ(src.GetChildTagName(), "b");
  CXmlDB assigned = src;
  EXPECT_EQ(Outline(assigned), Outline(src));
  // The moved document has to read like the source and have consistent records of its own.
  CXmlDB moved = std::move(assigned);
  EXPECT_EQ(Outline(moved), Outline(src));
  EXPECT_EQ(CheckInvariants(moved), "");
}

TEST(MarkupFile, ReadAndLoad) {
  // mkdtemp writes the chosen name into this array, so it cannot be a pointer to a literal.
  char dir[] = "/tmp/markup_test_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string empty = std::string(dir) + "/empty.cfg", doc = std::string(dir) + "/doc.cfg";
  std::fclose(std::fopen(empty.c_str(), "wb"));
  std::FILE* f = std::fopen(doc.c_str(), "wb");
  std::fputs("<database>\r\n<x>1</x>\r\n</database>", f);
  std::fclose(f);

  std::string text = "old", result;
  int32_t flags = 5;
  // An empty file counts as read: the old text is cleared and the result names the size, while the
  // flags passed in stay at 5.
  EXPECT_TRUE(CXmlDB::ReadTextFile(empty.c_str(), text, &result, &flags));
  EXPECT_EQ(text, "");
  EXPECT_EQ(result, "0 bytes");
  EXPECT_EQ(flags, 5);
  EXPECT_FALSE(CXmlDB::ReadTextFile((std::string(dir) + "/missing").c_str(), text, &result));
  // The system's own message for a missing file is passed on unchanged.
  EXPECT_EQ(result, "No such file or directory");
  EXPECT_FALSE(CXmlDB::ReadTextFile(dir, text, &result));

  CXmlDB db("<keep/>");
  db.Load((std::string(dir) + "/missing").c_str());
  // A failed load changes the error text only; the document held before stays usable.
  EXPECT_EQ(db.GetDoc(), "<keep/>");
  EXPECT_EQ(db.GetError(), "No such file or directory");
  db.Load(doc.c_str());
  EXPECT_TRUE(db.IsWellFormed());
  EXPECT_TRUE(db.FindChildElem("x"));
  EXPECT_EQ(db.GetChildData(), "1");
  db.Load(empty.c_str());
  // An empty file is read without trouble, so here it does replace the document, and the error
  // comes from parsing.
  EXPECT_EQ(db.GetError(), "Empty document");

  unlink(empty.c_str());
  unlink(doc.c_str());
  // rmdir removes empty directories only, so both files go first.
  rmdir(dir);
}
