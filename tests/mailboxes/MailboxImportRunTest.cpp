// Adding imported mailboxes against the stand-in server: the result texts, usage carried from
// line to line, the defaults and copies from the domain, the password modes, the migration
// form, the exact add request, the "everyone" updates and the directory accounts.
#include <regex>
#include <set>

#include "admin/connection/MailboxRequests.h"
#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/mailboxes/MailboxImportRun.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "tests/mailboxes/MailboxFixture.h"

namespace {

// With everyone left at 1, successful imports are gathered for the domain's "everyone" group; 0
// turns that off. The limits stay unset, and tests that need a limit set it themselves.
DomainRecord Domain(const std::wstring& name, std::uint32_t everyone = 1) {
  DomainRecord d;
  d.domain = name;
  d.everyonegroup = everyone;
  return d;
}

class MailboxImportRunTest : public MailboxFixture {
 protected:
  void SetUp() override {
    // The base setup creates state, so it has to run before domains are added. The frame opened
    // last supplies the logged-in connection that the import sends its requests over.
    MailboxFixture::SetUp();
    state->AddDomain({"example.com", 1, "", 0, 0, 0});
    state->AddDomain({"other.org", 0, "", 0, 0, 0});
    OpenFrame();
  }
  // The keys name the columns of a line in order, so the values passed to ImportLine are matched
  // by position. The default domain completes an address without "@", and the fixed password is
  // used in mode 0 when the line has none of its own.
  FileImportSettings Keys(std::vector<std::wstring> keys) {
    FileImportSettings s;
    s.defaultDomain = L"other.org";
    s.keys = std::move(keys);
    s.fixedPassword = L"Fixed1";
    return s;
  }
  // The run over these domains, its passwords numbered.
  CMailboxImportRun Run(std::vector<DomainRecord> domains) {
    // The second argument is the primary domain. Replacing the password source makes results
    // predictable: the counter lives in the lambda, so each run starts again at gen1.
    CMailboxImportRun run(std::move(domains), L"example.com");
    run.m_makePassword = [n = 0]() mutable { return L"gen" + std::to_wstring(++n); };
    return run;
  }
  StandInRequest LastAdd() {
    auto adds = state->Handled("10410");
    EXPECT_FALSE(adds.empty());
    // With no add request the check above fails and an empty request is returned, since back() on
    // an empty list is undefined.
    return adds.empty() ? StandInRequest() : adds.back();
  }
};

TEST_F(MailboxImportRunTest, ResultTexts) {
  struct Case {
    const char* what;
    std::vector<std::wstring> values;
    int text;
    std::wstring address;
    std::optional<int> serverCode = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"added", {L"Anna"}, kStrMbxImportSuccess, L"anna@other.org"},
      {"empty value: empty name", {L""}, kStrMbxImportInvalidAddress, L"@other.org"},
      {"line ends before the column", {}, kStrMbxImportInvalidAddress, L""},
      {"bad local part", {L"a b@other.org"}, kStrMbxImportInvalidAddress, L"a b@other.org"},
      {"bad domain", {L"a@bad..org"}, kStrMbxImportInvalidAddress, L"a@bad..org"},
      {"trailing dot", {L"a@other.org."}, kStrMbxImportInvalidAddress, L"a@other.org."},
      {"name over 64", {std::wstring(65, L'n')}, kStrMbxImportInvalidAddress,
       std::wstring(65, L'n') + L"@other.org"},
      {"domain not listed", {L"a@third.org"}, kStrMbxImportFailed, L"a@third.org"},
      {"domain over 68 looked up whole",
       {L"a@" + std::wstring(40, L'd') + L"." + std::wstring(30, L'e') + L".org"}, kStrMbxImportFailed,
       L"a@" + std::wstring(40, L'd') + L"." + std::wstring(30, L'e') + L".org"},
      {"bad date", {L"b2", L"2024/13/01"}, kStrMbxImportFailed, L"b2@other.org"},
      {"short date", {L"b3", L"2024"}, kStrMbxImportFailed, L"b3@other.org"},
  };
  // A new run for each case keeps usage and gathered members from leaking into the next.
  for (const Case& c : cases) {
    CMailboxImportRun run = Run({Domain(L"other.org")});
    std::wstring address;
    EXPECT_EQ(run.ImportLine(Keys({L"mailbox", L"createtime"}), c.values, address), c.text)
        << c.what;
    EXPECT_EQ(address, c.address) << c.what;
  }
  EXPECT_EQ(state->Handled("10410").size(), 1u);  // only the first reached the server
  // the server's answers
  const std::pair<int, int> codes[] = {{2, kStrMbxImportExists},   {3, kStrMbxImportExists},
                                       {4, kStrMbxImportExists},   {102, kStrMbxImportExists},
                                       {103, kStrMbxImportExists}, {104, kStrMbxImportExists},
                                       {-1, kStrMbxImportQuotaReached}, {1, kStrMbxImportFailed},
                                       {7, kStrMbxImportFailed}};
  // Codes 2, 3, 4, 102, 103 and 104 are reported as an existing mailbox and -1 as a reached quota;
  // 1 and 7 stand for the codes that are plain failures.
  for (auto [code, text] : codes) {
    state->RefuseAddWith([code = code](const StandInRequest&) { return code; });
    CMailboxImportRun run = Run({Domain(L"other.org")});
    std::wstring address;
    // Adding 10 gives each code its own mailbox name: -1 makes c9 and 104 makes c114.
    EXPECT_EQ(run.ImportLine(Keys({L"mailbox"}), {L"c" + std::to_wstring(code + 10)}, address),
              text)
        << code;
    // A refused mailbox must not be gathered for the "everyone" group, or the later update would
    // name a member that was not created.
    EXPECT_TRUE(run.EveryoneMembers().empty());
  }
  state->RefuseAddWith(nullptr);
  // Here -1 means that no reply comes at all. The result is a plain failure, unlike the answer
  // code -1 above, which means a reached quota.
  state->RefuseAll("10410", -1);  // no reply
  CMailboxImportRun run = Run({Domain(L"other.org")});
  std::wstring address;
  EXPECT_EQ(run.ImportLine(Keys({L"mailbox"}), {L"d"}, address), kStrMbxImportFailed);
}

