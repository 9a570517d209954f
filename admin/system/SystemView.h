#pragma once
// "System Options": the system parameters (command 11813 read, 11814 write) on twelve tabs.
#include <memory>

#include "admin/shell/SettingsTabView.h"
#include "admin/system/BasicPage.h"
#include "admin/system/DnsPage.h"
#include "admin/system/StorePage.h"
#include "admin/system/SystemPages.h"
#include "admin/system/SystemRestartFlag.h"
#include "admin/system/DatabasePage.h"
#include "admin/system/DirectoryPage.h"
#include "admin/system/FtpPortPage.h"
#include "admin/system/SyncPage.h"

class CSystemParaView : public CSettingsTabView {
 public:
  CSystemParaView();
  ~CSystemParaView() override;

  // Pages by their number (1 to 12).
  CSettingsPage& Page(int number) const { return *m_pages[size_t(number - 1)]; }
  CSystemParaPage3Dlg& SignaturePage() const { return static_cast<CSystemParaPage3Dlg&>(Page(3)); }
  CSystemParaPage1Dlg& BasicPage() const { return static_cast<CSystemParaPage1Dlg&>(Page(1)); }
  CSystemParaPage2Dlg& StorePage() const { return static_cast<CSystemParaPage2Dlg&>(Page(2)); }
  CSystemParaPage4Dlg& DnsPage() const { return static_cast<CSystemParaPage4Dlg&>(Page(4)); }
  CSystemParaPage8Dlg& HttpPage() const { return static_cast<CSystemParaPage8Dlg&>(Page(8)); }
  CSystemParaPage9Dlg& ReportPage() const { return static_cast<CSystemParaPage9Dlg&>(Page(9)); }
  CSystemParaPage10Dlg& Ipv6Page() const { return static_cast<CSystemParaPage10Dlg&>(Page(10)); }
  CSystemParaPage5Dlg& DirectoryPage() const { return static_cast<CSystemParaPage5Dlg&>(Page(5)); }
  CSystemParaPage6Dlg& FtpPortPage() const { return static_cast<CSystemParaPage6Dlg&>(Page(6)); }
  CSystemParaPage11Dlg& DatabasePage() const { return static_cast<CSystemParaPage11Dlg&>(Page(11)); }
  CSystemParaPage7Dlg& SyncPage() const { return static_cast<CSystemParaPage7Dlg&>(Page(7)); }
  CSystemParaPage12Dlg& AdminPage() const { return static_cast<CSystemParaPage12Dlg&>(Page(12)); }

  // Whether the server of this connection runs on this machine (for the storage page).
  bool m_localServer = false;

  // Replaces a page before the window is made (tests put their own page in a tab's place).
  void ReplacePage(int number, std::unique_ptr<CSettingsPage> page);

 private:
  void Build();
  std::unique_ptr<CSettingsPage> m_pages[12];
};

void RegisterSystemNodeViews();
