// The contact export's bytes, the contact import's head, field map, records and item, a
// round trip of many contacts with awkward values, and the add run against the stand-in.
#include <gtest/gtest.h>

#include "admin/groups/ContactExport.h"
#include "admin/groups/ContactImport.h"
#include "shared/codec/TextConv.h"
#include "tests/groups/GroupFixture.h"

namespace {

const std::string kHeader19 =
    "#Name,E-Mail,Home Fax,Home Phone,Mobile Phone,Home Address,Company,Country/Region,"
    "State/Province,Company City,Company Address,Post Code,Department,Job Title,Office,"
    "Office Phone,Fax,Pager,IP Phone\r\n";

ContactRecord Full(const std::wstring& tag) {
  ContactRecord r;
  const ContactField* f = ContactFields();
  for (size_t i = 0; i < kContactFieldCount; ++i) r.*f[i].member = tag + std::to_wstring(i);
  r.sn = r.cn;
  r.type = 1;
  return r;
}

std::vector<int> AllColumns() {
  std::vector<int> m;
  for (int i = 0; i < int(kContactFieldCount); ++i) m.push_back(i);
  return m;
}

TEST(ContactExportBytes, DefaultsNameAloneAndUtf8) {
  ContactExportOptions all;
  const std::vector<ContactRecord> three = {Full(L"a"), Full(L"b"), Full(L"\u00e9")};
  std::string expect = kHeader19;
  for (const char* t : {"a", "b"}) {
    std::string line = std::string(t) + "0";
    for (int i = 1; i < 19; ++i) line += "," + std::string(t) + std::to_string(i);
    expect += line + "\r\n";
  }
  std::string e = WideToAnsi(L"\u00e90");
  for (int i = 1; i < 19; ++i) e += "," + WideToAnsi(L"\u00e9" + std::to_wstring(i));
  expect += e + "\r\n";
  EXPECT_EQ(ContactFileBytes(all, three), expect);

  ContactExportOptions name;
  name.columns.fill(false);
  EXPECT_EQ(ContactFileBytes(name, {Full(L"x")}), "#Name\r\nx0\r\n");
  ContactRecord noSn = Full(L"y");
  noSn.sn.clear();
  name.header = false;
  EXPECT_EQ(ContactFileBytes(name, {noSn}), "\r\n");

  ContactExportOptions utf8;
  utf8.utf8 = true;
  utf8.columns.fill(false);
  utf8.columns[1] = true;
  ContactRecord q = Full(L"\u00e9");
  q.mail = L"a,\"b\"";
  EXPECT_EQ(ContactFileBytes(utf8, {q}),
            "\xEF\xBB\xBF# utf-8\r\n#Name,E-Mail\r\n\xC3\xA9" "0,\"a,\"\"b\"\"\"\r\n");
  utf8.header = false;
  EXPECT_EQ(ContactFileBytes(utf8, {}), "\xEF\xBB\xBF# utf-8\r\n");
  EXPECT_EQ(ProposedContactFileName(L"@extra"), L"@extra-contacts.csv");
}

TEST(ContactImportHead, HeaderNamesAndPresetRows) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::vector<std::wstring> names;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF# UTF-8\r\n#Name,E-Mail\r\nx\r\n", true, {L"Name", L"E-Mail"}},
      {"\xEF\xBB\xBF#Name\r\n", true, {L"Name"}},
      {"ann,ann@x.org\n", false, {L"ann", L"ann@x.org"}},
      {"#name, E-Mail,,Pager", false, {L"name", L" E-Mail", L"", L"Pager"}},
      {"", false, {L""}},
  };
  for (const Case& c : cases) {
    ContactHeader h = ReadHeader(c.bytes);
    EXPECT_EQ(h.utf8, c.utf8) << c.bytes;
    EXPECT_EQ(h.names, c.names) << c.bytes;
  }
  std::vector<ContactMapRow> rows = FillMapList(ReadHeader("#name, E-Mail,,Pager"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].checked);
  EXPECT_EQ(rows[0].field, 0);
  EXPECT_FALSE(rows[1].checked);
  EXPECT_EQ(rows[1].field, -1);
  EXPECT_EQ(rows[3].field, 17);
  EXPECT_EQ(ColumnMap(rows), (std::vector<int>{0, -1, -1, 17}));
}

TEST(ContactImportMap, AcceptedOnlyWithOneNameAndNoDuplicates) {
  using R = std::vector<ContactMapRow>;
  struct Case {
    R rows;
    bool accepted;
  };
  const Case cases[] = {
      {{}, false},
      {{{L"a", true, 0}}, true},
      {{{L"a", true, 1}, {L"b", true, 1}, {L"c", true, 0}}, false},
      {{{L"a", true, 1}, {L"b", false, 1}, {L"c", true, 0}}, true},
      {{{L"a", false, 0}, {L"b", true, 1}}, false},
      {{{L"a", true, -1}, {L"b", true, 0}, {L"c", true, -1}}, true},  // an open row is not used
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsMapAccepted(cases[i].rows), cases[i].accepted) << i;
}

