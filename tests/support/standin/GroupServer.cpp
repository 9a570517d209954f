/*
 * Plays a mail server's group administration on lists held in memory. Handle first applies the
 * faults a test has set for the request's code, then gives ids to new groups, turns the domain
 * into a list key and passes the request to a list builder, to GroupInfo or to Change. Handle
 * holds the lock throughout, and the private steps and reply builders it calls do not lock. They
 * must therefore not call Refuse, Silence, Answer or FailWith, which take the same non-recursive
 * mutex.
 */
#include "tests/support/standin/GroupServer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Compares byte by byte with tolower, through unsigned char because tolower is undefined for
// negative values other than EOF.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Refusing and silencing a code exclude each other, so setting one removes the other. An error
// code set by FailWith stays stored, but the refusal is checked first and hides it.
void GroupServer::Refuse(const std::string& code, const std::string& result) {
  std::lock_guard<std::mutex> g(lock);
  silent_.erase(code);
  refusals_[code] = result;
}
void GroupServer::Silence(const std::string& code) {
  std::lock_guard<std::mutex> g(lock);
  refusals_.erase(code);
  silent_.insert(code);
}
// Clears all three kinds of fault, which brings back the normal answer for the code.
void GroupServer::Answer(const std::string& code) {
  std::lock_guard<std::mutex> g(lock);
  refusals_.erase(code);
  silent_.erase(code);
  errorCodes_.erase(code);
}
// Zero removes the error code. A refusal or silence set for the same code still wins, because
// Handle looks at those first.
void GroupServer::FailWith(const std::string& code, int errorCode) {
  std::lock_guard<std::mutex> g(lock);
  if (errorCode)
    errorCodes_[code] = errorCode;
  else
    errorCodes_.erase(code);
}

// An id of 0 means none given yet. Tests can fill the groups without ids; each such group gets one
// at the next request that is neither silenced nor refused, and keeps it in later replies.
void GroupServer::GiveIds() {
  for (auto& [key, list] : groups)
    for (StandInGroup& g : list)
      if (!g.id) g.id = nextId_++;
}

// The primary domain's lists are kept under "*", so "*", an empty domain and the primary's name in
// any letter case lead to the same list. Other names are returned as sent and have to match the
// map key exactly.
std::string GroupServer::Key(const std::string& domain) const {
  if (domain == "*" || domain.empty() || SameNoCase(domain, primary)) return "*";
  return domain;
}

std::string GroupServer::DomainListReply() const {
  std::vector<Fields> items;
  // Type "1" marks the primary domain, found without regard to case.
  for (const std::string& d : domains)
    items.push_back({{"domain", d}, {"type", SameNoCase(d, primary) ? "1" : "0"}});
  return StandInSuccessReply(StandInListElement("domain", items));
}

std::string GroupServer::GroupListReply(const std::string& key) const {
  std::vector<Fields> items;
  // Uses find rather than [], which would not compile in a const method; a domain with no list
  // gives a successful reply with no items.
  auto it = groups.find(key);
  unsigned id = 1;
  if (it != groups.end())
    for (const StandInGroup& g : it->second)
      items.push_back({{"groupid", std::to_string(g.id ? g.id : id++)},
                       {"name", g.name},
                       {"domain", SentDomain(key)},
                       {"fullname", g.fullname},
                       {"description", g.description},
                       {"memberlist", g.memberlist},
                       {"sendmailmember", g.sendmailmember},
                       {"managerlist", g.managerlist},
                       {"sendingagent", g.sendingagent},
                       {"subgroup", g.subgroup},
                       {"extmembername", g.extmembername},
                       {"orderno", std::to_string(g.orderno)},
                       {"sendmailright", std::to_string(g.sendmailright)},
                       {"visibleright", std::to_string(g.visibleright)},
                       {"sendervisible", std::to_string(g.sendervisible)},
                       {"fromgroup", std::to_string(g.fromgroup)},
                       {"rcptmember", std::to_string(g.rcptmember)},
                       {"sortby", std::to_string(g.sortby)},
                       {"openid", g.openid},
                       {"mailhost", g.mailhost}});
  return StandInSuccessReply(StandInListElement("group", items));
}

std::string GroupServer::MailboxListReply(const std::string& key) const {
  std::vector<Fields> items;
  auto it = mailboxes.find(key);
  // Mailboxes have no stored id: the number is the position in this reply, starting at 1, so it
  // shifts when the list changes.
  unsigned id = 1;
  if (it != mailboxes.end())
    for (const GroupServerMailbox& m : it->second)
      items.push_back({{"userid", std::to_string(id++)},
                       {"name", m.name},
                       {"domain", SentDomain(key)},
                       {"fullname", m.fullname},
                       {"company", m.company},
                       {"department", m.department},
                       {"mailhost", m.mailhost}});
  return StandInSuccessReply(StandInListElement("user", items));
}

std::string GroupServer::DepartmentListReply(const std::string& key) const {
  std::vector<Fields> items;
  auto it = departments.find(key);
  if (it != departments.end())
    for (const GroupServerDepartment& d : it->second)
      items.push_back({{"departmentid", std::to_string(d.id)},
                       {"name", d.name},
                       {"domain", SentDomain(key)},
                       {"parentid", std::to_string(d.parentid)}});
  return StandInSuccessReply(StandInListElement("department", items));
}

