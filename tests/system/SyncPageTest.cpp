// Synchronization: the field map and its text, loading and writing "<syncoption>" with its two
// secrets, the enabling rules, the checks, and the directory reads (14513, 14519, 10419)
// against the stand-in directory with the pickers in the test's hands.
#include <map>
#include <optional>

#include "admin/shell/DirectoryPickers.h"
#include "tests/support/settings/DirectoryStandIn.h"
#include "tests/system/OptionPagesFixture.h"
#include "tests/system/SecretCheck.h"

namespace {

using Page = CSystemParaPage7Dlg;
using system_replies::kDomainList;
using system_replies::kSyncAdsi;
using system_replies::kSyncLdap;

// The whole current document with another synchronisation block.
std::string CurrentWith(const std::string& sync) {
  std::string doc = system_replies::Current();
  return doc.replace(doc.find(kSyncLdap), kSyncLdap.size(), sync);
}
// A block with one element's text replaced.
std::string With(std::string b, const std::string& tag, const std::string& value) {
  const size_t s = b.find("<" + tag + ">") + tag.size() + 2;
  return b.replace(s, b.find("</" + tag + ">") - s, value);
}

class SyncPage : public OptionPages {
 protected:
  void SetUp() override {
    OptionPages::SetUp();
    dir = std::make_unique<DirectoryStandIn>([this](const StandInRequest& r) { return handler->Handle(r); });
    server.SetHandler(dir->Handler());
    DirectoryPickerFunctions f;
    f.accounts = [this](const std::vector<UserInfoRecord>& users, std::vector<std::wstring>& names) {
      ++pickerOpened;
      pickerUsers = users;
      pickerNames = names;
      if (!pickerAnswer) return false;
      names = *pickerAnswer;
      return true;
    };
    f.fieldRow = [this](const std::vector<std::wstring>& choices, const std::wstring& label,
                        std::wstring& attribute, bool& enabled) {
      rowChoices = choices;
      rowLabel = label;
      rowAttribute = attribute;
      if (!rowAnswer) return false;
      attribute = rowAnswer->first;
      enabled = rowAnswer->second;
      return true;
    };
    oldPickers = SetDirectoryPickerFunctions(std::move(f));
  }
  void TearDown() override {
    SetDirectoryPickerFunctions(std::move(oldPickers));
    OptionPages::TearDown();
  }
  Page& Sync(const std::string& block) { return Loaded(CurrentWith(block)).SyncPage(); }
  static std::vector<std::wstring> ListBoxTexts(Page& p) {
    std::vector<std::wstring> out;
    for (int i = 0; i < p.ComboGetCount(kCtlSyncExceptions); ++i)
      out.push_back(p.ComboGetText(kCtlSyncExceptions, i));
    return out;
  }

