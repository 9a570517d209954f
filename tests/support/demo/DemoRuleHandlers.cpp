// The demo replies of the mail rules (modules 132 and 133), the notification templates (136)
// and the broadcast (135). The mail data library keeps none of them: the rules and stored
// templates live in memory for the server's run; the broadcast is accepted and dropped.
#include <map>
#include <vector>

#include "tests/support/demo/DemoReplies.h"

namespace {

using Rule = std::vector<std::pair<std::string, std::string>>;

std::string Value(const Rule& rule, const std::string& name) {
  for (const auto& [k, v] : rule)
    if (k == name) return v;
  return "";
}

std::string Elements(const Rule& rule) {
  std::string xml;
  for (const auto& [k, v] : rule) demo::Line(xml, k, v);
  return xml;
}

void AddRuleModule(DemoCommands& commands, int module, const char* idTag, const char* list) {
  static std::map<int, std::vector<Rule>> rules;
  const std::string m = std::to_string(module);
  auto find = [module, idTag](const std::string& id) {
    auto& store = rules[module];
    for (auto it = store.begin(); it != store.end(); ++it)
      if (Value(*it, idTag) == id) return it;
    return store.end();
  };
  commands[m + "15"] = [module, list](const StandInRequest&) {
    std::string items;
    for (const Rule& r : rules[module]) items += "<item>\r\n" + Elements(r) + "</item>\r\n";
    return demo::ListReply(list, items);
  };
  commands[m + "10"] = [module](const StandInRequest& r) {
    rules[module].push_back(r.elements);
    return DemoSuccess();
  };
  commands[m + "13"] = [module, idTag, find](const StandInRequest& r) {
    auto it = find(r.Value(idTag));
    return it == rules[module].end() ? DemoRefusal() : DemoSuccess(Elements(*it));
  };
  commands[m + "12"] = [module, idTag, find](const StandInRequest& r) {
    auto it = find(r.Value(idTag));
    if (it == rules[module].end()) return DemoRefusal();
    *it = r.elements;
    return DemoSuccess();
  };
  commands[m + "11"] = [module, idTag, find](const StandInRequest& r) {
    bool any = false;
    for (const auto& [k, v] : r.elements)
      if (k == idTag)
        if (auto it = find(v); it != rules[module].end()) rules[module].erase(it), any = true;
    return demo::PassFail(any);
  };
}

}  // namespace

void AddDemoRuleCommands(DemoCommands& commands) {
  AddRuleModule(commands, 133, "signid", "mailsign");
  AddRuleModule(commands, 132, "monitorid", "monitor");

  struct Template {
    std::string subject, content, ishtml;
  };
  static std::map<std::string, Template> stored;
  static const std::map<std::string, Template> defaults = {
      {"welcome", {"Welcome, %fullname%", "Your mailbox %email% is ready.", "0"}},
      {"bounce", {"Undeliverable mail", "Your message could not be delivered.", "0"}},
      {"filternotify", {"Filtered mail", "A message to %email% was filtered.", "0"}},
      {"quotawarning", {"Mailbox almost full", "Your mailbox is nearly full.", "0"}},
      {"signednotify", {"Mail waiting for approval", "A message waits for approval.", "0"}},
      {"signedapprove", {"Mail approved", "Your message was approved.", "0"}},
      {"signedreject", {"Mail rejected", "Your message was rejected.", "0"}}};
  auto reply = [](const std::string& name, const Template& t) {
    std::string xml;
    demo::Line(xml, "template", name);
    demo::Line(xml, "subject", t.subject);
    demo::Line(xml, "content", t.content);
    demo::Line(xml, "ishtml", t.ishtml);
    return DemoSuccess(xml);
  };
  auto nameOf = [](const StandInRequest& r) {
    return r.Has("template") ? demo::Lower(r.Value("template")) : std::string("welcome");
  };
  commands["13613"] = [=](const StandInRequest& r) {
    const std::string name = nameOf(r);
    if (auto it = stored.find(name); it != stored.end()) return reply(name, it->second);
    auto it = defaults.find(name);
    return it == defaults.end() ? DemoRefusal() : reply(name, it->second);
  };
  commands["13617"] = [=](const StandInRequest& r) {
    auto it = defaults.find(nameOf(r));
    return it == defaults.end() ? DemoRefusal() : reply(it->first, it->second);
  };
  commands["13614"] = [=](const StandInRequest& r) {
    if (!defaults.count(nameOf(r))) return DemoRefusal();
    stored[nameOf(r)] = {r.Value("subject"), r.Value("content"), r.Value("ishtml")};
    return DemoSuccess();
  };
  commands["13513"] = [](const StandInRequest&) { return DemoSuccess(); };
  commands["13514"] = [](const StandInRequest& r) {
    return demo::PassFail(!r.Value("subject").empty() && !r.Value("content").empty());
  };
}