// The run keeps its own copy of the domain records and books each success there, so a limit can be
// reached in the middle of a file without asking the server again.
TEST_F(MailboxImportRunTest, UsageCarriesToTheNextLine) {
  DomainRecord d = Domain(L"other.org");
  d.mailboxtotal = 2;
  d.usedmailboxtotal = 1;
  CMailboxImportRun run = Run({d});
  std::wstring a;
  // One of two places is taken. The first line fills the second place and the next line is refused
  // by the count.
  EXPECT_EQ(run.ImportLine(Keys({L"mailbox"}), {L"one"}, a), kStrMbxImportSuccess);
  EXPECT_EQ(run.ImportLine(Keys({L"mailbox"}), {L"two"}, a), kStrMbxImportCountReached);
  EXPECT_EQ(run.Domains()[0].usedmailboxtotal, 2u);

  // storage: kilobytes of the quota against what is left; the domain's default quota counts
  d = Domain(L"other.org");
  // The first line books 1024 KB of mail, 1000 + 1024 = 2024, and 50 KB of netdisk, 40 + 50 = 90.
  // A netdisk that does not fit is switched off for that mailbox, whereas a mail quota that does
  // not fit refuses the whole line.
  d.mailboxstorage = 4000;
  d.usedmailboxstorage = 1000;
  d.mailquota = 1024 * 1024;  // 1024 KB
  d.netdiskcontrol = 1;
  d.netdiskstorage = 100;
  d.usednetdiskstorage = 40;
  d.ftpquota = 50 * 1024;
  CMailboxImportRun storage = Run({d});
  EXPECT_EQ(storage.ImportLine(Keys({L"mailbox"}), {L"s1"}, a), kStrMbxImportSuccess);
  EXPECT_EQ(storage.Domains()[0].usedmailboxstorage, 2024u);
  EXPECT_EQ(storage.Domains()[0].usednetdiskstorage, 90u);
  EXPECT_EQ(LastAdd().Value("netdiskcontrol"), "1");
  // the next one keeps no network disk (50 + 90 > 100); its quota still fits (1024 + 2024)
  EXPECT_EQ(storage.ImportLine(Keys({L"mailbox"}), {L"s2"}, a), kStrMbxImportSuccess);
  EXPECT_EQ(LastAdd().Value("netdiskcontrol"), "0");
  EXPECT_EQ(storage.Domains()[0].usednetdiskstorage, 90u);
  // After s2 the usage is 3048 KB, so another 1024 would make 4072 of 4000. The refusal books
  // nothing.
  EXPECT_EQ(storage.ImportLine(Keys({L"mailbox"}), {L"s3"}, a), kStrMbxImportQuotaReached);
  // a quota of the line's own, in bytes
  EXPECT_EQ(storage.ImportLine(Keys({L"mailbox", L"mailquota"}), {L"s4", L"1024"}, a),
            kStrMbxImportSuccess);
  // The line's 1024 bytes replace the domain's default and count as 1 KB: 3048 + 1 = 3049.
  EXPECT_EQ(storage.Domains()[0].usedmailboxstorage, 3049u);
}

