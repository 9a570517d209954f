/*
 * Answers anti-spam commands from settings blocks and named host lists held in memory. Handle cuts
 * the markup out of a request, picks a branch by command code and then reads or changes the store
 * through the same small methods a test calls directly. Those methods each take the lock for one
 * step, while Handle holds none, so it can call them without locking the mutex twice.
 */
#include "tests/support/antispam/AntispamStandIn.h"

#include <algorithm>

namespace {
// The name runs from the next '<' to the first '>', blank, slash or line end, so "<greylist>"
// gives "greylist". A closing tag gives an empty name, because the slash comes first; the write
// loop in Handle stops on that.
std::string NameOf(const std::string& markup, size_t at = 0) {
  size_t lt = markup.find('<', at);
  if (lt == std::string::npos) return {};
  size_t end = markup.find_first_of("> /\r\n", lt + 1);
  return markup.substr(lt + 1, end == std::string::npos ? std::string::npos : end - lt - 1);
}
// The text between <tag> and </tag> from at on; at moves past it.
bool Between(const std::string& s, const std::string& tag, size_t& at, std::string& out) {
  size_t b = s.find("<" + tag + ">", at);
  if (b == std::string::npos) return false;
  // The 2 stands for '<' and '>'; the 3 added further down stands for '<', '/' and '>'. With tag
  // "ip" and "<ip>a</ip>" at 0, the text starts at 4, its end is found at 5 and at becomes 10.
  b += tag.size() + 2;
  size_t e = s.find("</" + tag + ">", b);
  if (e == std::string::npos) return false;
  out = s.substr(b, e - b);
  at = e + tag.size() + 3;
  return true;
}
std::string ValueOf(const AntispamStandIn::Item& item, const std::string& name) {
  for (const auto& [k, v] : item)
    if (k == name) return v;
  return {};
}
// 13919 reads the greylist's two lists; 13920, 13911 and 13916 the filtered and trusted hosts.
bool ListOfCommand(const std::string& code, const std::string& type) {
  if (code == "13919") return type == "greylist" || type == "greycache";
  return type == "spam" || type == "ham";
}
}  // namespace

std::string AntispamStandIn::Body(const StandInRequest& r) {
  const std::string mark = "</command>\r\n", tail = "</protocol>\r\n";
  size_t at = r.raw.find(mark);
  if (at == std::string::npos) return {};
  at += mark.size();
  // The last closing tag is taken, so the same text inside the body does not cut it short. Without
  // one, the body runs to the end of the request.
  size_t end = r.raw.rfind(tail);
  if (end == std::string::npos || end < at) end = r.raw.size();
  return r.raw.substr(at, end - at);
}

void AntispamStandIn::SetBlock(const std::string& markup) {
  std::lock_guard<std::mutex> g(m_lock);
  const std::string name = NameOf(markup);
  for (auto& b : m_blocks)
    if (b.first == name) {
      b.second = markup;
      return;
    }
  // A new name goes to the end and a known one keeps its place, so the document's block order is
  // that of first writing.
  m_blocks.emplace_back(name, markup);
}

std::string AntispamStandIn::Block(const std::string& name) const {
  std::lock_guard<std::mutex> g(m_lock);
  for (const auto& b : m_blocks)
    if (b.first == name) return b.second;
  return {};
}

void AntispamStandIn::UseSmtpOption(bool on) {
  std::lock_guard<std::mutex> g(m_lock);
  m_smtpOption = on;
}

void AntispamStandIn::SetList(const std::string& list, std::vector<Item> items) {
  std::lock_guard<std::mutex> g(m_lock);
  m_lists[list] = std::move(items);
}

std::vector<AntispamStandIn::Item> AntispamStandIn::List(const std::string& list) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_lists.find(list);
  return it == m_lists.end() ? std::vector<Item>{} : it->second;
}

std::string AntispamStandIn::Document() const {
  std::lock_guard<std::mutex> g(m_lock);
  const std::string c = m_smtpOption ? "smtpoption" : "antispam";
  std::string s = "<" + c + ">\r\n";
  for (const auto& b : m_blocks) s += b.second + "\r\n";
  return StandInSuccessReply(s + "</" + c + ">\r\n");
}

StandInReply AntispamStandIn::Handle(const StandInRequest& r) {
  if (r.code == "13913") return Document();
  const std::string body = Body(r);
  if (r.code == "13914") {
    // each written block replaces the stored one whole
    size_t at = 0;
    while (true) {
      const std::string name = NameOf(body, at);
      if (name.empty()) break;
      const std::string close = "</" + name + ">";
      size_t start = body.find('<', at);
      // Searching for the last closing tag keeps a nested element of the same name inside its
      // block. It also means that two blocks of one name in a request are stored as one piece,
      // from the first opening to the last closing tag.
      size_t end = body.rfind(close);
      if (end == std::string::npos || end < start) break;
      SetBlock(body.substr(start, end + close.size() - start));
      at = end + close.size();
    }
    return StandInSuccessReply();
  }
  std::string type;
  size_t at = 0;
  Between(body, "type", at, type);
  // the type names the reply's list element: only the command's own lists are answered
  if (!ListOfCommand(r.code, type)) return StandInRefusalReply("1003");
  if (r.code == "13920" || r.code == "13919")
    return StandInSuccessReply(StandInListElement(type, List(type)));
  if (r.code == "13916") {
    SetList(type, {});
    return StandInSuccessReply();
  }
  if (r.code == "13911") {
    std::vector<Item> items = List(type);
    std::string item;
    while (Between(body, "item", at, item)) {
      size_t p = 0;
      std::string ip, domain;
      // Both searches share p, so the domain is looked for after the ip. A missing element leaves
      // its string empty and p unmoved.
      Between(item, "ip", p, ip);
      Between(item, "domain", p, domain);
      ip = StandInXmlUnescape(ip);
      domain = StandInXmlUnescape(domain);
      // Both values must match, and ValueOf gives an empty string for an element the stored item
      // lacks. An item with only an ip is therefore removed by a request that names that ip and no
      // domain.
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [&](const Item& i) {
                                   return ValueOf(i, "ip") == ip && ValueOf(i, "domain") == domain;
                                 }),
                  items.end());
    }
    SetList(type, std::move(items));
    return StandInSuccessReply();
  }
  return StandInRefusalReply("1003");
}
