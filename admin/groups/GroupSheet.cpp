/*
 * Edits the data of one mail group across six property pages, shown as a wizard or a tabbed sheet.
 * The General and Rights pages bind controls to record fields through a table, while the members
 * page and the three address pages each keep a list model and show it in a list control that asks
 * for its text by row. Every change to a list goes to the model first and is then sorted and
 * redrawn, because a row number is simply an index into the model's items. The list pages ask the
 * General page for the group name when they export. Sort choices live in function statics, so they
 * last beyond one sheet.
 */
#include "admin/groups/GroupSheet.h"

#include <algorithm>

#include "admin/groups/GroupIds.h"
#include "admin/groups/MemberPicker.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ImportText.h"
#include "admin/shell/SheetButtons.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/SortClass.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Validators.h"

namespace {

struct Column {
  int heading, width;
};
// The position in this table is the column number, so it has to agree with the texts
// FillSubGroupList sets: name at 0, domain at 1, full name at 2.
const Column kSubGroupColumns[] = {
    {kStrGroupName, 150}, {kStrSubDomain, 150}, {kStrGroupFullName, 100}};
// The order must match the switch in OnGetMemberText and in OnGetAddressText; both kinds of list
// use this table.
const Column kMemberColumns[] = {
    {kStrPickName, 100}, {kStrMemDomain, 100}, {kStrPickFullName, 100}};

// N is deduced from the array, so adding a column to a table needs no change here.
template <size_t N>
void AddColumns(CListCtrl& list, const Column (&columns)[N]) {
  for (int i = 0; i < int(N); ++i)
    list.InsertColumn(i, LoadStringRes(columns[i].heading), LVCFMT_LEFT, columns[i].width);
}

// Strips spaces and tabs only, and only at the ends: L" a b\t" has b = 1 and e = 3, which gives
// L"a b".
std::wstring Trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t");
  // Text of nothing but blanks has no first character to keep; without this exit substr would be
  // called with npos and throw.
  if (b == std::wstring::npos) return {};
  size_t e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

// The filter of the member files, without the closing "||" the layer does not take.
std::wstring MemberFilter() {
  // The loop below takes off every closing bar and leaves the bars between the parts alone.
  std::wstring f = LoadStringRes(kStrMemberFilter);
  while (!f.empty() && f.back() == L'|') f.pop_back();
  return f;
}

// Asks for a file and writes the items to it. Cancelling the dialog ends it silently; after that
// the user is told of success or failure either way.
void ExportMembers(const std::wstring& pattern, const std::wstring& groupName,
                   const std::vector<MemberItem>& items, const std::wstring& primary,
                   bool groupPrefix) {
  std::optional<std::wstring> path =
      AskSaveFileName(L"", MemberFilter(), ProposedMemberFileName(pattern, groupName));
  if (!path) return;
  if (WriteFileReplacing(WideToUtf8(*path), MemberFileBytes(items, primary, groupPrefix)))
    InfoBox(kStrExportSuccess);
  else
    WarningBox(kStrExportFailed);
}

// True only when at least one entry came in, so the callers sort and redraw only for a list that
// changed. Cancelling, an unreadable file and a file without usable lines all give false.
bool ImportMembers(MemberListModel& list, ImportRule rule) {
  std::optional<std::wstring> path = AskOpenFileName(L"", MemberFilter());
  if (!path) return false;
  std::string bytes;
  const ImportRead read = ReadImportText(*path, bytes);
  if (read == ImportRead::kNotText) ShowNotTextFile(*path);
  return read == ImportRead::kRead && ImportMemberBytes(list, bytes, rule) > 0;
}

// Runs the picker over a copy of the list; true when it ended with OK.
bool PickMembers(MemberListModel& list, const ConnectionSource& source, bool includeGroups,
                 bool localOnly) {
  // The picker edits its own copy of the items, so anything but OK leaves the page's list as it
  // was.
  CGroupSelectMember picker;
  picker.m_source = source;
  picker.selected = list.Items();
  picker.includeGroups = includeGroups;
  picker.localOnly = localOnly;
  if (picker.DoModal() != IDOK) return false;
  list.Assign(picker.selected);
  return true;
}

}  // namespace

