#pragma once
// "Anti-Virus Setup": the anti-virus settings (read and written as one block) on three
// tabs, scanning, the attachment filter and the notifications.
#include <memory>

#include "admin/antispam/AntiVirusPages.h"
#include "admin/shell/SettingsTabView.h"

class CAntiVirusView : public CSettingsTabView {
 public:
  CAntiVirusView();
  ~CAntiVirusView() override;

  CVirusListPage& ScanPage() const { return *m_scan; }
  CVirusAttachPage& AttachPage() const { return *m_attach; }
  CVirusParaPage& NotifyPage() const { return *m_notify; }

  // The request text of an operation of module 125.
  std::wstring MakeCommand(unsigned module, unsigned operation);

 private:
  std::unique_ptr<CVirusListPage> m_scan;
  std::unique_ptr<CVirusAttachPage> m_attach;
  std::unique_ptr<CVirusParaPage> m_notify;
  std::unique_ptr<CFilterListPart> m_filterList;
};

void RegisterAntiVirusNodeViews();
