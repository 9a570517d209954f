// The exact request every function writes, as the stand-in receives it.
#include "RequestsFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "tests/support/DomainRequestOrder.h"

#include <functional>

namespace {

struct TextCase {
  const char* name;
  std::string code;
  std::function<void()> call;
  std::string body;  // the value lines exactly, CR LF included
};

const std::vector<std::string> kUserHead = {
    "name",      "domain",     "password",    "pwdencrypt",   "fullname",    "description",
    "authtype",  "status",     "pwdquestion", "pwdanswer",    "publicinfo",  "mobile",
    "company",   "department", "jobtitle",    "office",       "officephone", "homeaddress",
    "homephone", "mailquota",  "mailcount",   "warninglimit", "ftpquota",    "ftpcount"};
const std::vector<std::string> kUserMiddle = {
    "mailstorepath",  "ftpstorepath",    "sendcontrol",     "recvcontrol",    "senddomainlist",
    "recvdomainlist", "smtpcontrol",     "pop3control",     "imapcontrol",    "webmailcontrol",
    "netdiskcontrol", "calendarcontrol", "notebookcontrol", "modifyuserinfo", "externalpop3",
    "autoforward",    "autoreply",       "publiccontact",   "smsnotify",      "deletemsg",
    "archivemsg",     "pushmail",        "userstat",        "smtpacl",        "pop3acl",
    "imapacl",        "webmailacl",      "ftpacl",          "sendfreq",       "maxrcpt",
    "maxmsgsize",     "localtimes",      "localsize",       "remotetimes",    "remotesize",
    "chgpassword",    "pwdexpiredays",   "lastchgpwdtime",  "authcode",       "forcechgpwd",
    "twiceauth",      "forwardaddr",     "fwdsavecopy",     "autoreplystatus"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// "<name>value</name>\r\n" lines.
std::string Lines(std::initializer_list<std::pair<const char*, const char*>> lines) {
  std::string s;
  for (const auto& [n, v] : lines) s += std::string("<") + n + ">" + v + "</" + n + ">\r\n";
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(RequestsTest, RequestsTextOfEveryFunction) {
  std::string text, status, bytes;
  std::wstring content;
  std::vector<std::wstring> files;
  int days = 0;

  DomainRecord domain;
  domain.domainid = 0;
  domain.domain = L"a.example";
  DomainAliasRecord alias;
  alias.domainid = 12;
  alias.domain = L"b&c.example";
  alias.realdomain = L"a.example";
  UserInfoRecord user;
  user.name = L"anna";
  user.domain = L"a.example";
  user.mailhost = L"mx2";
  user.oldmailhost = L"mx1";
  GroupRecord staff;
  staff.name = L"staff";
  staff.domain = L"a.example";
  GroupRecord all;
  all.name = L"all";
  GroupRecord group;
  group.groupid = 7;
  group.name = L"Team";
  group.domain = L"a.example";
  group.fullname = L"The <team>";
  group.memberlist = L"x@a.example;y@a.example";
  group.sendmailright = 2;
  group.orderno = 4000000000u;
  UserAliasRecord userAlias;
  userAlias.userid = 3;
  userAlias.name = L"info";
  userAlias.domain = L"a.example";
  userAlias.realuser = L"anna@a.example";
  userAlias.description = L"Müller & Co";
  DepartmentRecord department;
  department.departmentid = 11;
  department.name = L"R&D";
  department.domain = L"a.example";
  department.parentid = 2;
  department.treeitem = 0x1234;  // never on the wire

  const std::vector<TextCase> cases = {
      {"DeleteDomain without id", "10311", [&] { DeleteDomain(text, domain); },
       Lines({{"domainid", "0"}, {"domain", "a.example"}})},
      {"GetDomain", "10313", [&] { GetDomain(text, domain); },
       Lines({{"domainid", "0"}, {"domain", "a.example"}})},
      {"RecalculateDomain", "10314", [&] { RecalculateDomain(text); }, ""},
      {"GetDomains", "10315",
       [&] {
         std::vector<DomainRecord> v;
         GetDomains(text, v);
       },
       ""},
      {"GetDomainList", "10315",
       [&] {
         std::vector<std::wstring> v;
         GetDomainList(text, v);
       },
       ""},
      {"AddDomainAlias", "10610", [&] { AddDomainAlias(text, alias); },
       Lines({{"domain", "b&amp;c.example"}, {"realdomain", "a.example"}})},
      {"DeleteDomainAlias", "10611", [&] { DeleteDomainAlias(text, alias); },
       Lines({{"domainid", "12"}, {"domain", "b&amp;c.example"}})},
      {"GetDomainAliasList", "10615",
       [&] {
         std::vector<DomainAliasRecord> v;
         GetDomainAliasList(text, v);
       },
       ""},

      {"GetUserList primary", "10415",
       [&] {
         std::vector<UserRecord> v;
         GetUserList(text, v, L"*");
       },
       Lines({{"domain", "*"}})},
      {"DeleteUser without id", "10411", [&] { DeleteUser(text, user); },
       Lines({{"userid", "0"}, {"name", "anna"}, {"domain", "a.example"}})},
      {"ChangeUserMailHost", "10418", [&] { ChangeUserMailHost(text, user); },
       Lines({{"userid", "0"},
              {"name", "anna"},
              {"domain", "a.example"},
              {"mailhost", "mx2"},
              {"oldmailhost", "mx1"}})},
      {"GetUser kind 0", "10413", [&] { GetUser(text, user, status, 0); },
       Lines({{"userid", "0"}, {"name", "anna"}, {"domain", "a.example"}, {"type", "0"}})},
      {"GetUser kind 2", "10413", [&] { GetUser(text, user, status, 2); },
       Lines({{"userid", "0"}, {"name", "anna"}, {"domain", "a.example"}, {"type", "1"}})},
      {"SetUserGroups", "11912",
       [&] {
         SetUserGroups(text, L"anna", L"a.example", {staff, all});
       },
       Lines({{"userid", "anna@a.example"}, {"usergroup", "staff@a.example;all"}})},
      {"SetUserGroups no domain, no groups", "11912",
       [&] { SetUserGroups(text, L"anna", L"", {}); },
       Lines({{"userid", "anna"}, {"usergroup", ""}})},
      {"GetUserGroups", "11915",
       [&] {
         std::vector<GroupRecord> v;
         GetUserGroups(text, L"anna", L"a.example", v);
       },
       Lines({{"userid", "anna@a.example"}})},

      {"AddGroup", "10510", [&] { AddGroup(text, group); },
       Lines({{"name", "Team"},
              {"domain", "a.example"},
              {"fullname", "The &lt;team&gt;"},
              {"description", ""},
              {"memberlist", "x@a.example;y@a.example"},
              {"sendmailright", "2"},
              {"sendmailmember", ""},
              {"managerlist", ""},
              {"sendingagent", ""},
              {"visibleright", "0"},
              {"sendervisible", "0"},
              {"fromgroup", "0"},
              {"rcptmember", "0"},
              {"subgroup", ""},
              {"extmembername", ""},
              {"sortby", "0"},
              {"orderno", "4000000000"},
              {"openid", ""}})},
      {"ModifyGroup renamed", "10512", [&] { ModifyGroup(text, group, L"Old&Team"); },
       Lines({{"groupid", "7"},        {"name", "Team"},
              {"domain", "a.example"}, {"fullname", "The &lt;team&gt;"},
              {"description", ""},     {"memberlist", "x@a.example;y@a.example"},
              {"sendmailright", "2"},  {"sendmailmember", ""},
              {"managerlist", ""},     {"sendingagent", ""},
              {"visibleright", "0"},   {"sendervisible", "0"},
              {"fromgroup", "0"},      {"rcptmember", "0"},
              {"subgroup", ""},        {"extmembername", ""},
              {"sortby", "0"},         {"orderno", "4000000000"},
              {"openid", ""},          {"oldname", "Old&amp;Team"}})},
      {"DeleteGroup", "10511", [&] { DeleteGroup(text, group); },
       Lines({{"groupid", "7"}, {"name", "Team"}, {"domain", "a.example"}})},
      {"SetGroupMembers", "11919", [&] { SetGroupMembers(text, L"Team", L"a.example", L"x;y<z>"); },
       Lines({{"name", "Team"}, {"domain", "a.example"}, {"members", "x;y&lt;z&gt;"}})},
      {"GetGroup", "10513", [&] { GetGroup(text, group); },
       Lines({{"groupid", "7"}, {"name", "Team"}, {"domain", "a.example"}})},
      {"GetGroupList", "10515",
       [&] {
         std::vector<GroupRecord> v;
         GetGroupList(text, v, L"a.example");
       },
       Lines({{"domain", "a.example"}})},
      {"AddUserAlias", "10710", [&] { AddUserAlias(text, userAlias); },
       Lines({{"name", "info"},
              {"domain", "a.example"},
              {"realuser", "anna@a.example"},
              {"description", "M\xC3\xBCller &amp; Co"}})},
      {"ModifyUserAlias case only", "10712", [&] { ModifyUserAlias(text, userAlias, L"INFO"); },
       Lines({{"userid", "3"},
              {"name", "info"},
              {"domain", "a.example"},
              {"realuser", "anna@a.example"},
              {"description", "M\xC3\xBCller &amp; Co"}})},
      {"ModifyUserAlias renamed", "10712", [&] { ModifyUserAlias(text, userAlias, L"office"); },
       Lines({{"userid", "3"},
              {"name", "info"},
              {"domain", "a.example"},
              {"realuser", "anna@a.example"},
              {"description", "M\xC3\xBCller &amp; Co"},
              {"oldname", "office"}})},
      {"DeleteUserAlias", "10711", [&] { DeleteUserAlias(text, userAlias); },
       Lines({{"userid", "3"}, {"name", "info"}, {"domain", "a.example"}})},
      {"GetUserAliasList", "10715",
       [&] {
         std::vector<UserAliasRecord> v;
         GetUserAliasList(text, v, L"*");
       },
       Lines({{"domain", "*"}})},
      {"AddDepartment", "14810", [&] { AddDepartment(text, department); },
       Lines({{"name", "R&amp;D"}, {"domain", "a.example"}, {"parentid", "2"}})},
      {"ModifyDepartment no old name", "14812", [&] { ModifyDepartment(text, department, L""); },
       Lines({{"departmentid", "11"},
              {"name", "R&amp;D"},
              {"domain", "a.example"},
              {"parentid", "2"}})},
      {"ModifyDepartment renamed", "14812",
       [&] { ModifyDepartment(text, department, L"Research"); },
       Lines({{"departmentid", "11"},
              {"name", "R&amp;D"},
              {"domain", "a.example"},
              {"parentid", "2"},
              {"oldname", "Research"}})},
      {"DeleteDepartment", "14811", [&] { DeleteDepartment(text, department); },
       Lines({{"departmentid", "11"}, {"name", "R&amp;D"}, {"domain", "a.example"}})},
      {"GetDepartmentList", "14815",
       [&] {
         std::vector<DepartmentRecord> v;
         GetDepartmentList(text, v, L"a.example");
       },
       Lines({{"domain", "a.example"}})},

      {"GetLogFile", "11713",
       [&] {
         std::wstring file = L"smtp<1>.log";
         GetLogFile(text, L"2026&12", file, content, files, days);
       },
       Lines({{"date", "2026&amp;12"}, {"filename", "smtp&lt;1&gt;.log"}})},
      {"GetLogFile without date", "11713",
       [&] {
         std::wstring file = L"pop3.log";
         GetLogFile(text, L"", file, content, files, days);
       },
       Lines({{"date", ""}, {"filename", "pop3.log"}})},
      {"EmptyLogFile", "11716", [&] { EmptyLogFile(text, L"smtp.log"); },
       Lines({{"filename", "smtp.log"}})},
      {"DeleteLogFile", "11711", [&] { DeleteLogFile(text, L"smtp.log"); },
       Lines({{"filename", "smtp.log"}})},
      {"GetMailQueue", "12015",
       [&] {
         std::vector<MailQueueRecord> v;
         GetMailQueue(text, v);
       },
       ""},
      {"GetQueuedMailRecipients", "12012",
       [&] {
         std::vector<MailRecipientRecord> v;
         GetQueuedMailRecipients(text, L"Q&1", v);
       },
       Lines({{"mailid", "Q&amp;1"}})},
      {"GetQueuedMailContent", "12013", [&] { GetQueuedMailContent(text, L"Q1", bytes); },
       Lines({{"mailid", "Q1"}})},
      {"DeleteQueuedMail", "12011", [&] { DeleteQueuedMail(L"Q1"); }, Lines({{"mailid", "Q1"}})},
      {"ResendQueuedMail", "12017", [&] { ResendQueuedMail(L"Q1"); }, Lines({{"mailid", "Q1"}})},
      {"ClearMailQueue", "12016", [&] { ClearMailQueue(); }, ""},
      {"GetSystemStatistics", "12115",
       [&] {
         std::string s;
         GetSystemStatistics(text, L"2026-12-26", s);
       },
       Lines({{"date", "2026-12-26"}})},
      {"GetFlowStatistics", "12113",
       [&] {
         std::string s;
         GetFlowStatistics(text, 4294967295u, L"2026-12-26", 3, s);
       },
       Lines({{"parameter", "4294967295"}, {"date", "2026-12-26"}, {"view", "3"}})},
      {"GetDomainStatistics", "13713",
       [&] {
         std::vector<DomainStatRecord> v;
         GetDomainStatistics(text, L"a.example", L"2026-12-01", L"2026-12-26", v);
       },
       Lines({{"domain", "a.example"}, {"startdate", "2026-12-01"}, {"enddate", "2026-12-26"}})},
      {"GetSessions webmail", "13813",
       [&] {
         std::vector<SessionRecord> v;
         GetSessions(text, true, v);
       },
       Lines({{"webmail", "1"}})},
      {"GetSessions", "13813",
       [&] {
         std::vector<SessionRecord> v;
         GetSessions(text, false, v);
       },
       Lines({{"webmail", "0"}})},
      {"GetMainDomain", "12213",
       [&] {
         std::string m;
         GetMainDomain(m);
       },
       ""},
      {"SetServerLanguage", "12314", [&] { SetServerLanguage(text, L"english"); },
       Lines({{"language", "english"}})},
  };

  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.RequestCount();
    c.call();
    ASSERT_EQ(server.RequestCount(), before + 1);
    const StandInRequest r = LastRequest();
    EXPECT_TRUE(r.wellFormed);
    EXPECT_TRUE(r.codeEnciphered);
    EXPECT_EQ(r.session, "session-1");
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(Body(r), c.body);
  }
}

TEST_F(RequestsTest, RequestsDomainRecordInAddAndModify) {
  std::string text;
  DomainRecord rec;
  rec.domainid = 42;
  rec.domain = L"example.com";
  rec.description = L"R&D <lab> 'x' \"y\"";
  rec.mailboxstorage = 5000000000ull;
  rec.expiretime = 1798675200ull;
  rec.everyonegroup = 1;
  rec.usedmailboxtotal = 99;  // reply only: never sent
  rec.rights = L"1111";       // reply only
  rec.lastsynctime = 77;      // reply only
  rec.company = L"Grün AG";

  AddDomain(text, rec);
  StandInRequest r = LastRequest();
  EXPECT_EQ(r.code, "10310");
  EXPECT_EQ(Names(r), DomainRequestOrder());
  const std::string body = Body(r);
  EXPECT_NE(body.find("<description>R&amp;D &lt;lab&gt; 'x' \"y\"</description>\r\n"),
            std::string::npos);
  EXPECT_NE(body.find("<mailboxstorage>5000000000</mailboxstorage>\r\n"), std::string::npos);
  EXPECT_NE(body.find("<expiretime>1798675200</expiretime>\r\n"), std::string::npos);
  EXPECT_NE(body.find("<company>Gr\xC3\xBCn AG</company>\r\n"), std::string::npos);
  // Empty texts are still written.
  EXPECT_NE(body.find("<signature></signature>\r\n<signformat>0</signformat>\r\n"),
            std::string::npos);
  EXPECT_EQ(body.substr(0, 28), "<domain>example.com</domain>");
  EXPECT_TRUE(EndsWith(body, "<syncapi></syncapi>\r\n"));

  struct Modify {
    const wchar_t* oldName;
    bool oldEveryone;
    std::string tail;  // what follows syncapi
  };
  const Modify modifies[] = {
      {L"", false, "<oldeveryonegroup>0</oldeveryonegroup>\r\n"},
      {L"EXAMPLE.com", true, "<oldeveryonegroup>1</oldeveryonegroup>\r\n"},
      {L"old&new.com", false,
       "<olddomain>old&amp;new.com</olddomain>\r\n<oldeveryonegroup>0</oldeveryonegroup>\r\n"},
  };
  for (const Modify& m : modifies) {
    SCOPED_TRACE(testing::Message() << "old name '" << WideToUtf8(m.oldName) << "'");
    ModifyDomain(text, rec, m.oldName, m.oldEveryone);
    r = LastRequest();
    EXPECT_EQ(r.code, "10312");
    const std::string b = Body(r);
    EXPECT_EQ(b.substr(0, 24), "<domainid>42</domainid>\r");
    const std::string syncapi = "<syncapi></syncapi>\r\n";
    const std::size_t at = b.find(syncapi);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(b.substr(at + syncapi.size()), m.tail);
    std::vector<std::string> names = Names(r);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 1 + 83), DomainRequestOrder());
  }
}

