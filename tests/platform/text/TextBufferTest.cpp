// The large-text buffer: lines ended by "\n", "\r\n" and a lone "\r" (also split between
// appends), character and byte positions across many lines of multi-byte text, and the
// forward search with its case folding and word edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/TextBuffer.h"
#include "platform/text/TextFind.h"

namespace {

CTextBuffer Built(const std::vector<std::string>& pieces) {
  CTextBuffer t;
  for (const auto& p : pieces) t.Append(p);
  t.Finish();
  return t;
}

std::vector<std::string> Lines(const CTextBuffer& t) {
  std::vector<std::string> out;
  for (std::uint64_t l = 0; l < t.LineCount(); ++l)
    out.emplace_back(t.Bytes().substr(t.LineStart(l), t.LineEnd(l) - t.LineStart(l)));
  return out;
}

TEST(TextBuffer, LineBreaksOfEveryKind) {
  using V = std::vector<std::string>;
  struct Case {
    V pieces;
    V lines;
  } cases[] = {
      {{""}, {""}},
      {{"one"}, {"one"}},
      {{"a\nb\r\nc\rd"}, {"a", "b", "c", "d"}},
      {{"a\r\n"}, {"a", ""}},
      {{"a\r", "\nb"}, {"a", "b"}},       // "\r\n" split between appends
      {{"a\r", "b"}, {"a", "b"}},         // a lone "\r" at a piece's end
      {{"a\r"}, {"a", ""}},               // and at the text's end
      {{"\n\n"}, {"", "", ""}},
      {{"0123456789abcdef0123\n", "x"}, {"0123456789abcdef0123", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(Built(c.pieces)), c.lines) << c.pieces[0];
  // the same through the indexing writer's calls
  for (const auto& c : cases) {
    CTextBuffer t;
    for (const auto& p : c.pieces)
      for (char ch : p) {
        if (ch == '\n' || ch == '\r') {
          t.AppendBreak(ch);
        } else {
          *t.Room(1) = ch;
          t.CommitPlain(1, 1);
        }
      }
    t.Finish();
    EXPECT_EQ(Lines(t), c.lines) << c.pieces[0];
  }
}

TEST(TextBuffer, CharacterPositionsOverManyLines) {
  // lines of mixed one- and three-byte characters, past several checkpoints
  std::string text;
  std::vector<std::uint64_t> charOfByte;
  std::uint64_t chars = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string line = i % 3 ? "ab\xE4\xB8\xAD" : "x";
    line += std::to_string(i) + "\r\n";
    for (size_t b = 0; b < line.size(); ++b) {
      charOfByte.push_back(chars);
      if ((static_cast<unsigned char>(line[b]) & 0xC0) != 0x80) ++chars;
    }
    text += line;
  }
  CTextBuffer t;
  for (size_t at = 0; at < text.size(); at += 777) t.Append(std::string_view(text).substr(at, 777));
  t.Finish();
  EXPECT_EQ(t.CharCount(), chars);
  EXPECT_EQ(t.LineCount(), 3001u);
  for (std::uint64_t b = 0; b < text.size(); b += 97) {
    const std::uint64_t c = charOfByte[b];
    EXPECT_EQ(t.CharOfByte(b), c) << b;
    if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) {
      EXPECT_EQ(t.ByteOfChar(c), b) << c;
    }
  }
  EXPECT_EQ(t.ByteOfChar(chars), text.size());
  EXPECT_EQ(t.LineOfByte(text.size() - 1), 2999u);
  // the memory goes with Clear, and a moved text keeps its index
  CTextBuffer moved = std::move(t);
  EXPECT_EQ(moved.LineCount(), 3001u);
  moved.Clear();
  EXPECT_EQ(moved.MemoryHeld(), 0u);
  EXPECT_EQ(moved.LineCount(), 1u);
}

TEST(TextFind, CaseWordsAndStart) {
  const std::string t =
      "Error error ERRORS _error\xEF\xBC\xA5\xEF\xBC\xB2\xEF\xBC\xB2 \xEF\xBD\x85\xEF\xBD\x92"
      "\xEF\xBD\x92 err";
  struct Case {
    std::string needle;
    std::uint64_t from;
    bool matchCase, word;
    std::int64_t at;
  } cases[] = {
      {"error", 0, true, false, 6},
      {"error", 0, false, false, 0},
      {"ERROR", 7, false, false, 12},
      {"error", 1, false, true, 6},   // "ERRORS" and "_error" are inside words
      {"error", 7, false, true, -1},
      {"\xEF\xBD\x85\xEF\xBD\x92\xEF\xBD\x92", 0, false, false, 25},  // full-width capitals fold
      {"\xEF\xBD\x85\xEF\xBD\x92\xEF\xBD\x92", 0, true, false, 35},
      {"\xEF\xBD\x85\xEF\xBD\x92\xEF\xBD\x92", 0, false, true, 35},  // after "_error": no word
      {"err", 0, true, true, 45},
      {"", 0, true, false, -1},
      {"error", 1000, true, false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindInText(t, c.needle, c.from, c.matchCase, c.word), c.at) << c.needle << c.from;
}

TEST(TextFind, FoldedSearchAcrossBlockEdges) {
  // a match straddling the folded blocks' edges, far into a large text
  std::string t(1 << 20, 'x');
  // the first block ends at 2^18 + 5: this one starts three bytes before its end
  for (size_t at : {(size_t(1) << 18) + 5, (size_t(1) << 18) * 3 - 2}) t.replace(at - 3, 6, "NeEdLe");
  EXPECT_EQ(FindInText(t, "needle", 0, false, false), std::int64_t((1 << 18) + 2));
  EXPECT_EQ(FindInText(t, "needle", (1 << 18) + 10, false, false),
            std::int64_t((size_t(1) << 18) * 3 - 5));
  EXPECT_EQ(FindInText(t, "needle", 0, true, false), -1);
}

}  // namespace
