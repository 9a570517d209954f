// Renders the compound pages, filled as an administrator would find them, and their dialogs
// to PNG files under <build>/render/domains-ext (`--target render` runs it).
#include <cstdlib>
#include <filesystem>

#include "admin/domains/AccountPicker.h"
#include "admin/domains/Dkim.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/FieldMap.h"
#include "admin/domains/LogoCodec.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "tests/domains/DomainFixture.h"

namespace {

namespace fs = std::filesystem;

// Fills one DomainRecord with compound values, shows it in a domain sheet and saves seven of its
// pages, then saves the field map, field row and account picker dialogs. The logo must exist as a
// file before the record can carry it, so a dialog picture is made first. Save reports a failed
// picture and lets the run go on, while a window that cannot be created ends the test.
class DomainsExtRender : public DomainFixture {
 protected:
  fs::path Out() {
    // Without the variable the pictures go below the current directory, in ./render/domains-ext.
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "domains-ext";
    fs::create_directories(out);
    return out;
  }
  void Save(CWnd& w, const std::string& name) {
    fs::path p = Out() / (name + ".png");
    EXPECT_TRUE(w.SaveImage(p.wstring())) << p;
  }
};

// Encrypts the text as given, whereas the thirdauth and distrib values below are Base64 encoded
// before they are encrypted.
std::wstring Aes(const std::string& key, const std::string& plain) {
  return Utf8ToWide(EncodeAesField(key, plain));
}

TEST_F(DomainsExtRender, PagesAndDialogs) {
  std::string pem = GenerateDkimPrivateKey();
  std::string crlf;
  // Turns each line feed into a carriage return and line feed: "a\nb" becomes "a\r\nb".
  for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // any picture will do for the logo: a dialog saved as PNG
  fs::path logo = dir_ / "tmp" / "logo.png";
  {
    CSyncUserFieldSetDlg pic;
    pic.m_label = L"Example Inc.";
    ASSERT_TRUE(pic.Create());
    ASSERT_TRUE(pic.SaveImage(logo.wstring()));
  }
  DomainRecord rec;
  rec.domain = L"sales.example.com";
  rec.logoimage = Utf8ToWide(EncodeLogoFile(logo.string(), 1767000000));
  // The sixth field, the password, is encrypted with the fifth field as its key, so changing the
  // reader name in one place means changing it in both.
  rec.thirdauth =
      L"ldap||dc1.example.com||636||1||cn=reader,dc=example,dc=com||" +
      Utf8ToWide(EncodeAesField("cn=reader,dc=example,dc=com", Base64Encode("pw", false))) +
      L"||ou=people,dc=example,dc=com||(&(objectClass=user)(sAMAccountName=$uid))";
  rec.migration =
      L"1||imap||imap.old-host.example||993||1||$uid@sales.example.com||1||500||"
      L"smtp.old-host.example||465||1";
  rec.autoarchive = L"1||365";
  rec.autocleanup = L"1||30||1||30||0||90||1||730";
  rec.distrib = L"1||1||" + Utf8ToWide(EncodeAesField("", Base64Encode("sync", false))) +
                L"||mx2.example.com;mx3.example.com||";
  rec.dkimkey = L"mail||" + Utf8ToWide(crlf);
  rec.company = L"Example Inc.";
  rec.website = L"https://www.example.com";
  rec.icpno = L"ICP 12345678";
  // The three encrypted fields use the server address in the second field as their key. The empty
  // fields between separators must stay, since they hold the position of the values after them.
  rec.syncapi = L"ldap||ldap://dc1.example.com||" + Aes("ldap://dc1.example.com", "cn=reader") +
                L"||" + Aes("ldap://dc1.example.com", "pw") + L"||" +
                Aes("ldap://dc1.example.com", "(objectClass=person)") +
                L"||department:ou;fullname:cn;name:uid||||1||||1||1||1||0||admin;backup||0";
  CDomainSheet s(61364, nullptr);
  s.FillPages(rec);
  // Set after FillPages, so filling cannot overwrite it, and before the window is created.
  s.m_page1.m_isPrimary = 0;
  ASSERT_TRUE(s.Create());
  s.SetWindowSize(640, 600);
  // The first number is the zero-based page index. It does not match the member names: the page at
  // index 14 is changed through m_page16 below.
  const std::pair<int, const char*> pages[] = {
      {7, "messages"}, {8, "thirdauth"},    {9, "migration"},   {11, "customization"},
      {12, "dkim"},    {13, "distributed"}, {14, "synchronize"}};
  for (auto [index, name] : pages) {
    ASSERT_TRUE(s.SetActivePage(index)) << name;
    Save(s, std::string("page-") + name);
  }
  ASSERT_TRUE(s.SetActivePage(14));
  s.m_page16.SelectComboItem(1153, 2);
  Save(s, "page-synchronize-wechat");

  CDomainSyncLdapFieldDlg map;
  // The last pair has nothing after its colon, which puts a field without an attribute in the
  // picture.
  map.m_map = L"department:ou;fullname:cn;name:uid;mobile:";
  ASSERT_TRUE(map.Create());
  Save(map, "dialog-field-map");
  CSyncUserFieldSetDlg row;
  row.m_attributes = {L"uid", L"cn", L"sn", L"mail"};
  row.m_label = L"Full name";
  row.m_attribute = L"cn";
  row.m_enabled = 1;
  ASSERT_TRUE(row.Create());
  Save(row, "dialog-field-row");
  CSelectNTUserDlg pick;
  for (auto [n, f] :
       {std::pair{L"john", L"John Doe"}, {L"amy", L"Amy Adams"}, {L"backup", L"Backup job"}}) {
    UserInfoRecord u;
    u.name = n;
    u.fullname = f;
    pick.m_accounts.push_back(u);
  }
  // Names one of the three accounts added above, so the picker opens with a choice already made.
  pick.m_names = {L"backup"};
  ASSERT_TRUE(pick.Create());
  Save(pick, "dialog-account-picker");
}

}  // namespace
