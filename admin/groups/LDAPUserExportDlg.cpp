#include "admin/groups/LDAPUserExportDlg.h"

#include "admin/groups/ContactFileIds.h"
#include "admin/groups/MemberFile.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

CLDAPUserExportDlg::CLDAPUserExportDlg(std::wstring domain,
                                       const std::vector<ContactRecord>& contacts, CWnd* parent)
    : CDialog(kFormContactExport, parent), m_domain(std::move(domain)), m_contacts(contacts) {}

bool CLDAPUserExportDlg::OnInitDialog() {
  for (size_t i = 0; i < kContactFieldCount; ++i)
    CheckDlgButton(kCtlContactColumns[i], i == 0 || m_options.columns[i]);
  CheckDlgButton(kCtlContactExportHeader, m_options.header);
  CheckDlgButton(kCtlContactExportUtf8, m_options.utf8);
  SetDlgItemText(kCtlContactExportPath, m_path);
  OnCommand(kCtlContactExportBrowse, [this] { OnBrowse(); });
  OnCommand(kCtlContactExportRun, [this] { OnExport(); });
  return true;
}

void CLDAPUserExportDlg::ReadControls() {
  m_path = GetDlgItemText(kCtlContactExportPath);
  m_options.columns[0] = true;
  for (size_t i = 1; i < kContactFieldCount; ++i)
    m_options.columns[i] = IsDlgButtonChecked(kCtlContactColumns[i]);
  m_options.header = IsDlgButtonChecked(kCtlContactExportHeader);
  m_options.utf8 = IsDlgButtonChecked(kCtlContactExportUtf8);
}

void CLDAPUserExportDlg::OnBrowse() {
  std::wstring filter = LoadStringRes(kStrContactExportFilter);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  if (std::optional<std::wstring> path =
          AskSaveFileName(L"", filter, ProposedContactFileName(m_domain)))
    SetDlgItemText(kCtlContactExportPath, *path);
}

void CLDAPUserExportDlg::OnExport() {
  ReadControls();
  if (m_path.empty()) {
    WarningBox(kStrContactExportEmpty);
    return;
  }
  ShowItem(kCtlContactExportStatus, true);
  EnableItem(kCtlContactExportRun, false);
  EnableItem(IDCANCEL, false);
  bool ok;
  {
    CWaitCursor wait;
    // written beside the target and renamed over it: a failure leaves an existing file
    ok = WriteFileReplacing(WideToUtf8(m_path), ContactFileBytes(m_options, m_contacts));
  }
  ShowItem(kCtlContactExportStatus, false);
  EnableItem(kCtlContactExportRun, true);
  EnableItem(IDCANCEL, true);
  if (!ok) {
    WarningBox(kStrContactExportFailed);
    return;
  }
  InfoBox(kStrContactExportSuccess);
  EndDialog(IDOK);
}
