// Pure helpers of the stores: password forms and their check, the rights text, list texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/UserPassword.h"
#include "shared/codec/AesCodec.h"

namespace {

// `openssl passwd -1 -salt salt password`, run now; "" when it cannot run.
std::string OpensslCrypt(const std::string& salt, const std::string& password) {
  // The shell gets both texts in single quotes, so "s3cret pw" stays one argument. Neither text
  // may contain a single quote itself.
  std::string cmd = "openssl passwd -1 -salt '" + salt + "' '" + password + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  char buf[256] = {};
  // popen succeeds as long as the shell starts, even if openssl is missing. No output then makes
  // fgets return null, which ends as "" here.
  std::string out = fgets(buf, sizeof buf, p) ? buf : "";
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(MaildataStoresPassword, InnerFormsMatchDigestVectors) {
  struct Case {
    int scheme;
    const char* inner;
  } cases[] = {
      {0, "{md5}900150983cd24fb0d6963f7d28e17f72"},
      {1, "{sha1}a9993e364706816aba3e25717850c26c9cd0d89d"},
      {2, "{plain}YWJj"},
      {4, "{sha256}ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {5, "{sm3}66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0"},
      {9, "{md5}900150983cd24fb0d6963f7d28e17f72"},  // unknown codes mean md5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    EXPECT_EQ(MakeInnerPassword("abc", c.scheme), c.inner);
    EXPECT_TRUE(VerifyStoredPassword("abc", c.inner));
    EXPECT_FALSE(VerifyStoredPassword("abd", c.inner));
    // Letter case counts in the password, while the scheme prefix is matched in either case, as
    // {SHA1} shows below.
    EXPECT_FALSE(VerifyStoredPassword("ABC", c.inner));
  }
  // A prefixed password is its own inner form, whatever the scheme.
  std::string upper = "{SHA1}a9993e364706816aba3e25717850c26c9cd0d89d";
  EXPECT_EQ(MakeInnerPassword(upper, 0), upper);
  // The scheme is read from the prefix of the text, so it is 1 here although MakeInnerPassword was
  // given 0.
  EXPECT_EQ(PasswordSchemeOf(upper), 1);
  EXPECT_TRUE(VerifyStoredPassword("abc", upper));
}

TEST(MaildataStoresPassword, CryptMatchesOpenssl) {
  // The crypt form holds a salt, so the result is not compared with a fixed text as in the digest
  // cases. The salt is read back out of it instead.
  std::string ours = MakeInnerPassword("s3cret pw", 3);
  ASSERT_EQ(ours.rfind("{crypt}$1$", 0), 0u) << ours;
  EXPECT_TRUE(VerifyStoredPassword("s3cret pw", ours));
  EXPECT_FALSE(VerifyStoredPassword("s3cret pW", ours));
  // Salt of our own form, digest made by openssl: the same text.
  std::string rest = ours.substr(7);
  // substr(7) has dropped "{crypt}", leaving "$1$salt$digest". The salt starts at offset 3 and
  // ends before the next '$': in "$1$abcdefgh$..." that '$' is at 11, so 11 - 3 = 8 characters are
  // taken.
  std::string salt = rest.substr(3, rest.find('$', 3) - 3);
  std::string theirs = OpensslCrypt(salt, "s3cret pw");
  // Without openssl the test fails here instead of going on to compare with an empty text.
  ASSERT_FALSE(theirs.empty()) << "openssl passwd -1 did not run";
  EXPECT_EQ(rest, theirs);
  // And a form openssl made is checked as such.
  std::string other = OpensslCrypt("abcdefgh", "letmein");
  EXPECT_TRUE(VerifyStoredPassword("letmein", "{CRYPT}" + other));
  EXPECT_FALSE(VerifyStoredPassword("letmein!", "{crypt}" + other));
  // Text after the prefix that is no crypt form counts as a wrong password.
  EXPECT_FALSE(VerifyStoredPassword("letmein", "{crypt}not-a-crypt-text"));
}

TEST(MaildataStoresPassword, UnprefixedFormComparesExactly) {
  EXPECT_TRUE(VerifyStoredPassword("Plain Text", "Plain Text"));
  EXPECT_FALSE(VerifyStoredPassword("plain text", "Plain Text"));
  EXPECT_FALSE(VerifyStoredPassword("", "x"));
  // Without a prefix the check is a plain comparison, so an empty stored text matches the empty
  // password.
  EXPECT_TRUE(VerifyStoredPassword("", ""));
}

TEST(MaildataStoresPassword, ColumnFormsAndTheirReading) {
  struct Case {
    int scheme;
    size_t passwdLength;
  } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 44}, {5, 44}};
  // Schemes 4 and 5 carry 64 hex digits, against 32 for md5 and 40 for sha1. Their stored text
  // therefore runs past the 64 characters of the first column, and the other 44 go into the
  // second. Readers must join the two, as pw + pwd does here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    UserRow row;
    row.name = "anna";
    row.password = "Secret-1";
    row.pwdencrypt = static_cast<uint8_t>(c.scheme);
    row.pwdanswer = "blue";
    row.secret = "JBFHX9CSUMMI2IFV";
    std::string pw, pwd, answer, secret;
    ASSERT_TRUE(CMailUserDB::PreparePasswordForms(row, pw, pwd, answer, secret));
    EXPECT_EQ(pw.size(), 64u);
    EXPECT_EQ(pwd.size(), c.passwdLength);
    EXPECT_EQ(answer.rfind("{aes}", 0), 0u);
    // Four characters, such as "{md5" or "{cry", are enough to tell the scheme. More could not
    // match, because "x" is not the row's password and its digest differs.
    EXPECT_EQ(
        DecodeKeyField("anna", pw + pwd).rfind(MakeInnerPassword("x", c.scheme).substr(0, 4), 0),
        0u);

    // Read side: the table's text turns back into the inner form and the scheme.
    UserRow read;
    // DecodeKeyField above takes the user name beside the text, so the row read back gets the same
    // name as the row written.
    read.name = "anna";
    read.password = pw + pwd;
    read.pwdanswer = answer;
    read.secret = secret;
    CMailUserDB::DecodeStoredForms(read);
    // The test sets no scheme on this row; it has to come out of the stored text.
    EXPECT_EQ(read.pwdencrypt, c.scheme);
    EXPECT_TRUE(VerifyStoredPassword("Secret-1", read.password)) << read.password;
    EXPECT_EQ(read.pwdanswer, "blue");
    EXPECT_EQ(read.secret, "JBFHX9CSUMMI2IFV");

    // Writing the read row back gives the stored texts again.
    read.password = pw + pwd;
    std::string pw2, pwd2, a2, s2;
    // The password is in its stored form again, while answer and secret are still the decoded
    // texts. A stored password must be recognised and passed through: hashing it once more would
    // change the password whenever a row is read and saved.
    ASSERT_TRUE(CMailUserDB::PreparePasswordForms(read, pw2, pwd2, a2, s2));
    EXPECT_EQ(pw2 + pwd2, pw + pwd);
  }
}

