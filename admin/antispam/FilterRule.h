#pragma once
// One mail filter rule as the add and edit dialogs hold it, its request body and its reading
// from the read reply (10913). Pure functions without windows.
#include <cstdint>
#include <string>

#include "admin/antispam/FilterCombineText.h"

class CXmlDB;

enum : int { kRuleActionDiscard = 0, kRuleActionBounce = 1, kRuleActionDeliver = 2,
             kRuleActionQuarantine = 3 };

struct FilterRule {
  std::uint32_t filterid = 0;  // the edit dialog's rule number
  std::wstring name;
  std::wstring orderno = L"0";
  bool enable = true;
  FilterConditions conditions;
  bool symbol = false;  // remove the symbol characters when compared
  int action = kRuleActionDiscard;
  bool ignorewhite = false;
  bool deliverto = false;
  std::wstring delivertoaddr;
  bool chgsubject = false;
  std::wstring subjectprefix;
  bool continueNext = true;
  bool operator==(const FilterRule&) const = default;
};

// What travels in "field", "type" and "content": one set condition plainly, two or more as
// "Combination" with an empty type and the whole combined condition text, none as empty texts.
struct FilterRuleCondition {
  std::wstring field, type, content;
};
FilterRuleCondition RuleCondition(const FilterConditions& c);

// The fourteen lines from "name" to "continue"; withId puts the "filterid" line first (modify).
std::wstring FilterRuleBody(const FilterRule& rule, bool withId);

// Reads the children of the document's "protocol" element into rule, by exact tag names; a
// child of another name is skipped, a later one overwrites an earlier one, a missing one
// leaves its member. A "Combination" field (any case) reads the content as a combined
// condition text into the rows and the choice.
void LoadFilterRule(CXmlDB& doc, FilterRule& rule);
