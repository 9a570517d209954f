// Public mail folders and public contacts: item writers and readers, the reply judging and
// the exchanges against the stand-in server.
#include "RequestsFixture.h"

#include "admin/connection/PublicRequests.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/TextConv.h"

namespace {

ContactRecord Named(const std::wstring& cn) {
  ContactRecord r;
  r.cn = cn;
  return r;
}

// The text starts with four characters so that the writer is seen to append. Had it cleared the
// text first, cutting off four characters would remove the start of the item and the comparison
// would fail.
std::wstring Item(const ContactRecord& r) {
  std::wstring out = L"kept";
  EXPECT_TRUE(WriteContactItem(out, r));
  return out.substr(4);
}

}  // namespace

TEST(PubMailboxItemTest, WritesEveryElementEscapedWithoutBreaks) {
  PubMailboxRecord r;
  r.name = L"@R&D <x>";
  // The largest 32-bit count, and a size that needs 41 bits, show that neither number is cut or
  // written as signed.
  r.maxcount = 4294967295u;
  r.maxsize = 1ull << 40;
  r.readlist = L"a;@b.org";
  std::wstring out;
  WritePubMailboxItem(out, r);
  EXPECT_EQ(out,
            L"<item><name>@R&amp;D &lt;x&gt;</name><maxcount>4294967295</maxcount>"
            L"<maxsize>1099511627776</maxsize><readlist>a;@b.org</readlist><writelist></writelist>"
            L"<allowlist></allowlist></item>");
  // The command is 13000 plus the number given. A list request, 15, drops the body, while a
  // delete, 11, sends it as it is.
  EXPECT_EQ(MakePubMailboxCommand(15, L"ignored"), L"<command>13015</command>\r\n");
  EXPECT_EQ(MakePubMailboxCommand(11, L"<name>a</name>"),
            L"<command>13011</command>\r\n<name>a</name>");
  EXPECT_EQ(PubMailboxDeleteBody({L"a", L"b&c"}), L"<name>a</name><name>b&amp;c</name>");
}

TEST(PubMailboxItemTest, FolderNamesFollowTheImapExamplesAtUtf8) {
  // RFC 3501's examples: "~peter/mail/&U,BTFw-/&ZeVnLIqe-" is ~peter/mail/台北/日本語.
  const std::wstring wire = L"~peter/mail/&U,BTFw-/&ZeVnLIqe-";
  const std::wstring shown = L"~peter/mail/\u53F0\u5317/\u65E5\u672C\u8A9E";
  EXPECT_EQ(ShownFolderName(wire), shown);
  EXPECT_EQ(WireFolderName(shown), wire);
  EXPECT_EQ(ShownFolderName(L"&Jjo-!"), L"\u263A!");
  // An ampersand opens an encoded run on the wire, so a plain one has to be sent as &-.
  EXPECT_EQ(WireFolderName(L"A&B"), L"A&-B");
  EXPECT_EQ(ShownFolderName(L"@plain"), L"@plain");
}

TEST(PubMailboxItemTest, FolderNamesThroughCp1252LoseWhatItLacks) {
  // The code page is a shared setting that other tests depend on, so it is put back at the end.
  // The checks in between use EXPECT, which goes on after a failure, so the last line is still
  // reached; the ASSERT leaves early only when the switch itself failed.
  const std::string before = platform::SystemCodePage();
  ASSERT_TRUE(platform::SetSystemCodePage("CP1252"));
  EXPECT_EQ(ShownFolderName(L"Caf&AOk-"), L"Caf\u00E9");
  // The accented letter is 00E9; its sixteen bits, padded to eighteen, give the base64 letters A,
  // O and k between & and -.
  EXPECT_EQ(WireFolderName(L"Caf\u00E9"), L"Caf&AOk-");
  // Taipei is not in CP1252: the shown name cannot be turned back into the wire name.
  const std::wstring wire = L"~peter/mail/&U,BTFw-";
  EXPECT_NE(WireFolderName(ShownFolderName(wire)), wire);
  platform::SetSystemCodePage(before);
}

