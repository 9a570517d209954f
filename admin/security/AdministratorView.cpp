#include "admin/security/AdministratorView.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareTextNoCase(a, b) == 0;
}
std::vector<std::wstring> RangeParts(const std::wstring& range) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= range.size()) {
    size_t end = range.find(L';', start);
    if (end == std::wstring::npos) end = range.size();
    if (end > start) parts.push_back(range.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
bool InParts(const std::vector<std::wstring>& parts, const std::wstring& text) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](const std::wstring& p) { return EqualNoCase(p, text); });
}
}  // namespace

// ---- sorting ------------------------------------------------------------------------------

bool CompareAdministrators(const AdministratorRecord& a, const AdministratorRecord& b,
                           const ListSortState& sort) {
  int c = 0;
  switch (sort.column) {
    case 1: c = a.usertype < b.usertype ? -1 : a.usertype > b.usertype ? 1 : 0; break;
    case 2: c = a.status < b.status ? -1 : a.status > b.status ? 1 : 0; break;
    case 3: c = CompareUtf8(a.description, b.description); break;
    default: {
      // the built-in account compares as if it began with a blank
      auto key = [](const AdministratorRecord& r) {
        return r.username == L"admin" ? L" " + r.username : r.username;
      };
      c = CompareTextNoCase(key(a), key(b));
    }
  }
  return sort.ascending ? c < 0 : c > 0;
}

ListSortState& CAdministratorView::SortState() {
  static ListSortState state;
  return state;
}

// ---- the dialogs --------------------------------------------------------------------------

CAdminDlgBase::CAdminDlgBase(int templateId, CChildFrame* frame, bool edit)
    : CDialog(templateId),
      m_frame(frame),
      m_edit(edit),
      m_domainList(*this, kCtlAdminDomains),
      m_rightsList(*this, kCtlAdminRights) {
  for (int id : {kCtlAdminKindSuper, kCtlAdminKindDomain, kCtlAdminKindRole})
    OnCommand(id, [this] { ApplyKind(ChosenKind()); });
}

std::uint32_t CAdminDlgBase::ChosenKind() const {
  if (IsDlgButtonChecked(kCtlAdminKindDomain)) return kKindDomain;
  if (IsDlgButtonChecked(kCtlAdminKindRole)) return kKindRole;
  return kKindSuper;
}

void CAdminDlgBase::ApplyKind(std::uint32_t kind) {
  CheckDlgButton(kCtlAdminKindSuper, kind != kKindDomain && kind != kKindRole);
  CheckDlgButton(kCtlAdminKindDomain, kind == kKindDomain);
  CheckDlgButton(kCtlAdminKindRole, kind == kKindRole);
  EnableItem(kCtlAdminDomains, kind == kKindDomain);
  EnableItem(kCtlAdminMailMonitor, kind == kKindDomain);
  EnableItem(kCtlAdminMailSign, kind == kKindDomain);
  EnableItem(kCtlAdminRights, kind == kKindRole);
}

bool CAdminDlgBase::OnInitDialog() {
  m_filling = true;
  SetItemLimitText(kCtlAdminUserName, kAdminNameChars);
  SetItemLimitText(kCtlAdminPassword, kAdminPasswordChars);
  SetItemLimitText(kCtlAdminConfirm, kAdminPasswordChars);
  SetItemLimitText(kCtlAdminDescription, kAdminDescriptionChars);
  m_domainList.InsertColumn(0, LoadStringRes(m_edit ? kStrColAdminName : kStrColAdminDomain),
                            LVCFMT_LEFT, 250);
  m_rightsList.InsertColumn(0, LoadStringRes(kStrColAdminItem), LVCFMT_LEFT, 250);
  // the connection's domain names, read once while the cache is empty
  if (m_frame) {
    if (m_frame->m_domainNames.empty()) {
      std::string result;
      GetDomainList(result, m_frame->m_domainNames);
    }
    m_domains = m_frame->m_domainNames;
  }
  std::stable_sort(
      m_domains.begin(), m_domains.end(),
      [](const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b) < 0; });
  for (size_t i = 0; i < m_domains.size(); ++i) m_domainList.InsertItem(int(i), m_domains[i]);
  const std::vector<AdminRight>& rights = AdminRights();
  for (size_t i = 0; i < rights.size(); ++i)
    m_rightsList.InsertItem(int(i), LoadStringRes(rights[i].captionId));
  ApplyKind(kKindSuper);
  m_filling = false;
  return true;
}

