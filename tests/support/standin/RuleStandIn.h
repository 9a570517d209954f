// The stand-in's mail rules: a store of approval rules (module 133) and monitoring rules
// (module 132) that list, add, read, modify and delete act on, over a mailbox server that
// answers the domain, mailbox, group and department commands the rule dialogs' picker sends.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/standin/MailboxStandIn.h"

// One rule: its elements as the add body sent them (the id element included).
using StandInRule = std::vector<std::pair<std::string, std::string>>;

class RuleStandIn {
 public:
  // Takes over the server's handler; what it does not answer goes to the mailbox server.
  explicit RuleStandIn(StandInServer& server);

  MailboxStandIn mailboxes;
  std::mutex mutex;
  std::map<int, std::vector<StandInRule>> rules;  // by module, in the order they were added
  // Notification templates by name, and the defaults 13617 answers with.
  struct Template {
    std::string subject, content, ishtml = "0";
  };
  std::map<std::string, Template> templates, defaults;
  std::string firstName = "WELCOME";  // the name 13613 without "<template>" answers with
  // A reply by code that wins over the store ("13313" -> a refusal...).
  std::map<std::string, std::string> replies;

  // The rule's element ("" when missing).
  static std::string Get(const StandInRule& rule, const std::string& name);

 private:
  StandInReply Handle(const StandInRequest& r);
};
