/*
 * Keeps mail filter rules as ordered element lists and serves the commands that list, read, add,
 * change, delete and reorder them. Tests fill and inspect the store through the public methods,
 * and Handle works on the same rules under the same mutex. The rule's number is held apart from
 * its other elements and put back in front whenever a rule is given out.
 */
#include "tests/support/antispam/MailFilterStandIn.h"

#include <algorithm>
#include <regex>

namespace {
// Text that does not start with a number, or one too large for stoul, counts as 0, so a malformed
// request finds no rule unless one is numbered 0.
std::uint32_t Number(const std::string& s) {
  try {
    return std::uint32_t(std::stoul(s));
  } catch (...) {
    return 0;
  }
}
}  // namespace

std::string MailFilterStandIn::Get(const Fields& f, const std::string& name) {
  for (const auto& [k, v] : f)
    if (k == name) return v;
  return {};
}

void MailFilterStandIn::Set(Fields& f, const std::string& name, const std::string& value) {
  for (auto& [k, v] : f)
    if (k == name) {
      v = value;
      return;
    }
  f.emplace_back(name, value);
}

// The caller must hold m_lock. An order number that is missing or empty becomes the highest one in
// the store plus 1: rules at 0 and 4 give 5, and an empty store gives 0.
std::uint32_t MailFilterStandIn::AddLocked(Fields rule, bool keepId) {
  std::uint32_t id = m_next;
  Fields kept;
  bool numbered = false;
  for (auto& [k, v] : rule) {
    if (k == "filterid") {
      if (keepId) id = Number(v);
      continue;
    }
    if (k == "orderno") numbered = !v.empty();
    kept.emplace_back(k, v);
  }
  if (!numbered) {
    std::uint32_t order = 0;
    for (const Rule_& r : m_rules) order = std::max(order, Number(Get(r.fields, "orderno")) + 1);
    Set(kept, "orderno", std::to_string(order));
  }
  // Keeps m_next above each number in use. With m_next at 1, a rule added as 7 moves it to 8, and
  // a later rule added as 3 leaves it at 8.
  m_next = std::max(m_next, id + 1);
  m_rules.push_back({id, std::move(kept)});
  return id;
}

std::uint32_t MailFilterStandIn::AddRule(Fields rule) {
  std::lock_guard<std::mutex> g(m_lock);
  return AddLocked(std::move(rule), true);
}

// The pointer goes into m_rules, so it holds only while the caller keeps m_lock and no rule is
// added or erased.
MailFilterStandIn::Rule_* MailFilterStandIn::Find(std::uint32_t id) {
  for (Rule_& r : m_rules)
    if (r.id == id) return &r;
  return nullptr;
}

MailFilterStandIn::Fields MailFilterStandIn::Rule(std::uint32_t id) const {
  std::lock_guard<std::mutex> g(m_lock);
  for (const Rule_& r : m_rules)
    if (r.id == id) {
      Fields f = {{"filterid", std::to_string(id)}};
      f.insert(f.end(), r.fields.begin(), r.fields.end());
      return f;
    }
  return {};
}

std::string MailFilterStandIn::Value(std::uint32_t id, const std::string& element) const {
  return Get(Rule(id), element);
}

std::vector<const MailFilterStandIn::Rule_*> MailFilterStandIn::Ordered() const {
  std::vector<const Rule_*> out;
  for (const Rule_& r : m_rules) out.push_back(&r);
  // The sort is stable, so rules with equal order numbers stay in the order they were added. The
  // numbers are compared as integers, which puts 10 after 9.
  std::stable_sort(out.begin(), out.end(), [](const Rule_* a, const Rule_* b) {
    return Number(Get(a->fields, "orderno")) < Number(Get(b->fields, "orderno"));
  });
  return out;
}

std::vector<std::uint32_t> MailFilterStandIn::Ids() const {
  std::lock_guard<std::mutex> g(m_lock);
  std::vector<std::uint32_t> ids;
  for (const Rule_* r : Ordered()) ids.push_back(r->id);
  return ids;
}

void MailFilterStandIn::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  // m_next is left alone, so the numbers of cleared rules are not given out again.
  m_rules.clear();
}

std::string MailFilterStandIn::ListReply() const {
  std::lock_guard<std::mutex> g(m_lock);
  std::vector<Fields> items;
  for (const Rule_* r : Ordered()) {
    Fields f = {{"filterid", std::to_string(r->id)}};
    f.insert(f.end(), r->fields.begin(), r->fields.end());
    items.push_back(std::move(f));
  }
  return StandInSuccessReply(StandInListElement("filter", items, false));
}

StandInReply MailFilterStandIn::Handle(const StandInRequest& r) {
  // ListReply locks m_lock itself, so it has to be answered before the lock below is taken; a
  // std::mutex cannot be locked twice by one thread.
  if (r.code == "10915") return ListReply();
  std::lock_guard<std::mutex> g(m_lock);
  if (r.code == "10910") {
    AddLocked(r.elements, false);
    return StandInSuccessReply();
  }
  if (r.code == "10913" || r.code == "10912") {
    Rule_* rule = Find(Number(r.Value("filterid")));
    if (!rule) return StandInRefusalReply("failure");
    if (r.code == "10912") {
      // The number is skipped so that it never lands among the stored fields. Elements the request
      // does not name keep their values.
      for (const auto& [k, v] : r.elements)
        if (k != "filterid") Set(rule->fields, k, v);
      return StandInSuccessReply();
    }
    std::string body = "<filterid>" + std::to_string(rule->id) + "</filterid>\r\n";
    for (const auto& [k, v] : rule->fields)
      body += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">\r\n";
    return StandInSuccessReply(body);
  }
  if (r.code == "10911") {
    for (const auto& [k, v] : r.elements)
      if (k == "filterid") {
        const std::uint32_t id = Number(v);
        m_rules.erase(std::remove_if(m_rules.begin(), m_rules.end(),
                                     [id](const Rule_& x) { return x.id == id; }),
                      m_rules.end());
      }
    return StandInSuccessReply();
  }
  if (r.code == "10914") {
    // An item is matched only when its order number directly follows its filter number, with
    // nothing but white space between. Items that do not match, or name an unknown rule, are
    // passed over and the reply is still a success.
    static const std::regex item("<filterid>([^<]*)</filterid>\\s*<orderno>([^<]*)</orderno>");
    for (const auto& [k, v] : r.elements) {
      if (k != "item") continue;
      std::smatch m;
      if (std::regex_search(v, m, item))
        if (Rule_* rule = Find(Number(m[1].str()))) Set(rule->fields, "orderno", m[2].str());
    }
    return StandInSuccessReply();
  }
  return StandInRefusalReply("1003");
}
