// The demo replies of the mail rules (modules 132 and 133), the notification templates (136)
// and the broadcast (135). The rules, the stored templates and the last broadcasts sent are
// records of the demo table; a broadcast reaches no mailbox, it is only kept. The broadcast
// offers the store's domains.
#include <ctime>
#include <map>
#include <vector>

#include "maildata/DomainDB.h"
#include "tests/support/demo/DemoReplies.h"
#include "tests/support/demo/DemoState.h"

namespace {

using Rule = std::vector<std::pair<std::string, std::string>>;

// The first element of that name counts. A missing element and an empty one both give "", so
// callers cannot tell the two apart.
std::string Value(const Rule& rule, const std::string& name) {
  for (const auto& [k, v] : rule)
    if (k == name) return v;
  return "";
}

// Sends the elements in the order they were stored, repeated names included; Line escapes the
// values but not the names.
std::string Elements(const Rule& rule) {
  std::string xml;
  for (const auto& [k, v] : rule) demo::Line(xml, k, v);
  return xml;
}

// Registers one module's commands under module plus operation: 133 gives "13315" for its list and
// keeps its rules in the area "rules.133". The lambdas outlive this call and hold idTag and list
// as bare pointers, so pass string literals.
void AddRuleModule(DemoCommands& commands, int module, const char* idTag, const char* list) {
  const std::string m = std::to_string(module);
  const std::string area = "rules." + m;
  // Each call gives a fresh copy of the stored rules; a change to it is lost unless save is
  // called.
  auto load = [area] { return DemoLoadOrSeed(area, {}); };
  auto save = [area](const std::vector<Rule>& rules) { DemoSaveState(area, DemoRecordsText(rules)); };
  // Takes the store by reference because the iterator is compared with the caller's own end(). It
  // is good only until that vector is changed. A rule without the id tag compares as "", so an
  // empty id finds it.
  auto find = [idTag](std::vector<Rule>& store, const std::string& id) {
    for (auto it = store.begin(); it != store.end(); ++it)
      if (Value(*it, idTag) == id) return it;
    return store.end();
  };
  commands[m + "15"] = [load, list](const StandInRequest&) {
    std::string items;
    for (const Rule& r : load()) items += "<item>\r\n" + Elements(r) + "</item>\r\n";
    return demo::ListReply(list, items);
  };
  // The rule is stored just as the request's elements came, in their order and without a check of
  // the fields.
  commands[m + "10"] = [load, save, idTag, find](const StandInRequest& r) {
    std::vector<Rule> rules = load();
    // rules are found by their id: a second rule under one would be changed and deleted
    // in the first one's place
    if (find(rules, r.Value(idTag)) != rules.end()) return DemoResult("1013");
    rules.push_back(r.elements);
    save(rules);
    return DemoSuccess();
  };
  commands[m + "13"] = [load, idTag, find](const StandInRequest& r) {
    std::vector<Rule> rules = load();
    auto it = find(rules, r.Value(idTag));
    return it == rules.end() ? DemoRefusal() : DemoSuccess(Elements(*it));
  };
  // Replaces the whole rule in its place in the list: a field the request leaves out is gone
  // afterwards, not kept.
  commands[m + "12"] = [load, save, idTag, find](const StandInRequest& r) {
    std::vector<Rule> rules = load();
    auto it = find(rules, r.Value(idTag));
    if (it == rules.end()) return DemoRefusal();
    *it = r.elements;
    save(rules);
    return DemoSuccess();
  };
  // One request may carry several ids. Each is looked up anew after the last erase, and unknown
  // ones are passed over: with only 4 stored, a request for 4 and 9 deletes 4 and succeeds.
  commands[m + "11"] = [load, save, idTag, find](const StandInRequest& r) {
    std::vector<Rule> rules = load();
    bool any = false;
    for (const auto& [k, v] : r.elements)
      if (k == idTag)
        if (auto it = find(rules, v); it != rules.end()) rules.erase(it), any = true;
    if (any) save(rules);
    return demo::PassFail(any);
  };
}

}  // namespace