// ---- General ---------------------------------------------------------------------------------

const std::vector<PageField<GroupRecord>>& CAddGroupPage1::Table() {
  // Built at the first call and shared by all General pages. The constructor passes it to the base
  // class before any member of the page exists, so it must not depend on the page.
  static const std::vector<PageField<GroupRecord>> fields = {
      Field::Text(kCtlGenName, &GroupRecord::name, 64, kFieldLower),
      Field::Text(kCtlGenFullName, &GroupRecord::fullname, 128),
      Field::Text(kCtlGenDescription, &GroupRecord::description, 256),
      Field::Number(kCtlGenOrder, &GroupRecord::orderno, 5, L"0"),
      Field::Text(kCtlGenSyncId, &GroupRecord::openid, 64),
  };
  return fields;
}

CAddGroupPage1::CAddGroupPage1()
    : CTablePage<GroupRecord>(kFormGroupGeneral, Table()), m_list(*this, kCtlGenSubGroups) {}

SortColumnState& CAddGroupPage1::SubGroupSort() {
  // A static, so the next sheet continues with the column and direction clicked last.
  static SortColumnState state;
  return state;
}

// Reads the stored field value, not the edit control, so it is as fresh as the last transfer from
// the controls.
std::wstring CAddGroupPage1::GroupName() const {
  return PageTable<GroupRecord>::TextOf(m_values, kCtlGenName);
}

bool CAddGroupPage1::OnInitDialog() {
  CTablePage<GroupRecord>::OnInitDialog();
  // The text as given is kept apart, because CollectSubGroups overwrites m_subGroups and may run
  // several times. Each run then starts from the same original and not from its own last result.
  m_stored = m_subGroups;
  m_list.OnColumnClick([this](int c) { OnSubGroupColumnClick(c); });
  // Without a cache there is nothing to offer: the list is disabled and CollectSubGroups returns
  // at once, which leaves m_subGroups untouched.
  if (m_groupCache)
    FillSubGroupList();
  else
    EnableItem(kCtlGenSubGroups, false);
  return true;
}

void CAddGroupPage1::FillSubGroupList() {
  AddColumns(m_list, kSubGroupColumns);
  m_list.SetImageStrip(kNodeStrip);
  m_rows.clear();
  // A domain that is not in the cache leaves the list with its columns and no rows.
  auto it = m_groupCache->find(m_domainKey);
  if (it == m_groupCache->end()) return;
  SubGroupOffer offer;
  // The offer borrows the cached vector by address, so nothing may reload the store until
  // OfferSubGroups has returned.
  offer.groups = &it->second;
  offer.ownKey = m_ownKey;
  offer.primaryDomain = m_primary;
  offer.adminType = m_adminType;
  offer.managedDomains = m_managed;
  offer.subGroupText = m_subGroups;
  m_rows = OfferSubGroups(offer);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const SubGroupRow& r = m_rows[i];
    int row = m_list.InsertItem(int(i), r.name);
    m_list.SetItemText(row, 1, r.domain);
    m_list.SetItemText(row, 2, r.fullname);
    // Sorting reorders the control's rows but not m_rows, so each item carries its index there.
    // CollectSubGroups finds the right group through it after any number of sorts.
    m_list.SetItemData(row, i);
    m_list.SetItemImage(row, kImageGroup);
    m_list.SetCheck(row, r.ticked);
  }
  CSortClass(m_list, 0).Sort(true, kSortText);
}

