// The demo replies of the public folders (module 130) and the public address book (module
// 129), answered by the public stand-in over records kept in the demo table.
#include <algorithm>
#include <cctype>

#include "maildata/DataFiles.h"
#include "tests/support/demo/DemoReplies.h"
#include "tests/support/demo/DemoState.h"
#include "tests/support/standin/PublicServer.h"

namespace {

std::string Folders(const StandInRequest& r) {
  PublicServer server;
  const DemoRecords before = DemoLoadOrSeed("publicfolders", {});
  for (const DemoRecord& rec : before) {
    StandInFolder f;
    f.name = DemoField(rec, "name");
    f.maxcount = DemoField(rec, "maxcount");
    f.maxsize = DemoField(rec, "maxsize");
    f.readlist = DemoField(rec, "readlist");
    f.writelist = DemoField(rec, "writelist");
    f.allowlist = DemoField(rec, "allowlist");
    if (!f.name.empty()) server.folders[f.name] = f;
  }
  const std::string reply = server.Handle(r).text;
  DemoRecords out;
  for (const auto& [name, f] : server.folders)
    out.push_back({{"name", f.name},
                   {"maxcount", f.maxcount},
                   {"maxsize", f.maxsize},
                   {"readlist", f.readlist},
                   {"writelist", f.writelist},
                   {"allowlist", f.allowlist}});
  if (out != before) DemoSaveState("publicfolders", DemoRecordsText(out));
  return reply;
}

std::string LowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// An entry of a mailbox belongs to the account its first address names, as a server lists it:
// the name alone in the primary domain, name@domain in another. The sheet and the import send
// such entries without one, and the view files the entries by it.
void GiveMailboxAccount(StandInContact& c) {
  if (c.outside || !c.Field("uid").empty()) return;
  std::string first = c.Field("mail");
  first = first.substr(0, first.find(';'));
  const size_t at = first.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == first.size()) return;
  const std::string domain = LowerAscii(first.substr(at + 1));
  std::string uid = LowerAscii(first.substr(0, at));
  if (domain != LowerAscii(GetPrimaryDomainName())) uid += "@" + domain;
  for (auto& [name, value] : c.fields)
    if (name == "uid") {
      value = uid;
      return;
    }
  c.fields.emplace_back("uid", uid);
}

// One record per entry: its dn and type first, then its fields in the order they came.
std::string Contacts(const StandInRequest& r) {
  PublicServer server;
  const DemoRecords before = DemoLoadOrSeed("publiccontacts", {});
  for (const DemoRecord& rec : before) {
    if (rec.size() < 2) continue;
    StandInContact c;
    c.dn = rec[0].second;
    c.outside = rec[1].second == "1";
    c.fields.assign(rec.begin() + 2, rec.end());
    server.contacts.push_back(c);
  }
  for (StandInContact& c : server.contacts) GiveMailboxAccount(c);
  const std::string reply = server.Handle(r).text;
  DemoRecords out;
  for (StandInContact& c : server.contacts) {
    GiveMailboxAccount(c);  // one added now
    DemoRecord rec = {{"dn", c.dn}, {"type", c.outside ? "1" : "0"}};
    rec.insert(rec.end(), c.fields.begin(), c.fields.end());
    out.push_back(rec);
  }
  if (out != before) DemoSaveState("publiccontacts", DemoRecordsText(out));
  return reply;
}

}  // namespace

void AddDemoPublicCommands(DemoCommands& commands) {
  for (const char* op : {"10", "11", "12", "15"}) {
    commands[std::string("130") + op] = [](const StandInRequest& r) {
      return DemoGuarded([&] { return Folders(r); });
    };
    commands[std::string("129") + op] = [](const StandInRequest& r) {
      return DemoGuarded([&] { return Contacts(r); });
    };
  }
}
