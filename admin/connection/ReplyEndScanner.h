// Where a reply ends, found as its bytes arrive: the round trip's end scanner (used by
// Connection.cpp only).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace roundtrip {

// Whether text holds only line ends, blanks and tabs: what may follow a reply's end marker.
bool OnlyLineSpace(std::string_view text);

// The end is an end marker ("</protocol>" or "<protocol/>") among the last 15 bytes received,
// as long as no "<content>" is open there: mail and log content is sent raw, so a marker inside
// it is the content's own. A marker found earlier outside content, with bytes after it, means
// the peer sent more than one reply: the connection is then out of step. Inside content (a log
// of a gigabyte) only the last bytes received are looked at, since only there can the content
// close and the reply end; when a marker there is inside content, the bytes still at hand (the
// last block) are searched once for a close before it, for replies with elements after their
// content.
class ReplyEndScanner {
 public:
  // Looks at the next pass.
  void Feed(std::string_view pass);
  // An end marker outside content among the last 15 bytes.
  bool Ended() const {
    return m_lastEnd != kNone && m_total - m_lastEnd + kMarkerBytes <= kTailBytes;
  }
  // A reply with content whose last bytes are its end marker, with no line end after it.
  bool EndsBare() const { return m_contentSeen && Ended() && m_lastEnd == m_total; }
  // An end marker inside open content among the last 15 bytes, or one outside content with
  // bytes after it: the reply may be complete, or more may come.
  bool MayHaveEnded() const {
    return (m_lastInner != kNone && m_total - m_lastInner + kMarkerBytes <= kTailBytes) ||
           (m_lastEnd != kNone && !Ended());
  }
  // An end marker among the last bytes inside content whose close may lie farther back than
  // the bytes looked at (elements after the content).
  bool InnerAtTail() const {
    return m_contentOpen && m_lastInner != kNone &&
           m_total - m_lastInner + kMarkerBytes <= kTailBytes;
  }
  // Looks for the content's close before that marker in recent, the reply's bytes from
  // offset base on that are still at hand; found, the marker is the reply's end.
  void LookBack(std::string_view recent, std::size_t base);
  // More than the reply's own end: bytes other than line ends after its last marker, or an
  // earlier marker outside content.
  bool OutOfStep() const;
  void Reset() { *this = ReplyEndScanner(); }

 private:
  enum Kind { kOpenContent, kCloseContent, kMarker };
  struct Token {
    Kind kind;
    std::size_t end;  // offset in the reply just after the token
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::size_t kMarkerBytes = 11;
  static constexpr std::size_t kTailBytes = 15;
  // The last bytes looked at inside content: room for "</content>", a few short elements
  // after it and the end marker.
  static constexpr std::size_t kWindowBytes = 64;
  static std::size_t Length(Kind k) {
    return k == kMarker ? kMarkerBytes : k == kOpenContent ? 9 : 10;
  }

  // Tokens of text, which starts at offset base of the reply. With crossing given, only
  // those that start before that offset and end after it (a joint's tokens: those wholly on
  // either side are found in their own pass).
  static void Collect(std::string_view text, std::size_t base, std::size_t crossing,
                      std::vector<Token>& out);
  // The content runs from the first "<content>" to a "</content>" after it, as the readers
  // of downloads and logs take it.
  void Take(const Token& t);

  std::vector<Token> m_tokens;  // a pass's tokens, kept to spare an allocation per pass
  char m_tail[kWindowBytes] = {};
  std::size_t m_tailSize = 0;
  std::size_t m_total = 0;
  bool m_contentSeen = false;
  bool m_contentOpen = false;
  std::size_t m_lastEnd = kNone;
  std::size_t m_lastInner = kNone;
  std::size_t m_contentStart = 0;
  std::size_t m_markersOutside = 0;
};

}  // namespace roundtrip
