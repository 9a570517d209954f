/*
 * Shows the public address book as an owner-data list: the list control knows only a row count and
 * asks for texts and pictures by row number. Refresh reads the domains and then all contacts into
 * m_book, the combo box and search text narrow them to the shown rows, and ShowContacts sorts
 * those and updates the control. An add, change or delete goes to the server first and touches
 * m_book only after success. Anything that alters the shown rows has to be followed by
 * ShowContacts, or the control keeps an old count.
 */
#include "admin/groups/LDAPUserView.h"

#include "admin/shell/Globals.h"

#include <algorithm>
#include <memory>

#include "admin/connection/DomainRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/groups/AddressBookIds.h"
#include "admin/groups/GroupIds.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

struct Column {
  int heading, width;
};
// A column's position here is the number later passed to ContactColumnText and to the sort, so a
// reordering has to be matched there.
constexpr Column kColumns[] = {{kStrContactColName, 150},  {kStrContactColMail, 250},
                               {kStrContactColMobile, 100}, {kStrContactColCompany, 150},
                               {kStrContactColDepartment, 150}, {kStrContactColTitle, 150},
                               {kStrContactColOffice, 150}, {kStrContactColPhone, 100}};

}  // namespace

CLDAPUserView::CLDAPUserView() : CFormView(kFormContactView), m_list(*this, kCtlContactList) {
  OnSelChange(kCtlContactDomain, [this] { OnSearch(); });
  OnCommand(kCtlContactSearch, [this] { OnSearch(); });
  OnCommand(kCtlContactAdd, [this] { OnAdd(); });
  OnCommand(kCtlContactModify, [this] { OnModify(); });
  OnCommand(kCtlContactDelete, [this] { OnDelete(); });
  OnCommand(kCtlContactImport, [this] { OnImport(); });
  OnCommand(kCtlContactExport, [this] { OnExport(); });
  OnCommand(kCtlContactRefresh, [this] { OnRefresh(); });
}

// The list may outlive the view by an event: it must not ask a gone view for cells.
CLDAPUserView::~CLDAPUserView() {
  if (m_list.IsValid()) m_list.SetOwnerData(nullptr), m_list.SetOwnerImage(nullptr);
}

