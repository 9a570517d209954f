// The five webmail pages, each as a table of cases: reply -> controls -> block.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/transfer/TransferFixture.h"

namespace {

using namespace webmail_replies;

// One frame serves a whole test, so its pages keep their state from one reply to the next. In the
// tables below a row can rely on what an earlier row left behind, so changing the order of rows
// can change the expected values.
class WebmailPages : public TransferFixture {
 protected:
  // Opens the frame on first use and returns the same view afterwards, so page references taken
  // earlier in a test refer to the same pages.
  CWebmailParaView& View() {
    if (!frame_) frame_ = &OpenFrame();
    return Webmail(*frame_);
  }
  // The view after a read whose "protocol" holds these children.
  CWebmailParaView& Loaded(const std::string& children) {
    // The frame is opened before the reply is queued, so that nothing it requests while opening
    // can use the reply up before Refresh asks for it.
    CWebmailParaView& v = View();
    server.QueueReply("13413", StandInSuccessReply(children));
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  // Shares its name with the fixture's function that fetches the view and would hide it. The using
  // declaration at the end of the class brings that one back, and View() needs it.
  static std::string Webmail(const std::string& block) {
    return "<webmail>" + block + "</webmail>";
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  static std::wstring Shown(CWnd& p, int combo) {
    const int sel = p.ComboGetCurSel(combo);
    return sel < 0 ? L"<none>" : p.ComboGetText(combo, sel);
  }
  // Opened in binary mode so that CR LF pairs reach the comparison unchanged on every platform.
  std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Null until View() first runs. It is a plain pointer to a frame opened through the fixture and
  // is not deleted here.
  CChildFrame* frame_ = nullptr;
  using TransferFixture::Webmail;
};

TEST_F(WebmailPages, IndexPageBeforeTheFirstReply) {
  auto& p = View().IndexPage();
  // No reply has come yet and nothing is selected in this box, which is why the block below
  // carries a check code of -1.
  EXPECT_EQ(p.ComboGetCurSel(kCtlIdxCheckCode), -1);
  // The complete text is compared, so this pins the starting values, the order of the elements and
  // the line ends together.
  EXPECT_EQ(Block(p),
            "<indexpage>\r\n<inputmaildomain>0</inputmaildomain>\r\n<allowwebadmin>1</"
            "allowwebadmin>\r\n<displaywebadmin>1</displaywebadmin>\r\n<enablecookie>1</"
            "enablecookie>\r\n<enableipcheck>1</enableipcheck>\r\n<allowgetpassword>1</"
            "allowgetpassword>\r\n<allowautologin>1</allowautologin>\r\n<onlinehelp>0</"
            "onlinehelp>\r\n<displaylanguage>1</displaylanguage>\r\n<displaytheme>1</"
            "displaytheme>\r\n<fixedloginpage>0</fixedloginpage>\r\n<defaultlanguage>en</"
            "defaultlanguage>\r\n<defaulttheme>default</defaulttheme>\r\n<checkcode>-1</"
            "checkcode>\r\n</indexpage>\r\n");
  // The mapping from language name to id ignores letter case: "Chinese_GB" and "chinese_big5" are
  // both recognised.
  EXPECT_EQ(DefaultWebmailLanguage(L"Chinese_GB"), L"ch_gb");
  EXPECT_EQ(DefaultWebmailLanguage(L"chinese_big5"), L"ch_big5");
  EXPECT_EQ(DefaultWebmailLanguage(L"english"), L"en");
}

TEST_F(WebmailPages, IndexPage) {
  struct IndexCase {
    const char* name;
    std::string children;  // of "indexpage"
    std::wstring language, theme, checkCode;
    // Pieces that must occur in the written block, not the whole of it. Ending a piece with "<"
    // closes the value: "<checkcode>1<" does not match a code of 10.
    std::vector<std::string> block;
  };
  const std::vector<IndexCase> cases = {
      {"the stored ids select their names",
       "<defaultlanguage>de</defaultlanguage>"
       "<defaulttheme>blue</defaulttheme><checkcode>1</checkcode>",
       L"Deutsch",
       L"Blue & White",
       L"Always",
       {"<defaultlanguage>de<", "<checkcode>1<"}},
      {"a code outside the entries selects none and writes -1",
       "<checkcode>3</checkcode>",
       L"English",
       L"Default",
       L"<none>",
       {"<checkcode>-1</checkcode>"}},
      {"a negative code too",
       "<checkcode>-2</checkcode>",
       L"English",
       L"Default",
       L"<none>",
       {"<checkcode>-1</checkcode>"}},
      {"an id in other letter case selects nothing and is kept",
       "<defaultlanguage>DE</defaultlanguage><checkcode>0</checkcode>",
       L"<none>",
       L"Default",
       L"None",
       {"<defaultlanguage>DE<", "<checkcode>0<"}},
      {"web administration off forces the link off",
       "<allowwebadmin>0</allowwebadmin><displaywebadmin>1</displaywebadmin>",
       L"English",
       L"Default",
       L"None",
       {"<allowwebadmin>0<", "<displaywebadmin>0</displaywebadmin>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // each reply starts from the page's defaults for the ids
    auto& p = Loaded(kLanguages + kThemes +
                     Webmail("<indexpage><defaultlanguage>en</defaultlanguage><defaulttheme>"
                             "default</defaulttheme>" +
                             c.children + "</indexpage>"))
                  .IndexPage();
    // The row's elements follow the defaults inside the same block, and a repeated element takes
    // the later value: "en" followed by "de" shows Deutsch.
    EXPECT_EQ(Shown(p, kCtlIdxLanguage), c.language);
    EXPECT_EQ(Shown(p, kCtlIdxTheme), c.theme);
    EXPECT_EQ(Shown(p, kCtlIdxCheckCode), c.checkCode);
    const std::string b = Block(p);
    for (const auto& part : c.block) EXPECT_TRUE(Has(b, part)) << part << "\n" << b;
  }
  // the link box keeps its stored state while greyed
  auto& p = View().IndexPage();
  // The last row stored the link as on while administration was off. The box therefore still shows
  // its tick, although the block wrote 0 for it.
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlIdxDisplayWebAdmin));
  EXPECT_FALSE(p.IsItemEnabled(kCtlIdxDisplayWebAdmin));
  // Turning administration on again frees the link box, whose tick was not lost in between.
  p.ClickItem(kCtlIdxAllowWebAdmin);
  EXPECT_TRUE(p.IsItemEnabled(kCtlIdxDisplayWebAdmin));
  // The theme display starts ticked and no row changed it, so this click clears it, and the fixed
  // login box is greyed along with it.
  p.ClickItem(kCtlIdxDisplayTheme);
  EXPECT_FALSE(p.IsItemEnabled(kCtlIdxFixedLogin));
}

TEST_F(WebmailPages, IndexPageListsSortByNameAndWriteIds) {
  auto& p = Loaded(
                "<language><item><id>zz</id><name>Zulu</name></item>"
                "<item><id>af</id><name>afrikaans</name></item><item/>"
                "<item><id>de</id><name>Deutsch</name></item></language>" +
                Webmail("<indexpage><defaultlanguage>zz</defaultlanguage></indexpage>"))
                .IndexPage();
  std::vector<std::wstring> names;
  for (int i = 0; i < p.ComboGetCount(kCtlIdxLanguage); ++i)
    names.push_back(p.ComboGetText(kCtlIdxLanguage, i));
  // Sorting ignores case, as bytes alone would put "Deutsch" before "afrikaans". The item without
  // id and name stays in the list as an empty entry and comes first.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"afrikaans", L"Deutsch", L"Zulu"}));
  EXPECT_EQ(Shown(p, kCtlIdxLanguage), L"Zulu");
  // Position 2 counts in the sorted list, where it is Deutsch. Writing "de" shows that the id
  // moved together with its name, since the reply had it in another place.
  p.SelectComboItem(kCtlIdxLanguage, 2);
  EXPECT_TRUE(Has(Block(p), "<defaultlanguage>de</defaultlanguage>"));
  // the theme list is empty: the stored id stays
  EXPECT_TRUE(Has(Block(p), "<defaulttheme>default</defaulttheme>"));
}

TEST_F(WebmailPages, MainPage) {
  struct MainCase {
    const char* name;
    std::string children;                             // of "mainpage"
    std::vector<std::pair<int, std::wstring>> typed;  // boxes typed before the write
    std::wstring session, autoSave, page, editor, board;
    std::vector<std::string> block;
  };
  // Times are stored in seconds and shown in whole minutes: 90 s shows 1 and is written as 60,
  // while 59 s comes to 0 minutes and gives way to the default 30, written as 1800. The rows build
  // on each other: "TEXT Editor" is set in the second row and is still expected in later rows that
  // do not send an editor.
  const std::vector<MainCase> cases = {
      {"59 s show 30 minutes, 90 s one",
       "<sessiontimeout>59</sessiontimeout>"
       "<autosavetimespan>90</autosavetimespan>",
       {},
       L"30",
       L"1",
       L"Today",
       L"HTML Editor",
       L"None Bulletin Broad",
       {"<sessiontimeout>1800<", "<autosavetimespan>60<"}},
      {"\"INBOX\" selects Inbox; the editor word ignores case",
       "<defaultpage>INBOX</defaultpage><defaulteditor>TEXT</defaulteditor>",
       {},
       L"30",
       L"1",
       L"Inbox",
       L"TEXT Editor",
       L"None Bulletin Broad",
       {"<defaultpage>inbox<", "<defaulteditor>text<"}},
      {"an unknown page word is Today; unknown editor and charset words keep the choice",
       "<defaultpage>start</defaultpage><defaulteditor>rtf</defaulteditor>"
       "<sendcharset>latin1</sendcharset>",
       {},
       L"30",
       L"1",
       L"Today",
       L"TEXT Editor",
       L"None Bulletin Broad",
       {"<defaultpage>today<", "<defaulteditor>text<", "<sendcharset>txt<"}},
      {"a folder in modified UTF-7 shows decoded",
       "<pubboardfolder>&amp;ZeVnLIqe-</pubboardfolder>",
       {},
       L"30",
       L"1",
       L"Today",
       L"TEXT Editor",
       L"\u65e5\u672c\u8a9e",
       {"<pubboardfolder>&amp;ZeVnLIqe-</pubboardfolder>"}},
      {"a folder with \"&-\" shows \"&\" and is written escaped",
       "<pubboardfolder>R&amp;-D</pubboardfolder>",
       {},
       L"30",
       L"1",
       L"Today",
       L"TEXT Editor",
       L"R&D",
       {"<pubboardfolder>R&amp;-D</pubboardfolder>"}},
      {"a folder the list lacks selects nothing and goes back unchanged",
       "<pubboardfolder>Gone</pubboardfolder>",
       {},
       L"30",
       L"1",
       L"Today",
       L"TEXT Editor",
       L"<none>",
       {"<pubboardfolder>Gone</pubboardfolder>"}},
      {"an empty folder is none",
       "<pubboardfolder></pubboardfolder><allowsetupsms>0</allowsetupsms>",
       {},
       L"30",
       L"1",
       L"Today",
       L"TEXT Editor",
       L"None Bulletin Broad",
       {"<pubboardfolder></pubboardfolder>", "<allowsetupsms>0</allowsetupsms>"}},
      {"empty and 0 are the defaults",
       "",
       {{kCtlMainSessionTimeout, L""}, {kCtlMainAutoSaveSpan, L"0"}},
       L"30",
       L"5",
       L"Today",
       L"TEXT Editor",
       L"None Bulletin Broad",
       {"<sessiontimeout>1800<", "<autosavetimespan>300<"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p =
        Loaded(kPublicMailboxes + Webmail("<mainpage>" + c.children + "</mainpage>")).MainPage();
    // Typing happens after the reply is loaded, as loading would fill the boxes again.
    for (const auto& [id, text] : c.typed) p.TypeItemText(id, text);
    // The one row with typed text empties this box, and it has to stay empty after the typing. The
    // default then appears in the written block and not on the screen.
    EXPECT_EQ(p.GetDlgItemText(kCtlMainSessionTimeout), c.typed.empty() ? c.session : L"");
    // For the row with typed text the box holds just what was typed, so the default of 5 minutes
    // is checked through the 300 seconds in the block.
    if (c.typed.empty()) {
      EXPECT_EQ(p.GetDlgItemText(kCtlMainAutoSaveSpan), c.autoSave);
    }
    EXPECT_EQ(Shown(p, kCtlMainDefaultPage), c.page);
    EXPECT_EQ(Shown(p, kCtlMainEditor), c.editor);
    EXPECT_EQ(Shown(p, kCtlMainBoard), c.board);
    const std::string b = Block(p);
    for (const auto& part : c.block) EXPECT_TRUE(Has(b, part)) << part << "\n" << b;
  }
  // "None Bulletin Broad" picked writes the element empty; the list shows every folder
  auto& p = Loaded(kPublicMailboxes + Webmail("<mainpage><pubboardfolder>Notices</pubboardfolder>"
                                              "</mainpage>"))
                .MainPage();
  // Position 0 is the "no folder" entry, which leaves three named folders from the reply.
  EXPECT_EQ(p.ComboGetCount(kCtlMainBoard), 4) << "the item without a name is skipped";
  // A stored folder was selected before. Choosing the first entry has to drop the kept name too,
  // otherwise "Notices" would go back to the server.
  p.SelectComboItem(kCtlMainBoard, 0);
  EXPECT_TRUE(Has(Block(p), "<pubboardfolder></pubboardfolder>"));
  // clearing cloud attachments greys its fields; their values are still written
  Loaded(Webmail(kMainPage));
  // The page is the same object as before the second load, so the reference is still good. The
  // loaded block has the option on, and this click clears it.
  p.ClickItem(kCtlMainCloud);
  for (int id : {kCtlMainCloudSize, kCtlMainCloudDays, kCtlMainCloudClient, kCtlMainCloudUrl})
    EXPECT_FALSE(p.IsItemEnabled(id)) << id;
  const std::string b = Block(p);
  // Greyed fields still go into the block with their loaded values, and the "&" in the address is
  // escaped again on writing.
  EXPECT_TRUE(Has(b, "<cloudattach>0<") && Has(b, "<cloudattachsize>20<") &&
              Has(b, "<cloudattachwebmailurl>https://mail.example.com/?a=1&amp;b=2<"))
      << b;
  // The SMS switch has no visible control, yet its value is read and written, as the row with
  // allowsetupsms 0 shows.
  EXPECT_FALSE(p.IsItemVisible(kCtlMainSetupSms));
}

TEST_F(WebmailPages, MainPageHiddenSwitchBeforeAnyReply) {
  // The hidden switch starts at 1. A start at 0 would let a write before the first reply turn the
  // feature off without anything to see on the page.
  EXPECT_TRUE(Has(Block(View().MainPage()), "<allowsetupsms>1</allowsetupsms>"));
}

TEST_F(WebmailPages, RegisterPageLengths) {
  struct LengthCase {
    std::wstring name, pwd;
    std::string block;
  };
  // The name and password lengths are limited to 1 to 32 when written: "0" and an empty box become
  // 1, "40" becomes 32, and 32 itself passes. A value within the range goes out as typed, so "05"
  // keeps its leading zero.
  const std::vector<LengthCase> cases = {
      {L"0", L"4", "<namelength>1</namelength>\r\n<pwdlength>4</pwdlength>"},
      {L"40", L"40", "<namelength>32</namelength>\r\n<pwdlength>32</pwdlength>"},
      {L"", L"05", "<namelength>1</namelength>\r\n<pwdlength>05</pwdlength>"},
      {L"32", L"12", "<namelength>32</namelength>\r\n<pwdlength>12</pwdlength>"},
  };
  auto& p = Loaded(Webmail(kRegPage)).RegisterPage();
  // The page is loaded just once; each row simply types over the boxes of the one before.
  for (const auto& c : cases) {
    p.TypeItemText(kCtlRegNameLength, c.name);
    p.TypeItemText(kCtlRegPwdLength, c.pwd);
    EXPECT_TRUE(Has(Block(p), c.block)) << c.block;
    EXPECT_EQ(p.GetDlgItemText(kCtlRegNameLength), c.name) << "the box is not changed";
  }
}

TEST_F(WebmailPages, RegisterPageReservedNames) {
  auto& p = Loaded(Webmail(kRegPage)).RegisterPage();
  using Names = std::vector<std::wstring>;
  EXPECT_EQ(p.Held().Model().Items(), (Names{L"admin", L"postmaster", L"root"}));
  struct AddCase {
    const char* name;
    std::wstring typed;
    Names after;
    bool modified;
  };
  // The typed text is split at ";", blanks and tabs are removed even inside a part, and letters
  // become small: "\tweb\tmaster" turns into "webmaster" and " Zed " into "zed". Empty parts drop
  // out, and the list stays sorted.
  const std::vector<AddCase> cases = {
      {"three names, blanks, capitals and an empty part",
       L" Zed ;;ABUSE;\tweb\tmaster",
       {L"abuse", L"admin", L"postmaster", L"root", L"webmaster", L"zed"},
       true},
      {"a listed name in other case adds nothing but marks",
       L"Admin",
       {L"abuse", L"admin", L"postmaster", L"root", L"webmaster", L"zed"},
       true},
      {"only blanks does nothing",
       L"   ",
       {L"abuse", L"admin", L"postmaster", L"root", L"webmaster", L"zed"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded(Webmail("<regpage></regpage>"));  // keeps the list, clears the buttons
    // A read leaves control 1016 of the view disabled. It becomes enabled once something on a page
    // counts as changed, so the test uses it as the sign of a modification.
    ASSERT_FALSE(View().IsItemEnabled(1016));
    p.TypeItemText(kCtlRegHeldEntry, c.typed);
    // Disabled by hand after the typing, so that the state checked below is the effect of the Add
    // click and not of the text entered in the box.
    View().EnableItem(1016, false);
    p.ClickItem(kCtlRegHeldAdd);
    EXPECT_EQ(p.Held().Model().Items(), c.after);
    EXPECT_EQ(View().IsItemEnabled(1016), c.modified);
    // The entry box is emptied even when the name was already listed, as with "Admin". For input
    // of blanks alone the text left in the box is not checked.
    if (c.modified) {
      EXPECT_EQ(p.GetDlgItemText(kCtlRegHeldEntry), L"");
    }
  }
  // an empty list is an empty element
  p.Held().Model().Assign({});
  // With no names left the element is still written, so the server is told that the list is empty
  // instead of hearing nothing about it.
  EXPECT_TRUE(Has(Block(p), "<holdmailboxname></holdmailboxname>\r\n</regpage>\r\n"));
}

TEST_F(WebmailPages, WeakPasswordWords) {
  auto& p = Loaded(kWeakPasswords).WeakPage();
  using Words = std::vector<std::wstring>;
  // Unlike the reserved names, these words keep their case. The order ignores case first and puts
  // the capital form ahead when two words differ in nothing else.
  EXPECT_EQ(p.Words().Model().Items(), (Words{L"123456", L"Password", L"password", L"qwerty"}))
      << "CR LF, a blank line and blanks around a word";
  // a case variant is a word of its own; the exact word is not added twice
  p.TypeItemText(kCtlWeakEntry, L" QWERTY ");
  // The blanks around the word are cut off, and "QWERTY" is added beside "qwerty" because
  // duplicates are compared exactly.
  p.ClickItem(kCtlWeakAdd);
  p.TypeItemText(kCtlWeakEntry, L"qwerty");
  p.ClickItem(kCtlWeakAdd);
  const Words all = {L"123456", L"Password", L"password", L"QWERTY", L"qwerty"};
  EXPECT_EQ(p.Words().Model().Items(), all);
  // The words are plain lines inside one element, each ended by CR LF, and not an element per
  // word.
  EXPECT_EQ(Block(p),
            "<weakpassword>\r\n123456\r\nPassword\r\npassword\r\nQWERTY\r\nqwerty\r\n"
            "</weakpassword>\r\n");
  // export, empty the list, import the file: the same words
  const auto file = dir_ / "weakpassword.txt";
  // The file dialog takes its answer from this queue, so the path has to be there before the
  // click.
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlWeakExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  // The file has the same lines as the block without the tags, and the last word has its line end
  // too.
  EXPECT_EQ(FileBytes(file), "123456\r\nPassword\r\npassword\r\nQWERTY\r\nqwerty\r\n");
  // Emptied first, so that the equal list afterwards can only have come from the file.
  p.Words().Model().Assign({});
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlWeakImport);
  EXPECT_EQ(p.Words().Model().Items(), all);
  EXPECT_TRUE(TakeBoxes().empty());
  // a last line without a line end, and blanks around words
  std::ofstream(dir_ / "more.txt", std::ios::binary) << "  abc \r\n\r\nlast";
  // The stream above is a temporary, destroyed at the end of its statement, so the file is flushed
  // and closed before the import opens it.
  ui.fileAnswers.push_back((dir_ / "more.txt").wstring());
  p.ClickItem(kCtlWeakImport);
  // An import adds to the list and does not replace it: the five words stay, "abc" and "last" join
  // them, and the blank line between adds nothing.
  EXPECT_EQ(p.Words().Model().Items().size(), all.size() + 2);
  EXPECT_EQ(p.Words().Model().Items().front(), L"123456");
  // New words are sorted in and not appended: after the digits of "123456" and before "Password".
  EXPECT_EQ(p.Words().Model().Items()[1], L"abc");
  EXPECT_EQ(p.Words().Model().Items()[2], L"last");
  // an empty list exports an empty file
  p.Words().Model().Assign({});
  ui.fileAnswers.push_back((dir_ / "empty.txt").wstring());
  p.ClickItem(kCtlWeakExport);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  // With no words the file is still created and has no bytes, not even a line end.
  EXPECT_EQ(FileBytes(dir_ / "empty.txt"), "");
}

TEST_F(WebmailPages, TwiceAuthEnablingChain) {
  struct ChainCase {
    const char* name;
    std::string children;
    // Three groups of controls, each depending on the one before: the occasions need the main
    // switch, the channels need at least one occasion as well, and the provider fields need SMS as
    // the channel on top of that.
    bool scopes, channels, provider;
  };
  // The first row has login and SMS set but the main switch off, so a stored choice further down
  // must not enable anything. The last row stops one step later, because TOTP needs no SMS
  // provider.
  const std::vector<ChainCase> cases = {
      {"off", "<enable>0</enable><login>1</login><auth2type>sms</auth2type>", false, false, false},
      {"on without an occasion",
       "<enable>1</enable><login>0</login><forgotpwd>0</forgotpwd>"
       "<changepwd>0</changepwd>",
       true, false, false},
      {"on for a change of password by SMS",
       "<enable>1</enable><changepwd>1</changepwd>"
       "<auth2type>sms</auth2type>",
       true, true, true},
      {"on by TOTP", "<enable>1</enable><login>1</login><auth2type>totp</auth2type>", true, true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three occasions are set to 0 ahead of the row's own elements, since the page would
    // otherwise keep a tick from the row before. A repeated element such as login 1 then takes the
    // later value.
    auto& p = Loaded(Webmail("<twiceauth><login>0</login><forgotpwd>0</forgotpwd><changepwd>0"
                             "</changepwd>" +
                             c.children + "</twiceauth>"))
                  .TwiceAuthPage();
    for (int id : {kCtlTfaLogin, kCtlTfaForgot, kCtlTfaChange})
      EXPECT_EQ(p.IsItemEnabled(id), c.scopes);
    for (int id : {kCtlTfaSms, kCtlTfaWx, kCtlTfaDd, kCtlTfaFs, kCtlTfaTotp})
      EXPECT_EQ(p.IsItemEnabled(id), c.channels);
    // The labels are greyed together with their fields, so they are part of the same group.
    for (int id : {kCtlTfaProvider, kCtlTfaAppKey, kCtlTfaAppSecret, kCtlTfaTemplate, kCtlTfaSign,
                   kCtlTfaProviderLabel, kCtlTfaSignLabel})
      EXPECT_EQ(p.IsItemEnabled(id), c.provider);
    // every element is written whatever is greyed
    const std::string b = Block(p);
    for (const char* e : {"<enable>", "<login>", "<auth2type>", "<provider>", "<appkey>",
                          "<appsecret>", "<template>", "<sign>"})
      EXPECT_TRUE(Has(b, e)) << e;
  }
  // the clicks run the chain
  auto& p = Loaded(Webmail(kTwiceAuth)).TwiceAuthPage();
  // The loaded block has SMS as its channel. Switching to TOTP greys the provider fields, and
  // switching back frees them.
  p.ClickItem(kCtlTfaTotp);
  EXPECT_FALSE(p.IsItemEnabled(kCtlTfaAppKey));
  EXPECT_TRUE(Has(Block(p), "<auth2type>totp</auth2type>"));
  p.ClickItem(kCtlTfaSms);
  EXPECT_TRUE(p.IsItemEnabled(kCtlTfaAppKey));
  p.ClickItem(kCtlTfaLogin);
  // Login and change of password were the ticked occasions. With both cleared none is left, so the
  // channels are greyed although the main switch is still on.
  p.ClickItem(kCtlTfaChange);
  EXPECT_FALSE(p.IsItemEnabled(kCtlTfaWx));
  // Clears the main switch, the top of the chain, which greys the occasions themselves.
  p.ClickItem(kCtlTfaEnable);
  EXPECT_FALSE(p.IsItemEnabled(kCtlTfaLogin));
}

TEST_F(WebmailPages, TwiceAuthValues) {
  struct ValueCase {
    const char* name;
    std::string children;
    std::wstring secretBox, provider;
    std::vector<std::string> block;
  };
  // These rows build on each other. The second sends neither secret nor provider and still expects
  // "secret" and "qq.sms" from the first; the fourth sends no provider, so the unlisted one from
  // the third is still held and nothing is selected.
  const std::vector<ValueCase> cases = {
      {"the fixture",
       kTwiceAuth,
       L"secret",
       L"qq.sms",
       {"<auth2type>sms<", "<provider>qq.sms<", "<appsecret>{BASE64}c2VjcmV0</appsecret>",
        "<sign>Example &amp; Co</sign>"}},
      {"a channel word in capitals keeps the choice",
       "<auth2type>WX</auth2type>",
       L"secret",
       L"qq.sms",
       {"<auth2type>sms<"}},
      {"an unlisted provider selects nothing and goes back unchanged",
       "<provider>tencent.sms</provider><appsecret></appsecret>",
       L"",
       L"<none>",
       {"<provider>tencent.sms<", "<appsecret></appsecret>"}},
      {"a secret without its mark is taken as it is",
       "<appsecret>plain</appsecret>",
       L"plain",
       L"<none>",
       {"<appsecret>{BASE64}cGxhaW4=</appsecret>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture text brings its own outer element, while the other rows give just the children.
    // Wrapping both alike would nest the element in itself.
    const std::string block = c.children.rfind("<twiceauth>", 0) == 0
                                  ? c.children
                                  : "<twiceauth>" + c.children + "</twiceauth>";
    auto& p = Loaded(Webmail(block)).TwiceAuthPage();
    EXPECT_EQ(p.GetDlgItemText(kCtlTfaAppSecret), c.secretBox);
    EXPECT_EQ(Shown(p, kCtlTfaProvider), c.provider);
    // The secret is written as Base64 behind its mark whichever way it arrived: "plain" came
    // without one and leaves as "{BASE64}cGxhaW4=".
    const std::string b = Block(p);
    for (const auto& part : c.block) EXPECT_TRUE(Has(b, part)) << part << "\n" << b;
  }
  // the list is sorted; picking an entry replaces the kept identifier
  auto& p = View().TwiceAuthPage();
  EXPECT_EQ(p.ComboGetText(kCtlTfaProvider, 0), L"aliyun.sms");
  // The unlisted identifier "tencent.sms" is still held at this point. Picking an entry must put
  // that entry's id in its place, or the old one would be written again.
  p.SelectComboItem(kCtlTfaProvider, 1);
  p.TypeItemText(kCtlTfaAppSecret, L"secret");
  p.TypeItemText(kCtlTfaSign, L"A&<B");
  std::string b = Block(p);
  EXPECT_TRUE(Has(b, "<provider>myself</provider>") && Has(b, "{BASE64}c2VjcmV0") &&
              Has(b, "<sign>A&amp;&lt;B</sign>"))
      << b;
  p.TypeItemText(kCtlTfaAppSecret, L"");
  // An emptied secret gives an empty element without the "{BASE64}" mark.
  EXPECT_TRUE(Has(Block(p), "<appsecret></appsecret>"));
}

}  // namespace
