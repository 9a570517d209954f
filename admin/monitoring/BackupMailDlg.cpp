#include "admin/monitoring/BackupMailDlg.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/Outcomes.h"
#include "admin/monitoring/BackupIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Pickers.h"
#include "admin/shell/SettingsTabView.h"
#include "admin/shell/ShellIds.h"

namespace {
using MA = MailArchiveSettings;

// The page's controls and the members they show.
struct MailField {
  int control;
  int MA::*flag = nullptr;
  std::wstring MA::*text = nullptr;
};
const MailField kFields[] = {
    {kCtlArcEnable, &MA::enable},         {kCtlArcLocal, &MA::local},
    {kCtlArcIncoming, &MA::incoming},     {kCtlArcOutgoing, &MA::outgoing},
    {kCtlArcRelayed, &MA::relayed},       {kCtlArcPrefix, &MA::prefix},
    {kCtlArcByUser, &MA::byUser},         {kCtlArcAutoClean, &MA::autoClean},
    {kCtlArcNotFilter, &MA::notFilter},   {kCtlArcLocalTo, nullptr, &MA::localTo},
    {kCtlArcIncomingTo, nullptr, &MA::incomingTo},
    {kCtlArcOutgoingTo, nullptr, &MA::outgoingTo},
    {kCtlArcRelayedTo, nullptr, &MA::relayedTo},
    {kCtlArcCleanMonths, nullptr, &MA::cleanMonths},
    {kCtlArcFolder, nullptr, &MA::archivePath},
};
const int kTargetEdits[] = {kCtlArcLocalTo, kCtlArcIncomingTo, kCtlArcOutgoingTo,
                            kCtlArcRelayedTo};
}  // namespace

bool ActiveIsSuperAdmin() {
  CChildFrame* f = ActiveChildFrame();
  return f && f->m_data.adminType == kSuperAdmin;
}

void ShowStoreDirectoryOptions() {
  CChildFrame* f = ActiveChildFrame();
  if (!f) return;
  f->SelectNode(kNodeSystemOptionsView);
  // the save question answered Cancel keeps the backup view
  if (f->CurrentNode() != kNodeSystemOptionsView) return;
  auto* options = dynamic_cast<CSettingsTabView*>(f->GetNodeView(kNodeSystemOptionsView));
  if (!options) return;
  options->SelectComboItem(options->Config().tabControl, 1);
  options->SetItemFocus(options->Config().tabControl);
}

CBackupMailDlg::CBackupMailDlg() : CSettingsPage(kFormBackupMail) {}

bool CBackupMailDlg::OnInitDialog() {
  for (int id : kTargetEdits) SetItemLimitText(id, 128);
  SetItemLimitText(kCtlArcCleanMonths, 4);
  UpdateData(false);
  UpdateControls();
  OnCommand(kCtlArcEnable, [this] { OnEnableArchiving(); });
  for (int id : {kCtlArcLocal, kCtlArcIncoming, kCtlArcOutgoing, kCtlArcRelayed,
                 kCtlArcNotFilter, kCtlArcPrefix, kCtlArcByUser})
    OnCommand(id, [this] { Modified(); });
  for (int id : {kCtlArcLocalTo, kCtlArcIncomingTo, kCtlArcOutgoingTo, kCtlArcRelayedTo,
                 kCtlArcCleanMonths})
    OnChange(id, [this] { Modified(); });
  OnCommand(kCtlArcToMailbox, [this] { OnArchiveToMailbox(); });
  OnCommand(kCtlArcToFolder, [this] { OnArchiveToFolder(); });
  OnCommand(kCtlArcAutoClean, [this] { OnAutoCleanup(); });
  OnCommand(kCtlArcChange, [] { ShowStoreDirectoryOptions(); });
  OnCommand(kCtlArcActionFor, [this] { OnActionFor(); });
  OnCommand(kCtlArcUpdate, [this] { OnUpdateIndex(); });
  SetKeySwallow([](unsigned vk) { return vk == 0x1B || vk == 0x0D; });
  return true;
}

void CBackupMailDlg::UpdateData(bool save) {
  if (!IsCreated()) return;
  for (const auto& f : kFields) {
    if (f.flag) {
      if (save)
        m_settings.*(f.flag) = IsDlgButtonChecked(f.control) ? 1 : 0;
      else
        CheckDlgButton(f.control, m_settings.*(f.flag) != 0);
    } else if (save) {
      if (f.control != kCtlArcFolder) m_settings.*(f.text) = GetDlgItemText(f.control);
    } else {
      SetDlgItemText(f.control, m_settings.*(f.text));
    }
  }
  if (save) {
    if (IsDlgButtonChecked(kCtlArcToFolder))
      m_settings.archiveTo = 1;
    else if (IsDlgButtonChecked(kCtlArcToMailbox))
      m_settings.archiveTo = 0;
  } else {
    CheckDlgButton(kCtlArcToMailbox, m_settings.archiveTo == 0);
    CheckDlgButton(kCtlArcToFolder, m_settings.archiveTo != 0);
  }
}

void CBackupMailDlg::UpdateControls() {
  if (!IsCreated()) return;
  for (const auto& e : MailArchiveEnabling(m_settings)) EnableItem(e.control, e.enabled);
}

void CBackupMailDlg::LoadFromXml(CXmlDB& doc) {
  if (!ActiveIsSuperAdmin()) ShowItem(kCtlArcChange, false);
  ReadMailArchive(doc, m_settings);
  UpdateData(false);
  UpdateControls();
}

std::wstring CBackupMailDlg::BuildXml() {
  UpdateData(true);
  return BuildMailArchive(m_settings);
}

SettingsCheck CBackupMailDlg::Validate() {
  BackupCheck c = CheckMailArchive(m_settings);
  return {c.message == 0, c.message, c.focus};
}

void CBackupMailDlg::OnEnableArchiving() {
  Modified();
  UpdateData(true);
  UpdateControls();
}

void CBackupMailDlg::OnArchiveToMailbox() {
  Modified();
  m_settings.archiveTo = 0;
  UpdateControls();
}

void CBackupMailDlg::OnArchiveToFolder() {
  Modified();
  m_settings.archiveTo = 1;
  m_settings.autoClean = IsDlgButtonChecked(kCtlArcAutoClean) ? 1 : 0;
  UpdateControls();
}

void CBackupMailDlg::OnAutoCleanup() {
  m_settings.autoClean = IsDlgButtonChecked(kCtlArcAutoClean) ? 1 : 0;
  EnableItem(kCtlArcCleanMonths, m_settings.autoClean != 0);
  Modified();
}

void CBackupMailDlg::OnActionFor() {
  std::wstring users = m_settings.actionUsers;
  bool exclude = m_settings.exclude != 0;
  if (!PickActionUsers(users, exclude)) return;
  if (users == m_settings.actionUsers && exclude == (m_settings.exclude != 0)) return;
  m_settings.actionUsers = users;
  m_settings.exclude = exclude ? 1 : 0;
  Modified();
}

void CBackupMailDlg::OnUpdateIndex() {
  std::string reply = SendCommand(115, 17);
  std::string refusal;
  switch (CheckRequestReply(reply, refusal)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); break;
    case ReplyState::NoResult: break;
    case ReplyState::Success: InfoBox(kStrIndexUpdated); break;
    case ReplyState::Refused: ErrorBox(kStrIndexFailed); break;
  }
}
