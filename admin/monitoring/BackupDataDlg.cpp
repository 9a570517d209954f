#include "admin/monitoring/BackupDataDlg.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupMailDlg.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"

namespace {
constexpr int kHours = 24;
}

CBackupDataDlg::CBackupDataDlg() : CSettingsPage(kFormBackupData), m_files(*this, kCtlBakFiles) {}

bool CBackupDataDlg::OnInitDialog() {
  SetItemLimitText(kCtlBakInterval, 3);
  SetItemLimitText(kCtlBakCleanDays, 3);
  for (int h = 0; h < kHours; ++h) ComboAddString(kCtlBakHour, std::to_wstring(h) + L":00");
  m_files.SetSingleSelection(true);
  m_files.InsertColumn(0, LoadStringRes(kStrColFilename), LVCFMT_LEFT, 150);
  m_files.InsertColumn(1, LoadStringRes(kStrColModifyTime), LVCFMT_LEFT, 120);
  UpdateData(false);
  for (int id : {kCtlBakTypeConfig, kCtlBakTypeAll}) OnCommand(id, [this] { Modified(); });
  for (int id : {kCtlBakInterval, kCtlBakCleanDays}) OnChange(id, [this] { Modified(); });
  OnSelChange(kCtlBakHour, [this] { Modified(); });
  OnCommand(kCtlBakAuto, [this] { OnAutoBackup(); });
  OnCommand(kCtlBakAutoClean, [this] { OnAutoCleanup(); });
  OnCommand(kCtlBakBackup, [this] { OnBackup(); });
  OnCommand(kCtlBakRestore, [this] { OnRestore(); });
  OnCommand(kCtlBakDelete, [this] { OnDelete(); });
  OnCommand(kCtlBakChange, [] { ShowStoreDirectoryOptions(); });
  SetMessageFilter([this](const MSG& msg) { return PreTranslateMessage(msg); });
  return true;
}

bool CBackupDataDlg::PreTranslateMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == 0x1B) return true;
  // Enter on a button presses it before this filter sees the key; elsewhere it does nothing
  return msg.wParam == 0x0D;
}

void CBackupDataDlg::ApplyEnabling() {
  for (const auto& e : DataBackupEnabling(m_settings)) EnableItem(e.control, e.enabled);
}

void CBackupDataDlg::UpdateData(bool save) {
  if (!IsCreated()) return;
  DataBackupSettings& d = m_settings;
  if (save) {
    d.autoBackup = IsDlgButtonChecked(kCtlBakAuto) ? 1 : 0;
    d.autoClean = IsDlgButtonChecked(kCtlBakAutoClean) ? 1 : 0;
    d.interval = GetDlgItemText(kCtlBakInterval);
    d.cleanDays = GetDlgItemText(kCtlBakCleanDays);
    if (IsDlgButtonChecked(kCtlBakTypeAll))
      d.type = 1;
    else if (IsDlgButtonChecked(kCtlBakTypeConfig))
      d.type = 0;
    // no selection (an hour outside the list) keeps the hour last read
    if (int sel = ComboGetCurSel(kCtlBakHour); sel >= 0) d.hour = sel;
    return;
  }
  CheckDlgButton(kCtlBakAuto, d.autoBackup != 0);
  CheckDlgButton(kCtlBakAutoClean, d.autoClean != 0);
  SetDlgItemText(kCtlBakInterval, d.interval);
  SetDlgItemText(kCtlBakCleanDays, d.cleanDays);
  SetDlgItemText(kCtlBakFolder, d.folder);
  CheckDlgButton(kCtlBakTypeConfig, d.type == 0);
  CheckDlgButton(kCtlBakTypeAll, d.type != 0);
  const int hour = d.hour;
  ComboSetCurSel(kCtlBakHour, hour >= 0 && hour < kHours ? hour : -1);
  d.hour = hour;  // the list's selection change must not replace it
  ApplyEnabling();
}

void CBackupDataDlg::LoadFromXml(CXmlDB& doc) {
  if (!ActiveIsSuperAdmin()) ShowItem(kCtlBakChange, false);
  std::vector<std::string> tags;
  ReadDataBackup(doc, m_settings, &tags);
  if (std::find_if(tags.begin(), tags.end(), [](const std::string& t) {
        return t == "filelist" || t == "backupfilelist";
      }) != tags.end())
    FillFileList();
  UpdateData(false);
}

void CBackupDataDlg::FillFileList() {
  if (!IsCreated()) return;
  m_files.DeleteAllItems();
  std::vector<BackupFileRow> rows = ParseBackupFileList(m_settings.fileList);
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = m_files.InsertItem(int(i), rows[i].name);
    m_files.SetItemText(row, 1, rows[i].time);
  }
}

std::wstring CBackupDataDlg::BuildXml() {
  UpdateData(true);
  return BuildDataBackup(m_settings);
}

SettingsCheck CBackupDataDlg::Validate() {
  BackupCheck c = CheckDataBackup(m_settings);
  return {c.message == 0, c.message, c.focus};
}

void CBackupDataDlg::OnAutoBackup() {
  m_settings.autoBackup = IsDlgButtonChecked(kCtlBakAuto) ? 1 : 0;
  ApplyEnabling();
  Modified();
}

void CBackupDataDlg::OnAutoCleanup() {
  m_settings.autoClean = IsDlgButtonChecked(kCtlBakAutoClean) ? 1 : 0;
  ApplyEnabling();
  Modified();
}

void CBackupDataDlg::OnBackup() {
  UpdateData(true);
  std::string reply = SendCommand(115, 10, BackupNowBody(m_settings.type));
  std::string refusal;
  switch (CheckRequestReply(reply, refusal)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); return;
    case ReplyState::NoResult: return;
    case ReplyState::Refused: ErrorBox(kStrBackupFailed); return;
    case ReplyState::Success: break;
  }
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  if (doc.FindElem("protocol") && doc.FindChildElem("filelist")) {
    m_settings.fileList = AnsiToWide(doc.GetChildData());
    FillFileList();
  }
  InfoBox(kStrBackupDone);
}

void CBackupDataDlg::RestoreOrDelete(bool remove) {
  std::vector<int> rows = m_files.GetSelectedRows();
  const std::wstring name = rows.size() == 1 ? m_files.GetItemText(rows.front(), 0) : L"";
  if (name.empty()) {
    InfoBox(kStrSelectBackupFile);
    return;
  }
  std::string reply = SendCommand(115, remove ? 11 : 12, BackupFileBody(name));
  std::string refusal;
  switch (CheckRequestReply(reply, refusal)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); return;
    case ReplyState::NoResult: return;
    case ReplyState::Refused: ErrorBox(remove ? kStrDeleteFailed : kStrRestoreFailed); return;
    case ReplyState::Success: break;
  }
  if (remove) {
    m_files.DeleteItem(rows.front());
    InfoBox(kStrDeleteDone);
  } else {
    InfoBox(kStrRestoreDone);
  }
}
