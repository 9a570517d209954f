// The domain sheet's compound pages: each element through the page byte for byte, the
// sub-field codecs, the leave checks, and the requests the distributed and synchronisation
// pages make of a stand-in server on loopback.
#include <filesystem>
#include <fstream>

#include "admin/domains/AccountPicker.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/FieldMap.h"
#include "admin/domains/LogoCodec.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"
#include "tests/domains/DomainFixture.h"

namespace {

std::wstring Sealed(const std::string& key, const std::string& plain) {
  return Utf8ToWide(EncodeAesField(key, Base64Encode(plain, false)));
}
std::wstring Aes(const std::string& key, const std::string& plain) {
  return Utf8ToWide(EncodeAesField(key, plain));
}

class DomainsExt : public DomainFixture {
 protected:
  // Opens the sheet offscreen on a page (the first page holding the domain name).
  void Open(CDomainSheet& s, int page, const std::wstring& domain = L"example.com") {
    ASSERT_TRUE(s.Create());
    s.m_page1.SetDlgItemText(kCtlBasicDomain, domain);
    ASSERT_TRUE(s.SetActivePage(page));
  }
  static bool Leave(CDomainSheet& s) {
    int from = s.GetActiveIndex();
    s.SetActivePage(0);
    return s.GetActiveIndex() != from;
  }
  std::vector<std::wstring> BoxTexts() {
    std::vector<std::wstring> out;
    for (auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }
};

// Page indexes in the sheet.
enum {
  kMessages = 7,
  kThirdAuth = 8,
  kMigration = 9,
  kCustom = 11,
  kDkim = 12,
  kDistrib = 13,
  kSync = 14
};

// ---- element in -> page -> element out ----------------------------------------------------

TEST_F(DomainsExt, ElementsOfPagesOpenedAndLeftComeBackByteForByte) {
  const std::wstring ldap = L"ldap||dc.example.com||636||1||cn=admin||" +
                            Sealed("cn=admin", "s3cr\xc3\xa9t") + L"||dc=example||(uid=$uid)";
  const std::wstring radius = L"radius||r.example.com||1812||0||nas||" + Sealed("nas", "pw");
  const std::wstring migration =
      L"1||imap||old.example.com||993||1||$uid@old.example.com||0||9999||"
      L"smtp.old.example.com||465||1";
  const std::wstring distrib =
      L"1||0||" + Sealed("", "sync-pw") + L"||||master.example.com|6000|1|60";
  const std::wstring dkim =
      L"s1||-----BEGIN RSA PRIVATE KEY-----\r\nnot a key\r\n-----END RSA PRIVATE KEY-----";
  const std::wstring sync = L"ldap||ldap://dc||" + Aes("ldap://dc", "cn=a") + L"||" +
                            Aes("ldap://dc", "pw") + L"||" + Aes("ldap://dc", "(o=x)") +
                            L"||name:uid;fullname:cn||||2||" + Aes("ldap://dc", "fixed1") +
                            L"||1||0||1||0||bob;amy||1||{aes}server-tail";
  DomainRecord in;
  in.thirdauth = ldap;
  in.migration = migration;
  in.autoarchive = L"1||365";
  in.autocleanup = L"1||7||0||30||1||60||1||730";
  in.distrib = distrib;
  in.syncapi = sync;
  in.company = L"Example Inc.";
  in.website = L"www.example.com";
  in.icpno = L"ICP-1";
  in.logoimage = L"PNG:1:AAAA";
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(in);
  ui.AnswerNext(IDOK);  // the broken DKIM key is reported when its page opens
  Open(s, kMessages);
  for (int page : {kThirdAuth, kMigration, kCustom, kDistrib, kSync})
    ASSERT_TRUE(s.SetActivePage(page)) << page;
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.thirdauth, ldap);
  EXPECT_EQ(out.migration, migration);
  EXPECT_EQ(out.autoarchive, L"1||365");
  EXPECT_EQ(out.autocleanup, L"1||7||0||30||1||60||1||730")
      << "730 days shown as 2 years, sent as days";
  EXPECT_EQ(out.distrib, distrib);
  EXPECT_EQ(out.syncapi, sync) << "a page opened without an edit keeps the server's tail";
  EXPECT_EQ(out.company, in.company);
  EXPECT_EQ(out.logoimage, L"PNG:1:AAAA") << "an unknown type stays as it was";
  EXPECT_EQ(s.m_page12.m_rules.otherNumber, L"2");
  EXPECT_EQ(s.m_page12.m_rules.otherUnit, 0);
  EXPECT_EQ(s.m_page10.m_password.plain, L"s3cr\u00e9t");
  EXPECT_EQ(s.m_page16.m_text[1], L"cn=a");
  EXPECT_EQ(s.m_page16.m_fixedPassword, L"fixed1");
}

TEST_F(DomainsExt, NewDomainSendsTheDefaults) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.thirdauth, L"");
  EXPECT_EQ(out.migration, L"");
  EXPECT_EQ(out.autoarchive, L"0||180");
  EXPECT_EQ(out.autocleanup, L"0||30||0||30||0||90||0||1095");
  EXPECT_EQ(out.distrib, L"");
  EXPECT_EQ(out.dkimkey, L"");
  EXPECT_EQ(out.logoimage, L"");
  EXPECT_EQ(out.syncapi, L"");
  Open(s, kMessages);
  EXPECT_EQ(s.m_page12.GetDlgItemText(kCtlMessagesOtherNumber), L"3");
  EXPECT_EQ(s.m_page12.ComboGetCurSel(kCtlMessagesOtherUnit), 0) << "1095 days show as 3 years";
  ASSERT_TRUE(s.SetActivePage(kThirdAuth));
  EXPECT_EQ(s.m_page10.GetDlgItemText(kCtlThirdAuthPort), L"389");
  ASSERT_TRUE(s.SetActivePage(kMigration));
  EXPECT_EQ(s.m_page11.GetDlgItemText(kCtlMigrationAccount), L"$uid@example.com");
  ASSERT_TRUE(s.SetActivePage(kDkim));
  EXPECT_EQ(s.m_page14.GetDlgItemText(kCtlDkimDnsHostDomain), L".example.com");
  for (int page : {kCustom, kDistrib, kSync}) ASSERT_TRUE(s.SetActivePage(page)) << page;
  ASSERT_TRUE(Leave(s));
  s.ReadPages(out);
  EXPECT_EQ(out.thirdauth, L"");
  EXPECT_EQ(out.migration, L"") << "no incoming server, no element";
  EXPECT_EQ(out.autocleanup, L"0||30||0||30||0||90||0||1095");
  EXPECT_EQ(out.distrib, L"");
  EXPECT_EQ(out.syncapi, L"");
  EXPECT_TRUE(BoxTexts().empty());
}

