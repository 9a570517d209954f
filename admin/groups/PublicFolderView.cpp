/*
 * Lists the public mail folders and runs a two-page sheet that adds or changes one. For a change,
 * the chosen row's record is copied into the sheet, and its pages take the parameters and the
 * three account lists from it. GetPubMailbox merges both pages back into the sheet's record, which
 * the view sends to the server; after a success the list is read again. The pages give back only
 * what Validate and CollectLists last took from the window, so these must run before
 * GetPubMailbox, as they do when a page is left or finished.
 */
#include "admin/groups/PublicFolderView.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/PublicFolderIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>

namespace {

// In the order of QuotaUnit, so the combo's index is the unit itself: index 2 shows the KB text
// and means kQuotaKB.
constexpr int kQuotaUnitStrings[] = {kStrFolderUnitGb, kStrFolderUnitMb, kStrFolderUnitKb,
                                     kStrFolderUnitB};
// The index is the list number used by m_texts, m_lines and the buttons: 0 is readlist, 1
// writelist, 2 allowlist.
constexpr int kListBoxes[] = {kCtlPermReadList, kCtlPermWriteList, kCtlPermDeleteList};

}  // namespace

// ---- Parameters ---------------------------------------------------------------------------

CPubMailboxPage1::CPubMailboxPage1()
    : CPropertyPage(kFormPublicFolderParameters), m_nameEdit(*this, kCtlFolderName) {}

// The units must be in the combo before ShowQuota selects one by index. A new folder's sheet loads
// no record, so it opens with the defaults: no name, 0 GB and a message limit of 0.
bool CPubMailboxPage1::OnInitDialog() {
  m_nameEdit.SubclassDlgItem();
  ComboResetContent(kCtlFolderQuotaUnit);
  for (int s : kQuotaUnitStrings) ComboAddString(kCtlFolderQuotaUnit, LoadStringRes(s));
  ShowQuota();
  return true;
}

void CPubMailboxPage1::ShowQuota() {
  SetDlgItemText(kCtlFolderName, m_values.name);
  SetDlgItemInt(kCtlFolderQuota, m_values.quotaValue);
  ComboSetCurSel(kCtlFolderQuotaUnit, m_values.quotaUnit);
  SetDlgItemInt(kCtlFolderMessages, m_values.messageLimit);
  SetItemReadOnly(kCtlFolderName, !m_values.nameEditable);
}