// Checks where each value of an add request comes from: the line's cell if it holds something
// usable, otherwise the domain's default, otherwise 0 or empty.
TEST_F(MailboxImportRunTest, ValuesFromTheLineAndTheDomain) {
  DomainRecord d = Domain(L"other.org");
  d.mailquota = 5000;
  d.mailcount = 6;
  d.ftpquota = 7000;
  d.ftpcount = 8;
  d.expiretime = 1900000000;
  d.pwdencrypt = 3;
  d.publicuserinfo = 1;
  d.senddomainlist = L"s.org";
  d.recvcontrol = 2;
  d.twiceauth = 1;
  d.remotesize = 9;
  CMailboxImportRun run = Run({d});
  const FileImportSettings s =
      Keys({L"mailbox", L"status", L"authtype", L"mailquota", L"mailcount", L"ftpquota",
            L"ftpcount", L"createtime", L"expiretime", L"fullname", L"address"});
  struct Case {
    std::vector<std::wstring> values;
    StandInFields expect;
  };
  // An empty cell, a missing cell and a 0 all fall back to the domain, so a1 with mailcount "0"
  // gets 6. Status words match in any case, and a word outside the known ones, here "paused",
  // gives 0. A number is read from its leading digits, "3x" as 3. Dates may be separated by slash,
  // hyphen or dot. Text keeps its outer spaces but is cut at 128 characters.
  const Case cases[] = {
      {{L"a1", L"Disabled", L"3x", L"", L"0"},
       {{"status", "1"}, {"authtype", "3"}, {"mailquota", "5000"}, {"mailcount", "6"},
        {"ftpquota", "7000"}, {"ftpcount", "8"}, {"createtime", "0"}, {"expiretime", "1900000000"},
        {"pwdencrypt", "3"}, {"publicinfo", "1"}, {"senddomainlist", "s.org"},
        {"recvcontrol", "2"}, {"twiceauth", "1"}, {"remotesize", "9"}, {"spamdealing", "0"}}},
      {{L"a2", L"PENDING", L"", L"11", L"12", L"13", L"14", L"2024/03/05", L"2025-01-02"},
       {{"status", "2"}, {"authtype", "0"}, {"mailquota", "11"}, {"mailcount", "12"},
        {"ftpquota", "13"}, {"ftpcount", "14"}, {"createtime", "1709596800"},
        {"expiretime", "1735776000"}}},
      {{L"a3", L"paused", L"", L"", L"", L"", L"", L"", L"2025.01.02", L" Ann ", L"1 Main St"},
       {{"status", "0"}, {"expiretime", "1735776000"}, {"fullname", " Ann "},
        {"homeaddress", "1 Main St"}}},
      {{L"a4", L"", L"", L"", L"", L"", L"", L"", L"", std::wstring(130, L'f')},
       {{"fullname", std::string(128, 'f')}}},
      // a 0 expiry is none: the domain's
      {{L"a5", L"", L"", L"", L"", L"", L"", L"", L"0"}, {{"expiretime", "1900000000"}}},
  };
  for (const Case& c : cases) {
    std::wstring a;
    ASSERT_EQ(run.ImportLine(s, c.values, a), kStrMbxImportSuccess) << a;
    StandInRequest r = LastAdd();
    // Only the elements listed for the case are compared; the full request is checked in
    // ExactAddRequestOfOneLine.
    for (auto& [k, v] : c.expect) EXPECT_EQ(r.Value(k), v) << a << " " << k;
  }
}