// Elements a page cannot read are not lost when its tab is never opened.
TEST_F(DomainsExt, PagesNeverOpenedHandBackTheirElements) {
  DomainRecord in;
  in.thirdauth = L"ldap||h||389";
  in.migration = L"1||pop3||x";
  in.autoarchive = L"1||2||3";
  in.autocleanup = L"0||1";
  in.distrib = L"1||1||x";
  in.dkimkey = L"a||b||c";
  in.syncapi = L"adsi||a||b||c||||||||0||||0||0||0||0||||0||T||extra";
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(in);
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.thirdauth, in.thirdauth);
  EXPECT_EQ(out.migration, in.migration);
  EXPECT_EQ(out.autoarchive, in.autoarchive);
  EXPECT_EQ(out.autocleanup, in.autocleanup);
  EXPECT_EQ(out.distrib, in.distrib);
  EXPECT_EQ(out.dkimkey, in.dkimkey);
  EXPECT_EQ(out.syncapi, in.syncapi);
}

// Values the pages read differently from how they write them, and values they ignore.
TEST_F(DomainsExt, CodecsNormaliseOrIgnore) {
  struct Case {
    const char* what;
    std::wstring in, out;
  };
  const std::wstring pw = Sealed("u", "p");
  std::vector<Case> thirdauth = {
      {"radius ssl cleared", L"radius||h||1812||1||u||" + pw, L"radius||h||1812||0||u||" + pw},
      {"ldap in capitals", L"LDAP||h||389||0||u||||b||f", L"ldap||h||389||0||u||||b||f"},
      {"seven parts ignored", L"ldap||h||389||0||u||||b", L""},
      {"nine parts ignored", L"ldap||h||389||0||u||||b||f||x", L""},
  };
  for (auto& c : thirdauth) {
    CAddDomainPage10 p;
    p.SetThirdAuthValue(c.in);
    EXPECT_EQ(p.GetThirdAuthValue(), c.out) << c.what;
  }
  std::vector<Case> migration = {
      {"eight parts", L"1||pop3||in||110||0||$uid||1||500",
       L"1||pop3||in||110||0||$uid||1||500||||25||0"},
      {"capital IMAP reads as POP3", L"0||IMAP||in||143||0||a||0||5||out||25||0",
       L"0||pop3||in||143||0||a||0||5||out||25||0"},
      {"seven parts ignored", L"1||pop3||in||110||0||$uid||1", L""},
  };
  for (auto& c : migration) {
    CAddDomainPage11 p;
    p.SetMigrationValue(c.in);
    EXPECT_EQ(p.GetMigrationValue(), c.out) << c.what;
  }
  MessageRetention r;
  r.SetArchiveValue(L"1||2||3");
  r.SetCleanupValue(L"1||1||1||1||1||1||1");
  EXPECT_EQ(r.GetArchiveValue(), L"0||180");
  EXPECT_EQ(r.GetCleanupValue(), L"0||30||0||30||0||90||0||1095");
  r.otherNumber = L"2";
  r.otherUnit = 0;
  EXPECT_EQ(r.GetCleanupValue(), L"0||30||0||30||0||90||0||730");
  EXPECT_EQ(r.GetCleanupValue(), L"0||30||0||30||0||90||0||730") << "reading twice converts once";
  for (auto [days, text, unit] :
       {std::tuple{L"400", L"400", 1}, {L"0", L"0", 1}, {L"730", L"2", 0}}) {
    MessageRetention m;
    m.otherNumber = days;
    m.ShowOtherInYears();
    EXPECT_EQ(m.otherNumber, text);
    EXPECT_EQ(m.otherUnit, unit);
  }
  CAddDomainPage14 dkim;
  for (auto v : {L"no separator", L"a||b||c"}) dkim.SetDkimKeyValue(v);
  EXPECT_EQ(dkim.GetDkimKeyValue(), L"");
  dkim.SetDkimKeyValue(L"s1||KEY");
  dkim.m_selector.clear();
  EXPECT_EQ(dkim.GetDkimKeyValue(), L"") << "no selector, no element";
}