// Before the page has a window there is nothing to read, and the values already in m_values are
// judged as they stand.
bool CPubMailboxPage1::Validate() {
  if (IsCreated()) m_values.name = GetDlgItemText(kCtlFolderName);
  // the name first; an unreadable number is the reading's own refusal after it
  if (m_values.name.empty()) {
    AfxMessageBox(kStrFolderNameEmpty, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (IsCreated()) {
    bool quotaOk = false, messagesOk = false;
    const unsigned quota = GetDlgItemInt(kCtlFolderQuota, &quotaOk);
    const unsigned messages = GetDlgItemInt(kCtlFolderMessages, &messagesOk);
    if (!quotaOk || !messagesOk) {
      AfxMessageBox(kStrFolderPositiveInteger, MB_OK | MB_ICONWARNING);
      return false;
    }
    // Stored only after both numbers were read, so an unreadable one leaves the earlier quota and
    // limit in place.
    m_values.quotaValue = quota;
    m_values.messageLimit = messages;
    const int unit = ComboGetCurSel(kCtlFolderQuotaUnit);
    // With no unit selected the index is negative, which would be no valid unit; GB is taken
    // instead.
    m_values.quotaUnit = unit < 0 ? kQuotaGB : unit;
  }
  return m_values.Validate();
}

// ---- Permissions --------------------------------------------------------------------------

CPubMailboxPage2::CPubMailboxPage2()
    : CPropertyPage(kFormPublicFolderPermissions), m_list(*this, kCtlPermMailboxes) {}

void CPubMailboxPage2::SetLists(const PubMailboxRecord& rec) {
  m_texts[0] = rec.readlist, m_texts[1] = rec.writelist, m_texts[2] = rec.allowlist;
}

// Hands out the wire texts, not the lines on screen: an added or removed account gets here only
// after CollectLists.
void CPubMailboxPage2::GetLists(PubMailboxRecord& rec) const {
  rec.readlist = m_texts[0], rec.writelist = m_texts[1], rec.allowlist = m_texts[2];
}

// Without a connection the page works on its own domain list and caches. With one, m_domains and
// m_caches point at the connection's, so what this page reads from the server is kept there, and
// both must outlive the page.
void CPubMailboxPage2::ReadConnectionInfo() {
  if (auto access = m_source ? m_source() : std::nullopt) {
    m_info = {access->primaryDomain, access->adminType, access->managedDomains};
    if (access->domainNames) m_domains = access->domainNames;
    if (access->caches) m_caches = access->caches;
  }
}

bool CPubMailboxPage2::OnInitDialog() {
  m_list.SetImageStrip(kNodeStrip);
  m_list.InsertColumn(0, LoadStringRes(kStrPickName), LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, LoadStringRes(kStrPickFullName), LVCFMT_LEFT, 100);
  m_list.InsertColumn(2, LoadStringRes(kStrPickCompany), LVCFMT_LEFT, 100);
  m_list.InsertColumn(3, LoadStringRes(kStrPickDepartment), LVCFMT_LEFT, 100);
  // The list stores no text and asks for each cell by row and column. A request for a row beyond
  // m_rows gets an empty text.
  m_list.SetOwnerData([this](int r, int c) -> std::wstring {
    MailboxRow row;
    if (!GetRow(r, row)) return L"";
    switch (c) {
      case 0: return row.name;
      case 1: return row.fullname;
      case 2: return row.company;
      default: return ShownDepartment(row.department);
    }
  });
  m_list.SetOwnerImage([](int) { return kImageMailbox; });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnFindItem([this](int start, const std::wstring& text) {
    return FindRowByPrefix(int(m_rows.size()), start, text,
                           [this](int i) -> const std::wstring& { return m_rows[size_t(i)].name; });
  });
  OnSelChange(kCtlPermDomain, [this] { FillMailboxList(); });
  OnCommand(kCtlPermAddRead, [this] { OnAdd(0); });
  OnCommand(kCtlPermAddWrite, [this] { OnAdd(1); });
  OnCommand(kCtlPermAddDelete, [this] { OnAdd(2); });
  OnCommand(kCtlPermRemoveRead, [this] { OnRemove(0); });
  OnCommand(kCtlPermRemoveWrite, [this] { OnRemove(1); });
  OnCommand(kCtlPermRemoveDelete, [this] { OnRemove(2); });
  // The order matters: the connection gives the domains and caches, the combo's selection decides
  // which mailboxes are listed, and the account boxes need the primary domain.
  ReadConnectionInfo();
  FillDomainCombo();
  FillMailboxList();
  FillListBoxes();
  return true;
}

void CPubMailboxPage2::FillDomainCombo() {
  ComboResetContent(kCtlPermDomain);
  // The server is asked only while the list is empty. A failed reading stores nothing, so the next
  // page opened asks again.
  if (m_domains->empty()) {
    std::string result;
    std::vector<std::wstring> names;
    const ListOutcome rc = GetDomainList(result, names);
    if (rc == kListRead) *m_domains = std::move(names);
    ReportUnshowableBytes(rc);
  }
  for (const std::wstring& d : *m_domains)
    if (!m_info.IsDomainAdmin() || m_info.Manages(d)) ComboAddString(kCtlPermDomain, d);
  // A domain administrator starts on the first domain it manages, or on none when the combo is
  // empty; others start on the primary domain.
  if (m_info.IsDomainAdmin())
    ComboSetCurSel(kCtlPermDomain, ComboGetCount(kCtlPermDomain) > 0 ? 0 : -1);
  else
    ComboSetCurSel(kCtlPermDomain, ComboFindString(kCtlPermDomain, m_info.primaryDomain));
}

void CPubMailboxPage2::FillMailboxList() {
  m_rows.clear();
  const int sel = ComboGetCurSel(kCtlPermDomain);
  std::wstring key = sel < 0 ? std::wstring() : ComboGetText(kCtlPermDomain, sel);
  // The caches keep the primary domain under "*", not under its name. With primary domain
  // "example.com", choosing "example.com" looks up "*", while "other.org" is looked up as itself.
  if (!key.empty() && CompareTextNoCase(key, m_info.primaryDomain) == 0) key = L"*";
  std::string result;
  if (!key.empty()) {
    // Each domain is requested only while its key is missing from the cache. If the users are
    // still missing afterwards, the list stays empty.
    if (!m_caches->departments.count(key)) GetCachedDepartments(result, m_caches->departments, key);
    if (!m_caches->users.count(key)) GetCachedUsers(result, m_caches->users, key);
    auto users = m_caches->users.find(key);
    if (users != m_caches->users.end()) {
      auto deps = m_caches->departments.find(key);
      // Missing departments don't hide the mailboxes: the rows are then made with this empty list.
      static const std::vector<DepartmentRecord> none;
      m_rows = MakeMailboxRows(users->second,
                               deps == m_caches->departments.end() ? none : deps->second);
    }
  }
  if (IsCreated()) {
    m_list.SetItemCount(int(m_rows.size()));
    // The selection is by row number, and after a change of domain or sort the same number can
    // mean another mailbox.
    m_list.ClearSelection();
    m_list.SetSortArrow(PermissionRowSort().column, PermissionRowSort().ascending ? 1 : 0);
  }
}

// The choice is stored first, because the refill reads it for the arrow. The rows are made anew,
// not reordered in place.
void CPubMailboxPage2::OnColumnClick(int column) {
  PermissionRowSort().Click(column);
  FillMailboxList();
}

bool CPubMailboxPage2::GetRow(int index, MailboxRow& row) const {
  if (index < 0 || index >= int(m_rows.size())) {
    row = {};
    return false;
  }
  row = m_rows[size_t(index)];
  return true;
}

// OnRemove uses a box index as an index into m_lines, so the box is refilled from the lines after
// each change.
void CPubMailboxPage2::ShowLines(int list) {
  const int id = kListBoxes[list];
  ComboResetContent(id);
  for (const std::wstring& l : m_lines[size_t(list)]) ComboAddString(id, l);
}

void CPubMailboxPage2::FillListBoxes() {
  for (int i = 0; i < 3; ++i) {
    m_lines[size_t(i)] = ShownAccountLines(m_texts[i], m_info.primaryDomain);
    ShowLines(i);
  }
}

void CPubMailboxPage2::CollectLists() {
  // A page that was never opened has no lines yet. Without this test its loaded lists would be
  // overwritten from those empty lines.
  if (!IsCreated()) return;
  for (int i = 0; i < 3; ++i) m_texts[i] = WireAccountList(m_lines[size_t(i)], m_info.primaryDomain);
}

void CPubMailboxPage2::OnAdd(int list) {
  std::wstring entry;
  switch (TakeTypedAccount(GetDlgItemText(kCtlPermAccount), m_info, entry)) {
    case TypedAccount::kNotManaged: AfxMessageBox(kStrNotManagedAddress, MB_OK | MB_ICONERROR); return;
    case TypedAccount::kAdd:
      // The edit is cleared even when the account was already listed and nothing was added.
      AddAccountLine(m_lines[size_t(list)], entry);
      SetDlgItemText(kCtlPermAccount, L"");
      break;
    case TypedAccount::kEmpty:
      for (int r : m_list.GetSelectedRows()) {
        MailboxRow row;
        if (GetRow(r, row)) AddAccountLine(m_lines[size_t(list)], RowAccount(row, m_info.primaryDomain));
      }
      break;
  }
  ShowLines(list);
}

void CPubMailboxPage2::OnRemove(int list) {
  std::vector<int> sel = ListGetSelItems(kListBoxes[list]);
  auto& lines = m_lines[size_t(list)];
  for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    if (*it >= 0 && *it < int(lines.size())) lines.erase(lines.begin() + *it);
  ShowLines(list);
}

// ---- the sheet ----------------------------------------------------------------------------

CPubMailboxSheet::CPubMailboxSheet(int captionId, CWnd* parent)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
}

bool CPubMailboxSheet::BuildWindow(CWnd* parent) {
  if (!CPropertySheet::BuildWindow(parent)) return false;
  // The button exists only once the base class has built the window.
  if (!IsWizard()) ShowItem(ID_APPLY_NOW, false);
  return true;
}

// The whole record is kept as well, so fields that neither page edits come back from GetPubMailbox
// unchanged.
void CPubMailboxSheet::SetPubMailbox(const PubMailboxRecord& rec, bool nameEditable) {
  m_record = rec;
  m_page1.LoadRecord(rec, nameEditable);
  m_page2.SetLists(rec);
}

void CPubMailboxSheet::GetPubMailbox(PubMailboxRecord& rec) {
  m_page1.SaveRecord(m_record);
  m_page2.GetLists(m_record);
  rec = m_record;
}

// ---- the view -----------------------------------------------------------------------------

CPubMailboxView::CPubMailboxView()
    : CRecordListView(
          kFormPublicFolderView,
          {.list = kCtlFolderList,
           .columns = {{kStrFolderName, 200}, {kStrFolderQuota, 150}, {kStrFolderMessages, 150}},
           .image = kImagePublicFolder,
           .enterModifies = true}) {
  OnCommand(kCtlFolderAdd, [this] { OnAdd(); });
  OnCommand(kCtlFolderModify, [this] { OnModify(); });
  OnCommand(kCtlFolderDelete, [this] { OnDelete(); });
  OnCommand(kCtlFolderRefresh, [this] { OnRefresh(); });
}

void CPubMailboxView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  m_toolTip.Create(this);
  m_toolTip.Activate(true);
  // The filter only shows each message to the tool tip and returns false, so it claims none.
  SetMessageFilter([this](const MSG& m) {
    m_toolTip.RelayEvent(m);
    return false;
  });
}