TEST(ContactItemTest, WriterTable) {
  // Filled in a different order from the expected text, which has sn, mobile, ipphone: the
  // writer's order is fixed, and optional fields that are empty are not written.
  ContactRecord full = Named(L"Ann");
  full.type = kOutsideContact;
  full.dn = L"uid=1,o=x";
  full.ipphone = L"9";
  full.sn = L"S";
  full.mobile = L"7";
  ContactRecord odd = Named(L"A<B&\"C\"");
  odd.type = 5;  // anything but 1 travels as 0
  struct Case {
    const char* what;
    ContactRecord rec;
    std::wstring item;
  } cases[] = {
      {"cn alone: four elements", Named(L"Ann"),
       L"<item><dn></dn><type>0</type><uid></uid><cn>Ann</cn></item>"},
      {"escaping, quotes kept, type forced", odd,
       L"<item><dn></dn><type>0</type><uid></uid><cn>A&lt;B&amp;\"C\"</cn></item>"},
      {"optional fields in their order", full,
       L"<item><dn>uid=1,o=x</dn><type>1</type><uid></uid><cn>Ann</cn><sn>S</sn>"
       L"<mobile>7</mobile><ipphone>9</ipphone></item>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Item(c.rec), c.item) << c.what;

  // A record without cn is turned down before anything is written, so the text a caller is
  // building stays as it was.
  std::wstring out = L"x";
  EXPECT_FALSE(WriteContactItem(out, ContactRecord()));
  EXPECT_EQ(out, L"x");

  // Adding and modifying, 10 and 12, wrap the item in an account element and end the line. A
  // delete passes its body on bare, and 15 ignores it.
  EXPECT_EQ(MakeContactCommand(10, L"<item/>"),
            L"<command>12910</command>\r\n<account><item/></account>\r\n");
  EXPECT_EQ(MakeContactCommand(12, L"<item/>"),
            L"<command>12912</command>\r\n<account><item/></account>\r\n");
  EXPECT_EQ(MakeContactCommand(11, L"<dn>a</dn>"), L"<command>12911</command>\r\n<dn>a</dn>");
  EXPECT_EQ(MakeContactCommand(15, L"<dn>a</dn>"), L"<command>12915</command>\r\n");
  EXPECT_EQ(ContactDeleteBody({}), L"");
}

TEST(ContactItemTest, ReaderTable) {
  // The same record is read into several times, so leftovers from an earlier item would show. CN
  // and Type are matched in spite of their capitals, and an unknown child is skipped.
  ContactRecord r;
  EXPECT_TRUE(ReadContactItem("<item><CN>Big</CN><Type>1</Type><junk>x</junk>"
                              "<mail>a@b</mail><mail>c@d</mail></item>",
                              r));
  EXPECT_EQ(r.cn, L"Big");
  EXPECT_EQ(r.type, 1);
  EXPECT_EQ(r.mail, L"c@d");  // a repeated child overwrites

  // 130 characters go in and 125 come out: a value too long for the field is cut, and the item is
  // still accepted.
  const std::string office(130, 'o');
  EXPECT_TRUE(ReadContactItem("<item><cn>Zo\xC3\xAB &amp; co</cn><physicaldeliveryofficename>" +
                                  office + "</physicaldeliveryofficename></item>",
                              r));
  EXPECT_EQ(r.cn, L"Zo\u00EB & co");
  EXPECT_EQ(r.physicaldeliveryofficename.size(), 125u);
  EXPECT_EQ(r.type, 0);  // cleared before filling

  EXPECT_FALSE(ReadContactItem("<item><sn>x</sn><cn></cn></item>", r));
  EXPECT_FALSE(ReadContactItem("<other><cn>x</cn></other>", r));
  EXPECT_FALSE(ReadContactItem("", r));

  // Every field of a written item comes back.
  ContactRecord all;
  all.type = kOutsideContact;
// Gives each listed text field a value made from its own name, such as v-cn for cn, so two fields
// swapped by the writer or the reader would not compare equal. The length is not used.
#define FILL(name, len) all.name = L"v-" L## #name;
  VELMORA_CONTACT_TEXTS(FILL)
#undef FILL
  all.postaladdress = L"1 Road\r\nTown";
  std::wstring item;
  ASSERT_TRUE(WriteContactItem(item, all));
  ContactRecord back;
  ASSERT_TRUE(ReadContactItem(WideToUtf8(item), back));
  EXPECT_EQ(back, all);
}

// The root has to be protocol. Inside it, a missing result means done, and so does success in
// exactly that spelling; other results are refusals whose text is handed back. So Success with a
// capital is a refusal.
TEST(PublicReplyTest, Judging) {
  struct Case {
    std::string reply;
    PublicOutcome outcome;
    std::string result;
  } cases[] = {
      {"", kPublicNoResponse, ""},
      {"not markup", kPublicNoResponse, ""},
      {"<reply><result>success</result></reply>", kPublicNoResponse, ""},
      {"<protocol></protocol>\r\n", kPublicDone, ""},
      {"<protocol><result>success</result></protocol>", kPublicDone, ""},
      {"<protocol><result>1206</result></protocol>", kPublicRefused, "1206"},
      {"<protocol><result>Success</result></protocol>", kPublicRefused, "Success"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_EQ(JudgePublicReply(c.reply, result), c.outcome) << c.reply;
    EXPECT_EQ(result, c.result) << c.reply;
  }
}

// Contacts from account are delivered first, although sysaccount comes first in this reply, and
// the element decides the type: Out says 0 but becomes kOutsideContact, which is written as 1,
// while Mbx says 1 but becomes kMailboxContact. The item with no cn is dropped, so three items
// give two records.
TEST(PublicReplyTest, ContactListFilesByElementWhateverTheItemSays) {
  std::vector<ContactRecord> got;
  std::string result;
  const std::string reply =
      "<protocol><sysaccount><item><cn>Mbx</cn><type>1</type><uid>m</uid></item>"
      "<item><sn>no name</sn></item></sysaccount>"
      "<account><item><CN>Out</CN><type>0</type></item></account></protocol>";
  EXPECT_EQ(ReadContactListReply(reply, result, [&](ContactRecord&& r) { got.push_back(r); }),
            kPublicDone);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].cn, L"Out");
  EXPECT_EQ(got[0].type, kOutsideContact);
  EXPECT_EQ(got[1].cn, L"Mbx");
  EXPECT_EQ(got[1].type, kMailboxContact);
  EXPECT_EQ(got[1].uid, L"m");

  // A refused reply delivers none of its items, even though one is there to read.
  got.clear();
  EXPECT_EQ(ReadContactListReply("<protocol><result>1205</result><account><item><cn>x</cn>"
                                 "</item></account></protocol>",
                                 result, [&](ContactRecord&& r) { got.push_back(r); }),
            kPublicRefused);
  EXPECT_EQ(result, "1205");
  EXPECT_TRUE(got.empty());
}

TEST(PublicReplyTest, FolderItemsReadExactTagsAndSignedNumbers) {
  std::vector<PubMailboxRecord> got;
  std::string result;
  const std::string reply =
      "<protocol><result>success</result><pubmailbox>"
      "<item><maxsize>-1</maxsize><Name>x</Name><name>@a&amp;b</name><maxcount>-2</maxcount>"
      "<allowlist>u</allowlist></item></pubmailbox></protocol>";
  EXPECT_EQ(ReadPubMailboxReply(reply, result,
                                [&](const ItemChildren& c) {
                                  PubMailboxRecord r;
                                  // Negative numbers wrap in the unsigned fields: -1 becomes the
                                  // largest 64-bit size and -2 becomes 4294967294 in 32 bits.
                                  ReadPubMailboxFields(c, r);
                                  got.push_back(r);
                                }),
            kPublicDone);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, L"@a&b");
  EXPECT_EQ(got[0].maxsize, ~0ull);
  EXPECT_EQ(got[0].maxcount, 4294967294u);
  EXPECT_EQ(got[0].allowlist, L"u");
  EXPECT_EQ(ReadPubMailboxReply("<protocol></protocol>", result, nullptr), kPublicDone);
}

