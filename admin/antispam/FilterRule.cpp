/*
 * Turns a filter rule into the lines of its request body and fills one from a read reply. On the
 * way out RuleCondition packs the condition rows into the field, type and content texts, and
 * FilterRuleBody sets them among the rule's other elements. On the way in LoadFilterRule undoes
 * that packing. Both directions rely on the combined condition text, so its separators and the
 * combination name must stay the same on both sides.
 */
#include "admin/antispam/FilterRule.h"

#include <vector>

#include "admin/connection/Command.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

// Splits the built text instead of counting rows: its first part is the AND/OR sign, so n set rows
// give n + 1 parts. With rows 1 and 3 set there are three parts and the whole text travels as a
// combination; with one set row there are two, and the sign is dropped because it joins nothing.
// Base64 uses neither ';' nor '$', so a typed content can't disturb either split.
FilterRuleCondition RuleCondition(const FilterConditions& c) {
  const std::string text = BuildConditionText(c);
  std::vector<std::string> parts;
  SplitString(text, ';', parts, true);
  FilterRuleCondition out;
  if (parts.size() >= 3) {
    out.field = Utf8ToWide(FilterFieldNames[kFilterCombination].name);
    out.content = AnsiToWide(text);
  } else if (parts.size() == 2) {
    std::vector<std::string> sub;
    SplitString(parts[1], '$', sub, true);
    if (sub.size() >= 2) {
      out.field = AnsiToWide(sub[0]);
      out.type = AnsiToWide(sub[1]);
    }
    // A lone condition travels with its content in plain text, so the Base64 form is undone here.
    if (sub.size() == 3) out.content = DecodeConditionContent(sub[2]);
  }
  return out;
}

std::wstring FilterRuleBody(const FilterRule& r, bool withId) {
  const FilterRuleCondition c = RuleCondition(r.conditions);
  std::wstring b;
  if (withId) AppendElement(b, L"filterid", r.filterid);
  AppendElement(b, L"name", r.name);
  AppendElement(b, L"field", c.field);
  AppendElement(b, L"type", c.type);
  AppendElement(b, L"content", c.content);
  AppendElement(b, L"orderno", r.orderno);
  AppendSwitch(b, L"enable", r.enable);
  AppendSwitch(b, L"symbol", r.symbol);
  AppendElement(b, L"action", std::int32_t(r.action));
  AppendSwitch(b, L"ignorewhite", r.ignorewhite);
  AppendSwitch(b, L"deliverto", r.deliverto);
  AppendElement(b, L"delivertoaddr", r.delivertoaddr);
  AppendSwitch(b, L"chgsubject", r.chgsubject);
  AppendElement(b, L"subjectprefix", r.subjectprefix);
  AppendSwitch(b, L"continue", r.continueNext);
  return b;
}

void LoadFilterRule(CXmlDB& doc, FilterRule& r) {
  doc.ResetPos();
  doc.FindElem("protocol");
  doc.ResetChildPos();
  std::string field;
  FilterConditionRow& first = r.conditions.rows[0];
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    const std::string data = doc.GetChildData();
    const std::wstring text = Utf8ToWide(data);
    auto flag = [&] { return ParseInt32(std::string_view(data)) != 0; };
    if (tag == "filterid")
      r.filterid = ParseUInt32(std::string_view(data));
    else if (tag == "name")
      r.name = text;
    else if (tag == "orderno")
      r.orderno = text;
    else if (tag == "delivertoaddr")
      r.delivertoaddr = text;
    else if (tag == "subjectprefix")
      r.subjectprefix = text;
    else if (tag == "enable")
      r.enable = flag();
    else if (tag == "symbol")
      r.symbol = flag();
    else if (tag == "ignorewhite")
      r.ignorewhite = flag();
    else if (tag == "deliverto")
      r.deliverto = flag();
    else if (tag == "chgsubject")
      r.chgsubject = flag();
    else if (tag == "continue")
      r.continueNext = flag();
    else if (tag == "action")
      r.action = ParseInt32(std::string_view(data));
    else if (tag == "field") {
      field = data;
      // An unknown or empty name yields the table size, 12, and leaves the row's index alone. The
      // combination name is entry 11 and passes; IsConditionSet still counts such a row as not
      // set.
      if (int i = FindFilterField(data); i < kFilterFieldCount) first.field = i;
    } else if (tag == "type") {
      if (int i = FindFilterMatch(data); i < kFilterMatchCount) first.match = i;
    } else if (tag == "content")
      first.content = text;
  }
  // Waits for the end of the loop because field and content may arrive in either order. Until then
  // the first row's content holds the raw combined text; the conversion makes a separate string,
  // so the parser can overwrite that row while it reads.
  if (IsCombinationField(field)) ParseConditionText(WideToAnsi(first.content), r.conditions);
}
