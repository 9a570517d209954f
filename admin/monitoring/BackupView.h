#pragma once
// "System Backup" (node 21): the mail archiving and the data backup settings on two tabs,
// read with one settings request and written with one settings write.
#include <string>

#include "admin/monitoring/BackupDataDlg.h"
#include "admin/monitoring/BackupMailDlg.h"
#include "admin/shell/SettingsTabView.h"

class CSystemBackupView : public CSettingsTabView {
 public:
  CSystemBackupView();
  // The request text of an operation of the backup module; the write carries both blocks,
  // mail archiving first.
  std::wstring MakeCommand(int module, int operation);
  void SelectPage(CSettingsPage* page) { ShowPage(page); }
  void OnTabSelChange() { OnSelchangeTab(); }

  CBackupMailDlg& MailPage() { return m_mail; }
  CBackupDataDlg& DataPage() { return m_data; }

 private:
  CBackupMailDlg m_mail;
  CBackupDataDlg m_data;
};

void RegisterBackupForms();
void RegisterBackupNodeViews();
