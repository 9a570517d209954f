// The "Import Contact" wizard: the file page's check, the field map read from the file's head
// (again after another file was chosen), the map check, the contacts read and those the
// server accepted, and an exported address book imported into an empty server.
#include <algorithm>
#include <fstream>

#include "admin/groups/ContactExport.h"
#include "admin/groups/ContactFileIds.h"
#include "admin/groups/LDAPUserImportIds.h"
#include "admin/groups/LDAPUserImportSheet.h"
#include "admin/groups/RunLdapUserImport.h"
#include "shared/codec/TextConv.h"
#include "tests/groups/GroupFixture.h"
#include "tests/support/standin/PublicServer.h"

namespace {

using Cells = std::vector<std::vector<std::wstring>>;

// The element a contact field is written as, read from an item written for a probe record.
std::string ElementOf(std::wstring ContactRecord::*member) {
  // For the company member the item contains "<o>v</o>": ">v<" is found at the bracket closing the
  // opening tag, the search back finds that tag's "<", and the text between them is "o". The
  // member has to be one that WriteContactItem writes.
  ContactRecord p;
  // The name must differ from the probe value "v", or the search could stop at the cn element
  // instead.
  p.cn = L"x";
  p.*member = L"v";
  std::wstring item;
  WriteContactItem(item, p);
  const size_t at = item.find(L">v<");
  const size_t open = item.rfind(L'<', at);
  return WideToUtf8(item.substr(open + 1, at - open - 1));
}

class ContactImportWizard : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"main.org"};
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      // rfind with position 0 is a starts-with test: "12910" goes to the address book, "10515" to
      // the group state.
      if (r.code.rfind("129", 0) == 0) return book.Handle(r);
      return state.Handle(r);
    });
    // Opened after the handler is set, so that requests made while opening are already routed.
    OpenFrame();
  }
  std::wstring File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.wstring();
  }
  // The map rows as "check import-field contact-field".
  static std::vector<std::wstring> MapRows(CListCtrl& l) {
    // An unmapped row ends in a blank because its contact field is empty. A file field " Company"
    // keeps its own leading blank, hence the two blanks in "-  Company ".
    std::vector<std::wstring> out;
    for (int r = 0; r < l.GetItemCount(); ++r)
      out.push_back(std::wstring(l.GetCheck(r) ? L"x " : L"- ") + l.GetItemText(r, 1) + L" " +
                    l.GetItemText(r, 2));
    return out;
  }
  // Each row's cells in these columns, and its picture.
  static Cells Rows(CListCtrl& l, std::vector<int> columns) {
    // The picture's number is appended as the last cell, so one comparison covers both texts and
    // picture.
    Cells out;
    for (int r = 0; r < l.GetItemCount(); ++r) {
      out.emplace_back();
      for (int c : columns) out.back().push_back(l.GetItemText(r, c));
      out.back().push_back(std::to_wstring(l.GetItemImage(r)));
    }
    return out;
  }
  // Counts the add requests sent, whether or not the server accepted them.
  size_t Adds() {
    size_t n = 0;
    for (const StandInRequest& r : server.Requests()) n += r.code == "12910";
    return n;
  }
  PublicServer book;
  // Handed to the wizard as the served domains; they decide which imported addresses are internal.
  std::vector<std::wstring> domains{L"main.org", L"sales.org"};
};

