#include "admin/domains/DomainView.h"

#include <algorithm>
#include <cwctype>

#include "admin/connection/DomainRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/domains/DomainPages.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/PageModel.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareTextNoCase(a, b) == 0;
}
bool StartsNoCase(const std::wstring& s, const std::wstring& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(s[i]) != std::towlower(prefix[i])) return false;
  return true;
}
bool InList(const std::vector<std::wstring>& list, const std::wstring& name) {
  for (const auto& n : list)
    if (EqualNoCase(n, name)) return true;
  return false;
}
std::wstring WithDomain(int stringId, const std::wstring& domain) {
  std::wstring t = LoadStringRes(stringId);
  if (size_t p = t.find(L"%s"); p != std::wstring::npos) t.replace(p, 2, domain);
  return t;
}
CChildFrame* FrameFor(const CWnd* view) {
  CChildFrame* f = FrameOfWindow(view);
  return f ? f : ActiveChildFrame();
}
// A list request that failed: the refusal's text or "no response"; true when it did not.
bool ReportListFailure(int rc, const std::string& result) {
  if (rc == 2) {
    ShowResultMessage(result);
    return true;
  }
  if (rc == 3) {
    ErrorBox(61451);
    return true;
  }
  return false;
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
  std::string t = WideToAnsi(w);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return t;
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
    if (numeric) keys[i].number = SortNumber(rows[i], sort.column);
    else keys[i].text = SortText(rows[i], sort.column);
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    int c = numeric ? (a.number < b.number ? -1 : a.number > b.number ? 1 : 0) : a.text.compare(b.text);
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

CDomainView::CDomainView() : CFormView(141), m_list(*this, 1028) {
  OnCommand(1019, [this] { OnAdd(); });
  OnCommand(1021, [this] { OnModify(); });
  OnCommand(1018, [this] { OnDelete(); });
  OnCommand(1020, [this] { OnRecalculate(); });
  OnCommand(1031, [this] { OnRefresh(); });
}

// The list may outlive the view by an event: it must not ask a gone view for cells.
CDomainView::~CDomainView() {
  if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
}

void CDomainView::OnInitialUpdate() {
  struct Column { int heading, width; };
  const Column columns[] = {{61250, 200}, {61251, 75},  {198, 75},   {61252, 150}, {61253, 150},
                            {61254, 150}, {61350, 150}, {62880, 150}, {361, 150},  {360, 150}};
  for (int i = 0; i < 10; ++i)
    m_list.InsertColumn(i, LoadStringRes(columns[i].heading), LVCFMT_LEFT, columns[i].width);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetImageStrip(133);
  m_list.SetOwnerImage([](int) { return 34; });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnDblClick([this](int) { OnModify(); });
  // Delete and F5 are taken in PreTranslateMessage already; the notification sees the rest
  m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m); });
  m_list.OnKeyDown([this](int key) { OnListKeyDown(unsigned(key)); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  m_list.PreSubclassWindow();
  m_list.AttachConfig(std::make_unique<PersistViewConfigWinApp>(L"DomainList"));
  // a moved or resized column is kept, with the "Customize" profile
  m_list.OnLayoutChanged([this] { m_list.SaveLayout(true); });
  UpdateSortArrows();
}

CChildFrame* CDomainView::Frame() const { return FrameFor(this); }

void CDomainView::ReadConnectionData() {
  if (CChildFrame* f = Frame()) {
    m_primary = f->m_data.primaryDomain;
    m_adminType = f->m_data.adminType;
    m_managed = f->m_data.adminRange;
  }
}

bool CDomainView::Refresh() {
  ReadConnectionData();
  std::vector<DomainRecord> domains;
  std::string result;
  int rc = GetDomains(result, domains);
  if (ReportListFailure(rc, result)) return false;
  m_all = std::move(domains);
  BuildDisplayList();
  SortAndShow();
  PublishDomainNames();
  if (m_adminType == 2) {
    EnableItem(1019, false);
    EnableItem(1018, false);
  }
  return true;
}

void CDomainView::BuildDisplayList() {
  m_shown.clear();
  for (const DomainRecord& d : m_all) {
    if (d.type == 1) m_primary = d.domain;
    if (m_adminType == 2 && !InList(m_managed, d.domain)) continue;
    m_shown.push_back(d);
  }
}

void CDomainView::SortAndShow() {
  SortDomainRows(m_shown, SortState());
  m_list.SetItemCount(int(m_shown.size()));
  m_list.ClearSelection();
  UpdateSortArrows();
}

void CDomainView::UpdateSortArrows() {
  const ListSortState& s = SortState();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

void CDomainView::OnColumnClick(int column) {
  ListSortState& s = SortState();
  if (column == s.column) s.ascending = !s.ascending;
  else {
    s.column = column;
    s.ascending = true;
  }
  SortAndShow();
}

std::wstring CDomainView::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_shown.size())) return L"";
  const DomainRecord& d = m_shown[size_t(row)];
  auto capacity = [](std::uint64_t used, std::uint64_t total) {
    return FormatKiloByteSize(used) + L"/" +
           (total ? FormatKiloByteSize(total) : LoadStringRes(61646));
  };
  switch (column) {
    case 0: return d.domain;
    case 1: return LoadStringRes(d.type == 1 ? 61255 : 61256);
    case 2: return LoadStringRes(IsDistributedDomain(d.distrib) ? 61569 : 61570);
    case 3: return d.description;
    case 4: return d.authhost;
    case 5:
      return std::to_wstring(d.usedmailboxtotal) + L"/" +
             (d.mailboxtotal ? std::to_wstring(d.mailboxtotal) : LoadStringRes(61646));
    case 6: return capacity(d.usedmailboxstorage, d.mailboxstorage);
    case 7: return capacity(d.usednetdiskstorage, d.netdiskstorage);
    case 8: return FormatKiloByteSize(d.usedmailquota) + L"/" + std::to_wstring(d.usedmailcount);
    case 9: return FormatKiloByteSize(d.usedftpquota) + L"/" + std::to_wstring(d.usedftpcount);
    default: return L"";
  }
}

