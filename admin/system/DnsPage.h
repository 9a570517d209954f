#pragma once
// DNS Setup: "<advanced>" "<dnssetup>", the cache total of the reply, Clear (14216) and the
// cache viewer.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsListEditor.h"
#include "admin/shell/SettingsPage.h"

struct DnsSetupModel {
  std::uint32_t dnsType = 0;  // 0 the server machine's own settings, 1 the servers below
  std::wstring primary, second;
  std::uint32_t lookupRoot = 1;
  std::vector<std::wstring> rootDns{L"a.root-servers.net", L"b.root-servers.net"};
  std::wstring total = L"0";
  std::wstring dnsIp;  // the wire form of the two servers
};

class CSystemParaPage4Dlg : public CModelSettingsPage<DnsSetupModel> {
 public:
  CSystemParaPage4Dlg();
  SettingsCheck Validate() override;
  void OnClear();
  void OnList();

 protected:
  bool OnInitDialog() override;
  void OnLoaded() override;
  bool OnReadBack() override;

 private:
  CStringListEditor m_roots;
};
