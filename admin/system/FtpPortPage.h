#pragma once
// FTP Options: "<ftpoption>", the passive data address and port range of FTP and of FTPS.
#include <cstdint>
#include <string>

#include "admin/shell/SettingsPage.h"

struct FtpPortModel {
  std::wstring ftpIp = L"0.0.0.0";
  std::uint32_t ftpMin = 6010, ftpMax = 6020;
  std::wstring ftpsIp = L"0.0.0.0";
  std::uint32_t ftpsMin = 6980, ftpsMax = 6989;
};

class CSystemParaPage6Dlg : public CModelSettingsPage<FtpPortModel> {
 public:
  CSystemParaPage6Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  SettingsCheck Validate() override;

  // Older servers announce one data port per service ("ftpdataport", "ftpssldataport"):
  // a missing range then ends at that port and starts ten below it. Applied after every
  // child of the block, as the elements come.
  static void ApplySinglePortFallback(FtpPortModel& m, std::uint32_t ftpPort,
                                      std::uint32_t ftpsPort);

 protected:
  bool OnReadBack() override;
};
