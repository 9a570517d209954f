#pragma once
// Basic Parameters: "<advanced>" "<parameter>", "<logoption>" and "<pwdcheck>", the two
// language lists of the reply, the whitelists and the auto-shield list.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/SettingsPage.h"

struct BasicParaModel {
  std::wstring hostId, greeting;
  std::wstring tplLanguage = L"en", logLanguage = L"en";
  std::vector<std::wstring> tplCodes{L"en"}, tplNames{L"English"};
  std::vector<std::wstring> logCodes{L"en"}, logNames{L"English"};
  // log options
  std::uint32_t level = 1;  // 0 Notice, 1 Information, 2 Debug
  std::uint32_t history = 30;
  std::uint32_t rotate = 0;
  std::uint32_t logSize = 1u << 20;  // bytes
  std::uint32_t flush = 0;
  // detection
  std::uint32_t enable = 1;
  std::uint32_t interval = 1;  // index of "5" ... "30"
  std::wstring ipTimes = L"10", userTimes = L"15", smtpTimes = L"100", smtpRcpts = L"500",
               sameSubject = L"50", blockTime = L"60";
  std::uint32_t checkIpGeo = 0, report = 0, firewall = 0;
  std::wstring allowedIpGeo;
  std::wstring ipList, userList, ipGeoList, hostnameList;
};

class CSystemParaPage1Dlg : public CModelSettingsPage<BasicParaModel> {
 public:
  CSystemParaPage1Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  SettingsCheck Validate() override { return {}; }

  void ApplySizeUnit();
  void OnRotateLog();
  void OnEnableDetection();
  void OnSizeUnitChanged();
  void OnBlockedList();
  void OnWhiteList();

 protected:
  bool OnInitDialog() override;
  void OnLoaded() override;
  bool OnReadBack() override;
};
