#include "tests/support/standin/GroupServer.h"

#include <cctype>

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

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
void GroupServer::Answer(const std::string& code) {
  std::lock_guard<std::mutex> g(lock);
  refusals_.erase(code);
  silent_.erase(code);
}

std::string GroupServer::Key(const std::string& domain) const {
  if (domain == "*" || domain.empty() || SameNoCase(domain, primary)) return "*";
  return domain;
}

std::string GroupServer::DomainListReply() const {
  std::vector<Fields> items;
  for (const std::string& d : domains)
    items.push_back({{"domain", d}, {"type", SameNoCase(d, primary) ? "1" : "0"}});
  return StandInSuccessReply(StandInListElement("domain", items));
}

std::string GroupServer::GroupListReply(const std::string& key) const {
  std::vector<Fields> items;
  auto it = groups.find(key);
  unsigned id = 1;
  if (it != groups.end())
    for (const StandInGroup& g : it->second)
      items.push_back({{"groupid", std::to_string(id++)},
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
                       {"mailhost", g.mailhost}});
  return StandInSuccessReply(StandInListElement("group", items));
}

std::string GroupServer::MailboxListReply(const std::string& key) const {
  std::vector<Fields> items;
  auto it = mailboxes.find(key);
  unsigned id = 1;
  if (it != mailboxes.end())
    for (const StandInMailbox& m : it->second)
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
    for (const StandInDepartment& d : it->second)
      items.push_back({{"departmentid", std::to_string(d.id)},
                       {"name", d.name},
                       {"domain", SentDomain(key)},
                       {"parentid", std::to_string(d.parentid)}});
  return StandInSuccessReply(StandInListElement("department", items));
}

StandInReply GroupServer::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(lock);
  if (silent_.count(r.code)) {
    StandInReply reply;
    reply.fault = StandInReply::Fault::CloseBeforeReply;
    return reply;
  }
  if (auto it = refusals_.find(r.code); it != refusals_.end())
    return StandInRefusalReply(it->second);
  const std::string key = Key(r.Value("domain"));
  if (r.code == "10315") return DomainListReply();
  if (r.code == "10515") return GroupListReply(key);
  if (r.code == "10415") return MailboxListReply(key);
  if (r.code == "14815") return DepartmentListReply(key);
  if (r.code == "10513") {
    auto it = groups.find(key);
    if (it != groups.end())
      for (const StandInGroup& grp : it->second)
        if (grp.name == r.Value("name")) {
          std::string body = "<info><name>" + StandInXmlEscape(grp.name) + "</name><domain>" +
                             StandInXmlEscape(SentDomain(key)) + "</domain><memberlist>" +
                             StandInXmlEscape(grp.memberlist) + "</memberlist><subgroup>" +
                             StandInXmlEscape(grp.subgroup) + "</subgroup></info>\r\n";
          return StandInSuccessReply(body);
        }
    return StandInRefusalReply("failure");
  }
  return StandInReply("<protocol>\r\n<result>1003</result>\r\n</protocol>\r\n");
}