void CLDAPUserView::OnInitialUpdate() {
  m_list.SetImageStrip(kNodeStrip);
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    m_list.InsertColumn(i, LoadStringRes(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
  // From here on cells are fetched through callbacks that hold this view's pointer, which is why
  // the destructor unhooks them.
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetOwnerImage([this](int r) { return OnGetDispImage(r); });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnDblClick([this](int) { OnModify(); });
  m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m, kCtlContactList); });
  m_list.OnKeyDown([this](int key) { OnListKeyDown(unsigned(key)); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  m_list.PreSubclassWindow();
  m_list.AttachConfig(std::make_unique<PersistViewConfigWinApp>(L"LdapList"));
  // a moved or resized column is kept, with the "Customize" profile
  m_list.OnLayoutChanged([this] { m_list.SaveLayout(true); });
  // the search edit's Enter searches and its Escape is dropped
  SetMessageFilter([this](const MSG& m) {
    if (m.message != WM_KEYDOWN || GetFocusItem() != kCtlContactSearchText) return false;
    if (m.wParam == kVkReturn) return PreTranslateMessage(m, kCtlContactSearchText);
    return m.wParam == kVkEscape;
  });
  SetKeySwallow([](unsigned vk) { return vk == kVkEscape; });
  UpdateSortArrows();
}

bool CLDAPUserView::ReadConnectionInfo() {
  // An empty m_source counts as no connection. On failure m_primary keeps its former value.
  std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt;
  if (!c) return false;
  m_primary = c->primaryDomain;
  return true;
}

// m_choice is left alone on purpose: Refresh clears first, and FillDomainCombo then uses it to
// select the same domain again.
void CLDAPUserView::Clear() {
  m_domains.clear();
  m_book.Clear();
  ComboResetContent(kCtlContactDomain);
  ShowContacts();
}

bool CLDAPUserView::Refresh() {
  Clear();
  if (!ReadConnectionInfo()) return false;  // no connection: nothing to read
  std::string result;
  std::vector<std::wstring> names;
  // a domain that held a NUL is left out and said so
  const ListOutcome r = GetDomainList(result, names);
  if (ReportListFailure(r, result) && r != kListMalformed) return false;
  m_domains = std::move(names);
  // The same string takes the next reply, so text left from the domain request must not show up in
  // a contact error.
  result.clear();
  const PublicOutcome outcome =
      GetContactList(result, [this](ContactRecord&& rec) { m_book.File(std::move(rec)); });
  // Contacts are filed one by one as they are read, so a failure can leave part of the book
  // behind. It is emptied rather than shown incomplete; the combo box is still empty from Clear.
  if (!Judge(outcome, result)) {
    m_domains.clear();
    m_book.Clear();
    ShowContacts();
    return false;
  }
  // The combo box must be filled before the filter runs, because ApplyFilter takes the domain from
  // its selection.
  FillDomainCombo();
  ApplyFilter();
  ShowContacts();
  // The connection's domain list is updated only after both reads have succeeded.
  if (std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt; c && c->domainNames)
    *c->domainNames = m_domains;
  return true;
}

void CLDAPUserView::FillDomainCombo() {
  ComboResetContent(kCtlContactDomain);
  // a sorted combo: the entries in the order the administrator finds them, A to Z folded
  for (const std::wstring& e : m_domains) ComboAddString(kCtlContactDomain, e);
  ComboAddString(kCtlContactDomain, LoadStringRes(kStrOutsideContacts));
  // A choice that is not among the domains is dropped, the outside contacts entry included, and
  // the primary domain is selected instead. If "b.example" has gone and the primary is
  // "a.example", the latter is chosen; with no primary either, nothing is selected.
  if (std::none_of(m_domains.begin(), m_domains.end(),
                   [&](const std::wstring& d) { return EqualsNoCaseAZ(d, m_choice); }))
    m_choice.clear();
  const std::wstring& want = m_choice.empty() ? m_primary : m_choice;
  ComboSetCurSel(kCtlContactDomain, want.empty() ? -1 : ComboFindString(kCtlContactDomain, want));
}

void CLDAPUserView::ApplyFilter() {
  const std::wstring search = GetDlgItemText(kCtlContactSearchText);
  const int sel = ComboGetCurSel(kCtlContactDomain);
  // Without a selection the former choice stays in force.
  if (sel >= 0) m_choice = ComboGetText(kCtlContactDomain, sel);
  m_book.ApplyFilter(m_choice, m_primary, search);
}

void CLDAPUserView::ShowContacts() {
  // Sorting comes before the count and the redraw, since the control fetches rows by number as
  // soon as it paints.
  m_book.Sort(AddressBookSort());
  m_list.SetItemCount(int(m_book.Shown().size()));
  // A selection is only a set of row numbers, which after filtering or sorting may stand for other
  // contacts.
  m_list.ClearSelection();
  m_list.RedrawItems();
  UpdateSortArrows();
  std::wstring total = LoadStringRes(kStrContactTotal);
  // The 3 is the length of "%lu": with 12 rows, "%lu contacts" becomes "12 contacts". A text
  // without the mark is shown unchanged.
  if (size_t p = total.find(L"%lu"); p != std::wstring::npos)
    total.replace(p, 3, std::to_wstring(m_book.Shown().size()));
  SetDlgItemText(kCtlContactTotal, total);
}

void CLDAPUserView::UpdateSortArrows() {
  const ContactSort& s = AddressBookSort();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

void CLDAPUserView::OnSearch() {
  ApplyFilter();
  ShowContacts();
}

void CLDAPUserView::OnColumnClick(int column) {
  // The sort state is not kept in this view; ShowContacts reads it back through the same function.
  AddressBookSort().Click(column);
  ShowContacts();
}

std::wstring CLDAPUserView::OnGetDispInfo(int row, int column) const {
  const auto& shown = m_book.Shown();
  // The control's count can be out of date between a change to m_book and the next SetItemCount,
  // so a row beyond the end gets an empty text.
  if (row < 0 || row >= int(shown.size())) return L"";
  return ContactColumnText(shown[size_t(row)], column);
}

int CLDAPUserView::OnGetDispImage(int row) const {
  const auto& shown = m_book.Shown();
  if (row < 0 || row >= int(shown.size())) return -1;
  return shown[size_t(row)].type == kOutsideContact ? kImageOutsideContact : kImageMailbox;
}

int CLDAPUserView::OnFindItem(int start, const std::wstring& text) const {
  return m_book.FindByName(text, start);
}

// Callers make the request inside the argument list. That works because result is a reference: the
// request has filled it by the time this body reads it.
bool CLDAPUserView::Judge(PublicOutcome outcome, const std::string& result) {
  if (outcome == kPublicDone) return true;
  if (outcome == kPublicRefused)
    ShowResultMessage(result);
  else if (outcome == kPublicNoResponse)
    ErrorBox(kStrNoResponse);
  return false;  // a contact without a name is not sent, and nothing is said
}

void CLDAPUserView::OnAdd() {
  CLDAPUserSheet sheet(kStrAddContact);
  sheet.SetWizardMode();
  sheet.SetWizardHasFinish();
  if (m_runSheet(sheet) != ID_WIZFINISH) return;
  ContactRecord rec;
  sheet.GetContact(rec);
  // The type depends on the domain on view and is set before the request, so the server and the
  // cached book are given the same record.
  rec.type = AddedContactType(rec, m_choice, m_domains);
  std::string result;
  if (!Judge(AddContact(result, rec), result)) return;
  InsertContact(rec);
  ShowContacts();
}

void CLDAPUserView::OnModify() {
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1 || rows[0] < 0 || rows[0] >= int(m_book.Shown().size())) return;
  // A copy, so cancelling or a refusal leaves the book as it was. It also carries the dn, type and
  // uid, which the sheet does not edit, into the request.
  ContactRecord rec = m_book.Shown()[size_t(rows[0])];
  CLDAPUserSheet sheet(kStrEditContact);
  sheet.SetContact(rec);
  if (m_runSheet(sheet) != IDOK) return;
  sheet.GetContact(rec);
  std::string result;
  if (!Judge(ModifyContact(result, rec), result)) return;
  ReplaceContact(rec);
  ShowContacts();
}

void CLDAPUserView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::sort(rows.begin(), rows.end());
  std::vector<ContactRecord> gone;
  std::vector<std::wstring> dns;
  // Rows are taken from the bottom up, so a selection of 1 and 4 is sent as 4, 1.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 0 || *it >= int(m_book.Shown().size())) continue;
    const ContactRecord& r = m_book.Shown()[size_t(*it)];
    // The request names contacts by dn, so an entry without one is passed over.
    if (r.dn.empty()) continue;
    // Copies are needed: RemoveContact changes the book that r refers into.
    gone.push_back(r);
    dns.push_back(r.dn);
  }
  std::string result;
  if (!Judge(DeleteContacts(result, dns), result)) return;
  for (const ContactRecord& r : gone) RemoveContact(r);
  ShowContacts();
}