TEST_F(DomainsExt, PasswordsSealedUnderTheirKeys) {
  CAddDomainPage10 auth;
  auth.m_host = L"h";
  auth.m_user = L"cn=r\u00f6ot";
  auth.m_password.plain = L"p\u00e4ss";
  std::wstring v = auth.GetThirdAuthValue();
  EXPECT_EQ(v,
            L"ldap||h||389||0||cn=r\u00f6ot||" + Sealed("cn=r\xc3\xb6ot", "p\xc3\xa4ss") + L"||||");
  // a long password is not cut
  std::string longPw(300, 'x');
  CAddDomainPage10 back;
  back.SetThirdAuthValue(L"ldap||h||389||0||u||" + Sealed("u", longPw) + L"||||");
  EXPECT_EQ(WideToUtf8(back.m_password.plain), longPw);
  // a field that does not decipher goes back as it came
  CAddDomainPage13 d;
  d.SetDistribValue(L"1||1||{aes}not-base64||a;b||m|1|2|3");
  EXPECT_EQ(d.GetDistribValue(), L"1||1||{aes}not-base64||a;b||m|1|2|3");
  d.m_password.plain = L"new";
  EXPECT_EQ(d.GetDistribValue(), L"1||1||" + Sealed("", "new") + L"||a;b||m|1|2|3");
  d.m_password.plain.clear();
  EXPECT_EQ(d.GetDistribValue(), L"") << "no password, no element";
}

TEST_F(DomainsExt, PortsAndUnitsFollowTheirChoices) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  Open(s, kThirdAuth);
  CAddDomainPage10& auth = s.m_page10;
  EXPECT_TRUE(auth.IsItemEnabled(kCtlThirdAuthBaseDn));
  auth.SetDlgItemText(kCtlThirdAuthPort, L"");
  auth.SelectComboItem(kCtlThirdAuthType, 1);
  EXPECT_EQ(auth.GetDlgItemText(kCtlThirdAuthPort), L"1812");
  EXPECT_FALSE(auth.IsItemEnabled(kCtlThirdAuthSsl)) << "RADIUS has no SSL, base DN or filter";
  auth.SelectComboItem(kCtlThirdAuthType, 0);
  EXPECT_EQ(auth.GetDlgItemText(kCtlThirdAuthPort), L"1812") << "a port already there stays";
  auth.SetDlgItemText(kCtlThirdAuthHost, L"r.example.com");
  auth.SetDlgItemText(kCtlThirdAuthUser, L"nas");
  auth.SetDlgItemText(kCtlThirdAuthPassword, L"pw");
  auth.SelectComboItem(kCtlThirdAuthType, 1);
  ASSERT_TRUE(s.SetActivePage(kMigration));
  CAddDomainPage11& mig = s.m_page11;
  mig.ClickItem(kCtlMigrationEnabled);
  mig.SelectComboItem(kCtlMigrationProtocol, 1);
  EXPECT_EQ(mig.GetDlgItemText(kCtlMigrationInPort), L"143");
  mig.ClickItem(kCtlMigrationInSsl);
  EXPECT_EQ(mig.GetDlgItemText(kCtlMigrationInPort), L"993");
  mig.SelectComboItem(kCtlMigrationProtocol, 0);
  EXPECT_EQ(mig.GetDlgItemText(kCtlMigrationInPort), L"995");
  mig.ClickItem(kCtlMigrationOutSsl);
  EXPECT_EQ(mig.GetDlgItemText(kCtlMigrationOutPort), L"465");
  mig.ClickItem(kCtlMigrationOutSsl);
  EXPECT_EQ(mig.GetDlgItemText(kCtlMigrationOutPort), L"25");
  mig.SetDlgItemText(kCtlMigrationInServer, L"old.example.com");
  mig.ClickItem(kCtlMigrationEnabled);
  EXPECT_FALSE(mig.IsItemEnabled(kCtlMigrationInServer));
  ASSERT_TRUE(s.SetActivePage(kMessages));
  CAddDomainPage12& msg = s.m_page12;
  msg.SelectComboItem(kCtlMessagesOtherUnit, 1);
  msg.SetDlgItemText(kCtlMessagesOtherNumber, L"1095");
  msg.SelectComboItem(kCtlMessagesOtherUnit, 0);
  EXPECT_EQ(msg.GetDlgItemText(kCtlMessagesOtherNumber), L"10") << "cut, not converted: 10 years";
  msg.SetDlgItemText(kCtlMessagesTrashDays, L"14");
  ASSERT_TRUE(s.SetActivePage(kThirdAuth));
  auth.SetDlgItemText(kCtlThirdAuthUser, L"a||b");
  ui.AnswerNext(IDOK);
  EXPECT_FALSE(Leave(s)) << "a part holding the separator would split the element";
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"The text can't contain \"||\"."});
  auth.SetDlgItemText(kCtlThirdAuthUser, L"nas");
  auth.SetDlgItemText(kCtlThirdAuthPassword, L"p||w");
  ASSERT_TRUE(Leave(s));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.thirdauth, L"radius||r.example.com||1812||0||nas||" + Sealed("nas", "p||w"))
      << "a sealed password may hold it";
  EXPECT_EQ(out.migration, L"0||pop3||old.example.com||995||1||$uid@example.com||0||500||||25||0");
  EXPECT_EQ(out.autocleanup, L"0||14||0||30||0||90||0||3650");
}

