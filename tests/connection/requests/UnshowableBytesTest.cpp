// A NUL byte in a list reply (a sender or subject from outside mail): the items without one
// are read, the one holding it is left out, and the reader says the reply held such bytes;
// where no item can be left out for it, the reply reads as malformed. Never an empty success.
#include "RequestsFixture.h"

#include "admin/connection/DomainExtRequests.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/EtrnRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/connection/SecurityRequests.h"
#include "shared/codec/TextConv.h"

#include <iterator>
#include <random>

namespace {

using namespace std::string_literals;

// One list request: its code, list element, the key and two text fields of its items, and the
// read, which returns the outcome and the keys read.
struct ListCase {
  const char* name;
  const char* code;
  const char* list;  // null: the items stand under "protocol"
  const char* key;
  const char* sender;   // a text that comes from outside
  const char* subject;  // another one
  std::function<int(std::vector<std::wstring>&)> read;
};

std::vector<ListCase> Cases() {
  return {
      {"queue", "12015", "mailqueue", "mailid", "mailfrom", "rcptto",
       [](std::vector<std::wstring>& keys) {
         std::string text;
         std::vector<MailQueueRecord> q;
         const int rc = GetMailQueue(text, q);
         for (const auto& r : q) keys.push_back(r.mailid);
         return rc;
       }},
      {"domains", "10315", "domain", "domain", "description", "authhost",
       [](std::vector<std::wstring>& keys) {
         std::string text;
         std::vector<DomainRecord> d;
         const int rc = GetDomains(text, d);
         for (const auto& r : d) keys.push_back(r.domain);
         return rc;
       }},
      {"mailboxes", "10415", "user", "name", "fullname", "description",
       [](std::vector<std::wstring>& keys) {
         std::string text;
         std::vector<UserRecord> u;
         const int rc = GetUserList(text, u, L"example.com");
         for (const auto& r : u) keys.push_back(r.name);
         return rc;
       }},
      // a group description is typed by any domain administrator
      {"a mailbox's groups", "11915", nullptr, "name", "description", "fullname",
       [](std::vector<std::wstring>& keys) {
         std::string text;
         std::vector<GroupRecord> g;
         const int rc = GetUserGroups(text, L"anna", L"example.com", g);
         for (const auto& r : g) keys.push_back(r.name);
         return rc == kPassed && text.empty() ? kListRead : kListMalformed;
       }},
      {"directory users", "14519", "ldapuser", "name", "fullname", "description",
       [](std::vector<std::wstring>& keys) {
         std::vector<UserInfoRecord> u;
         const int rc = GetLdapUsers(DirectoryQuery{L"ldap://dc", L"admin", L"pw", L""}, L"", u);
         for (const auto& r : u) keys.push_back(r.name);
         return rc == kDirectoryRead ? kListRead : kListMalformed;
       }},
  };
}

std::string Item(const ListCase& c, const std::string& key, const std::string& sender = "s",
                 const std::string& subject = "t") {
  return RawItem({{c.key, key}, {c.sender, sender}, {c.subject, subject}});
}

std::string List(const ListCase& c, const std::string& items) {
  if (!c.list) return items;
  return "<"s + c.list + ">\r\n<count>3</count>\r\n" + items + "</" + c.list + ">\r\n";
}

TEST_F(RequestsTest, ANulInAnItemLeavesOutThatItemAndSaysSo) {
  for (const ListCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const struct {
      const char* where;
      std::string items;
      std::vector<std::wstring> keys;
      std::size_t leftOut;
    } kPlaces[] = {
        {"in a sender", Item(c, "a") + Item(c, "b", "spam\0mer@x"s) + Item(c, "c"),
         {L"a", L"c"}, 1},
        {"in a subject", Item(c, "a") + Item(c, "b", "s", "hide\0 the rest"s) + Item(c, "c"),
         {L"a", L"c"}, 1},
        {"in two items, the last one", Item(c, "a", "\0"s) + Item(c, "b") + Item(c, "c", "s", "\0"s),
         {L"b"}, 2},
        {"between items", Item(c, "a") + "\0\r\n"s + Item(c, "b") + Item(c, "c"),
         {L"a", L"b", L"c"}, 0},
    };
    for (const auto& p : kPlaces) {
      SCOPED_TRACE(p.where);
      Script(c.code, kSuccess, List(c, p.items));
      std::vector<std::wstring> keys;
      EXPECT_EQ(c.read(keys), kListRead);
      EXPECT_EQ(keys, p.keys);
      const UnshowableBytes u = TakeUnshowableBytes();
      EXPECT_TRUE(u.held);
      EXPECT_EQ(u.itemsLeftOut, p.leftOut);
      EXPECT_FALSE(TakeUnshowableBytes().held) << "taken once";
    }
    // a reply without one says nothing
    Script(c.code, kSuccess, List(c, Item(c, "a")));
    std::vector<std::wstring> keys;
    EXPECT_EQ(c.read(keys), kListRead);
    EXPECT_FALSE(TakeUnshowableBytes().held);
  }
}

// A mailbox list longer than the reply's block is spooled and read where it lies; it reads as
// a short reply does, with a NUL in an item too. A reply of whole pages ends its mapping on a
// page's end.
TEST_F(RequestsTest, ASpooledMailboxListReadsAsAShortOne) {
  for (const bool nul : {false, true})
    for (const bool wholePages : {false, true}) {
      SCOPED_TRACE(std::string(nul ? "a NUL" : "no NUL") + (wholePages ? ", whole pages" : ""));
      constexpr int kItems = 6000;
      std::string items;
      for (int i = 0; i < kItems; ++i)
        items += RawItem({{"name", "user" + std::to_string(i)},
                          {"fullname", nul && i == 4321 ? "a\0b"s : std::string(200, 'x')}});
      std::string body = "<user>\r\n<count>6000</count>\r\n" + items;
      if (wholePages) {
        const std::size_t size = StandInSuccessReply(body + "</user>\r\n").size();
        body.append((4096 - size % 4096) % 4096, ' ');
      }
      body += "</user>\r\n";
      ASSERT_GT(body.size(), std::size_t{1} << 20) << "spooled";
      Script("10415", kSuccess, body);
      std::string text;
      std::vector<UserRecord> users;
      EXPECT_EQ(GetUserList(text, users, L"example.com"), kListRead);
      ASSERT_EQ(users.size(), std::size_t(nul ? kItems - 1 : kItems));
      EXPECT_EQ(users.back().name, L"user5999");
      EXPECT_EQ(users[4321].name, nul ? L"user4322" : L"user4321");
      const UnshowableBytes u = TakeUnshowableBytes();
      EXPECT_EQ(u.held, nul);
      EXPECT_EQ(u.itemsLeftOut, nul ? 1u : 0u);
    }
}

TEST_F(RequestsTest, ANulWhereNoItemCanBeLeftOutIsNoEmptySuccess) {
  for (const ListCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string items = Item(c, "a");
    for (const std::string& body : {"<cou\0nt>1</count>"s + List(c, items),
                                    List(c, items).replace(1, 0, "\0"s),
                                    List(c, "<item><" + std::string(c.key) + ">a\0"s)}) {
      Script(c.code, kSuccess, body);
      std::vector<std::wstring> keys;
      const int rc = c.read(keys);
      // the queue's number for an unreadable reply is "none": 1 means an overfull queue there
      EXPECT_EQ(rc, std::string(c.code) == "12015" ? kListNoReply : kListMalformed);
      EXPECT_TRUE(TakeUnshowableBytes().held);
    }
    // a NUL in the result leaves nothing to read either
    StandInReply r;
    r.text = "<protocol>\r\n<result>succ\0ess</result>\r\n"s + List(c, items) + "</protocol>\r\n";
    server.SetReply(c.code, r);
    std::vector<std::wstring> keys;
    EXPECT_EQ(c.read(keys), std::string(c.code) == "12015" ? kListNoReply : kListMalformed);
    EXPECT_TRUE(keys.empty());
    TakeUnshowableBytes();
  }
}

// a NUL in a logged subject made the whole mailbox unreadable ("detail failed") before
TEST_F(RequestsTest, ANulInAMailboxLogLeavesOutThatEntryOnly) {
  Script("10413", kSuccess,
         "<info><name>ann</name></info>\r\n<status><send>\r\n" +
             RawItem({{"subject", "hide\0 the rest"s}}) + RawItem({{"subject", "kept"}}) +
             "</send></status>\r\n");
  UserInfoRecord u;
  u.name = L"ann";
  std::string text, status;
  ASSERT_EQ(GetUser(text, u, status, 0), kRecordRead);
  EXPECT_NE(status.find(RawItem({{"subject", "kept"}})), std::string::npos) << status;
  EXPECT_EQ(status.find("hide"), std::string::npos) << status;
  EXPECT_EQ(status.find('\0'), std::string::npos);
  EXPECT_TRUE(TakeUnshowableBytes().held);
}

// What a read-one reader gives of a host record: the host, then the names of the other fields
// it read ("result" aside), or "not read".
std::wstring ProtocolChildren(ReadOutcome (*read)(std::string&, std::uint32_t, ReplyItem&)) {
  std::string r;
  ReplyItem children;
  if (read(r, 1, children) != kRecordRead) return L"not read";
  std::wstring host, others;
  for (const auto& [name, value] : children)
    if (name == "host")
      host = Utf8ToWide(value);
    else if (name != "result")
      others += Utf8ToWide(name);
  return host + L"|" + others;
}

// The readers of one record or document: a field that held a NUL is left out and named in
// the notice, the other fields are read, so that a view can say so and keep from writing the
// record back without it.
TEST_F(RequestsTest, ANulInARecordOrDocumentLeavesOutThatFieldAndNamesIt) {
  struct RecordCase {
    const char* name;
    const char* code;
    std::string body;
    const char* leftOut;
    const wchar_t* kept;                 // what the read gives beside it
    std::function<std::wstring()> read;
  };
  const std::vector<RecordCase> cases = {
      {"a domain", "10313",
       "<info><domain>example.org</domain><description>half\0gone</description></info>"s,
       "info/description", L"example.org|",
       [] {
         std::string r;
         DomainRecord d;
         d.domain = L"example.org";
         return GetDomain(r, d) == kRecordRead ? d.domain + L"|" + d.description : L"not read";
       }},
      {"a group", "10513",
       "<info><name>staff</name><description>half\0gone</description></info>"s,
       "info/description", L"staff|",
       [] {
         std::string r;
         GroupRecord g;
         g.name = L"staff";
         return GetGroup(r, g) == kRecordRead ? g.name + L"|" + g.description : L"not read";
       }},
      {"an administrator", "12613",
       "<username>boss</username><description>half\0gone</description>"s, "description", L"boss|",
       [] {
         std::string r;
         AdministratorAccount a;
         return ReadAdministrator(r, L"boss", a) == kRecordRead ? a.username + L"|" + a.description
                                                               : L"not read";
       }},
      {"a mailbox for the batch", "10413",
       "<info><name>ann</name><fullname>half\0gone</fullname></info>"s, "info/fullname", L"ann|",
       [] {
         std::string r, status;
         UserInfoRecord u;
         u.name = L"ann";
         return GetUser(r, u, status, 1) == kRecordRead ? u.name + L"|" + u.fullname : L"not read";
       }},
      // the ETRN host and the scheduled task are read as the children of "protocol"
      {"an ETRN host", "11313", "<host>mx.example.org</host><username>half\0gone</username>"s,
       "username", L"mx.example.org|", [] { return ProtocolChildren(ReadEtrnHost); }},
      {"a scheduled task", "11113", "<host>mx.example.org</host><username>half\0gone</username>"s,
       "username", L"mx.example.org|", [] { return ProtocolChildren(ReadScheduleTask); }},
      {"the statistics", "12115",
       "<stat><smtp><in>7</in><out>4\0" "2</out></smtp></stat>"s, "stat/smtp/out", L"in",
       [] {
         std::string r, markup;
         const int rc = GetSystemStatistics(r, L"2024-01-01", markup);
         return rc == kListRead && markup.find("<in>7</in>") != std::string::npos &&
                        markup.find("out") == std::string::npos
                    ? std::wstring(L"in")
                    : L"not read";
       }},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.code, kSuccess, c.body);
    EXPECT_EQ(c.read(), c.kept);
    const UnshowableBytes u = TakeUnshowableBytes();
    EXPECT_TRUE(u.held);
    EXPECT_EQ(u.leftOut, std::vector<std::string>{c.leftOut});
  }
}

