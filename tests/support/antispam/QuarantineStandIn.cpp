/*
 * Holds quarantined messages by day, raw message bytes by id, recognised text and statistics rows,
 * and builds the replies for them. Tests script the contents with the setters; Handle then serves
 * or removes them under one lock that it holds for the whole request. Day lists and message bytes
 * are separate stores, so taking an id out of the days leaves its bytes readable. Small messages
 * are answered in one text, large or deliberately split ones through a stream that owns its own
 * copy.
 */
#include "tests/support/antispam/QuarantineStandIn.h"

#include <algorithm>
#include <memory>

namespace {
std::string ItemMarkup(const QuarantineStandIn::Item& item) {
  std::string s = "<item>";
  for (const auto& [tag, value] : item) s += "<" + tag + ">" + StandInXmlEscape(value) + "</" + tag + ">";
  return s + "</item>\r\n";
}

// An item without an "id" element counts as id 0.
std::uint32_t IdOf(const QuarantineStandIn::Item& item) {
  for (const auto& [tag, value] : item)
    if (tag == "id") return std::uint32_t(std::stoul(value));
  return 0;
}

// Empty pieces are skipped, so "3;;7;" gives 3 and 7. The loop condition allows from to equal the
// size, which handles a trailing semicolon or empty text without adding an id.
std::vector<std::uint32_t> SplitIds(const std::string& text) {
  std::vector<std::uint32_t> ids;
  size_t from = 0;
  while (from <= text.size()) {
    size_t to = text.find(';', from);
    if (to == std::string::npos) to = text.size();
    if (to > from) ids.push_back(std::uint32_t(std::stoul(text.substr(from, to - from))));
    from = to + 1;
  }
  return ids;
}
}  // namespace

void QuarantineStandIn::SetDays(std::vector<std::string> days, bool listDays) {
  std::lock_guard<std::mutex> g(m_lock);
  m_days = std::move(days);
  m_listDays = listDays;
}
void QuarantineStandIn::SetCurrentDay(const std::string& day) {
  std::lock_guard<std::mutex> g(m_lock);
  m_current = day;
}
void QuarantineStandIn::SetItems(const std::string& day, std::vector<Item> items) {
  std::lock_guard<std::mutex> g(m_lock);
  m_items[day] = std::move(items);
}
std::vector<std::uint32_t> QuarantineStandIn::Ids(const std::string& day) const {
  std::lock_guard<std::mutex> g(m_lock);
  std::vector<std::uint32_t> ids;
  auto it = m_items.find(day);
  if (it != m_items.end())
    for (const auto& item : it->second) ids.push_back(IdOf(item));
  return ids;
}
void QuarantineStandIn::SetMessage(std::uint32_t id, std::string bytes, bool cutAtMarker) {
  std::lock_guard<std::mutex> g(m_lock);
  m_messages[id] = {std::move(bytes), cutAtMarker};
}
void QuarantineStandIn::SetOcrText(std::string utf8) {
  std::lock_guard<std::mutex> g(m_lock);
  m_ocr = std::move(utf8);
}
void QuarantineStandIn::SetStats(std::vector<Item> rows) {
  std::lock_guard<std::mutex> g(m_lock);
  m_stats = std::move(rows);
}

std::vector<QuarantineStandIn::Item> QuarantineStandIn::MakeItems(std::uint32_t n) {
  std::vector<Item> items;
  items.reserve(n);
  for (std::uint32_t i = 1; i <= n; ++i) {
    const std::string k = std::to_string((i * 2654435761u) % 100000);
    items.push_back({{"id", std::to_string(i)},
                     {"time", std::to_string(1700000000 + (i * 7919u) % 86400)},
                     {"sender", "sender" + k + "@example.com"},
                     {"from", "from" + k + "@example.com"},
                     {"to", "user" + std::to_string(i % 50) + "@example.org"},
                     {"subject", "Offer number " + k},
                     {"size", std::to_string(1000 + (i * 31u) % 90000)},
                     {"info", "score " + std::to_string(i % 17)},
                     {"ip", "10.0." + std::to_string(i % 256) + "." + std::to_string(i % 200)},
                     {"file", "f" + std::to_string(i) + ".eml"}});
  }
  return items;
}

