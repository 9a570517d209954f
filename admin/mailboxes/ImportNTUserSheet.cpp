#include "admin/mailboxes/ImportNTUserSheet.h"

#include <algorithm>

#include "admin/connection/MailboxRequests.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/mailboxes/PickerIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

const int kAccountModes[] = {kStrModeNt, kStrModeThirdParty, kStrModeFixed, kStrModeRandom};

}  // namespace

CImportNTUserPage1::CImportNTUserPage1()
    : CPropertyPage(kFormImportNtUsers), m_userList(*this, kCtlNtUsers),
      m_chosenList(*this, kCtlNtChosen) {}

bool CImportNTUserPage1::OnInitDialog() {
  SetItemLimitText(kCtlNtPath, 128);
  SetItemLimitText(kCtlNtAccount, 64);
  SetItemLimitText(kCtlNtPassword, 64);
  SetItemLimitText(kCtlMbxImportFixedPassword, 64);
  SetDlgItemText(kCtlNtPath, m_path);
  SetDlgItemText(kCtlNtAccount, m_account);
  InitUserLists();
  FillDomainCombo(*this);
  for (int t : kAccountModes) ComboAddString(kCtlMbxImportPasswordMode, LoadStringRes(t));
  ComboSetCurSel(kCtlMbxImportPasswordMode, m_mode);
  CheckDlgButton(kCtlMbxImportCongratulate, m_congratulate);
  OnCommand(kCtlNtListUsers, [this] { OnListUsers(); });
  OnCommand(kCtlNtAdd, [this] { OnAddUsers(); });
  OnCommand(kCtlNtRemove, [this] { OnRemoveUsers(); });
  OnSelChange(kCtlMbxImportPasswordMode, [this] { OnPasswordModeChange(); });
  OnPasswordModeChange();
  return true;
}

void CImportNTUserPage1::InitUserLists() {
  for (CListCtrl* l : {&m_userList, &m_chosenList}) {
    l->SetImageStrip(kNodeStrip);
    l->InsertColumn(0, LoadStringRes(kStrColName), LVCFMT_LEFT, 90);
    l->InsertColumn(1, LoadStringRes(kStrColFullName), LVCFMT_LEFT, 110);
  }
}

bool CImportNTUserPage1::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

void CImportNTUserPage1::OnPasswordModeChange() {
  EnableItem(kCtlMbxImportFixedPassword, ComboGetCurSel(kCtlMbxImportPasswordMode) == 2);
}

void CImportNTUserPage1::OnListUsers() {
  m_path = GetDlgItemText(kCtlNtPath);
  m_account = GetDlgItemText(kCtlNtAccount);
  m_password = GetDlgItemText(kCtlNtPassword);
  if (m_path.empty()) {
    WarningBox(kStrNtPathEmpty);
    return;
  }
  m_userList.DeleteAllItems();
  m_chosenList.DeleteAllItems();
  m_users.clear();
  m_chosen.clear();
  std::string result;
  std::vector<UserInfoRecord> users;
  {
    CWaitCursor wait;
    if (GetNtUserList(result, m_path, m_account, m_password, users) != kListRead) return;
  }
  m_users = std::move(users);
  for (const UserInfoRecord& u : m_users) {
    const int row = m_userList.InsertItem(m_userList.GetItemCount(), u.name);
    m_userList.SetItemText(row, 1, u.fullname);
    m_userList.SetItemImage(row, kImageMailboxNode);
  }
}

void CImportNTUserPage1::OnAddUsers() {
  for (int row : m_userList.GetSelectedRows()) {
    const std::wstring name = m_userList.GetItemText(row, 0);
    if (std::any_of(m_chosen.begin(), m_chosen.end(),
                    [&](const std::wstring& c) { return SameNoCase(c, name); }))
      continue;
    const int added = m_chosenList.InsertItem(m_chosenList.GetItemCount(), name);
    m_chosenList.SetItemText(added, 1, m_userList.GetItemText(row, 1));
    m_chosenList.SetItemImage(added, kImageMailboxNode);
    m_chosen.push_back(name);
  }
}

void CImportNTUserPage1::OnRemoveUsers() {
  std::vector<int> rows = m_chosenList.GetSelectedRows();
  std::sort(rows.begin(), rows.end());
  std::vector<std::wstring> names;
  for (int r : rows) names.push_back(m_chosenList.GetItemText(r, 0));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_chosenList.DeleteItem(*it);
  for (const std::wstring& n : names) {
    auto it = std::find_if(m_chosen.begin(), m_chosen.end(),
                           [&](const std::wstring& c) { return SameNoCase(c, n); });
    if (it != m_chosen.end()) m_chosen.erase(it);
  }
}

int CImportNTUserPage1::OnWizardNext() {
  if (m_chosen.empty()) return -1;
  if (int sel = ComboGetCurSel(kCtlMbxImportDomain); sel >= 0)
    m_domain = ComboGetText(kCtlMbxImportDomain, sel);
  m_mode = ComboGetCurSel(kCtlMbxImportPasswordMode);
  m_fixedPassword = GetDlgItemText(kCtlMbxImportFixedPassword).substr(0, 64);
  m_congratulate = IsDlgButtonChecked(kCtlMbxImportCongratulate);
  if (m_mode == 2 && RefusesFixedPassword(m_fixedPassword)) return -1;
  return 0;
}

CImportNTUserPage2::CImportNTUserPage2() : CImportResultList(kFormImportNtResult) {}

void CImportNTUserPage2::RunImport() {
  if (!m_source) return;
  AccountImportSettings s{m_source->m_domain, m_source->m_mode, m_source->m_fixedPassword,
                          m_source->m_congratulate};
  List().DeleteAllItems();
  CMailboxImportRun run(m_domains, m_primary);
  {
    CWaitCursor wait;
    std::wstring address;
    for (const std::wstring& name : m_source->m_chosen) {
      auto user = std::find_if(m_source->m_users.begin(), m_source->m_users.end(),
                               [&](const UserInfoRecord& u) { return SameNoCase(u.name, name); });
      if (user == m_source->m_users.end()) continue;
      const int text = run.ImportAccount(s, *user, address);
      AddRow(address, text);
    }
    for (const ImportResultRow& r : run.UpdateEveryoneGroups()) AddRow(r.address, r.text);
  }
  // random passwords with the server's own check: offered like the file import's
  if (s.passwordMode == 3) OfferResultFile(run.GeneratedPasswords());
}

CImportNTUserSheet::CImportNTUserSheet(int caption, CWnd* parent)
    : CMailboxImportSheet(LoadStringRes(caption), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
  m_page2.m_source = &m_page1;
  SetWizardMode();
}
