#include "admin/security/ChgPasswdView.h"

#include "admin/connection/ResultMessage.h"
#include "admin/connection/SecurityRequests.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"

CChgPasswdView::CChgPasswdView() : CFormView(kFormChangePassword) {
  for (int id : {kCtlOldPassword, kCtlNewPassword, kCtlConfirmPassword})
    OnChange(id, [this] { OnEdited(); });
  OnCommand(kCtlApply, [this] { OnApply(); });
  OnCommand(kCtlReset, [this] { Refresh(); });
}

void CChgPasswdView::OnInitialUpdate() {
  for (int id : {kCtlOldPassword, kCtlNewPassword, kCtlConfirmPassword})
    SetItemLimitText(id, kAdminPasswordChars);
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
}

void CChgPasswdView::OnEdited() {
  if (m_clearing) return;
  EnableItem(kCtlApply, true);
  EnableItem(kCtlReset, true);
}

bool CChgPasswdView::Refresh() {
  m_old.clear();
  m_new.clear();
  m_confirm.clear();
  m_clearing = true;
  for (int id : {kCtlOldPassword, kCtlNewPassword, kCtlConfirmPassword}) SetDlgItemText(id, L"");
  m_clearing = false;
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  return true;
}

void CChgPasswdView::OnApply() { Apply(); }

bool CChgPasswdView::Apply() {
  m_old = GetDlgItemText(kCtlOldPassword);
  m_new = GetDlgItemText(kCtlNewPassword);
  m_confirm = GetDlgItemText(kCtlConfirmPassword);
  int refusal = 0;
  if (m_old.empty())
    refusal = kStrOldPasswordEmpty;
  else if (m_new.empty())
    refusal = kStrNewPasswordEmpty;
  else if (m_confirm.empty())
    refusal = kStrConfirmPasswordEmpty;
  else if (m_new != m_confirm)
    refusal = kStrPasswordMismatch;
  if (refusal) {
    WarningBox(refusal);
    return false;
  }
  const CChildFrame* f = FrameForView(this);
  if (!f || f->m_data.user.empty()) {
    ErrorBox(kStrChangePasswordFailed);
    return false;
  }
  std::string result;
  switch (ChangeOwnPassword(result, f->m_data.user, m_old, m_new)) {
    case kTextSuccess:
      InfoBox(kStrChangePasswordDone);
      Refresh();
      return true;
    case kTextNoReply: ErrorBox(kStrNoResponse); return false;
    default: ShowResultMessage(result); return false;
  }
}
