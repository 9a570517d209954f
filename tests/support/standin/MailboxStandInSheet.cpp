// The mailbox sheet's commands for the stand-in mailbox server: adding and changing a
// mailbox within its domain's limits, reading one with its status document, and the
// groups a mailbox is in.
#include <algorithm>
#include <cstdlib>

#include "tests/support/standin/MailboxStandIn.h"

namespace {

// Reads an empty or non-numeric text as 0 and doesn't throw, which lets an absent limit mean no
// limit.
std::uint64_t Number(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts keep bytes above 127 from reaching tolower as negative values, which it
           // doesn't accept.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "name@domain" or "name".
void SplitAddress(const std::string& address, std::string& name, std::string& domain) {
  const auto at = address.find('@');
  name = address.substr(0, at);
  domain = at == std::string::npos ? "" : address.substr(at + 1);
}

// The elements a request sends beside the mailbox's own.
bool IsExtra(const std::string& element) {
  return element == "sendcongratsmail" || element == "passwordchanged" ||
         element == "oldmailquota" || element == "oldftpquota";
}

// Code 1 also answers a mailbox that isn't found, so a test can't tell the two apart by the number
// alone.
constexpr int kExists = 2, kLimit = 1;

}  // namespace

std::string StandInDomain::Get(const std::string& name) const {
  // Searches the further elements only, not the name, the type or the usage figures.
  for (auto& [k, v] : more)
    if (k == name) return v;
  return {};
}

std::string MailboxStandIn::GroupsOf(const std::string& key, const std::string& name) const {
  Lock l(m_mutex);
  auto it = m_memberships.find(key + "/" + name);
  return it == m_memberships.end() ? std::string() : it->second;
}

// Called with the mutex held. It first works out name, domain, list and mailbox for all its codes
// but 10416, then answers each code; only adding and changing reach the part after 10413.
bool MailboxStandIn::HandleSheet(const StandInRequest& r, StandInReply& reply) {
  const std::string& c = r.code;
  if (c == "10416") {
    std::string body;
    // Any action other than "recalc" succeeds with an empty body.
    if (r.Value("action") == "recalc")
      for (auto& [k, v] : m_recalc) body += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">\r\n";
    reply = StandInSuccessReply(body);
    return true;
  }
  if (c != "10410" && c != "10412" && c != "10413" && c != "11912" && c != "11915") return false;
  std::string name = r.Value("name"), domain = r.Value("domain");
  // These two codes carry an address in userid, which replaces the name and domain read above.
  if (c == "11912" || c == "11915") SplitAddress(r.Value("userid"), name, domain);
  // the primary domain goes by the empty name, as the client sends it
  std::string key = domain.empty() ? "*" : domain;
  StandInDomain* dom = nullptr;
  for (auto& d : m_domains)
    if ((key == "*" && d.type == 1) || SameName(d.name, domain)) {
      // Points into m_domains, so the usage figures changed at the end persist. It stays null for
      // an unknown domain, which then has no limits and no figures.
      dom = &d;
      if (d.type == 1) key = "*";
    }
  auto& list = m_mailboxes[key];
  const std::uint32_t id =
      c == "10412" || c == "10413" ? std::uint32_t(Number(r.Value("userid"))) : 0;
  auto found = std::find_if(list.begin(), list.end(), [&](const StandInMailbox& m) {
    // The id decides when one is sent; otherwise the name is compared without regard to case.
    return (c == "10412" || c == "10413") && id ? m.userid == id : SameName(m.Get("name"), name);
  });

  if (c == "11912") {
    // Replaces the whole membership text, and doesn't ask whether the mailbox exists.
    m_memberships[key + "/" + name] = r.Value("usergroup");
    reply = StandInSuccessReply();
    return true;
  }
  if (c == "11915") {
    std::string body, text = m_memberships[key + "/" + name];
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find(';', at);
      if (end == std::string::npos) end = text.size();
      std::string group, groupDomain;
      SplitAddress(text.substr(at, end - at), group, groupDomain);
      if (!group.empty())
        body += "<item><name>" + StandInXmlEscape(group) + "</name><domain>" +
                StandInXmlEscape(groupDomain) + "</domain></item>\r\n";
      at = end + 1;
    }
    reply = StandInSuccessReply(body);
    return true;
  }
  if (c == "10413") {
    if (found == list.end()) {
      reply = StandInRefusalReply("failure", 1);
      return true;
    }
    StandInFields f = {{"userid", std::to_string(found->userid)}};
    if (found->Get("domain").empty()) f.emplace_back("domain", key == "*" ? "" : key);
    f.insert(f.end(), found->fields.begin(), found->fields.end());
    std::string info = "<info>";
    for (auto& [k, v] : f) {
      // The status document is kept among the fields but belongs in its own element after the
      // info.
      if (k == "status_document") continue;
      info += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">";
    }
    info += "</info>\r\n";
    std::string status = found->Get("status_document");
    // The mailbox's own document goes before the shared one. It is markup already and is sent
    // unescaped, and only for type 0.
    if (status.empty()) status = m_status;
    if (r.Value("type") == "0" && !status.empty()) info += "<status>" + status + "</status>\r\n";
    reply = StandInSuccessReply(info);
    return true;
  }

