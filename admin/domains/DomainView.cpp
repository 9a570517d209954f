#include "admin/domains/DomainView.h"

#include <algorithm>
#include <cwctype>

#include "admin/connection/DomainRequests.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
#include "admin/domains/DomainPages.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/PageModel.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {
bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareTextNoCase(a, b) == 0;
}
}  // namespace

// ---- sorting ------------------------------------------------------------------------------

bool IsDistributedDomain(const std::wstring& distrib) {
  std::vector<std::wstring> parts;
  SplitTextBy(distrib, L"||", parts, false);
  return parts.size() == 5 && parts[0] == L"1";
}

namespace {
// The text a column sorts on, in the system code page with A to Z folded to lower case, so
// that comparing the bytes orders the rows as CompareTextNoCase would.
std::string SortText(const DomainRecord& d, int column) {
  std::wstring w;
  switch (column) {
    case 2: w = d.distrib.substr(0, 1); break;
    case 3: w = d.description; break;
    case 4: w = d.authhost; break;
    default: w = (d.type == 1 ? L" " : L"") + d.domain;  // a blank puts the primary domain first
  }
  return NoCaseSortKey(w);
}
bool IsNumberColumn(int column) { return column >= 5 && column <= 9; }
std::uint64_t SortNumber(const DomainRecord& d, int column) {
  switch (column) {
    case 5: return d.usedmailboxtotal;
    case 6: return d.usedmailboxstorage;
    case 7: return d.usednetdiskstorage;
    case 8: return d.usedmailquota;
    default: return d.usedftpquota;
  }
}
}  // namespace

bool CompareDomainRows(const DomainRecord& a, const DomainRecord& b, const ListSortState& sort) {
  int c;
  if (IsNumberColumn(sort.column)) {
    std::uint64_t x = SortNumber(a, sort.column), y = SortNumber(b, sort.column);
    c = x < y ? -1 : x > y ? 1 : 0;
  } else {
    c = SortText(a, sort.column).compare(SortText(b, sort.column));
  }
  return sort.ascending ? c < 0 : c > 0;
}

void SortDomainRows(std::vector<DomainRecord>& rows, const ListSortState& sort) {
  // the keys are made once per row, and the rows are moved once
  struct Key {
    std::string text;
    std::uint64_t number = 0;
    size_t index = 0;
  };
  const bool numeric = IsNumberColumn(sort.column);
  std::vector<Key> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    keys[i].index = i;
    if (numeric)
      keys[i].number = SortNumber(rows[i], sort.column);
    else
      keys[i].text = SortText(rows[i], sort.column);
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    int c = numeric ? (a.number < b.number   ? -1
                       : a.number > b.number ? 1
                                             : 0)
                    : a.text.compare(b.text);
    return sort.ascending ? c < 0 : c > 0;
  });
  std::vector<DomainRecord> sorted;
  sorted.reserve(rows.size());
  for (const Key& k : keys) sorted.push_back(std::move(rows[k.index]));
  rows.swap(sorted);
}

ListSortState& CDomainView::SortState() {
  static ListSortState state;
  return state;
}

// ---- the domain view ----------------------------------------------------------------------

CDomainView::CDomainView()
    : CRecordListView(kFormDomainList, {.list = kCtlDomainList,
                                        .columns = {{kStrColDomain, 200},
                                                    {kStrColType, 75},
                                                    {kStrColDistributed, 75},
                                                    {kStrColDescription, 150},
                                                    {kStrColNtDomain, 150},
                                                    {kStrColMailboxes, 150},
                                                    {kStrColMailboxCapacity, 150},
                                                    {kStrColNetdiskCapacity, 150},
                                                    {kStrColMailSpace, 150},
                                                    {kStrColNetdiskSpace, 150}},
                                        .image = kNodeDomains,
                                        .settingsName = L"DomainList",
                                        .superOnly = {kCtlDomainAdd, kCtlDomainDelete},
                                        .enterModifies = true}) {
  OnCommand(kCtlDomainAdd, [this] { OnAdd(); });
  OnCommand(kCtlDomainModify, [this] { OnModify(); });
  OnCommand(kCtlDomainDelete, [this] { OnDelete(); });
  OnCommand(kCtlDomainRecalculate, [this] { OnRecalculate(); });
  OnCommand(kCtlDomainRefresh, [this] { OnRefresh(); });
}

