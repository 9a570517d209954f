// How replies fill the records: field widths, number reading, rights, the
// per-command tag sets and rules, and the lists' count handling.
#include "RequestsFixture.h"

#include "admin/connection/DomainCaches.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "shared/codec/AesCodec.h"

namespace {

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }
std::wstring WRepeat(wchar_t c, std::size_t n) { return std::wstring(n, c); }

std::string ListOf(const std::string& name, const std::string& count, const std::string& items) {
  std::string s = "<" + name + ">\r\n";
  if (!count.empty()) s += "<count>" + count + "</count>\r\n";
  return s + items + "</" + name + ">\r\n";
}

}  // namespace

TEST_F(RequestsTest, RequestsDomainFieldsAreCutParsedAndSwitchedByRights) {
  Script(
      "10315", kSuccess,
      ListOf("domain", "3",
             RawItem({{"domainid", "9"},
                      {"domain", Repeat('d', 200)},
                      {"mailstorepath", Repeat('p', 300)},
                      {"maxmsgsize", "3000000000"},
                      {"mailcount", "abc"},
                      {"mailquota", " 12ab"},
                      {"mailboxtotal", "-1"},
                      {"usedmailcount", "5000000000"},
                      {"unknowntag", "x"},
                      {"rights", "1111111111"},
                      {"lastsynctime", "1798675200"}}) +
                 RawItem(
                     {{"smtpcontrol", "1"}, {"rights", "0000000000000001"}, {"smtpcontrol", "0"}}) +
                 "<item/>\r\n"));
  std::string text;
  std::vector<DomainRecord> v;
  ASSERT_EQ(GetDomains(text, v), 0);
  ASSERT_EQ(v.size(), 3u);  // count 3 over three items, the last one empty

  const DomainRecord& a = v[0];
  EXPECT_EQ(a.domainid, 9u);
  EXPECT_EQ(a.domain, WRepeat(L'd', 128));
  EXPECT_EQ(a.mailstorepath, WRepeat(L'p', 256));
  EXPECT_EQ(a.maxmsgsize, 2147483647u);
  EXPECT_EQ(a.mailcount, 0u);
  EXPECT_EQ(a.mailquota, 12u);
  EXPECT_EQ(a.mailboxtotal, 0xFFFFFFFFu);
  EXPECT_EQ(a.usedmailcount, 5000000000ull);
  EXPECT_EQ(a.lastsynctime, 1798675200ull);
  EXPECT_EQ(a.rights, L"1111111111");
  const std::uint32_t firstTen[] = {
      a.pop3control,     a.imapcontrol,    a.webmailcontrol, a.netdiskcontrol, a.calendarcontrol,
      a.notebookcontrol, a.modifyuserinfo, a.externalpop3,   a.autoforward,    a.autoreply};
  for (std::uint32_t s : firstTen) EXPECT_EQ(s, 1u);
  const std::uint32_t rest[] = {a.publiccontact, a.smsnotify, a.deletemsg, a.smtpcontrol,
                                a.archivemsg,    a.pushmail,  a.userstat};
  for (std::uint32_t s : rest) EXPECT_EQ(s, 0u);

  // A switch element after "rights" wins over it, and "rights" over one before.
  EXPECT_EQ(v[1].smtpcontrol, 0u);
  EXPECT_EQ(v[1].pop3control, 0u);
  EXPECT_EQ(v[2].domain, L"");
  EXPECT_EQ(v[2].mailquota, 0u);
}

TEST_F(RequestsTest, RequestsListCountOnlyReservesAndIsCapped) {
  std::string text;
  std::vector<UserRecord> users;
  const std::string two = RawItem({{"name", "a"}}) + RawItem({{"name", "b"}});
  for (const char* count : {"", "0", "-4", "3", "2147483647"}) {
    SCOPED_TRACE(count);
    Script("10415", kSuccess, ListOf("user", count, two));
    ASSERT_EQ(GetUserList(text, users, L"example.com"), 0);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].name, L"b");
    EXPECT_LE(users.capacity(), kMaxReservedItems);
  }
  // The list element itself must be there; an empty one is an empty list.
  Script("10415", kSuccess, "<other/>\r\n");
  EXPECT_EQ(GetUserList(text, users, L"example.com"), 1);
  Script("10415", kSuccess, "<user></user>\r\n");
  EXPECT_EQ(GetUserList(text, users, L"example.com"), 0);
  EXPECT_TRUE(users.empty());
}