TEST(UnshowableItems, OnlyTheElementsHoldingANulGo) {
  using Paths = std::vector<std::string>;
  const struct {
    std::string in, out;
    long items;
    Paths leftOut;
  } kCases[] = {
      {"<l><item>a</item><item>b\0</item></l>"s, "<l><item>a</item></l>", 1, {"item"}},
      {"<l><items>x</items><item>\0</item>\0\0<item>c</item></l>"s,
       "<l><items>x</items><item>c</item></l>", 1, {"item"}},
      {"<l><item x=\"1\">a\0b\0c</item></l>"s, "<l></l>", 1, {"item"}},
      {"<l>\0</l>"s, "<l></l>", 0, {}},
      {"<l>text\0</l>"s, "", -1, {}},
      {"<l><item>a\0"s, "", -1, {}},
      {"no nul", "no nul", 0, {}},
      // items in items (the filtered statistics): the outer entry goes, whichever text holds it
      {"<p><s><item><type>a</type><item>x</item><total>4\0</total></item>"
       "<item><item>y\0</item></item><item><item>z</item></item></s></p>"s,
       "<p><s><item><item>z</item></item></s></p>", 2, {"s/item"}},
      {"<p><s><item><list><item>in\0ner</item></list></item></s></p>"s, "<p><s></s></p>", 1,
       {"s/item"}},
      // a setting: the element whose text holds it, and nothing around it
      {"<p><result>success</result><a><b>1</b><url>x\0y</url></a>\r\n</p>"s,
       "<p><result>success</result><a><b>1</b></a>\r\n</p>", 0, {"a/url"}},
      {"<p><a><b>\0x</b><c>y\0z</c></a><d>\0z</d></p>"s, "<p><a></a></p>", 0,
       {"a/b", "a/c", "d"}},
      // NULs after a setting's whole text (a writer's terminator) hide nothing: they alone go
      {"<p><a><url>https://x/\0\0</url><b>1</b></a></p>"s,
       "<p><a><url>https://x/</url><b>1</b></a></p>", 0, {}},
      {"<p><a><item t=\"\0\"/><item>b</item></a></p>"s, "<p><a><item>b</item></a></p>", 1,
       {"a/item"}},
      // NULs after the whole result end its text; one inside it hides what it says
      {"<p><result>success\0\0</result><x>1</x></p>"s, "<p><result>success</result><x>1</x></p>",
       0, {}},
      {"<p><result>succ\0ess</result></p>"s, "", -1, {}},
      {"<p><errorcode>\0" "1</errorcode></p>"s, "", -1, {}},
      // text beside child elements, a tag outside an item, an element never ended
      {"<p><l><item>a</item>te\0xt</l></p>"s, "", -1, {}},
      {"<p><a>1\0<b/></a></p>"s, "", -1, {}},
      {"<p><a x=\"\0\"/></p>"s, "", -1, {}},
      {"<p><a>1\0</p>"s, "", -1, {}},
  };
  for (const auto& c : kCases) {
    std::string reply = c.in;
    Paths leftOut;
    EXPECT_EQ(SetAsideUnshowableItems(reply, &leftOut), c.items) << c.in;
    if (c.items >= 0) {
      EXPECT_EQ(reply, c.out);
      EXPECT_EQ(leftOut, c.leftOut) << c.out;
    } else {
      EXPECT_EQ(reply, c.in) << "a refused reply is left as it was";
    }
  }
}