TEST_F(RequestsTest, PublicExchangesSendTheirBytes) {
  std::string result;
  Script("13010", kSuccess);
  PubMailboxRecord f;
  f.name = L"@box";
  f.maxsize = 1024;
  EXPECT_EQ(AddPubMailbox(result, f), kPublicDone);
  EXPECT_EQ(LastRequest().code, "13010");
  EXPECT_EQ(Body(LastRequest()),
            "<item><name>@box</name><maxcount>0</maxcount><maxsize>1024</maxsize><readlist>"
            "</readlist><writelist></writelist><allowlist></allowlist></item>");
  Script("13012", kRefusedNoCode);
  EXPECT_EQ(ModifyPubMailbox(result, f), kPublicRefused);
  EXPECT_EQ(result, "failure");
  Script("13011", kNoResult);
  EXPECT_EQ(DeletePubMailboxes(result, {L"a", L"b"}), kPublicDone);
  EXPECT_EQ(Body(LastRequest()), "<name>a</name><name>b</name>");

  Script("12910", kSuccess, "<dn>uid=9,ou=book</dn>\r\n");
  ContactRecord c = Named(L"Zo\u00EB");
  EXPECT_EQ(AddContact(result, c), kPublicDone);
  EXPECT_EQ(c.dn, L"uid=9,ou=book");
  EXPECT_EQ(Body(LastRequest()),
            "<account><item><dn></dn><type>0</type><uid></uid><cn>Zo\xC3\xAB</cn></item>"
            "</account>\r\n");
  // This reply carries no dn, and the one stored by the first add must not survive: c.dn goes from
  // uid=9,ou=book to empty.
  Script("12910", kSuccess);
  EXPECT_EQ(AddContact(result, c), kPublicDone);
  EXPECT_EQ(c.dn, L"");

  // A contact without a name is stopped before the exchange, and the unchanged count confirms what
  // kPublicNotSent says.
  const std::size_t sent = server.Requests().size();
  ContactRecord nameless;
  EXPECT_EQ(AddContact(result, nameless), kPublicNotSent);
  EXPECT_EQ(ModifyContact(result, nameless), kPublicNotSent);
  EXPECT_EQ(server.Requests().size(), sent);

  // An empty list is not stopped: the delete is still sent, with an empty body, and the outcome
  // comes from the server's silence.
  Script("12911", kNoReply);
  EXPECT_EQ(DeleteContacts(result, {}), kPublicNoResponse);
  EXPECT_EQ(Body(LastRequest()), "");

  Script("12915", kSuccess,
         "<account><item><cn>A</cn></item></account>\r\n<sysaccount><item><cn>B</cn></item>"
         "</sysaccount>\r\n");
  int n = 0;
  EXPECT_EQ(GetContactList(result, [&](ContactRecord&&) { ++n; }), kPublicDone);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Body(LastRequest()), "");
}
