// The mailbox store with its stored passwords, history, aliases, departments and side
// tables, on every back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "maildata/UserPassword.h"
#include "shared/codec/Digest.h"
#include "tests/faults/FaultyDb.h"
#include "tests/maildata/stores/StoreSuite.h"

namespace {

// Fixture for the mailbox cases, on top of the primary domain that its base class sets up. The
// helpers read the tables with plain SQL, past CMailUserDB, so a case can tell what is stored from
// what the store makes of it. A primary domain, for example, is stored as "*" but returned as "".
class MaildataStoresMailbox : public StoreWithDomainTest {
 protected:
  void SetUp() override {
    StoreWithDomainTest::SetUp();
    // An ASSERT that fails inside the base SetUp only leaves that function. Without this line the
    // set-up would go on against a store that is not ready.
    if (HasFatalFailure()) return;
    // The cases write "example.org" out as the primary domain, so they would fail in confusing
    // ways if it had another name.
    ASSERT_EQ(GetPrimaryDomainName(), "example.org");
  }
  // The raw mailuser row of a name (any domain).
  DbRow RawUser(const std::string& name) {
    // The name is compared as it is stored, which is in lower case. If several domains have the
    // name, the first row returned is used, so callers pick names that occur once.
    DbRowList rows =
        RawQuery(kTableMailUser, "SELECT * FROM %T WHERE name=?", {DbValue::Text(name)});
    return rows.empty() ? DbRow() : rows[0];
  }
  std::string RawDomain(const std::string& name) {
    // The back ends read "*" in a column named domain as ""; the alias keeps the stored text.
    DbRowList rows =
        RawQuery(kTableMailUser, "SELECT domain AS d FROM %T WHERE name=?", {DbValue::Text(name)});
    return rows.empty() ? "<none>" : rows[0]["d"];
  }
  // where becomes part of the statement, so values belong in params. COUNT(*) gives a row even for
  // an empty table; -1 therefore means that the query gave nothing at all, which no expected count
  // can match.
  int Count(int tableId, const std::string& where = "1=1", const DbParams& params = {}) {
    DbRowList rows = RawQuery(tableId, "SELECT COUNT(*) AS n FROM %T WHERE " + where, params);
    return rows.empty() ? -1 : static_cast<int>(storesql::ParseDecimal(rows[0]["n"]));
  }
};

// The default password is a fixed text because the history check computes its digest from the same
// "pw-123".
UserRow NewUser(const std::string& name, const std::string& domain,
                const std::string& password = "pw-123") {
  UserRow u;
  u.name = name;
  u.domain = domain;
  u.password = password;
  return u;
}

// Fills nearly all the fields, so that a column that is left out, swapped or cut shows in a
// whole-row comparison. The password is plain text here; the store replaces it with a stored form.
UserRow FullUser(const std::string& name, const std::string& domain) {
  UserRow u = NewUser(name, domain, "Very-Secret-42");
  u.pwdencrypt = 4;
  u.authtype = 2;
  // The two escaped bytes are one UTF-8 character, so the text has more bytes than characters.
  u.fullname = "Zo\xc3\xab " + kNastyTexts[0];
  u.description = LongText(10000);
  u.pwdquestion = kNastyTexts[3];
  u.pwdanswer = "caf\xc3\xa9";
  u.publicinfo = 1;
  u.homeaddress = kNastyTexts[9];
  u.homephone = "+1 555";
  u.mobile = "+1 556";
  u.company = kNastyTexts[7];
  u.jobtitle = kNastyTexts[4];
  u.office = kNastyTexts[5];
  u.officephone = "12";
  // Above 4294967295, as are usedmailquota and ftpquota below, to catch a 32-bit step on the way
  // to the table or back.
  u.mailquota = 6000000000ULL;
  u.mailcount = 1000;
  u.usedmailquota = 5000000001ULL;
  u.usedmailcount = 7;
  u.ftpquota = 7000000000ULL;
  u.ftpcount = 8;
  u.usedftpquota = 9;
  u.usedftpcount = 10;
  u.mailstorepath = "/srv/" + kNastyTexts[8];
  u.ftpstorepath = kNastyTexts[2];
  u.warninglimit = 85;
  u.sendcontrol = 6;
  u.recvcontrol = 10;
  u.senddomainlist = kNastyTexts[10];
  u.recvdomainlist = LongText(5000);
  // 19 positions of 0 and 1 with a tail that has to come back unchanged.
  u.rights = "1111111111011011111extra";
  u.chgpassword = 6;
  u.pwdexpiredays = 90;
  u.authcode = 1;
  u.forcechgpwd = 1;
  u.twiceauth = 1;
  u.smtpacl = kNastyTexts[11];
  u.pop3acl = kNastyTexts[1];
  u.imapacl = kNastyTexts[6];
  u.webmailacl = LongText(3000);
  u.ftpacl = "x";
  u.maxrcpt = 20;
  u.maxmsgsize = 1 << 29;
  u.sendfreq = 3;
  u.localtimes = 4;
  u.localsize = 8000000000LL;
  u.remotetimes = 5;
  u.remotesize = 8100000000LL;
  u.autoreplystatus = 1;
  u.forwardaddr = "a@b.org;c@d.org";
  u.fwdsavecopy = 1;
  u.mailnotify = 1;
  u.spamdealing = 2;
  u.autoarchive = "1||30";
  u.autocleanup = "1||7||1||7||0||0||0||0";
  u.secretlevel = 3;
  u.weixin = "wx-" + kNastyTexts[0];
  u.ding = "ding";
  u.feishu = "fs";
  u.secret = "JBFHX9CSUMMI2IFV";
  u.appnotify = 1;
  u.oldpassword = "old";
  u.createtime = 1700000000;
  u.expiretime = 4102444800LL;
  u.lastchgpwdtime = 1700000001;
  u.mailhost = "mx2.example.org";
  u.syncaction = "add";
  u.synctime = 6000000000LL;
  // Needs the rights text to be set first. The row read from the store has its rights unpacked as
  // well, so without this call the comparison would fail.
  CMailUserDB::UnpackRights(u);
  return u;
}

TEST_P(MaildataStoresMailbox, PrimaryDomainIsStoredAsStar) {
  CMailUserDB users;
  ASSERT_TRUE(users.Backend() && users.Backend()->IsOpen()) << users.LastError();
  UserRow a = NewUser("Anna", "");
  // The primary domain is given once as "" and once as "EXAMPLE.org"; both must end up as "*". Any
  // other domain is stored by its name in lower case.
  ASSERT_EQ(users.InsertUser(a), 0) << users.LastError();
  UserRow b = NewUser("bert", "EXAMPLE.org");
  ASSERT_EQ(users.InsertUser(b), 0) << users.LastError();
  UserRow c = NewUser("carl", "Other.ORG");
  ASSERT_EQ(users.InsertUser(c), 0) << users.LastError();
  EXPECT_EQ(RawDomain("anna"), "*");
  EXPECT_EQ(RawDomain("bert"), "*");
  EXPECT_EQ(RawDomain("carl"), "other.org");

  for (const char* d : {"", "example.org", "Example.Org"}) {
    EXPECT_TRUE(users.UserExists("ANNA", d)) << d;
    UserRow out;
    ASSERT_TRUE(users.GetUser("bert", d, out)) << d;
    EXPECT_EQ(out.name, "bert");
    EXPECT_EQ(out.domain, "");
  }
  EXPECT_FALSE(users.UserExists("anna", "other.org"));
  UserRow out;
  // A row left over from an earlier call must not pass for a result: a failed GetUser has to empty
  // the row it was given.
  out.fullname = "stale";
  EXPECT_FALSE(users.GetUser("nobody", "", out));
  EXPECT_EQ(out.fullname, "");

  // The history rows carry the mailbox address: the bare name in the primary domain.
  DbRowList hist =
      RawQuery(kTablePwdHistory, "SELECT userid, passwd, type FROM %T ORDER BY userid");
  ASSERT_EQ(hist.size(), 3u);
  EXPECT_EQ(hist[0]["userid"], "anna");
  EXPECT_EQ(hist[1]["userid"], "bert");
  EXPECT_EQ(hist[2]["userid"], "carl@other.org");
  // The history holds the SHA-1 of the MD5 hex text of the plain password, whatever scheme the
  // mailbox itself uses.
  EXPECT_EQ(hist[0]["passwd"], Sha1Hex(Md5Hex("pw-123")));
  EXPECT_EQ(hist[0]["type"], "COM API");
}

// The name "taken" is used in three domains, as a mailbox, an alias and a group, so each refusal
// has one cause: 2 for the mailbox, 3 for the alias, 4 for the group. An empty name gives 1.
TEST_P(MaildataStoresMailbox, InsertRefusesNamesInUse) {
  CMailUserDB users;
  UserRow empty;
  EXPECT_EQ(users.InsertUser(empty), 1);
  UserRow m = NewUser("taken", "d.org");
  ASSERT_EQ(users.InsertUser(m), 0);
  UserAliasRow alias;
  alias.name = "taken";
  alias.domain = "e.org";
  alias.realuser = "x@e.org";
  ASSERT_EQ(users.AddUserAlias(alias), 0);
  CMailGroupDB groups;
  GroupRow g;
  g.name = "taken";
  g.domain = "f.org";
  ASSERT_EQ(groups.InsertGroup(g), 0);
  // A mailbox wins over an alias and a group of the same name.
  UserRow again = NewUser("TAKEN", "D.org");
  EXPECT_EQ(users.InsertUser(again), 2);
  UserRow asAlias = NewUser("taken", "e.org");
  EXPECT_EQ(users.InsertUser(asAlias), 3);
  UserRow asGroup = NewUser("taken", "f.org");
  EXPECT_EQ(users.InsertUser(asGroup), 4);
  // Only the first insert may leave rows. The refused ones must not write a password history entry
  // either.
  EXPECT_EQ(Count(kTableMailUser), 1);
  EXPECT_EQ(Count(kTablePwdHistory), 1);
}

// Names holding a NUL or another control character, or longer than their field, are refused
// by every insert and rename with 1, and nothing is written.
TEST_P(MaildataStoresMailbox, ControlCharactersAndOverlongNamesAreRefused) {
  using namespace std::string_literals;
  // The s suffix makes these std::string values that keep the bytes after a NUL; as plain char
  // pointers they would end at "ann". The last name has 65 characters, one more than the 64 that
  // are accepted at the end of this case.
  const std::vector<std::string> badNames = {"ann\0evil"s, "ann\n"s, "a\x01b"s, "a\x7f"s,
                                             std::string(65, 'a')};
  // The last domain has 125 + 4 = 129 characters.
  const std::vector<std::string> badDomains = {"d\0.org"s, "d.org\r"s,
                                               std::string(125, 'd') + ".org"};
  CMailUserDB users;
  CMailGroupDB groups;
  CDomainDB domains;
  auto tryName = [&](const std::string& name, const std::string& domain) {
    // PrintToString escapes control characters, so the trace of a failure shows the NUL or line
    // break instead of being cut or broken by it.
    SCOPED_TRACE(::testing::PrintToString(name) + "@" + ::testing::PrintToString(domain));
    UserRow u = NewUser(name, domain);
    EXPECT_EQ(users.InsertUser(u), 1);
    UserAliasRow a;
    a.name = name;
    a.domain = domain;
    a.realuser = "x@d.org";
    EXPECT_EQ(users.AddUserAlias(a), 1);
    GroupRow g;
    g.name = name;
    g.domain = domain;
    EXPECT_EQ(groups.InsertGroup(g), 1);
  };
  // One half of the address is good in each call, so the refusal must come from the other half.
  for (const std::string& n : badNames) tryName(n, "d.org");
  for (const std::string& d : badDomains) tryName("ann", d);
  for (const std::string& d : badDomains) {
    DomainRow row;
    row.domain = d;
    EXPECT_EQ(domains.InsertDomain(row), 1);
    DomainAliasRow alias;
    alias.domain = d;
    alias.realdomain = "example.org";
    EXPECT_EQ(domains.AddDomainAlias(alias), 1);
  }
  // Renames too.
  GroupRow g;
  g.name = "team";
  ASSERT_EQ(groups.InsertGroup(g), 0);
  // Up to the NUL this equals the present name. A comparison that stops there would see no rename
  // and let the text through, so the whole length has to be checked.
  g.name = "team\0x"s;
  EXPECT_EQ(groups.UpdateGroup(g, "team"), 1);
  DomainRow p;
  ASSERT_TRUE(domains.GetDomain("example.org", p));
  // The same trap for a domain: cut at the NUL, the new name would equal the former one.
  p.domain = "example.org\0x"s;
  EXPECT_EQ(domains.UpdateDomain(p, "example.org"), 1);
  EXPECT_EQ(Count(kTableMailUser), 0);
  EXPECT_EQ(Count(kTableUserAlias), 0);
  // "team" is the one group that was stored rightly, so it is left out of the count. The single
  // domain counted below is the primary one from the set-up.
  EXPECT_EQ(Count(kTableMailGroup, "name<>'team'"), 0);
  EXPECT_EQ(Count(kTableDomain), 1);
  EXPECT_EQ(Count(kTableDomainAlias), 0);
  // The longest names that fit go in.
  UserRow fits = NewUser(std::string(64, 'a'), "d.org");
  // 64 characters is the limit itself, which shows that the refusal of 65 is not off by one.
  EXPECT_EQ(users.InsertUser(fits), 0);
}

TEST_P(MaildataStoresMailbox, FullRowRoundTripsAndWritesBackUnchanged) {
  CMailUserDB users;
  UserRow in = FullUser("Full", "full.org");
  // With status 3 the store stamps pausetime with the current time. That is why the clock is read
  // before the insert and the stamp only has to be at or after it.
  in.status = 3;
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  ASSERT_EQ(users.InsertUser(in), 0) << users.LastError();
  UserRow out;
  ASSERT_TRUE(users.GetUser("full", "FULL.org", out));
  EXPECT_GE(out.pausetime, before);
  EXPECT_EQ(out.lastvisittime, 0);
  EXPECT_EQ(out.description.size(), 10000u);
  EXPECT_EQ(out.pwdencrypt, 4);
  // The stored form is verified against the plain text and not compared with it, since the row
  // that comes back no longer holds the plain password.
  EXPECT_TRUE(VerifyStoredPassword("Very-Secret-42", out.password));
  // Fields the store sets are taken from the row read: the id, the stored password and the pause
  // time. The other fields have to be equal to what was handed in, with name and domain in lower
  // case.
  UserRow expected = in;
  expected.userid = out.userid;
  expected.name = "full";
  expected.domain = "full.org";
  expected.password = out.password;
  expected.pausetime = out.pausetime;
  expected.department = "";
  EXPECT_TRUE(out == expected);
  // A listing reads the same row.
  std::vector<UserRow> list;
  const std::string domain = "full.org";
  // A page size of 0 turns paging off. Listing and single read have to decode a row alike,
  // including the password put together from two columns.
  ASSERT_TRUE(users.ListUsers(list, &domain, "*", nullptr, 0, 0));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0] == out);

  DbRow stored = RawUser("full");
  ASSERT_FALSE(stored.empty());
  // The stored password of this scheme has 64 + 44 = 108 characters and is spread over two
  // columns: the first 64 in password, the rest in passwd. Reading only one of them gives a text
  // that cannot be verified.
  EXPECT_EQ(stored["password"].size(), 64u);
  EXPECT_EQ(stored["passwd"].size(), 44u);
  // rfind with position 0 tests for a prefix. Both values are enciphered in the table, while
  // GetUser gave them back in plain text in the comparison above.
  EXPECT_EQ(stored["pwdanswer"].rfind("{aes}", 0), 0u);
  EXPECT_EQ(stored["secret"].rfind("{aes}", 0), 0u);
  EXPECT_EQ(stored["oldmailhost"], "");

  // Read, write back: every stored column stays as it was.
  ASSERT_TRUE(users.UpdateUser(out, false)) << users.LastError();
  // Compares the raw columns, enciphered ones included. Storing the same text again must give the
  // same bytes, and a pause time that is set already must not be stamped anew although the status
  // is still 3.
  EXPECT_EQ(RawUser("full"), stored);

  // The password read back is written again in each round, so a stored form has to be accepted as
  // it is while the other texts change.
  for (const std::string& nasty : kNastyTexts) {
    out.fullname = nasty;
    out.description = nasty;
    ASSERT_TRUE(users.UpdateUser(out, false)) << users.LastError();
    UserRow again;
    ASSERT_TRUE(users.GetUser("full", "full.org", again));
    EXPECT_EQ(again.fullname, nasty);
    EXPECT_EQ(again.description, nasty);
  }
}

