// Every request function through every reply situation: what it returns, and
// that a list comes back empty whenever the reply was not read.
#include "RequestsFixture.h"

#include "admin/connection/DomainCaches.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/MonitorRequests.h"

#include <array>
#include <functional>

namespace {

using Outcomes = std::array<int, kScenarioCount>;
//                                 ok ref7 ref  nores trunc noreply local text noroot
constexpr Outcomes kErrorCode = {0, 7, 1, 1, 1, 1, 1, 1, 1};
constexpr Outcomes kPassFail = {0, 1, 1, 1, 1, 1, 1, 1, 1};
// The position in each table is the situation number that InEveryReplySituation uses as its index,
// and a value left out would be 0 and pass for success. Here 2 is a refusal, whether from the
// server or from a local answer, 3 is no reply at all and 1 is a reply that could not be used,
// while a reply without a result counts as success. The table also serves functions that return no
// list, such as GetLogFile.
constexpr Outcomes kList = {0, 2, 2, 0, 1, 3, 2, 1, 1};
// Differs from kList in one place: no reply gives 1 instead of 3, so callers of these functions
// cannot tell silence from an unusable reply.
constexpr Outcomes kReadOne = {0, 2, 2, 0, 1, 1, 2, 1, 1};
// Differs from kList only where the reply has no result: that is 1 here, not 0, so success has to
// be stated.
constexpr Outcomes kTextForm = {0, 2, 2, 1, 1, 3, 2, 1, 1};
constexpr Outcomes kDelete = {0, 7, 1, 0, 1, 1, 1, 1, 1};
// A truncated reply, plain text and a missing root give 3, the same as no reply, so 1 never occurs
// in this table.
constexpr Outcomes kMailQueue = {0, 2, 2, 0, 3, 3, 2, 3, 3};
// A refusal gives 1 rather than 2, and GetMainDomain has no parameter for handing back the refusal
// text. Silence still has its own value, 3.
constexpr Outcomes kMainDomain = {0, 1, 1, 0, 1, 3, 1, 1, 1};
// A refusal gives 0 just as success does, so the outcome alone does not show that the groups were
// read. The item check in the test tells the two apart: no items after a refusal, one after
// success.
constexpr Outcomes kUserGroups = {0, 0, 0, 0, 1, 1, 1, 1, 1};

// One row of the table. The name is also used as the test name, so it has to be unique and made of
// letters, digits or underscores.
struct Fn {
  const char* name;
  std::string code;
  std::string body;  // what a successful reply carries: one record or list item
  // Runs the function; items receives the size of its output list (-1: none).
  std::function<int(long& items)> call;
  Outcomes expect;
};

// Builds a list element with exactly one item that has one child, because the test expects a size
// of 1 after a reply that was read.
std::string List(const std::string& name, const std::string& tag, const std::string& value) {
  return StandInListElement(name, {{{tag, value}}});
}

// Adapter for functions without an output list. The request has already run when the body starts,
// since the outcome is an argument. The -1 makes the test skip the item check; 0 would claim an
// empty list and fail on success.
int none(long& items, int outcome) {
  items = -1;
  return outcome;
}

// What the functions work on; each case captures it.
struct Context {
  std::string text;
  DomainRecord domain;
  DomainAliasRecord alias;
  UserInfoRecord user;
  GroupRecord group;
  UserAliasRecord userAlias;
  DepartmentRecord department;
  DomainCaches caches;
  // The records carry ids and names because several functions return 1 without sending anything
  // when given an empty record, as RequestsGuardsSendNothing shows, and then the scripted reply
  // would not be reached.
  Context() {
    domain.domainid = 3;
    domain.domain = L"example.com";
    alias.domainid = 4;
    alias.domain = L"alias.example";
    user.userid = 9;
    user.name = L"anna";
    group.groupid = 2;
    group.name = L"staff";
    userAlias.userid = 5;
    userAlias.name = L"info";
    department.departmentid = 6;
    department.name = L"Sales";
  }
};

// Builds the rows in a fixed order, which is what a test parameter indexes: FnCount, the test and
// the name generator each build their own table and must agree on it. The lambdas hold c by
// reference, so the Context must outlive any row that is called.
std::vector<Fn> MakeFns(Context& c) {
  return {
      {"AddDomain", "10310", "", [&c](long& n) { return none(n, AddDomain(c.text, c.domain)); },
       kErrorCode},
      {"ModifyDomain", "10312", "",
       [&c](long& n) { return none(n, ModifyDomain(c.text, c.domain, L"old.example", false)); },
       kErrorCode},
      {"DeleteDomain", "10311", "",
       [&c](long& n) { return none(n, DeleteDomain(c.text, c.domain)); }, kDelete},
      {"GetDomain", "10313", "<info><domainid>3</domainid></info>\r\n",
       [&c](long& n) { return none(n, GetDomain(c.text, c.domain)); }, kReadOne},
      {"RecalculateDomain", "10314", "",
       [&c](long& n) { return none(n, RecalculateDomain(c.text)); }, kPassFail},
      {"GetDomains", "10315", List("domain", "domain", "a.example"),
       [&c](long& n) {
         std::vector<DomainRecord> v;
         int r = GetDomains(c.text, v);
         n = long(v.size());
         return r;
       },
       kList},
      {"GetDomainList", "10315", List("domain", "domain", "a.example"),
       [&c](long& n) {
         std::vector<std::wstring> v;
         int r = GetDomainList(c.text, v);
         n = long(v.size());
         return r;
       },
       kList},
      {"AddDomainAlias", "10610", "",
       [&c](long& n) { return none(n, AddDomainAlias(c.text, c.alias)); }, kErrorCode},
      {"DeleteDomainAlias", "10611", "",
       [&c](long& n) { return none(n, DeleteDomainAlias(c.text, c.alias)); }, kPassFail},
      {"GetDomainAliasList", "10615", List("domainalias", "domain", "b.example"),
       [&c](long& n) {
         std::vector<DomainAliasRecord> v;
         int r = GetDomainAliasList(c.text, v);
         n = long(v.size());
         return r;
       },
       kList},
      {"GetUserList", "10415", List("user", "name", "anna"),
       [&c](long& n) {
         std::vector<UserRecord> v;
         int r = GetUserList(c.text, v, L"example.com");
         n = long(v.size());
         return r;
       },
       kList},
      {"AddUser", "10410", "", [&c](long& n) { return none(n, AddUser(c.text, c.user, false)); },
       kErrorCode},
      {"ModifyUser", "10412", "",
       [&c](long& n) { return none(n, ModifyUser(c.text, c.user, false, false, 0, 0)); },
       kPassFail},
      {"DeleteUser", "10411", "", [&c](long& n) { return none(n, DeleteUser(c.text, c.user)); },
       kPassFail},
      {"ChangeUserMailHost", "10418", "",
       [&c](long& n) { return none(n, ChangeUserMailHost(c.text, c.user)); }, kPassFail},
      {"GetUser", "10413", "<info><name>anna</name></info>\r\n",
       [&c](long& n) {
         std::string status;
         return none(n, GetUser(c.text, c.user, status, 0));
       },
       kReadOne},
      {"SetUserGroups", "11912", "",
       [&c](long& n) { return none(n, SetUserGroups(c.text, L"anna", L"example.com", {c.group})); },
       kPassFail},
      {"GetUserGroups", "11915", RawItem({{"name", "staff"}}),
       [&c](long& n) {
         // The reply carries a bare item from RawItem, not a named list element as the other list
         // rows do.
         std::vector<GroupRecord> v;
         int r = GetUserGroups(c.text, L"anna", L"example.com", v);
         n = long(v.size());
         return r;
       },
       kUserGroups},
      {"GetNtUserList", "10419", List("ntuser", "name", "bob"),
       [&c](long& n) {
         std::vector<UserInfoRecord> v;
         int r = GetNtUserList(c.text, L"LDAP://dc", L"admin", L"pw", v);
         n = long(v.size());
         return r;
       },
       kList},
      {"AddGroup", "10510", "", [&c](long& n) { return none(n, AddGroup(c.text, c.group)); },
       kErrorCode},
      {"ModifyGroup", "10512", "",
       [&c](long& n) { return none(n, ModifyGroup(c.text, c.group, L"")); }, kErrorCode},
      {"DeleteGroup", "10511", "", [&c](long& n) { return none(n, DeleteGroup(c.text, c.group)); },
       kPassFail},
      {"SetGroupMembers", "11919", "",
       [&c](long& n) { return none(n, SetGroupMembers(c.text, L"staff", L"example.com", L"a;b")); },
       kPassFail},
      {"GetGroup", "10513", "<info><name>staff</name></info>\r\n",
       [&c](long& n) { return none(n, GetGroup(c.text, c.group)); }, kReadOne},
      {"GetGroupList", "10515", List("group", "name", "staff"),
       [&c](long& n) {
         std::vector<GroupRecord> v;
         int r = GetGroupList(c.text, v, L"example.com");
         n = long(v.size());
         return r;
       },
       kList},
      {"AddUserAlias", "10710", "",
       [&c](long& n) { return none(n, AddUserAlias(c.text, c.userAlias)); }, kErrorCode},
      {"ModifyUserAlias", "10712", "",
       [&c](long& n) { return none(n, ModifyUserAlias(c.text, c.userAlias, L"")); }, kErrorCode},
      {"DeleteUserAlias", "10711", "",
       [&c](long& n) { return none(n, DeleteUserAlias(c.text, c.userAlias)); }, kPassFail},
      {"GetUserAliasList", "10715", List("useralias", "name", "info"),
       [&c](long& n) {
         std::vector<UserAliasRecord> v;
         int r = GetUserAliasList(c.text, v, L"*");
         n = long(v.size());
         return r;
       },
       kList},
      {"AddDepartment", "14810", "",
       [&c](long& n) { return none(n, AddDepartment(c.text, c.department)); }, kErrorCode},
      {"ModifyDepartment", "14812", "",
       [&c](long& n) { return none(n, ModifyDepartment(c.text, c.department, L"")); }, kErrorCode},
      {"DeleteDepartment", "14811", "",
       [&c](long& n) { return none(n, DeleteDepartment(c.text, c.department)); }, kPassFail},
      {"GetDepartmentList", "14815", List("department", "name", "Sales"),
       [&c](long& n) {
         std::vector<DepartmentRecord> v;
         int r = GetDepartmentList(c.text, v, L"example.com");
         n = long(v.size());
         return r;
       },
       kList},
      {"GetCachedUsers", "10415", List("user", "name", "anna"),
       [&c](long& n) {
         int r = GetCachedUsers(c.text, c.caches.users, L"example.com");
         // at() throws if there is no entry, so a failed request must leave one too, with no users
         // in it. The cache lives through all situations of one test: success puts one user under
         // example.com, and the refusal that follows must send a new request and leave that entry
         // empty instead of answering from what is held.
         n = long(c.caches.users.at(L"example.com").size());
         return r;
       },
       kList},
      {"GetCachedGroups", "10515", List("group", "name", "staff"),
       [&c](long& n) {
         int r = GetCachedGroups(c.text, c.caches.groups, L"example.com");
         n = long(c.caches.groups.at(L"example.com").size());
         return r;
       },
       kList},
      {"GetCachedDepartments", "14815", List("department", "name", "Sales"),
       [&c](long& n) {
         int r = GetCachedDepartments(c.text, c.caches.departments, L"example.com");
         n = long(c.caches.departments.at(L"example.com").size());
         return r;
       },
       kList},
      {"GetLogFile", "11713", "<logdays>7</logdays>\r\n<content>line</content>\r\n",
       [&c](long& n) {
         std::wstring file = L"smtp.log", content;
         std::vector<std::wstring> files;
         int days = 0;
         return none(n, GetLogFile(c.text, L"20261226", file, content, files, days));
       },
       kList},
      {"EmptyLogFile", "11716", "",
       [&c](long& n) { return none(n, EmptyLogFile(c.text, L"smtp.log")); }, kTextForm},
      {"DeleteLogFile", "11711", "",
       [&c](long& n) { return none(n, DeleteLogFile(c.text, L"smtp.log")); }, kTextForm},
      {"GetMailQueue", "12015", List("mailqueue", "mailid", "Q1"),
       [&c](long& n) {
         std::vector<MailQueueRecord> v;
         int r = GetMailQueue(c.text, v);
         n = long(v.size());
         return r;
       },
       kMailQueue},
      {"GetQueuedMailRecipients", "12012", List("rcpt", "rcptto", "a@b.c"),
       [&c](long& n) {
         std::vector<MailRecipientRecord> v;
         int r = GetQueuedMailRecipients(c.text, L"Q1", v);
         n = long(v.size());
         return r;
       },
       kList},
      {"GetQueuedMailContent", "12013", "<content>Subject: hi</content>\r\n",
       [&c](long& n) {
         std::string content;
         return none(n, GetQueuedMailContent(c.text, L"Q1", content));
       },
       kList},
      {"DeleteQueuedMail", "12011", "", [&c](long& n) { return none(n, DeleteQueuedMail(L"Q1")); },
       kPassFail},
      {"ResendQueuedMail", "12017", "", [&c](long& n) { return none(n, ResendQueuedMail(L"Q1")); },
       kPassFail},
      {"ClearMailQueue", "12016", "", [&c](long& n) { return none(n, ClearMailQueue()); },
       kPassFail},
      {"GetSystemStatistics", "12115", "<stat><smtp>1</smtp></stat>\r\n",
       [&c](long& n) {
         std::string stat;
         return none(n, GetSystemStatistics(c.text, L"2026-12-26", stat));
       },
       kList},
      {"GetFlowStatistics", "12113", "<stat><smtp>1</smtp></stat>\r\n",
       [&c](long& n) {
         std::string stat;
         return none(n, GetFlowStatistics(c.text, 3, L"2026-12-26", 1, stat));
       },
       kList},
      {"GetDomainStatistics", "13713", List("stat", "name", "anna"),
       [&c](long& n) {
         std::vector<DomainStatRecord> v;
         int r = GetDomainStatistics(c.text, L"example.com", L"2026-12-01", L"2026-12-26", v);
         n = long(v.size());
         return r;
       },
       kList},
      {"GetSessions", "13813", List("stat", "uid", "s1"),
       [&c](long& n) {
         std::vector<SessionRecord> v;
         int r = GetSessions(c.text, true, v);
         n = long(v.size());
         return r;
       },
       kList},
      {"GetMainDomain", "12213", "<maindomain>example.com</maindomain>\r\n",
       [&c](long& n) {
         std::string main;
         return none(n, GetMainDomain(main));
       },
       kMainDomain},
      {"SetServerLanguage", "12314", "",
       [&c](long& n) { return none(n, SetServerLanguage(c.text, L"english")); }, kTextForm},
  };
}

// Gives the parameter range its end, so a row added to MakeFns becomes a test without a number to
// update. The table is built only to be counted; its lambdas are not run.
int FnCount() {
  static Context c;
  static const int n = int(MakeFns(c).size());
  return n;
}

}  // namespace