  std::unique_ptr<DirectoryStandIn> dir;
  DirectoryPickerFunctions oldPickers;
  int pickerOpened = 0;
  std::vector<UserInfoRecord> pickerUsers;
  std::vector<std::wstring> pickerNames;
  std::optional<std::vector<std::wstring>> pickerAnswer;
  std::vector<std::wstring> rowChoices;
  std::wstring rowLabel, rowAttribute;
  std::optional<std::pair<std::wstring, bool>> rowAnswer;
};

TEST(SyncFieldMap, TextInKeyOrderAndItsReading) {
  Page::FieldMap map = Page::NewFieldMap();
  ASSERT_EQ(map.size(), 12u);
  for (const char* key : {"password", "name", "homephone", "company", "officephone", "office"}) {
    std::wstring k = Utf8ToWide(key);
    map[k].enabled = true;
    map[k].importField = L"a-" + k;
  }
  map[L"mobile"].enabled = true;  // ticked without an attribute: not written
  map[L"fullname"].importField = L"cn";  // an attribute but off: not written
  EXPECT_EQ(Page::FieldMapText(map),
            L"company:a-company;homephone:a-homephone;name:a-name;office:a-office;"
            L"officephone:a-officephone;password:a-password");
  EXPECT_EQ(Page::FieldMapText(Page::NewFieldMap()), L"");

  // a good pair, an empty part, a part without a colon, an empty attribute, an unknown key
  // and an empty key: only the name is switched on
  Page::FieldMap read = Page::NewFieldMap();
  read[L"office"].enabled = true;  // not named: keeps its state
  Page::ApplyFieldMapText(L"name:uid:x;;mobile;company:;shoe:size;:cn", read);
  for (const auto& [key, e] : read) {
    SCOPED_TRACE(WideToUtf8(key));
    EXPECT_EQ(e.enabled, key == L"name" || key == L"office");
    EXPECT_EQ(e.importField, key == L"name" ? L"uid:x" : L"") << "split at the first colon";
  }
}

TEST_F(SyncPage, LoadingAndWritingTheLdapBlock) {
  auto& v = Loaded(system_replies::Current());
  Page& p = v.SyncPage();
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlSyncEnable));
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlSyncLdap));
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncPassword), L"sync-pw") << "no mark: as it is";
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncFixedPassword), L"start-123");
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncInterval), L"5") << "3 is shown as the minimum";
  EXPECT_EQ(ListBoxTexts(p), (std::vector<std::wstring>{L"bob", L"carol"}));
  // the stored domain found in the list without regard to case
  ASSERT_GE(p.ComboGetCurSel(kCtlSyncDomain), 0);
  EXPECT_EQ(p.ComboGetText(kCtlSyncDomain, p.ComboGetCurSel(kCtlSyncDomain)), L"example.com");
  EXPECT_EQ(p.ComboGetText(kCtlSyncDomain, 0), L"example.com") << "a sorted list";
  // the list shows every field in its own order; only mapped fields are ticked
  CListCtrl& l = p.FieldList();
  ASSERT_EQ(l.GetItemCount(), 12);
  EXPECT_EQ(l.GetItemText(0, 0), L"Username");
  EXPECT_EQ(l.GetItemText(0, 1), L"uid");
  EXPECT_TRUE(l.GetCheck(0));
  EXPECT_EQ(l.GetItemText(2, 1), L"cn");
  EXPECT_EQ(l.GetItemText(10, 0), L"Home address ");
  for (int row : {1, 3, 4, 5}) EXPECT_FALSE(l.GetCheck(row)) << row;
  for (int id : {kCtlSyncFilter, kCtlSyncFieldMap, kCtlSyncFixedPassword})
    EXPECT_TRUE(p.IsItemEnabled(id)) << id;

  const std::string block = Block(p);
  EXPECT_EQ(Element(block, "field"), "fullname:cn;name:uid");
  EXPECT_EQ(Element(block, "filter"), "(&amp;(objectClass=person)(mail=*))");
  EXPECT_EQ(Element(block, "domain"), "example.com");
  EXPECT_EQ(Element(block, "interval"), "5");
  EXPECT_EQ(Element(block, "exception"), "bob;carol");
  EXPECT_EQ(Element(block, "lastsynctime"), "2026-12-01 10:00:00");
  // the secrets keyed by the user and by the domain written, as the server deciphers them
  EXPECT_EQ(DecipherOutside(Element(block, "password"), "cn=reader"),
            "{BASE64}" + StandInBase64Encode("sync-pw"));
  EXPECT_EQ(DecipherOutside(Element(block, "fixedpwd"), "example.com"),
            "{BASE64}" + StandInBase64Encode("start-123"));
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SyncPage, BlockCases) {
  std::string wire;
  ASSERT_TRUE(EncodeSecret(SecretForm::AesOfBase64, "administrator", L"p\u00e4ss", wire));
  std::string fixedWire;
  ASSERT_TRUE(EncodeSecret(SecretForm::AesOfBase64, "other.example", L"fixed-pw", fixedWire));
  struct Case {
    const char* name;
    std::string block;
    std::map<std::string, std::string> written;  // element -> text, "<none>" when missing
    std::wstring passwordBox;
  };
  const std::vector<Case> cases = {
      {"ADSI: no filter and no field lines", kSyncAdsi,
       {{"filter", "<none>"}, {"field", "<none>"}, {"type", "0"}, {"password", ""},
        {"domain", "other.example"}, {"interval", "30"}, {"fixedpwd", ""}},
       L""},
      {"enciphered password, after its user; a domain the list lacks kept",
       "<syncoption><password>" + wire + "</password><username>administrator</username>"
       "<domain>other.example</domain><fixedpwd>" + fixedWire + "</fixedpwd></syncoption>",
       {{"domain", "other.example"}}, L"p\u00e4ss"},
      // under another user it does not decipher: it goes back as it came
      {"undecodable secrets kept byte for byte",
       "<syncoption><username>someone</username><password>" + wire + "</password>"
       "<domain>x.example</domain><fixedpwd>" + fixedWire + "</fixedpwd></syncoption>",
       {{"password", wire}, {"fixedpwd", fixedWire}}, L""},
      {"a disabled page with an empty interval writes 10",
       "<syncoption><enable>0</enable><interval></interval></syncoption>",
       {{"enable", "0"}, {"interval", "10"}}, L""},
      {"a prefix of a listed domain is not that domain",
       "<syncoption><domain>example</domain></syncoption>", {{"domain", "example"}}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page& p = Sync(c.block);
    EXPECT_EQ(p.GetDlgItemText(kCtlSyncPassword), c.passwordBox);
    if (std::string(c.name).rfind("a disabled", 0) == 0) p.SetDlgItemText(kCtlSyncInterval, L"");
    const std::string block = Block(p);
    for (const auto& [tag, text] : c.written) EXPECT_EQ(Element(block, tag), text) << tag;
    if (!c.passwordBox.empty()) {
      EXPECT_EQ(DecipherOutside(Element(block, "password"), "administrator"),
                "{BASE64}" + StandInBase64Encode("p\xc3\xa4ss"));
      EXPECT_EQ(DecipherOutside(Element(block, "fixedpwd"), "other.example"),
                "{BASE64}" + StandInBase64Encode("fixed-pw"));
    }
  }
  // a reply without the block keeps every value
  Page& p = Sync(kSyncLdap);
  Loaded(kDomainList);
  EXPECT_EQ(Element(Block(p), "field"), "fullname:cn;name:uid");
  EXPECT_EQ(p.GetDlgItemText(kCtlSyncPassword), L"sync-pw");
}

TEST_F(SyncPage, EnablingRules) {
  Page& p = Sync(kSyncAdsi);
  auto enabled = [&p](int id) { return p.IsItemEnabled(id); };
  EXPECT_TRUE(enabled(kCtlSyncServer));
  EXPECT_FALSE(enabled(kCtlSyncFilter));
  EXPECT_FALSE(enabled(kCtlSyncFieldMap));
  EXPECT_FALSE(enabled(kCtlSyncFixedPassword));
  EXPECT_EQ(p.FieldList().GetItemCount(), 0) << "ADSI shows no map";
  p.SelectComboItem(kCtlSyncPwdType, 2);
  EXPECT_TRUE(enabled(kCtlSyncFixedPassword));
  p.ClickItem(kCtlSyncLdap);
  EXPECT_TRUE(enabled(kCtlSyncFilter));
  EXPECT_TRUE(enabled(kCtlSyncFieldMap));
  EXPECT_EQ(p.FieldList().GetItemCount(), 12);
  EXPECT_TRUE(p.HostView()->IsItemEnabled(1016)) << "Apply";
  p.ClickItem(kCtlSyncEnable);  // off
  for (int id : {kCtlSyncAdsi, kCtlSyncLdap, kCtlSyncServer, kCtlSyncUser, kCtlSyncPassword,
                 kCtlSyncFilter, kCtlSyncFieldMap, kCtlSyncDomain, kCtlSyncPwdType,
                 kCtlSyncFixedPassword, kCtlSyncUpdate, kCtlSyncInterval, kCtlSyncExceptions,
                 kCtlSyncAdd, kCtlSyncDelete})
    EXPECT_FALSE(enabled(id)) << id;
  p.ClickItem(kCtlSyncEnable);
  p.ClickItem(kCtlSyncAdsi);
  EXPECT_EQ(p.FieldList().GetItemCount(), 0);
  // ticking a row switches its entry, with or without an attribute
  p.ClickItem(kCtlSyncLdap);
  // (the toolkit reports a click on a box, not the page's own SetCheck)
  p.FieldList().SetCheck(4, true);  // Mobile
  p.OnFieldMapCheck(4);
  EXPECT_TRUE(p.Map().at(L"mobile").enabled);
  p.FieldList().SetCheck(4, false);
  p.OnFieldMapCheck(4);
  EXPECT_FALSE(p.Map().at(L"mobile").enabled);
}

TEST_F(SyncPage, ChecksInOrder) {
  struct Check {
    const char* name;
    std::string block;
    std::wstring message;  // "" passes
    int focus;
  };
  const std::string noName = With(kSyncLdap, "field", "name:;fullname:cn");
  const std::vector<Check> checks = {
      {"good", kSyncLdap, L"", 0},
      {"off: nothing checked", With(With(noName, "enable", "0"), "fixedpwd", ""), L"", 0},
      {"the name check first", With(noName, "fixedpwd", ""),
       L"The name must be set in the field mapping!", kCtlSyncFieldMap},
      {"fixed password empty", With(kSyncLdap, "fixedpwd", ""), L"Fixed password can't be empty.",
       kCtlSyncFixedPassword},
      {"fixed password short", With(kSyncLdap, "fixedpwd", "abcde"),
       L"Password length should be at least 6 characters.", kCtlSyncFixedPassword},
      {"no location: neither the map nor the fixed password",
       With(With(noName, "server", ""), "fixedpwd", ""), L"", 0},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    Page& p = Sync(c.block);
    auto& v = *static_cast<CSystemParaView*>(p.HostView());
    const size_t writes = Requests("11814").size();
    EXPECT_EQ(v.Apply(), c.message.empty());
    EXPECT_EQ(Requests("11814").size(), writes + (c.message.empty() ? 1 : 0));
    auto boxes = ui.Boxes();
    if (!c.message.empty()) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONWARNING));
      EXPECT_EQ(p.GetFocusItem(), c.focus);
    }
    ui.ClearBoxes();
  }
  // the interval: an empty one is refused while the synchronisation is on
  Page& p = Sync(kSyncAdsi);
  for (const auto& [typed, ok] : std::vector<std::pair<std::wstring, bool>>{
           {L"", false}, {L"4", false}, {L"5", true}, {L"9999", true}}) {
    p.TypeItemText(kCtlSyncInterval, typed);
    ASSERT_TRUE(p.ReadBack());
    SettingsCheck c = p.Validate();
    EXPECT_EQ(c.ok, ok) << WideToUtf8(typed);
    if (!ok) {
      EXPECT_EQ(LoadStringRes(c.message), L"Synchronization interval must not be less than than 5 minutes.");
    }
  }
}

