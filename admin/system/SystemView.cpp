#include "admin/system/SystemView.h"

#include <cwctype>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/system/AiAssistantIds.h"
#include "admin/system/AiAssistantView.h"
#include "admin/system/ProxyIds.h"
#include "admin/system/ProxyView.h"
#include "admin/system/SystemIds.h"

namespace {
constexpr int kModuleSystem = 118;

bool IsLocalHost(const std::wstring& host) {
  if (host == L"127.0.0.1") return true;
  if (host.size() != 9) return false;
  const wchar_t* local = L"localhost";
  for (size_t i = 0; i < 9; ++i)
    if (std::towlower(wint_t(host[i])) != wint_t(local[i])) return false;
  return true;
}
}  // namespace

CSystemParaView::CSystemParaView() : CSettingsTabView(kFormSystemPara) {
  m_pages[0] = std::make_unique<CSystemParaPage1Dlg>();
  m_pages[1] = std::make_unique<CSystemParaPage2Dlg>();
  m_pages[2] = std::make_unique<CSystemParaPage3Dlg>();
  m_pages[3] = std::make_unique<CSystemParaPage4Dlg>();
  m_pages[4] = std::make_unique<CSystemParaPage5Dlg>();
  m_pages[5] = std::make_unique<CSystemParaPage6Dlg>();
  m_pages[6] = std::make_unique<CSystemParaPage7Dlg>();
  m_pages[7] = std::make_unique<CSystemParaPage8Dlg>();
  m_pages[8] = std::make_unique<CSystemParaPage9Dlg>();
  m_pages[9] = std::make_unique<CSystemParaPage10Dlg>();
  m_pages[10] = std::make_unique<CSystemParaPage11Dlg>();
  m_pages[11] = std::make_unique<CSystemParaPage12Dlg>();
  Build();
}
CSystemParaView::~CSystemParaView() = default;

void CSystemParaView::ReplacePage(int number, std::unique_ptr<CSettingsPage> page) {
  m_pages[size_t(number - 1)] = std::move(page);
  Build();
}

void CSystemParaView::Build() {
  auto p = [this](int n) { return m_pages[size_t(n - 1)].get(); };
  SettingsTabConfig c;
  c.module = kModuleSystem;
  c.tabControl = kCtlSysTab;
  c.tabs = {{kStrTabBasic, p(1)},  {kStrTabStore, p(2)},     {kStrTabIpv6, p(10)},
            {kStrTabDns, p(4)},    {kStrTabReports, p(9)},   {kStrTabSignature, p(3)},
            {kStrTabFtp, p(6)},    {kStrTabHttp, p(8)},      {kStrTabLdap, p(5)},
            {kStrTabAdmin, p(12)}, {kStrTabDatabase, p(11)}, {kStrTabSync, p(7)}};
  for (int n = 1; n <= 12; ++n) c.loadOrder.push_back(p(n));
  c.layout.push_back({L"<advanced>\r\n"});
  for (int n : {1, 2, 3, 4, 7, 9, 10}) c.layout.push_back({L"", p(n)});
  c.layout.push_back({L"</advanced>\r\n"});
  for (int n : {5, 6, 8, 11, 12}) c.layout.push_back({L"", p(n)});
  for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 11}) c.checks.push_back(p(n));
  auto* ipv6 = dynamic_cast<CSystemParaPage10Dlg*>(p(10));
  auto* http = dynamic_cast<CSystemParaPage8Dlg*>(p(8));
  auto* ldap = dynamic_cast<ISystemRestartFlag*>(p(5));
  auto* db = dynamic_cast<ISystemRestartFlag*>(p(11));
  c.gates = {
      {[db] { return db && db->ImportRequired(); }, kStrImportFirst, MessageIcon::Information}};
  c.notices = {
      {[ipv6] { return ipv6 && ipv6->m_changed; }, [ipv6] { ipv6->m_changed = false; },
       kStrRestartIpv6},
      {[ldap] { return ldap && ldap->RestartFlag(); }, [ldap] { ldap->RestartFlag() = false; },
       kStrRestartLdap},
      {[http] { return http && http->m_restart; }, [http] { http->m_restart = false; },
       kStrRestartHttp},
      {[db] { return db && db->RestartFlag(); }, [db] { db->RestartFlag() = false; },
       kStrRestartDb},
  };
  c.afterRefresh = [this] {
    CChildFrame* f = ActiveChildFrame();
    m_localServer = f && IsLocalHost(f->m_data.host);
    if (auto* store = dynamic_cast<CSystemParaPage2Dlg*>(m_pages[1].get()))
      store->m_localServer = m_localServer;
  };
  Configure(std::move(c));
}

void RegisterSystemNodeViews() {
  RegisterNode<CSystemParaView>({kNodeSystemOptions,
                                 kStrNodeSystemOptions,
                                 kNodeAdvanced,
                                 kFormSystemPara,
                                 NodeKind::Settings,
                                 {L"sys_para"}});
  RegisterNode<CInternetParaView>({kNodeInternet,
                                   kStrNodeInternet,
                                   kNodeAdvanced,
                                   kFormInternetPara,
                                   NodeKind::Settings,
                                   {L"sys_internet"}});
  RegisterNode<CAISetupView>({kNodeAiSetup,
                              kStrNodeAiSetup,
                              kNodeSystemSetup,
                              kFormAiSetup,
                              NodeKind::Settings,
                              {L"sys_aisetup"}});
}
