/*
 * Edits one contact on three pages. SetContact copies the record into the pages before the sheet
 * runs, each page takes over its controls' values when it is left or the sheet is confirmed, and
 * GetContact writes the pages' values back. While the General page has a window its combo box
 * holds the addresses; before that, the joined text in m_mail does. The Business and Home pages
 * are driven by tables that tie a control to a record member and its length.
 */
#include "admin/groups/LDAPUserSheet.h"

#include "admin/groups/AddressBookIds.h"
#include "admin/groups/AddressBookRules.h"

namespace {

// M is deduced from the member pointer, so members of different types can share this helper. Each
// row passes the record's own length constant, which keeps the page's limit and the record's in
// step.
template <class M>
PageField<ContactRecord> Edit(int id, M ContactRecord::*m, std::size_t len) {
  return Field::Text(id, m, int(len), kFieldCut);
}

}  // namespace

const std::vector<PageField<ContactRecord>>& ContactBusinessFields() {
  using R = ContactRecord;
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<PageField<R>> f = {
      Edit(kCtlBusinessCompany, &R::o, R::oLen),
      Edit(kCtlBusinessCountry, &R::c, R::cLen),
      Edit(kCtlBusinessPostCode, &R::postalcode, R::postalcodeLen),
      Edit(kCtlBusinessState, &R::st, R::stLen),
      Edit(kCtlBusinessCity, &R::l, R::lLen),
      Edit(kCtlBusinessStreet, &R::postaladdress, R::postaladdressLen),
      Edit(kCtlBusinessTitle, &R::title, R::titleLen),
      Edit(kCtlBusinessDepartment, &R::ou, R::ouLen),
      Edit(kCtlBusinessOffice, &R::physicaldeliveryofficename, R::physicaldeliveryofficenameLen),
      Edit(kCtlBusinessPhone, &R::telephonenumber, R::telephonenumberLen),
      Edit(kCtlBusinessFax, &R::facsimiletelephonenumber, R::facsimiletelephonenumberLen),
      Edit(kCtlBusinessPager, &R::pager, R::pagerLen),
      Edit(kCtlBusinessIpPhone, &R::ipphone, R::ipphoneLen),
  };
  return f;
}

const std::vector<PageField<ContactRecord>>& ContactHomeFields() {
  using R = ContactRecord;
  // The home fax has a member of its own, apart from the business fax, so neither page overwrites
  // the other's number.
  static const std::vector<PageField<R>> f = {
      Edit(kCtlHomePhone, &R::homephone, R::homephoneLen),
      Edit(kCtlHomeFax, &R::otherfacsimiletelephonenumber, R::otherfacsimiletelephonenumberLen),
      Edit(kCtlHomeMobile, &R::mobile, R::mobileLen),
      Edit(kCtlHomeStreet, &R::homepostaladdress, R::homepostaladdressLen),
  };
  return f;
}

// ---- General ------------------------------------------------------------------------------

CLDAPUserPage1::CLDAPUserPage1() : CPropertyPage(kFormContactGeneral) {}

bool CLDAPUserPage1::OnInitDialog() {
  SetDlgItemText(kCtlContactCn, TrimmedText(m_name));
  ComboResetContent(kCtlContactMailList);
  // Index -1 appends, which keeps the stored order of the addresses.
  for (const std::wstring& a : SplitAddresses(m_mail)) ComboInsertString(kCtlContactMailList, -1, a);
  OnChange(kCtlContactMailEdit, [this] { UpdateAddButton(); });
  OnCommand(kCtlContactMailAdd, [this] { OnAddAddress(); });
  OnCommand(kCtlContactMailDelete, [this] { OnDeleteAddress(); });
  OnCommand(kCtlContactMailUp, [this] { OnMoveUp(); });
  OnCommand(kCtlContactMailDown, [this] { OnMoveDown(); });
  // No change event has come yet, so the button's first state is set by hand.
  UpdateAddButton();
  return true;
}

std::vector<std::wstring> CLDAPUserPage1::Addresses() const {
  // Once the window exists, m_mail lags behind the combo box until JoinAddresses runs.
  if (!IsCreated()) return SplitAddresses(m_mail);
  std::vector<std::wstring> out;
  for (int i = 0; i < ComboGetCount(kCtlContactMailList); ++i)
    out.push_back(ComboGetText(kCtlContactMailList, i));
  return out;
}

bool CLDAPUserPage1::IsNewAddress(const std::wstring& text) const {
  // The leading :: is needed: without it the name would find this one-argument member instead of
  // the free function.
  return ::IsNewAddress(text, Addresses());
}