StandInReply GroupServer::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(lock);
  // Silence comes first: the connection is closed with no reply at all, and the model is not
  // touched.
  if (silent_.count(r.code)) {
    StandInReply reply;
    reply.fault = StandInReply::Fault::CloseBeforeReply;
    return reply;
  }
  if (auto it = refusals_.find(r.code); it != refusals_.end())
    return StandInRefusalReply(it->second);
  // Must come before the lists are read or changed, so that groups added by the test since the
  // last request have their ids in the reply.
  GiveIds();
  const std::string key = Key(r.Value("domain"));
  // Checked ahead of the branches, so a write set to fail leaves the groups unchanged.
  if (auto it = errorCodes_.find(r.code); it != errorCodes_.end())
    return StandInRefusalReply("failure", it->second);
  if (r.code == "10510" || r.code == "10511" || r.code == "10512") return Change(r, key);
  if (r.code == "10315") return DomainListReply();
  if (r.code == "10515") return GroupListReply(key);
  if (r.code == "10415") return MailboxListReply(key);
  if (r.code == "14815") return DepartmentListReply(key);
  // The name must match exactly, letter case included. An unknown domain and an unknown name get
  // the same refusal.
  if (r.code == "10513") {
    auto it = groups.find(key);
    if (it != groups.end())
      for (const StandInGroup& grp : it->second)
        if (grp.name == r.Value("name")) return StandInSuccessReply(GroupInfo(grp, key));
    return StandInRefusalReply("failure");
  }
  return StandInReply("<protocol>\r\n<result>1003</result>\r\n</protocol>\r\n");
}

std::string GroupServer::GroupInfo(const StandInGroup& g, const std::string& key) const {
  const Fields fields = {{"groupid", std::to_string(g.id)},
                         {"name", g.name},
                         {"domain", SentDomain(key)},
                         {"fullname", g.fullname},
                         {"description", g.description},
                         {"memberlist", g.memberlist},
                         {"sendmailright", std::to_string(g.sendmailright)},
                         {"sendmailmember", g.sendmailmember},
                         {"managerlist", g.managerlist},
                         {"sendingagent", g.sendingagent},
                         {"visibleright", std::to_string(g.visibleright)},
                         {"sendervisible", std::to_string(g.sendervisible)},
                         {"fromgroup", std::to_string(g.fromgroup)},
                         {"rcptmember", std::to_string(g.rcptmember)},
                         {"subgroup", g.subgroup},
                         {"extmembername", g.extmembername},
                         {"sortby", std::to_string(g.sortby)},
                         {"orderno", std::to_string(g.orderno)},
                         {"openid", g.openid},
                         {"mailhost", g.mailhost}};
  // Values are escaped here because this element is put together by hand; a name such as "R&D"
  // would otherwise break the XML.
  std::string body = "<info>";
  for (const auto& [name, value] : fields)
    body += "<" + name + ">" + StandInXmlEscape(value) + "</" + name + ">";
  return body + "</info>\r\n";
}

StandInReply GroupServer::Change(const StandInRequest& r, const std::string& key) {
  // Creates an empty list for a domain not seen before, so the first group can be added to it. The
  // lambdas below work on this list through the reference.
  std::vector<StandInGroup>& list = groups[key];
  const std::string name = r.Value("name");
  // Exact comparison: "Sales" and "sales" count as two groups.
  auto named = [&list](const std::string& n) {
    return std::find_if(list.begin(), list.end(),
                        [&n](const StandInGroup& g) { return g.name == n; });
  };
  // Overwrites the fields listed here from the request, for adding and changing alike. The id and
  // mailhost are left out, so a changed group keeps them.
  auto take = [&r](StandInGroup& g) {
    auto num = [&r](const char* e) {
      // Text that does not start with a number becomes 0.
      return unsigned(std::strtoul(r.Value(e).c_str(), nullptr, 10));
    };
    g.name = r.Value("name");
    g.fullname = r.Value("fullname");
    g.description = r.Value("description");
    g.memberlist = r.Value("memberlist");
    g.sendmailmember = r.Value("sendmailmember");
    g.managerlist = r.Value("managerlist");
    g.sendingagent = r.Value("sendingagent");
    g.subgroup = r.Value("subgroup");
    g.extmembername = r.Value("extmembername");
    g.openid = r.Value("openid");
    g.sendmailright = num("sendmailright");
    g.visibleright = num("visibleright");
    g.sendervisible = num("sendervisible");
    g.fromgroup = num("fromgroup");
    g.rcptmember = num("rcptmember");
    g.sortby = num("sortby");
    g.orderno = num("orderno");
  };
  // Deleting is exempt here because it has its own set, undeletable, checked in its branch.
  if (r.code != "10511" && unchangeable.count(name)) return StandInRefusalReply("failure");
  if (r.code == "10510") {
    if (name.empty()) return StandInRefusalReply("failure", 1);
    // Error 4 is the answer to a name already in use, both here and when renaming.
    if (named(name) != list.end()) return StandInRefusalReply("failure", 4);
    StandInGroup g;
    take(g);
    // The id comes from the counter, not from the request. The counter only moves forward, so
    // deleting a group does not free its id.
    g.id = nextId_++;
    list.push_back(g);
    return StandInSuccessReply();
  }
  if (r.code == "10511") {
    auto it = named(name);
    if (it == list.end() || undeletable.count(name)) return StandInRefusalReply("failure");
    list.erase(it);
    return StandInSuccessReply();
  }
  // 10512: the group under its old name when one is sent
  const std::string old = r.Has("oldname") ? r.Value("oldname") : name;
  // Looks up the old name, since the list still holds the group under it when the request renames
  // it.
  auto it = named(old);
  if (it == list.end()) return StandInRefusalReply("failure", 1);
  // The clash check is for real renames only; without the first condition, a change that keeps the
  // name would find the group itself and be refused. Renaming "a" to "b" fails when "b" exists.
  if (old != name && named(name) != list.end()) return StandInRefusalReply("failure", 4);
  // Writes into the existing element, so the group keeps its place in the list.
  take(*it);
  return StandInSuccessReply();
}
