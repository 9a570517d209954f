#include "admin/domains/DomainArea.h"
#include "admin/groups/GroupArea.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/security/SecurityArea.h"
#include "admin/shell/App.h"
#include "admin/system/SystemArea.h"

int main(int argc, char** argv) {
  // Each area registers its views and resources before the first frame opens.
  RegisterDomainArea();
  RegisterGroupArea();
  RegisterMailboxArea();
  RegisterSystemArea();
  RegisterMonitoringArea();
  RegisterSecurityArea();
  CMailAdminApp app;
  return AfxWinMain(app, argc, argv);
}