// ---- synchronisation value ------------------------------------------------------------------

TEST_F(DomainsExt, SyncValueBySource) {
  CAddDomainPage16 p;
  p.m_source = 0;
  p.m_text[0] = L"LDAP://dc";
  p.m_text[1] = L"admin";
  p.m_text[2] = L"pw";
  p.m_text[3] = L"dropped";
  p.m_changed = 1;
  std::wstring v = p.GetSyncApiValue();
  std::vector<std::wstring> parts;
  SplitTextBy(v, L"||", parts, false);
  ASSERT_EQ(parts.size(), 15u) << "14 separators";
  EXPECT_EQ(parts[0], L"adsi");
  EXPECT_EQ(parts[2], Aes("LDAP://dc", "admin"));
  EXPECT_EQ(parts[3], Aes("LDAP://dc", "pw"));
  EXPECT_EQ(parts[4], L"") << "ADSI has no filter";
  EXPECT_EQ(parts[7], L"0");

  CAddDomainPage16 f;
  f.m_source = 4;
  f.m_text[1] = L"key";
  f.m_text[2] = L"secret";
  f.m_changed = 1;
  SplitTextBy(f.GetSyncApiValue(), L"||", parts, false);
  ASSERT_EQ(parts.size(), 15u);
  EXPECT_EQ(parts[0], L"feishu");
  EXPECT_EQ(parts[1], L"feishu");
  EXPECT_EQ(parts[2], Aes("feishu", "key"));
  EXPECT_EQ(parts[3], Aes("feishu", "secret"));

  // short values are ignored; a longer one keeps its sixteenth part while unchanged
  CAddDomainPage16 s;
  s.SetSyncApiValue(L"adsi||a||b||c||||||||0||||0||0||0||0||||0");  // 15 parts, no tail
  EXPECT_EQ(s.GetSyncApiValue(),
            L"adsi||a||" + Aes("a", "b") + L"||" + Aes("a", "c") + L"||||||||0||||0||0||0||0||||0");
  s.SetSyncApiValue(L"qywx||corp||s||t||k||url||7||1||||0||0||0||0||x||1||TAIL||extra");
  std::wstring kept = s.GetSyncApiValue();
  EXPECT_EQ(kept.substr(kept.size() - 6), L"||TAIL") << "17 parts: back with 16";
  s.SetSyncApiValue(L"qywx||corp||s||t||k||url||7||1||||0||0||0||0||x||1||TAIL");
  s.m_changed = 1;
  EXPECT_EQ(s.GetSyncApiValue().find(L"TAIL"), std::wstring::npos) << "an edit drops the tail";
  EXPECT_EQ(s.GetSyncApiValue().find(L"TAIL"), std::wstring::npos) << "also when read again";
  CAddDomainPage16 ignored;
  ignored.SetSyncApiValue(L"ldap||a||b||c||d||e||f||0||g||1||1||1||1||x");  // 14 parts
  EXPECT_EQ(ignored.m_source, 0);
  EXPECT_EQ(ignored.m_text[0], L"");
}

TEST_F(DomainsExt, SyncPageMarksChangedOnlyOnRealEdits) {
  DomainRecord in;
  in.syncapi = L"ding||corp||" + Aes("corp", "key") + L"||" + Aes("corp", "sec") +
               L"||||https://mail||42||0||||1||1||0||0||||0||TAIL";
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(in);
  Open(s, kSync);
  CAddDomainPage16& p = s.m_page16;
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncLabel1), L"CorpID");
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncLabel2), L"AppKey");
  EXPECT_FALSE(p.IsItemEnabled(kCtlSyncText4)) << "DingTalk has no fourth text";
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncText2), L"key");
  ASSERT_TRUE(Leave(s));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.syncapi, in.syncapi);
  ASSERT_TRUE(s.SetActivePage(kSync));
  p.TypeItemText(kCtlSyncText5, L"https://mail.example.com");
  ASSERT_TRUE(Leave(s));
  s.ReadPages(out);
  EXPECT_EQ(out.syncapi.find(L"TAIL"), std::wstring::npos);
  EXPECT_NE(out.syncapi.find(L"https://mail.example.com"), std::wstring::npos);
  // WeChat Work masks its Secret and EncodingAESKey in the same edits, which keep what was typed
  ASSERT_TRUE(s.SetActivePage(kSync));
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlSyncText2));
  EXPECT_TRUE(p.IsItemPasswordMode(kCtlSyncText3));
  p.TypeItemText(kCtlSyncText4, L"aeskey");
  p.SelectComboItem(kCtlSyncSource, 2);
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncLabel2), L"Secret");
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncLabel4), L"EncodingAESKey");
  for (int id : {kCtlSyncText2, kCtlSyncText3, kCtlSyncText4}) {
    EXPECT_TRUE(p.IsItemVisible(id)) << id;
    EXPECT_TRUE(p.IsItemPasswordMode(id)) << id;
  }
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncText2), L"key");
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncText4), L"aeskey");
  // back to a source whose second and fourth labels name nothing secret: plain again
  p.SelectComboItem(kCtlSyncSource, 1);
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlSyncText2));
  EXPECT_FALSE(p.IsItemPasswordMode(kCtlSyncText4));
  EXPECT_TRUE(p.IsItemPasswordMode(kCtlSyncText3));
  p.SelectComboItem(kCtlSyncSource, 2);
  p.TypeItemText(kCtlSyncText2, L"secret2");
  ASSERT_TRUE(Leave(s));
  s.ReadPages(out);
  EXPECT_EQ(s.m_page16.m_text[1], L"secret2") << "the masked edit is the one that is read";
  EXPECT_EQ(s.m_page16.m_text[3], L"aeskey");
  EXPECT_TRUE(out.syncapi.starts_with(L"qywx||")) << out.syncapi;
}