int CDomainView::ReadList(std::string& result, std::vector<DomainRecord>& rows) {
  return GetDomains(result, rows);
}

void CDomainView::BeforeRefresh() {
  if (CChildFrame* f = Frame()) m_primary = f->m_data.primaryDomain;
}

void CDomainView::Loaded(const DomainRecord& d) {
  if (d.type == 1) m_primary = d.domain;
}

void CDomainView::SortRows(std::vector<DomainRecord>& rows, const ListSortState& s) const {
  SortDomainRows(rows, s);
}

std::wstring CDomainView::Cell(const DomainRecord& d, int column) const {
  auto capacity = [](std::uint64_t used, std::uint64_t total) {
    return FormatKiloByteSize(used) + L"/" +
           (total ? FormatKiloByteSize(total) : LoadStringRes(kStrUnlimited));
  };
  switch (column) {
    case 0: return d.domain;
    case 1: return LoadStringRes(d.type == 1 ? kStrPrimary : kStrCommon);
    case 2: return LoadStringRes(IsDistributedDomain(d.distrib) ? kStrYes : kStrNo);
    case 3: return d.description;
    case 4: return d.authhost;
    case 5:
      return std::to_wstring(d.usedmailboxtotal) + L"/" +
             (d.mailboxtotal ? std::to_wstring(d.mailboxtotal) : LoadStringRes(kStrUnlimited));
    case 6: return capacity(d.usedmailboxstorage, d.mailboxstorage);
    case 7: return capacity(d.usednetdiskstorage, d.netdiskstorage);
    case 8: return FormatKiloByteSize(d.usedmailquota) + L"/" + std::to_wstring(d.usedmailcount);
    case 9: return FormatKiloByteSize(d.usedftpquota) + L"/" + std::to_wstring(d.usedftpcount);
    default: return L"";
  }
}

void CDomainView::PublishDomainNames() {
  CChildFrame* f = Frame();
  if (!f) return;
  f->m_data.primaryDomain = m_primary;
  f->m_domainNames.clear();
  for (const DomainRecord& d : m_all) f->m_domainNames.push_back(d.domain);
}

bool CDomainView::IsNtDomainUsed(const std::wstring& domain, const std::wstring& nt) const {
  if (nt.empty()) return false;
  for (const DomainRecord& d : m_all)
    if (!EqualNoCase(d.domain, domain) && EqualNoCase(d.authhost, nt)) return true;
  return false;
}

// A row added since the last refresh has no id yet: it is matched by its name.
bool CDomainView::SameRow(const DomainRecord& a, const DomainRecord& b) const {
  return a.domainid != 0 ? a.domainid == b.domainid : a.domain == b.domain;
}

void CDomainView::ShowAddModifyFailure(int code, const std::wstring& domain, int otherMessage) {
  switch (code) {
    case 2: AfxMessageBox(StringWith(kStrDomainExists, domain), MB_OK | MB_ICONERROR); break;
    case 3: AfxMessageBox(StringWith(kStrAliasExists, domain), MB_OK | MB_ICONERROR); break;
    case 4: ErrorBox(kStrNtDomainUsed); break;
    default: ErrorBox(otherMessage);
  }
}

void CDomainView::OnAdd() {
  if (RefuseDomainAdmin()) return;
  CDomainSheet sheet(kStrAddDomainCaption, this);
  DomainRecord rec;
  rec.Clear();
  sheet.SetAdminType(m_adminType);
  sheet.m_page1.m_isPrimary = m_primary.empty() ? 1 : 0;
  sheet.m_page1.Index(kCtlBasicEncryption) = 0;
  sheet.m_page1.Index(kCtlBasicCapacityUnit) = 1;
  sheet.m_page1.Index(kCtlBasicNetdiskUnit) = 1;
  sheet.m_page2.Index(kCtlQuotaMailboxUnit) = 1;
  sheet.m_page2.Index(kCtlQuotaNetdiskUnit) = 1;
  sheet.m_page3.Index(kCtlSettingsPop3SizeUnit) = 0;
  sheet.m_page4.Index(kCtlRightsNoAutoForward) = 1;
  if (sheet.DoModal() != IDOK) return;
  sheet.ReadPages(rec);
  rec.type = std::uint32_t(sheet.m_page1.m_isPrimary);
  std::string result;
  int rc = AddDomain(result, rec);
  if (rc != 0) {
    ShowAddModifyFailure(rc, rec.domain, kStrAddDomainFailed);
    return;
  }
  rec.domainid = 0;
  AddRow(rec);
  SortAndShow();
  if (m_primary.empty()) {
    m_primary = rec.domain;
    PublishDomainNames();
  } else {
    PublishDomainNames();  // the cache follows every change
  }
}