TEST(MaildataStoresPassword, EdgeForms) {
  UserRow row;
  row.name = "bob";
  std::string pw, pwd, a, s;
  // Empty sources give empty columns.
  ASSERT_TRUE(CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s));
  EXPECT_TRUE(pw.empty() && pwd.empty() && a.empty() && s.empty());
  // 64 letters and digits look like Base64 but are hashed like any password.
  row.password = std::string(32, 'A') + std::string(32, '7');
  // 32 + 32 = 64 characters is exactly the length of a filled first column, so neither length nor
  // alphabet may be taken as proof of a stored form.
  ASSERT_TRUE(CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s));
  UserRow read;
  read.name = "bob";
  read.password = pw + pwd;
  CMailUserDB::DecodeStoredForms(read);
  EXPECT_TRUE(VerifyStoredPassword(row.password, read.password)) << read.password;
  // An inner form stored without the outer layer reads back unchanged, setting the scheme.
  read.password = "{sha256}abc";
  CMailUserDB::DecodeStoredForms(read);
  EXPECT_EQ(read.password, "{sha256}abc");
  EXPECT_EQ(read.pwdencrypt, 4);
  // Forms too long for their columns are refused, not cut.
  row.pwdencrypt = 2;
  // The text of scheme 2 grows with the password, unlike a digest, so it can reach the column
  // limit: 103 characters are refused and 100 still fit.
  row.password = std::string(103, 'p');
  EXPECT_FALSE(CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s));
  row.password = std::string(100, 'p');
  EXPECT_TRUE(CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s));
  // The password of 100 characters has just been accepted, so this refusal is due to the answer
  // alone.
  row.pwdanswer = std::string(80, 'a');
  EXPECT_FALSE(CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s));
}

