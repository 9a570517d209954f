/*
 * Keeps two shield lists and a DNS list in memory and answers the commands that read, clear or
 * delete from them. The first three digits of the code choose the family, and for the shield
 * family the start of the body chooses the list. Deletes change the stored vectors, so the next
 * read shows what is left; codes of other families go to the fallback. One mutex guards the lists
 * and the recorded bodies.
 */
#include "tests/support/settings/SystemStandIn.h"

#include <algorithm>
#include <regex>

#include "tests/support/settings/SettingsHandler.h"

namespace {
std::string Tag(const std::string& name, const std::string& text) {
  return "<" + name + ">" + StandInXmlEscape(text) + "</" + name + ">";
}
// The items of a delete body: the values of the two tags inside each "<item>".
std::vector<std::pair<std::string, std::string>> Items(const std::string& body,
                                                       const std::string& key) {
  std::vector<std::pair<std::string, std::string>> out;
  std::regex item("<item><" + key + ">([^<]*)</" + key + "><type>([^<]*)</type></item>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator();
       ++it)
    out.emplace_back(StandInXmlUnescape((*it)[1].str()), (*it)[2].str());
  return out;
}
// The number a delete request uses for a group; anything but "smtp" and "pop3" counts as 2, which
// is how "imap" gets its number.
int GroupNumber(const std::string& g) { return g == "smtp" ? 0 : g == "pop3" ? 1 : 2; }
}  // namespace

// Any type other than "autoblock" selects the shield list.
void SystemListsStandIn::SetShield(const std::string& type, std::vector<Shield> entries) {
  std::lock_guard<std::mutex> g(m_lock);
  (type == "autoblock" ? m_block : m_shield) = std::move(entries);
}
std::vector<SystemListsStandIn::Shield> SystemListsStandIn::ShieldList(
    const std::string& type) const {
  std::lock_guard<std::mutex> g(m_lock);
  return type == "autoblock" ? m_block : m_shield;
}
void SystemListsStandIn::SetDns(std::vector<DnsEntry> entries) {
  std::lock_guard<std::mutex> g(m_lock);
  m_dns = std::move(entries);
}
std::vector<SystemListsStandIn::DnsEntry> SystemListsStandIn::DnsList() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_dns;
}
std::vector<std::string> SystemListsStandIn::Bodies() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bodies;
}

// Groups come in a fixed order and one without entries is left out, so an empty list gives an
// empty string. An entry whose group is none of the three is not written.
std::string SystemListsStandIn::ShieldReply(const std::vector<Shield>& entries) {
  std::string out;
  for (const char* group : {"smtp", "pop3", "imap"}) {
    std::string items;
    size_t n = 0;
    for (const auto& e : entries) {
      if (e.group != group) continue;
      ++n;
      items += "<item>" + Tag(e.timeTag, e.time) + Tag("addtime", e.addtime) +
               Tag("times", e.times) + Tag("ip", e.ip) + Tag("info", e.info) + "</item>\r\n";
    }
    if (n) out += std::string("<") + group + ">\r\n<count>" + std::to_string(n) + "</count>\r\n" +
                  items + "</" + group + ">\r\n";
  }
  return out;
}

// Unlike the shield reply, the block is written for an empty list too, with a count of 0.
std::string SystemListsStandIn::DnsReply(const std::vector<DnsEntry>& entries) {
  std::string out = "<dns>\r\n<count>" + std::to_string(entries.size()) + "</count>\r\n";
  for (const auto& e : entries)
    out += "<item>" + Tag("domain", e.domain) + Tag("ip", e.ip) + Tag("type", e.type) +
           Tag("ttl", e.ttl) + Tag("time", e.time) + "</item>\r\n";
  return out + "</dns>\r\n";
}

StandInReply SystemListsStandIn::Handle(const StandInRequest& r) {
  const bool shield = r.code.rfind("141", 0) == 0, dns = r.code.rfind("142", 0) == 0;
  if (!shield && !dns) return m_fallback ? m_fallback(r) : StandInReply(StandInRefusalReply("1003"));
  std::lock_guard<std::mutex> g(m_lock);
  std::string body = RequestBody(r.raw);
  // Recorded before the full code and the type are checked, so refused requests of both families
  // appear in Bodies too.
  m_bodies.push_back(body);
  if (shield) {
    std::vector<Shield>* list = nullptr;
    // The body must begin with the type element and its CR LF; without it no list is chosen and
    // even a read is refused.
    if (body.rfind("<type>autoshield</type>\r\n", 0) == 0)
      list = &m_shield;
    else if (body.rfind("<type>autoblock</type>\r\n", 0) == 0)
      list = &m_block;
    else
      return StandInRefusalReply("1003");
    if (r.code == "14113") return StandInSuccessReply(ShieldReply(*list));
    if (r.code == "14116") {
      list->clear();
      return StandInSuccessReply();
    }
    if (r.code == "14111") {
      for (const auto& item : Items(body, "ip"))
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const Shield& e) {
                                     return e.ip == item.first &&
                                            std::to_string(GroupNumber(e.group)) == item.second;
                                   }),
                    list->end());
      return StandInSuccessReply();
    }
    return StandInRefusalReply("1003");
  }
  if (r.code == "14213") return StandInSuccessReply(DnsReply(m_dns));
  if (r.code == "14216") {
    m_dns.clear();
    return StandInSuccessReply();
  }
  if (r.code == "14211") {
    // Here the type is compared as text with the stored one, so entries of the same domain with
    // another type stay.
    for (const auto& item : Items(body, "domain"))
      m_dns.erase(std::remove_if(m_dns.begin(), m_dns.end(),
                                 [&](const DnsEntry& e) {
                                   return e.domain == item.first && e.type == item.second;
                                 }),
                  m_dns.end());
    return StandInSuccessReply();
  }
  return StandInRefusalReply("1003");
}