// Reads the store without locking, because Handle calls it with m_lock already held.
std::string QuarantineStandIn::ListReply(const std::string& date) const {
  std::string s = "<protocol>\r\n<result>success</result>\r\n";
  if (m_listDays) {
    s += "<date>\r\n";
    for (const auto& d : m_days) s += "<item><date>" + StandInXmlEscape(d) + "</date></item>\r\n";
    s += "</date>\r\n";
  }
  s += "<spam>\r\n";
  // A day with no entry in m_items still gives a success reply, with an empty "spam" element.
  auto it = m_items.find(date.empty() ? m_current : date);
  if (it != m_items.end())
    for (const auto& item : it->second) s += ItemMarkup(item);
  return s + "</spam>\r\n</protocol>\r\n";
}

StandInReply QuarantineStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(m_lock);
  if (r.code == "14015") return ListReply(r.Value("date"));
  if (r.code == "14017" || r.code == "14011") {
    const std::vector<std::uint32_t> ids = SplitIds(r.Value("msg"));
    for (auto& [day, items] : m_items)
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [&](const Item& it) {
                                   return std::find(ids.begin(), ids.end(), IdOf(it)) != ids.end();
                                 }),
                  items.end());
    return StandInSuccessReply();
  }
  if (r.code == "14013") {
    // The leading "0" turns a missing id into 0 where stoul would throw on empty text; "42"
    // becomes "042", which is still read as decimal 42.
    auto it = m_messages.find(std::uint32_t(std::stoul("0" + r.Value("msgid"))));
    if (it == m_messages.end()) return StandInRefusalReply("1003");
    // The message bytes go between these two parts unescaped, so they may themselves contain
    // "</protocol>" and a reader cannot take the first one as the end.
    const std::string head = "<protocol>\r\n<result>success</result>\r\n<content>";
    const std::string& bytes = it->second.first;
    const std::string tail = "</content>\r\n</protocol>\r\n";
    StandInReply reply;
    const size_t marker = bytes.find("</protocol>");
    size_t cut = std::string::npos;
    // 11 is the length of "</protocol>", so the first part of the reply ends exactly behind the
    // marker. A message without the marker is sent like any other.
    if (it->second.second && marker != std::string::npos) cut = marker + 11;
    // large messages go out in records as they are read, never as one copy
    auto rest = std::make_shared<std::string>();
    if (cut != std::string::npos) {
      reply.text = head + bytes.substr(0, cut);
      *rest = bytes.substr(cut) + tail;
    } else if (bytes.size() > (1u << 20)) {
      reply.text = head;
      *rest = bytes + tail;
    } else {
      reply.text = head + bytes + tail;
      return reply;
    }
    auto at = std::make_shared<size_t>(0);
    // The lambda shares ownership of the copy and the position, so it keeps working after Handle
    // has returned and released the lock, even if the message is replaced. Pieces are at most
    // 65536 bytes: a rest of 150000 goes out as 65536, 65536 and 18928, and the next call returns
    // false.
    reply.stream = [rest, at](std::string& chunk) {
      if (*at >= rest->size()) return false;
      const size_t n = std::min<size_t>(rest->size() - *at, 1u << 16);
      chunk.assign(*rest, *at, n);
      *at += n;
      return true;
    };
    return reply;
  }
  if (r.code == "13912") return StandInSuccessReply();
  if (r.code == "13918")
    return StandInSuccessReply("<content>" + StandInXmlEscape(m_ocr) + "</content>\r\n");
  if (r.code == "13915") {
    std::string body = "<spamstat>\r\n";
    for (const auto& row : m_stats) body += ItemMarkup(row);
    return StandInSuccessReply(body + "</spamstat>\r\n");
  }
  // The fallback runs with m_lock held, so it must not call a method of this object that locks.
  if (m_fallback) return m_fallback(r);
  return StandInRefusalReply("1003");
}