TEST_F(MailboxImportRunTest, PrimaryDomainAndEveryoneMembers) {
  // With its everyone group at 0, this domain's mailbox is added but never gathered, so q1 is
  // missing from the members below.
  DomainRecord quiet = Domain(L"quiet.org", 0);
  state->AddDomain({"quiet.org", 0, "", 0, 0, 0});
  // The primary domain is spelled differently in the record, the addresses and the run's own
  // setting, which shows that domains are matched without regard to case.
  CMailboxImportRun run = Run({Domain(L"Example.com"), Domain(L"other.org"), quiet});
  FileImportSettings s = Keys({L"mailbox"});
  for (const wchar_t* v : {L"p1@EXAMPLE.com", L"o1", L"p2@example.com", L"o2@other.org",
                           L"q1@quiet.org"}) {
    std::wstring a;
    ASSERT_EQ(run.ImportLine(s, {v}, a), kStrMbxImportSuccess) << v;
    if (a.find(L"example.com") != std::wstring::npos) {
      // The primary domain goes out as an empty element, not by name.
      EXPECT_EQ(LastAdd().Value("domain"), "");
    }
  }
  // The map is keyed by the domain as the record spells it. Members of the primary domain are bare
  // names; those of other domains are full addresses.
  EXPECT_EQ(run.EveryoneMembers(), (std::map<std::wstring, std::wstring>{
                                       {L"Example.com", L"p1;p2"},
                                       {L"other.org", L"o1@other.org;o2@other.org"}}));
  // An empty result means that no update was refused. Only refused groups give rows.
  EXPECT_TRUE(run.UpdateEveryoneGroups().empty());
  EXPECT_EQ(state->GroupMemberTexts(),
            (std::map<std::string, std::vector<std::string>>{
                {"everyone@", {"p1;p2"}}, {"everyone@other.org", {"o1@other.org;o2@other.org"}}}));
  // a refused update gives a row
  state->RefuseAll("11919", 1);
  // The gathered members survive the first update, so the second call sends both groups again and
  // gets one row for each.
  std::vector<ImportResultRow> failed = run.UpdateEveryoneGroups();
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].address, L"everyone@Example.com");
  EXPECT_EQ(failed[0].text, kStrMbxImportFailed);
}

// The mode matters only if the line brings no password. Mode 0 takes the fixed one and modes 1 to
// 3 generate one; modes 1 and 2 send their number as authtype, and mode 3 sends 0 and records the
// password for the export. A password from the line is sent as it stands with authtype 0 and is
// not recorded, whatever the mode.
TEST_F(MailboxImportRunTest, PasswordModes) {
  struct Case {
    int mode;
    std::wstring lineValue;  // the password column
    std::string password, authtype;
    bool recorded;
  };
  const Case cases[] = {
      {0, L"", "Fixed1", "0", false}, {1, L"", "gen1", "1", false},
      {2, L"", "gen1", "2", false},   {3, L"", "gen1", "0", true},
      {3, L"own", "own", "0", false}, {1, L"{md5}x", "{md5}x", "0", false},
  };
  for (const Case& c : cases) {
    CMailboxImportRun run = Run({Domain(L"other.org")});
    FileImportSettings s = Keys({L"mailbox", L"password", L"fullname"});
    s.passwordMode = c.mode;
    std::wstring a;
    // The position in the array makes the mailbox name unique: m0, m1 and so on.
    const std::wstring name = L"m" + std::to_wstring(&c - cases);
    ASSERT_EQ(run.ImportLine(s, {name, c.lineValue, L"Ann B"}, a), kStrMbxImportSuccess);
    StandInRequest r = LastAdd();
    EXPECT_EQ(r.Value("password"), c.password) << c.mode;
    EXPECT_EQ(r.Value("authtype"), c.authtype) << c.mode;
    // A recorded line holds address, password and full name, separated by commas and ended by CR
    // LF.
    EXPECT_EQ(run.GeneratedPasswords(), c.recorded ? a + L",gen1,Ann B\r\n" : L"") << c.mode;
  }
  // the real source by default
  CMailboxImportRun real(std::vector<DomainRecord>{Domain(L"other.org")}, L"example.com");
  FileImportSettings s = Keys({L"mailbox"});
  s.passwordMode = 3;
  std::wstring a;
  ASSERT_EQ(real.ImportLine(s, {L"r1"}, a), kStrMbxImportSuccess);
  // Four runs of hex digits, alternately lower and upper case, 4 to 20 characters in all. The
  // lengths vary, so only the shape can be checked.
  const std::regex form("^[0-9a-f]{1,4}[0-9A-F]{1,8}[0-9a-f]{1,4}[0-9A-F]{1,4}$");
  EXPECT_TRUE(std::regex_match(LastAdd().Value("password"), form));
}