int CDomainView::OnFindItem(int start, const std::wstring& text) const {
  int n = int(m_shown.size());
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (StartsNoCase(m_shown[size_t(i)].domain, text)) return i;
  }
  return -1;
}

void CDomainView::OnListKeyDown(unsigned key) {
  if (key == kVkDelete) OnDelete();
  else if (key == kVkF5) Refresh();
}

bool CDomainView::PreTranslateMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape) return true;
    if (msg.wParam == kVkReturn) {
      if (!m_list.HasFocus()) return false;
      OnModify();
      return true;
    }
    if (msg.wParam == kVkDelete || msg.wParam == kVkF5) {
      OnListKeyDown(msg.wParam);
      return true;
    }
  } else if (msg.message == kCharMessage) {
    if (msg.wParam == 1)
      for (int i = 0; i < int(m_shown.size()); ++i) m_list.SelectRow(i);
    else if (msg.wParam == kVkTab)
      m_list.ClearSelection();
  }
  return false;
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

namespace {
template <class V, class Rec>
typename V::iterator FindSame(V& v, const Rec& rec, const std::wstring& name) {
  return std::find_if(v.begin(), v.end(), [&](const Rec& x) {
    return x.domainid != 0 ? x.domainid == rec.domainid : x.domain == name;
  });
}
}  // namespace

void CDomainView::ReplaceRecord(const DomainRecord& rec, const std::wstring& matchName) {
  for (auto* v : {&m_all, &m_shown})
    if (auto it = FindSame(*v, rec, matchName); it != v->end()) *it = rec;
}

void CDomainView::RemoveRecord(const DomainRecord& rec) {
  for (auto* v : {&m_all, &m_shown})
    if (auto it = FindSame(*v, rec, rec.domain); it != v->end()) v->erase(it);
}

void CDomainView::ShowAddModifyFailure(int code, const std::wstring& domain, int otherMessage) {
  switch (code) {
    case 2: AfxMessageBox(WithDomain(212, domain), MB_OK | MB_ICONERROR); break;
    case 3: AfxMessageBox(WithDomain(213, domain), MB_OK | MB_ICONERROR); break;
    case 4: ErrorBox(61582); break;
    default: ErrorBox(otherMessage);
  }
}

