/*
 * Puts the administration program together and starts it. The two registration functions call the
 * areas' register functions, one with the forms and strings, the other with the navigation nodes
 * alone. The start-up function runs the full registration, connects the mailbox area's user picker
 * to the task dialogs, then passes a local application object to the main loop and returns its
 * result.
 */
#include "admin/AdminMain.h"

#include "admin/antispam/AntiVirusArea.h"
#include "admin/antispam/AntiVirusView.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/domains/DomainArea.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/LDAPUserView.h"
#include "admin/groups/PublicFolderView.h"
#include "admin/mailboxes/AliasView.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/rules/RuleArea.h"
#include "admin/security/ActionUsers.h"
#include "admin/security/SecurityArea.h"
#include "admin/shell/App.h"
#include "admin/shell/CaptionBar.h"
#include "admin/shell/Pickers.h"
#include "admin/system/SystemArea.h"
#include "admin/system/SystemView.h"
#include "admin/transfer/EtrnView.h"
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/SmtpParaView.h"
#include "admin/transfer/TransferArea.h"
#include "admin/transfer/WebmailView.h"

namespace {
// The task dialogs' action-users seam opens the mailbox area's "Select Users for Action".
class ActionUsersPicker : public CActionUsersDialog {
 public:
  // The base gets 0 because DoModal below takes the place of its own dialog run.
  ActionUsersPicker() : CActionUsersDialog(0) {}
  // The picker works on the base's m_users and m_exclude, so the caller finds the choice in this
  // object after IDOK.
  int DoModal() override { return PickActionUsers(m_users, m_exclude) ? IDOK : IDCANCEL; }
};
}  // namespace

void RegisterAdminAreas() {
  RegisterShellNodeViews();
  RegisterDomainArea();
  RegisterGroupArea();
  RegisterMailboxArea();
  RegisterSystemArea();
  RegisterMonitoringArea();
  RegisterSecurityArea();
  RegisterAntispamArea();
  RegisterSmtpArea();
  RegisterAntiVirusArea();
  RegisterRuleArea();
  RegisterTransferArea();
}

void RegisterAdminNodes() {
  RegisterShellNodeViews();
  RegisterDomainNodeViews();
  RegisterGroupNodeViews();
  RegisterPublicFolderViews();
  RegisterAddressBookViews();
  RegisterMailboxNodeViews();
  RegisterAliasNodeView();
  RegisterSystemNodeViews();
  RegisterMonitoringNodeViews();
  RegisterSecurityNodeViews();
  RegisterMailFilterNodeViews();
  RegisterAntispamSettingsNodeViews();
  RegisterBadGoodListNodeViews();
  RegisterQuarantineNodeViews();
  RegisterSmtpNodeViews();
  RegisterAntiVirusNodeViews();
  RegisterRuleNodeViews();
  RegisterWebmailNodeViews();
  RegisterEtrnNodeViews();
}

int RunAdmin(int argc, char** argv) {
  // Each area registers its views and resources before the first frame opens.
  RegisterAdminAreas();
  // Set before AfxWinMain, which returns only when the program ends. Each call of the factory
  // gives a new picker owned by the caller.
  SetActionUsersFactory([] { return std::make_unique<ActionUsersPicker>(); });
  CMailAdminApp app;
  return AfxWinMain(app, argc, argv);
}