TEST_F(SyncPage, AttributeNamesForTheMappingDialog) {
  Page& p = Sync(kSyncLdap);
  dir->SetAttributes({"uid", "cn", "", "mail"});
  // no selected row: the names are fetched all the same, no dialog opens
  p.FieldList().ClearSelection();
  p.OnFieldMapDblClick();
  auto sent = Requests("14513");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("server"), "ldap://dir.example.com/dc=example,dc=com");
  EXPECT_EQ(sent[0].Value("username"), "cn=reader");
  EXPECT_EQ(sent[0].Value("filter"), "(&(objectClass=person)(mail=*))");
  EXPECT_EQ(DecipherOutside(sent[0].Value("password"), "cn=reader"),
            "{BASE64}" + StandInBase64Encode("sync-pw"));
  EXPECT_EQ(p.ImportFields(), (std::vector<std::wstring>{L"uid", L"cn", L"mail"}));
  // fetched once; OK stores the row and refills the list
  p.FieldList().SelectRow(4);
  rowAnswer = {{L"mobile", true}};
  p.OnFieldMapDblClick();
  EXPECT_EQ(Requests("14513").size(), 1u);
  EXPECT_EQ(rowLabel, L"Mobile");
  EXPECT_EQ(rowChoices, (std::vector<std::wstring>{L"uid", L"cn", L"mail"}));
  EXPECT_EQ(p.FieldList().GetItemText(4, 1), L"mobile");
  EXPECT_TRUE(p.FieldList().GetCheck(4));
  EXPECT_EQ(Element(Block(p), "field"), "fullname:cn;mobile:mobile;name:uid");
  // an edit of the connection drops the names; the outcomes that fill nothing stay silent
  struct Outcome {
    DirectoryStandIn::Answer answer;
    size_t names;
  };
  int edit = 0;
  for (const auto& o : std::vector<Outcome>{{DirectoryStandIn::Answer::NoResult, 3},
                                            {DirectoryStandIn::Answer::Refusal, 0},
                                            {DirectoryStandIn::Answer::NoProtocol, 0},
                                            {DirectoryStandIn::Answer::NoReply, 0}}) {
    dir->SetAnswer(o.answer);
    p.TypeItemText(kCtlSyncFilter, L"(uid=" + std::to_wstring(++edit) + L")");
    EXPECT_TRUE(p.ImportFields().empty());
    rowAnswer.reset();
    rowChoices = {L"stale"};
    p.FieldList().SelectRow(4);
    p.OnFieldMapDblClick();
    EXPECT_EQ(rowChoices.size(), o.names);
    EXPECT_TRUE(TakeBoxes().empty());
  }
  // an empty part of the connection sends nothing
  const size_t before = Requests("14513").size();
  p.TypeItemText(kCtlSyncPassword, L"");
  p.OnFieldMapDblClick();
  EXPECT_EQ(Requests("14513").size(), before);
}