TEST_F(DomainsExt, SyncPageLeaveChecks) {
  struct Case {
    int source;
    std::vector<std::pair<int, std::wstring>> texts;
    int auth;
    std::wstring fixed;
    std::wstring map;
    std::wstring message;
  };
  const std::vector<Case> cases = {
      {1,
       {{kCtlSyncText1, L"ldap://dc"}, {kCtlSyncText2, L"cn=a"}, {kCtlSyncText3, L"pw"}},
       0,
       L"",
       L"fullname:cn",
       L"The name must be set in the field mapping!"},
      {1,
       {{kCtlSyncText1, L"ldap://dc"}, {kCtlSyncText2, L"cn=a"}, {kCtlSyncText3, L"pw"}},
       0,
       L"",
       L"name:uid",
       L""},
      {0,
       {{kCtlSyncText1, L"LDAP://dc"}, {kCtlSyncText2, L"admin"}, {kCtlSyncText3, L"pw"}},
       2,
       L"12345",
       L"",
       L"Password length should be at least 6 characters."},
      {0,
       {{kCtlSyncText1, L"LDAP://dc"}, {kCtlSyncText2, L"admin"}, {kCtlSyncText3, L"pw"}},
       2,
       L"",
       L"",
       L"Fixed password can't be empty."},
      {0,
       {{kCtlSyncText1, L"LDAP://dc"}, {kCtlSyncText3, L"pw"}},
       0,
       L"",
       L"",
       L"Username can't be empty."},
      {4, {{kCtlSyncText2, L"appkey"}}, 2, L"", L"", L"AppSecret can't be empty."},
      {4, {}, 2, L"", L"", L""},  // Feishu newly chosen: nothing configured, nothing checked
  };
  for (const Case& c : cases) {
    CDomainSheet s(kStrAddDomainCaption, nullptr);
    s.m_page16.m_fieldMap = c.map;
    Open(s, kSync);
    CAddDomainPage16& p = s.m_page16;
    p.SelectComboItem(kCtlSyncSource, c.source);
    for (auto& [id, text] : c.texts) p.TypeItemText(id, text);
    p.SelectComboItem(kCtlSyncAuth, c.auth);
    p.TypeItemText(kCtlSyncFixedPassword, c.fixed);
    ui.ClearBoxes();
    bool left = Leave(s);
    auto boxes = BoxTexts();
    EXPECT_EQ(left, c.message.empty()) << WideToUtf8(c.message);
    EXPECT_EQ(boxes.empty() ? L"" : boxes.front(), c.message);
  }
}

// ---- field maps and the account picker ------------------------------------------------------

TEST_F(DomainsExt, FieldMapTexts) {
  struct Case {
    std::wstring in, out;
    bool hasName;
  };
  for (const Case& c :
       {Case{L"name:uid;fullname:cn", L"fullname:cn;name:uid", true},
        Case{L"name:a:b", L"name:a:b", true}, Case{L"mail:mail;name:uid", L"name:uid", true},
        Case{L"fullname:cn", L"fullname:cn", false}, Case{L"name:;:x;junk", L"", false},
        Case{L"", L"", false}}) {
    auto e = FieldMapEntries();
    ParseFieldMap(c.in, e);
    EXPECT_EQ(BuildFieldMap(e), c.out) << WideToUtf8(c.in);
    EXPECT_EQ(FieldMapHasName(c.in), c.hasName) << WideToUtf8(c.in);
  }
}