void CLDAPUserPage1::UpdateAddButton() {
  // an address that would not fit the stored list is not offered
  EnableItem(kCtlContactMailAdd, CanAddAddress(GetDlgItemText(kCtlContactMailEdit), Addresses()));
}

void CLDAPUserPage1::OnAddAddress() {
  const std::wstring text = GetDlgItemText(kCtlContactMailEdit);
  // Tested again because this public method can be called whatever state the button is in.
  if (!CanAddAddress(text, Addresses())) return;
  ComboInsertString(kCtlContactMailList, -1, text);
  SetDlgItemText(kCtlContactMailEdit, L"");
  UpdateAddButton();
  SetItemFocus(kCtlContactMailEdit);
}

void CLDAPUserPage1::OnDeleteAddress() {
  const int sel = ComboGetCurSel(kCtlContactMailList);
  if (sel >= 0) ListDeleteString(kCtlContactMailList, sel);
  // The entry above the deleted one is selected: deleting index 2 of three selects 1, deleting
  // index 0 selects the new 0.
  if (ComboGetCount(kCtlContactMailList) > 0)
    ComboSetCurSel(kCtlContactMailList, sel > 0 ? sel - 1 : 0);
}

void CLDAPUserPage1::MoveSelected(int by) {
  const int sel = ComboGetCurSel(kCtlContactMailList);
  const int to = sel + by;
  // sel needs its own test: with nothing selected it is -1, and a move down would give a
  // valid-looking target of 0.
  if (sel < 0 || to < 0 || to >= ComboGetCount(kCtlContactMailList)) return;
  const std::wstring text = ComboGetText(kCtlContactMailList, sel);
  ListDeleteString(kCtlContactMailList, sel);
  // The target index also holds after the removal: moving 1 to 2 in a list of three leaves two
  // entries, and inserting at 2 puts the text last.
  ComboSetCurSel(kCtlContactMailList, ComboInsertString(kCtlContactMailList, to, text));
}

void CLDAPUserPage1::OnMoveUp() { MoveSelected(-1); }
void CLDAPUserPage1::OnMoveDown() { MoveSelected(1); }

void CLDAPUserPage1::JoinAddresses() { m_mail = ::JoinAddresses(Addresses()); }

bool CLDAPUserPage1::TakeValues(bool nameTest) {
  // A page that was never opened has no controls to read, so the values from SetContact stand.
  if (!IsCreated()) return true;
  m_name = GetDlgItemText(kCtlContactCn);
  if (nameTest && !HasDisplayName(m_name)) return false;
  JoinAddresses();
  return true;
}

bool CLDAPUserPage1::OnSetActive() {
  if (CPropertySheet* s = GetSheet()) s->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

// ---- Business and Home --------------------------------------------------------------------

bool CLDAPUserFieldsPage::OnInitDialog() {
  for (auto& [id, text] : m_values.text) text = TrimmedText(text);
  return CTablePage::OnInitDialog();
}

CLDAPUserPage3::CLDAPUserPage3() : CLDAPUserFieldsPage(kFormContactBusiness, ContactBusinessFields()) {}

bool CLDAPUserPage3::OnSetActive() {
  if (CPropertySheet* s = GetSheet()) s->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

CLDAPUserPage2::CLDAPUserPage2() : CLDAPUserFieldsPage(kFormContactHome, ContactHomeFields()) {}

bool CLDAPUserPage2::OnSetActive() {
  if (CPropertySheet* s = GetSheet()) s->SetWizardButtons(PSWIZB_BACK);
  return true;
}

// ---- the sheet ----------------------------------------------------------------------------

CLDAPUserSheet::CLDAPUserSheet(int captionId, CWnd* parent)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  // The order differs from the class numbers: Business comes before Home. The buttons set in each
  // OnSetActive rely on it, with Next alone on the first page and Back alone on the last.
  AddPage(&m_page1);
  AddPage(&m_page3);
  AddPage(&m_page2);
}

bool CLDAPUserSheet::BuildWindow(CWnd* parent) {
  if (!CPropertySheet::BuildWindow(parent)) return false;
  if (!IsWizard()) ShowItem(ID_APPLY_NOW, false);
  return true;
}

// Call this before the sheet runs: the General page reads m_name and m_mail only in OnInitDialog,
// so a later call would not reach its controls.
void CLDAPUserSheet::SetContact(const ContactRecord& rec) {
  m_page1.m_name = rec.cn;
  m_page1.m_mail = rec.mail;
  m_page3.Fill(rec);
  m_page2.Fill(rec);
}

void CLDAPUserSheet::GetContact(ContactRecord& rec) const {
  StoreDisplayName(rec, m_page1.m_name);
  rec.mail = m_page1.m_mail.substr(0, ContactRecord::mailLen);
  m_page3.Read(rec);
  m_page2.Read(rec);
}
