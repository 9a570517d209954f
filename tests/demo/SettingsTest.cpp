// The demo's settings families through the request functions: a write is read back, read back
// again by a new handler set over the same folder (the demo started again), and found in the
// family's file; what a view leaves out of a write stays, a list comes back as written.
#include "DemoFixture.h"

#include "admin/connection/EtrnRequests.h"
#include "admin/connection/MailFilterRequests.h"
#include "maildata/DataFiles.h"
#include "tests/support/settings/SettingsHandler.h"

#include <sys/stat.h>

#include <memory>

namespace {

// The text at a path of elements below "protocol"; "<missing>" when a step is missing. A
// step "name#n" takes the n-th child of that name.
std::string At(const std::string& reply, std::vector<std::string> path) {
  std::vector<SettingsNode> top;
  if (!ParseSettingsMarkup(reply, top) || top.empty() || top.front().name != "protocol")
    return "<unparsed>";
  const SettingsNode* n = &top.front();
  for (const std::string& step : path) {
    const size_t hash = step.find('#');
    const std::string name = step.substr(0, hash);
    int nth = hash == std::string::npos ? 0 : std::stoi(step.substr(hash + 1));
    const SettingsNode* next = nullptr;
    for (const auto& c : n->children)
      if (c.name == name && nth-- == 0) {
        next = &c;
        break;
      }
    if (!next) return "<missing>";
    n = next;
  }
  return n->text;
}

size_t Count(const std::string& reply, std::vector<std::string> path, const std::string& child) {
  std::vector<SettingsNode> top;
  if (!ParseSettingsMarkup(reply, top) || top.empty()) return 0;
  const SettingsNode* n = &top.front();
  for (const std::string& step : path) {
    n = n->Child(step);
    if (!n) return 0;
  }
  size_t count = 0;
  for (const auto& c : n->children) count += c.name == child;
  return count;
}

std::string FileText(const std::string& name) {
  std::string text;
  ReadFileBytes(DataFilePath(name), text);
  return text;
}

// The permission bits of a data file; 07777 when it is missing.
unsigned ModeOf(const std::string& name) {
  struct stat st {};
  return ::stat(DataFilePath(name).c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 07777u;
}

struct Family {
  const char* name;
  int module;
  std::wstring body;                  // the write, shaped as the view sends it
  std::vector<std::string> written;   // where the written value reads back
  std::string value;
  std::vector<std::string> untouched;  // a value the write left out, still there
  const char* file;                    // the data file holding the change
};

const std::vector<Family>& Families() {
  static const std::vector<Family> f = {
      {"SMTP", 108,
       L"<smtpoption>\r\n<option>\r\n<maxrcpttocount>42</maxrcpttocount>\r\n</option>\r\n"
       L"</smtpoption>\r\n",
       {"smtpoption", "option", "maxrcpttocount"}, "42",
       {"smtpoption", "option", "bouncemailaddress"}, "system.cfg"},
      {"System Options", 118,
       L"<advanced>\r\n<parameter>\r\n<hostid>mx.demo.test</hostid>\r\n</parameter>\r\n"
       L"</advanced>\r\n<adminoption>\r\n<sessiontimeout>2700</sessiontimeout>\r\n"
       L"</adminoption>\r\n",
       {"advanced", "parameter", "hostid"}, "mx.demo.test",
       {"advanced", "pwdcheck", "iplist"}, "system.cfg"},
      {"webmail", 134,
       L"<webmail>\r\n<mainpage>\r\n<sessiontimeout>1800</sessiontimeout>\r\n</mainpage>\r\n"
       L"</webmail>\r\n<weakpassword>letmein\r\nR&amp;D</weakpassword>\r\n",
       {"webmail", "mainpage", "sessiontimeout"}, "1800",
       {"webmail", "indexpage", "defaultlanguage"}, "demo-webmail.xml"},
      {"anti-spam", 139,
       L"<greylist>\r\n<greylist>1</greylist>\r\n<rejecttime>5</rejecttime>\r\n</greylist>\r\n",
       {"antispam", "greylist", "rejecttime"}, "5",
       {"antispam", "option", "spfcheck"}, "demo-antispam.xml"},
      {"anti-virus", 125,
       L"<attachfilefilter>\r\n<item>\r\n<enable>1</enable>\r\n<filtertype>0</filtertype>\r\n"
       L"<pattern>*.js</pattern>\r\n<description>Scripts</description>\r\n</item>\r\n"
       L"</attachfilefilter>\r\n<antivirussetup>\r\n<scanmaxsize>4096</scanmaxsize>\r\n"
       L"</antivirussetup>\r\n",
       {"attachfilefilter", "item", "pattern"}, "*.js",
       {"antivirussetup", "active"}, "demo-antivirus.xml"},
      {"backup", 115,
       L"<backup>\r\n<mailbackup>\r\n<enable>1</enable>\r\n</mailbackup>\r\n<databackup>\r\n"
       L"<cleandays>10</cleandays>\r\n</databackup>\r\n</backup>\r\n",
       {"backup", "databackup", "cleandays"}, "10",
       {"backup", "databackup", "filelist"}, "demo-backup.xml"},
  };
  return f;
}

std::string Read(int module) { return SendCommand(module, 13, {}, 30); }

class DemoSettings : public DemoTest {};

TEST_F(DemoSettings, EachFamilyKeepsItsWriteAcrossRefreshAndRestart) {
  std::map<std::string, std::string> before;
  for (const Family& f : Families()) {
    const std::string reply = Read(f.module);
    EXPECT_EQ(Result(reply), "success") << f.name << ": " << reply;
    before[f.name] = At(reply, f.untouched);
    EXPECT_NE(before[f.name], "<missing>") << f.name << " has no default for the kept value";
    EXPECT_NE(At(reply, f.written), f.value) << f.name << ": the default is the value written";
    const std::string answer = SendCommand(f.module, 14, f.body, 30);
    EXPECT_EQ(Result(answer), "success") << f.name << ": " << answer;
  }
  auto check = [&](const char* when) {
    for (const Family& f : Families()) {
      const std::string reply = Read(f.module);
      EXPECT_EQ(At(reply, f.written), f.value) << f.name << " " << when;
      EXPECT_EQ(At(reply, f.untouched), before[f.name]) << f.name << " " << when;
    }
    // a list comes back as written: one pattern where two stood
    EXPECT_EQ(Count(Read(125), {"attachfilefilter"}, "item"), 1u) << when;
    EXPECT_EQ(At(SendCommand(134, 15, {}, 30), {"weakpassword"}), "letmein\nR&D") << when;
  };
  check("after the write");
  Restart();
  check("after a restart");
  for (const Family& f : Families())
    EXPECT_NE(FileText(f.file).find("<" + f.written.back() + ">" + f.value + "<"),
              std::string::npos)
        << f.name << " not in data/" << f.file;
  // they hold passwords and keys: their owner's alone, whatever the umask
  const mode_t umask = ::umask(022);
  ::umask(umask);
  for (const Family& f : Families()) {
    EXPECT_EQ(ModeOf(f.file), 0600u) << f.file << " under umask " << std::oct << umask;
    if (std::string(f.file) == "system.cfg") {
      EXPECT_EQ(ModeOf("system.cfg.bak"), 0600u);
    }
  }
}

TEST_F(DemoSettings, RefusedWritesLeaveTheFilesAlone) {
  ASSERT_EQ(Result(SendCommand(108, 14, L"<smtpoption><option><maxhops>7</maxhops></option></smtpoption>", 30)),
            "success");
  const std::string system = FileText("system.cfg");
  // not well formed, and another back end than the one the demo opened
  EXPECT_NE(Result(SendCommand(108, 14, L"<smtpoption><option><maxhops>8</option>", 30)), "success");
  EXPECT_NE(Result(SendCommand(118, 14, L"<dboption>\r\n<dbtype>pgsql</dbtype>\r\n</dboption>\r\n", 30)),
            "success");
  EXPECT_EQ(FileText("system.cfg"), system);
  EXPECT_EQ(At(Read(108), {"smtpoption", "option", "maxhops"}), "7");
  // a write of a block the family does not own is not stored in the shared file
  EXPECT_EQ(Result(SendCommand(118, 14, L"<smtpoption><option><maxhops>9</maxhops></option></smtpoption>", 30)),
            "success");
  EXPECT_EQ(At(Read(108), {"smtpoption", "option", "maxhops"}), "7");
}

TEST_F(DemoSettings, ServicesListsAndHostsKeepTheirChanges) {
  // a service's addresses are those last written; the demo runs only itself
  const std::wstring smtp =
      L"<smtp>\r\n<bindip>0.0.0.0</bindip>\r\n<port>2525</port>\r\n<ip>127.0.0.1|25</ip>\r\n"
      L"<ip>::1|25</ip>\r\n<timeout>60</timeout>\r\n</smtp>\r\n";
  EXPECT_EQ(Result(SendCommand(102, 17, L"<smtp>\r\n<action>0</action>\r\n</smtp>\r\n", 30)), "success");
  // a start or stop the demo cannot do is refused with its reason as the result, which the
  // service view shows as it stands
  EXPECT_EQ(Result(SendCommand(102, 17, L"<smtp>\r\n<action>1</action>\r\n</smtp>\r\n", 30)),
            "The demo server runs no mail services: SMTP was not started.");
  EXPECT_EQ(Result(SendCommand(102, 17, L"<admin>\r\n<action>0</action>\r\n</admin>\r\n", 30)),
            "The demo server does not stop its own administration service.");
  ASSERT_EQ(Result(SendCommand(102, 14, smtp, 30)), "success");
  ASSERT_EQ(Result(SendCommand(102, 14, L"<smtp>\r\n<port>2526</port>\r\n</smtp>\r\n", 30)), "success");
  EXPECT_NE(Result(SendCommand(102, 14, L"<nosuch>\r\n<port>1</port>\r\n</nosuch>\r\n", 30)), "success");

  // an ETRN host and a filtered host removed
  EtrnEntry entry;
  entry.domain = L"branch.example.org";
  entry.host = L"192.0.2.7";
  entry.enable = 1;
  std::wstring body;
  ASSERT_TRUE(EtrnEntryBody(entry, body));
  std::string text;
  EXPECT_EQ(AddEtrnHost(text, body), kTextSuccess) << text;
  const std::string spam = SendCommand(139, 20, L"<type>spam</type>\r\n", 30);
  const size_t seeded = Count(spam, {"spam"}, "item");
  ASSERT_GE(seeded, 1u);
  const std::string ip = At(spam, {"spam", "item", "ip"}), domain = At(spam, {"spam", "item", "domain"});
  ASSERT_EQ(Result(SendCommand(139, 11,
                               L"<type>spam</type>\r\n<item><ip>" + std::wstring(ip.begin(), ip.end()) +
                                   L"</ip><domain>" + std::wstring(domain.begin(), domain.end()) +
                                   L"</domain></item>\r\n",
                               30)),
            "success");

  // a mail filter rule, and the blocked addresses and DNS cache a fresh folder starts without
  std::string filterResult;
  ASSERT_EQ(SendFilterRequest(kFilterAdd,
                              L"<name>Newsletters</name>\r\n<field>subject</field>\r\n"
                              L"<type>contain</type>\r\n<content>news</content>\r\n"
                              L"<enable>1</enable>\r\n",
                              filterResult),
            ReplyState::Success)
      << filterResult;
  EXPECT_EQ(Count(SendCommand(142, 13, {}, 30), {"dns"}, "item"), 0u);
  EXPECT_EQ(Result(SendCommand(141, 13, L"<type>autoshield</type>\r\n", 30)), "success");

  Restart();
  std::vector<FilterRuleEntry> rules;
  std::string rulesReply;
  ASSERT_EQ(GetFilterRules(filterResult, rules, rulesReply), kListRead);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].name, L"Newsletters");
  EXPECT_EQ(rules[0].content, "news");
  const std::string services = SendCommand(102, 13, {}, 30);
  EXPECT_EQ(At(services, {"service", "smtp", "port"}), "2526");
  EXPECT_EQ(At(services, {"service", "smtp", "timeout"}), "60");
  EXPECT_EQ(At(services, {"service", "smtp", "status"}), "0");
  EXPECT_EQ(At(services, {"service", "smtp", "ip"}), "<missing>");  // none in the last write
  EXPECT_EQ(At(services, {"service", "admin", "status"}), "1");
  EXPECT_EQ(At(services, {"service", "pop3", "autorun"}), "1");
  EXPECT_NE(FileText("service.cfg").find("<port>2526</port>"), std::string::npos);
  EXPECT_EQ(ModeOf("service.cfg"), 0600u);
  EXPECT_EQ(ModeOf("service.cfg.bak"), 0600u);