TEST_F(DomainsExt, FieldMapDialogTicksEditsAndRefusesWithoutName) {
  CDomainSyncLdapFieldDlg d;
  d.m_map = L"fullname:cn;mail:mail";
  d.m_attributes = {L"uid", L"cn", L"sn"};
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(d.List().GetItemCount(), 12);
  EXPECT_EQ(d.List().GetItemText(0, 0), L"Username");
  EXPECT_TRUE(d.List().GetCheck(2));
  ui.AnswerNext(IDOK);
  d.ClickItem(IDOK);
  EXPECT_FALSE(d.IsEnded());
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"The name must be set in the field mapping!"});
  // the row editor gives "name" an attribute
  ui.OnModal<CSyncUserFieldSetDlg>([](CSyncUserFieldSetDlg& e) {
    EXPECT_EQ(e.GetDlgItemText(kCtlSelectFieldLabel), L"Username");
    EXPECT_EQ(e.ComboGetCount(kCtlSelectFieldAttribute), 3);
    e.SetDlgItemText(kCtlSelectFieldAttribute, L"uid");
    e.CheckDlgButton(kCtlSelectFieldEnabled, true);
    e.ClickItem(IDOK);
  });
  d.List().SelectRow(0);
  d.OnDblclkFieldList();
  EXPECT_TRUE(d.List().GetCheck(0));
  // clearing the full name's tick drops its pair but keeps its attribute
  d.m_entries[2].on = false;
  d.ClickItem(IDOK);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.m_map, L"name:uid");
  EXPECT_EQ(d.m_entries[2].attribute, L"cn");
}

TEST_F(DomainsExt, AccountPickerTicksIgnoringCaseAndReturnsRowOrder) {
  auto account = [](const wchar_t* name, const wchar_t* full) {
    UserInfoRecord r;
    r.name = name;
    r.fullname = full;
    return r;
  };
  CSelectNTUserDlg d;
  d.m_accounts = {account(L"john", L"John Doe"), account(L"amy", L"Amy"), account(L"john", L"Dup"),
                  account(L"Bob", L"Bob")};
  d.m_names = {L"JOHN", L"bob", L"ghost"};
  ASSERT_TRUE(d.Create());
  ASSERT_EQ(d.List().GetItemCount(), 4);
  EXPECT_EQ(d.List().GetItemText(0, 0), L"amy");
  EXPECT_EQ(d.List().GetItemText(1, 1), L"Bob");
  d.ClickItem(IDOK);
  EXPECT_EQ(d.m_names, (std::vector<std::wstring>{L"Bob", L"john", L"john"}));
}

// ---- logo -----------------------------------------------------------------------------------

TEST_F(DomainsExt, LogoValueAndPrivateTemporaryFile) {
  for (auto [path, type] : {std::pair{"D:/art/Logo.PNG", "png"},
                            {"a.jpe", "jpg"},
                            {"a.JPEG", "jpg"},
                            {"noext", "jpg"},
                            {"a.bmp", ""}})
    EXPECT_EQ(LogoTypeOfPath(path), type) << path;
  std::filesystem::path file = dir_ / "tmp" / "Logo.PNG";
  { std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8); }
  std::string v = EncodeLogoFile(file.string(), 1700000000);
  EXPECT_EQ(v, "png:1700000000:" + Base64Encode(std::string("\x89PNG\r\n\x1a\n", 8), false));
  { std::ofstream(dir_ / "tmp" / "empty.png"); }
  EXPECT_EQ(EncodeLogoFile((dir_ / "tmp" / "empty.png").string(), 1), "");
  std::string type, bytes;
  for (auto bad : {"PNG:1:AAAA", "png:AAAA", "png:1:", "bmp:1:AAAA"})
    EXPECT_FALSE(DecodeLogoValue(bad, type, bytes)) << bad;
  ASSERT_TRUE(DecodeLogoValue(v, type, bytes));
  std::string path;
  {
    CLogoTempFile a, b;
    ASSERT_TRUE(a.Write(type, bytes));
    ASSERT_TRUE(b.Write(type, bytes));
    EXPECT_NE(a.Path(), b.Path()) << "unique names";
    path = a.Path();
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "removed with its owner";
}

TEST_F(DomainsExt, CustomizationBrowseAndClear) {
  std::filesystem::path file = dir_ / "tmp" / "logo.gif";
  { std::ofstream(file, std::ios::binary) << "GIF89a"; }
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  Open(s, kCustom);
  ui.fileAnswers.push_back(file.wstring());
  s.m_page15.ClickItem(kCtlCustomBrowse);
  EXPECT_EQ(s.m_page15.m_logoValue.substr(0, 4), L"gif:");
  s.m_page15.TypeItemText(kCtlCustomWebsite, L"Example.COM");
  EXPECT_EQ(s.m_page15.GetDlgItemText(kCtlCustomWebsite), L"example.com");
  s.m_page15.ClickItem(kCtlCustomClear);
  ASSERT_TRUE(Leave(s));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.logoimage, L"");
  EXPECT_EQ(out.website, L"example.com");
}

// ---- distributed check against the stand-in server ------------------------------------------

class DomainsExtDistributed : public DomainsExt {
 protected:
  // A master domain turned into an enabled slave, then left.
  bool TurnIntoSlaveAndLeave(CDomainSheet& s) {
    Open(s, kDistrib, L"sales.example.com");
    CAddDomainPage13& p = s.m_page13;
    p.ClickItem(kCtlDistribAsSlave);
    p.SetDlgItemText(kCtlDistribMasterHost, L"master.example.com");
    return Leave(s);
  }
  void Stored(CDomainSheet& s) {
    DomainRecord rec;
    rec.distrib = L"1||1||" + Sealed("", "pw") + L"||b.example.com||";
    s.FillPages(rec);
  }
};