void CAdminDlgBase::OnOK() {
  AdministratorAccount& a = m_account;
  if (!m_edit) a.username = GetDlgItemText(kCtlAdminUserName);
  const std::wstring password = GetDlgItemText(kCtlAdminPassword);
  const std::wstring confirm = GetDlgItemText(kCtlAdminConfirm);
  const std::uint32_t kind = ChosenKind();
  std::vector<std::wstring> ticked;
  if (kind == kKindDomain) {
    for (int i = 0; i < m_domainList.GetItemCount(); ++i)
      if (m_domainList.GetCheck(i)) ticked.push_back(m_domains[size_t(i)]);
  } else if (kind == kKindRole) {
    const std::vector<AdminRight>& rights = AdminRights();
    for (int i = 0; i < m_rightsList.GetItemCount() && i < int(rights.size()); ++i)
      if (m_rightsList.GetCheck(i)) ticked.push_back(rights[size_t(i)].key);
  }
  int refusal = 0;
  if (!m_edit && a.username.empty())
    refusal = kStrUserNameEmpty;
  else if (!m_edit && !IsValidMailLocalPart(a.username))
    refusal = kStrNameInvalid;
  else if (password.empty() || confirm.empty())
    refusal = kStrAdminPasswordEmpty;
  else if (password != confirm)
    refusal = kStrPasswordMismatch;
  else if (kind == kKindDomain && ticked.empty())
    refusal = kStrDomainAdminNoDomain;
  else if (kind == kKindRole && ticked.empty())
    refusal = kStrRoleAdminNoRight;
  if (refusal) {
    WarningBox(refusal);
    return;
  }
  a.password = password;
  a.status = IsDlgButtonChecked(kCtlAdminDisable) ? 1 : 0;
  a.description = GetDlgItemText(kCtlAdminDescription);
  a.usertype = kind;
  // a super administrator keeps the range it had (the add dialog's is empty)
  if (kind != kKindSuper)
    a.adminrange = JoinTexts(ticked, L";");
  else if (!m_edit)
    a.adminrange.clear();
  m_monitor = IsDlgButtonChecked(kCtlAdminMailMonitor);
  m_sign = IsDlgButtonChecked(kCtlAdminMailSign);
  a.mailmonitor = kind == kKindDomain && m_monitor ? 1 : 0;
  a.mailsign = kind == kKindDomain && m_sign ? 1 : 0;
  a.mailarchive = IsDlgButtonChecked(kCtlAdminMailArchive) ? 1 : 0;
  EndDialog(IDOK);
}

AdministratorAccount CAdminDlgBase::AccountToSend() const {
  AdministratorAccount a = m_account;
  a.password = PasswordToSend();
  return a;
}

std::wstring CAdminDlgBase::BuildRequest() const { return AdministratorBody(AccountToSend()); }

CAdminAddDlg::CAdminAddDlg(CChildFrame* frame) : CAdminDlgBase(kFormAdminAdd, frame, false) {}

CAdminEditDlg::CAdminEditDlg(CChildFrame* frame) : CAdminDlgBase(kFormAdminEdit, frame, true) {
  // only the administrator's own typing counts, not the dialog showing "******"
  for (int id : {kCtlAdminPassword, kCtlAdminConfirm})
    OnChange(id, [this] {
      if (!m_filling) m_passwordChanged = true;
    });
}

void CAdminEditDlg::LoadAdministrator(const AdministratorAccount& account) {
  m_account = account;
  m_receivedPassword = account.password;
  m_account.password.clear();
}

