// The list and record families of the demo through the request functions: what one run
// changes is read back by a fresh handler set over the same folder, as after a restart.
#include "DemoFixture.h"

#include "admin/connection/CertRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/connection/Pop3Requests.h"
#include "admin/connection/PublicRequests.h"
#include "admin/connection/RuleRequests.h"
#include "admin/connection/SecurityRequests.h"
#include "admin/mailboxes/MailboxPages.h"
#include "maildata/AdminUser.h"

#include <algorithm>
#include <map>

namespace {

class DemoListsTest : public DemoTest {
 protected:
  static std::vector<std::wstring> AdminNames() {
    std::string result;
    std::vector<AdministratorRecord> rows;
    EXPECT_EQ(GetAdministrators(result, rows), kListRead) << result;
    std::vector<std::wstring> names;
    for (const auto& r : rows) names.push_back(r.username);
    return names;
  }
};

// The accounts are those of data/adminuser.cfg, and the login checks what the view changed.
TEST_F(DemoListsTest, AdministratorsAreTheAccountFile) {
  EXPECT_EQ(AdminNames(), std::vector<std::wstring>{L"admin"});
  std::string result;
  AdministratorAccount ops;
  ops.username = L"Ops";
  ops.password = L"Ops-Pass-7";
  ops.description = L"night shift";
  ASSERT_EQ(AddAdministrator(result, ops), kTextSuccess) << result;
  EXPECT_EQ(AddAdministrator(result, ops), kTextRefused) << "a taken name";
  EXPECT_TRUE(CAdminUser(true).Exists("ops"));

  AdministratorAccount read;
  ASSERT_EQ(ReadAdministrator(result, L"ops", read), kRecordRead) << result;
  EXPECT_EQ(read.description, L"night shift");
  EXPECT_EQ(read.password.find(L"Ops-Pass-7"), std::wstring::npos) << "only the stored form";
  // Sent back unchanged, the stored form keeps the password.
  read.description = L"day shift";
  ASSERT_EQ(ModifyAdministrator(result, read), kTextSuccess) << result;

  CBlockSocket other{30, true};
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, other));
  std::string session;
  EXPECT_TRUE(FindReplyElement(Login(other, "ops", "Ops-Pass-7"), "session", session));
  other.Close();

  // The own password: the old one must match.
  EXPECT_EQ(ChangeOwnPassword(result, L"ops", L"wrong", L"New-Pass-8"), kTextRefused);
  ASSERT_EQ(ChangeOwnPassword(result, L"ops", L"Ops-Pass-7", L"New-Pass-8"), kTextSuccess);

  Restart();
  const auto names = AdminNames();
  EXPECT_EQ(names, (std::vector<std::wstring>{L"admin", L"ops"}));
  ASSERT_EQ(ReadAdministrator(result, L"ops", read), kRecordRead);
  EXPECT_EQ(read.description, L"day shift");
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, other));
  EXPECT_EQ(Result(Login(other, "ops", "Ops-Pass-7")), "1005");
  other.Close();
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, other));
  EXPECT_TRUE(FindReplyElement(Login(other, "ops", "New-Pass-8"), "session", session));
  other.Close();

  ASSERT_EQ(DeleteAdministrators(result, {L"ops"}), kTextSuccess);
  EXPECT_FALSE(CAdminUser(true).Exists("ops"));
}