// With migration on, a plain password is also sent in oldpassword. One that already looks encoded
// is left out: a scheme prefix such as {MD5} or {crypt}, or a length over 16 that is a multiple of
// 4. That length rule also catches a plain 20-letter password.
TEST_F(MailboxImportRunTest, MigrationForm) {
  const std::string shaped = "QUFBQUFBQUFBQUFBQUFBQQ==";  // 24, Base64 of one block
  struct Case {
    std::wstring password;
    bool migrated;
  };
  const Case cases[] = {
      {L"secret", true},
      {L"{MD5}abc", false},
      {L"{crypt}abc", false},
      {L"abcdefghijklmnop", true},  // 16: at most 16
      {L"abcdefghijklmnopq", true},  // 17: not a multiple of 4
      {L"abcdefghijklmnopqrst", false},  // 20: longer than 16 and a multiple of 4
      {std::wstring(shaped.begin(), shaped.end()), false},
      {L"", false},
  };
  for (const Case& c : cases) {
    CMailboxImportRun run = Run({Domain(L"other.org")});
    FileImportSettings s = Keys({L"mailbox", L"password"});
    s.migrate = true;
    // The empty case needs mode 0 with an empty fixed password; mode 1 would generate one, and
    // there would be something to migrate.
    s.passwordMode = c.password.empty() ? 0 : 1;
    s.fixedPassword = L"";
    std::wstring a;
    const std::wstring name = L"mig" + std::to_wstring(&c - cases);
    ASSERT_EQ(run.ImportLine(s, {name, c.password}, a), kStrMbxImportSuccess);
    const std::string old = LastAdd().Value("oldpassword");
    if (c.migrated) {
      // The field has two layers: the password is Base64-encoded first and then encrypted under
      // the mailbox name, so decoding has to use the same name.
      EXPECT_EQ(DecodeAesField(WideToUtf8(name), old), Base64EncodeRaw(WideToUtf8(c.password)));
      EXPECT_EQ(old.rfind("{aes}", 0), 0u);
    } else {
      EXPECT_EQ(old, "") << WideToUtf8(c.password);
    }
  }
  // without the switch nothing is migrated
  CMailboxImportRun run = Run({Domain(L"other.org")});
  std::wstring a;
  ASSERT_EQ(run.ImportLine(Keys({L"mailbox", L"password"}), {L"nomig", L"secret"}, a),
            kStrMbxImportSuccess);
  EXPECT_EQ(LastAdd().Value("oldpassword"), "");
}

