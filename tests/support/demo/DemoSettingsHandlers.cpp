// The settings commands of the demo: every settings view's read and write, the services,
// the ETRN hosts, the mail filters, the blocked-address and DNS cache lists and the anti-spam
// host lists, each kept in a file of the data folder (see DemoSettingsStore.h) so that a
// change is there after a refresh and after the demo is restarted. The demo runs no mail
// service: the actions that would test or run one (test mail, proxy and AI tests, backup and
// restore, database import) report that they did not happen.
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "tests/support/antispam/AntispamStandIn.h"
#include "tests/support/antispam/MailFilterStandIn.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoSettingsDefaults.h"
#include "tests/support/demo/DemoSettingsStore.h"
#include "tests/support/settings/DirectoryStandIn.h"
#include "tests/support/settings/SystemStandIn.h"
#include "tests/support/transfer/EtrnStandIn.h"

namespace demo {
namespace {

// ---- documents ------------------------------------------------------------------------------

// A settings document kept in a data file: as the database's children (only the names it
// owns), or as the children of one element of the database (container).
struct Document {
  const char* file;
  const char* container;             // null: the database's own children
  std::set<std::string> owned;       // the names of the document's elements
  std::function<std::string()> defaults;
};

std::string Primary() { return GetPrimaryDomainName(); }

SettingsNodes Parse(const std::string& markup) {
  SettingsNodes nodes;
  ParseSettingsMarkup(markup, nodes);
  return nodes;
}

// The stored elements of the document within the file's nodes.
SettingsNodes StoredPart(const Document& d, const SettingsNodes& fileNodes) {
  if (d.container) {
    const SettingsNode* c = FindNode(fileNodes, d.container);
    return c ? c->children : SettingsNodes{};
  }
  SettingsNodes part;
  for (const auto& n : fileNodes)
    if (d.owned.count(n.name)) part.push_back(n);
  return part;
}

// The document as a read answers it: the defaults under what the file's nodes hold.
SettingsNodes EffectiveOf(const Document& d, const SettingsNodes& fileNodes) {
  SettingsNodes out = Parse(d.defaults());
  MergeSettings(out, StoredPart(d, fileNodes));
  return out;
}

// The same from the file; false when it cannot be read (why, when given, says why).
bool Effective(const Document& d, SettingsNodes& out, std::string* why = nullptr) {
  SettingsNodes fileNodes;
  if (!LoadSettingsFile(d.file, fileNodes, why)) return false;
  out = EffectiveOf(d, fileNodes);
  return true;
}

std::string Failure(const std::string& error) {
  return "<protocol>\r\n<result>failure</result>\r\n<error>" + StandInXmlEscape(error) +
         "</error>\r\n</protocol>\r\n";
}

// A refused write whose reason admin shows: the result is the reason itself, since admin
// shows any result that is not a code as it stands (a bare "failure" only as "Operation
// failed!").
std::string Refused(const std::string& why) {
  const std::string text = StandInXmlEscape(why);
  return "<protocol>\r\n<result>" + text + "</result>\r\n<error>" + text +
         "</error>\r\n</protocol>\r\n";
}

std::string Unreadable(const char* file, const std::string& why) {
  return Failure("data/" + std::string(file) + " cannot be read" + (why.empty() ? "" : ": " + why));
}

// Reads the document, lets check look at the current and written forms, merges what the
// request writes into the file. Elements the document does not own are not stored.
std::string Write(const Document& d, const StandInRequest& r,
                  const std::function<bool(const SettingsNodes& current,
                                           const SettingsNodes& written)>& check = {}) {
  SettingsNodes fileNodes, written;
  std::string why;
  if (!LoadSettingsFile(d.file, fileNodes, &why)) return Unreadable(d.file, why);
  if (!ParseRequestBody(r, written, &why)) return Refused("The settings written cannot be read: " + why);
  SettingsNodes kept;
  for (auto& n : written)
    if (d.owned.empty() || d.owned.count(n.name)) kept.push_back(std::move(n));
  if (check && !check(EffectiveOf(d, fileNodes), kept)) return DemoRefusal();
  SettingsNodes* into = &fileNodes;
  if (d.container) {
    SettingsNode* c = FindNode(fileNodes, d.container);
    if (!c) {
      fileNodes.push_back({d.container, "", {}});
      c = &fileNodes.back();
    }
    into = &c->children;
  }
  MergeSettings(*into, kept);
  if (!SaveSettingsFile(d.file, fileNodes, &why)) return Refused(why);
  return DemoSuccess();
}

std::string ReadReply(const Document& d, const std::string& before = {},
                      const std::string& after = {}) {
  SettingsNodes doc;
  std::string why;
  if (!Effective(d, doc, &why)) return Unreadable(d.file, why);
  return DemoSuccess(before + WriteSettingsMarkup(doc) + after);
}

const Document& Smtp() {
  static const Document d{"system.cfg", nullptr, {"smtpoption"},
                          [] { return DefaultSmtpSettings(Primary()); }};
  return d;
}
const Document& System() {
  static const Document d{
      "system.cfg", nullptr,
      {"advanced", "ldapinfo", "ftpoption", "dboption", "httpoption", "adminoption"},
      [] { return DefaultSystemSettings(Primary()); }};
  return d;
}
const Document& Webmail() {
  static const Document d{"demo-webmail.xml", nullptr, {"webmail", "weakpassword"},
                          DefaultWebmailSettings};
  return d;
}
const Document& AntiVirus() {
  static const Document d{"demo-antivirus.xml", nullptr, {"antivirussetup", "attachfilefilter"},
                          DefaultAntiVirusSettings};
  return d;
}
const Document& Internet() {
  static const Document d{"demo-internet.xml", nullptr, {"internet"}, DefaultInternetSettings};
  return d;
}
const Document& Ai() {
  static const Document d{"demo-ai.xml", nullptr, {"aioption"}, DefaultAiSettings};
  return d;
}
const Document& Backup() {
  static const Document d{"demo-backup.xml", nullptr, {"backup"}, DefaultBackupSettings};
  return d;
}
const Document& Antispam() {
  static const Document d{"demo-antispam.xml", "antispam", {},
                          [] { return DefaultAntispamBlocks(Primary()); }};
  return d;
}
const Document& Services() {
  static const Document d{"service.cfg", "service", {}, DefaultServices};
  return d;
}

std::string Text(const SettingsNodes& doc, const char* block, const char* child) {
  const SettingsNode* b = FindNode(doc, block);
  const SettingsNode* c = b ? b->Child(child) : nullptr;
  return c ? c->text : std::string();
}

// ---- system options ---------------------------------------------------------------------------

std::string DomainList() {
  CDomainDB domains;
  std::vector<DomainRow> rows;
  std::string list;
  if (domains.ListDomains(rows, "domain"))
    for (const auto& row : rows) list += (list.empty() ? "" : ";") + row.domain;
  return "<domainlist>" + StandInXmlEscape(list) + "</domainlist>\r\n";
}

std::string SystemRead(const StandInRequest&);

// The back end the demo opened stays: a write that names another one is refused, since the
// demo would not find its data there when it starts again.
bool SameBackend(const SettingsNodes& current, const SettingsNodes& written) {
  const std::string now = Text(current, "dboption", "dbtype");
  const SettingsNode* db = FindNode(written, "dboption");
  const SettingsNode* type = db ? db->Child("dbtype") : nullptr;
  return !type || strcasecmp(type->text.c_str(), now.empty() ? "sqlite" : now.c_str()) == 0;
}

// ---- services -------------------------------------------------------------------------------

// The service element of the body, when it names a service the demo lists.
const SettingsNode* ServiceOf(const SettingsNodes& body) {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k;
    for (const auto& n : Parse(DefaultServices())) k.insert(n.name);
    return k;
  }();
  return body.size() == 1 && keys.count(body.front().name) ? &body.front() : nullptr;
}

// What runs: the demo answers as "admin"; it runs no other service.
void SetRunning(SettingsNodes& services) {
  for (auto& s : services) {
    const std::string status = s.name == "admin" ? "1" : "0";
    if (SettingsNode* n = s.Child("status"))
      n->text = status;
    else
      s.children.push_back({"status", status, {}});
  }
}

// 10214: the service's settings as written; its addresses are those written (none when none
// is). Its state is not a setting.
std::string ServiceWrite(const StandInRequest& r) {
  SettingsNodes body, fileNodes;
  std::string why;
  if (!ParseRequestBody(r, body, &why)) return Refused("The settings written cannot be read: " + why);
  const SettingsNode* found = ServiceOf(body);
  if (!found) return DemoRefusal();
  SettingsNode written = *found;
  auto& w = written.children;
  w.erase(std::remove_if(w.begin(), w.end(), [](const SettingsNode& n) { return n.name == "status"; }),
          w.end());
  if (!LoadSettingsFile("service.cfg", fileNodes)) return Failure("data/service.cfg cannot be read");
  SettingsNode* container = FindNode(fileNodes, "service");
  if (!container) {
    fileNodes.push_back({"service", "", {}});
    container = &fileNodes.back();
  }
  if (SettingsNode* old = container->Child(written.name)) {
    auto& c = old->children;
    c.erase(std::remove_if(c.begin(), c.end(), [](const SettingsNode& n) { return n.name == "ip"; }),
            c.end());
  }
  MergeSettings(container->children, {written});
  if (!SaveSettingsFile("service.cfg", fileNodes, &why)) return Refused(why);
  return DemoSuccess();
}

// The service list's name of a service, for the reason a refusal gives.
std::string ServiceName(const std::string& key) {
  static const std::map<std::string, std::string> names = {
      {"smtp", "SMTP"},          {"smtpmsa", "SMTP(MSA)"},  {"smtpssl", "Secure SMTP"},
      {"pop3", "POP3"},          {"pop3ssl", "Secure POP3"}, {"imap4", "IMAP"},
      {"imap4ssl", "Secure IMAP"}, {"http", "HTTP"},         {"httpssl", "Secure HTTP"},
      {"ftp", "FTP"},            {"ftpssl", "Secure FTP"},   {"ldap", "LDAP"}};
  auto it = names.find(key);
  return it == names.end() ? key : it->second;
}

// 10217: "<key><action>1</action></key>" starts the service, 0 stops it. The demo starts no
// service and does not stop itself; asking for the state a service is in changes nothing.
// The service view shows a result other than "success" as it stands: the refusal's reason
// is the result.
std::string ServiceAction(const StandInRequest& r) {
  SettingsNodes body;
  if (!ParseRequestBody(r, body)) return DemoRefusal();
  const SettingsNode* service = ServiceOf(body);
  const SettingsNode* action = service ? service->Child("action") : nullptr;
  if (!action || (action->text != "0" && action->text != "1")) return DemoRefusal();
  const bool admin = service->name == "admin", start = action->text == "1";
  if (start && !admin)
    return DemoResult(StandInXmlEscape("The demo server runs no mail services: " +
                                       ServiceName(service->name) + " was not started."));
  if (!start && admin)
    return DemoResult("The demo server does not stop its own administration service.");
  return DemoSuccess();
}

// ---- backup ---------------------------------------------------------------------------------

// 11511: the named entry leaves the backup file list.
std::string BackupFileDelete(const StandInRequest& r) {
  const std::string name = r.Value("filename");
  SettingsNodes fileNodes;
  if (name.empty() || !LoadSettingsFile(Backup().file, fileNodes)) return DemoRefusal();
  const SettingsNodes doc = EffectiveOf(Backup(), fileNodes);
  const SettingsNode* backup = FindNode(doc, "backup");
  const SettingsNode* data = backup ? backup->Child("databackup") : nullptr;
  const SettingsNode* files = data ? data->Child("filelist") : nullptr;
  if (!files) return DemoRefusal();
  std::string kept;
  bool found = false;
  size_t at = 0;
  while (at <= files->text.size()) {
    size_t end = files->text.find(';', at);
    if (end == std::string::npos) end = files->text.size();
    const std::string entry = files->text.substr(at, end - at);
    const std::string entryName = entry.substr(0, entry.find(':'));
    if (!entry.empty()) {
      if (entryName == name)
        found = true;
      else
        kept += (kept.empty() ? "" : ";") + entry;
    }
    at = end + 1;
  }
  if (!found) return DemoRefusal();
  MergeSettings(fileNodes, {SettingsNode{
                               "backup", "",
                               {SettingsNode{"databackup", "", {SettingsNode{"filelist", kept, {}}}}}}});
  return SaveSettingsFile(Backup().file, fileNodes) ? DemoSuccess() : DemoRefusal();
}

// ---- lists kept by the areas' stand-ins -------------------------------------------------------

using Item = std::vector<std::pair<std::string, std::string>>;

std::vector<Item> ItemsOf(const SettingsNode* list) {
  std::vector<Item> items;
  if (list)
    for (const auto& item : list->children) {
      Item fields;
      for (const auto& f : item.children) fields.emplace_back(f.name, f.text);
      items.push_back(std::move(fields));
    }
  return items;
}

SettingsNode ListNode(const std::string& name, const std::vector<Item>& items) {
  SettingsNode list{name, "", {}};
  for (const auto& item : items) {
    SettingsNode n{"item", "", {}};
    for (const auto& [k, v] : item) n.children.push_back({k, v, {}});
    list.children.push_back(std::move(n));
  }
  return list;
}

// Runs a request against a stand-in filled from the file and stores what it holds after.
template <class Fill, class Dump>
std::string WithStandIn(const char* file, const StandInRequest& r, bool writes, Fill fill, Dump dump,
                        const std::function<StandInReply(const StandInRequest&)>& handle) {
  SettingsNodes fileNodes;
  if (!LoadSettingsFile(file, fileNodes)) return Failure(std::string("data/") + file + " cannot be read");
  fill(fileNodes);
  StandInReply reply = handle(r);
  if (writes && reply.text.find("<result>success</result>") != std::string::npos) {
    dump(fileNodes);
    std::string why;
    if (!SaveSettingsFile(file, fileNodes, &why)) return Refused(why);
  }
  return reply.text;
}

void Put(SettingsNodes& nodes, SettingsNode n) {
  if (SettingsNode* old = FindNode(nodes, n.name))
    *old = std::move(n);
  else
    nodes.push_back(std::move(n));
}

const char* const kHostLists[] = {"spam", "ham", "greylist", "greycache"};

// Demo data of the dynamic filter's and the greylist's host lists on a fresh folder.
std::vector<Item> SeedHostList(const std::string& list) {
  if (list == "spam")
    return {{{"ip", "203.0.113.7"}, {"domain", "bulk.example.net"}, {"time", "1766300000"},
             {"info", "demo data: RBL listed"}},
            {{"ip", "198.51.100.23"}, {"domain", "offers.example.com"}, {"time", "1766400000"},
             {"info", "demo data: too many recipients"}}};
  if (list == "ham")
    return {{{"ip", "192.0.2.10"}, {"domain", "partner.example.org"}, {"time", "1766500000"}}};
  if (list == "greylist")
    return {{{"ip", "203.0.113.40"}, {"domain", "news.example.com"}, {"time", "1766600000"}}};
  return {{{"ip", "192.0.2.50"}, {"helo", "mx1.example.org"}, {"from", "alice@example.org"},
           {"to", "postmaster@" + (Primary().empty() ? std::string("example.com") : Primary())},
           {"time", "1766700000"}}};
}

std::string HostLists(const StandInRequest& r) {
  AntispamStandIn lists;
  const bool writes = r.code == "13911" || r.code == "13916";
  return WithStandIn(
      Antispam().file, r, writes,
      [&](const SettingsNodes& nodes) {
        const SettingsNode* stored = FindNode(nodes, "hostlists");
        for (const char* name : kHostLists) {
          const SettingsNode* list = stored ? stored->Child(name) : nullptr;
          lists.SetList(name, list ? ItemsOf(list) : SeedHostList(name));
        }
      },
      [&](SettingsNodes& nodes) {
        SettingsNode stored{"hostlists", "", {}};
        for (const char* name : kHostLists) stored.children.push_back(ListNode(name, lists.List(name)));
        Put(nodes, std::move(stored));
      },
      [&](const StandInRequest& q) { return lists.Handle(q); });
}

std::string Etrn(const StandInRequest& r) {
  EtrnStandIn etrn;
  const bool writes = r.code == "11310" || r.code == "11311" || r.code == "11312";
  return WithStandIn(
      "demo-etrn.xml", r, writes,
      [&](const SettingsNodes& nodes) {
        for (const Item& item : ItemsOf(FindNode(nodes, "etrn"))) {
          EtrnStandIn::Fields f(item.begin(), item.end());
          if (!f.count("etrnid") || f["etrnid"].find_first_not_of("0123456789") != std::string::npos ||
              f["etrnid"].empty() || f["etrnid"].size() > 9)
            continue;
          etrn.Add(std::move(f));
        }
      },
      [&](SettingsNodes& nodes) {
        std::vector<Item> items;
        for (const auto& [id, f] : etrn.Entries()) items.emplace_back(f.begin(), f.end());
        Put(nodes, ListNode("etrn", items));
      },
      [&](const StandInRequest& q) { return etrn.Handle(q); });
}

std::string MailFilters(const StandInRequest& r) {
  MailFilterStandIn filters;
  const bool writes = r.code != "10915" && r.code != "10913";
  return WithStandIn(
      "demo-mailfilter.xml", r, writes,
      [&](const SettingsNodes& nodes) {
        for (Item& item : ItemsOf(FindNode(nodes, "filter"))) filters.AddRule(std::move(item));
      },
      [&](SettingsNodes& nodes) {
        std::vector<Item> items;
        for (std::uint32_t id : filters.Ids()) items.push_back(filters.Rule(id));
        Put(nodes, ListNode("filter", items));
      },
      [&](const StandInRequest& q) { return filters.Handle(q); });
}

// The blocked addresses (141) and the DNS cache (142).
std::string SystemLists(const StandInRequest& r) {
  SystemListsStandIn lists;
  const bool writes = r.code == "14111" || r.code == "14116" || r.code == "14211" || r.code == "14216";
  using Shield = SystemListsStandIn::Shield;
  using Dns = SystemListsStandIn::DnsEntry;
  auto value = [](const Item& item, const char* name) {
    for (const auto& [k, v] : item)
      if (k == name) return v;
    return std::string();
  };
  return WithStandIn(
      "demo-systemlists.xml", r, writes,
      [&](const SettingsNodes& nodes) {
        for (const char* type : {"autoshield", "autoblock"}) {
          std::vector<Shield> entries;
          for (const Item& i : ItemsOf(FindNode(nodes, type))) {
            Shield s{value(i, "group"), value(i, "ip"), value(i, "info"),
                     value(i, "time"),  value(i, "addtime"), value(i, "times")};
            if (value(i, "timetag") == "lasttime") s.timeTag = "lasttime";
            entries.push_back(std::move(s));
          }
          lists.SetShield(type, std::move(entries));
        }
        std::vector<Dns> dns;
        for (const Item& i : ItemsOf(FindNode(nodes, "dnscache")))
          dns.push_back({value(i, "domain"), value(i, "ip"), value(i, "type"), value(i, "ttl"),
                         value(i, "time")});
        lists.SetDns(std::move(dns));
      },
      [&](SettingsNodes& nodes) {
        for (const char* type : {"autoshield", "autoblock"}) {
          std::vector<Item> items;
          for (const Shield& s : lists.ShieldList(type))
            items.push_back({{"group", s.group}, {"ip", s.ip}, {"info", s.info}, {"time", s.time},
                             {"addtime", s.addtime}, {"times", s.times}, {"timetag", s.timeTag}});
          Put(nodes, ListNode(type, items));
        }
        std::vector<Item> items;
        for (const Dns& d : lists.DnsList())
          items.push_back({{"domain", d.domain}, {"ip", d.ip}, {"type", d.type}, {"ttl", d.ttl},
                           {"time", d.time}});
        Put(nodes, ListNode("dnscache", items));
      },
      [&](const StandInRequest& q) { return lists.Handle(q); });
}

size_t DnsCacheCount() {
  SettingsNodes nodes;
  if (!LoadSettingsFile("demo-systemlists.xml", nodes)) return 0;
  const SettingsNode* dns = FindNode(nodes, "dnscache");
  return dns ? dns->children.size() : 0;
}

std::string SystemRead(const StandInRequest&) {
  return ReadReply(System(), SystemLanguageLists() + DomainList(),
                   "<dnstotal>" + std::to_string(DnsCacheCount()) + "</dnstotal>\r\n");
}

// The directory the user synchronisation would read: its attribute names; no users, since
// the demo reaches no directory.
std::string SyncDirectory(const StandInRequest& r) {
  DirectoryStandIn directory;
  directory.SetAttributes({"uid", "cn", "mail", "telephoneNumber", "mobile", "o", "ou", "title"});
  return directory.Handle(r).text;
}

}  // namespace
}  // namespace demo

