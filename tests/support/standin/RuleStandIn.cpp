#include "tests/support/standin/RuleStandIn.h"

#include <algorithm>
#include <cctype>

namespace {
const char* IdElement(int module) { return module == 133 ? "signid" : "monitorid"; }
const char* ListElement(int module) { return module == 133 ? "mailsign" : "monitor"; }
}  // namespace

// The body runs after mailboxes is constructed, so this call to SetHandler comes later than
// anything that constructor does with the server. The handler points at this object, which must
// outlive its use.
RuleStandIn::RuleStandIn(StandInServer& server) : mailboxes(server) {
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

std::string RuleStandIn::Get(const StandInRule& rule, const std::string& name) {
  for (const auto& [k, v] : rule)
    if (k == name) return v;
  return "";
}

// The mutex is not recursive, so the block around the scripted lookup has to release it before a
// later branch locks again.
StandInReply RuleStandIn::Handle(const StandInRequest& r) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto scripted = replies.find(r.code);
    if (scripted != replies.end()) return scripted->second;
  }
  if (r.code == "13613" || r.code == "13614" || r.code == "13617") {
    std::lock_guard<std::mutex> lock(mutex);
    std::string name = r.Has("template") ? r.Value("template") : firstName;
    std::string key = name;
    // Names match without regard to ASCII case. The cast matters because tolower is undefined for
    // negative char values.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (r.code == "13614") {
      templates[key] = {r.Value("subject"), r.Value("content"), r.Value("ishtml")};
      return StandInSuccessReply();
    }
    // Saving writes only to templates, so the defaults still return their own text afterwards. The
    // reply repeats the name as requested, not the lowercased key.
    auto& store = r.code == "13613" ? templates : defaults;
    auto it = store.find(key);
    if (it == store.end()) return StandInRefusalReply("no such template");
    return StandInSuccessReply("<template>" + StandInXmlEscape(name) + "</template>\r\n<subject>" +
                               StandInXmlEscape(it->second.subject) + "</subject>\r\n<content>" +
                               StandInXmlEscape(it->second.content) + "</content>\r\n<ishtml>" +
                               it->second.ishtml + "</ishtml>\r\n");
  }
  if (r.code.size() != 5 || (r.code.rfind("133", 0) != 0 && r.code.rfind("132", 0) != 0))
    return mailboxes.Handle(r);
  // "13310" splits into module 133 and operation 10. The length check above keeps both parts
  // present.
  const int module = std::stoi(r.code.substr(0, 3));
  const int op = std::stoi(r.code.substr(3));
  const std::string idTag = IdElement(module);
  std::lock_guard<std::mutex> lock(mutex);
  auto& store = rules[module];
  auto find = [&](const std::string& id) {
    return std::find_if(store.begin(), store.end(),
                        [&](const StandInRule& x) { return Get(x, idTag) == id; });
  };
  switch (op) {
    case 15: {
      std::vector<std::vector<std::pair<std::string, std::string>>> items(store.begin(),
                                                                           store.end());
      return StandInSuccessReply(StandInListElement(ListElement(module), items));
    }
    // Stored as sent, with no id assigned and no check for duplicates.
    case 10: store.push_back(r.elements); return StandInSuccessReply();
    case 13: {
      auto it = find(r.Value(idTag));
      if (it == store.end()) return StandInRefusalReply("rule not found");
      std::string body;
      for (const auto& [k, v] : *it) body += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">\r\n";
      return StandInSuccessReply(body);
    }
    case 12: {
      // The new elements replace the old rule completely but keep its place in the list.
      auto it = find(r.Value(idTag));
      if (it == store.end()) return StandInRefusalReply("rule not found");
      *it = r.elements;
      return StandInSuccessReply();
    }
    case 11: {
      bool any = false;
      for (const auto& [k, v] : r.elements) {
        if (k != idTag) continue;
        // Searched afresh for each id, since an erase invalidates earlier iterators. One match is
        // enough for success; a refusal means that none of the ids was found.
        auto it = find(v);
        if (it != store.end()) store.erase(it), any = true;
      }
      return any ? StandInSuccessReply() : StandInRefusalReply("rule not found");
    }
    default: return StandInRefusalReply("1003");
  }
}