TEST_F(RequestsTest, RequestsDomainListAndSingleDomain) {
  std::string text;
  std::vector<std::wstring> names;
  Script("10315", kSuccess,
         ListOf("domain", "4",
                RawItem({{"domainid", "1"}, {"domain", "b.example"}, {"domain", "second"}}) +
                    RawItem({{"domain", ""}}) + RawItem({{"domainid", "3"}}) +
                    RawItem({{"domain", "a.\xC3\xA9xample"}})));
  ASSERT_EQ(GetDomainList(text, names), 0);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"b.example", L"a.\u00E9xample"}));

  // The read fills what the reply names and leaves the rest of the record.
  DomainRecord rec;
  rec.domain = L"b.example";
  rec.description = L"kept";
  rec.mailquota = 5;
  Script("10313", kSuccess, "<info><domainid>1</domainid><mailquota>7</mailquota></info>\r\n");
  ASSERT_EQ(GetDomain(text, rec), 0);
  EXPECT_EQ(rec.domainid, 1u);
  EXPECT_EQ(rec.mailquota, 7u);
  EXPECT_EQ(rec.description, L"kept");

  const DomainRecord before = rec;
  Script("10313", kRefusedCode);
  EXPECT_EQ(GetDomain(text, rec), 2);
  EXPECT_EQ(text, "failure");
  EXPECT_EQ(rec.mailquota, before.mailquota);
  EXPECT_EQ(rec.domainid, before.domainid);

  // A failure that carries errorcode 0 reads as success.
  server.SetReply("10310", StandInRefusalReply("failure", 0));
  EXPECT_EQ(AddDomain(text, rec), 0);
  // The comparison with "success" is exact.
  for (const char* result : {"Success", "success ", "1007"}) {
    server.SetReply("10310", StandInRefusalReply(result));
    EXPECT_EQ(AddDomain(text, rec), 1) << result;
  }
}

TEST_F(RequestsTest, RequestsMailboxListJoinsPasswordParts) {
  const std::string digest = "0123456789abcdef0123456789abcdef";
  Script(
      "10415", kSuccess,
      ListOf(
          "user", "",
          RawItem({{"name", Repeat('n', 80)},
                   {"company", Repeat('c', 300)},
                   {"password", "{md5}"},
                   {"passwd", digest},
                   {"createtime", "4102444800"},
                   {"status", "3"}}) +
              RawItem({{"passwd", digest}}) +
              RawItem({{"password", "x"}, {"password", "{plain}"}, {"passwd", Repeat('p', 300)}})));
  std::string text;
  std::vector<UserRecord> users;
  ASSERT_EQ(GetUserList(text, users, L"example.com"), 0);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].name, WRepeat(L'n', 64));
  EXPECT_EQ(users[0].company, WRepeat(L'c', 256));
  EXPECT_EQ(users[0].password, L"{md5}" + std::wstring(digest.begin(), digest.end()));
  EXPECT_EQ(users[0].password.size(), 37u);
  EXPECT_EQ(users[0].createtime, 4102444800ull);
  EXPECT_EQ(users[0].status, 3u);
  EXPECT_EQ(users[1].password, std::wstring(digest.begin(), digest.end()));
  EXPECT_EQ(users[2].password, L"{plain}" + WRepeat(L'p', 249));
}

