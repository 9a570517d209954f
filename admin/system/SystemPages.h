#pragma once
// The pages of the system options view. Each page's model is its record; its table says
// which control shows a member and how the member travels.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsListEditor.h"
#include "admin/shell/SettingsPage.h"

// ADMIN Options: "<adminoption>"
struct AdminOptionModel {
  std::uint32_t sessionMinutes = 30;
  std::uint32_t twiceAuth = 0;
  std::uint32_t interval = 1;  // index of "5" ... "30"
  std::wstring authFailed = L"5", blockTime = L"15";
};
class CSystemParaPage12Dlg : public CModelSettingsPage<AdminOptionModel> {
 public:
  CSystemParaPage12Dlg();
};

// IPv6: "<advanced>" "<ipv6>"
struct Ipv6Model {
  std::uint32_t enable = 0, ipv6First = 0;
};
class CSystemParaPage10Dlg : public CModelSettingsPage<Ipv6Model> {
 public:
  CSystemParaPage10Dlg();
  bool m_changed = false;  // a box was clicked since the last load: restart notice
 protected:
  void OnLoaded() override { m_changed = false; }
  void OnFieldChanged(int) override { m_changed = true; }
};

// HTTP Options: "<httpoption>"
struct HttpOptionModel {
  std::uint32_t fastCgi = 1, phpCache = 0, forceHttps = 0, allowHost = 0;
  std::wstring maxUpload = L"250", adminDir = L"admin";
  std::vector<std::wstring> hosts;
};
class CSystemParaPage8Dlg : public CModelSettingsPage<HttpOptionModel> {
 public:
  CSystemParaPage8Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  SettingsCheck Validate() override;
  CStringListEditor& Hosts() { return m_hosts; }
  bool m_restart = false;  // an option changed since the last load: restart notice
 protected:
  bool OnInitDialog() override;
  void OnLoaded() override;
  bool OnReadBack() override;
  void OnFieldChanged(int) override { m_restart = true; }

 private:
  CStringListEditor m_hosts;
};

// System Reports: "<advanced>" "<report>"
struct ReportModel {
  std::wstring address;
  std::uint32_t archive = 0, del = 0, usedSpace = 0, usage = 0, usageLimit = 0, unused = 0,
                mailStat = 0, autoForward = 0, diskSpace = 0, queue = 0, queueLimit = 1;
};
class CSystemParaPage9Dlg : public CModelSettingsPage<ReportModel> {
 public:
  CSystemParaPage9Dlg();
  SettingsCheck Validate() override;
};

// System Signature: "<advanced>" "<signature>" (older servers: "<webmail>")
struct SignatureModel {
  std::wstring text;
  std::uint32_t html = 0, client = 0;
};
class CSystemParaPage3Dlg : public CModelSettingsPage<SignatureModel> {
 public:
  CSystemParaPage3Dlg();

 protected:
  bool OnInitDialog() override;
  bool OnReadBack() override;
};

