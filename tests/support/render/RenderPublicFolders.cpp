// Renders the public mail folder windows to PNG files under <build>/render/groups: the view
// with rows served by the public stand-in, and the folder sheet as the add wizard and as the
// change sheet with both pages.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "admin/groups/GroupArea.h"
#include "admin/groups/PublicFolderIds.h"
#include "admin/groups/PublicFolderView.h"
#include "admin/shell/LeftView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/PublicServer.h"

namespace {

namespace fs = std::filesystem;

// Renders the public folder view with served rows and then the folder sheet in its two forms.
// SetUp connects the folder state to the server before the admin frame is built, so requests find
// their handler from the start. The test fills that state, opens a logged-in child and saves the
// view, and afterwards creates a wizard and a change sheet whose permission page draws its users
// from local caches. Save turns a picture that cannot be written into a non-fatal failure.
class PublicFoldersRender : public AdminFrameFixture {
 protected:
  void SetUp() override {
    server.SetHandler(state.Handler());
    // A fatal failure inside SetUpFrame would return from that function alone; the macro makes
    // SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("render-folders", RegisterGroupArea));
  }
  void Save(CWnd& w, const std::string& name) {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "groups";
    fs::create_directories(out);
    EXPECT_TRUE(w.SaveImage((out / (name + ".png")).wstring()));
  }
  PublicServer state;
};

TEST_F(PublicFoldersRender, ViewAndSheet) {
  // The folder name serves as the map key too, so adding the same name twice would replace the
  // first folder. Sizes and counts are passed as text, as the server sends them.
  auto add = [&](const char* name, const char* size, const char* count, const char* read) {
    StandInFolder f;
    f.name = name, f.maxsize = size, f.maxcount = count, f.readlist = read;
    state.folders[name] = f;
  };
  add("@Sales", "1073741824", "5000", "ann;bob");
  add("@Support", "0", "0", "@example.com");
  // The name is in modified UTF-7, the IMAP form for folder names with non-ASCII letters, so the
  // view has one to convert.
  add("@Caf&AOk-", "1610612736", "250", "carl");
  add("@Board", "524288000", "0", "eve");
  mainFrame->SetWindowSize(1000, 560);
  CChildFrame& f = OpenLoggedIn(1, {}, L"example.com");
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodePublicFolders);
  Save(*mainFrame, "public-folder-view");

  // The access object built below holds pointers to names and caches, so both must outlive the
  // sheets made in the loop.
  std::vector<std::wstring> names{L"example.com", L"sales.example.org"};
  DomainCaches caches;
  for (const auto& [n, full] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
           {L"ann", L"Ann Archer"}, {L"bob", L"Bob Baker"}, {L"carl", L"Carl Cole"}}) {
    UserRecord u;
    u.name = n, u.fullname = full, u.company = L"Example Ltd", u.department = L"Sales";
    caches.users[L"*"].push_back(u);
  }
  // Creates an entry with no departments for the key, which is different from having no entry at
  // all.
  caches.departments[L"*"] = {};
  for (bool wizard : {true, false}) {
    CPubMailboxSheet sheet(wizard ? kStrAddFolder : kStrEditFolder, mainFrame.get());
    sheet.m_page2.m_source = [&]() -> std::optional<ConnectionAccess> {
      return ConnectionAccess{L"example.com", 1, {}, &names, &caches};
    };
    if (wizard) {
      sheet.SetWizardMode();
      sheet.SetWizardHasFinish();
    } else {
      PubMailboxRecord rec;
      rec.name = L"@Sales";
      // 1536 << 20 is 1610612736 bytes, or 1.5 GB. The sheet shows this record, not the @Sales row
      // served to the view, which has 1 GB.
      rec.maxsize = 1536ull << 20;
      rec.maxcount = 5000;
      rec.readlist = L"ann;bob";
      rec.writelist = L"@sales.example.org";
      rec.allowlist = L"carl";
      sheet.SetPubMailbox(rec, false);
    }
    ASSERT_TRUE(sheet.Create(mainFrame.get()));
    // a typed name, so the parameters page lets the wizard go on to the permissions
    if (wizard) sheet.m_page1.SetDlgItemText(kCtlFolderName, L"Sales");
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      ASSERT_TRUE(sheet.SetActivePage(i));
      // A page may refuse to be left, so the index is checked before saving; otherwise the first
      // page could be stored under the name of the second.
      ASSERT_EQ(sheet.GetActiveIndex(), i);
      Save(sheet, std::string(wizard ? "public-folder-wizard-" : "public-folder-sheet-") +
                      (i == 0 ? "1-parameters" : "2-permissions"));
    }
  }
}

}  // namespace