void AddDemoSettingsCommands(DemoCommands& commands) {
  using namespace demo;
  auto read = [](const Document& (*doc)(), std::string before, std::string after) {
    return [doc, before, after](const StandInRequest&) { return ReadReply(doc(), before, after); };
  };
  auto write = [](const Document& (*doc)()) {
    return [doc](const StandInRequest& r) { return Write(doc(), r); };
  };
  // services
  commands["10213"] = [](const StandInRequest&) {
    SettingsNodes doc;
    if (!Effective(Services(), doc)) return Failure("data/service.cfg cannot be read");
    SetRunning(doc);
    return DemoSuccess("<iplist>127.0.0.1;::1</iplist>\r\n" +
                       WriteSettingsMarkup({SettingsNode{"service", "", doc}}));
  };
  commands["10214"] = ServiceWrite;
  commands["10217"] = ServiceAction;
  // SMTP and the system options: in data/system.cfg, as the server keeps them
  commands["10813"] = read(Smtp, "", "");
  commands["10814"] = write(Smtp);
  commands["11813"] = SystemRead;
  commands["11814"] = [](const StandInRequest& r) { return Write(System(), r, SameBackend); };
  commands["14316"] = [](const StandInRequest&) { return DemoSuccess(); };  // no directory entries
  for (const char* code : {"14413", "14418", "14419"})
    commands[code] = [](const StandInRequest&) {
      return Failure("the demo reaches no other database");
    };
  for (const char* code : {"14513", "14519"}) commands[code] = SyncDirectory;
  for (const char* code : {"14111", "14113", "14116", "14211", "14213", "14216"})
    commands[code] = SystemLists;
  // webmail
  commands["13413"] = read(Webmail, WebmailServerLists(), "");
  commands["13414"] = write(Webmail);
  commands["13415"] = [](const StandInRequest&) {
    SettingsNodes doc;
    Effective(Webmail(), doc);
    const SettingsNode* words = FindNode(doc, "weakpassword");
    return DemoSuccess(WriteSettingsMarkup({words ? *words : SettingsNode{"weakpassword", "", {}}}));
  };
  // ETRN and the mail filters
  for (const char* code : {"11310", "11311", "11312", "11313", "11315"}) commands[code] = Etrn;
  for (const char* code : {"10910", "10911", "10912", "10913", "10914", "10915"})
    commands[code] = MailFilters;
  // internet and AI
  commands["11013"] = read(Internet, "", "");
  commands["11014"] = write(Internet);
  commands["11018"] = [](const StandInRequest&) {
    return DemoSuccess("<proxytest>0</proxytest>\r\n");  // the demo opens no outside connection
  };
  commands["14713"] = read(Ai, AiProviderList(), "");
  commands["14714"] = write(Ai);
  commands["14718"] = [](const StandInRequest&) {
    return "<protocol>\r\n<result>failure</result>\r\n<content>the demo server reaches no AI "
           "service</content>\r\n</protocol>\r\n";
  };
  // anti-virus
  commands["12513"] = read(AntiVirus, AntiVirusEngineInfo(), "");
  commands["12514"] = write(AntiVirus);
  commands["12518"] = [](const StandInRequest&) {
    return Failure("the demo server sends no mail");
  };
  // backup
  commands["11513"] = read(Backup, "", "");
  commands["11514"] = write(Backup);
  commands["11511"] = BackupFileDelete;
  for (const char* code : {"11510", "11512"})
    commands[code] = [](const StandInRequest&) { return Failure("the demo keeps no backups"); };
  commands["11517"] = [](const StandInRequest&) { return DemoSuccess(); };  // nothing archived
  // anti-spam
  commands["13913"] = [](const StandInRequest&) {
    SettingsNodes doc;
    std::string why;
    if (!Effective(Antispam(), doc, &why)) return Unreadable(Antispam().file, why);
    return DemoSuccess(WriteSettingsMarkup({SettingsNode{"antispam", "", doc}}));
  };
  commands["13914"] = write(Antispam);
  for (const char* code : {"13911", "13916", "13919", "13920"}) commands[code] = HostLists;
  commands["13912"] = [](const StandInRequest&) { return DemoSuccess(); };  // no image cache
  commands["13918"] = [](const StandInRequest&) {
    return Failure("the demo server reads no text from images");
  };
}