  std::vector<EtrnHostRecord> hosts;
  ASSERT_EQ(GetEtrnHosts(text, hosts), kListRead);
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].domain, L"branch.example.org");
  EXPECT_EQ(Count(SendCommand(139, 20, L"<type>spam</type>\r\n", 30), {"spam"}, "item"),
            seeded - 1);
}

// The host lists answer under their own names only: a type outside each command's set,
// markup in it included, is refused and never becomes an element of the reply.
TEST_F(DemoSettings, HostListsAnswerOnlyTheirOwnTypes) {
  struct Case {
    int operation;
    const wchar_t* type;
    bool answered;
  } cases[] = {
      {20, L"spam", true},           {20, L"ham", true},
      {19, L"greylist", true},       {19, L"greycache", true},
      {20, L"", false},              {20, L"greylist", false},
      {19, L"ham", false},           {20, L"spam&gt;&lt;result&gt;injected&lt;/result&gt;&lt;x", false},
      {20, L"spam><result>injected</result><x", false},
      {11, L"greycache", false},     {16, L"nosuch", false},
      {16, L"ham", true},
  };
  for (const Case& c : cases) {
    const std::string reply =
        SendCommand(139, c.operation, L"<type>" + std::wstring(c.type) + L"</type>\r\n", 30);
    const std::string type(c.type, c.type + wcslen(c.type));
    EXPECT_EQ(Result(reply) == "success", c.answered) << c.operation << " " << type << ": " << reply;
    EXPECT_EQ(reply.find("injected"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("<>"), std::string::npos) << reply;
  }
}

}  // namespace