TEST_F(ContactImportWizard, FileMapContactsAndResult) {
  // Already in the book, so the import's add for Dora is refused and she is missing from the
  // result page.
  book.contacts.push_back({"uid=9,ou=contacts", true, {{"cn", "Dora"}, {"sn", "Dora"}}});
  const std::wstring other = File("other.csv", "#Name,Pager\nZed,1\n");
  // The rows try a quoted comma, a name of blanks only (dropped), blanks inside an address
  // (removed), rows shorter than the header, and one with a fifth cell that has no header column.
  const std::wstring file = File(
      "book.csv",
      "\xEF\xBB\xBF# utf-8\r\n#Name,e-mail, Company,Notes\r\n"
      "Carl Clay,carl@far.net,Clay & Co,x\r\n"
      "  ,skipped@far.net\r\n"
      "Ann Able, ann @ Sales.ORG ,Able\r\n"
      "Dora,dora@far.net\r\n"
      "B\xC3\xA9la,bela@main.org;x@y.z,\"Bela, Inc\",extra,more\r\n");
  bool finished = true;
  std::vector<std::wstring> map;
  Cells listed, imported;
  ui.OnModal<CLDAPUserImportSheet>([&](CLDAPUserImportSheet& s) {
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"The import file can't be empty.");
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
    EXPECT_EQ(s.GetActiveIndex(), 0);

    ui.fileAnswers.push_back(other);
    s.m_page1.ClickItem(kCtlContactImportBrowse);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(MapRows(s.m_page20.List()),
              (std::vector<std::wstring>{L"x Name Name", L"x Pager Pager"}));
    // Going back and naming another file must rebuild the map; otherwise the Pager row would still
    // be there.
    s.ClickItem(ID_WIZBACK);
    s.m_page1.SetDlgItemText(kCtlContactImportPath, file);
    s.ClickItem(ID_WIZNEXT);
    CListCtrl& m = s.m_page20.List();
    // Copied before the changes below, to compare the automatic mapping later.
    map = MapRows(m);
    EXPECT_TRUE(s.m_utf8);

    // two rows on one field are refused, whatever else is right
    m.SetCheck(2, true);
    // Gives row 2 choice 1, the e-mail field that row 1 already holds.
    ASSERT_TRUE(m.PickCellChoice(2, 2, 1));
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, L"Can not contain duplicate field and must have 'Name' field.");
    EXPECT_EQ(ui.Boxes()[1].icon(), 0u);
    EXPECT_EQ(ui.Boxes()[1].buttons(), unsigned(MB_OK));
    EXPECT_EQ(s.GetActiveIndex(), 1);
    ASSERT_TRUE(m.PickCellChoice(2, 2, 6));  // " Company" is the company after all
    // a ticked row without a field is left out; an unticked one gives nothing
    m.SetCheck(3, true);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(ui.Boxes().size(), 2u);
    ASSERT_EQ(s.GetActiveIndex(), 2);
    EXPECT_EQ(s.m_flags, (std::vector<int>{1, 1, 1, 1}));
    // The choice's position is the field's number, so choice 6 gives 6. The ticked Notes row has
    // flag 1 but maps to -1, which keeps it out of the contacts.
    EXPECT_EQ(s.m_map, (std::vector<int>{0, 1, 6, -1}));
    listed = Rows(s.m_page2.List(), {0, 1, 6});
    server.ClearRequests();
    s.ClickItem(ID_WIZNEXT);
    // Four requests go out, Dora's among them, though only three contacts are accepted.
    EXPECT_EQ(Adds(), 4u);
    EXPECT_TRUE(s.IsItemEnabled(ID_WIZFINISH));
    // The contacts have been sent by now, so Finish is the only way out.
    EXPECT_FALSE(s.IsItemEnabled(IDCANCEL));
    EXPECT_FALSE(s.IsItemEnabled(ID_WIZBACK));
    EXPECT_FALSE(s.IsItemEnabled(ID_WIZNEXT));
    imported = Rows(s.m_page3.List(), {0, 1, 6});
    s.ClickItem(ID_WIZFINISH);
  });
  finished = RunLdapUserImport(mainFrame.get(), domains);
  EXPECT_TRUE(finished);
  EXPECT_EQ(map, (std::vector<std::wstring>{L"x Name Name", L"x e-mail E-Mail",
                                            L"-  Company ", L"- Notes "}));
  // Sorted by name, although the file has Carl, Ann, Dora, Béla. Ann's only address is in
  // sales.org, matched regardless of case, and she alone has another picture; Béla also has an
  // address outside the served domains.
  const Cells parsed = {{L"Ann Able", L"ann@Sales.ORG", L"Able", L"37"},
                        {L"B\u00e9la", L"bela@main.org;x@y.z", L"Bela, Inc", L"41"},
                        {L"Carl Clay", L"carl@far.net", L"Clay & Co", L"41"},
                        {L"Dora", L"dora@far.net", L"", L"41"}};
  EXPECT_EQ(listed, parsed);
  EXPECT_EQ(imported, (Cells{parsed[0], parsed[1], parsed[2]})) << "Dora is there already";
  ASSERT_EQ(book.contacts.size(), 4u);
  // Index 2 follows from adds being sent in file order, not list order: Dora was there at 0, then
  // came Carl at 1, Ann at 2 and Béla at 3.
  EXPECT_EQ(book.contacts[2].Field("cn"), "ann") << "an internal contact is its account";
  EXPECT_FALSE(book.contacts[2].outside);
  EXPECT_EQ(book.contacts[2].Field("o"), "Able");
}