TEST_F(RequestsTest, RequestsMailboxReadDecodesPasswordAndAnswer) {
  const std::string stored = EncodeKeyField("anna", "{SHA256}0a1b2c");
  ASSERT_NE(stored, "{SHA256}0a1b2c");
  const std::string answer = EncodeAesField("anna", "blue \xC3\xA9t\xC3\xA9");
  const std::string status = "<status><quota>10</quota></status>";
  Script("10413", kSuccess,
         "<info><userid>17</userid><name>anna</name><password>" + stored +
             "</password><pwdanswer>" + answer +
             "</pwdanswer><pwdencrypt>2</pwdencrypt><pausetime>9</pausetime>"
             "<rights>0000000000000001</rights><smtpcontrol>0</smtpcontrol>"
             "<maxmsgsize>3000000000</maxmsgsize><synctime>4102444800</synctime>"
             "<forwardaddr>a@b.example;c@d.example</forwardaddr></info>\r\n" +
             status + "\r\n");
  std::string text, statusOut;
  UserInfoRecord rec;
  rec.name = L"anna";
  rec.fullname = L"kept";
  ASSERT_EQ(GetUser(text, rec, statusOut, 0), 0);
  EXPECT_EQ(rec.userid, 17u);
  EXPECT_EQ(rec.password, L"{SHA256}0a1b2c");
  EXPECT_EQ(rec.pwdencrypt, 4u);  // from the password, not from the reply
  EXPECT_EQ(rec.pwdanswer, L"blue \u00E9t\u00E9");
  EXPECT_EQ(rec.pausetime, 0u);  // not read by this command
  EXPECT_EQ(rec.smtpcontrol, 0u);
  EXPECT_EQ(rec.maxmsgsize, 2147483647u);
  EXPECT_EQ(rec.synctime, 4102444800ull);
  EXPECT_EQ(rec.forwardaddr, L"a@b.example;c@d.example");
  EXPECT_EQ(rec.fullname, L"kept");
  EXPECT_EQ(statusOut.substr(0, status.size()), status);

  // A password without a known scheme gives 0; kind 1 leaves the status alone.
  Script("10413", kSuccess, "<info><password>plaintext</password></info>\r\n" + status);
  statusOut = "untouched";
  ASSERT_EQ(GetUser(text, rec, statusOut, 1), 0);
  EXPECT_EQ(rec.password, L"plaintext");
  EXPECT_EQ(rec.pwdencrypt, 0u);
  EXPECT_EQ(statusOut, "untouched");

  // Without "info" the read fails but the status is still handed back.
  Script("10413", kSuccess, status + "\r\n");
  statusOut.clear();
  EXPECT_EQ(GetUser(text, rec, statusOut, 0), 1);
  EXPECT_EQ(statusOut.substr(0, status.size()), status);
}

TEST_F(RequestsTest, RequestsDirectoryUsersAndMailboxGroups) {
  std::string text;
  std::vector<UserInfoRecord> users;
  Script("10419", kSuccess,
         ListOf("ntuser", "1",
                RawItem({{"name", "bob"},
                         {"password", "secret"},
                         {"mobile", Repeat('1', 40)},
                         {"fullname", "Bob B"}})));
  ASSERT_EQ(GetNtUserList(text, L"LDAP://dc", L"admin", L"pw", users), 0);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, L"bob");
  EXPECT_EQ(users[0].password, L"");  // not a directory field
  EXPECT_EQ(users[0].mobile, WRepeat(L'1', 32));
  Script("10419", kSuccess, "");
  EXPECT_EQ(GetNtUserList(text, L"LDAP://dc", L"admin", L"pw", users), 0);
  EXPECT_TRUE(users.empty());

  std::vector<GroupRecord> groups;
  Script("11915", kSuccess,
         RawItem({{"name", "a"}, {"description", Repeat('x', 200)}, {"memberlist", "m"}}) +
             RawItem({{"name", "b"}, {"fullname", "B"}, {"description", "d"}}));
  ASSERT_EQ(GetUserGroups(text, L"anna", L"example.com", groups), 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].fullname, WRepeat(L'x', 128));
  EXPECT_EQ(groups[0].description, WRepeat(L'x', 200));  // kept here, unlike the group list
  EXPECT_EQ(groups[0].memberlist, L"");
  EXPECT_EQ(groups[1].fullname, L"B");
  // A server refusal without items is an empty membership.
  server.SetReply("11915", StandInRefusalReply("failure"));
  EXPECT_EQ(GetUserGroups(text, L"anna", L"example.com", groups), 0);
  EXPECT_TRUE(groups.empty());
}