TEST_F(SyncPage, ChoosingTheExceptedUsers) {
  dir->SetUsers({{{"name", "dave"}, {"fullname", "Dave D"}, {"homephone", std::string(40, '9')}},
                 {{"name", "bob"}}});
  Page& p = Sync(kSyncLdap);
  // LDAP: the users go to the picker with the current exceptions; OK replaces them
  pickerAnswer = std::vector<std::wstring>{L"dave", L"bob"};
  p.ClickItem(kCtlSyncAdd);
  ASSERT_EQ(pickerOpened, 1);
  ASSERT_EQ(pickerUsers.size(), 2u);
  EXPECT_EQ(pickerUsers[0].fullname, L"Dave D");
  EXPECT_EQ(pickerUsers[0].homephone.size(), 32u) << "cut to the field";
  EXPECT_EQ(pickerNames, (std::vector<std::wstring>{L"bob", L"carol"}));
  EXPECT_EQ(ListBoxTexts(p), (std::vector<std::wstring>{L"bob", L"dave"}));
  auto sent = Requests("14519");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("field"), "fullname:cn;name:uid");
  EXPECT_EQ(sent[0].Value("filter"), "(&(objectClass=person)(mail=*))");
  EXPECT_EQ(DecipherOutside(sent[0].Value("password"), "cn=reader"),
            "{BASE64}" + StandInBase64Encode("sync-pw"));
  // Cancel keeps the list; a failed read opens no picker and keeps it too
  pickerAnswer.reset();
  p.ClickItem(kCtlSyncAdd);
  EXPECT_EQ(pickerOpened, 2);
  struct Failure {
    DirectoryStandIn::Answer answer;
    std::wstring message;
  };
  pickerAnswer = std::vector<std::wstring>{};
  for (const auto& f : std::vector<Failure>{
           {DirectoryStandIn::Answer::Refusal, L"Failed to get user list!"},
           {DirectoryStandIn::Answer::RefusalWithError, L"Failed to get user list!"},
           {DirectoryStandIn::Answer::NoProtocol, LoadStringRes(61451)},
           {DirectoryStandIn::Answer::NoReply, LoadStringRes(61451)}}) {
    dir->SetAnswer(f.answer);
    p.ClickItem(kCtlSyncAdd);
    EXPECT_EQ(pickerOpened, 2);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{f.message});
  }
  EXPECT_EQ(ListBoxTexts(p), (std::vector<std::wstring>{L"bob", L"dave"}));
  // a list the server did send, even an empty one, opens the picker
  dir->SetAnswer(DirectoryStandIn::Answer::NoResult);
  dir->SetUsers({});
  pickerAnswer.reset();
  p.ClickItem(kCtlSyncAdd);
  EXPECT_EQ(pickerOpened, 3);
  EXPECT_TRUE(pickerUsers.empty());

  // ADSI: the Windows users of the path (10419), the password enciphered under the user
  p.ClickItem(kCtlSyncAdsi);
  dir->SetAnswer(DirectoryStandIn::Answer::Lists);
  dir->SetUsers({{{"name", "erin"}}});
  pickerAnswer = std::vector<std::wstring>{L"erin"};
  p.ClickItem(kCtlSyncAdd);
  ASSERT_EQ(Requests("10419").size(), 1u);
  EXPECT_EQ(Requests("10419")[0].Value("adspath"), "ldap://dir.example.com/dc=example,dc=com");
  EXPECT_EQ(pickerUsers.size(), 1u);
  EXPECT_EQ(ListBoxTexts(p), std::vector<std::wstring>{L"erin"});
  dir->SetAnswer(DirectoryStandIn::Answer::Refusal);
  p.ClickItem(kCtlSyncAdd);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Failed to get user list!"});
  EXPECT_EQ(pickerOpened, 4);

  // an empty location asks for it and sends nothing
  p.TypeItemText(kCtlSyncServer, L"");
  p.ClickItem(kCtlSyncAdd);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The AD domain/path can't empty!"});
  EXPECT_EQ(Requests("10419").size(), 2u);
}