  // adding and changing: the domain's limits as the server keeps them
  const std::uint64_t quota = Number(r.Value("mailquota")) / 1024;
  // Quotas are divided by 1024 to match the domain's figures, rounding down, so 2047 counts as 1.
  // Without netdisk control the mailbox takes up no netdisk space.
  const std::uint64_t ftp =
      r.Value("netdiskcontrol") == "1" ? Number(r.Value("ftpquota")) / 1024 : 0;
  const std::uint64_t oldQuota = c == "10412" ? Number(r.Value("oldmailquota")) / 1024 : 0;
  const std::uint64_t oldFtp = c == "10412" ? Number(r.Value("oldftpquota")) / 1024 : 0;
  if (dom) {
    const std::uint64_t total = Number(dom->Get("mailboxtotal"));
    const std::uint64_t storage = Number(dom->Get("mailboxstorage"));
    const std::uint64_t netdisk = Number(dom->Get("netdiskstorage"));
    // A limit of 0 means none. The sum is signed because the old share may exceed the used one.
    // With 900 used, 100 before and a limit of 1000, a new quota of 200 just fits and 201 is
    // refused.
    auto over = [](std::uint64_t used, std::uint64_t before, std::uint64_t now,
                   std::uint64_t limit) {
      return limit && std::int64_t(used) - std::int64_t(before) + std::int64_t(now) >
                          std::int64_t(limit);
    };
    // Comes before the check for a taken name, so a full domain answers 1 even for a name that
    // exists. The mailbox count matters only when adding.
    if ((c == "10410" && total && dom->usedmailboxtotal >= total) ||
        over(dom->usedmailboxstorage, oldQuota, quota, storage) ||
        over(dom->usednetdiskstorage, oldFtp, ftp, netdisk)) {
      reply = StandInRefusalReply("failure", kLimit);
      return true;
    }
  }
  StandInMailbox m;
  // Keeps what describes the mailbox; the userid has its own member and the password is not
  // stored.
  for (auto& [k, v] : r.elements)
    if (!IsExtra(k) && k != "userid" && k != "password") m.Set(k, v);
  if (c == "10410") {
    if (found != list.end()) {
      reply = StandInRefusalReply("failure", kExists);
      return true;
    }
    m.userid = m_nextUser++;
    list.push_back(m);
  } else {
    if (found == list.end()) {
      reply = StandInRefusalReply("failure", 1);
      return true;
    }
    // Merges into the mailbox: elements the request doesn't send keep their values.
    for (auto& [k, v] : m.fields) found->Set(k, v);
  }
  if (dom) {
    if (c == "10410") ++dom->usedmailboxtotal;
    // Runs only after every refusal has been passed. The old share is capped at the used figure so
    // that the unsigned value can't wrap: 50 used, 80 old and 30 new give 30.
    dom->usedmailboxstorage = dom->usedmailboxstorage - std::min(oldQuota, dom->usedmailboxstorage) + quota;
    dom->usednetdiskstorage = dom->usednetdiskstorage - std::min(oldFtp, dom->usednetdiskstorage) + ftp;
  }
  reply = StandInSuccessReply();
  return true;
}