TEST_F(RequestsTest, RequestsGroupsAliasesDepartments) {
  std::string text;
  std::vector<GroupRecord> groups;
  Script("10515", kSuccess,
         ListOf("group", "2",
                RawItem({{"groupid", "4"},
                         {"name", Repeat('g', 70)},
                         {"description", "only desc"},
                         {"synctime", "9000000000"},
                         {"mailhost", "mx"},
                         {"membercount", "5"},
                         {"syncaction", "add"}}) +
                    RawItem({{"fullname", "F"}, {"description", "D"}})));
  ASSERT_EQ(GetGroupList(text, groups, L"example.com"), 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, WRepeat(L'g', 64));
  EXPECT_EQ(groups[0].fullname, L"only desc");
  EXPECT_EQ(groups[0].description, L"");
  EXPECT_EQ(groups[0].synctime, 9000000000ll);
  EXPECT_EQ(groups[0].mailhost, L"mx");
  EXPECT_EQ(groups[0].membercount, 0u);  // kept by the views, never read
  EXPECT_EQ(groups[0].syncaction, L"");
  EXPECT_EQ(groups[1].fullname, L"F");
  EXPECT_EQ(groups[1].description, L"D");
  // Read again over the same records: nothing of the previous list is left in them.
  groups[0].membercount = 7;  // as a view notes it
  Script("10515", kSuccess,
         ListOf("group", "1", RawItem({{"fullname", "Gr\xC3\xBC\xC3\x9F"}, {"orderno", "2"}})));
  ASSERT_EQ(GetGroupList(text, groups, L"example.com"), 0);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].fullname, L"Gr\u00FC\u00DF");
  EXPECT_EQ(groups[0].orderno, 2u);
  EXPECT_EQ(groups[0].groupid, 0u);
  EXPECT_EQ(groups[0].name, L"");
  EXPECT_EQ(groups[0].mailhost, L"");
  EXPECT_EQ(groups[0].synctime, 0);
  EXPECT_EQ(groups[0].membercount, 0u);

  GroupRecord g;
  g.groupid = 4;
  g.openid = L"kept";
  Script("10513", kSuccess, "<info><name>staff</name><description>D</description></info>\r\n");
  ASSERT_EQ(GetGroup(text, g), 0);
  EXPECT_EQ(g.name, L"staff");
  EXPECT_EQ(g.fullname, L"D");
  EXPECT_EQ(g.openid, L"kept");
  Script("10513", kSuccess, "");
  EXPECT_EQ(GetGroup(text, g), 1);

  server.SetReply("10510", StandInRefusalReply("failure", 101));
  EXPECT_EQ(AddGroup(text, g), 101);

  std::vector<UserAliasRecord> aliases;
  Script("10715", kSuccess,
         ListOf("useralias", "1",
                RawItem({{"userid", "3"},
                         {"name", "info"},
                         {"realuser", "anna@example.com"},
                         {"synctime", "-2"}})));
  ASSERT_EQ(GetUserAliasList(text, aliases, L"*"), 0);
  ASSERT_EQ(aliases.size(), 1u);
  EXPECT_EQ(aliases[0].realuser, L"anna@example.com");
  EXPECT_EQ(aliases[0].synctime, -2);

  DepartmentRecord d;
  d.name = L"Sales";
  Script("14810", kSuccess, "<departmentid>31</departmentid>\r\n");
  ASSERT_EQ(AddDepartment(text, d), 0);
  EXPECT_EQ(d.departmentid, 31u);
  d.departmentid = 0;
  server.SetReply("14810", StandInRefusalReply("failure", 2));
  EXPECT_EQ(AddDepartment(text, d), 2);
  EXPECT_EQ(d.departmentid, 0u);

  std::vector<DepartmentRecord> departments;
  Script("14815", kSuccess,
         ListOf("department", "1",
                RawItem({{"departmentid", "31"},
                         {"name", Repeat('s', 300)},
                         {"domain", Repeat('d', 100)},
                         {"parentid", "2"},
                         {"treeitem", "99"}})));
  ASSERT_EQ(GetDepartmentList(text, departments, L"example.com"), 0);
  ASSERT_EQ(departments.size(), 1u);
  EXPECT_EQ(departments[0].name.size(), 256u);
  EXPECT_EQ(departments[0].domain.size(), 64u);
  EXPECT_EQ(departments[0].parentid, 2u);
  EXPECT_EQ(departments[0].treeitem, 0u);
}

