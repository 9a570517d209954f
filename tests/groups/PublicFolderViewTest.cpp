// The public mail folder view against the stateful stand-in: Refresh and what it lists, the
// add wizard, the change sheet, deleting several folders, the keys and the bytes sent.
#include <gtest/gtest.h>

#include "admin/groups/GroupArea.h"
#include "admin/groups/PublicFolderIds.h"
#include "admin/groups/PublicFolderView.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/PublicServer.h"
#include "tests/support/ListColumn.h"

namespace {

class PublicFolders : public AdminFrameFixture {
 protected:
  void SetUp() override {
    server.SetHandler(state.Handler());
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("folders", RegisterGroupArea));
  }
  // Type 1 is the default, and managed domains count for type 2. A second call opens another frame
  // beside the first, so one test can compare two administrators on the same folders.
  CPubMailboxView& Open(int adminType = 1, std::vector<std::wstring> managed = {}) {
    CChildFrame& f = OpenLoggedIn(adminType, std::move(managed), L"main.org");
    auto* v = dynamic_cast<CPubMailboxView*>(f.GetNodeView(kNodePublicFolders));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Values go in as the server holds them: the name with its @ and in encoded form, the size as
  // decimal bytes. The name is the key, so adding it again replaces the folder.
  void Add(const std::string& name, const std::string& read = {}, const std::string& write = {},
           const std::string& allow = {}, const std::string& size = "0") {
    StandInFolder f;
    f.name = name, f.readlist = read, f.writelist = write, f.allowlist = allow, f.maxsize = size;
    state.folders[name] = f;
  }
  std::string LastBody(const std::string& code) {
    auto all = Requests(code);
    if (all.empty()) return "<none>";
    const std::string& raw = all.back().raw;
    const size_t at = raw.find("</command>\r\n");
    return raw.substr(at + 12, raw.size() - at - 12 - 13);
  }
  PublicServer state;
};

}  // namespace

TEST_F(PublicFolders, RefreshListsWhatTheAdministratorMaySee) {
  // The list shows a rounded size with two decimals, so 1536 bytes reads 1.50 KB here although the
  // change sheet would show 1536 B.
  Add("@b", "x@other.org", "", "", "1536");
  Add("@a", "", "", "", "1073741824");
  state.folders["@a"].maxcount = "12";
  // One item has no name element and the other an empty name. Neither may become a row, even for a
  // super administrator.
  state.extraFolderItems = "<item><maxsize>5</maxsize></item><item><name></name></item>";
  CPubMailboxView& super = Open();
  ASSERT_TRUE(super.Refresh());
  EXPECT_EQ(Column(super, 0), (std::vector<std::wstring>{L"@a", L"@b"}));
  EXPECT_EQ(Column(super, 1), (std::vector<std::wstring>{L"1.00 GB", L"1.50 KB"}));
  EXPECT_EQ(Column(super, 2), (std::vector<std::wstring>{L"12", L"Unlimited"}));
  EXPECT_EQ(LastBody("13015"), "");

  // A domain administrator of other.org: @a has no lists; bare names count as main.org.
  Add("@c", "bob");
  Add("@d", "bob", "y@OTHER.org");
  CPubMailboxView& admin = Open(2, {L"other.org"});
  ASSERT_TRUE(admin.Refresh());
  EXPECT_EQ(Column(admin, 0), std::vector<std::wstring>{L"@b"});

  // A reply without the folder list counts as an empty list: Refresh succeeds, the rows go and no
  // message appears.
  state.omitFolderList = true;
  EXPECT_TRUE(super.Refresh());
  EXPECT_TRUE(super.ShownRows().empty());
  EXPECT_TRUE(TakeBoxes().empty());

  state.omitFolderList = false;
  state.Refuse("13015", "1205");
  EXPECT_FALSE(super.Refresh());
  // A refusal and a missing reply both make Refresh return false, but with different messages,
  // which are compared in order below.
  state.Silence("13015");
  EXPECT_FALSE(super.Refresh());
  EXPECT_TRUE(super.ShownRows().empty());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Get account list failed.",
                                                    L"The server has not response."}));
}