TEST_F(RequestsTest, RequestsMailboxRecordInAddAndModify) {
  std::string text;
  UserInfoRecord rec;
  rec.userid = 17;
  rec.name = L"anna";
  rec.domain = L"example.com";
  rec.password = L"{plain}s<e>cret&";
  rec.mailquota = 6000000000ull;
  rec.mailnotify = 1;
  rec.spamdealing = 2;
  rec.secretlevel = 3;
  rec.oldpassword = L"{md5}abc";
  rec.rights = L"1111111111";  // reply only
  rec.weixin = L"wx";          // reply only
  rec.mailhost = L"mx2";       // only the mail-host move sends it

  AddUser(text, rec, true);
  StandInRequest r = LastRequest();
  EXPECT_EQ(r.code, "10410");
  EXPECT_EQ(Names(r),
            Concat({kUserHead,
                    kUserMiddle,
                    {"mailnotify", "spamdealing", "autoarchive", "autocleanup", "secretlevel",
                     "oldpassword", "createtime", "expiretime", "pausetime", "sendcongratsmail"}}));
  std::string body = Body(r);
  EXPECT_NE(body.find("<password>{plain}s&lt;e&gt;cret&amp;</password>\r\n"), std::string::npos);
  EXPECT_NE(body.find("<mailquota>6000000000</mailquota>\r\n"), std::string::npos);
  EXPECT_NE(body.find("<smtpacl></smtpacl>\r\n<pop3acl></pop3acl>\r\n"), std::string::npos);
  EXPECT_TRUE(EndsWith(body, "<sendcongratsmail>1</sendcongratsmail>\r\n"));

  ModifyUser(text, rec, false, true, 5000000000ull, 7);
  r = LastRequest();
  EXPECT_EQ(r.code, "10412");
  EXPECT_EQ(Names(r),
            Concat({{"userid"},
                    kUserHead,
                    {"usedmailquota", "usedmailcount", "usedftpquota", "usedftpcount"},
                    kUserMiddle,
                    {"spamdealing", "mailnotify", "autoarchive", "autocleanup", "oldpassword",
                     "secretlevel", "createtime", "expiretime", "pausetime", "oldmailquota",
                     "oldftpquota", "sendcongratsmail", "passwordchanged"}}));
  body = Body(r);
  EXPECT_EQ(body.substr(0, 20), "<userid>17</userid>\r");
  EXPECT_NE(body.find("<spamdealing>2</spamdealing>\r\n<mailnotify>1</mailnotify>\r\n"),
            std::string::npos);
  EXPECT_NE(
      body.find(
          "<oldmailquota>5000000000</oldmailquota>\r\n<oldftpquota>7</oldftpquota>\r\n"
          "<sendcongratsmail>0</sendcongratsmail>\r\n<passwordchanged>1</passwordchanged>\r\n"),
      std::string::npos);
}