// Records of the demo table: a POP3 account, a scheduled task and a rule, each after a restart.
TEST_F(DemoListsTest, RecordsStayAcrossRestart) {
  std::string result;
  Pop3Account account = NewPop3Account();
  account.host = L"pop.remote.example.net";
  account.port = L"110";
  account.username = L"collector";
  account.password = L"Remote-1";
  account.deliveryaddr = L"postmaster";
  ASSERT_EQ(AddPop3Account(result, Pop3Body(account, false)), kTextSuccess) << result;

  ASSERT_EQ(AddScheduleTask(result, ElementLine(L"name", L"Nightly backup") +
                                        ElementLine(L"enable", L"1") +
                                        ElementLine(L"action", L"2")),
            kTextSuccess)
      << result;

  const RuleKind& kind = MonitorRuleKind();
  ASSERT_EQ(SendRuleRequest(kind, kRuleAdd,
                            RuleIdElement(kind, 1798000000) + L"\r\n" +
                                ElementLine(L"name", L"Watch sales") +
                                ElementLine(L"mailbox", L"postmaster"),
                            result),
            ReplyState::Success)
      << result;

  Restart();
  std::vector<Pop3AccountRecord> pop3;
  std::string whole;
  ASSERT_EQ(GetPop3Accounts(result, pop3, whole), kListRead) << result;
  ASSERT_EQ(pop3.size(), 1u);
  EXPECT_EQ(pop3[0].host, L"pop.remote.example.net");
  EXPECT_EQ(pop3[0].username, L"collector");
  std::string reply;
  ASSERT_EQ(ReadPop3Account(result, pop3[0].pop3id, reply), kRecordRead);
  Pop3Account loaded;
  LoadPop3Reply(reply, loaded);
  EXPECT_EQ(loaded.password, L"Remote-1");

  std::vector<ScheduleTaskRecord> tasks;
  ASSERT_EQ(GetScheduleTasks(result, tasks), kListRead) << result;
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].name, L"Nightly backup");
  EXPECT_EQ(tasks[0].action, 2);

  std::vector<MailRuleRecord> rules;
  ASSERT_EQ(GetMailRules(kind, result, rules), kListRead) << result;
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].id, 1798000000u);
  EXPECT_EQ(rules[0].name, L"Watch sales");
  EXPECT_EQ(GetMailRules(SignRuleKind(), result, rules), kListRead);
  EXPECT_TRUE(rules.empty()) << "each rule module keeps its own";

  // A deletion is kept too.
  ASSERT_EQ(DeletePop3Accounts(result, {pop3[0].pop3id}), kTextSuccess);
  Restart();
  ASSERT_EQ(GetPop3Accounts(result, pop3, whole), kListRead);
  EXPECT_TRUE(pop3.empty());
}

// Public folders, public contacts and certificates after a restart; a new contact never
// takes the dn of one kept from before.
TEST_F(DemoListsTest, PublicEntriesAndCertificatesStayAcrossRestart) {
  std::string result, reply;
  PubMailboxRecord folder;
  folder.name = L"Support";
  folder.maxcount = 500;
  folder.readlist = L"postmaster";
  ASSERT_EQ(AddPubMailbox(result, folder), kPublicDone) << result;
  ContactRecord first;
  first.type = kOutsideContact;
  first.cn = L"Remote Partner";
  first.mail = L"partner@remote.example.org";
  ASSERT_EQ(AddContact(result, first), kPublicDone) << result;
  ASSERT_FALSE(first.dn.empty());
  NewCertRecord cert;
  cert.cn = L"mail.example.org";
  cert.org = L"Example";
  cert.country = L"DE";
  cert.state = L"Hessen";
  cert.city = L"Kassel";
  cert.unit = L"Mail";
  cert.email = L"hostmaster@example.org";
  cert.expire = 1830000000;
  ASSERT_EQ(SendCertRequest(result, CertCommandText(10, NewCertBody(cert, true)), reply),
            kTextSuccess)
      << result;

  Restart();
  std::vector<PubMailboxRecord> folders;
  ASSERT_EQ(GetPubMailboxList(result,
                              [&](const ItemChildren& c) {
                                PubMailboxRecord r;
                                ReadPubMailboxFields(c, r);
                                folders.push_back(r);
                              }),
            kPublicDone);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], folder);

  ContactRecord second;
  second.type = kOutsideContact;
  second.cn = L"Second Partner";
  ASSERT_EQ(AddContact(result, second), kPublicDone) << result;
  EXPECT_NE(second.dn, first.dn);
  std::vector<ContactRecord> contacts;
  ASSERT_EQ(GetContactList(result, [&](ContactRecord&& c) { contacts.push_back(std::move(c)); }),
            kPublicDone);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].mail, L"partner@remote.example.org");

  std::vector<CertRecord> certs;
  ASSERT_EQ(GetCertificates(result, certs), kListRead) << result;
  ASSERT_EQ(certs.size(), 1u);
  EXPECT_EQ(certs[0].name, L"mail.example.org");
  EXPECT_TRUE(IsCertificateType(certs[0].type));
  // the subject names every field typed; the expiry is a date, as a server writes it
  EXPECT_EQ(certs[0].subject,
            L"/C=DE/ST=Hessen/L=Kassel/O=Example/OU=Mail/CN=mail.example.org"
            L"/emailAddress=hostmaster@example.org");
  EXPECT_EQ(certs[0].issuer, certs[0].subject);
  EXPECT_EQ(certs[0].expire, L"Dec 28 13:20:00 2027 GMT");
}