void CDomainView::OnAdd() {
  if (m_adminType == 2) {
    ErrorBox(61641);
    return;
  }
  CDomainSheet sheet(61260, this);
  DomainRecord rec;
  rec.Clear();
  sheet.SetAdminType(m_adminType);
  sheet.m_page1.m_isPrimary = m_primary.empty() ? 1 : 0;
  sheet.m_page1.Index(1538) = 0;
  sheet.m_page1.Index(1188) = 1;
  sheet.m_page1.Index(1192) = 1;
  sheet.m_page2.Index(1153) = 1;
  sheet.m_page2.Index(1154) = 1;
  sheet.m_page3.Index(1153) = 0;
  sheet.m_page4.Index(1058) = 1;
  if (sheet.DoModal() != IDOK) return;
  sheet.ReadPages(rec);
  rec.type = std::uint32_t(sheet.m_page1.m_isPrimary);
  std::string result;
  int rc = AddDomain(result, rec);
  if (rc != 0) {
    ShowAddModifyFailure(rc, rec.domain, 61335);
    return;
  }
  rec.domainid = 0;
  m_all.push_back(rec);
  m_shown.push_back(rec);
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
    ErrorBox(209);
    return;
  }
  DomainRecord rec = m_shown[size_t(row)];
  std::string result;
  if (GetDomain(result, rec) != 0) {
    ErrorBox(209);
    return;
  }
  CDomainSheet sheet(61364, this);
  sheet.SetAdminType(m_adminType);
  sheet.FillPages(rec);
  sheet.m_page1.m_isPrimary = rec.type == 1 ? 1 : 0;
  if (sheet.DoModal() != IDOK) return;
  const std::wstring oldName = rec.domain;
  const bool oldEveryone = rec.everyonegroup != 0;
  sheet.ReadPages(rec);
  if (m_adminType == 2) rec.domain = oldName;
  int rc = ModifyDomain(result, rec, oldName, oldEveryone);
  if (rc != 0) {
    ShowAddModifyFailure(rc, rec.domain, 61336);
    return;
  }
  // a row added since the last refresh is found under the name it had
  ReplaceRecord(rec, oldName);
  SortAndShow();
  if (!EqualNoCase(oldName, rec.domain)) {
    if (rec.type == 1) m_primary = rec.domain;
    PublishDomainNames();
  }
}

void CDomainView::OnDelete() {
  if (m_adminType == 2) {
    ErrorBox(61641);
    return;
  }
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(61402, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // copies: removing a row moves the others
  std::vector<DomainRecord> chosen;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size())) chosen.push_back(m_shown[size_t(r)]);
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    if (it->type == 1) {
      WarningBox(61258);
      break;
    }
    std::string result;
    switch (DeleteDomain(result, *it)) {
      case 0: RemoveRecord(*it); break;
      case 2: ErrorBox(61331); break;
      default: ErrorBox(61332);
    }
  }
  SortAndShow();
  PublishDomainNames();
}

void CDomainView::OnRecalculate() {
  std::string result;
  RecalculateDomain(result);
  Refresh();
}

// ---- the alias dialog ---------------------------------------------------------------------

CDomainAliasAdd::CDomainAliasAdd(std::vector<std::wstring> domains)
    : CDialog(152), m_domains(std::move(domains)) {
  OnSelChange(1153, [this] {
    int i = ComboGetCurSel(1153);
    if (i >= 0) m_realDomain = ComboGetText(1153, i);
  });
}

bool CDomainAliasAdd::OnInitDialog() {
  if (CChildFrame* f = ActiveChildFrame()) {
    m_adminType = f->m_data.adminType;
    m_managed = f->m_data.adminRange;
  }
  SetItemLimitText(1039, 64);
  SetDlgItemText(1039, m_alias);
  ComboResetContent(1153);
  std::vector<std::wstring> offered;
  for (const auto& d : m_domains)
    if (m_adminType != 2 || InList(m_managed, d)) offered.push_back(d);
  // a sorted list
  std::sort(offered.begin(), offered.end(),
            [](const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b) < 0; });
  for (const auto& d : offered) ComboAddString(1153, d);
  ComboSetCurSel(1153, -1);
  m_realDomain.clear();
  return true;
}

void CDomainAliasAdd::OnOK() {
  std::wstring alias = GetDlgItemText(1039);
  for (auto& c : alias) c = wchar_t(std::towlower(c));
  if (alias.size() > 64) {
    RefuseTooLong(*this, 1039, 64);
    return;
  }
  m_alias = alias;
  int check = CheckDomainText(m_alias);
  if (m_realDomain.empty() || check == 1) {
    WarningBox(61328);
    return;
  }
  if (check == 2) {
    WarningBox(61329);
    return;
  }
  EndDialog(IDOK);
}

// ---- the alias view -----------------------------------------------------------------------

ListSortState& CDomainAliasView::SortState() {
  static ListSortState state;
  return state;
}

CDomainAliasView::CDomainAliasView() : CFormView(150), m_list(*this, 1041) {
  OnCommand(1042, [this] { OnAdd(); });
  OnCommand(1044, [this] { OnDelete(); });
  OnCommand(1031, [this] { Refresh(); });
}

CDomainAliasView::~CDomainAliasView() {
  if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
}

