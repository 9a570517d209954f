#include "admin/mailboxes/ExportUserDlg.h"

#include "admin/mailboxes/MailboxExport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/shell/CsvFile.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

CExportUserDlg::CExportUserDlg(CWnd* parent) : CDialog(kFormExportUser, parent) {}

bool CExportUserDlg::OnInitDialog() {
  SetItemLimitText(kCtlExportPath, 512);
  SetDlgItemText(kCtlExportPath, m_path);
  CheckDlgButton(kCtlExportUtf8, m_utf8);
  OnCommand(kCtlExportBrowse, [this] { OnBrowse(); });
  OnCommand(kCtlExportRun, [this] { OnExport(); });
  return true;
}

void CExportUserDlg::OnBrowse() {
  std::wstring filter = LoadStringRes(kStrMbxImportFilter);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  if (std::optional<std::wstring> path =
          AskSaveFileName(L"", filter, ProposedExportFileName(m_domain))) {
    m_path = *path;
    SetDlgItemText(kCtlExportPath, m_path);
  }
}

void CExportUserDlg::OnExport() {
  m_path = GetDlgItemText(kCtlExportPath);
  m_utf8 = IsDlgButtonChecked(kCtlExportUtf8);
  if (m_path.empty()) {
    WarningBox(kStrExportPathEmpty);
    return;
  }
  ShowItem(kCtlExportBusy, true);
  EnableItem(kCtlExportRun, false);
  EnableItem(IDCANCEL, false);
  bool ok;
  {
    CWaitCursor wait;
    static const std::vector<UserRecord> kNone;
    ok = WriteFileReplacing(WideToUtf8(m_path),
                            ExportFileBytes(m_rows ? *m_rows : kNone, m_domain, m_utf8));
  }
  ShowItem(kCtlExportBusy, false);
  EnableItem(kCtlExportRun, true);
  EnableItem(IDCANCEL, true);
  if (!ok) {
    // an existing file stays as it was
    WarningBox(kStrExportFailed);
    return;
  }
  InfoBox(kStrExportSuccess);
  EndDialog(IDOK);
}