void CAddGroupPage1::CollectSubGroups() {
  // A page the user never opened has no control to read; the text it was given stays in force.
  if (!IsCreated() || !m_groupCache) return;
  std::vector<SubGroupRow> rows;
  for (int r = 0, n = m_list.GetItemCount(); r < n; ++r) {
    size_t i = size_t(m_list.GetItemData(r));
    if (i >= m_rows.size()) continue;
    // Works on a copy, so m_rows keeps the ticks as they were first offered.
    SubGroupRow row = m_rows[i];
    row.ticked = m_list.GetCheck(r);
    rows.push_back(std::move(row));
  }
  // The scope operator is needed: the method has the same name and would hide the free function.
  m_subGroups = ::CollectSubGroups(rows, m_stored, m_primary);
}

void CAddGroupPage1::OnSubGroupColumnClick(int column) {
  bool ascending = SubGroupSort().Click(column);
  CSortClass(m_list, column).Sort(ascending, kSortText);
}

bool CAddGroupPage1::OnKillActive() {
  // Collected here too, since the tabbed sheet leaves a page without passing through OnWizardNext.
  CollectSubGroups();
  return CTablePage<GroupRecord>::OnKillActive();
}

int CAddGroupPage1::OnWizardNext() {
  // Has to come first: GroupName reads m_values, which this call fills from the controls. The
  // result -1 keeps the wizard on this page, 0 lets it go on.
  if (!UpdateData(true)) return -1;
  switch (CheckAccountName(GroupName())) {
    case 1: WarningBox(kStrNameEmpty); return -1;
    case 2: WarningBox(kStrNameInvalid); return -1;
    default: break;
  }
  CollectSubGroups();
  return 0;
}

