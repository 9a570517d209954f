/*
 * Moves filter rules between a list reply and a rule file. FilterFileText cuts the filter element
 * out of the reply for the file, and FilterFileBodies turns such a text back into one add body per
 * rule. Empty input or a missing element gives an empty result, with no separate error.
 */
#include "admin/antispam/MailFilterFile.h"

#include <string_view>

#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

namespace {
// What an add body may carry: the rule's own elements.
constexpr std::string_view kRuleElements[] = {
    "filterid", "name",    "field",  "type",        "content",   "orderno",       "enable",
    "symbol",   "action",  "ignorewhite", "deliverto", "delivertoaddr", "chgsubject",
    "subjectprefix", "continue"};

// Compares exactly, case included; a tag spelled otherwise is left out of the body.
bool IsRuleElement(const std::string& tag) {
  for (std::string_view n : kRuleElements)
    if (tag == n) return true;
  return false;
}
}  // namespace

std::string FilterFileText(const std::string& listReply) {
  if (listReply.empty()) return {};
  CXmlDB x;
  x.SetDoc(std::string_view(listReply));
  if (!x.FindElem("protocol") || !x.FindChildElem("filter")) return {};
  return x.GetChildSubDoc();
}

std::vector<std::wstring> FilterFileBodies(const std::string& fileText) {
  std::vector<std::wstring> bodies;
  if (fileText.empty()) return bodies;
  CXmlDB x;
  x.SetDoc(std::string_view(fileText));
  if (!x.FindElem("filter") || !x.IntoElem()) return bodies;
  x.ResetMainPos();
  while (x.FindElem("item")) {
    std::wstring body;
    // Each item needs its own fresh start at the first child. An item without a known child still
    // adds an empty body, so the bodies match the items one to one.
    x.ResetChildPos();
    while (x.FindChildElem()) {
      const std::string tag = x.GetChildTagName();
      if (!IsRuleElement(tag)) continue;
      const std::wstring name = Utf8ToWide(tag);
      body += L"<" + name + L">" + XmlEscape(Utf8ToWide(x.GetChildData())) + L"</" + name +
              L">\r\n";
    }
    bodies.push_back(std::move(body));
  }
  return bodies;
}
