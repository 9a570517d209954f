#include "tests/support/security/SecurityStandIn.h"

#include <algorithm>

namespace {

const char* const kAdminElements[] = {"username",    "password", "status",
                                      "description", "usertype", "adminrange",
                                      "mailmonitor", "mailsign", "mailarchive"};
const char* const kStoredPrefix = "{B64}";

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
void Line(std::string& out, const std::string& name, const std::string& value) {
  out += "<" + name + ">" + StandInXmlEscape(value) + "</" + name + ">\r\n";
}
std::string Refused(int code) { return StandInRefusalReply("failure", code); }

}  // namespace

std::string SecurityStandIn::StoredForm(const std::string& clear) {
  return kStoredPrefix + StandInBase64Encode(clear);
}

void SecurityStandIn::AddAdmin(const std::string& name, const std::string& password, int usertype,
                               Fields more) {
  std::lock_guard<std::mutex> g(m_lock);
  Fields f = {{"username", name},
              {"password", StoredForm(password)},
              {"status", "0"},
              {"description", ""},
              {"usertype", std::to_string(usertype)},
              {"adminrange", ""},
              {"mailmonitor", "0"},
              {"mailsign", "0"},
              {"mailarchive", "0"}};
  for (auto& [k, v] : more) f[k] = v;
  m_admins[Lower(name)] = f;
}

bool SecurityStandIn::HasAdmin(const std::string& name) const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_admins.count(Lower(name)) != 0;
}

SecurityStandIn::Fields SecurityStandIn::Admin(const std::string& name) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_admins.find(Lower(name));
  return it == m_admins.end() ? Fields{} : it->second;
}

int SecurityStandIn::AddTask(Fields task) {
  std::lock_guard<std::mutex> g(m_lock);
  int id = task.count("schedulerid") ? std::stoi(task["schedulerid"]) : m_nextTask;
  m_nextTask = std::max(m_nextTask, id + 1);
  task["schedulerid"] = std::to_string(id);
  m_tasks[id] = task;
  return id;
}

bool SecurityStandIn::HasTask(int id) const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_tasks.count(id) != 0;
}

SecurityStandIn::Fields SecurityStandIn::Task(int id) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_tasks.find(id);
  return it == m_tasks.end() ? Fields{} : it->second;
}

std::map<int, SecurityStandIn::Fields> SecurityStandIn::Tasks() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_tasks;
}

void SecurityStandIn::SetDomains(std::vector<std::string> names) {
  std::lock_guard<std::mutex> g(m_lock);
  m_domains = std::move(names);
}

std::string SecurityStandIn::AdminList() const {
  std::vector<std::vector<std::pair<std::string, std::string>>> items;
  for (auto& [key, f] : m_admins)
    items.push_back({{"username", f.at("username")},
                     {"usertype", f.at("usertype")},
                     {"status", f.at("status")},
                     {"description", f.at("description")}});
  return StandInSuccessReply(StandInListElement("adminuser", items));
}

std::string SecurityStandIn::WriteAdmin(const StandInRequest& r, bool add) {
  const std::string name = r.Value("username");
  if (name.empty()) return Refused(1);
  const bool exists = m_admins.count(Lower(name)) != 0;
  if (add == exists) return Refused(add ? 2 : 3);
  Fields f;
  for (const char* e : kAdminElements) f[e] = r.Value(e);
  // a stored form sent back keeps the password; anything else is a new clear password
  if (f["password"].rfind(kStoredPrefix, 0) != 0) f["password"] = StoredForm(f["password"]);
  m_admins[Lower(name)] = f;
  return StandInSuccessReply();
}

std::string SecurityStandIn::TaskList() const {
  std::vector<std::vector<std::pair<std::string, std::string>>> items;
  for (auto& [id, f] : m_tasks) items.emplace_back(f.begin(), f.end());
  return StandInSuccessReply(StandInListElement("scheduler", items));
}

std::string SecurityStandIn::WriteTask(const StandInRequest& r, bool add) {
  Fields f;
  for (auto& [k, v] : r.elements) f[k] = v;
  if (add) {
    f["schedulerid"] = std::to_string(m_nextTask++);
  } else {
    const int id = std::atoi(r.Value("schedulerid").c_str());
    if (!m_tasks.count(id)) return Refused(3);
    Fields& kept = m_tasks[id];
    for (auto& [k, v] : f) kept[k] = v;
    return StandInSuccessReply();
  }
  m_tasks[std::stoi(f["schedulerid"])] = f;
  return StandInSuccessReply();
}

StandInReply SecurityStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(m_lock);
  const std::string& c = r.code;
  if (c == "10315") {
    std::vector<std::vector<std::pair<std::string, std::string>>> items;
    for (auto& d : m_domains) items.push_back({{"domain", d}});
    return StandInSuccessReply(StandInListElement("domain", items));
  }
  // ---- administrator accounts
  if (c == "12615") return AdminList();
  if (c == "12610") return WriteAdmin(r, true);
  if (c == "12612") return WriteAdmin(r, false);
  if (c == "12613") {
    auto it = m_admins.find(Lower(r.Value("username")));
    if (it == m_admins.end()) return Refused(3);
    std::string body;
    for (const char* e : kAdminElements) Line(body, e, it->second.at(e));
    return StandInSuccessReply(body);
  }
  if (c == "12611") {
    for (auto& [k, v] : r.elements)
      if (k == "username") m_admins.erase(Lower(v));
    return StandInSuccessReply();
  }
  // ---- the own password: the old one must match the account's
  if (c == "12414") {
    auto it = m_admins.find(Lower(r.Value("username")));
    if (it == m_admins.end()) return Refused(3);
    if (it->second["password"] != StoredForm(r.Value("oldpassword"))) return Refused(4);
    it->second["password"] = StoredForm(r.Value("newpassword"));
    return StandInSuccessReply();
  }
  // ---- scheduled tasks
  if (c == "11115") return TaskList();
  if (c == "11110") return WriteTask(r, true);
  if (c == "11112") return WriteTask(r, false);
  if (c == "11113") {
    auto it = m_tasks.find(std::atoi(r.Value("schedulerid").c_str()));
    if (it == m_tasks.end()) return Refused(3);
    std::string body;
    for (auto& [k, v] : it->second) Line(body, k, v);
    return StandInSuccessReply(body);
  }
  if (c == "11111") {
    bool any = false;
    for (auto& [k, v] : r.elements)
      if (k == "schedulerid") any = m_tasks.erase(std::atoi(v.c_str())) != 0 || any;
    return any ? StandInSuccessReply() : Refused(3);
  }
  return StandInReply("<protocol>\r\n<result>1003</result>\r\n</protocol>\r\n");
}