TEST_P(MaildataStoresMailbox, PasswordSchemesInTheTable) {
  CMailUserDB users;
  // For each scheme the expected length of the text in the two columns. Only schemes 4 and 5 need
  // passwd; for the others it has to be empty, so that no old remainder is read as part of a
  // password.
  struct Case {
    int scheme;
    size_t passwordLength, passwdLength;
  } cases[] = {{0, 64, 0},  {1, 64, 0},  {2, 24, 0}, {3, 64, 0},
               {4, 64, 44}, {5, 64, 44}, {9, 64, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    std::string name = "s" + std::to_string(c.scheme);
    UserRow u = NewUser(name, "", "abc");
    u.pwdencrypt = static_cast<uint8_t>(c.scheme);
    ASSERT_EQ(users.InsertUser(u), 0) << users.LastError();
    DbRow raw = RawUser(name);
    EXPECT_EQ(raw["password"].size(), c.passwordLength);
    EXPECT_EQ(raw["passwd"].size(), c.passwdLength);
    UserRow out;
    ASSERT_TRUE(users.GetUser(name, "", out));
    // 9 is no known scheme. It is stored as scheme 0 and reads back as 0, and the password still
    // verifies.
    EXPECT_EQ(out.pwdencrypt, c.scheme == 9 ? 0 : c.scheme);
    EXPECT_TRUE(VerifyStoredPassword("abc", out.password)) << out.password;
    EXPECT_FALSE(VerifyStoredPassword("abcd", out.password));
    // For these schemes the same password gives the same inner form each time, so it can be
    // compared directly. Scheme 3 is left to VerifyStoredPassword alone.
    if (c.scheme != 3) {
      EXPECT_EQ(out.password, MakeInnerPassword("abc", c.scheme));
    }
  }

  // A prefixed inner form in capitals is taken as it stands.
  UserRow pre = NewUser("pre", "", "{SHA1}a9993e364706816aba3e25717850c26c9cd0d89d");
  ASSERT_EQ(users.InsertUser(pre), 0);
  UserRow out;
  ASSERT_TRUE(users.GetUser("pre", "", out));
  // The scheme comes from the prefix and not from the row: the digits after "{SHA1}" are the SHA-1
  // of "abc", and the store reports scheme 1. The text must not be hashed a second time, as then
  // it would no longer equal pre.password.
  EXPECT_EQ(out.pwdencrypt, 1);
  EXPECT_EQ(out.password, pre.password);

  // An inner form written without the outer layer still reads, and sets the scheme.
  const std::string sm3 = "{sm3}66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0";
  // The form has 5 + 64 = 69 characters, so the split at 64 leaves the last 5 for passwd. Plain
  // SQL is needed because the store would add its outer layer.
  ASSERT_TRUE(RawExecute(
      kTableMailUser, "UPDATE %T SET password=?, passwd=? WHERE name=?",
      {DbValue::Text(sm3.substr(0, 64)), DbValue::Text(sm3.substr(64)), DbValue::Text("pre")}));
  ASSERT_TRUE(users.GetUser("pre", "", out));
  EXPECT_EQ(out.pwdencrypt, 5);
  EXPECT_TRUE(VerifyStoredPassword("abc", out.password));

  // A name handed in with capitals is enciphered under the name the table holds.
  UserRow caps = NewUser("CapsName", "", "abc");
  ASSERT_EQ(users.InsertUser(caps), 0);
  ASSERT_TRUE(users.GetUser("capsname", "", out));
  EXPECT_TRUE(VerifyStoredPassword("abc", out.password)) << out.password;

  // Too long to store whole: refused, nothing written.
  UserRow longPlain = NewUser("longplain", "", std::string(120, 'x'));
  longPlain.pwdencrypt = 2;
  // A name or a password that cannot be stored whole gives 1, like an empty name. A cut password
  // would lock the owner out, so nothing may be written at all.
  EXPECT_EQ(users.InsertUser(longPlain), 1);
  EXPECT_FALSE(users.UserExists("longplain", ""));
}

TEST_P(MaildataStoresMailbox, PasswordHistoryRules) {
  CMailUserDB users;
  UserRow a = NewUser("a", "", "");
  ASSERT_EQ(users.InsertUser(a), 0);
  DbRow raw = RawUser("a");
  // An empty password is stored as two empty columns and not as the digest of an empty text. The
  // history still gets an entry, the digest of "".
  EXPECT_EQ(raw["password"], "");
  EXPECT_EQ(raw["passwd"], "");
  DbRowList hist =
      RawQuery(kTablePwdHistory, "SELECT passwd FROM %T WHERE userid=?", {DbValue::Text("a")});
  ASSERT_EQ(hist.size(), 1u);
  EXPECT_EQ(hist[0]["passwd"], Sha1Hex(Md5Hex("")));

  UserRow w = NewUser("wizard", "d.org", "first");
  // With both options off the insert writes no history and takes the department text as it stands:
  // "Sales" itself is in the mailbox row, and no department row is made.
  UserInsertOptions wizard;
  wizard.writeHistory = false;
  wizard.resolveDepartment = false;
  w.department = "Sales";
  ASSERT_EQ(users.InsertUser(w, wizard), 0);
  EXPECT_EQ(Count(kTablePwdHistory, "userid=?", {DbValue::Text("wizard@d.org")}), 0);
  EXPECT_EQ(RawUser("wizard")["department"], "Sales");
  EXPECT_EQ(Count(kTableDepartment), 0);

  // A password change writes history and drops the app devices of the mailbox.
  ASSERT_TRUE(RawExecute(kTableAppDevice, "INSERT INTO %T (userid, pushtoken) VALUES (?, ?)",
                         {DbValue::Text("wizard@d.org"), DbValue::Text("tok")}));
  UserRow row;
  ASSERT_TRUE(users.GetUser("wizard", "d.org", row));
  // The new password goes in as plain text, over the stored form that was read. The true passed to
  // UpdateUser marks the change, which brings the history entry and the removal of the devices.
  row.password = "second";
  ASSERT_TRUE(users.UpdateUser(row, true));
  // The insert wrote no history for this mailbox, so this one entry comes from the update.
  EXPECT_EQ(Count(kTablePwdHistory, "userid=?", {DbValue::Text("wizard@d.org")}), 1);
  EXPECT_EQ(Count(kTableAppDevice), 0);
  ASSERT_TRUE(users.GetUser("wizard", "d.org", row));
  EXPECT_TRUE(VerifyStoredPassword("second", row.password));

  // An update with an empty password empties both columns.
  row.password.clear();
  // Here the flag says that the password is not changed, yet an empty one still clears the
  // columns. A caller that saves a row must therefore carry the stored password along.
  ASSERT_TRUE(users.UpdateUser(row, false));
  raw = RawUser("wizard");
  EXPECT_EQ(raw["password"], "");
  EXPECT_EQ(raw["passwd"], "");
}

TEST_P(MaildataStoresMailbox, UpdateColumnRules) {
  CMailUserDB users;
  UserRow u = FullUser("u", "d.org");
  ASSERT_EQ(users.InsertUser(u), 0) << users.LastError();
  UserRow row;
  ASSERT_TRUE(users.GetUser("u", "d.org", row));

  // Without an id the row is found by its name and domain, so these two have to stay as they were
  // read.
  row.userid = 0;  // selected by name and domain
  // Three fields are emptied, with two outcomes: weixin and secret keep their stored values,
  // because empty means "not given" for them, whereas fullname is really cleared.
  row.weixin.clear();
  row.secret.clear();
  row.fullname.clear();
  row.mailhost = "<LOCALHOST>";
  // Status 3 with a pause time of 0 makes the update stamp the current time. In the round trip the
  // time was already set and had to stay.
  row.status = 3;
  row.pausetime = 0;
  ASSERT_TRUE(users.UpdateUser(row, false)) << users.LastError();
  UserRow out;
  ASSERT_TRUE(users.GetUser("u", "d.org", out));
  EXPECT_EQ(out.weixin, u.weixin);  // empty: kept
  EXPECT_EQ(out.secret, u.secret);
  EXPECT_EQ(out.fullname, "");  // always written
  EXPECT_EQ(out.mailhost, "");
  // The update was handed 0, so a value above it can only be the stamp.
  EXPECT_GT(out.pausetime, 0);
  EXPECT_EQ(out.name, "u");

  // Insert side: "<localhost>" in any case is stored as an empty host.
  UserRow local = NewUser("local", "d.org");
  local.mailhost = "<LocalHost>";
  ASSERT_EQ(users.InsertUser(local), 0);
  EXPECT_EQ(RawUser("local")["mailhost"], "");
}

TEST_P(MaildataStoresMailbox, ListingAndCounting) {
  CMailUserDB users;
  // Five mailboxes in the primary domain and three in another, the latter with mailcount 0, 1 and
  // 2. The sizes checked below all follow from these numbers.
  for (int i = 0; i < 5; ++i) {
    UserRow u = NewUser("p" + std::to_string(i), "");
    ASSERT_EQ(users.InsertUser(u), 0);
  }
  for (int i = 0; i < 3; ++i) {
    UserRow u = NewUser("o" + std::to_string(i), "other.org");
    u.mailcount = i;
    ASSERT_EQ(users.InsertUser(u), 0);
  }
  // A pointer to the empty primary and one to "example.org" select the same five mailboxes; a null
  // pointer selects all eight.
  const std::string primary, other = "OTHER.org", named = "example.org";
  std::vector<UserRow> list;
  ASSERT_TRUE(users.ListUsers(list, nullptr, "*", nullptr, 0, 0));
  EXPECT_EQ(list.size(), 8u);
  ASSERT_TRUE(users.ListUsers(list, &primary, "*", nullptr, 0, 0));
  EXPECT_EQ(list.size(), 5u);
  for (const UserRow& u : list) EXPECT_EQ(u.domain, "");
  ASSERT_TRUE(users.ListUsers(list, &named, "*", nullptr, 0, 0));
  EXPECT_EQ(list.size(), 5u);
  ASSERT_TRUE(users.ListUsers(list, &other, "*", nullptr, 0, 0));
  EXPECT_EQ(list.size(), 3u);

  // Pages: 3 rows per page over 8 rows.
  std::vector<std::string> seen;
  // Pages count from 0. With 3 rows per page the 8 mailboxes give 3, 3, 2 and then 0: a page past
  // the end succeeds with an empty list.
  for (uint32_t page = 0; page < 4; ++page) {
    ASSERT_TRUE(users.ListUsers(list, nullptr, "*", nullptr, page, 3));
    EXPECT_EQ(list.size(), page < 2 ? 3u : page == 2 ? 2u : 0u) << page;
    for (const UserRow& u : list) seen.push_back(u.name);
  }
  // The check does not depend on how the pages are ordered. Sorted, the names show that each
  // mailbox was on exactly one page, so none was repeated or skipped at a page border.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"o0", "o1", "o2", "p0", "p1", "p2", "p3", "p4"}));

  // Some columns only: the rest read as empty.
  ASSERT_TRUE(users.ListUsers(list, &other, "name", nullptr, 0, 0));
  ASSERT_EQ(list.size(), 3u);
  // These mailboxes are in other.org. An empty domain here means that the column was not
  // requested, not that the mailbox is in the primary domain, so callers have to request domain if
  // they use it.
  EXPECT_EQ(list[0].domain, "");
  EXPECT_EQ(list[0].password, "");

  // A filter with a bound value; a hostile value stays a value.
  ASSERT_TRUE(users.ListUsers(list, nullptr, "*", "mailcount>=?", 0, 0, {DbValue::Int(1)}));
  // Two mailboxes have a mailcount of 1 or more: o1 and o2.
  EXPECT_EQ(list.size(), 2u);
  ASSERT_TRUE(users.ListUsers(list, nullptr, "*", "name=?", 0, 0, {DbValue::Text("x' OR '1'='1")}));
  EXPECT_EQ(list.size(), 0u);

  EXPECT_EQ(users.CountUsers(nullptr, nullptr), 8u);
  EXPECT_EQ(users.CountUsers(&primary, nullptr), 5u);
  EXPECT_EQ(users.CountUsers(&other, nullptr), 3u);
  EXPECT_EQ(users.CountUsers(&other, "mailcount=?", {DbValue::Int(2)}), 1u);
  EXPECT_EQ(users.CountUsers(nullptr, "no_such_column=1"), 0u);  // a failed query counts 0
  // The listing reports a failed query as false. The count above has no such sign, so its 0 may
  // mean either no match or a failure.
  EXPECT_FALSE(users.ListUsers(list, nullptr, "*", "no_such_column=1", 0, 0));
}

TEST_P(MaildataStoresMailbox, AliasesOfThePrimaryAndOtherDomains) {
  CMailUserDB users;
  UserRow m = NewUser("boss", "");
  ASSERT_EQ(users.InsertUser(m), 0);
  UserAliasRow a;
  a.name = "Chief";
  a.domain = "Example.org";
  // Alias name, domain and target are given in mixed case. The row is stored as "chief", "*" and
  // "boss".
  a.realuser = "BOSS";
  a.description = kNastyTexts[3];
  a.synctime = 6000000000LL;
  ASSERT_EQ(users.AddUserAlias(a), 0) << users.LastError();
  DbRowList raw = RawQuery(kTableUserAlias, "SELECT name, domain AS d, realuser FROM %T");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0]["name"], "chief");
  EXPECT_EQ(raw[0]["d"], "*");
  EXPECT_EQ(raw[0]["realuser"], "boss");
  UserAliasRow out;
  ASSERT_TRUE(users.GetUserAlias("CHIEF", "", out));
  EXPECT_EQ(out.domain, "");
  EXPECT_EQ(out.description, kNastyTexts[3]);
  EXPECT_EQ(out.synctime, 6000000000LL);
  EXPECT_TRUE(users.AliasExists("chief", "example.org"));

  UserAliasRow clash;
  // No domain is set, so the clashes are looked for in the primary one. AddUserAlias uses the
  // codes 1 for an empty name, 2 for a mailbox, 3 for an alias and 4 for a group.
  clash.name = "boss";
  EXPECT_EQ(users.AddUserAlias(clash), 2);
  clash.name = "chief";
  EXPECT_EQ(users.AddUserAlias(clash), 3);
  CMailGroupDB groups;
  GroupRow g;
  g.name = "crew";
  g.memberlist = "chief;chief@other.org;boss";
  ASSERT_EQ(groups.InsertGroup(g), 0);
  clash.name = "crew";
  EXPECT_EQ(users.AddUserAlias(clash), 4);
  clash.name = "";
  EXPECT_EQ(users.AddUserAlias(clash), 1);

  UserAliasRow otherAlias;
  otherAlias.name = "chief";
  otherAlias.domain = "other.org";
  // The alias is in other.org while its target is a bare name, hence a mailbox of the primary
  // domain.
  otherAlias.realuser = "boss";
  ASSERT_EQ(users.AddUserAlias(otherAlias), 0);
  EXPECT_EQ(users.CountUserAliases(nullptr, nullptr), 2u);
  const std::string primary;
  EXPECT_EQ(users.CountUserAliases(&primary, nullptr), 1u);

  // Deleting an alias removes its address from the groups.
  UserAliasRow gone;
  ASSERT_TRUE(users.DeleteUserAlias("chief", "", &gone));
  EXPECT_EQ(gone.name, "chief");
  ASSERT_TRUE(groups.GetGroup("crew", "", g));
  EXPECT_EQ(g.memberlist, "chief@other.org;boss");
  ASSERT_TRUE(users.DeleteUserAlias("chief", "other.org", nullptr));
  ASSERT_TRUE(groups.GetGroup("crew", "", g));
  EXPECT_EQ(g.memberlist, "boss");
  // The alias is gone already, and a delete that finds nothing returns false.
  EXPECT_FALSE(users.DeleteUserAlias("chief", "other.org", nullptr));
}

