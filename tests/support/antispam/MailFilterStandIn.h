// A stateful stand-in for the mail filter rules (module 109): a rule store that numbers the
// rules it is given and keeps them in order-number order. 10915 lists them, 10913 reads one,
// 10910 adds (a new number whatever the body says; the next order number when it has none),
// 10912 changes, 10911 deletes every named rule and 10914 sets the order numbers of the items
// it names. Other commands get result 1003. Safe to use from the server's threads.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class MailFilterStandIn {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;  // element, value in order

  // A rule of the given elements ("filterid" taken when given); its number.
  std::uint32_t AddRule(Fields rule);
  // The rule's elements, "filterid" first; empty when there is none.
  Fields Rule(std::uint32_t id) const;
  std::string Value(std::uint32_t id, const std::string& element) const;
  std::vector<std::uint32_t> Ids() const;  // in list order
  void Clear();

  // The list reply as 10915 gives it.
  std::string ListReply() const;

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

 private:
  struct Rule_ {
    std::uint32_t id;
    Fields fields;  // without "filterid"
  };
  std::uint32_t AddLocked(Fields rule, bool keepId);
  Rule_* Find(std::uint32_t id);
  std::vector<const Rule_*> Ordered() const;
  static std::string Get(const Fields& f, const std::string& name);
  static void Set(Fields& f, const std::string& name, const std::string& value);

  mutable std::mutex m_lock;
  std::vector<Rule_> m_rules;
  std::uint32_t m_next = 1;
};
