// Requests of the mail filter rules (module 109): the list, one rule, add, change, delete and
// the order numbers of two rules. The rule bodies themselves are the rule dialogs'.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the rule list, from one "item" of the list reply (10915).
struct FilterRuleEntry {
  static constexpr std::size_t kTextLen = 32;  // name, field and match are cut to this
  std::uint32_t filterid = 0;
  std::wstring name;
  std::wstring field;
  std::wstring type;
  std::string content;  // the element's UTF-8 bytes as they came
  std::uint32_t enable = 0;
  std::uint32_t orderno = 0;
  std::uint32_t continueNext = 0;
};

const FieldTable<FilterRuleEntry>& FilterRuleEntryFields();

// 10915. The list form: no usable reply (none, cut short or without "protocol") is
// kListNoReply, a refusal kListRefused with its text; without "result" the list is read.
// A missing "filter" gives no rows. A rule without "orderno" takes its position among the
// items. reply receives the reply's text when it was read.
ListOutcome GetFilterRules(std::string& result, std::vector<FilterRuleEntry>& rows,
                           std::string& reply);

// One module-109 operation with its body; the reply's state, the refusal's text in result and
// the reply's text in reply.
ReplyState SendFilterRequest(int operation, const std::wstring& body, std::string& result,
                             std::string* reply = nullptr);
enum : int {
  kFilterAdd = 10,
  kFilterDelete = 11,
  kFilterModify = 12,
  kFilterRead = 13,
  kFilterOrder = 14,
  kFilterList = 15
};

// "<filterid>" id "</filterid>", without a line end (10913; one after another for 10911).
std::wstring FilterIdElement(std::uint32_t id);
// The 10914 body: the first rule takes the second's order number and the second the first's.
std::wstring FilterOrderBody(std::uint32_t firstId, std::uint32_t firstOrder,
                             std::uint32_t secondId, std::uint32_t secondOrder);