// The parameter is a row index, not the row itself, because a row is bound to a Context and each
// test makes its own.
class RequestsOutcome : public RequestsTest, public testing::WithParamInterface<int> {};

TEST_P(RequestsOutcome, InEveryReplySituation) {
  Context c;
  // Copies the row out, as the table is a temporary that is gone after this line. The lambda in
  // the copy still refers to c, which lives to the end of the test.
  const Fn fn = MakeFns(c)[GetParam()];
  std::string& text = c.text;
  for (int s = 0; s < kScenarioCount; ++s) {
    SCOPED_TRACE(std::string(fn.name) + ", " + ScenarioName(s));
    Script(fn.code, s, fn.body);
    // Each situation on a connection of its own: a peer that closed the last
    // one would otherwise swallow the next request.
    host.socket.Close();
    // Two refusals in a row both leave "failure", so without this a call that did not set the text
    // would pass on what the one before it left.
    text.clear();
    const std::size_t before = server.RequestCount();
    long items = -1;
    EXPECT_EQ(fn.call(items), fn.expect[s]);
    // At least one request must go out in each situation, the local answer included. More than one
    // would pass, as long as the last carries the expected code.
    EXPECT_GT(server.RequestCount(), before);
    EXPECT_EQ(LastRequest().code, fn.code);
    // For example, GetMailQueue must return 3 with 0 items for a truncated reply, but 0 with its 1
    // item for a reply that has no result.
    if (items >= 0) {
      // A list is filled only from a reply that was read.
      EXPECT_EQ(items, s == kSuccess || s == kNoResult ? 1 : 0);
    }
    if (fn.expect[s] == 2) {
      // A refusal hands its text back for the message box.
      EXPECT_EQ(text, s == kLocalAnswer ? "1007" : "failure");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestsOutcome, testing::Range(0, FnCount()),
                         [](const testing::TestParamInfo<int>& info) {
                           // Both are built once and kept, since the generator runs for each
                           // parameter. names is declared first because the rows refer to it.
                           static Context names;
                           static const std::vector<Fn> fns = MakeFns(names);
                           return std::string(fns[info.param].name);
                         });

// Calls made with empty records or names must return 1 on their own. That 1 is also what these
// functions return for some failed exchanges, so the request count is what proves that nothing was
// sent.
TEST_F(RequestsTest, RequestsGuardsSendNothing) {
  std::string text;
  const std::size_t before = server.RequestCount();
  DomainRecord domain;
  DomainAliasRecord alias;
  UserInfoRecord user;
  GroupRecord group;
  UserAliasRecord userAlias;
  DepartmentRecord department;
  std::vector<GroupRecord> groups;
  // GetLogFile gets an empty name and an empty date below. With a name and no date the request
  // does go out, as the log tests show.
  std::wstring empty, content;
  std::vector<std::wstring> files;
  int days = 0;
  std::string status, bytes;
  // The calls run here, in the order listed, while the array is being filled and before any
  // outcome is checked. The one count comparison after the loop therefore covers them all.
  const std::pair<const char*, int> guarded[] = {
      {"DeleteDomain", DeleteDomain(text, domain)},
      {"GetDomain", GetDomain(text, domain)},
      {"DeleteDomainAlias", DeleteDomainAlias(text, alias)},
      {"DeleteUser", DeleteUser(text, user)},
      {"ChangeUserMailHost", ChangeUserMailHost(text, user)},
      {"GetUser", GetUser(text, user, status, 0)},
      {"SetUserGroups", SetUserGroups(text, L"", L"example.com", groups)},
      {"GetUserGroups", GetUserGroups(text, L"", L"example.com", groups)},
      {"DeleteGroup", DeleteGroup(text, group)},
      {"GetGroup", GetGroup(text, group)},
      {"SetGroupMembers (no name)", SetGroupMembers(text, L"", L"example.com", L"a")},
      {"SetGroupMembers (no members)", SetGroupMembers(text, L"staff", L"example.com", L"")},
      {"DeleteUserAlias", DeleteUserAlias(text, userAlias)},
      {"DeleteDepartment", DeleteDepartment(text, department)},
      {"GetLogFile", GetLogFile(text, L"", empty, content, files, days)},
      {"EmptyLogFile", EmptyLogFile(text, L"")},
      {"DeleteLogFile", DeleteLogFile(text, L"")},
      {"GetQueuedMailContent", GetQueuedMailContent(text, L"", bytes)},
      {"DeleteQueuedMail", DeleteQueuedMail(L"")},
      {"ResendQueuedMail", ResendQueuedMail(L"")},
      {"SetServerLanguage", SetServerLanguage(text, L"")},
  };
  for (const auto& [name, outcome] : guarded) EXPECT_EQ(outcome, 1) << name;
  EXPECT_EQ(server.RequestCount(), before);
  EXPECT_TRUE(text.empty());

  // The recipients of a queued mail are asked for whatever the id.
  std::vector<MailRecipientRecord> recipients;
  // The list element has no items, so the 0 comes from the successful exchange alone. The exact
  // before + 1 also confirms that the guarded calls sent nothing.
  Script("12012", kSuccess, StandInListElement("rcpt", {}));
  EXPECT_EQ(GetQueuedMailRecipients(text, L"", recipients), 0);
  EXPECT_EQ(server.RequestCount(), before + 1);
}