void AddDemoRuleCommands(DemoCommands& all) {
  // Collected here first so that the loop at the end can wrap them all; a command put straight
  // into "all" would miss the guard. The loop may move them out because this map ends with the
  // function.
  DemoCommands commands;
  AddRuleModule(commands, 133, "signid", "mailsign");
  AddRuleModule(commands, 132, "monitorid", "monitor");

  struct Template {
    std::string subject, content, ishtml;
  };
  // Stored templates by name; if two records share a name, the later one wins.
  auto stored = [] {
    std::map<std::string, Template> out;
    for (const DemoRecord& rec : DemoLoadOrSeed("templates", {}))
      out[DemoField(rec, "template")] = {DemoField(rec, "subject"), DemoField(rec, "content"),
                                         DemoField(rec, "ishtml")};
    return out;
  };
  // Besides the texts, the keys are the list of names that may be stored. Static, because the
  // commands use it long after this function has returned.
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
  // Only a request without the element means "welcome"; an element that is there but empty stays
  // "" and matches no default.
  auto nameOf = [](const StandInRequest& r) {
    return r.Has("template") ? demo::Lower(r.Value("template")) : std::string("welcome");
  };
  // A stored template hides the default of the same name.
  commands["13613"] = [=](const StandInRequest& r) {
    const std::string name = nameOf(r);
    const auto kept = stored();
    if (auto it = kept.find(name); it != kept.end()) return reply(name, it->second);
    auto it = defaults.find(name);
    return it == defaults.end() ? DemoRefusal() : reply(name, it->second);
  };
  // Gives the default even when a changed template is stored, and leaves the stored one alone:
  // 13613 goes on answering with that until 13614 replaces it.
  commands["13617"] = [=](const StandInRequest& r) {
    auto it = defaults.find(nameOf(r));
    return it == defaults.end() ? DemoRefusal() : reply(it->first, it->second);
  };
  // Replaces subject, content and format together. The area is saved as one text, so the other
  // stored templates are read and written back with it.
  commands["13614"] = [=](const StandInRequest& r) {
    if (!defaults.count(nameOf(r))) return DemoRefusal();
    auto kept = stored();
    kept[nameOf(r)] = {r.Value("subject"), r.Value("content"), r.Value("ishtml")};
    DemoRecords out;
    for (const auto& [name, t] : kept)
      out.push_back({{"template", name}, {"subject", t.subject}, {"content", t.content},
                     {"ishtml", t.ishtml}});
    return demo::PassFail(DemoSaveState("templates", DemoRecordsText(out)));
  };
  // The broadcast's targets: the domains joined with ";".
  commands["13513"] = [](const StandInRequest&) {
    // Each name is followed by ";", the last one too: two domains give "a.example;b.example;".
    // With no domains the reply is a success with an empty list; only a failed read is refused.
    CDomainDB domains;
    std::vector<DomainRow> rows;
    std::string list;
    if (!domains.ListDomains(rows, nullptr)) return DemoRefusal();
    for (const DomainRow& d : rows) list += d.domain + ";";
    std::string body;
    demo::Line(body, "domainlist", list);
    return DemoSuccess(body);
  };
  commands["13514"] = [](const StandInRequest& r) {
    if (r.Value("subject").empty() || r.Value("content").empty()) return DemoRefusal();
    // Oldest first: the new broadcast goes to the end and trimming takes from the front, so a 21st
    // pushes out the first.
    DemoRecords sent = DemoLoadOrSeed("broadcasts", {});
    sent.push_back({{"domain", r.Value("domain")}, {"subject", r.Value("subject")},
                    {"content", r.Value("content")}, {"html", r.Value("html")},
                    {"time", std::to_string(std::time(nullptr))}});
    // the last few are kept, as a record of what was sent
    if (sent.size() > 20) sent.erase(sent.begin(), sent.end() - 20);
    return demo::PassFail(DemoSaveState("broadcasts", DemoRecordsText(sent)));
  };
  // every command reads the demo table: one that cannot be read is a refusal
  for (auto& [code, command] : commands)
    all[code] = [command = std::move(command)](const StandInRequest& r) {
      return DemoGuarded([&] { return command(r); });
    };
}
