// The groups and members files as bytes: what the exports write, how the import reader splits
// and decodes them, the address rule, the line parsers and their merging.
#include <gtest/gtest.h>


#include "admin/groups/GroupFiles.h"
#include "shared/codec/TextConv.h"

namespace {

// The UTF-8 byte order mark, which the exports put at the start of the file.
const std::string kMark = "\xEF\xBB\xBF";
// Thirteen headings stand over lines of fifteen fields: the last two, fromgroup and rcptmember,
// have none. The leading "#" makes the import reader skip the line as a comment.
const std::string kGroupsHeader =
    "#groupemail,fullname,description,subgroup,orderno,members,sortby,right,visual,"
    "sendervisual,sender,manger,extmembername\r\n";

// An empty domain stands for the primary domain, which the exports are told separately and write
// out after the "@".
GroupRecord Group(std::wstring name, std::wstring domain = L"") {
  GroupRecord g;
  g.name = std::move(name);
  g.domain = std::move(domain);
  return g;
}

// Collects the fields of the lines the reader passes on, so skipped lines simply don't appear in
// the result.
std::vector<std::vector<std::wstring>> Lines(const std::string& bytes) {
  std::vector<std::vector<std::wstring>> out;
  ReadImportFile(bytes, [&](const std::vector<std::wstring>& f) { out.push_back(f); });
  return out;
}

// The domains an import may write to, then the primary one, which is also assumed for an address
// without a domain.
const GroupImportScope kScope{{L"main.org", L"other.org"}, L"main.org"};

// All lines go into the same vector, so a line whose address was met before is merged into the
// earlier record. That is how continuation lines come together again.
std::vector<GroupRecord> ParseGroups(const std::string& bytes, bool members = false) {
  std::vector<GroupRecord> groups;
  ReadImportFile(bytes, [&](const std::vector<std::wstring>& f) {
    members ? ParseMemberLine(f, kScope, groups) : ParseGroupLine(f, kScope, groups);
  });
  return groups;
}

TEST(GroupExportBytes, EmptyListIsMarkAndHeaders) {
  EXPECT_EQ(GroupsFileBytes({}, L"main.org"), kMark + kGroupsHeader);
  EXPECT_EQ(GroupMembersFileBytes({}, L"main.org"), kMark + "#groupemail,members,extmembername\r\n");
}

// The numbers go out as words: sortby 2 as "list", sendmailright 2 as "onlysender", visibleright 6
// as "manager". The value 9 has no word and falls back to the one for 0. sendervisible is written
// as 0 or 1, so 5 becomes 1.
TEST(GroupExportBytes, GroupLineHasFifteenFieldsAndQuotesOnlyWhereNeeded) {
  GroupRecord g = Group(L"sales");
  g.fullname = L"Sales, \"East\"";
  g.subgroup = L"east;west";
  g.orderno = 7;
  g.memberlist = L"ann;bob@x.org";
  g.sortby = 2;
  g.sendmailright = 2;
  g.visibleright = 6;
  g.sendervisible = 5;
  g.sendmailmember = L"ann";
  g.managerlist = L"bob@x.org";
  g.extmembername = L"bob@x.org:Bob\r\nB";
  g.rcptmember = 1;
  GroupRecord plain = Group(L"ops", L"other.org");
  plain.sortby = 9;
  plain.sendmailright = 9;
  plain.visibleright = 9;
  EXPECT_EQ(GroupsFileBytes({g, plain}, L"main.org"),
            kMark + kGroupsHeader +
                "sales@main.org,\"Sales, \"\"East\"\"\",,east;west,7,ann;bob@x.org,list,onlysender,"
                "manager,1,ann,bob@x.org,\"bob@x.org:Bob\r\nB\",0,1\r\n"
                "ops@other.org,,,,0,,name,everyone,everyone0,0,,,,0,0\r\n");
}

// A member list of up to 1024 characters stays on the group's line. A longer one leaves that field
// empty and follows with one line per member, each holding just the address, the member and an
// external name.
TEST(GroupExportBytes, LongMemberListGoesOnContinuationLinesWithEveryExternalName) {
  GroupRecord g = Group(L"big");
  g.memberlist = std::wstring(1024, L'a');
  EXPECT_NE(GroupsFileBytes({g}, L"m.org").find(",name,everyone"), std::string::npos);
  std::string atLimit = GroupsFileBytes({g}, L"m.org");
  // A continuation line has five commas between the address and the member, so this text would
  // appear only if the list had been split.
  EXPECT_EQ(atLimit.find(",,,,,a"), std::string::npos);  // one line

  g.memberlist = L"m1;" + std::wstring(1020, L'b') + L";;m3";  // 1025 characters
  // Names are paired with members by position and the empty entry between ";;" is skipped: n1 goes
  // with m1, n2 with the long one, n3 with m3. n4 has no member left and gets a line of its own,
  // so no name is lost.
  g.extmembername = L"n1;n2;n3;n4";
  const std::string expect = kMark + kGroupsHeader +
                             "big@m.org,,,,0,,name,everyone,everyone0,0,,,,0,0\r\n"
                             "big@m.org,,,,,m1,,,,,,,n1,\r\n"
                             "big@m.org,,,,," + std::string(1020, 'b') + ",,,,,,,n2,\r\n"
                             "big@m.org,,,,,m3,,,,,,,n3,\r\n"
                             "big@m.org,,,,,,,,,,,,n4,\r\n";
  EXPECT_EQ(GroupsFileBytes({g}, L"m.org"), expect);
}

// A group without members gives no line at all, and a name beyond the last member gets a line with
// an empty member field, as "q:Q" does.
TEST(GroupExportBytes, MembersFileOneLinePerMemberAndExtraNames) {
  GroupRecord a = Group(L"a");
  a.memberlist = L"x;y;z";
  a.extmembername = L"x:X, Jr";
  GroupRecord b = Group(L"b", L"o.org");  // no members: no line
  GroupRecord c = Group(L"c");
  c.memberlist = L"p";
  c.extmembername = L"p:P;q:Q";
  EXPECT_EQ(GroupMembersFileBytes({a, b, c}, L"m.org"),
            kMark + "#groupemail,members,extmembername\r\n" +
                "a@m.org,x,\"x:X, Jr\"\r\na@m.org,y,\r\na@m.org,z,\r\n"
                "c@m.org,p,p:P\r\nc@m.org,,q:Q\r\n");
}

TEST(ReadImportFile, EncodingMarksCommentsAndFields) {
  using L = std::vector<std::vector<std::wstring>>;
  const std::string e = "\xC3\xA9";  // UTF-8 "é"; in the system code page two characters
  struct Case {
    const char* what;
    std::string bytes;
    L expect;
  };
  // The first line decides the encoding: either the byte order mark or a "# utf-8" comment in any
  // letter case. The same comment on the second line comes too late, and a first line of nothing
  // but the mark's bytes is read as text. Where the system code page applies, AnsiToWide builds
  // the expected value, so the test holds on any machine.
  const Case cases[] = {
      {"mark", kMark + "a" + e + ",b\r\n", {{L"a\u00e9", L"b"}}},
      {"mark then marker line", kMark + "# utf-8\r\na" + e + "\n", {{L"a\u00e9"}}},
      {"marker in capitals", "# UTF-8\n" + e + "x\n", {{L"\u00e9x"}}},
      {"marker on the second line", "#x\n# utf-8\nx" + e + "\n", {{AnsiToWide("x" + e)}}},
      {"mark bytes alone are no mark", kMark + "\nx" + e + "\n",
       {{AnsiToWide(kMark)}, {AnsiToWide("x" + e)}}},
      {"comments, blank and empty first fields", "#h\n\n\r\n,a\nb,,c,\n", {{L"b", L"", L"c", L""}}},
      {"spaces kept", " a , b\n", {{L" a ", L" b"}}},
      {"no line end at the end", "a,b", {{L"a", L"b"}}},
      {"quoted comma, quote and line breaks", "a,\"x, \"\"y\"\"\r\nz\",c\r\nd\n",
       {{L"a", L"x, \"y\"\r\nz", L"c"}, {L"d"}}},
      {"quote inside an unquoted field is text", "a,b\"c,d\n", {{L"a", L"b\"c", L"d"}}},
      {"unterminated quote runs to the end", "a,\"b\nc,d\n", {{L"a", L"b\nc,d\n"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.expect) << c.what;
}

TEST(GroupAddressRule, CaseDomainsAndLimits) {
  struct Case {
    std::wstring field;
    bool accepted;
    std::wstring name, domain;
  };
  const Case cases[] = {
      {L"Sales@MAIN.org", true, L"sales", L""},
      {L"Sales", true, L"sales", L""},
      {L"ops@Other.Org", true, L"ops", L"other.org"},
      {L"ops@third.org", false, L"", L""},
      {L"bad name@main.org", false, L"", L""},
      {L"@main.org", false, L"", L""},
      {std::wstring(64, L'a') + L"@main.org", true, std::wstring(64, L'a'), L""},
      {std::wstring(65, L'a') + L"@main.org", false, L"", L""},
      {L"a@" + std::wstring(129, L'd'), false, L"", L""},
  };
  for (const Case& c : cases) {
    GroupRecord rec;
    EXPECT_EQ(ApplyGroupAddress(c.field, kScope, rec), c.accepted) << c.field;
    // After a refusal the record's contents aren't specified, so they aren't compared.
    if (!c.accepted) continue;
    EXPECT_EQ(rec.name, c.name);
    EXPECT_EQ(rec.domain, c.domain);
  }
}

TEST(ParseGroupLine, FieldsKeywordsAndMergedLines) {
  std::vector<GroupRecord> groups = ParseGroups(
      "Team@main.org,Team,Desc,sub1,12ab,a;b,LIST,ONLYSENDER,Member1,3,s1,m1,a:A,0,-2,extra\n"
      "team,Other,Ignored,sub2,99,c,email,member,manager,0,s2,,c:C,1,0\n"
      "x@other.org,,,,,,word,word,word,x,,,,,\n"
      "y@nowhere.org,Y\n");
  ASSERT_EQ(groups.size(), 2u);
  const GroupRecord& t = groups[0];
  EXPECT_EQ(t.name, L"team");
  EXPECT_EQ(t.domain, L"");
  EXPECT_EQ(t.fullname, L"Team");
  EXPECT_EQ(t.description, L"Desc");
  EXPECT_EQ(t.orderno, 12u);
  EXPECT_EQ(t.sortby, 2u);
  EXPECT_EQ(t.sendmailright, 2u);
  EXPECT_EQ(t.visibleright, 5u);
  EXPECT_EQ(t.sendervisible, 1u);
  EXPECT_EQ(t.fromgroup, 0u);
  EXPECT_EQ(t.rcptmember, 1u);
  EXPECT_EQ(t.subgroup, L"sub1;sub2");
  EXPECT_EQ(t.memberlist, L"a;b;c");
  EXPECT_EQ(t.sendmailmember, L"s1;s2");
  EXPECT_EQ(t.managerlist, L"m1");
  EXPECT_EQ(t.extmembername, L"a:A;c:C");
  const GroupRecord& x = groups[1];
  EXPECT_EQ(x.domain, L"other.org");
  // Words that aren't known give 0 in each of these fields, so one sum checks all four.
  EXPECT_EQ(x.sortby + x.sendmailright + x.visibleright + x.sendervisible, 0u);
}

// Texts that are too long are cut, not refused: 200 characters become 128 in the full name and 300
// become 256 in the description.
TEST(ParseGroupLine, DescriptionUpToTheRecordWidth) {
  std::string d(300, 'd');
  std::vector<GroupRecord> groups = ParseGroups("g," + std::string(200, 'f') + "," + d + "\n");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].fullname.size(), 128u);
  EXPECT_EQ(groups[0].description.size(), 256u);
}

TEST(ParseMemberLine, LinesOfOneGroupAddUp) {
  std::vector<GroupRecord> groups =
      ParseGroups("#h\ng@main.org,a,\nG,b,b:B\ng,c\nh@other.org\n", true);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].memberlist, L"a;b;c");
  EXPECT_EQ(groups[0].extmembername, L"b:B");
  EXPECT_EQ(groups[1].memberlist, L"");
}