void CLDAPUserView::OnImport() {
  // The wizard does not go through InsertContact, so only a new read brings its contacts into the
  // book.
  if (m_runImport && m_runImport(this, m_domains)) Refresh();
}

void CLDAPUserView::OnExport() {
  // A choice starting with '@' is passed as the fixed "@extra", independent of the entry's
  // displayed text; any other goes as it stands. The rows handed over are those on view, so the
  // search text narrows them too.
  const std::wstring domain = !m_choice.empty() && m_choice[0] == L'@' ? L"@extra" : m_choice;
  CLDAPUserExportDlg dlg(domain, m_book.Shown(), this);
  m_runExport(dlg);
}

void CLDAPUserView::OnListKeyDown(unsigned key) {
  if (key == kVkDelete) {
    if (!m_list.GetSelectedRows().empty()) OnDelete();
  } else if (key == kVkF5) {
    Refresh();
  }
}

// Two callers lead here: the list's key hook, and the form's filter, which passes on only Enter
// from the search edit. Returning true marks the key as used up.
bool CLDAPUserView::PreTranslateMessage(const MSG& msg, int focusId) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape) return true;
    if (msg.wParam == kVkReturn) {
      if (focusId == kCtlContactList) {
        OnModify();
        return true;
      }
      if (focusId == kCtlContactSearchText) {
        OnSearch();
        return true;
      }
      return false;
    }
    if (focusId == kCtlContactList && (msg.wParam == kVkDelete || msg.wParam == kVkF5)) {
      OnListKeyDown(msg.wParam);
      return true;
    }
  } else if (msg.message == kCharMessage) {
    // No focus test is made for characters, since within this view they arrive only through the
    // list's hook.
    if (msg.wParam == kCharSelectAll) {
      m_list.SelectAll();
      return true;
    }
    if (msg.wParam == kVkTab) {
      m_list.ClearSelection();
      return true;
    }
  }
  return false;
}

void RegisterAddressBookViews() {
  // The form id is the same one the view's constructor gives to CFormView, so change both
  // together.
  RegisterNode<CLDAPUserView>({kNodePublicContacts,
                               kStrNodePublicContacts,
                               kNodeUsersGroups,
                               kFormContactView,
                               NodeKind::Plain,
                               {L"usr_public"}});
}