TEST_F(DomainsExtDistributed, RequestAndReplies) {
  OpenFrame();
  // 300 bytes; ";" at 120 and at 140: cut at the first one from byte 128 on
  std::string longUsers =
      std::string(120, 'a') + ";" + std::string(19, 'b') + ";" + std::string(159, 'c');
  struct Case {
    StandInReply reply;
    bool leaves;
    std::wstring message;
  };
  const std::vector<Case> cases = {
      {StandInSuccessReply(), true, L""},
      {"<protocol><result>ERR_1</result><error>refused</error></protocol>", false,
       L"Connect the master srever failed!\nError: refused"},
      {"<protocol><result>err_2</result><user>" + longUsers + "</user><group>g1</group></protocol>",
       false,
       L"The same user or group already exists on the master server!\nUsers: " +
           Utf8ToWide(longUsers.substr(0, 140)) + L"...\nGroups: g1"},
      {"<protocol><result>1003</result></protocol>", false, L"Check distributed failed!"},
      {"<protocol><error>no result</error></protocol>", false, L"Check distributed failed!"},
  };
  for (const Case& c : cases) {
    server.ClearRequests();
    server.QueueReply("10318", c.reply);
    CDomainSheet s(kStrModifyDomainCaption, nullptr);
    Stored(s);
    EXPECT_EQ(TurnIntoSlaveAndLeave(s), c.leaves);
    auto boxes = BoxTexts();
    EXPECT_EQ(boxes.empty() ? L"" : boxes.front(), c.message);
    auto reqs = Requests("10318");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].Value("domain"), "sales.example.com");
    EXPECT_EQ(reqs[0].Value("distrib"), "1||0||" + WideToUtf8(Sealed("", "pw")) +
                                            "||b.example.com||master.example.com|6000|1|60");
  }
}

TEST_F(DomainsExtDistributed, NoConnectionIsAFailureAndMastersAskNothing) {
  // without a connection window the local answer keeps the page
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  Stored(s);
  EXPECT_FALSE(TurnIntoSlaveAndLeave(s));
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Check distributed failed!"});
  // a connection closed without an answer (also on the retry) keeps it too
  OpenFrame();
  StandInReply closed;
  closed.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueAny(closed);
  server.QueueAny(closed);
  CDomainSheet c(kStrModifyDomainCaption, nullptr);
  Stored(c);
  EXPECT_FALSE(TurnIntoSlaveAndLeave(c));
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Check distributed failed!"});
  server.ClearRequests();
  // a master, or a domain that already was an enabled slave, is not checked
  CDomainSheet m(kStrModifyDomainCaption, nullptr);
  Stored(m);
  Open(m, kDistrib);
  EXPECT_EQ(m.m_page13.GetItemToolTip(kCtlDistribSlaveHost),
            L"The hostname must be same as \"Hostname/IP address\" in \"System Options\" of the "
            L"slave server.");
  m.m_page13.SetDlgItemText(kCtlDistribSlaveHost, L"  A.example.com ");
  m.m_page13.ClickItem(kCtlDistribAddSlave);
  m.m_page13.SetDlgItemText(kCtlDistribSlaveHost, L"b.example.com");
  m.m_page13.ClickItem(kCtlDistribAddSlave);
  EXPECT_EQ(m.m_page13.GetDlgItemText(kCtlDistribSlaveHost), L"")
      << "a host already listed clears the edit";
  EXPECT_TRUE(Leave(m));
  EXPECT_EQ(m.m_page13.m_slaveList, L"a.example.com;b.example.com");
  DomainRecord slave;
  slave.distrib = L"1||0||" + Sealed("", "pw") + L"||||host:7000";
  CDomainSheet sl(kStrModifyDomainCaption, nullptr);
  sl.FillPages(slave);
  Open(sl, kDistrib);
  EXPECT_EQ(sl.m_page13.GetDlgItemText(kCtlDistribMasterPort), L"7000");
  EXPECT_TRUE(Leave(sl));
  EXPECT_EQ(sl.m_page13.m_masterField, L"host|7000|1|60");
  EXPECT_TRUE(Requests("10318").empty());
  // a domain administrator finds the page disabled and leaves it without a check
  CDomainSheet da(kStrModifyDomainCaption, nullptr);
  da.SetAdminType(2);
  Stored(da);
  Open(da, kDistrib);
  for (int id : {kCtlDistribEnabled, kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave,
                 kCtlDistribSlaveHost, kCtlDistribAddSlave, kCtlDistribDeleteSlaves,
                 kCtlDistribMasterHost, kCtlDistribMasterPort})
    EXPECT_FALSE(da.m_page13.IsItemEnabled(id)) << id;
  EXPECT_TRUE(Leave(da));
  EXPECT_TRUE(Requests("10318").empty());
  // an empty password with the box ticked keeps the page
  CDomainSheet e(kStrAddDomainCaption, nullptr);
  Open(e, kDistrib);
  for (int id : {kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave, kCtlDistribSlaveHost,
                 kCtlDistribAddSlave, kCtlDistribMasterHost, kCtlDistribMasterPort})
    EXPECT_FALSE(e.m_page13.IsItemEnabled(id)) << id;
  e.m_page13.ClickItem(kCtlDistribEnabled);
  EXPECT_TRUE(e.m_page13.IsItemEnabled(kCtlDistribPassword));
  EXPECT_TRUE(e.m_page13.IsItemEnabled(kCtlDistribSlaveHost)) << "a master lists its slaves";
  EXPECT_FALSE(e.m_page13.IsItemEnabled(kCtlDistribMasterHost));
  EXPECT_FALSE(Leave(e));
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Password cannot be empty."});
}