void CDomainView::OnModify() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  int row = rows.front();
  if (row < 0 || row >= int(m_shown.size())) {
    ErrorBox(kStrGetDetailFailed);
    return;
  }
  DomainRecord rec = m_shown[size_t(row)];
  std::string result;
  if (GetDomain(result, rec) != 0) {
    ErrorBox(kStrGetDetailFailed);
    return;
  }
  // a domain that lost a field to a NUL would be written back without it
  if (ReportLeftOut(TakeUnshowableBytes(), kStrSettingsUnshowable)) return;
  CDomainSheet sheet(kStrModifyDomainCaption, this);
  sheet.SetAdminType(m_adminType);
  sheet.FillPages(rec);
  sheet.m_page1.m_isPrimary = rec.type == 1 ? 1 : 0;
  if (sheet.DoModal() != IDOK) return;
  const std::wstring oldName = rec.domain;
  const bool oldEveryone = rec.everyonegroup != 0;
  sheet.ReadPages(rec);
  if (IsDomainAdmin()) rec.domain = oldName;
  int rc = ModifyDomain(result, rec, oldName, oldEveryone);
  if (rc != 0) {
    ShowAddModifyFailure(rc, rec.domain, kStrModifyDomainFailed);
    return;
  }
  // a row added since the last refresh is found under the name it had
  DomainRecord like = rec;
  like.domain = oldName;
  ReplaceRow(like, rec);
  SortAndShow();
  if (!EqualNoCase(oldName, rec.domain)) {
    if (rec.type == 1) m_primary = rec.domain;
    PublishDomainNames();
  }
}

RowDelete CDomainView::DeleteRow(const DomainRecord& d) {
  if (d.type == 1) {
    WarningBox(kStrKeepPrimary);
    return RowDelete::Stop;
  }
  std::string result;
  switch (DeleteDomain(result, d)) {
    case 0: return RowDelete::Deleted;
    case 2: ErrorBox(kStrDomainNotEmpty); return RowDelete::Failed;
    default: ErrorBox(kStrDeleteDomainFailed); return RowDelete::Failed;
  }
}

void CDomainView::OnRecalculate() {
  std::string result;
  RecalculateDomain(result);
  Refresh();
}

// ---- the alias dialog ---------------------------------------------------------------------

CDomainAliasAdd::CDomainAliasAdd(std::vector<std::wstring> domains)
    : CDialog(kFormAliasAdd), m_domains(std::move(domains)) {
  OnSelChange(kCtlAliasRealDomain, [this] {
    int i = ComboGetCurSel(kCtlAliasRealDomain);
    if (i >= 0) m_realDomain = ComboGetText(kCtlAliasRealDomain, i);
  });
}

bool CDomainAliasAdd::OnInitDialog() {
  if (CChildFrame* f = ActiveChildFrame()) {
    m_adminType = f->m_data.adminType;
    m_managed = f->m_data.adminRange;
  }
  SetItemLimitText(kCtlAliasName, 64);
  SetDlgItemText(kCtlAliasName, m_alias);
  ComboResetContent(kCtlAliasRealDomain);
  std::vector<std::wstring> offered;
  for (const auto& d : m_domains)
    if (m_adminType != kDomainAdmin || InNameList(m_managed, d)) offered.push_back(d);
  // a sorted list
  std::sort(offered.begin(), offered.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareTextNoCase(a, b) < 0;
  });
  for (const auto& d : offered) ComboAddString(kCtlAliasRealDomain, d);
  ComboSetCurSel(kCtlAliasRealDomain, -1);
  m_realDomain.clear();
  return true;
}

