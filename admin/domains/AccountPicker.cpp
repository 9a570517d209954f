#include "admin/domains/AccountPicker.h"

#include <algorithm>
#include <numeric>

#include "admin/domains/DomainIds.h"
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
  m_list.SetImageStrip(133);
}

void CSelectNTUserDlg::FillAccountList() {
  m_list.DeleteAllItems();
  // the list keeps its rows in ascending order of their text
  std::vector<std::size_t> order(m_accounts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return CompareTextNoCase(m_accounts[a].name, m_accounts[b].name) < 0;
  });
  for (std::size_t i : order) {
    const UserInfoRecord& a = m_accounts[i];
    int row = m_list.InsertItem(m_list.GetItemCount(), a.name);
    m_list.SetItemImage(row, 37);
    m_list.SetItemText(row, 1, a.fullname);
    bool tick = std::any_of(m_names.begin(), m_names.end(), [&](const std::wstring& n) {
      return CompareTextNoCase(n, a.name) == 0;
    });
    m_list.SetCheck(row, tick);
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
