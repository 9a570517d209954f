// The mailbox server's groups and mailbox aliases: 10515 lists a domain's groups, 10710 to
// 10715 add, delete, change and list its aliases. The primary domain's entries are kept and
// listed under "*" with an empty domain, as the server sends them.
#include <algorithm>

#include "tests/support/standin/MailboxStandIn.h"

namespace {

// Gives the key that changes are stored under: empty, "*" and the primary domain's name in any
// case all become "*", so an alias added by name shows up in the list asked for with "*".
std::string KeyOfDomain(const std::string& domain, const std::vector<StandInDomain>& domains) {
  if (domain.empty() || domain == "*") return "*";
  for (auto& d : domains) {
    // Unequal sizes are skipped before the comparison, which would otherwise read past the shorter
    // name.
    if (d.type != 1 || d.name.size() != domain.size()) continue;
    if (std::equal(d.name.begin(), d.name.end(), domain.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return "*";
  }
  return domain;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Builds list entries with the id first, under the element name the caller gives.
std::vector<StandInFields> Items(const std::vector<StandInMailbox>& list, const char* idName,
                                 const std::string& domain) {
  std::vector<StandInFields> items;
  for (auto& m : list) {
    StandInFields f = {{idName, std::to_string(m.userid)}};
    // An entry without a domain of its own gets the listed one, and its empty domain element is
    // dropped below so that the two don't both appear. A kept domain of "b.org" is sent unchanged.
    if (m.Get("domain").empty()) f.emplace_back("domain", domain);
    for (auto& kv : m.fields)
      if (kv.first != "domain" || !kv.second.empty()) f.push_back(kv);
    items.push_back(f);
  }
  return items;
}

}  // namespace

void MailboxStandIn::AddGroup(const std::string& key, const StandInMailbox& g) {
  Lock l(m_mutex);
  m_groups[key].push_back(g);
}

void MailboxStandIn::AddAlias(const std::string& key, const StandInMailbox& a) {
  Lock l(m_mutex);
  m_aliases[key].push_back(a);
  // An alias given with userid 5003 makes the next new one 5004, so later adds don't repeat its
  // number.
  m_nextAlias = std::max(m_nextAlias, a.userid + 1);
}

std::vector<StandInMailbox> MailboxStandIn::Aliases(const std::string& key) const {
  Lock l(m_mutex);
  auto it = m_aliases.find(key);
  return it == m_aliases.end() ? std::vector<StandInMailbox>{} : it->second;
}

// Runs with the mutex already held by Handle. A false result leaves the reply untouched and passes
// the request on.
bool MailboxStandIn::HandleGroupsAndAliases(const StandInRequest& r, StandInReply& reply) {
  const std::string& c = r.code;
  const std::string key = r.Value("domain");
  // Listed under the key as sent; the primary domain's entries carry no domain.
  const std::string listed = key == "*" ? std::string() : key;
  if (c == "10515") {
    // Indexing creates an empty list for an unknown domain, so the answer is an empty list and not
    // a refusal.
    reply =
        StandInSuccessReply(StandInListElement("group", Items(m_groups[key], "groupid", listed)));
    return true;
  }
  if (c == "10715") {
    reply = StandInSuccessReply(
        StandInListElement("useralias", Items(m_aliases[key], "userid", listed)));
    return true;
  }
  if (c != "10710" && c != "10711" && c != "10712") return false;
  auto& list = m_aliases[KeyOfDomain(key, m_domains)];
  // Searches the current list by name, ignoring case, and serves both the lookup and the checks
  // for a taken name.
  auto named = [&](const std::string& name) {
    return std::find_if(list.begin(), list.end(), [&](const StandInMailbox& a) {
      return SameNameNoCase(a.Get("name"), name);
    });
  };
  const std::uint32_t id = std::uint32_t(std::stoul("0" + r.Value("userid")));
  // A nonzero userid decides alone; the name counts only when the id is empty or 0. For an add
  // this result goes unused.
  auto byId = id ? std::find_if(list.begin(), list.end(),
                                [&](const StandInMailbox& a) { return a.userid == id; })
                 : named(r.Value("name"));
  if (c == "10710") {
    // Checked before a number is drawn, so a refused add uses none up.
    if (named(r.Value("name")) != list.end()) {
      reply = StandInRefusalReply("failure", 3);
      return true;
    }
    StandInMailbox a;
    a.userid = m_nextAlias++;
    a.fields = {{"name", r.Value("name")},
                {"realuser", r.Value("realuser")},
                {"description", r.Value("description")}};
    list.push_back(a);
    reply = StandInSuccessReply();
    return true;
  }
  if (byId == list.end()) {
    reply = StandInRefusalReply("failure", 1);
    return true;
  }
  if (c == "10711") {
    list.erase(byId);
    reply = StandInSuccessReply();
    return true;
  }
  // An alias may keep its own name or change its case. With info as 5000 and sales as 5001,
  // renaming 5000 to "Info" passes, and to "SALES" is refused with 3.
  if (auto other = named(r.Value("name")); other != list.end() && other != byId) {
    reply = StandInRefusalReply("failure", 3);
    return true;
  }
  // Set touches these three elements only, so others such as a mailhost stay as they were.
  byId->Set("name", r.Value("name"));
  byId->Set("realuser", r.Value("realuser"));
  byId->Set("description", r.Value("description"));
  reply = StandInSuccessReply();
  return true;
}