TEST_F(ContactImportWizard, CancelAndAnUnreadableFileSendNothing) {
  ui.OnModal<CLDAPUserImportSheet>([&](CLDAPUserImportSheet& s) {
    s.m_page1.SetDlgItemText(kCtlContactImportPath, (dir_ / "missing.csv").wstring());
    s.ClickItem(ID_WIZNEXT);
    // A missing file is not stopped on the file page. It leads to an empty map, which the map
    // check then refuses for lack of a Name field.
    EXPECT_EQ(s.m_page20.List().GetItemCount(), 0);
    s.ClickItem(ID_WIZNEXT);
    ASSERT_EQ(ui.Boxes().size(), 1u) << "an empty map is refused";
    EXPECT_EQ(ui.Boxes()[0].text, L"Can not contain duplicate field and must have 'Name' field.");
    s.ClickItem(ID_WIZBACK);
    s.m_page1.SetDlgItemText(kCtlContactImportPath, File("a.csv", "Name\nAnn\n"));
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZNEXT);
    // The first line serves twice: it gives the map its Name field and is also read as a contact,
    // so the file yields two.
    EXPECT_EQ(Rows(s.m_page2.List(), {0}), (Cells{{L"Ann", L"41"}, {L"Name", L"41"}}))
        << "a header without # is read as data";
    server.ClearRequests();
    s.ClickItem(IDCANCEL);
  });
  EXPECT_FALSE(RunLdapUserImport(mainFrame.get(), domains));
  EXPECT_EQ(Adds(), 0u);
  EXPECT_TRUE(book.contacts.empty());
}

// An address book read as the view reads it, exported with every column, imported through
// the wizard into an empty server, and read again: the same contacts, field by field, but
// for what the file does not carry (dn and uid).
TEST_F(ContactImportWizard, AnExportedAddressBookImportsWhole) {
  const ContactField* f = ContactFields();
  for (int n = 0; n < 40; ++n) {
    StandInContact c;
    // Every fourth contact is internal: n = 0, 4, up to 36, which makes 10 internal and 30 outside
    // ones.
    c.outside = n % 4 != 0;
    // The comma and the quotes force the export to quote and escape the name.
    const std::string name = "Person " + std::to_string(n) + ", \"P\"";
    const std::string account = "p" + std::to_string(n);
    c.dn = "uid=" + std::to_string(n);
    // An internal contact has its account as cn and its name only in sn; an outside one has the
    // name in both.
    c.fields = {{"cn", c.outside ? name : account}, {"sn", name}};
    c.fields.emplace_back("mail", account + (c.outside ? "@far.net" : "@Main.org"));
    if (!c.outside) c.fields.emplace_back("uid", account + "@main.org");
    for (size_t i = 2; i < kContactFieldCount; ++i) {
      const std::string element = ElementOf(f[i].member);
      c.fields.emplace_back(element, "v" + std::to_string(n) + "," + std::to_string(i) +
                                         (i == 5 || i == 10 ? "\r\nline 2" : "") + " \xC3\xA9");
    }
    book.contacts.push_back(c);
  }
  auto readBook = [&] {
    std::vector<ContactRecord> out;
    std::string result;
    EXPECT_EQ(GetContactList(result, [&](ContactRecord&& r) { out.push_back(std::move(r)); }),
              kPublicDone);
    for (ContactRecord& r : out) r.dn.clear(), r.uid.clear();
    // The server's order may change with the import. The sn values are unique, so sorting by them
    // puts the same contact at the same index in both lists.
    std::sort(out.begin(), out.end(),
              [](const ContactRecord& a, const ContactRecord& b) { return a.sn < b.sn; });
    return out;
  };
  const std::vector<ContactRecord> before = readBook();
  ASSERT_EQ(before.size(), 40u);
  ContactExportOptions all;
  all.utf8 = true;
  const std::wstring file = File("book.csv", ContactFileBytes(all, before));
  // Emptied only after the export bytes were made; `before` holds its own records, so the
  // comparison still has its data.
  book.contacts.clear();

  ui.OnModal<CLDAPUserImportSheet>([&](CLDAPUserImportSheet& s) {
    s.m_page1.SetDlgItemText(kCtlContactImportPath, file);
    // Three times Next: to the map, the contacts and the result. The map needs no change, since
    // the exported header names the fields itself.
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.m_imported.size(), 40u);
    s.ClickItem(ID_WIZFINISH);
  });
  ASSERT_TRUE(RunLdapUserImport(mainFrame.get(), domains));
  const std::vector<ContactRecord> after = readBook();
  ASSERT_EQ(after.size(), before.size());
  for (size_t n = 0; n < after.size(); ++n) {
    EXPECT_EQ(after[n].type, before[n].type) << n;
    for (size_t i = 0; i < kContactFieldCount; ++i)
      EXPECT_EQ(after[n].*f[i].member, before[n].*f[i].member) << n << " field " << i;
    // cn is compared on its own because it can differ from the name: contact 0 has cn "p0" but sn
    // "Person 0, \"P\"".
    EXPECT_EQ(after[n].cn, before[n].cn) << n;
  }
}

}  // namespace
