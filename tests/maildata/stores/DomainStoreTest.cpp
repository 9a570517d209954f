// The domain store on every back end.
#include <gtest/gtest.h>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"
#include "maildata/UserAlias.h"
#include "tests/maildata/stores/StoreSuite.h"

namespace {

// Fixture for the domain cases, each of which runs once per entry of StoreBackends(), so an
// expectation here has to hold on all the back ends in that list. The cases start without a
// domain: the first InsertDomain of a case creates the primary one, which is why several insert a
// throwaway "primary.org" or "p.org" before the domain they are about.
class MaildataStoresDomain : public StoreTest {};

DomainRow NewDomain(const std::string& name) {
  DomainRow d;
  d.domain = name;
  return d;
}

// Every writable field set to a distinct value; texts hold long, non-ASCII and hostile texts.
DomainRow FullDomain(const std::string& name) {
  DomainRow d;
  d.domain = name;
  d.description = LongText(10000);
  d.pwdencrypt = 4;
  // 5000000000 lies above 4294967295, the largest unsigned 32-bit value, as do the other large
  // sizes below. A column, bind or parse step of 32 bits anywhere on the way would bring back
  // another number and fail the round trip.
  d.mailboxstorage = 5000000000LL;
  d.mailboxtotal = 1000;
  d.netdiskstorage = 6000000000LL;
  d.everyonegroup = 1;
  d.publicuserinfo = 1;
  d.pubuserinfobyself = 2;
  d.pubuserinfoaccess = 3;
  d.authtype = 2;
  d.authhost = "ldap://Dir.Example:389";
  d.adminmailbox = kNastyTexts[0];
  d.directlyvisiturl = "mail.example.org";
  d.directlyvisitip = "192.0.2.10";
  d.allowforward = 1;
  d.defaultmailbox = kNastyTexts[3];
  d.allowregister = 1;
  d.adminconfirm = 1;
  d.sendnotifymail = 1;
  d.mailquota = 7000000000LL;
  d.mailcount = 12345;
  d.ftpquota = 8000000000LL;
  d.ftpcount = 99;
  d.warninglimit = 90;
  d.mailstorepath = "/var/mail/" + kNastyTexts[8];
  d.ftpstorepath = kNastyTexts[1];
  d.sendcontrol = 6;
  d.recvcontrol = 8;
  d.senddomainlist = kNastyTexts[10];
  d.recvdomainlist = kNastyTexts[9];
  d.expiretime = 4102444800LL;
  // 19 positions of 0 and 1, then a tail of other characters. The round trip expects the text back
  // with its tail, so the store may neither cut it at 19 nor rebuild it from the single rights.
  d.rights = "1010101010010010101XYZ";
  d.maxrcpt = 50;
  d.maxmsgsize = 1 << 30;
  d.sendfreq = 7;
  d.localtimes = 100;
  d.localsize = 9000000000LL;
  d.remotetimes = 200;
  d.remotesize = 9100000000LL;
  d.chgpassword = 5;
  d.pwdexpiredays = 30;
  d.pwdlevel = 2;
  d.pwdlength = 8;
  d.pwdhistory = 3;
  d.authcode = 1;
  d.forcechgpwd = 1;
  d.twiceauth = 1;
  d.addressnum = 11;
  d.signaturenum = 12;
  d.mailfilternum = 13;
  d.pop3mailnum = 14;
  d.pop3maxmailsize = 15;
  d.pop3maxmailcount = 16;
  d.signature = LongText(3000);
  d.signformat = 1;
  d.company = kNastyTexts[7];
  d.website = kNastyTexts[11];
  d.icpno = kNastyTexts[6];
  d.logoimage = kNastyTexts[5];
  d.thirdauth = "ldap||ldap://x||dc=example";
  d.autoarchive = "1||30";
  d.autocleanup = "1||7||1||7||0||0||0||0";
  d.migration = kNastyTexts[4];
  d.distrib = kNastyTexts[2];
  d.dkimkey = LongText(2000);
  d.syncapi = kNastyTexts[3];
  // Has to follow the assignment of rights, since it works from that text. A row that is read back
  // is compared as a whole with this one, so the unpacked values have to agree too.
  d.UnpackRights();
  return d;
}

TEST_P(MaildataStoresDomain, FirstDomainBecomesPrimary) {
  CDomainDB db;
  ASSERT_TRUE(db.Backend() && db.Backend()->IsOpen()) << db.LastError();
  // An empty name asks for the primary domain. With no domain stored, one call answers with an
  // empty name and the other with false.
  EXPECT_EQ(db.GetPrimaryDomain(), "");
  DomainRow row;
  EXPECT_FALSE(db.GetDomain("", row));

  DomainRow a = NewDomain("Example.ORG");
  // The insert decides the type, not the caller: 0 is handed in and 1 comes back in the same row,
  // because this is the first domain. The second insert shows the reverse, 1 handed in and 0
  // coming back.
  a.type = 0;
  ASSERT_EQ(db.InsertDomain(a), 0) << db.LastError();
  EXPECT_EQ(a.type, 1);
  EXPECT_EQ(GetPrimaryDomainName(), "example.org");
  EXPECT_TRUE(db.DomainExists("EXAMPLE.org"));
  DomainRow again = NewDomain("example.org");
  // Code 2 means that the domain exists. "Example.ORG" was stored in lower case, so this spelling
  // meets it.
  EXPECT_EQ(db.InsertDomain(again), 2);

  SetPrimaryDomainName("stale");  // refreshed from the table by the next insert
  DomainRow b = NewDomain("other.net");
  b.type = 1;
  ASSERT_EQ(db.InsertDomain(b), 0) << db.LastError();
  EXPECT_EQ(b.type, 0);
  EXPECT_EQ(GetPrimaryDomainName(), "example.org");

  // The same empty name that found nothing at the start now selects the primary domain.
  ASSERT_TRUE(db.GetDomain("", row));
  EXPECT_EQ(row.domain, "example.org");
  EXPECT_EQ(row.type, 1);
  ASSERT_TRUE(db.GetDomain("OTHER.net", row));
  EXPECT_EQ(row.type, 0);
  EXPECT_EQ(db.GetPrimaryDomain(), "example.org");
}

// Covers the refusal codes of InsertDomain: 1 for an empty name, 3 for a name that is already a
// domain alias, 4 for an authhost that another domain uses. Code 2, an existing domain, is met in
// the case above.
TEST_P(MaildataStoresDomain, InsertChecksInOrder) {
  CDomainDB db;
  DomainRow empty;
  EXPECT_EQ(db.InsertDomain(empty), 1);
  DomainRow a = NewDomain("a.org");
  a.authhost = "CORP";
  ASSERT_EQ(db.InsertDomain(a), 0) << db.LastError();
  DomainAliasRow alias{0, "alias.org", "a.org"};
  ASSERT_EQ(db.AddDomainAlias(alias), 0) << db.LastError();

  DomainRow b = NewDomain("Alias.ORG");
  EXPECT_EQ(db.InsertDomain(b), 3);
  b = NewDomain("b.org");
  b.authhost = "corp";
  EXPECT_EQ(db.InsertDomain(b), 4);
  // Only the host changes between the two attempts, so it alone caused the 4. The 0 also shows
  // that the refused insert left no b.org behind, as that would give 2 here.
  b.authhost.clear();
  EXPECT_EQ(db.InsertDomain(b), 0);
  DomainRow c = NewDomain("c.org");  // empty hosts never conflict
  EXPECT_EQ(db.InsertDomain(c), 0);
  // The second argument is the domainid to leave out of the search. With 0 nothing is left out and
  // the "CORP" of a.org counts as in use; with the id of a.org its own host is skipped and no
  // other row has it.
  EXPECT_TRUE(db.AuthHostInUse("Corp", 0));
  DomainRow stored;
  ASSERT_TRUE(db.GetDomain("a.org", stored));
  EXPECT_FALSE(db.AuthHostInUse("Corp", static_cast<uint32_t>(stored.domainid)));
}

TEST_P(MaildataStoresDomain, RowRoundTripsWholeAndWritesBackUnchanged) {
  CDomainDB db;
  DomainRow first = NewDomain("primary.org");
  ASSERT_EQ(db.InsertDomain(first), 0) << db.LastError();
  DomainRow in = FullDomain("Full.Example");
  in.usedmailboxstorage = 5;  // the insert writes 0 into the counters, whatever the row holds
  in.usedmailboxtotal = 6;
  in.lastsynctime = 7;
  ASSERT_EQ(db.InsertDomain(in), 0) << db.LastError();

  DomainRow out;
  ASSERT_TRUE(db.GetDomain("full.example", out));
  // Copied after the insert, so a field the call sets in its argument, such as type, is already
  // right. Only what the store chooses by itself is replaced: the id, the lower-case name and the
  // three zeroed fields.
  DomainRow expected = in;
  expected.domainid = out.domainid;
  expected.domain = "full.example";
  expected.usedmailboxstorage = 0;
  expected.usedmailboxtotal = 0;
  expected.lastsynctime = 0;
  EXPECT_NE(out.domainid, 0);
  // These single checks come before the whole-row comparison because a failing == on rows tells
  // only that something differs, not which field.
  EXPECT_EQ(out.description.size(), 10000u);
  EXPECT_EQ(out.localsize, 9000000000LL);
  EXPECT_EQ(out.rights, "1010101010010010101XYZ");
  EXPECT_TRUE(out == expected);

  // The four columns the insert leaves out hold no value.
  DbRowList raw =
      RawQuery(kTableDomain, "SELECT * FROM %T WHERE domainid=?", {DbValue::Int(out.domainid)});
  ASSERT_EQ(raw.size(), 1u);
  // A column without a value reads as "" in a raw row, which tells it apart from lastsynctime,
  // where the insert wrote a real 0.
  EXPECT_EQ(raw[0]["usedmailquota"], "");
  EXPECT_EQ(raw[0]["lastsynctime"], "0");

  // Read, write back, read: nothing changes (no text is cut).
  ASSERT_EQ(db.UpdateDomain(out), 0) << db.LastError();
  DomainRow again;
  ASSERT_TRUE(db.GetDomain("full.example", again));
  EXPECT_TRUE(again == out);

  // out keeps its domainid through the loop, so the same row is overwritten each time and a text
  // that breaks the statement shows up at once.
  for (const std::string& nasty : kNastyTexts) {
    out.description = nasty;
    ASSERT_EQ(db.UpdateDomain(out), 0) << db.LastError();
    ASSERT_TRUE(db.GetDomain("full.example", again));
    EXPECT_EQ(again.description, nasty);
  }
}

// The update is given new values for the type, two counters and the sync time, and has to ignore
// all four. Those fields change by other ways, so a caller that saves a row read earlier must not
// put old numbers back.
TEST_P(MaildataStoresDomain, UpdateNeverWritesTypeCountersOrSyncTime) {
  CDomainDB db;
  DomainRow a = NewDomain("a.org");
  a.authhost = "host-a";
  ASSERT_EQ(db.InsertDomain(a), 0);
  DomainRow row;
  ASSERT_TRUE(db.GetDomain("a.org", row));
  // Set by plain SQL because UpdateDomain leaves this column alone. 77 differs from the 9 handed
  // in below and from 0, so the check can tell a kept value from an overwritten or a reset one.
  ASSERT_TRUE(RawExecute(kTableDomain, "UPDATE %T SET usedmailquota=77 WHERE domainid=?",
                         {DbValue::Int(row.domainid)}));
  row.type = 0;
  row.usedmailboxtotal = 9;
  row.usedmailquota = 9;
  row.lastsynctime = 9;
  // The counterpart to the ignored fields: 42 has to arrive, otherwise an update that did nothing
  // would pass as well.
  row.mailcount = 42;
  ASSERT_EQ(db.UpdateDomain(row), 0) << db.LastError();
  DomainRow out;
  ASSERT_TRUE(db.GetDomain("a.org", out));
  EXPECT_EQ(out.type, 1);
  EXPECT_EQ(out.usedmailboxtotal, 0);
  EXPECT_EQ(out.usedmailquota, 77);
  EXPECT_EQ(out.lastsynctime, 0);
  EXPECT_EQ(out.mailcount, 42);

  // By name (domainid 0): its own authhost is not left out of the count.
  DomainRow byName = out;
  // The update by id above went through with "host-a" in place. With id 0 no row is left out of
  // the authhost search, so a.org conflicts with itself and the call returns 4 until the host is
  // cleared.
  byName.domainid = 0;
  EXPECT_EQ(db.UpdateDomain(byName), 4);
  byName.authhost.clear();
  byName.mailcount = 43;
  EXPECT_EQ(db.UpdateDomain(byName), 0);
  ASSERT_TRUE(db.GetDomain("a.org", out));
  EXPECT_EQ(out.mailcount, 43);

  // Used space, as the set-up wizard writes it.
  out.usedmailboxstorage = 6000000000LL;
  out.usedmailboxtotal = 3;
  out.usednetdiskstorage = 12;
  // The way to write the counters that UpdateDomain passes over. 6000000000 needs more than 32
  // bits here too.
  ASSERT_TRUE(db.UpdateUsedSpace(out));
  DomainRow counted;
  ASSERT_TRUE(db.GetDomain("a.org", counted));
  EXPECT_EQ(counted.usedmailboxstorage, 6000000000LL);
  EXPECT_EQ(counted.usedmailboxtotal, 3);
  EXPECT_EQ(counted.usednetdiskstorage, 12);
}

TEST_P(MaildataStoresDomain, RenameRetargetsAliasesOnly) {
  CDomainDB db;
  // Goes in first and so takes the primary role, leaving a.org, the domain to be renamed, an
  // ordinary one.
  DomainRow p = NewDomain("p.org");
  ASSERT_EQ(db.InsertDomain(p), 0);
  DomainRow a = NewDomain("a.org");
  ASSERT_EQ(db.InsertDomain(a), 0);
  // One alias for each domain: the rename has to move x.org to the new name and leave y.org
  // pointing at p.org.
  ASSERT_EQ(db.AddDomainAlias({0, "x.org", "a.org"}), 0);
  ASSERT_EQ(db.AddDomainAlias({0, "y.org", "p.org"}), 0);
  {
    CMailUserDB users;
    UserRow u;
    u.name = "u";
    u.domain = "a.org";
    ASSERT_EQ(users.InsertUser(u), 0) << users.LastError();
  }
  DomainRow row;
  ASSERT_TRUE(db.GetDomain("a.org", row));

  // A former name that differs only in case is no rename.
  row.domain = "A.ORG";
  // The second argument is the former name. If "A.ORG" counted as a new name, the domain would
  // find itself as already existing and the call would return 2.
  EXPECT_EQ(db.UpdateDomain(row, "a.org"), 0);
  EXPECT_TRUE(db.DomainExists("a.org"));

  row.domain = "p.org";
  // A rename is refused with the same codes as an insert: 2 when the new name is a domain, 3 when
  // it is an alias, in this case one that belongs to p.org.
  EXPECT_EQ(db.UpdateDomain(row, "a.org"), 2);
  row.domain = "Y.org";
  EXPECT_EQ(db.UpdateDomain(row, "a.org"), 3);

  row.domain = "B.org";
  row.domainid = 0;  // found by its former name
  ASSERT_EQ(db.UpdateDomain(row, "a.org"), 0) << db.LastError();
  EXPECT_FALSE(db.DomainExists("a.org"));
  EXPECT_TRUE(db.DomainExists("b.org"));
  DbRowList aliases =
      RawQuery(kTableDomainAlias, "SELECT domain, realdomain FROM %T ORDER BY domain");
  ASSERT_EQ(aliases.size(), 2u);
  // The query sorts by alias name, so x.org comes first and y.org second.
  EXPECT_EQ(aliases[0]["realdomain"], "b.org");
  EXPECT_EQ(aliases[1]["realdomain"], "p.org");
  CMailUserDB users;
  EXPECT_TRUE(users.UserExists("u", "a.org"));  // mailboxes keep their domain
}

// DeleteDomain returns 1 for the primary domain, 2 for an empty name or a domain that still holds
// something, and 0 otherwise, including for a domain that does not exist.
TEST_P(MaildataStoresDomain, DeleteRules) {
  CDomainDB db;
  DomainRow p = NewDomain("p.org");
  ASSERT_EQ(db.InsertDomain(p), 0);
  DomainRow a = NewDomain("a.org");
  ASSERT_EQ(db.InsertDomain(a), 0);
  DomainRow g = NewDomain("g.org");
  ASSERT_EQ(db.InsertDomain(g), 0);
  // A domain alias does not count as content. It must not block the delete at the end, and it has
  // to vanish with its domain.
  ASSERT_EQ(db.AddDomainAlias({0, "x.org", "a.org"}), 0);
  {
    CMailUserDB users;
    UserAliasRow alias;
    alias.name = "info";
    alias.domain = "a.org";
    // No mailbox "someone" is ever inserted. The alias row alone is enough to keep a.org from
    // being deleted, just as the group alone keeps g.org.
    alias.realuser = "someone@a.org";
    ASSERT_EQ(users.AddUserAlias(alias), 0) << users.LastError();
    CMailGroupDB groups;
    GroupRow grp;
    grp.name = "team";
    grp.domain = "g.org";
    ASSERT_EQ(groups.InsertGroup(grp), 0) << groups.LastError();
  }
  EXPECT_EQ(db.DeleteDomain("P.org"), 1);
  EXPECT_TRUE(db.DomainExists("p.org"));
  EXPECT_EQ(db.DeleteDomain("a.org"), 2);
  EXPECT_EQ(db.DeleteDomain("g.org"), 2);
  EXPECT_EQ(db.DeleteDomain(""), 2);
  // A missing domain gives 0 as well, so 0 alone does not prove that a row was removed. That is
  // why the last delete is followed by DomainExists.
  EXPECT_EQ(db.DeleteDomain("none.org"), 0);
  EXPECT_FALSE(IsDomainEmpty("a.org"));
  EXPECT_TRUE(IsDomainEmpty("none.org"));
  {
    CMailUserDB users;
    ASSERT_TRUE(users.DeleteUserAlias("info", "a.org", nullptr));
  }
  // The same call returned 2 above. Removing the mailbox alias "info" is the only change since, so
  // that alias was what held the domain.
  EXPECT_EQ(db.DeleteDomain("A.org"), 0);
  EXPECT_FALSE(db.DomainExists("a.org"));
  EXPECT_FALSE(db.DomainAliasExists("x.org"));  // its aliases went with it
}

TEST_P(MaildataStoresDomain, AliasesAndLists) {
  CDomainDB db;
  DomainRow p = NewDomain("p.org");
  p.rights = "1";
  p.UnpackRights();
  ASSERT_EQ(db.InsertDomain(p), 0);
  // The one-character text has been filled up with 18 zeros to 19 positions, and the caller sees
  // the result in the row it passed in.
  EXPECT_EQ(p.rights, "1000000000000000000");
  EXPECT_EQ(db.AddDomainAlias({0, "", "p.org"}), 1);
  EXPECT_EQ(db.AddDomainAlias({0, "Nowhere.ORG", "Missing.org"}), 0);  // the target is not checked
  EXPECT_TRUE(db.DomainAliasExists("nowhere.org"));
  // AddDomainAlias returns 1 for an empty name, 2 when the name is a domain and 3 when it is an
  // alias already; each comparison ignores case.
  EXPECT_EQ(db.AddDomainAlias({0, "P.ORG", "x.org"}), 2);
  EXPECT_EQ(db.AddDomainAlias({0, "nowhere.org", "x.org"}), 3);
  DbRowList raw = RawQuery(kTableDomainAlias, "SELECT * FROM %T");
  // One row after five calls: the refused ones wrote nothing. Alias and target are both stored in
  // lower case.
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0]["domain"], "nowhere.org");
  EXPECT_EQ(raw[0]["realdomain"], "missing.org");
  EXPECT_TRUE(db.DeleteDomainAlias("NOWHERE.org"));
  EXPECT_FALSE(db.DomainAliasExists("nowhere.org"));
  EXPECT_TRUE(db.DeleteDomainAlias("never.org"));  // no row matched: still ran

  // Has a description of 10000 characters, so the empty description in the listing below shows
  // that only the requested column was read.
  DomainRow q = FullDomain("q.org");
  ASSERT_EQ(db.InsertDomain(q), 0);
  std::vector<DomainRow> list;
  ASSERT_TRUE(db.ListDomains(list, "domain"));
  ASSERT_EQ(list.size(), 2u);
  for (const DomainRow& d : list) {
    EXPECT_FALSE(d.domain.empty());
    EXPECT_EQ(d.description, "");
    EXPECT_EQ(d.pop3control + d.smtpcontrol, 0);
  }
  ASSERT_TRUE(db.ListDomains(list, "*"));
  // The vector still held two rows from the call before. A size of 2 rather than 4 shows that
  // ListDomains replaces its contents.
  ASSERT_EQ(list.size(), 2u);
}

// TEST_P only defines the cases. This turns them into runnable tests, one set per entry of
// StoreBackends(), with StoreBackendName supplying the suffix that shows which back end failed.
INSTANTIATE_TEST_SUITE_P(All, MaildataStoresDomain, ::testing::ValuesIn(StoreBackends()),
                         StoreBackendName);

}  // namespace
