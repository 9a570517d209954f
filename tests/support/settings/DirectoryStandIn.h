#pragma once
// A stand-in for the directory the user synchronisation reads through the server: its
// attribute names (14513), its LDAP users (14519) and its Windows users (10419), answered in
// the way the test sets: the lists, a refusal (with or without an "error" text), a reply
// without "result", one without "protocol", or none. Other codes go to the fallback handler
// (the settings document). Safe from the server's threads.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

class DirectoryStandIn {
 public:
  using User = std::vector<std::pair<std::string, std::string>>;  // (tag, value)
  enum class Answer { Lists, Refusal, RefusalWithError, NoResult, NoProtocol, NoReply };

  explicit DirectoryStandIn(StandInHandler fallback = {}) : m_fallback(std::move(fallback)) {}
  void SetAttributes(std::vector<std::string> names);
  void SetUsers(std::vector<User> users);
  void SetAnswer(Answer answer, std::string refusal = "failure");

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

  // The reply body of a user list ("ldapuser" or "ntuser").
  static std::string UsersBody(const char* list, const std::vector<User>& users);

 private:
  mutable std::mutex m_lock;
  StandInHandler m_fallback;
  std::vector<std::string> m_attributes;
  std::vector<User> m_users;
  Answer m_answer = Answer::Lists;
  std::string m_refusal = "failure";
};