TEST(MaildataStoresRights, PackAndUnpack) {
  struct Case {
    std::string in;
    std::string packed;
  } cases[] = {
      {"1", "1000000000000000000"},
      {"1000000000000000000", "1000000000000000000"},
      {"0000000000100100000", "0000000000000000000"},  // positions 10 and 13 are never read
      {"1111111111111111111ABCDEF", "1111111111011011111ABCDEF"},
      {"", "0000000000000000000"},
  };
  // Unpacking and packing again yields at least 19 positions. Short text is filled up with zeros,
  // positions 10 and 13 (counted from 0) come back as 0, and whatever follows the 19th, here
  // "ABCDEF", is kept. User and domain rows must agree on this.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    UserRow u;
    u.rights = c.in;
    CMailUserDB::UnpackRights(u);
    CMailUserDB::PackRights(u);
    EXPECT_EQ(u.rights, c.packed);
    DomainRow d;
    d.rights = c.in;
    d.UnpackRights();
    d.PackRights();
    EXPECT_EQ(d.rights, c.packed);
  }
  UserRow u;
  u.rights = "1";
  CMailUserDB::UnpackRights(u);
  // pop3control is position 0, the one digit given; fields beyond the end of the text read as 0.
  EXPECT_EQ(u.pop3control, 1);
  EXPECT_EQ(u.smtpcontrol + u.imapcontrol + u.userstat, 0);
  u = UserRow();
  u.smtpcontrol = 1;
  u.userstat = 1;
  u.publiccontact = 1;
  CMailUserDB::PackRights(u);
  // The three flags land on positions 11, 15 and 18, counted from 0.
  EXPECT_EQ(u.rights, "0000000000010001001");
}

TEST(MaildataStoresLists, Helpers) {
  std::string list;
  EXPECT_TRUE(CMailGroupDB::ListAdd("a", list));
  EXPECT_EQ(list, "a");
  EXPECT_TRUE(CMailGroupDB::ListAdd("b@x.org", list));
  // Entries are compared without regard to case, and the spelling added first stays in the list.
  EXPECT_FALSE(CMailGroupDB::ListAdd("B@X.org", list));
  EXPECT_FALSE(CMailGroupDB::ListAdd("", list));
  EXPECT_EQ(list, "a;b@x.org");
  EXPECT_TRUE(CMailGroupDB::ListContains("A", list));
  EXPECT_FALSE(CMailGroupDB::ListContains("b", list));

  list = ";a;;B@x.org;c;";
  EXPECT_TRUE(CMailGroupDB::ListRemove("b@X.ORG", list));
  EXPECT_EQ(list, "a;c");
  list = ";a;;c;";
  // The result tells whether an entry was removed, not whether the text changed: the list is
  // tidied even when nothing matches.
  EXPECT_FALSE(CMailGroupDB::ListRemove("zz", list));
  EXPECT_EQ(list, "a;c");  // empty pieces dropped
  std::string empty;
  EXPECT_FALSE(CMailGroupDB::ListRemove("a", empty));
  EXPECT_FALSE(CMailGroupDB::ListContains("a", empty));

  list = "g@d.org;h;G@D.org";
  // Matching entries are replaced where they stand and not merged, so a list with a duplicate
  // keeps it under the new name.
  EXPECT_TRUE(CMailGroupDB::ListRename("g@d.org", "k@d.org", list));
  EXPECT_EQ(list, "k@d.org;h;k@d.org");
  EXPECT_FALSE(CMailGroupDB::ListRename("x", "y", list));
  EXPECT_FALSE(CMailGroupDB::ListRename("", "y", list));
}