TEST(RemoveKnownEntries, Cases) {
  struct Case {
    std::wstring imported, current, expect;
  };
  // Entries match regardless of letter case. Once one is removed the list is built anew without
  // its empty entries, so ";x;;Y" becomes "x", while a list without a match keeps even its stray
  // separators.
  const Case cases[] = {
      {L"Ann;new", L"ann;bob", L"new"},
      {L";x;;", L"y", L";x;;"},  // nothing removed: exactly as it was
      {L";x;;Y", L"y", L"x"},
      {L"a;A", L"a", L""},
      {L"a", L"", L"a"},
      {L"", L"a", L""},
  };
  for (const Case& c : cases) {
    std::wstring s = c.imported;
    RemoveKnownEntries(s, c.current);
    EXPECT_EQ(s, c.expect) << c.imported << " / " << c.current;
  }
}

// Large lists on both sides: the matching must not compare every entry with every other.
TEST(RemoveKnownEntries, FiftyThousandIntoFiftyThousand) {
  std::wstring imported, current;
  for (int i = 0; i < 50000; ++i) {
    imported += L"user" + std::to_wstring(i * 2) + L"@Example.org;";
    current += L"USER" + std::to_wstring(i) + L"@example.org;";
  }
  RemoveKnownEntries(imported, current);
  // Imported numbers are the even ones from 0 to 99998 and current ones run from 0 to 49999, so
  // the 25000 even numbers below 50000 are removed. The 25000 left are joined by 24999 separators,
  // start at user50000 and keep their own spelling.
  EXPECT_EQ(std::count(imported.begin(), imported.end(), L';'), 24999);
  EXPECT_EQ(imported.substr(0, 22), L"user50000@Example.org;");
}