// Pins the add request completely: which elements are sent, in what order, and what an unset one
// holds. A new element in the request has to be added to the order list here, and to the text set
// if its unset value is empty instead of 0.
TEST_F(MailboxImportRunTest, ExactAddRequestOfOneLine) {
  DomainRecord d = Domain(L"example.com");
  d.mailquota = 1048576;
  d.mailcount = 100;
  d.ftpquota = 2048;
  d.ftpcount = 10;
  d.pwdencrypt = 2;
  d.publicuserinfo = 1;
  d.smtpcontrol = 1;
  d.netdiskcontrol = 1;
  d.warninglimit = 80;
  d.maxrcpt = 50;
  d.chgpassword = 4;
  d.senddomainlist = L"a.org";
  CMailboxImportRun run = Run({d});
  FileImportSettings s = Keys({L"mailbox", L"password", L"fullname", L"status", L"createtime"});
  s.congratulate = true;
  std::wstring a;
  ASSERT_EQ(run.ImportLine(s, {L"Anna@Example.com", L"secret", L"Anna A", L"disabled", L"2024/03/05"}, a),
            kStrMbxImportSuccess);
  EXPECT_EQ(a, L"anna@example.com");
  // These elements are empty when unset; the others in the order list are 0.
  const std::set<std::string> texts = {
      "name", "domain", "password", "fullname", "description", "pwdquestion", "pwdanswer",
      "mobile", "company", "department", "jobtitle", "office", "officephone", "homeaddress",
      "homephone", "mailstorepath", "ftpstorepath", "senddomainlist", "recvdomainlist", "smtpacl",
      "pop3acl", "imapacl", "webmailacl", "ftpacl", "forwardaddr", "autoarchive", "autocleanup",
      "oldpassword"};
  const char* const order[] = {
      "name", "domain", "password", "pwdencrypt", "fullname", "description", "authtype", "status",
      "pwdquestion", "pwdanswer", "publicinfo", "mobile", "company", "department", "jobtitle",
      "office", "officephone", "homeaddress", "homephone", "mailquota", "mailcount",
      "warninglimit", "ftpquota", "ftpcount", "mailstorepath", "ftpstorepath", "sendcontrol",
      "recvcontrol", "senddomainlist", "recvdomainlist", "smtpcontrol", "pop3control",
      "imapcontrol", "webmailcontrol", "netdiskcontrol", "calendarcontrol", "notebookcontrol",
      "modifyuserinfo", "externalpop3", "autoforward", "autoreply", "publiccontact", "smsnotify",
      "deletemsg", "archivemsg", "pushmail", "userstat", "smtpacl", "pop3acl", "imapacl",
      "webmailacl", "ftpacl", "sendfreq", "maxrcpt", "maxmsgsize", "localtimes", "localsize",
      "remotetimes", "remotesize", "chgpassword", "pwdexpiredays", "lastchgpwdtime", "authcode",
      "forcechgpwd", "twiceauth", "forwardaddr", "fwdsavecopy", "autoreplystatus", "mailnotify",
      "spamdealing", "autoarchive", "autocleanup", "secretlevel", "oldpassword", "createtime",
      "expiretime", "pausetime", "sendcongratsmail"};
  // Only the elements that differ from their unset value. The domain is not among them, because a
  // primary-domain mailbox sends it empty.
  const std::map<std::string, std::string> set = {
      {"name", "anna"}, {"password", "secret"}, {"pwdencrypt", "2"}, {"fullname", "Anna A"},
      {"status", "1"}, {"publicinfo", "1"}, {"mailquota", "1048576"}, {"mailcount", "100"},
      {"warninglimit", "80"}, {"ftpquota", "2048"}, {"ftpcount", "10"},
      {"senddomainlist", "a.org"}, {"smtpcontrol", "1"}, {"netdiskcontrol", "1"},
      {"maxrcpt", "50"}, {"chgpassword", "4"}, {"createtime", "1709596800"},
      {"sendcongratsmail", "1"}};
  std::vector<std::pair<std::string, std::string>> expect;
  for (const char* n : order) {
    auto it = set.find(n);
    // A value set for this case comes first, then an empty string for text elements, then "0".
    expect.emplace_back(n, it != set.end() ? it->second : texts.count(n) ? "" : "0");
  }
  // Comparing the whole list also catches an extra, missing or moved element, which lookups by
  // name would not show.
  EXPECT_EQ(LastAdd().elements, expect);
}