TEST(MaildataStoresText, DecimalsAndDomainValue) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"  42x", 42},
               {"-7", -7},
               {"+9", 9},
               {"5000000000", 5000000000},
               {"99999999999999999999", INT64_MAX},
               {"-9223372036854775808", INT64_MIN}};
  // Leading spaces and a sign are accepted, reading stops at the first other character, and text
  // without digits gives 0. Values beyond 64 bits stop at the limit instead of wrapping.
  for (const Case& c : cases) EXPECT_EQ(storesql::ParseDecimal(c.text), c.value) << c.text;
  // An empty domain and the primary domain both become "*"; other names are put in lower case.
  EXPECT_EQ(storesql::DomainValue("", "example.org"), "*");
  EXPECT_EQ(storesql::DomainValue("EXAMPLE.org", "example.org"), "*");
  EXPECT_EQ(storesql::DomainValue("Other.ORG", "example.org"), "other.org");
  // The primary domain is left off an address, so the bare name stands for a primary mailbox.
  EXPECT_EQ(storesql::MailAddress("Anna", "Example.org", "example.org"), "anna");
  EXPECT_EQ(storesql::MailAddress("Anna", "Other.org", "example.org"), "anna@other.org");
}

// A database that cannot be opened: every operation fails with its failure result.
TEST(MaildataStoresNoDatabase, OperationsFailCleanly) {
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  // SQLite can create a missing file but not a missing folder, so opening the database fails.
  SetProgramDirectory("/nonexistent-velmora-dir/");
  SetPrimaryDomainName("");
  CDomainDB domains;
  DomainRow d;
  d.domain = "a.org";
  EXPECT_EQ(domains.InsertDomain(d), 1);
  EXPECT_FALSE(domains.GetDomain("a.org", d));
  EXPECT_EQ(domains.UpdateDomain(d), 1);
  EXPECT_EQ(domains.DeleteDomain("a.org"), 2);  // not provably empty
  EXPECT_EQ(GetPrimaryDomainName(), "");
  CMailUserDB users;
  UserRow u;
  u.name = "x";
  u.password = "p";
  EXPECT_EQ(users.InsertUser(u), 1);
  EXPECT_FALSE(users.UpdateUser(u, true));
  // The list starts with three rows to show that a failed call empties it and leaves no stale
  // rows.
  std::vector<UserRow> list(3);
  EXPECT_FALSE(users.ListUsers(list, nullptr, "*", nullptr, 0, 0));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(users.CountUsers(nullptr, nullptr), 0u);
  EXPECT_FALSE(users.DeleteUser("x", "", nullptr));
  EXPECT_FALSE(users.LastError().empty());
  CMailGroupDB groups;
  GroupRow g;
  g.name = "g";
  EXPECT_EQ(groups.InsertGroup(g), 1);
  EXPECT_FALSE(groups.AddMember("g", "", {"x"}));
  EXPECT_FALSE(groups.RemoveAddressEverywhere("x"));
  // The program directory is process-wide, so it is put back for the tests that follow.
  SetProgramDirectory("");
}

}  // namespace