// One state for all instances of the view, so the choice outlasts a closed view.
ListSortState& CPubMailboxView::SortState() {
  static ListSortState s;
  return s;
}

void CPubMailboxView::ReadConnectionInfo() {
  if (CChildFrame* f = Frame())
    m_info = {f->m_data.primaryDomain, f->m_data.adminType, f->m_data.adminRange};
}

bool CPubMailboxView::ReadPubMailboxItem(const ItemChildren& item, PubMailboxRecord& rec) const {
  // Cleared first, so a field the item lacks can't keep a value from an earlier folder.
  rec = {};
  ReadPubMailboxFields(item, rec);
  return IsListedPubMailbox(rec, m_info);
}

int CPubMailboxView::ReadList(std::string& result, std::vector<PubMailboxRecord>& rows) {
  // Must come before the request: ReadPubMailboxItem filters each folder by m_info as it arrives.
  ReadConnectionInfo();
  PublicOutcome outcome = GetPubMailboxList(result, [&](const ItemChildren& item) {
    PubMailboxRecord rec;
    if (ReadPubMailboxItem(item, rec)) rows.push_back(std::move(rec));
  });
  switch (outcome) {
    case kPublicDone: return kListRead;
    case kPublicRefused: return kListRefused;
    // Folders that came in before the reply failed are dropped, so a partial list isn't taken for
    // the whole.
    default: rows.clear(); return kListNoReply;
  }
}