// An account keeps its personal data from the directory, while quotas, warning limit and expiry
// come from the domain and the creation time is sent as 0.
TEST_F(MailboxImportRunTest, DirectoryAccounts) {
  DomainRecord d = Domain(L"other.org");
  d.mailquota = 777;
  d.expiretime = 1900000000;
  d.warninglimit = 90;
  CMailboxImportRun run = Run({d, Domain(L"example.com")});
  UserInfoRecord u;
  u.name = L"JSmith";
  u.fullname = L"John Smith";
  u.department = L"IT";
  u.homephone = L"123";
  u.mailquota = 5;  // the directory's values give way to the domain's
  u.createtime = 99;
  struct Case {
    int mode;
    std::string password, authtype;
    bool recorded;
  };
  // The modes are numbered differently from those of a file import: 0 and 1 generate a password
  // with authtype 1 and 2, 2 takes the fixed password, and 3 generates and records one.
  const Case cases[] = {{0, "gen1", "1", false}, {1, "gen1", "2", false},
                        {2, "Fixed1", "0", false}, {3, "gen1", "0", true}};
  for (const Case& c : cases) {
    CMailboxImportRun r = Run({d});
    AccountImportSettings s{L"other.org", c.mode, L"Fixed1", false};
    std::wstring a;
    // Working on a copy keeps the shared record unchanged while the mode digit makes the name
    // unique, JSmith0 to JSmith3.
    UserInfoRecord one = u;
    one.name += std::to_wstring(c.mode);
    ASSERT_EQ(r.ImportAccount(s, one, a), kStrMbxImportSuccess);
    EXPECT_EQ(a, one.name + L"@other.org");  // not lower-cased
    StandInRequest req = LastAdd();
    EXPECT_EQ(req.Value("name"), WideToUtf8(one.name));
    EXPECT_EQ(req.Value("password"), c.password);
    EXPECT_EQ(req.Value("authtype"), c.authtype);
    EXPECT_EQ(req.Value("fullname"), "John Smith");
    EXPECT_EQ(req.Value("department"), "IT");
    EXPECT_EQ(req.Value("homephone"), "123");
    EXPECT_EQ(req.Value("mailquota"), "777");
    EXPECT_EQ(req.Value("warninglimit"), "90");
    EXPECT_EQ(req.Value("expiretime"), "1900000000");
    EXPECT_EQ(req.Value("createtime"), "0");
    EXPECT_EQ(r.GeneratedPasswords(), c.recorded ? a + L",gen1,John Smith\r\n" : L"");
  }
  std::wstring a;
  UserInfoRecord bad = u;
  bad.name = L"bad name";
  // The space makes the name invalid, just as it does in a file import.
  EXPECT_EQ(run.ImportAccount({L"other.org", 0, L"", false}, bad, a), kStrMbxImportInvalidAddress);
  EXPECT_EQ(run.ImportAccount({L"example.com", 0, L"", false}, u, a), kStrMbxImportSuccess);
  EXPECT_EQ(LastAdd().Value("domain"), "");
  // a domain whose storage is used up refuses every account
  DomainRecord full = Domain(L"other.org");
  // Only 1 KB is left and the default quota of 2048 bytes needs 2 KB: 99 + 2 = 101 of 100. The
  // second account gets the same answer, because a refusal leaves the usage as it was.
  full.mailboxstorage = 100;
  full.usedmailboxstorage = 99;
  full.mailquota = 2048;
  CMailboxImportRun none = Run({full});
  for (const wchar_t* n : {L"u1", L"u2"}) {
    UserInfoRecord x = u;
    x.name = n;
    EXPECT_EQ(none.ImportAccount({L"other.org", 0, L"", false}, x, a), kStrMbxImportQuotaReached);
  }
}

// A record is looked up by domain name without regard to case and replaced in place, so changed
// usage takes effect in a running import. An empty or unknown name changes nothing and returns
// false.
TEST_F(MailboxImportRunTest, UpdateDomainRecordReplacesTheFirstOfTheName) {
  DomainRecord a = Domain(L"one.org"), b = Domain(L"two.org");
  CMailboxImportRun run = Run({a, b});
  DomainRecord changed = Domain(L"TWO.org");
  changed.usedmailboxtotal = 9;
  EXPECT_TRUE(run.UpdateDomainRecord(changed));
  EXPECT_EQ(run.Domains()[1].usedmailboxtotal, 9u);
  EXPECT_FALSE(run.UpdateDomainRecord(Domain(L"")));
  EXPECT_FALSE(run.UpdateDomainRecord(Domain(L"three.org")));
}

TEST_F(MailboxImportRunTest, DirectoryListRequest) {
  // The second user has no office or full name, so the list must also cope with entries that carry
  // a name alone.
  state->SetDirectoryUsers({{{"name", "jsmith"}, {"fullname", "John Smith"}, {"office", "B1"}},
                            {{"name", "adoe"}}});
  std::string result;
  std::vector<UserInfoRecord> users;
  ASSERT_EQ(GetNtUserList(result, L"LDAP://dc=x", L"reader", L"pw", users), kListRead);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].office, L"B1");
  StandInRequest r = state->Handled("10419").back();
  EXPECT_EQ(r.Value("adspath"), "LDAP://dc=x");
  EXPECT_EQ(r.Value("username"), "reader");
  // The password goes out encrypted, marked by its prefix, while the path and the user name are
  // sent as given.
  EXPECT_EQ(r.Value("password").rfind("{aes}", 0), 0u);
  // The search treats its argument as a set of characters, so finding one outside it proves that
  // something follows the bare prefix.
  EXPECT_NE(r.Value("password").find_first_not_of("{}aes"), std::string::npos);
}

}  // namespace