TEST_F(SyncPage, DeletingExceptions) {
  Page& p = Sync(With(kSyncLdap, "exception", "amy;bob;carol;dave;eve"));
  // bob, then dave with the caret on it: the entry before the caret's place is chosen
  p.ComboSetCurSel(kCtlSyncExceptions, 3);
  for (int i : {1, 3}) p.ListSetSel(kCtlSyncExceptions, i);
  p.ClickItem(kCtlSyncDelete);
  EXPECT_EQ(ListBoxTexts(p), (std::vector<std::wstring>{L"amy", L"carol", L"eve"}));
  EXPECT_EQ(p.ListGetSelItems(kCtlSyncExceptions), std::vector<int>{2});
  // the caret on the first: the first
  p.ComboSetCurSel(kCtlSyncExceptions, 0);
  for (int i : {0, 2}) p.ListSetSel(kCtlSyncExceptions, i);
  p.ClickItem(kCtlSyncDelete);
  EXPECT_EQ(ListBoxTexts(p), (std::vector<std::wstring>{L"carol"}));
  EXPECT_EQ(p.ListGetSelItems(kCtlSyncExceptions), std::vector<int>{0});
  auto& v = *static_cast<CSystemParaView*>(p.HostView());
  ASSERT_TRUE(v.Apply());
  EXPECT_NE(handler->Document().find("<exception>carol</exception>"), std::string::npos);
  // the next Add... starts from the shortened list
  pickerAnswer.reset();
  p.ClickItem(kCtlSyncAdd);
  EXPECT_EQ(pickerNames, (std::vector<std::wstring>{L"carol"}));
}

}  // namespace