std::wstring CPubMailboxView::Cell(const PubMailboxRecord& r, int column) const {
  switch (column) {
    case 0: return ShownFolderName(r.name);
    // A limit of 0 means none, for the size here and the message count below.
    case 1: return r.maxsize ? FormatByteSize(r.maxsize) : LoadStringRes(kStrFolderUnlimited);
    case 2: return r.maxcount ? std::to_wstring(r.maxcount) : LoadStringRes(kStrFolderUnlimited);
    default: return L"";
  }
}

void CPubMailboxView::SortRows(std::vector<PubMailboxRecord>& rows, const ListSortState&) const {
  // always by the shown folder name, ascending, as the list keeps it
  std::stable_sort(rows.begin(), rows.end(), [](const PubMailboxRecord& a, const PubMailboxRecord& b) {
    // The comparison heeds case, so a shown "Zeta" comes before "alpha". Equal names keep the
    // order they came in.
    return ShownFolderName(a.name) < ShownFolderName(b.name);
  });
}

bool CPubMailboxView::Judge(PublicOutcome outcome, const std::string& result) {
  if (outcome == kPublicDone) return true;
  // A refusal has its reason in the reply; without a reply only the fixed text can be shown.
  if (outcome == kPublicRefused)
    ShowResultMessage(result);
  else
    ErrorBox(kStrNoResponse);
  return false;
}

void CPubMailboxView::OnAdd() {
  CPubMailboxSheet sheet(kStrAddFolder);
  sheet.SetWizardMode();
  sheet.SetWizardHasFinish();
  // Any ending but Finish sends nothing.
  if (m_runSheet(sheet) != ID_WIZFINISH) return;
  PubMailboxRecord rec;
  sheet.GetPubMailbox(rec);
  std::string result;
  if (Judge(AddPubMailbox(result, rec), result)) Refresh();
}

void CPubMailboxView::OnModify() {
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  // A selected row without a record means the screen and m_shown differ, so the list is read again
  // instead of opening the sheet.
  if (rows[0] < 0 || rows[0] >= int(m_shown.size())) {
    Refresh();
    return;
  }
  // A copy, so the sheet doesn't depend on m_shown while it is open.
  const PubMailboxRecord rec = m_shown[size_t(rows[0])];
  CPubMailboxSheet sheet(kStrEditFolder);
  sheet.SetPubMailbox(rec, false);
  if (m_runSheet(sheet) != IDOK) return;
  PubMailboxRecord edited;
  sheet.GetPubMailbox(edited);
  std::string result;
  const PublicOutcome outcome = ModifyPubMailbox(result, edited);
  Judge(outcome, result);
  // A refusal also reads the list again, unlike in OnAdd; only a missing response leaves it as it
  // is.
  if (outcome != kPublicNoResponse) Refresh();
}

void CPubMailboxView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  // The names are taken before the question is asked, so the deletion covers the rows selected at
  // that time. They go out in one request, in row order.
  std::vector<std::wstring> names;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size())) names.push_back(m_shown[size_t(r)].name);
  if (AfxMessageBox(kStrConfirmFolderDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::string result;
  const PublicOutcome outcome = DeletePubMailboxes(result, names);
  Judge(outcome, result);
  if (outcome != kPublicNoResponse) Refresh();
}

// The form id is also given in the view's constructor, and the two must stay the same.
void RegisterPublicFolderViews() {
  RegisterNode<CPubMailboxView>({kNodePublicFolders,
                                 kStrNodePublicFolders,
                                 kNodeSystemSetup,
                                 kFormPublicFolderView,
                                 NodeKind::Plain,
                                 {L"sys_folder", DomainAdmins::All}});
}
