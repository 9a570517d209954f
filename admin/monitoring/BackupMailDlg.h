#pragma once
// "Archiving", the first page of the backup view: which mails the server archives, to
// mailboxes or to the archive folder, for which users; and the rebuilding of the archive index.
#include <string>

#include "admin/monitoring/BackupSettings.h"
#include "admin/shell/SettingsPage.h"

class CBackupMailDlg : public CSettingsPage {
 public:
  CBackupMailDlg();
  void LoadFromXml(CXmlDB& doc) override;
  // The "<mailbackup>" block of what the page shows.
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
  void UpdateControls();
  void OnEnableArchiving();
  void OnArchiveToMailbox();
  void OnArchiveToFolder();
  void OnAutoCleanup();
  void OnActionFor();
  void OnUpdateIndex();

  MailArchiveSettings& Settings() { return m_settings; }

 protected:
  bool OnInitDialog() override;

 private:
  MailArchiveSettings m_settings;
};

// Whether the active connection is a super administrator's (only they see "Change").
bool ActiveIsSuperAdmin();
// "Change" on both backup pages: the connection's "System Options" at its "Store Directory"
// tab, after the save question of the backup view; nothing moves when it is answered Cancel.
void ShowStoreDirectoryOptions();