namespace {
// A reply the lenient reader accepts although it is not well-formed markup: a control
// character in a text, a stored secret holding "&" that does not decipher, a crossed tag in
// the kept built-in database block and a non-numeric port. The write still parses (the
// settings handler checks every write with expat) and keeps what can be kept.
TEST_F(SyncPage, OddRepliesStillWriteWellFormedMarkup) {
  std::string doc = CurrentWith(With(With(kSyncLdap, "server", std::string("ldap://a\x01") + "b"),
                                     "password", "{aes}x&amp;y"));
  const std::string builtin = "<mysqlin>\r\n" + system_replies::kBuiltin;
  doc.replace(doc.find(builtin), builtin.size(),
              "<mysqlin>\r\n<host>127.0.0.1</host>\r\n<port>6306</prt>\r\n<username>velmora</username>\r\n");
  doc.replace(doc.find("<port>3307</port>"), 17, "<port>33&lt;07</port>");
  auto& v = Loaded(doc);
  ASSERT_TRUE(v.Apply());
  const std::string written = handler->Document();
  EXPECT_NE(written.find("<server>ldap://ab</server>"), std::string::npos);
  EXPECT_NE(written.find("<password>{aes}x&amp;y</password>"), std::string::npos) << "kept";
  EXPECT_NE(written.find("<port>33&lt;07</port>"), std::string::npos);
  EXPECT_NE(written.find("<username>velmora</username>"), std::string::npos);
}
}  // namespace