TEST_F(RequestsTest, RequestsQueueSessionsStatistics) {
  std::string text;
  std::vector<MailQueueRecord> queue;
  Script("12015", kSuccess,
         "<overfull>1</overfull>\r\n" + ListOf("mailqueue", "2",
                                               RawItem({{"mailid", "Q1"},
                                                        {"createtime", "4102444800"},
                                                        {"mailsize", "2048"},
                                                        {"flag", "3"},
                                                        {"mailfrom", "a@b.example"}}) +
                                                   RawItem({{"mailid", "Q2"}})));
  ASSERT_EQ(GetMailQueue(text, queue), 1);  // overfull, entries still read
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].createtime, 4102444800ll);
  EXPECT_EQ(queue[0].mailsize, 2048);
  EXPECT_EQ(queue[0].flag, 3);
  EXPECT_EQ(queue[1].mailid, L"Q2");
  EXPECT_EQ(queue[1].retrytime, 0);

  std::vector<MailRecipientRecord> rcpts;
  Script("12012", kSuccess, "");
  EXPECT_EQ(GetQueuedMailRecipients(text, L"Q1", rcpts), 1);
  Script(
      "12012", kSuccess,
      ListOf("rcpt", "1",
             RawItem({{"rcptto", "x@y.example"}, {"result", "-3"}, {"info", "550 no such user"}})));
  ASSERT_EQ(GetQueuedMailRecipients(text, L"Q1", rcpts), 0);
  ASSERT_EQ(rcpts.size(), 1u);
  EXPECT_EQ(rcpts[0].result, -3);
  EXPECT_EQ(rcpts[0].info, L"550 no such user");

  std::vector<SessionRecord> sessions;
  Script("13813", kSuccess,
         ListOf("stat", "2",
                RawItem({{"uid", Repeat('u', 70)},
                         {"time", "4102444800"},
                         {"lasttime", "4102444900"},
                         {"keep", "-5"},
                         {"service", "webmail"},
                         {"port", "51000"}}) +
                    RawItem({{"uid", "s2"}, {"keep", "30"}})));
  ASSERT_EQ(GetSessions(text, true, sessions), 0);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].uid, WRepeat(L'u', 64));
  EXPECT_EQ(sessions[0].time, 4102444800ll);  // past 2038: read as 64 bits
  EXPECT_EQ(sessions[0].lasttime, 4102444900ll);
  EXPECT_EQ(sessions[0].keep, 0);
  EXPECT_EQ(sessions[0].port, 51000);
  EXPECT_EQ(sessions[1].lasttime, 0);
  EXPECT_EQ(sessions[1].keep, 30);

  std::vector<DomainStatRecord> stats;
  Script("13713", kSuccess,
         ListOf("stat", "1",
                RawItem({{"name", "anna"},
                         {"date", "2026-12-26 extra text"},
                         {"smtpsuccess", "12"},
                         {"webfailed", "2"},
                         {"sendremotebytes", "8000000000"},
                         {"recvlocalmsgs", "41"}})));
  ASSERT_EQ(GetDomainStatistics(text, L"example.com", L"2026-12-01", L"2026-12-26", stats), 0);
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].date, L"2026-12-26 extra");
  EXPECT_EQ(stats[0].smtpsuccess, 12);
  EXPECT_EQ(stats[0].webfailed, 2);
  EXPECT_EQ(stats[0].sendremotebytes, 8000000000ll);
  EXPECT_EQ(stats[0].recvlocalmsgs, 41);
  Script("13713", kSuccess, "");
  EXPECT_EQ(GetDomainStatistics(text, L"example.com", L"", L"", stats), 0);
  EXPECT_TRUE(stats.empty());

  std::string markup = "previous";
  const std::string stat = "<stat><day hour=\"1\">3</day><day hour=\"2\">4</day></stat>";
  Script("12115", kSuccess, stat + "\r\n");
  ASSERT_EQ(GetSystemStatistics(text, L"2026-12-26", markup), 0);
  EXPECT_EQ(markup.substr(0, stat.size()), stat);
  Script("12115", kSuccess, "");
  ASSERT_EQ(GetSystemStatistics(text, L"2026-12-26", markup), 0);
  EXPECT_EQ(markup, "");
}

TEST_F(RequestsTest, RequestsMainDomain) {
  std::string main = "before";
  Script("12213", kSuccess, "<maindomain>ex&amp;ample.com</maindomain>\r\n");
  ASSERT_EQ(GetMainDomain(main), 0);
  EXPECT_EQ(main, "ex&ample.com");
  // A refusal names no main domain, whatever else the reply holds.
  server.SetReply("12213",
                  "<protocol>\r\n<result>failure</result>\r\n"
                  "<maindomain>stale.example</maindomain>\r\n</protocol>\r\n");
  main = "before";
  EXPECT_EQ(GetMainDomain(main), 1);
  EXPECT_EQ(main, "before");
  Script("12213", kSuccess, "");
  EXPECT_EQ(GetMainDomain(main), 1);
}

