/*
 * Builds replies to three directory codes from the lists a test has set. Handle first makes the
 * body for the requested code, then the answer mode decides whether that body is wrapped as a
 * success, put in an incomplete envelope, or dropped for a refusal or a closed connection. The
 * setters and Handle share one mutex, so a test can change lists or mode while server threads are
 * answering.
 */
#include "tests/support/settings/DirectoryStandIn.h"

void DirectoryStandIn::SetAttributes(std::vector<std::string> names) {
  std::lock_guard<std::mutex> g(m_lock);
  m_attributes = std::move(names);
}
void DirectoryStandIn::SetUsers(std::vector<User> users) {
  std::lock_guard<std::mutex> g(m_lock);
  m_users = std::move(users);
}
void DirectoryStandIn::SetAnswer(Answer answer, std::string refusal) {
  std::lock_guard<std::mutex> g(m_lock);
  m_answer = answer;
  m_refusal = std::move(refusal);
}

std::string DirectoryStandIn::UsersBody(const char* list, const std::vector<User>& users) {
  std::string out = std::string("<") + list + ">\r\n<count>" + std::to_string(users.size()) +
                    "</count>\r\n";
  for (const auto& u : users) {
    out += "<item>";
    // Only the value is escaped; the tag goes out as given and must already be a valid element
    // name.
    for (const auto& [tag, value] : u) out += "<" + tag + ">" + StandInXmlEscape(value) + "</" + tag + ">";
    out += "</item>\r\n";
  }
  return out + "</" + list + ">\r\n";
}

StandInReply DirectoryStandIn::Handle(const StandInRequest& r) {
  // Other codes leave before the lock is taken, so the fallback runs without m_lock held; with no
  // fallback they get result 1003.
  if (r.code != "14513" && r.code != "14519" && r.code != "10419")
    return m_fallback ? m_fallback(r) : StandInReply(StandInRefusalReply("1003"));
  std::lock_guard<std::mutex> g(m_lock);
  std::string body;
  if (r.code == "14513") {
    std::string names;
    // "uid" and "cn" become "uid;cn"; an empty list gives an empty field element.
    for (const auto& n : m_attributes) names += (names.empty() ? "" : ";") + n;
    body = "<field>" + StandInXmlEscape(names) + "</field>\r\n";
  } else {
    body = UsersBody(r.code == "14519" ? "ldapuser" : "ntuser", m_users);
  }
  switch (m_answer) {
    case Answer::Lists: return StandInSuccessReply(body);
    case Answer::Refusal: return StandInRefusalReply(m_refusal);
    case Answer::RefusalWithError:
      return "<protocol>\r\n<result>" + m_refusal + "</result>\r\n<error>directory unreachable</error>\r\n</protocol>\r\n";
    case Answer::NoResult: return "<protocol>\r\n" + body + "</protocol>\r\n";
    case Answer::NoProtocol: return "<result>success</result>\r\n" + body + "</protocol>\r\n";  // cut at the start
    case Answer::NoReply: {
      StandInReply dropped;
      dropped.fault = StandInReply::Fault::CloseBeforeReply;
      return dropped;
    }
  }
  return StandInSuccessReply(body);
}
