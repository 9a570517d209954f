/*
 * Lists the transfer nodes, applies their views through the shared tab view class, and types or
 * reads one box of the SMTP view. Both box functions go through the same helper, which shows the
 * node and refreshes the view first.
 */
#include "SettingsViews.h"

#include "admin/shell/ChildFrame.h"
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/SmtpIds.h"
#include "admin/transfer/SmtpParaView.h"
#include "admin/transfer/TransferArea.h"
#include "admin/transfer/WebmailIds.h"
#include "admin/transfer/WebmailView.h"

std::vector<SettingsViewNode> TransferSettingsNodes() {
  return {{kNodeSmtpSetup, "SMTP"}, {kNodeWebmail, "webmail"}};
}

bool ApplyTransferView(CWnd* view, bool& applied) {
  return TryApply<CSettingsTabView>(view, applied);
}

namespace {
// Null stands for a missing view, another class or a refused refresh, so callers need one check.
CSmtpParaView* Smtp(CChildFrame& f) {
  f.ShowNode(kNodeSmtpSetup);
  auto* v = dynamic_cast<CSmtpParaView*>(f.GetNodeView(kNodeSmtpSetup));
  return v && v->Refresh() ? v : nullptr;
}
}  // namespace

bool ApplySmtpMaxRecipients(CChildFrame& f, const wchar_t* value) {
  CSmtpParaView* v = Smtp(f);
  if (!v) return false;
  // Typed after the refresh, which would otherwise load the stored value over it.
  v->BasicPage().TypeItemText(kCtlSmtpMaxRcpt, value);
  return v->Apply();
}

bool ReadSmtpMaxRecipients(CChildFrame& f, std::wstring& value) {
  CSmtpParaView* v = Smtp(f);
  if (!v) return false;
  value = v->BasicPage().GetDlgItemText(kCtlSmtpMaxRcpt);
  return true;
}