TEST_F(PublicFolders, AddFinishesOnTheFirstPage) {
  CPubMailboxView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // The handler is queued first because OnAdd does not return until the sheet is closed; the
  // handler runs while it is open.
  ui.OnModal([](CDialog& d) {
    auto& s = dynamic_cast<CPubMailboxSheet&>(d);
    EXPECT_TRUE(s.IsWizard());
    s.m_page1.SetDlgItemText(kCtlFolderName, L"Sales");
    s.m_page1.SetDlgItemText(kCtlFolderQuota, L"2");
    s.m_page1.ComboSetCurSel(kCtlFolderQuotaUnit, kQuotaMB);
    d.ClickItem(ID_WIZFINISH);
  });
  v.OnAdd();
  // No handler left over shows that the wizard really opened. The 2 MB typed go out as 2 * 1048576
  // = 2097152 bytes, and the lists of the page never visited are sent as empty elements.
  EXPECT_FALSE(ui.PendingModalHandlers());
  EXPECT_EQ(LastBody("13010"),
            "<item><name>@Sales</name><maxcount>0</maxcount><maxsize>2097152</maxsize><readlist>"
            "</readlist><writelist></writelist><allowlist></allowlist></item>");
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"@Sales"});

  // An empty name keeps the wizard open with its message; Cancel then sends nothing.
  ui.OnModal([](CDialog& d) {
    d.ClickItem(ID_WIZFINISH);
    EXPECT_FALSE(d.IsEnded());
    d.ClickItem(IDCANCEL);
  });
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The public mailbox name can't be empty."});
  EXPECT_EQ(Requests("13010").size(), 1u);
  // the name is checked before the numbers are read
  ui.OnModal([this](CDialog& d) {
    auto& s = dynamic_cast<CPubMailboxSheet&>(d);
    s.m_page1.SetDlgItemText(kCtlFolderQuota, L"");
    d.ClickItem(ID_WIZFINISH);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The public mailbox name can't be empty."});
    s.m_page1.SetDlgItemText(kCtlFolderName, L"Sales");
    d.ClickItem(ID_WIZFINISH);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Enter a positive integer."});
    EXPECT_FALSE(d.IsEnded());
    d.ClickItem(IDCANCEL);
  });
  v.OnAdd();
  EXPECT_EQ(Requests("13010").size(), 1u);

  // A refused add leaves the list as it was.
  state.Refuse("13010", "1202");
  // This hook stands in for the running sheet. No control is filled and no button clicked, so it
  // sets the values and calls Validate itself, and its result counts as the button that closed the
  // sheet.
  v.m_runSheet = [](CPubMailboxSheet& s) {
    s.m_page1.m_values.name = L"Other";
    EXPECT_TRUE(s.m_page1.Validate());
    return int(ID_WIZFINISH);
  };
  // Counted before the add, so the later comparison shows that a refusal does not cause another
  // list request.
  const size_t lists = Requests("13015").size();
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Add account failed! Please try again."});
  EXPECT_EQ(Requests("13015").size(), lists);
}

TEST_F(PublicFolders, ModifySendsTheStoredNameWhateverTheCodePageShows) {
  // The code page holds for the whole process, so it is remembered here and put back once the
  // change is sent.
  const std::string before = platform::SystemCodePage();
  ASSERT_TRUE(platform::SetSystemCodePage("CP1252"));
  Add("@&U,BTFw-", "a", "", "", "1610612736");  // 1.5 GB
  Add("@&U,BTFw-x", "b");
  CPubMailboxView& v = Open();
  ASSERT_TRUE(v.Refresh());
  ASSERT_EQ(v.ShownRows().size(), 2u);
  EXPECT_EQ(v.OnGetDispInfo(0, 0), L"@??");
  v.List().SelectRow(0);
  v.m_runSheet = [](CPubMailboxSheet& s) {
    EXPECT_FALSE(s.m_page1.m_values.nameEditable);
    EXPECT_EQ(s.m_page1.m_values.quotaValue, 1536u);
    EXPECT_EQ(s.m_page1.m_values.quotaUnit, kQuotaMB);
    // Only the message limit is edited, so the quota shown as 1536 MB must return as the same
    // 1610612736 bytes.
    s.m_page1.m_values.messageLimit = 9;
    EXPECT_TRUE(s.m_page1.Validate());
    return int(IDOK);
  };
  v.OnModify();
  platform::SetSystemCodePage(before);
  EXPECT_EQ(LastBody("13012"),
            "<item><name>@&amp;U,BTFw-</name><maxcount>9</maxcount><maxsize>1610612736</maxsize>"
            "<readlist>a</readlist><writelist></writelist><allowlist></allowlist></item>");
  EXPECT_EQ(state.folders["@&U,BTFw-"].maxcount, "9");

  // Two rows chosen: nothing; a refused change is shown, then the list is read again.
  v.List().SelectAll();
  v.OnModify();
  EXPECT_EQ(Requests("13012").size(), 1u);
  // A change needs exactly one chosen row, so the earlier selection has to go before row 1 is
  // picked.
  v.List().ClearSelection();
  v.List().SelectRow(1);
  v.m_runSheet = [](CPubMailboxSheet&) { return int(IDOK); };
  state.Refuse("13012", "1203");
  // Unlike a refused add, a refused change does read the list again, hence one more request.
  const size_t lists = Requests("13015").size();
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Modify the account failed! Please try again."});
  EXPECT_EQ(Requests("13015").size(), lists + 1);
}