bool CAddGroupPage1::OnSetActive() {
  // The first step has no Back. A tabbed sheet has no wizard buttons to set, hence the test.
  if (GetSheet() && GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

// ---- Rights ----------------------------------------------------------------------------------

const std::vector<PageField<GroupRecord>>& CAddGroupPage3::Table() {
  // A lambda builds the table because one entry is adjusted after the list is made.
  static const std::vector<PageField<GroupRecord>> fields = [] {
    std::vector<PageField<GroupRecord>> f = {
        Field::Radio({kCtlRightAnyone, kCtlRightMembers, kCtlRightSenders, kCtlRightDomain},
                     &GroupRecord::sendmailright, 3),
        Field::Radio({kCtlSeeAllMembers, kCtlSeeAll, kCtlSeeSpecifiedMembers, kCtlSeeSpecified,
                      kCtlSeeMembersMembers, kCtlSeeMembers, kCtlSeeManagerMembers},
                     &GroupRecord::visibleright, 0),
        Field::Check(kCtlSenderVisible, &GroupRecord::sendervisible),
        Field::Check(kCtlRcptMember, &GroupRecord::rcptmember),
        Field::Check(kCtlFromGroup, &GroupRecord::fromgroup),
    };
    // Index 2 is the kCtlSenderVisible check box, after the two radio groups; a field inserted
    // before it would move the default to another control.
    f[2].defIndex = 1;  // senders see what the members see, unless changed
    return f;
  }();
  return fields;
}

CAddGroupPage3::CAddGroupPage3() : CTablePage<GroupRecord>(kFormGroupRights, Table()) {}

int CAddGroupPage3::OnWizardNext() {
  bool chosen = false;
  // Relies on the mail-sending radios being the first entry of Table(). With none of them checked
  // the wizard stays here.
  for (int id : Table().front().radios) chosen = chosen || IsDlgButtonChecked(id);
  if (!chosen) {
    WarningBox(kStrPickRight);
    return -1;
  }
  return UpdateData(true) ? 0 : -1;
}

bool CAddGroupPage3::OnSetActive() {
  if (GetSheet() && GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

// ---- Members ---------------------------------------------------------------------------------

CAddGroupPage2::CAddGroupPage2() : CPropertyPage(kFormGroupMembers), m_list(*this, kCtlMemList) {
  OnCommand(kCtlMemSelect, [this] { OnSelectMembers(); });
  OnCommand(kCtlMemDelete, [this] { OnDeleteMembers(); });
  OnCommand(kCtlMemUp, [this] { OnMoveMemberUp(); });
  OnCommand(kCtlMemDown, [this] { OnMoveMemberDown(); });
  OnCommand(kCtlMemAdd, [this] { OnAddMember(); });
  OnCommand(kCtlMemImport, [this] { OnImportMemberFile(); });
  OnCommand(kCtlMemExport, [this] { OnExportMemberFile(); });
  // The three radio buttons share one handler, which reads the buttons again to see which one is
  // set.
  for (int id : {kCtlMemByFullName, kCtlMemByAddress, kCtlMemByListOrder})
    OnCommand(id, [this] { OnSortOrderChanged(); });
}

CAddGroupPage2::~CAddGroupPage2() {
  // The text callback holds a pointer to this page, so it is taken off the list before the page's
  // members go away.
  if (m_list.IsValid()) {
    m_list.SetOwnerData(nullptr);
    m_list.SetOwnerImage(nullptr);
  }
}

int& CAddGroupPage2::MemberSortKey() {
  static int key = 0;
  return key;
}

bool CAddGroupPage2::OnInitDialog() {
  SetItemLimitText(kCtlMemName, 128);
  SetItemLimitText(kCtlMemEmail, 128);
  // The index in this array is the value of m_sortBy; TakeSortOrder lists the buttons in the same
  // order.
  const int radios[] = {kCtlMemByFullName, kCtlMemByAddress, kCtlMemByListOrder};
  for (int i = 0; i < 3; ++i) CheckDlgButton(radios[i], i == m_sortBy);
  InitMemberList();
  return true;
}

void CAddGroupPage2::InitMemberList() {
  AddColumns(m_list, kMemberColumns);
  m_list.SetImageStrip(kNodeStrip);
  // The control stores no texts and asks for each cell, so a change to m_members needs only a new
  // item count and a redraw.
  m_list.SetOwnerData([this](int r, int c) { return OnGetMemberText(r, c); });
  m_list.SetOwnerImage([](int) { return kImageMailbox; });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindMember(start, t); });
  m_list.OnSelChanged([this] { OnMemberListClick(); });
  if (!m_members.Items().empty()) ApplyMemberOrder();
  // Nothing is selected yet; OnMemberListClick enables the buttons later.
  for (int id : {kCtlMemDelete, kCtlMemUp, kCtlMemDown}) EnableItem(id, false);
}

void CAddGroupPage2::ApplyMemberOrder() {
  // List order (2) means no sorting: the items stay in the order they have at this moment.
  if (m_sortBy != 2) {
    MemberSortKey() = m_sortBy;
    SortMembers(m_members, MemberSortKey());
  }
  // The model can be sorted without a window; the control is brought up to date only if there is
  // one.
  if (m_list.IsValid()) {
    m_list.SetItemCount(int(m_members.Items().size()));
    // A row number may now stand for another member, so an old selection would point at the wrong
    // one.
    m_list.ClearSelection();
    m_list.RedrawItems();
  }
}

std::wstring CAddGroupPage2::OnGetMemberText(int row, int column) const {
  const auto& items = m_members.Items();
  // The list may ask for a row the model no longer has, between a removal and the new item count;
  // it gets an empty text.
  if (row < 0 || row >= int(items.size())) return L"";
  const MemberItem& m = items[size_t(row)];
  switch (column) {
    case 0: return m.name;
    // Shows the domain as the model presents it. OnDeleteMembers reads this column back, and
    // RemoveMember expects that same form.
    case 1: return m_members.ShownDomain(m);
    case 2: return m.fullname;
    default: return L"";
  }
}

// A list without stored texts can't search itself, so typing in it ends up here, matching the
// start of the name column.
int CAddGroupPage2::OnFindMember(int start, const std::wstring& text) const {
  const auto& items = m_members.Items();
  return FindRowByPrefix(int(items.size()), start, text,
                         [&items](int i) -> const std::wstring& { return items[size_t(i)].name; });
}

void CAddGroupPage2::OnMemberListClick() {
  size_t n = m_list.GetSelectedRows().size();
  EnableItem(kCtlMemDelete, n > 0);
  // With several rows selected Up and Down keep their state; Move does nothing then, as it insists
  // on exactly one row.
  if (n <= 1) {
    EnableItem(kCtlMemUp, n == 1);
    EnableItem(kCtlMemDown, n == 1);
  }
}

void CAddGroupPage2::OnSelectMembers() {
  // The two flags ask for mailboxes without groups, and not just those of this server.
  if (PickMembers(m_members, m_source, false, false)) ApplyMemberOrder();
}

void CAddGroupPage2::OnDeleteMembers() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  // Rows are removed from the highest down, because each text is read just before its removal.
  // With rows 1 and 3 selected, removing 1 first would make row 3 name the member that had been in
  // row 4.
  std::sort(rows.begin(), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    RemoveMember(OnGetMemberText(*it, 0), OnGetMemberText(*it, 1));
  ApplyMemberOrder();
  // ApplyMemberOrder has cleared the selection, so this turns the buttons off.
  OnMemberListClick();
}

// Swaps the selected member with its neighbour; step is -1 or 1. A move past either end is
// ignored, for example row 0 with step -1, where to is -1.
void CAddGroupPage2::Move(int step) {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  int row = rows.front(), to = row + step;
  if (to < 0 || to >= int(m_members.Items().size())) return;
  m_members.Swap(size_t(row), size_t(to));
  m_list.ClearSelection();
  // The selection follows the moved member, so repeated clicks carry it further.
  m_list.SelectRow(to);
  m_list.EnsureVisible(to);
  m_list.RedrawItems();
  // An order made by hand matches neither sorted choice, so the buttons change to list order.
  // OnKillActive reads that choice into m_sortBy.
  CheckDlgButton(kCtlMemByFullName, false);
  CheckDlgButton(kCtlMemByAddress, false);
  CheckDlgButton(kCtlMemByListOrder, true);
}

void CAddGroupPage2::OnAddMember() {
  std::wstring name = Trimmed(GetDlgItemText(kCtlMemName));
  std::wstring email = Trimmed(GetDlgItemText(kCtlMemEmail));
  if (email.empty()) return;
  if (!IsValidMailAddress(email)) {
    WarningBox(kStrBadMailbox);
    return;
  }
  // These characters are replaced and not refused: a typed name A;B is stored as A_B.
  for (wchar_t& c : name)
    if (c == L';' || c == L'|' || c == L'<' || c == L'>') c = L'_';
  size_t at = email.find(L'@');
  MemberItem m;
  m.name = email.substr(0, at).substr(0, GroupRecord::kNameLen);
  m.domain = email.substr(at + 1).substr(0, GroupRecord::kDomainLen);
  m.fullname = name.substr(0, GroupRecord::kFullNameLen);
  if (m.name.empty() || m.domain.empty()) return;
  // If the model refuses the entry, the method ends here and both fields keep what was typed.
  if (!m_members.Append(std::move(m))) return;
  SetDlgItemText(kCtlMemName, L"");
  SetDlgItemText(kCtlMemEmail, L"");
  ApplyMemberOrder();
}

void CAddGroupPage2::OnImportMemberFile() {
  if (ImportMembers(m_members, ImportRule::Members)) ApplyMemberOrder();
}

void CAddGroupPage2::OnExportMemberFile() {
  // m_groupName is optional; without it the proposed file name is made from an empty group name.
  ExportMembers(L"%s-members.csv", m_groupName ? m_groupName() : L"", m_members.Items(),
                m_members.PrimaryDomain(), false);
}

void CAddGroupPage2::TakeSortOrder() {
  const int radios[] = {kCtlMemByFullName, kCtlMemByAddress, kCtlMemByListOrder};
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(radios[i])) m_sortBy = i;
}

void CAddGroupPage2::OnSortOrderChanged() {
  TakeSortOrder();
  ApplyMemberOrder();
}

bool CAddGroupPage2::OnKillActive() {
  // Saves the choice in m_sortBy, which outlives the radio buttons and can be read after the sheet
  // closes.
  TakeSortOrder();
  return true;
}

bool CAddGroupPage2::OnSetActive() {
  if (GetSheet() && GetSheet()->IsWizard()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

// ---- the address lists -----------------------------------------------------------------------

const AddressPageTraits& CAddressListPage::Traits(Kind kind) {
  // Indexed by Kind, so the rows must stay in the order of the enum: senders, managers, agents.
  static const AddressPageTraits table[] = {
      {kFormGroupSenders, true, false, ImportRule::Senders, true, L"%s-senders.csv", false},
      {kFormGroupManagers, false, true, ImportRule::Addresses, false, L"%s-managers.csv", false},
      {kFormGroupAgents, false, true, ImportRule::Addresses, false, L"%s-agents.csv", true},
  };
  return table[kind];
}

// The base class needs the form before m_traits is set, hence the second lookup. The reference
// stays valid because the table is static.
CAddressListPage::CAddressListPage(Kind kind)
    : CPropertyPage(Traits(kind).form),
      m_kind(kind),
      m_traits(Traits(kind)),
      m_list(*this, kCtlMemList) {
  OnCommand(kCtlMemSelect, [this] { OnSelectAddresses(); });
  OnCommand(kCtlMemDelete, [this] { OnDeleteAddresses(); });
  OnCommand(kCtlMemImport, [this] { OnImportAddresses(); });
  OnCommand(kCtlMemExport, [this] { OnExportAddresses(); });
  // Only the senders row has typedAddress set, so only that page connects the Add button.
  if (m_traits.typedAddress) OnCommand(kCtlMemAdd, [this] { OnAddExternalMailbox(); });
}

CAddressListPage::~CAddressListPage() {
  if (m_list.IsValid()) {
    m_list.SetOwnerData(nullptr);
    m_list.SetOwnerImage(nullptr);
  }
}

ListSortState& CAddressListPage::SortState() const {
  // One state for each Kind, so sorting the managers does not change how the senders are sorted. A
  // new Kind needs a larger array.
  static ListSortState states[3];
  return states[m_kind];
}

bool CAddressListPage::OnInitDialog() {
  InitAddressList();
  return true;
}

void CAddressListPage::InitAddressList() {
  AddColumns(m_list, kMemberColumns);
  m_list.SetImageStrip(kNodeStrip);
  m_list.SetOwnerData([this](int r, int c) { return OnGetAddressText(r, c); });
  m_list.SetOwnerImage([this](int r) { return OnGetAddressImage(r); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindAddress(start, t); });
  m_list.OnColumnClick([this](int c) { OnAddressColumnClick(c); });
  m_list.OnSelChanged([this] { OnAddressListClick(); });
  // An empty list is not sorted, and so shows no arrow until something is added or a header is
  // clicked.
  if (!m_addresses.Items().empty()) SortAddressList();
  EnableItem(kCtlMemDelete, false);
}

void CAddressListPage::SortAddressList() {
  // The groups flag is passed on so that group entries can be placed ahead of mailboxes.
  SortAddresses(m_addresses, SortState(), m_traits.groups);
  if (!m_list.IsValid()) return;
  m_list.SetItemCount(int(m_addresses.Items().size()));
  m_list.ClearSelection();
  m_list.RedrawItems();
  // the header shows one arrow: on the sort column
  const ListSortState& s = SortState();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

std::wstring CAddressListPage::OnGetAddressText(int row, int column) const {
  const auto& items = m_addresses.Items();
  if (row < 0 || row >= int(items.size())) return L"";
  const MemberItem& m = items[size_t(row)];
  switch (column) {
    case 0: return m.name;
    case 1: return m_addresses.ShownDomain(m);
    case 2: return m.fullname;
    default: return L"";
  }
}

int CAddressListPage::OnGetAddressImage(int row) const {
  const auto& items = m_addresses.Items();
  // Group entries get their own picture only on a page that takes groups; a row out of range falls
  // through to the mailbox.
  if (m_traits.groups && row >= 0 && row < int(items.size()) &&
      items[size_t(row)].kind == MemberItem::kGroup)
    return kImageGroup;
  return kImageMailbox;
}

int CAddressListPage::OnFindAddress(int start, const std::wstring& text) const {
  const auto& items = m_addresses.Items();
  return FindRowByPrefix(int(items.size()), start, text,
                         [&items](int i) -> const std::wstring& { return items[size_t(i)].name; });
}

void CAddressListPage::OnAddressListClick() {
  EnableItem(kCtlMemDelete, !m_list.GetSelectedRows().empty());
}

void CAddressListPage::OnAddressColumnClick(int column) {
  ListSortState& s = SortState();
  // A second click on the same column turns the direction round; another column starts ascending.
  // The state must be set before SortAddressList, which reads it.
  if (column == s.column)
    s.ascending = !s.ascending;
  else
    s = {column, true};
  SortAddressList();
}

void CAddressListPage::OnSelectAddresses() {
  if (PickMembers(m_addresses, m_source, m_traits.groups, m_traits.localOnly)) SortAddressList();
}

void CAddressListPage::OnDeleteAddresses() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  // Highest row first, for the same reason as in OnDeleteMembers.
  std::sort(rows.begin(), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    RemoveAddress(OnGetAddressText(*it, 0), OnGetAddressText(*it, 1));
  SortAddressList();
  // Disables Delete, now that sorting has cleared the selection.
  OnAddressListClick();
}

void CAddressListPage::OnImportAddresses() {
  if (ImportMembers(m_addresses, m_traits.rule)) SortAddressList();
}

void CAddressListPage::OnExportAddresses() {
  ExportMembers(m_traits.file, m_groupName ? m_groupName() : L"", m_addresses.Items(),
                m_addresses.PrimaryDomain(), m_traits.groups);
}

void CAddressListPage::OnAddExternalMailbox() {
  // the field takes 128 characters; a typing limit on the edit would widen it past the width
  // the sheet was measured for
  std::wstring typed = GetDlgItemText(kCtlSendersExternal).substr(0, 128);
  MemberItem m;
  // When the text makes no entry, or the list does not take it, the field keeps its content; it is
  // emptied only after a successful add.
  if (!MakeSenderEntry(typed, m)) return;
  if (!m_addresses.Append(std::move(m))) return;
  SetDlgItemText(kCtlSendersExternal, L"");
  SortAddressList();
}

bool CAddressListPage::OnSetActive() {
  // Only the traits row marked last offers Finish, so the order of AddPage calls and that flag
  // have to agree.
  if (GetSheet() && GetSheet()->IsWizard())
    GetSheet()->SetWizardButtons(PSWIZB_BACK | (m_traits.last ? PSWIZB_FINISH : PSWIZB_NEXT));
  return true;
}

// ---- the sheet -------------------------------------------------------------------------------

CGroupSheet::CGroupSheet(int captionId, CWnd* parent)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  // The order here is the order of the steps. The pages belong to the first base class, so they
  // are already built when their addresses are taken and are destroyed after the sheet.
  AddPage(&m_page1);
  AddPage(&m_page2);
  AddPage(&m_page3);
  AddPage(&m_page4);
  AddPage(&m_page5);
  AddPage(&m_page6);
  // A function and not a copied string: the name can still change on the General page, and an
  // export should use the current one.
  auto name = [this] { return m_page1.GroupName(); };
  m_page2.m_groupName = name;
  m_page4.m_groupName = name;
  m_page5.m_groupName = name;
  m_page6.m_groupName = name;
}

// Reaches the four pages that open the picker. Without this call they use the active frame's
// connection.
void CGroupSheet::SetConnectionSource(const ConnectionSource& source) {
  m_page2.m_source = source;
  m_page4.m_source = source;
  m_page5.m_source = source;
  m_page6.m_source = source;
}

bool CGroupSheet::OnInitDialog() {
  InitAccountSheetButtons(*this);
  return true;
}
