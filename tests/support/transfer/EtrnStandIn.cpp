/*
 * Plays the server's side for ETRN entries from one map, so that a list or read request shows what
 * earlier requests and Add left there. Handle picks a branch by command code, then answers from
 * the map or changes it; a refusal carries a number as its result. Each method that touches the
 * map takes the same non-recursive lock, so none of them may call another.
 */
#include "tests/support/transfer/EtrnStandIn.h"

#include <algorithm>

namespace {
const char* const kEntryElements[] = {"etrnid",  "domain", "host",     "enable", "description",
                                      "timeout", "isauth", "authuser", "authpwd"};
std::string Refused(int code) { return StandInRefusalReply(std::to_string(code)); }
}  // namespace

int EtrnStandIn::Add(Fields entry) {
  std::lock_guard<std::mutex> g(m_lock);
  const int id = entry.count("etrnid") ? std::stoi(entry["etrnid"]) : m_next;
  // Keeps the next id above a given one: adding id 7 while m_next is 1 makes it 8. An id already
  // in use replaces that entry.
  m_next = std::max(m_next, id + 1);
  entry["etrnid"] = std::to_string(id);
  m_entries[id] = std::move(entry);
  return id;
}

bool EtrnStandIn::Has(int id) const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_entries.count(id) != 0;
}

EtrnStandIn::Fields EtrnStandIn::Entry(int id) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_entries.find(id);
  return it == m_entries.end() ? Fields{} : it->second;
}

size_t EtrnStandIn::Count() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_entries.size();
}

std::map<int, EtrnStandIn::Fields> EtrnStandIn::Entries() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_entries;
}

StandInReply EtrnStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(m_lock);
  const std::string& c = r.code;
  if (c == "11315") {
    std::vector<std::vector<std::pair<std::string, std::string>>> items;
    for (auto& [id, f] : m_entries) {
      std::vector<std::pair<std::string, std::string>> item;
      for (const char* e : {"etrnid", "domain", "host", "enable", "description"})
        item.emplace_back(e, f.count(e) ? f.at(e) : "");
      item.emplace_back("timeout", f.count("timeout") ? f.at("timeout") : "");  // ignored
      items.push_back(std::move(item));
    }
    return StandInSuccessReply(StandInListElement("etrn", items));
  }
  if (c == "11310" || c == "11312") {
    Fields f;
    // The stored entry becomes what this request carried: a change replaces the old fields rather
    // than merging with them, and a repeated element keeps its last value.
    for (auto& [k, v] : r.elements) f[k] = v;
    if (f["domain"].empty() || f["host"].empty()) return Refused(1);
    if (c == "11310") {
      f["etrnid"] = std::to_string(m_next++);
    } else {
      const int id = std::atoi(f["etrnid"].c_str());
      if (!m_entries.count(id)) return Refused(3);
    }
    m_entries[std::stoi(f["etrnid"])] = f;
    return StandInSuccessReply();
  }
  if (c == "11313") {
    auto it = m_entries.find(std::atoi(r.Value("etrnid").c_str()));
    if (it == m_entries.end()) return Refused(3);
    std::string body;
    for (const char* e : kEntryElements)
      body += "<" + std::string(e) + ">" +
              StandInXmlEscape(it->second.count(e) ? it->second.at(e) : "") + "</" + e + ">\r\n";
    return StandInSuccessReply(body);
  }
  if (c == "11311") {
    bool any = false;
    // The erase stands left of || so that it runs for every id, even after a hit. With only entry
    // 5 present, ids 5 and 99 together succeed, while 99 alone is refused.
    for (auto& [k, v] : r.elements)
      if (k == "etrnid") any = m_entries.erase(std::atoi(v.c_str())) != 0 || any;
    return any ? StandInSuccessReply() : Refused(3);
  }
  return StandInReply("<protocol>\r\n<result>1003</result>\r\n</protocol>\r\n");
}
