#include "admin/antispam/AntiVirusView.h"

#include "admin/antispam/AntiVirusIds.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

namespace {
constexpr int kModuleAntiVirus = 125;
}

CAntiVirusView::CAntiVirusView()
    : CSettingsTabView(kFormAntiVirus),
      m_scan(std::make_unique<CVirusListPage>()),
      m_attach(std::make_unique<CVirusAttachPage>()),
      m_notify(std::make_unique<CVirusParaPage>()),
      m_filterList(std::make_unique<CFilterListPart>(*m_attach)) {
  SettingsTabConfig c;
  c.module = kModuleAntiVirus;
  c.tabControl = kCtlAvTab;
  c.tabs = {{kStrAvTabEngine, m_scan.get()},
            {kStrAvTabAttach, m_attach.get()},
            {kStrAvTabAction, m_notify.get()}};
  c.loadOrder = {m_scan.get(), m_attach.get(), m_notify.get()};
  // the pattern list stands before the settings block, as its sibling
  c.layout = {{L"", m_filterList.get()},
              {L"<antivirussetup>\r\n"},
              {L"", m_scan.get()},
              {L"", m_attach.get()},
              {L"", m_notify.get()},
              {L"</antivirussetup>\r\n"}};
  c.checks = {m_scan.get()};
  Configure(std::move(c));
}
CAntiVirusView::~CAntiVirusView() = default;

std::wstring CAntiVirusView::MakeCommand(unsigned module, unsigned operation) {
  std::wstring text;
  BuildRequest(int(module), int(operation), text);
  return text;
}

void RegisterAntiVirusNodeViews() {
  RegisterNode<CAntiVirusView>({kNodeAntiVirus,
                                kStrNodeAntiVirus,
                                kNodeSystemSetup,
                                kFormAntiVirus,
                                NodeKind::Settings,
                                {L"sys_virus"}});
}