TEST(UnshowableItems, WhatWentIsFoundByItsBlock) {
  UnshowableBytes u;
  u.leftOut = {"antispam/quarantine/spamwebmailurl", "service/ldap"};
  for (const char* within : {"antispam/quarantine", "antispam", "antispam/quarantine/spamwebmailurl",
                             "service/ldap/port", ""})
    EXPECT_TRUE(u.LeftOutWithin(within)) << within;
  for (const char* outside : {"antispam/option", "antispam/quarantinex", "service/ldapssl", "smtp"})
    EXPECT_FALSE(u.LeftOutWithin(outside)) << outside;
}

TEST(UnshowableItems, AnyMixOfTagsAndNulsLeavesNoNulOrIsRefused) {
  static const std::string kTokens[] = {"<item>", "</item>", "\0"s, "x", "<l>", "</l>", " ",
                                        "<items>", "<item", ">", "</item"};
  std::mt19937 rng(3);
  for (int round = 0; round < 3000; ++round) {
    std::string in;
    for (int n = int(rng() % 12); n > 0; --n) in += kTokens[rng() % std::size(kTokens)];
    std::string out = in;
    const long items = SetAsideUnshowableItems(out);
    if (items < 0) {
      EXPECT_EQ(out, in) << "a refused reply is left as it was";
      continue;
    }
    EXPECT_EQ(out.find('\0'), std::string::npos) << round;
    EXPECT_LE(out.size(), in.size());
  }
}

}  // namespace