TEST_F(PublicFolders, DeleteNamesEveryChosenFolderAfterOneQuestion) {
  Add("@a");
  Add("@b&c");
  Add("@c");
  Add("@d");
  CPubMailboxView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // Rows 0, 1 and 3 are @a, @b&c and @d; @c between them is left out and must survive. One request
  // carries the three names, not one request for each folder.
  for (int r : {0, 1, 3}) v.List().SelectRow(r);
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_TRUE(Requests("13011").empty());
  // The rows are chosen again so that the second attempt does not depend on what Cancel did to the
  // selection.
  for (int r : {0, 1, 3}) v.List().SelectRow(r);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  EXPECT_EQ(LastBody("13011"), "<name>@a</name><name>@b&amp;c</name><name>@d</name>");
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"@c"});
  EXPECT_EQ(TakeBoxes().size(), 2u);  // the two questions

  // Keys: Delete asks again, F5 refreshes, Enter on the list modifies.
  const size_t lists = Requests("13015").size();
  v.OnListKeyDown(kVkF5);
  EXPECT_EQ(Requests("13015").size(), lists + 1);
  // A true result means the view has consumed Escape and the key goes no further.
  MSG esc{WM_KEYDOWN, kVkEscape, nullptr};
  EXPECT_TRUE(v.PreTranslateMessage(esc));
}

TEST_F(PublicFolders, PermissionsPageListsTravelInTheirWireForm) {
  CPubMailboxView& v = Open(2, {L"main.org"});
  ui.OnModal([&](CDialog& d) {
    auto& s = dynamic_cast<CPubMailboxSheet&>(d);
    s.m_page1.SetDlgItemText(kCtlFolderName, L"Team");
    // The second page has no window until it is shown, so its controls can be used only after
    // Next.
    d.ClickItem(ID_WIZNEXT);
    CPubMailboxPage2& p = s.m_page2;
    ASSERT_TRUE(p.IsCreated());
    p.SetDlgItemText(kCtlPermAccount, L" bob ");
    p.ClickItem(kCtlPermAddRead);
    // A repeated account is not an error: nothing is added, no message appears and the box is
    // emptied as after a normal add.
    p.SetDlgItemText(kCtlPermAccount, L"BOB@main.org");
    p.ClickItem(kCtlPermAddRead);  // already there in another letter case
    EXPECT_EQ(p.GetDlgItemText(kCtlPermAccount), L"");
    // A refused address stays in the box, where it can be corrected.
    p.SetDlgItemText(kCtlPermAccount, L"x@other.org");
    p.ClickItem(kCtlPermAddWrite);  // not a managed domain
    EXPECT_EQ(p.GetDlgItemText(kCtlPermAccount), L"x@other.org");
    p.SetDlgItemText(kCtlPermAccount, L"@main.org");
    p.ClickItem(kCtlPermAddDelete);
    EXPECT_EQ(p.Lines(0), std::vector<std::wstring>{L"bob@main.org"});
    d.ClickItem(ID_WIZFINISH);
  });
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"The mail address isn't in your managed domain!"});
  EXPECT_EQ(LastBody("13010"),
            "<item><name>@Team</name><maxcount>0</maxcount><maxsize>0</maxsize><readlist>bob"
            "</readlist><writelist></writelist><allowlist>@main.org</allowlist></item>");
}

TEST_F(PublicFolders, KeysReachTheToolTipFirst) {
  Add("@a");
  CPubMailboxView& v = Open();
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(v.ToolTip().IsActive());
  // F5 is consumed by the view, so the tool tip must get the key before it is handled. The two
  // counts show that the relay happens and that the refresh is not lost.
  const unsigned before = v.ToolTip().RelayedCount();
  const size_t lists = Requests("13015").size();
  v.List().PressKey(0x74);  // F5 still refreshes
  EXPECT_GT(v.ToolTip().RelayedCount(), before);
  EXPECT_EQ(Requests("13015").size(), lists + 1);
}
