/*
 * Lists the system nodes and the service list node, applies the system views, and registers the
 * areas of the whole settings test, the transfer and antispam ones included. Registration has to
 * come before a node of those areas is shown.
 */
#include "SettingsViews.h"

#include "admin/antispam/AntiVirusArea.h"
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntiVirusIds.h"
#include "admin/antispam/AntiVirusView.h"
#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/monitoring/ServiceView.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/AiAssistantView.h"
#include "admin/system/ProxyIds.h"
#include "admin/system/ProxyView.h"
#include "admin/system/SystemArea.h"
#include "admin/system/SystemIds.h"
#include "admin/system/SystemView.h"
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/TransferArea.h"

std::vector<SettingsViewNode> SystemSettingsNodes() {
  return {{kNodeSystemOptions, "System Options"}, {kNodeInternet, "Internet"},
          {kNodeAiSetup, "AI"},                   {kNodeAntiVirus, "anti-virus"},
          {kNodeBackup, "backup"}};
}

// Returns whether a class matched, not whether Apply succeeded; that result is in applied. A null
// view fails the casts and gives false.
bool ApplySystemView(CWnd* view, bool& applied) {
  return TryApply<CSettingsTabView>(view, applied) || TryApply<CInternetParaView>(view, applied) ||
         TryApply<CAISetupView>(view, applied);
}

void RegisterSettingsViewAreas() {
  RegisterSmtpArea();
  RegisterTransferArea();
  RegisterSystemArea();
  RegisterAntispamArea();
  RegisterAntiVirusArea();
  RegisterMonitoringArea();
}

std::vector<SettingsViewNode> ListViewNodes() { return {{kNodeServices, "services"}}; }

// The -1 keeps a view of another class apart from a service list that is merely empty, which gives
// 0.
int ListViewRows(CWnd* view) {
  auto* v = dynamic_cast<CSystemServiceView*>(view);
  return v ? v->List().GetItemCount() : -1;
}