// An entry of a mailbox (type 0) is listed with the account it belongs to, as the view files
// it by that account's domain: the name alone in the primary domain, name@domain in another.
// Entries added on the contact sheet and by the import send none.
TEST_F(DemoListsTest, MailboxContactsAreListedWithTheirAccount) {
  {
    CDomainDB store;
    DomainRow row;
    row.domain = "branch.example";
    if (!store.GetDomain(row.domain, row)) {
      ASSERT_EQ(store.InsertDomain(row), 0);
    }
  }
  std::string result;
  ContactRecord sheet;  // as the sheet and the view send it: an empty uid
  sheet.cn = L"Dora Diaz";
  sheet.mail = L"dora@Branch.example;dd@example.org";
  ASSERT_EQ(AddContact(result, sheet), kPublicDone) << result;
  ContactRecord primary;
  primary.cn = L"Paul Park";
  primary.mail = L"paul@example.org";
  ASSERT_EQ(AddContact(result, primary), kPublicDone) << result;
  ContactRecord outside;
  outside.type = kOutsideContact;
  outside.cn = L"Olga Out";
  outside.mail = L"olga@elsewhere.example";
  ASSERT_EQ(AddContact(result, outside), kPublicDone) << result;
  // the import's item: no dn and no uid at all
  ASSERT_EQ(Result(SendRequest(MakeContactCommand(10, L"<item><cn>erik</cn><type>0</type><sn>Erik"
                                                      L"</sn><mail>erik@branch.example</mail>"
                                                      L"</item>"),
                               nullptr, 120)),
            "success");
  auto uids = [] {
    std::map<std::wstring, std::wstring> out;
    std::string result;
    EXPECT_EQ(GetContactList(result, [&](ContactRecord&& c) { out[c.cn] = c.uid; }), kPublicDone);
    return out;
  };
  for (int pass = 0; pass < 2; ++pass) {
    const auto listed = uids();
    ASSERT_EQ(listed.count(L"Dora Diaz"), 1u);
    EXPECT_EQ(listed.at(L"Dora Diaz"), L"dora@branch.example") << pass;
    EXPECT_EQ(listed.at(L"Paul Park"), L"paul") << pass;
    EXPECT_EQ(listed.at(L"erik"), L"erik@branch.example") << pass;
    EXPECT_EQ(listed.at(L"Olga Out"), L"") << pass;
    Restart();
  }
}

std::string Element(const std::string& reply, const char* name) {
  std::string value;
  FindReplyElement(reply, name, value);
  return value;
}

// The counts are the store's; the queue, sessions and logs hold the demo data written at the
// first start, and what the views change in them stays.
TEST_F(DemoListsTest, SystemInformationAndSeededMonitoring) {
  std::string reply = SendRequest(MakeCommand(196, 15), nullptr, 30);
  EXPECT_EQ(Element(reply, "havedomaincount"), "1");
  EXPECT_EQ(Element(reply, "haveusercount"), "1");
  {
    UserRow user;
    user.name = "anna";
    user.password = "Anna-Pass-1";
    CMailUserDB users;
    ASSERT_EQ(users.InsertUser(user), 0);
    DomainRow domain;
    domain.domain = "second.example";
    CDomainDB domains;
    ASSERT_EQ(domains.InsertDomain(domain), 0);
  }
  reply = SendRequest(MakeCommand(196, 15), nullptr, 30);
  EXPECT_EQ(Element(reply, "havedomaincount"), "2");
  EXPECT_EQ(Element(reply, "haveusercount"), "2");

  std::string error;
  std::vector<MailQueueRecord> queue;
  ASSERT_EQ(GetMailQueue(error, queue), kListRead) << error;
  ASSERT_EQ(queue.size(), 4u);
  std::string content;
  ASSERT_EQ(GetQueuedMailContent(error, queue[0].mailid, content), kTextSuccess);
  EXPECT_NE(content.find("Subject: Demo data"), std::string::npos) << content;
  std::vector<MailRecipientRecord> recipients;
  ASSERT_EQ(GetQueuedMailRecipients(error, queue[0].mailid, recipients), kListRead);
  EXPECT_EQ(recipients.size(), 1u);

  std::vector<SessionRecord> sessions;
  ASSERT_EQ(GetSessions(error, false, sessions), kListRead) << error;
  EXPECT_EQ(sessions.size(), 3u);
  ASSERT_EQ(GetSessions(error, true, sessions), kListRead) << error;
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].service, L"webmail");

  std::wstring file = L"smtp.log", text;
  std::vector<std::wstring> files;
  int days = 0;
  ASSERT_EQ(GetLogFile(error, L"", file, text, files, days), kTextSuccess) << error;
  EXPECT_NE(text.find(L"demo data"), std::wstring::npos);
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(days, 30);
  for (const wchar_t* other : {L"admin.log", L"webmailssl.log", L"ftpssl.log", L"system.log"}) {
    std::wstring name = other, body;
    EXPECT_EQ(GetLogFile(error, L"", name, body, files, days), kTextSuccess) << error;
    EXPECT_FALSE(body.empty());
  }

  std::string stats;
  ASSERT_EQ(GetSystemStatistics(error, L"", stats), kListRead);
  EXPECT_NE(stats.find("<smtp>"), std::string::npos);

  ASSERT_EQ(DeleteQueuedMail(queue[0].mailid), kPassed);
  ASSERT_EQ(EmptyLogFile(error, L"smtp.log"), kTextSuccess);
  Restart();
  ASSERT_EQ(GetMailQueue(error, queue), kListRead);
  EXPECT_EQ(queue.size(), 3u) << "the deletion stays; the demo data is not written again";
  file = L"smtp.log";
  ASSERT_EQ(GetLogFile(error, L"", file, text, files, days), kTextSuccess);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(Element(SendRequest(MakeCommand(196, 15), nullptr, 30), "haveusercount"), "2");
}