bool CAdminEditDlg::OnInitDialog() {
  CAdminDlgBase::OnInitDialog();
  m_filling = true;
  const AdministratorAccount& a = m_account;
  SetDlgItemText(kCtlAdminUserName, a.username);
  SetDlgItemText(kCtlAdminPassword, L"******");
  SetDlgItemText(kCtlAdminConfirm, L"******");
  SetDlgItemText(kCtlAdminDescription, a.description);
  CheckDlgButton(kCtlAdminDisable, a.status != 0);
  CheckDlgButton(kCtlAdminMailMonitor, a.mailmonitor != 0);
  CheckDlgButton(kCtlAdminMailSign, a.mailsign != 0);
  CheckDlgButton(kCtlAdminMailArchive, a.mailarchive != 0);
  const std::vector<std::wstring> parts = RangeParts(a.adminrange);
  if (a.usertype == kKindDomain) {
    for (size_t i = 0; i < m_domains.size(); ++i)
      if (InParts(parts, m_domains[i])) m_domainList.SetCheck(int(i), true);
  } else if (a.usertype == kKindRole) {
    const std::vector<AdminRight>& rights = AdminRights();
    for (size_t i = 0; i < rights.size(); ++i)
      if (InParts(parts, rights[i].key)) m_rightsList.SetCheck(int(i), true);
  }
  ApplyKind(a.usertype);
  m_filling = false;
  return true;
}

std::wstring CAdminEditDlg::PasswordToSend() const {
  return m_passwordChanged ? m_account.password : m_receivedPassword;
}

// ---- the view -----------------------------------------------------------------------------

CAdministratorView::CAdministratorView()
    : CRecordListView(kFormAdministrators, {.list = kCtlAdminList,
                                            .columns = {{kStrColUserName, 200},
                                                        {kStrColUserType, 150},
                                                        {kStrColStatus, 100},
                                                        {kStrColAdminDescription, 300}},
                                            .image = kNodeAdministrators,
                                            .enterModifies = true}) {
  OnCommand(kCtlAdminAdd, [this] { OnAdd(); });
  OnCommand(kCtlAdminModify, [this] { OnModify(); });
  OnCommand(kCtlAdminDelete, [this] { OnDelete(); });
  OnCommand(kCtlAdminRefresh, [this] { Refresh(); });
}

int CAdministratorView::ReadList(std::string& result, std::vector<AdministratorRecord>& rows) {
  return GetAdministrators(result, rows);
}

void CAdministratorView::SortRows(std::vector<AdministratorRecord>& rows,
                                  const ListSortState& s) const {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const AdministratorRecord& a, const AdministratorRecord& b) {
                     return CompareAdministrators(a, b, s);
                   });
}

std::wstring CAdministratorView::Cell(const AdministratorRecord& a, int column) const {
  switch (column) {
    case 0: return a.username;
    case 1:
      switch (a.usertype) {
        case kKindSuper: return LoadStringRes(kStrSuperAdmin);
        case kKindDomain: return LoadStringRes(kStrDomainAdmin);
        case kKindRole: return LoadStringRes(kStrRoleAdmin);
        default: return L"";
      }
    case 2: return LoadStringRes(a.status == 1 ? kStrDisabled : kStrEnabled);
    case 3: return a.description;
    default: return L"";
  }
}

std::wstring CAdministratorView::MakeCommand(int module, int operation, const std::wstring& body) {
  UpdateData(true);
  if (operation >= 10 && operation <= 12) return ::MakeCommand(module, operation, body);
  if (operation == 13) return ::MakeCommand(module, operation, AdministratorNameLine(body));
  return ::MakeCommand(module, operation);
}

void CAdministratorView::OnAdd() {
  CAdminAddDlg dlg(Frame());
  if (dlg.DoModal() != IDOK) return;
  std::string result;
  AfterChangeRequest(AddAdministrator(result, dlg.AccountToSend()), result);
}

void CAdministratorView::OnModify() {
  const AdministratorRecord* row = ChosenRow();
  if (!row) return;
  AdministratorAccount account;
  account.username = row->username;
  std::string result;
  if (!RecordReadForChange(ReadAdministrator(result, account.username, account), result)) return;
  CAdminEditDlg dlg(Frame());
  dlg.LoadAdministrator(account);
  account = {};  // the received password stays in the dialog only
  if (dlg.DoModal() != IDOK) return;
  AfterChangeRequest(ModifyAdministrator(result, dlg.AccountToSend()), result);
}

void CAdministratorView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::sort(rows.begin(), rows.end());
  const CChildFrame* f = Frame();
  const std::wstring own = f ? f->m_data.user : std::wstring();
  std::vector<std::wstring> names;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size()) && !EqualNoCase(m_shown[size_t(r)].username, own))
      names.push_back(m_shown[size_t(r)].username);
  // sent also when only the own account was chosen: the server answers for an empty list
  std::string result;
  AfterChangeRequest(DeleteAdministrators(result, names), result);
}