TEST_F(RequestsTest, RequestsDirectoryPasswordIsSealed) {
  std::string text;
  std::vector<UserInfoRecord> users;
  GetNtUserList(text, L"LDAP://dc=a,dc=example", L"administrator", L"pässwörd", users);
  const StandInRequest r = LastRequest();
  EXPECT_EQ(r.code, "10419");
  ASSERT_EQ(Names(r), (std::vector<std::string>{"adspath", "username", "password"}));
  EXPECT_EQ(r.Value("adspath"), "LDAP://dc=a,dc=example");
  EXPECT_EQ(r.Value("username"), "administrator");
  const std::string sealed = r.Value("password");
  EXPECT_EQ(sealed.substr(0, 5), "{aes}");
  EXPECT_EQ(sealed.find("p\xC3\xA4ss"), std::string::npos);  // never in the clear
  // Opened with the user name it is the "{BASE64}" form of the UTF-8 password.
  const std::string opened = DecodeAesField("administrator", sealed);
  ASSERT_EQ(opened.substr(0, 8), "{BASE64}");
  std::string plain;
  ASSERT_TRUE(StandInBase64Decode(opened.substr(8), plain));
  EXPECT_EQ(plain, "p\xC3\xA4ssw\xC3\xB6rd");
}

TEST_F(RequestsTest, RequestsFixedLengthFieldsAreCutOnTheWire) {
  std::string text;
  UserAliasRecord alias;
  alias.name = std::wstring(70, L'n');
  alias.realuser = std::wstring(130, L'r');
  alias.description = L"short";
  AddUserAlias(text, alias);
  StandInRequest r = LastRequest();
  EXPECT_EQ(r.Value("name"), std::string(64, 'n'));
  EXPECT_EQ(r.Value("realuser"), std::string(128, 'r'));
  EXPECT_EQ(r.Value("description"), "short");

  DomainRecord domain;
  domain.domain = L"a.example";
  domain.description = std::wstring(200, L'd');
  domain.signature = std::wstring(5000, L's');  // no fixed length: sent whole
  AddDomain(text, domain);
  r = LastRequest();
  EXPECT_EQ(r.Value("description"), std::string(128, 'd'));
  EXPECT_EQ(r.Value("signature"), std::string(5000, 's'));
}