// ---- synchronisation reads against the stand-in server --------------------------------------

TEST_F(DomainsExt, SyncDirectoryReads) {
  OpenFrame();
  DomainRecord rec;
  rec.syncapi = L"ldap||ldap://dc||" + Aes("ldap://dc", "cn=a") + L"||" + Aes("ldap://dc", "p&w") +
                L"||" + Aes("ldap://dc", "(o=<x>)") + L"||name:uid||||0||||1||1||1||1||BOB||0";
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(rec);
  Open(s, kSync);
  CAddDomainPage16& p = s.m_page16;
  // field names: a refusal shows its message, a success opens the map with them
  server.QueueReply("14513", StandInRefusalReply("failure"));
  p.ClickItem(kCtlSyncFieldMap);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Failed to get LDAP field!"});
  server.QueueReply("14513", StandInSuccessReply("<field>uid;cn;;mail</field>"));
  ui.OnModal<CDomainSyncLdapFieldDlg>([](CDomainSyncLdapFieldDlg& d) {
    EXPECT_EQ(d.m_attributes, (std::vector<std::wstring>{L"uid", L"cn", L"mail"}));
    d.m_entries[2].on = true;
    d.m_entries[2].attribute = L"cn";
    d.ClickItem(IDOK);
  });
  p.ClickItem(kCtlSyncFieldMap);
  EXPECT_EQ(p.m_fieldMap, L"fullname:cn;name:uid");
  auto fields = Requests("14513");
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].Value("server"), "ldap://dc");
  EXPECT_EQ(fields[1].Value("username"), "cn=a");
  EXPECT_EQ(fields[1].Value("filter"), "(o=<x>)") << "escaped on the wire, whole at the server";
  EXPECT_EQ(DecodeBase64ValueToString(DecodeAesField("cn=a", fields[1].Value("password"))), "p&w");
  // users: the picker gets them, ticks the stored exception and hands back the new list
  server.QueueReply(
      "14519", StandInSuccessReply(StandInListElement(
                   "ldapuser",
                   {{{"name", "bob"}, {"fullname", "Bob B"}, {"homephone", std::string(40, '9')}},
                    {{"name", "amy"}, {"fullname", "Amy A"}}})));
  ui.OnModal<CSelectNTUserDlg>([](CSelectNTUserDlg& d) {
    EXPECT_EQ(d.m_accounts.size(), 2u);
    EXPECT_EQ(d.m_accounts[0].homephone.size(), 32u) << "cut to the field";
    EXPECT_TRUE(d.List().GetCheck(1)) << "BOB ticks bob";
    d.List().SetCheck(0, true);
    d.ClickItem(IDOK);
  });
  p.ClickItem(kCtlSyncExceptions);
  EXPECT_EQ(p.m_exceptions, L"amy;bob");
  EXPECT_EQ(Requests("14519").back().Value("field"), "fullname:cn;name:uid");
  // the cache serves the next press; an edit of the URL asks again
  ui.OnModal<CSelectNTUserDlg>([](CSelectNTUserDlg& d) { d.ClickItem(IDCANCEL); });
  p.ClickItem(kCtlSyncExceptions);
  EXPECT_EQ(Requests("14519").size(), 1u);
  EXPECT_EQ(p.m_exceptions, L"amy;bob");
  p.TypeItemText(kCtlSyncText1, L"ldap://dc2");
  server.QueueReply("14519", StandInRefusalReply("failure"));
  p.ClickItem(kCtlSyncExceptions);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Failed to get user list!"});
}

TEST_F(DomainsExt, SyncServiceUsersSendTheTailDeciphered) {
  OpenFrame();
  DomainRecord rec;
  rec.syncapi = L"qywx||corp||" + Aes("corp", "sec") + L"||" + Aes("corp", "tok") +
                L"||||url||7||0||||1||1||0||0||||1||" + Aes("corp", "dept=<1>");
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(rec);
  Open(s, kSync);
  server.QueueReply("14520",
                    StandInSuccessReply(StandInListElement("apiuser", {{{"name", "zed"}}})));
  ui.OnModal<CSelectNTUserDlg>([](CSelectNTUserDlg& d) {
    EXPECT_EQ(d.List().GetItemText(0, 0), L"zed");
    d.ClickItem(IDOK);
  });
  s.m_page16.ClickItem(kCtlSyncExceptions);
  auto r = Requests("14520");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Value("filter"), "dept=<1>");
  EXPECT_EQ(r[0].Value("server"), "corp");
  EXPECT_NE(r[0].raw.find("dept=&lt;1&gt;"), std::string::npos) << "escaped on the wire";
}

}  // namespace