TEST_P(MaildataStoresMailbox, DeleteCleansEverySideTable) {
  CMailUserDB users;
  UserRow m = NewUser("anna", "d.org");
  ASSERT_EQ(users.InsertUser(m), 0);
  UserRow p = NewUser("pete", "");
  ASSERT_EQ(users.InsertUser(p), 0);
  for (const char* alias : {"a1", "a2"}) {
    UserAliasRow a;
    a.name = alias;
    a.domain = "d.org";
    a.realuser = "Anna@D.org";
    ASSERT_EQ(users.AddUserAlias(a), 0);
  }
  CMailGroupDB groups;
  GroupRow g;
  g.name = "all";
  g.domain = "x.org";
  // Holds the mailbox, both of its aliases (one in capitals) and another member. The group is in a
  // third domain, so the clean-up cannot stop at the domain of the mailbox.
  g.memberlist = "anna@d.org;a1@d.org;pete;A2@d.org";
  g.managerlist = "ANNA@d.org";
  g.sendmailmember = "pete;zed";
  g.sendingagent = "pete";
  ASSERT_EQ(groups.InsertGroup(g), 0);
  // The rows of the side tables are keyed by the full address, not by the user id. They are put in
  // by plain SQL, as the insert of a mailbox does not create them.
  ASSERT_TRUE(RawExecute(kTableAuthCode, "INSERT INTO %T (userid, code) VALUES (?, ?)",
                         {DbValue::Text("anna@d.org"), DbValue::Text("c")}));
  ASSERT_TRUE(RawExecute(kTableAppDevice, "INSERT INTO %T (userid, pushtoken) VALUES (?, ?)",
                         {DbValue::Text("anna@d.org"), DbValue::Text("t")}));

  UserRow gone;
  // One call has to clear the mailbox, its aliases, its codes, devices and history, and its
  // address in the group lists. The deleted row is handed back through the last argument.
  ASSERT_TRUE(users.DeleteUser("ANNA", "d.org", &gone));
  EXPECT_EQ(gone.name, "anna");
  EXPECT_FALSE(users.UserExists("anna", "d.org"));
  EXPECT_EQ(users.CountUserAliases(nullptr, nullptr), 0u);
  EXPECT_EQ(Count(kTableAuthCode), 0);
  EXPECT_EQ(Count(kTableAppDevice), 0);
  EXPECT_EQ(Count(kTablePwdHistory, "userid=?", {DbValue::Text("anna@d.org")}), 0);
  ASSERT_TRUE(groups.GetGroup("all", "x.org", g));
  EXPECT_EQ(g.memberlist, "pete");
  EXPECT_EQ(g.managerlist, "");

  // A primary-domain mailbox is addressed by its bare name, in every list.
  ASSERT_TRUE(users.DeleteUser("pete", "example.org", nullptr));
  ASSERT_TRUE(groups.GetGroup("all", "x.org", g));
  // The domain was given as "example.org", but the lists hold "pete". The delete has to turn the
  // address into the bare name before it looks for it in the member, sender and agent lists.
  EXPECT_EQ(g.memberlist, "");
  EXPECT_EQ(g.sendmailmember, "zed");
  EXPECT_EQ(g.sendingagent, "");
  // The history of anna went with the first delete and that of pete, kept under his bare name,
  // with this one.
  EXPECT_EQ(Count(kTablePwdHistory), 0);
  EXPECT_FALSE(users.DeleteUser("pete", "", nullptr));
}