TEST(GroupFileRoundTrip, BytesReadBackAsWritten) {
  GroupRecord g = Group(L"sales", L"other.org");
  g.fullname = L"S, \"q\"\nline";
  g.description = L"d,e";
  g.orderno = 3;
  g.sortby = 1;
  g.sendmailright = 3;
  g.visibleright = 4;
  // Flags are set to 1 because the file holds only 0 or 1 for them; a larger number wouldn't come
  // back as it was.
  g.sendervisible = 1;
  g.fromgroup = 1;
  g.subgroup = L"a;b";
  g.sendmailmember = L"x@y.org";
  g.managerlist = L"m";
  // 300 members make well over 1024 characters, which sends the list through continuation lines
  // and the merging on import.
  for (int i = 0; i < 300; ++i) g.memberlist += L"member" + std::to_wstring(i) + L";";
  // The import joins entries without a trailing separator, so the last one is removed or the
  // comparison would fail.
  g.memberlist.pop_back();
  g.extmembername = L"member1:One, \"1\";member2:Two;member3:Three;out@x.org:Out";
  std::vector<GroupRecord> back = ParseGroups(GroupsFileBytes({g, Group(L"e")}, L"main.org"));
  ASSERT_EQ(back.size(), 2u);
  // Covers the fields that the groups file carries; others, such as the group id, can't survive
  // the trip and are left out.
  auto key = [](const GroupRecord& r) {
    return std::make_tuple(r.name, r.domain, r.fullname, r.description, r.orderno, r.sortby,
                           r.sendmailright, r.visibleright, r.sendervisible, r.fromgroup,
                           r.rcptmember, r.subgroup, r.memberlist, r.sendmailmember,
                           r.managerlist, r.extmembername);
  };
  EXPECT_EQ(key(back[0]), key(g));
  EXPECT_EQ(back[1].name, L"e");
  // The members file holds only the two lists besides the address, so only these are compared.
  std::vector<GroupRecord> members = ParseGroups(GroupMembersFileBytes({g}, L"main.org"), true);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].memberlist, g.memberlist);
  EXPECT_EQ(members[0].extmembername, g.extmembername);
}

}  // namespace
