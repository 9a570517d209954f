// Renders the public address book windows to PNG files under <build>/render/groups: the view
// with rows served by the public stand-in, and the contact sheet as the add wizard and as the
// change sheet with its three pages.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "admin/groups/AddressBookIds.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/LDAPUserView.h"
#include "admin/shell/LeftView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/PublicServer.h"

namespace {

namespace fs = std::filesystem;

class AddressBookRender : public AdminFrameFixture {
 protected:
  void SetUp() override {
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      if (r.code == "10315")
        return StandInSuccessReply(StandInListElement(
            "domain", {{{"domain", "example.com"}}, {{"domain", "sales.example.org"}}}));
      return state.Handle(r);
    });
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("render-contacts", RegisterGroupArea));
  }
  void Save(CWnd& w, const std::string& name) {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    fs::path out = fs::path(bin ? bin : ".") / "render" / "groups";
    fs::create_directories(out);
    EXPECT_TRUE(w.SaveImage((out / (name + ".png")).wstring()));
  }
  void Add(const char* cn, bool outside, const char* uid, const char* mail, const char* mobile,
           const char* company, const char* department, const char* title, const char* office,
           const char* phone) {
    StandInContact c;
    c.dn = std::string("uid=") + cn;
    c.outside = outside;
    c.fields = {{"cn", cn},      {"uid", uid},     {"mail", mail},   {"mobile", mobile},
                {"o", company},  {"ou", department}, {"title", title}, {"physicaldeliveryofficename", office},
                {"telephonenumber", phone}};
    state.contacts.push_back(c);
  }
  PublicServer state;
};

TEST_F(AddressBookRender, ViewAndSheet) {
  Add("Ann Archer", false, "ann", "ann@example.com", "555 0101", "Example Ltd", "Sales",
      "Sales Manager", "Room 101", "555 1001");
  Add("Bob Baker", false, "bob", "bob@example.com;b.baker@example.com", "555 0102",
      "Example Ltd", "Support", "Engineer", "Room 204", "555 1002");
  Add("Carl Cole", false, "carl", "carl@example.com", "", "Example Ltd", "Board", "Director",
      "Top floor", "555 1003");
  Add("Dana Dell", true, "", "dana@partner.net", "555 0199", "Partner Inc", "Purchasing",
      "Buyer", "", "555 9000");
  mainFrame->SetWindowSize(1100, 560);
  CChildFrame& f = OpenLoggedIn(1, {}, L"example.com");
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodePublicContacts);
  Save(*mainFrame, "contact-view");

  ContactRecord rec;
  rec.cn = L"Bob Baker";
  rec.mail = L"bob@example.com;b.baker@example.com";
  rec.o = L"Example Ltd", rec.c = L"United Kingdom", rec.postalcode = L"AB1 2CD";
  rec.st = L"Kent", rec.l = L"Canterbury", rec.postaladdress = L"1 High Street\r\nSecond floor";
  rec.title = L"Engineer", rec.ou = L"Support", rec.physicaldeliveryofficename = L"Room 204";
  rec.telephonenumber = L"555 1002", rec.facsimiletelephonenumber = L"555 1009";
  rec.pager = L"555 2002", rec.ipphone = L"7002";
  rec.homephone = L"555 3002", rec.otherfacsimiletelephonenumber = L"555 3009";
  rec.mobile = L"555 0102", rec.homepostaladdress = L"12 Low Road\r\nCanterbury";
  const char* names[] = {"1-general", "2-business", "3-home"};
  for (bool wizard : {true, false}) {
    CLDAPUserSheet sheet(wizard ? kStrAddContact : kStrEditContact, mainFrame.get());
    if (wizard) {
      sheet.SetWizardMode();
      sheet.SetWizardHasFinish();
    } else {
      sheet.SetContact(rec);
    }
    ASSERT_TRUE(sheet.Create(mainFrame.get()));
    // the wizard leaves General only with a name
    if (wizard) sheet.m_page1.SetDlgItemText(kCtlContactCn, L"New Contact");
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      Save(sheet, std::string(wizard ? "contact-wizard-" : "contact-sheet-") + names[i]);
    }
  }
}

}  // namespace