TEST_P(MaildataStoresMailbox, Departments) {
  CMailUserDB users;
  UserRow a = NewUser("a", "d.org");
  // Given by name. The insert creates the department in the domain of the mailbox and stores its
  // id, not the name, in the mailbox row.
  a.department = "Sales";
  ASSERT_EQ(users.InsertUser(a), 0) << users.LastError();
  DbRowList deps =
      RawQuery(kTableDepartment, "SELECT departmentid, name, domain AS d, parentid FROM %T");
  ASSERT_EQ(deps.size(), 1u);
  EXPECT_EQ(deps[0]["name"], "Sales");
  EXPECT_EQ(deps[0]["d"], "d.org");
  EXPECT_EQ(deps[0]["parentid"], "0");
  const std::string salesId = deps[0]["departmentid"];
  EXPECT_EQ(RawUser("a")["department"], salesId);

  // The same name again finds the department; the id of one stores the id and gives the name.
  UserRow b = NewUser("b", "d.org");
  b.department = "Sales";
  ASSERT_EQ(users.InsertUser(b), 0);
  UserRow c = NewUser("c", "e.org");
  // A bare id is accepted although the department belongs to d.org and this mailbox to e.org. The
  // table keeps the id, and the caller gets the name back in its row.
  c.department = salesId;
  ASSERT_EQ(users.InsertUser(c), 0);
  EXPECT_EQ(c.department, "Sales");
  EXPECT_EQ(RawUser("b")["department"], salesId);
  EXPECT_EQ(RawUser("c")["department"], salesId);

  // Digits that are no id name a new department, here of the primary domain.
  UserRow p = NewUser("p", "");
  p.department = "4711";
  ASSERT_EQ(users.InsertUser(p), 0);
  deps = RawQuery(kTableDepartment, "SELECT departmentid, domain AS d FROM %T WHERE name=?",
                  {DbValue::Text("4711")});
  ASSERT_EQ(deps.size(), 1u);
  EXPECT_EQ(deps[0]["d"], "*");
  EXPECT_EQ(RawUser("p")["department"], deps[0]["departmentid"]);
  // "Sales" and "4711": neither the repeated name nor the id has made another department.
  EXPECT_EQ(Count(kTableDepartment), 2);

  std::string none;
  // No department given means no id, and no row is created.
  EXPECT_EQ(users.ResolveDepartment("d.org", none), "");
  // A copy, because ResolveDepartment takes its argument by reference and may put the name of the
  // department into it.
  std::string hostile = kNastyTexts[3];
  std::string id = users.ResolveDepartment("d.org", hostile);
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(Count(kTableDepartment, "name=?", {DbValue::Text(kNastyTexts[3])}), 1);
}

