/*
 * Keeps a mail server's domains, mailboxes and departments in memory and answers requests from
 * them. Handle is the one entry for requests: it records the request, applies a scripted refusal,
 * offers it to HandleImport, HandleGroupsAndAliases and HandleSheet in that order, and answers
 * what they leave. The public methods that fill or copy the state take the same mutex as Handle,
 * while the helpers called from Handle rely on it being held. Lists are kept by domain key, with
 * "*" for the primary domain.
 */
#include "tests/support/standin/MailboxStandIn.h"

#include <algorithm>

// An element that is missing and one that is empty both give an empty text.
std::string StandInMailbox::Get(const std::string& name) const {
  for (auto& [k, v] : fields)
    if (k == name) return v;
  return {};
}

void StandInMailbox::Set(const std::string& name, const std::string& value) {
  for (auto& [k, v] : fields)
    if (k == name) {
      // Replacing in place keeps the element's position, and so the order in which a list reply
      // sends it.
      v = value;
      return;
    }
  fields.emplace_back(name, value);
}

MailboxStandIn::MailboxStandIn(StandInServer& server) {
  // The handler holds a pointer to this object, which must outlive the server's use of it.
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

void MailboxStandIn::AddDomain(const StandInDomain& d) {
  Lock l(m_mutex);
  m_domains.push_back(d);
}

void MailboxStandIn::AddMailbox(const std::string& key, const StandInMailbox& m) {
  Lock l(m_mutex);
  m_mailboxes[key].push_back(m);
}

void MailboxStandIn::AddDepartment(const std::string& key, const StandInDepartment& d) {
  Lock l(m_mutex);
  m_departments[key].push_back(d);
  // Keeps new numbers above those given by a test: adding 1200 makes the next one 1201, adding 5
  // leaves it at 1000.
  m_nextDepartment = std::max(m_nextDepartment, d.departmentid + 1);
}

std::vector<StandInMailbox> MailboxStandIn::Mailboxes(const std::string& key) const {
  Lock l(m_mutex);
  // Looks up without creating an entry, and hands out a copy that the caller can read without the
  // lock.
  auto it = m_mailboxes.find(key);
  return it == m_mailboxes.end() ? std::vector<StandInMailbox>{} : it->second;
}

std::vector<StandInDepartment> MailboxStandIn::Departments(const std::string& key) const {
  Lock l(m_mutex);
  auto it = m_departments.find(key);
  return it == m_departments.end() ? std::vector<StandInDepartment>{} : it->second;
}

void MailboxStandIn::Refuse(const std::string& code,
                            std::function<int(const StandInRequest&)> rule) {
  Lock l(m_mutex);
  // Replaces an earlier rule for the code. Handle runs the rule with the mutex held, so the rule
  // must not call a method of this object that locks.
  m_refuse[code] = std::move(rule);
}

std::vector<StandInRequest> MailboxStandIn::Handled() const {
  Lock l(m_mutex);
  return m_handled;
}

std::vector<StandInRequest> MailboxStandIn::Handled(const std::string& code) const {
  std::vector<StandInRequest> out;
  // The inner call takes the lock and copies; locking here as well would lock a mutex that can't
  // be taken twice.
  for (auto& r : Handled())
    if (r.code == code) out.push_back(r);
  return out;
}

// Called with the mutex held. With no domain of type 1 the "*" comes back as it is.
std::string MailboxStandIn::DomainOfKey(const std::string& key) const {
  if (key != "*") return key;
  for (auto& d : m_domains)
    if (d.type == 1) return d.name;
  return key;
}

namespace {
std::string KeyOf(const std::string& domain, const std::vector<StandInDomain>& domains) {
  for (auto& d : domains) {
    // The sizes must match first, since the comparison reads as many characters of the second name
    // as the first one has.
    if (d.type != 1 || d.name.size() != domain.size()) continue;
    if (std::equal(d.name.begin(), d.name.end(), domain.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return "*";
  }
  // An empty domain means the primary one. With Example.com as primary, "example.COM" gives "*",
  // while any other domain keeps its spelling.
  return domain.empty() ? "*" : domain;
}
}  // namespace

StandInReply MailboxStandIn::Handle(const StandInRequest& r) {
  Lock l(m_mutex);
  // Recorded before the refusals, so that Handled also shows requests that were refused or left
  // unanswered.
  m_handled.push_back(r);
  if (auto it = m_refuse.find(r.code); it != m_refuse.end()) {
    int code = it->second(r);
    if (code < 0) {
      StandInReply none;
      none.fault = StandInReply::Fault::CloseBeforeReply;
      return none;
    }
    if (code > 0) return StandInRefusalReply("failure", code);
  }
  const std::string& c = r.code;
  // Has to come before HandleSheet, which also takes 10410: the import part answers that code only
  // when its scripted rule gives an error code, and otherwise lets the add go on.
  if (StandInReply reply; HandleImport(r, reply)) return reply;
  if (StandInReply reply; HandleGroupsAndAliases(r, reply) || HandleSheet(r, reply)) return reply;
  if (c == "10315") {
    std::vector<StandInFields> items;
    for (auto& d : m_domains) {
      items.push_back({{"domain", d.name},
                       {"type", std::to_string(d.type)},
                       {"distrib", d.distrib},
                       {"usedmailboxtotal", std::to_string(d.usedmailboxtotal)},
                       {"usedmailboxstorage", std::to_string(d.usedmailboxstorage)},
                       {"usednetdiskstorage", std::to_string(d.usednetdiskstorage)}});
      items.back().insert(items.back().end(), d.more.begin(), d.more.end());
    }
    return StandInSuccessReply(StandInListElement("domain", items));
  }
  if (c == "10415") {
    std::vector<StandInFields> items;
    const std::string domain = DomainOfKey(r.Value("domain"));
    // Uses the key just as sent. An unknown one gets an empty list, not a refusal.
    for (auto& m : m_mailboxes[r.Value("domain")]) {
      StandInFields f = {{"userid", std::to_string(m.userid)}};
      if (m.Get("domain").empty()) f.emplace_back("domain", domain);
      f.insert(f.end(), m.fields.begin(), m.fields.end());
      items.push_back(f);
    }
    return StandInSuccessReply(StandInListElement("user", items));
  }
  if (c == "10411" || c == "10418") {
    auto& list = m_mailboxes[KeyOf(r.Value("domain"), m_domains)];
    // The leading "0" lets an empty value convert to 0 where stoul would throw; "42" becomes
    // "042", still 42 in base ten. An id of 0 means the mailbox is sought by its name.
    const std::uint32_t id = std::uint32_t(std::stoul("0" + r.Value("userid")));
    auto it = std::find_if(list.begin(), list.end(), [&](const StandInMailbox& m) {
      return id ? m.userid == id : m.Get("name") == r.Value("name");
    });
    if (it == list.end()) return StandInRefusalReply("failure", 1);
    if (c == "10411")
      list.erase(it);
    else
      it->Set("mailhost", r.Value("mailhost"));
    return StandInSuccessReply();
  }
  if (c == "13415") {
    // Without words the reply succeeds and leaves the element out.
    if (m_weak.empty()) return StandInSuccessReply();
    return StandInSuccessReply("<weakpassword>" + StandInXmlEscape(m_weak) + "</weakpassword>\r\n");
  }
  if (c == "14815") {
    std::vector<StandInFields> items;
    const std::string domain = DomainOfKey(r.Value("domain"));
    for (auto& d : m_departments[r.Value("domain")])
      items.push_back({{"departmentid", std::to_string(d.departmentid)},
                       {"name", d.name},
                       {"domain", domain},
                       {"parentid", std::to_string(d.parentid)}});
    return StandInSuccessReply(StandInListElement("department", items));
  }
  // Every code not answered above gets here, so the department is looked up once, before the code
  // is known to need it. The commands below accept the primary domain by name, unlike the lists.
  auto& depts = m_departments[KeyOf(r.Value("domain"), m_domains)];
  const std::uint32_t did = std::uint32_t(std::stoul("0" + r.Value("departmentid")));
  auto found = std::find_if(depts.begin(), depts.end(),
                            [&](const StandInDepartment& d) { return d.departmentid == did; });
  if (c == "14810") {
    // A name is taken only under the same parent; the same name elsewhere in the tree is accepted.
    for (auto& d : depts)
      if (d.name == r.Value("name") && d.parentid == std::stoul("0" + r.Value("parentid")))
        return StandInRefusalReply("failure", 2);
    StandInDepartment d{m_nextDepartment++, r.Value("name"),
                        std::uint32_t(std::stoul("0" + r.Value("parentid")))};
    depts.push_back(d);
    // The caller learns the new number from the reply.
    return StandInSuccessReply("<departmentid>" + std::to_string(d.departmentid) +
                               "</departmentid>\r\n");
  }
  if (c == "14811") {
    if (found == depts.end()) return StandInRefusalReply("failure", 1);
    depts.erase(found);
    return StandInSuccessReply();
  }
  if (c == "14812") {
    if (found == depts.end()) return StandInRefusalReply("failure", 1);
    found->name = r.Value("name");
    // Name and parent are both overwritten, and an empty parentid sets the parent to 0.
    found->parentid = std::uint32_t(std::stoul("0" + r.Value("parentid")));
    return StandInSuccessReply();
  }
  return StandInRefusalReply("1003");
}
