#pragma once
// "Backup ", the second page of the backup view: what a backup holds, automatic backups and
// their cleanup, the server's backup folder and files; backs up now, restores or deletes a file.
#include <string>

#include "admin/monitoring/BackupSettings.h"
#include "admin/shell/SettingsPage.h"
#include "platform/ui/Controls.h"

class CBackupDataDlg : public CSettingsPage {
 public:
  CBackupDataDlg();
  void LoadFromXml(CXmlDB& doc) override;
  // The "<databackup>" block of what the page shows.
  std::wstring BuildXml();
  bool BuildXml(std::wstring& out) override {
    out += BuildXml();
    return true;
  }
  bool ReadBack() override {
    UpdateData(true);
    return true;
  }
  SettingsCheck Validate() override;

  void UpdateData(bool save);
  void FillFileList();
  void OnBackup();
  void OnRestore() { RestoreOrDelete(false); }
  void OnDelete() { RestoreOrDelete(true); }
  void OnAutoBackup();
  void OnAutoCleanup();
  // Escape is swallowed; Enter presses Backup, Restore or Delete when one of them has the
  // focus and is swallowed elsewhere. True for a key the page took.
  bool PreTranslateMessage(const MSG& msg);

  DataBackupSettings& Settings() { return m_settings; }
  CListCtrl& Files() { return m_files; }

 protected:
  bool OnInitDialog() override;

 private:
  void RestoreOrDelete(bool remove);
  void ApplyEnabling();
  DataBackupSettings m_settings;
  CListCtrl m_files;
};