TEST_F(RequestsTest, RequestsStoresAreMadeOnceAndRefilledEveryCall) {
  std::string text;
  DomainCaches caches;
  Script("10415", kNoReply);
  EXPECT_EQ(GetCachedUsers(text, caches.users, L"a.example"), 3);
  ASSERT_EQ(caches.users.count(L"a.example"), 1u);
  EXPECT_TRUE(caches.users[L"a.example"].empty());

  Script("10415", kSuccess, StandInListElement("user", {{{"name", "anna"}}, {{"name", "bob"}}}));
  host.socket.Close();  // the stand-in closed the last connection
  EXPECT_EQ(GetCachedUsers(text, caches.users, L"a.example"), 0);
  EXPECT_EQ(caches.users[L"a.example"].size(), 2u);
  Script("10415", kSuccess, StandInListElement("user", {{{"name", "carl"}}}));
  const std::size_t before = server.RequestCount();
  EXPECT_EQ(GetCachedUsers(text, caches.users, L"a.example"), 0);
  EXPECT_EQ(server.RequestCount(), before + 1);  // asks the server again
  ASSERT_EQ(caches.users[L"a.example"].size(), 1u);
  EXPECT_EQ(caches.users[L"a.example"][0].name, L"carl");

  // Keys are exact: another letter case is another entry, sent as given.
  EXPECT_EQ(GetCachedUsers(text, caches.users, L"A.example"), 0);
  EXPECT_EQ(caches.users.size(), 2u);
  EXPECT_EQ(LastRequest().Value("domain"), "A.example");

  // A refusal leaves the entry, empty.
  server.SetReply("10415", StandInRefusalReply("1003"));
  EXPECT_EQ(GetCachedUsers(text, caches.users, L"a.example"), 2);
  EXPECT_EQ(text, "1003");
  EXPECT_TRUE(caches.users.at(L"a.example").empty());

  Script("14815", kNotMarkup);
  EXPECT_EQ(GetCachedDepartments(text, caches.departments, L"a.example"), 1);
  EXPECT_EQ(caches.departments.count(L"a.example"), 1u);
  Script("10515", kSuccess, StandInListElement("group", {{{"name", "staff"}}}));
  host.socket.Close();
  EXPECT_EQ(GetCachedGroups(text, caches.groups, L"*"), 0);
  EXPECT_EQ(caches.groups.at(L"*").size(), 1u);
}

// A domain and a mailbox read the same settings from the same elements: every shared
// setting is in both tables, numbers land whole and texts are cut to the same capacity.
TEST(RequestsSharedSettings, DomainAndMailboxReadThemAlike) {
  ReplyItem info;
  std::uint64_t n = 4000000000ull;
#define VELMORA_TEST_ELEMENT(type, name, cap)                                             \
  if constexpr (std::is_same_v<type, std::wstring>)                                       \
    info.emplace_back(#name, Repeat('x', 300));                                           \
  else                                                                                    \
    info.emplace_back(#name, std::to_string(sizeof(type) == 8 ? n++ * 3 : (n++ % 1000))); \
  EXPECT_TRUE(DomainFields().Find(#name)) << #name;                                       \
  EXPECT_TRUE(UserInfoFields().Find(#name)) << #name;
  VELMORA_SHARED_SETTINGS(VELMORA_TEST_ELEMENT)
#undef VELMORA_TEST_ELEMENT
  info.emplace_back("rights", "1011");  // read after the switches: it sets them again
  DomainRecord d;
  UserInfoRecord u;
  ReadRecord(d, DomainFields(), info);
  ReadRecord(u, UserInfoFields(), info);
#define VELMORA_TEST_SAME(type, name, cap) EXPECT_EQ(d.name, u.name) << #name;
  VELMORA_SHARED_SETTINGS(VELMORA_TEST_SAME)
#undef VELMORA_TEST_SAME
  EXPECT_EQ(d.mailstorepath.size(), SharedSettingCaps::kStorePathLen);
  EXPECT_EQ(u.autoarchive.size(), SharedSettingCaps::kAutoArchiveLen);
  EXPECT_EQ(d.senddomainlist.size(), 300u);  // no capacity
  EXPECT_EQ(u.mailquota, 4000000000ull * 3);
  EXPECT_EQ(u.pop3control, 1u);
  EXPECT_EQ(u.imapcontrol, 0u);
  EXPECT_EQ(d.netdiskcontrol, 1u);
  EXPECT_EQ(d.userstat, 0u);  // beyond the rights text
}
