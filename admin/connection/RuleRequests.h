// Requests of the mail approval rules (module 133) and the mail monitoring rules (module
// 132): the list, one rule, add, change and delete. Both kinds are one design; what differs
// (module, element names, the switches and their start values) is the kind's table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/Outcomes.h"
#include "admin/connection/Records.h"

// One rule as the list shows it. Ids are 64-bit: new ones are the time in seconds.
struct MailRuleRecord {
  static constexpr std::size_t kNameLen = 32;  // a longer name from the server is cut
  std::uint64_t id = 0;
  std::wstring name;
  std::wstring mailboxes;  // ";"-separated entries, as the server sends them
  std::wstring managersA, managersB;
};

struct RuleKind {
  int module;               // 133 approval, 132 monitoring
  const char* idElement;    // "signid" / "monitorid"
  const char* listElement;  // "mailsign" / "monitor"
  const char* mailboxesElement, *managersAElement, *managersBElement;
  const char* switchElements[3];
  int switchDefaults[3];
  FieldTable<MailRuleRecord> fields;
};
const RuleKind& SignRuleKind();
const RuleKind& MonitorRuleKind();

enum : int { kRuleAdd = 10, kRuleDelete = 11, kRuleModify = 12, kRuleRead = 13, kRuleList = 15 };

// The list (15): no usable reply is kListNoReply, a refusal kListRefused with its text;
// without "result" the list is read; without the list element it is read empty.
ListOutcome GetMailRules(const RuleKind& kind, std::string& result,
                         std::vector<MailRuleRecord>& rows);

// One operation of the kind's module with its body: the reply's state, the refusal's text
// in result and the reply's text in reply.
ReplyState SendRuleRequest(const RuleKind& kind, int operation, const std::wstring& body,
                           std::string& result, std::string* reply = nullptr);

// "<signid>" id "</signid>" without a line end (13313; one after another for 13311).
std::wstring RuleIdElement(const RuleKind& kind, std::uint64_t id);
