/*
 * Finds end markers and content tags in a reply that arrives in passes, and holds their places as
 * offsets from the reply's first byte. Feed gathers tokens with Collect, sorts them and hands them
 * to Take, which updates the content and marker state. The last 64 bytes are carried over, so a
 * token cut by a pass boundary is still seen. LookBack and OutOfStep judge what Feed left behind,
 * so they come after it.
 */
#include "admin/connection/ReplyEndScanner.h"

#include <algorithm>
#include <cstring>

namespace roundtrip {

namespace {
bool IsLineSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
}  // namespace

bool OnlyLineSpace(std::string_view text) {
  for (char c : text)
    if (!IsLineSpace(c)) return false;
  return true;
}

void ReplyEndScanner::Feed(std::string_view pass) {
  const size_t end = m_total + pass.size();
  m_tokens.clear();
  if (!m_contentOpen) {
    // Tokens split between passes are found in the joint of the kept tail and the pass's head.
    char joint[2 * kWindowBytes];
    // No token is longer than 11 bytes, so 64 bytes from either side hold any split one.
    const size_t head = std::min(pass.size(), kWindowBytes);
    std::memcpy(joint, m_tail, m_tailSize);
    std::memcpy(joint + m_tailSize, pass.data(), head);
    Collect(std::string_view(joint, m_tailSize + head), m_total - m_tailSize, m_total, m_tokens);
    Collect(pass, m_total, kNone, m_tokens);
  } else {
    char window[kWindowBytes];
    size_t n = std::min(pass.size(), kWindowBytes);
    // A short pass is topped up from the tail: with 10 new bytes and a full tail, the window is 54
    // old bytes and then the 10 new.
    const size_t old = std::min(kWindowBytes - n, m_tailSize);
    std::memcpy(window, m_tail + m_tailSize - old, old);
    std::memcpy(window + old, pass.data() + pass.size() - n, n);
    n += old;
    Collect(std::string_view(window, n), end - n, kNone, m_tokens);
  }
  // Collect lists markers before content tags, but Take depends on the order in the reply. The
  // loop tests m_contentOpen afresh for each token, so once a content tag opens, later tokens
  // count only if they start in the last 64 bytes.
  std::sort(m_tokens.begin(), m_tokens.end(),
            [](const Token& a, const Token& b) { return a.end < b.end; });
  // a window's tokens that ended in the kept tail were taken with their own pass
  for (const Token& t : m_tokens)
    if (t.end > m_total && (!m_contentOpen || t.end - Length(t.kind) + kWindowBytes >= end))
      Take(t);
  m_total = end;
  if (pass.size() >= kWindowBytes) {
    std::memcpy(m_tail, pass.data() + pass.size() - kWindowBytes, kWindowBytes);
    m_tailSize = kWindowBytes;
  } else {
    const size_t keep = std::min(kWindowBytes - pass.size(), m_tailSize);
    // The kept bytes slide down within the same buffer, hence memmove.
    std::memmove(m_tail, m_tail + m_tailSize - keep, keep);
    std::memcpy(m_tail + keep, pass.data(), pass.size());
    m_tailSize = keep + pass.size();
  }
}

void ReplyEndScanner::LookBack(std::string_view recent, size_t base) {
  // With no inner marker this is a huge offset, which the next test rejects.
  const size_t marker = m_lastInner - kMarkerBytes;
  if (marker < base || marker - base > recent.size()) return;
  const size_t from = m_contentStart > base ? m_contentStart - base : 0;
  const size_t to = marker - base;
  if (from >= to || !::memmem(recent.data() + from, to - from, "</content>", 10)) return;
  m_contentOpen = false;
  m_lastEnd = m_lastInner;
  m_lastInner = kNone;
  ++m_markersOutside;
}

bool ReplyEndScanner::OutOfStep() const {
  if (m_markersOutside > 1) return true;
  if (m_lastEnd == kNone) return false;
  const size_t after = m_total - m_lastEnd;
  // The tail no longer holds everything after the marker, and the subtraction below would wrap.
  if (after > m_tailSize) return true;
  return !OnlyLineSpace(std::string_view(m_tail + m_tailSize - after, after));
}

void ReplyEndScanner::Collect(std::string_view text, size_t base, size_t crossing,
                              std::vector<Token>& out) {
  auto keep = [&](size_t at, size_t len, Kind k) {
    // A token ending or starting exactly at the crossing lies whole in one pass and would be
    // counted twice.
    if (crossing != kNone && !(base + at < crossing && base + at + len > crossing)) return;
    out.push_back({k, base + at + len});
  };
  const char* p = text.data();
  const size_t n = text.size();
  for (size_t from = 0; n >= from + 8;) {
    const void* hit = ::memmem(p + from, n - from, "protocol", 8);
    if (!hit) break;
    const size_t at = size_t(static_cast<const char*>(hit) - p);
    if (at >= 2 && at + 9 <= n && p[at - 2] == '<' && p[at - 1] == '/' && p[at + 8] == '>')
      keep(at - 2, 11, kMarker);
    else if (at >= 1 && at + 10 <= n && p[at - 1] == '<' && p[at + 8] == '/' && p[at + 9] == '>')
      keep(at - 1, 11, kMarker);
    from = at + 1;
  }
  for (size_t from = 0; n >= from + 8;) {
    const void* hit = ::memmem(p + from, n - from, "content>", 8);
    if (!hit) break;
    const size_t at = size_t(static_cast<const char*>(hit) - p);
    if (at >= 2 && p[at - 2] == '<' && p[at - 1] == '/')
      keep(at - 2, 10, kCloseContent);
    else if (at >= 1 && p[at - 1] == '<')
      keep(at - 1, 9, kOpenContent);
    from = at + 1;
  }
}

void ReplyEndScanner::Take(const Token& t) {
  switch (t.kind) {
    case kOpenContent:
      // Only the first opening tag counts, so a later one cannot reopen closed content.
      if (!m_contentSeen) {
        m_contentSeen = m_contentOpen = true;
        m_contentStart = t.end;
      }
      break;
    case kCloseContent: m_contentOpen = false; break;
    case kMarker:
      if (m_contentOpen) {
        m_lastInner = t.end;
      } else {
        m_lastEnd = t.end;
        ++m_markersOutside;
      }
      break;
  }
}

}  // namespace roundtrip