// The department sheet sends "name:id": a mailbox moved into an existing department must
// land in it, never in a new department named after the whole text.
TEST_P(MaildataStoresMailbox, DepartmentNameWithId) {
  CMailUserDB users;
  // Creates Engineering in d.org, the domain of the mailboxes moved below, and Support in e.org.
  // Their ids are read from the mailbox rows, since the store assigns them.
  UserRow seed = NewUser("seed", "d.org");
  seed.department = "Engineering";
  ASSERT_EQ(users.InsertUser(seed), 0) << users.LastError();
  UserRow other = NewUser("other", "e.org");
  other.department = "Support";
  ASSERT_EQ(users.InsertUser(other), 0) << users.LastError();
  const std::string eng = RawUser("seed")["department"];
  const std::string support = RawUser("other")["department"];
  ASSERT_FALSE(eng.empty());
  ASSERT_FALSE(support.empty());

  struct Case {
    std::string given;
    std::string storedName;  // the department the mailbox ends in, by name
    std::string name;        // what the call leaves in its argument
  };
  // Only a text that ends in the id of a department of the mailbox's own domain is split; the id
  // then decides, whatever the name before it says. This is stricter than a bare id, which is
  // taken across domains. An unknown id, a tail that is no number or an empty tail leaves the text
  // whole, as the name of a new department.
  const Case cases[] = {
      {"Engineering:" + eng, "Engineering", "Engineering"},
      // the id wins over a stale name
      {"Old name:" + eng, "Engineering", "Engineering"},
      // an id of another domain's department, or of none, keeps the whole text as a name
      {"Support:" + support, "Support:" + support, "Support:" + support},
      {"Lab:99999", "Lab:99999", "Lab:99999"},
      {"Ratio 3:2x", "Ratio 3:2x", "Ratio 3:2x"},
      {"Trailing:", "Trailing:", "Trailing:"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    UserRow u = NewUser("u" + std::to_string(++n), "d.org");
    u.department = c.given;
    ASSERT_EQ(users.InsertUser(u), 0) << users.LastError();
    EXPECT_EQ(u.department, c.name);
    // The expected department is looked up in d.org. For the text with the id of Support this
    // proves that a department of d.org was made and that the mailbox was not put into the one of
    // e.org.
    DbRowList deps = RawQuery(kTableDepartment,
                              "SELECT departmentid FROM %T WHERE name=? AND domain=?",
                              {DbValue::Text(c.storedName), DbValue::Text("d.org")});
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(RawUser(u.name)["department"], deps[0]["departmentid"]);
  }
  // Two of the cases ended in Engineering, and neither may have created a second one.
  EXPECT_EQ(Count(kTableDepartment, "name=?", {DbValue::Text("Engineering")}), 1);
  // Engineering, Support and the four names made from whole texts
  EXPECT_EQ(Count(kTableDepartment), 6);
}

// A new mailbox and its place in its domain's counters go together, whichever statement of
// the work fails: stored and counted, or neither. Only SQLite, whose two tables are files of
// their own, may end with the mailbox stored and uncounted, when taking it out failed too
// (two faults; the wizard's tests on a full disk meet it), and it says so.
TEST_P(MaildataStoresMailbox, CountedInsertIsWholeOrNothingWhereverItBreaks) {
  // Read once, before a fault is planned, so that the statement read here is not among those made
  // to fail.
  DomainRow d;
  {
    CDomainDB domains;
    ASSERT_TRUE(domains.GetDomain("example.org", d)) << domains.LastError();
  }
  // Gives mailboxes, mailbox storage and net disk storage as one text, such as "1|2048|4096", so
  // that one comparison covers the three counters.
  auto counters = [&] {
    DbRowList rows = RawQuery(kTableDomain,
                              "SELECT usedmailboxtotal AS t, usedmailboxstorage AS s, "
                              "usednetdiskstorage AS n FROM %T WHERE domain=?",
                              {DbValue::Text("example.org")});
    return rows.empty() ? std::string("<none>")
                        : rows[0]["t"] + "|" + rows[0]["s"] + "|" + rows[0]["n"];
  };
  // History and departments are switched off, which limits the work under test to storing the
  // mailbox and counting it.
  UserInsertOptions options;
  options.writeHistory = false;
  options.resolveDepartment = false;
  size_t broken = 0;
  // Each round lets one statement fail, the first in round 1, the second in round 2 and so on.
  // Once nth is beyond the last statement nothing is struck, and that undisturbed round ends the
  // loop. 500 is only a stop in case this never happens.
  for (size_t nth = 1; nth < 500; ++nth) {
    SCOPED_TRACE("statement " + std::to_string(nth) + " fails");
    DbFaultPlan plan;
    plan.nth = nth;
    int status;
    std::string why;
    {
      // The scope ends before the checks: the queries that count the rows and read the counters
      // must not be struck by the planned fault.
      DbFaultScope faults(plan);
      UserRow u = NewUser("ann", "");
      // The quotas are 1024 times what the counters show: 2048 * 1024 adds 2048 to the mailbox
      // storage, and 4096 * 1024 adds 4096 to the net disk storage.
      u.mailquota = 2048 * 1024;
      u.ftpquota = 4096 * 1024;
      u.netdiskcontrol = 1;
      status = InsertCountedUser(u, options, d, why);
    }
    const int stored = Count(kTableMailUser, "name=?", {DbValue::Text("ann")});
    // No statement failed in this round, so the insert has to be complete: stored, counted and
    // with status 0.
    if (!plan.struck) {
      EXPECT_EQ(status, 0) << why;
      EXPECT_EQ(stored, 1);
      EXPECT_EQ(counters(), "1|2048|4096");
      break;
    }
    ++broken;
    // A statement may fail and the call still succeed. Success then has to be a full one, with the
    // mailbox stored and all three counters raised.
    if (status == 0) {
      EXPECT_EQ(stored, 1) << plan.failed;
      EXPECT_EQ(counters(), "1|2048|4096") << plan.failed;
    } else {
      // kMailboxNotCounted stands for the state with a stored but uncounted mailbox. That takes a
      // second failure, and only one is planned here, so the status must not appear on any back
      // end.
      EXPECT_NE(status, kMailboxNotCounted) << plan.failed << ": " << why;
      EXPECT_EQ(stored, 0) << plan.failed << ": " << why;
      EXPECT_EQ(counters(), "0|0|0") << plan.failed << ": " << why;
      EXPECT_FALSE(why.empty()) << plan.failed;
    }
    // Brings the tables back to the state before the round. A mailbox left over would make the
    // next insert fail as a name in use, and old counts would add up.
    ASSERT_TRUE(RawExecute(kTableMailUser, "DELETE FROM %T WHERE name=?", {DbValue::Text("ann")}));
    ASSERT_TRUE(RawExecute(kTableDomain,
                           "UPDATE %T SET usedmailboxtotal=0,usedmailboxstorage=0,"
                           "usednetdiskstorage=0"));
  }
  // Guards the case itself: if the faults never struck, the first round would end the loop and
  // prove nothing. At least six statements must have been made to fail.
  EXPECT_GT(broken, 5u);
}

// Creates one set of the mailbox cases per back end. The fault case counts statements anew on
// each, so back ends may need different numbers of them for the same insert.
INSTANTIATE_TEST_SUITE_P(All, MaildataStoresMailbox, ::testing::ValuesIn(StoreBackends()),
                         StoreBackendName);

}  // namespace