void CDomainAliasAdd::OnOK() {
  std::wstring alias = GetDlgItemText(kCtlAliasName);
  for (auto& c : alias) c = wchar_t(std::towlower(c));
  if (alias.size() > 64) {
    RefuseTooLong(*this, kCtlAliasName, 64);
    return;
  }
  m_alias = alias;
  int check = CheckDomainText(m_alias);
  if (m_realDomain.empty() || check == 1) {
    WarningBox(kStrAliasEmpty);
    return;
  }
  if (check == 2) {
    WarningBox(kStrAliasInvalid);
    return;
  }
  EndDialog(IDOK);
}

// ---- the alias view -----------------------------------------------------------------------

ListSortState& CDomainAliasView::SortState() {
  static ListSortState state;
  return state;
}

CDomainAliasView::CDomainAliasView()
    : CRecordListView(kFormAliasList, {.list = kCtlAliasList,
                                       .columns = {{kStrColAlias, 200}, {kStrColRealDomain, 200}},
                                       .image = kNodeDomainAliases,
                                       .superOnly = {kCtlAliasAdd, kCtlAliasDelete}}) {
  OnCommand(kCtlAliasAdd, [this] { OnAdd(); });
  OnCommand(kCtlAliasDelete, [this] { OnDelete(); });
  OnCommand(kCtlAliasRefresh, [this] { Refresh(); });
}

int CDomainAliasView::ReadList(std::string& result, std::vector<DomainAliasRecord>& rows) {
  return GetDomainAliasList(result, rows);
}

void CDomainAliasView::SortRows(std::vector<DomainAliasRecord>& rows,
                                const ListSortState& s) const {
  std::sort(rows.begin(), rows.end(), [&](const DomainAliasRecord& a, const DomainAliasRecord& b) {
    int c = s.column == 1 ? CompareTextNoCase(a.realdomain, b.realdomain)
                          : CompareTextNoCase(a.domain, b.domain);
    return s.ascending ? c < 0 : c > 0;
  });
}

std::wstring CDomainAliasView::Cell(const DomainAliasRecord& a, int column) const {
  return column == 1 ? a.realdomain : column == 0 ? a.domain : L"";
}

bool CDomainAliasView::SameRow(const DomainAliasRecord& a, const DomainAliasRecord& b) const {
  return a.domainid != 0 ? a.domainid == b.domainid : a.domain == b.domain;
}

RowDelete CDomainAliasView::DeleteRow(const DomainAliasRecord& a) {
  std::string result;
  if (DeleteDomainAlias(result, a) == 0) return RowDelete::Deleted;
  ErrorBox(kStrDeleteAliasFailed);
  return RowDelete::Failed;
}

void CDomainAliasView::OnAdd() {
  if (RefuseDomainAdmin()) return;
  CChildFrame* f = Frame();
  std::vector<std::wstring>& names = f ? f->m_domainNames : m_domainNames;
  if (names.empty()) {
    std::string result;
    GetDomainList(result, names);
  }
  if (names.empty()) return;
  CDomainAliasAdd dlg(names);
  if (dlg.DoModal() != IDOK) return;
  DomainAliasRecord rec;
  rec.domainid = 0;
  rec.domain = dlg.m_alias;
  rec.realdomain = dlg.m_realDomain;
  std::string result;
  switch (AddDomainAlias(result, rec)) {
    case 0:
      AddRow(rec);
      SortAndShow();
      break;
    case 2: AfxMessageBox(StringWith(kStrDomainExists, rec.domain), MB_OK | MB_ICONERROR); break;
    case 3: AfxMessageBox(StringWith(kStrAliasExists, rec.domain), MB_OK | MB_ICONERROR); break;
    case 4: ErrorBox(kStrNtDomainUsed); break;
    default: ErrorBox(kStrAddDomainFailed);
  }
}

void RegisterDomainNodeViews() {
  RegisterNode<CDomainView>({kNodeDomains,
                             kStrNodeDomains,
                             kNodeDomainSettings,
                             kFormDomainList,
                             NodeKind::Plain,
                             {L"dom_domain", DomainAdmins::All}});
  RegisterNode<CDomainAliasView>({kNodeDomainAliases,
                                  kStrNodeDomainAliases,
                                  kNodeDomainSettings,
                                  kFormAliasList,
                                  NodeKind::Plain,
                                  {L"dom_alias", DomainAdmins::All}});
}