TEST(ContactImportData, LinesValuesAndClassification) {
  const std::vector<std::wstring> domains = {L"main.org", L"other.org"};
  const std::vector<int> map = {0, 1, -1, 12};  // Name, E-Mail, unused, Department
  const std::string file =
      "Name,E-Mail,x,Department\r\n"          // no "#": a data line like any
      "  Ann , ann @ Main.ORG ,zz,Sales,extra\r\n"
      "   ,skipped\r\n"
      "#comment\r\n"
      "\r\n"
      " ,blank name\r\n"
      "Bob\r\n"
      "Cy,cy@main.org;x@y.org\r\n"
      "Di,@main.org\r\n"
      "Ed,ed@\r\n"
      "\"Lee, \"\"Al\"\"\",al@far.net,,\"two\r\nlines\"\r\n";
  std::vector<ContactRecord> got = ReadDataFile(file, false, map, domains);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].cn, L"Name");
  EXPECT_EQ(got[0].ou, L"Department");
  EXPECT_EQ(got[1].cn, L"ann");
  EXPECT_EQ(got[1].sn, L"Ann");
  EXPECT_EQ(got[1].mail, L"ann@Main.ORG");
  EXPECT_EQ(got[1].type, 0);
  EXPECT_EQ(got[1].ou, L"Sales");
  EXPECT_EQ(got[1].c, L"");
  EXPECT_EQ(got[2].cn, L"Bob");
  EXPECT_EQ(got[2].mail, L"");
  for (int i : {3, 4, 5}) {
    EXPECT_EQ(got[size_t(i)].type, 1) << i;
    EXPECT_EQ(got[size_t(i)].cn, got[size_t(i)].sn) << i;
  }
  EXPECT_EQ(got[6].cn, L"Lee, \"Al\"");
  EXPECT_EQ(got[6].ou, L"two\r\nlines");

  // without a mark or "# utf-8" line UTF-8 bytes are read in the system code page
  std::vector<ContactRecord> ansi = ReadDataFile("\xC3\xA9t\xC3\xA9\n", false, map, domains);
  ASSERT_EQ(ansi.size(), 1u);
  EXPECT_EQ(ansi[0].cn, AnsiToWide("\xC3\xA9t\xC3\xA9"));
  std::vector<ContactRecord> utf = ReadDataFile("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n", true, map, domains);
  ASSERT_EQ(utf.size(), 1u);
  EXPECT_EQ(utf[0].cn, L"\u00e9t\u00e9");

  // values longer than the record keeps are cut; "Office" keeps 125
  std::vector<ContactRecord> cut = ReadDataFile(
      std::string(200, 'n') + "," + std::string(200, 'o') + "\n", false, {0, 14}, domains);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].cn.size(), 128u);
  EXPECT_EQ(cut[0].physicaldeliveryofficename.size(), 125u);
}

TEST(ContactImportItem, OwnElementOrder) {
  ContactRecord r;
  r.cn = L"A<&>";
  r.type = 1;
  r.sn = L"S";
  r.mail = L"a@x";
  r.uid = L"u";
  r.ipphone = L"9";
  r.o = L"O";
  r.dn = L"cn=x";
  std::wstring item;
  ASSERT_TRUE(BuildContactItem(r, item));
  EXPECT_EQ(item,
            L"<item><cn>A&lt;&amp;&gt;</cn><type>1</type><sn>S</sn><mail>a@x</mail><o>O</o>"
            L"<ipphone>9</ipphone><uid>u</uid></item>");
  r.type = 7;
  ASSERT_TRUE(BuildContactItem(r, item));
  EXPECT_NE(item.find(L"<type>0</type>"), std::wstring::npos);
  r.cn.clear();
  EXPECT_FALSE(BuildContactItem(r, item));
}

TEST(ContactFileRoundTrip, ThousandOutsideContactsComeBackWhole) {
  std::vector<ContactRecord> contacts;
  const ContactField* f = ContactFields();
  for (int n = 0; n < 1000; ++n) {
    ContactRecord r;
    r.type = 1;
    for (size_t i = 0; i < kContactFieldCount; ++i)
      r.*f[i].member = L"v" + std::to_wstring(n) + L", \"q\"\r\nline " + std::to_wstring(i) +
                       L" \u00e9";
    r.mail = L"p" + std::to_wstring(n) + L"@far.net";
    r.sn = r.cn;
    contacts.push_back(r);
  }
  ContactExportOptions o;
  o.utf8 = true;
  const std::string bytes = ContactFileBytes(o, contacts);
  ContactHeader h = ReadHeader(bytes);
  std::vector<ContactMapRow> rows = FillMapList(h);
  ASSERT_TRUE(IsMapAccepted(rows));
  EXPECT_EQ(ColumnMap(rows), AllColumns());
  EXPECT_EQ(ReadDataFile(bytes, h.utf8, ColumnMap(rows), {L"main.org"}), contacts);
}

class ContactImportRun : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"main.org"};
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      if (r.code != "12910") return state.Handle(r);
      items.push_back(r.raw);
      if (r.raw.find("<cn>refused</cn>") != std::string::npos)
        return StandInRefusalReply("failure");
      if (r.raw.find("<cn>silent</cn>") != std::string::npos)
        return "<protocol>\r\n</protocol>\r\n";
      return StandInSuccessReply();
    });
  }
  std::vector<std::string> items;
};

TEST_F(ContactImportRun, OnlyAcceptedContactsComeBack) {
  OpenFrame();
  std::vector<ContactRecord> in(4);
  in[0].cn = L"ann";
  in[1].cn = L"refused";
  in[2].cn = L"silent";
  in[3].cn = L"bob";
  in[3].type = 1;
  std::vector<ContactRecord> ok = RunImport(in);
  ASSERT_EQ(ok.size(), 2u);
  EXPECT_EQ(ok[0].cn, L"ann");
  EXPECT_EQ(ok[1].cn, L"bob");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_NE(items[3].find("<account><item><cn>bob</cn><type>1</type></item></account>"),
            std::string::npos)
      << items[3];
}

}  // namespace