// Select... on the mailbox sheet sends the department as "name:id": the mailbox moves into
// that department and no second one is made.
TEST_F(DemoListsTest, MailboxMovedIntoADepartmentLandsInIt) {
  std::string result, status;
  DepartmentRecord eng;
  eng.name = L"Engineering";
  eng.domain = L"*";
  ASSERT_EQ(AddDepartment(result, eng), 0) << result;
  UserInfoRecord box;
  box.name = std::wstring(kFirstMailbox, kFirstMailbox + strlen(kFirstMailbox));
  ASSERT_EQ(GetUser(result, box, status, 0), 0) << result;
  box.department = DepartmentElement(L"Engineering", eng.departmentid);
  ASSERT_EQ(ModifyUser(result, box, false, false, box.mailquota, box.ftpquota), 0) << result;

  std::vector<DepartmentRecord> departments;
  ASSERT_EQ(GetDepartmentList(result, departments, L"*"), kListRead) << result;
  ASSERT_EQ(departments.size(), 1u);
  EXPECT_EQ(departments[0].name, L"Engineering");
  CMailUserDB users;
  UserRow row;
  ASSERT_TRUE(users.GetUser(kFirstMailbox, "", row));
  EXPECT_EQ(row.department, std::to_string(eng.departmentid));
}

// A request naming no number where the stand-in reads one is refused, and the demo answers on.
// A rule is found by its id: an add under an id already held is refused, so that a delete
// or change of one never reaches another rule.
TEST_F(DemoListsTest, ARuleIdIsHeldOnce) {
  std::string result;
  const RuleKind& kind = SignRuleKind();
  auto add = [&](const wchar_t* name) {
    return SendRuleRequest(kind, kRuleAdd,
                           RuleIdElement(kind, 1798000123) + L"\r\n" + ElementLine(L"name", name),
                           result);
  };
  ASSERT_EQ(add(L"First"), ReplyState::Success) << result;
  EXPECT_EQ(add(L"Second"), ReplyState::Refused);
  EXPECT_EQ(result, "1013");
  std::vector<MailRuleRecord> rules;
  ASSERT_EQ(GetMailRules(kind, result, rules), kListRead) << result;
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].name, L"First");
  ASSERT_EQ(SendRuleRequest(kind, kRuleDelete, RuleIdElement(kind, 1798000123) + L"\r\n", result),
            ReplyState::Success);
}

TEST_F(DemoListsTest, UnreadableIdsAreRefused) {
  std::string reply = SendRequest(MakeCommand(140, 17, ElementLine(L"msg", L"x;y")), nullptr, 30);
  EXPECT_EQ(Result(reply), "failure");
  std::string error;
  std::vector<SessionRecord> sessions;
  EXPECT_EQ(GetSessions(error, false, sessions), kListRead);
}

}  // namespace