void CDomainAliasView::OnInitialUpdate() {
  m_list.InsertColumn(0, LoadStringRes(61261), LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, LoadStringRes(61262), LVCFMT_LEFT, 200);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetImageStrip(133);
  m_list.SetOwnerImage([](int) { return 35; });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  // Delete and F5 are taken in PreTranslateMessage already; the notification sees the rest
  m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m); });
  m_list.OnKeyDown([this](int key) { OnListKeyDown(unsigned(key)); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  const ListSortState& s = SortState();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

CChildFrame* CDomainAliasView::Frame() const { return FrameFor(this); }

bool CDomainAliasView::Refresh() {
  if (CChildFrame* f = Frame()) {
    m_adminType = f->m_data.adminType;
    m_managed = f->m_data.adminRange;
  }
  std::vector<DomainAliasRecord> aliases;
  std::string result;
  int rc = GetDomainAliasList(result, aliases);
  if (ReportListFailure(rc, result)) return false;
  m_all = std::move(aliases);
  m_shown.clear();
  for (const auto& a : m_all)
    if (m_adminType != 2 || InList(m_managed, a.realdomain)) m_shown.push_back(a);
  SortAndShow();
  if (m_adminType == 2) {
    EnableItem(1042, false);
    EnableItem(1044, false);
  }
  return true;
}

void CDomainAliasView::SortAndShow() {
  const ListSortState s = SortState();
  std::sort(m_shown.begin(), m_shown.end(), [&](const DomainAliasRecord& a, const DomainAliasRecord& b) {
    int c = s.column == 1 ? CompareTextNoCase(a.realdomain, b.realdomain)
                          : CompareTextNoCase(a.domain, b.domain);
    return s.ascending ? c < 0 : c > 0;
  });
  m_list.SetItemCount(int(m_shown.size()));
  m_list.ClearSelection();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

void CDomainAliasView::OnColumnClick(int column) {
  ListSortState& s = SortState();
  if (column == s.column) s.ascending = !s.ascending;
  else {
    s.column = column;
    s.ascending = true;
  }
  SortAndShow();
}

std::wstring CDomainAliasView::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_shown.size())) return L"";
  const auto& a = m_shown[size_t(row)];
  return column == 1 ? a.realdomain : column == 0 ? a.domain : L"";
}

int CDomainAliasView::OnFindItem(int start, const std::wstring& text) const {
  int n = int(m_shown.size());
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (StartsNoCase(m_shown[size_t(i)].domain, text)) return i;
  }
  return -1;
}

void CDomainAliasView::OnListKeyDown(unsigned key) {
  if (key == kVkDelete) OnDelete();
  else if (key == kVkF5) Refresh();
}

bool CDomainAliasView::PreTranslateMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape || msg.wParam == kVkReturn) return true;
    if (msg.wParam == kVkDelete || msg.wParam == kVkF5) {
      OnListKeyDown(msg.wParam);
      return true;
    }
  } else if (msg.message == kCharMessage) {
    if (msg.wParam == 1)
      for (int i = 0; i < int(m_shown.size()); ++i) m_list.SelectRow(i);
    else if (msg.wParam == kVkTab)
      m_list.ClearSelection();
  }
  return false;
}

void CDomainAliasView::OnAdd() {
  if (m_adminType == 2) {
    ErrorBox(61641);
    return;
  }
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
      m_all.push_back(rec);
      m_shown.push_back(rec);
      SortAndShow();
      break;
    case 2: AfxMessageBox(WithDomain(212, rec.domain), MB_OK | MB_ICONERROR); break;
    case 3: AfxMessageBox(WithDomain(213, rec.domain), MB_OK | MB_ICONERROR); break;
    case 4: ErrorBox(61582); break;
    default: ErrorBox(61335);
  }
}

void CDomainAliasView::OnDelete() {
  if (m_adminType == 2) {
    ErrorBox(61641);
    return;
  }
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(61402, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::vector<DomainAliasRecord> chosen;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size())) chosen.push_back(m_shown[size_t(r)]);
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    std::string result;
    if (DeleteDomainAlias(result, *it) != 0) {
      ErrorBox(61338);
      continue;
    }
    for (auto* v : {&m_all, &m_shown}) {
      auto same = std::find_if(v->begin(), v->end(), [&](const DomainAliasRecord& x) {
        return x.domainid != 0 ? x.domainid == it->domainid : x.domain == it->domain;
      });
      if (same != v->end()) v->erase(same);
    }
  }
  SortAndShow();
}

void RegisterDomainNodeViews() {
  RegisterNodeView<CDomainView>(34, 141);
  RegisterNodeView<CDomainAliasView>(35, 150);
}
