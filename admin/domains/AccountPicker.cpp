#include "admin/domains/AccountPicker.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "admin/domains/DomainIds.h"
#include "admin/shell/ShellIds.h"
#include "shared/util/StringHelpers.h"

CSelectNTUserDlg::CSelectNTUserDlg() : CDialog(kFormSelectNtUser), m_list(*this, kCtlNtUserList) {}

bool CSelectNTUserDlg::OnInitDialog() {
  InitAccountList();
  FillAccountList();
  return true;
}

void CSelectNTUserDlg::InitAccountList() {
  m_list.InsertColumn(0, LoadStringRes(kStrColName), LVCFMT_LEFT, 150);
  m_list.InsertColumn(1, LoadStringRes(kStrColFullName), LVCFMT_LEFT, 200);
  m_list.SetImageStrip(kNodeStrip);
}

void CSelectNTUserDlg::FillAccountList() {
  m_list.DeleteAllItems();
  // the list keeps its rows in ascending order of their text (std::string orders the keys'
  // bytes unsigned, as CompareTextNoCase does); the keys are made once, so a directory of
  // 100,000 users with thousands chosen is neither re-converted nor scanned
  std::vector<std::string> keys;
  keys.reserve(m_accounts.size());
  for (const auto& a : m_accounts) keys.push_back(NoCaseSortKey(a.name));
  std::vector<std::size_t> order(m_accounts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::unordered_set<std::string> chosen;
  for (const auto& n : m_names) chosen.insert(NoCaseSortKey(n));
  for (std::size_t i : order) {
    const UserInfoRecord& a = m_accounts[i];
    int row = m_list.InsertItem(m_list.GetItemCount(), a.name);
    m_list.SetItemImage(row, kImageAccount);
    m_list.SetItemText(row, 1, a.fullname);
    m_list.SetCheck(row, chosen.count(keys[i]) != 0);
  }
}

void CSelectNTUserDlg::OnOK() {
  m_names.clear();
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    std::wstring name = m_list.GetItemText(row, 0);
    if (m_list.GetCheck(row) && !name.empty()) m_names.push_back(name);
  }
  EndDialog(IDOK);
}
