#pragma once
// "Greylisting" (node 27): whether greylisting runs, its three times, the daily hours it runs
// in, the two counters the server reports, and the button that opens the greylist sheet.
#include <cstdint>
#include <string>

#include "admin/antispam/SettingsFormView.h"

struct GreyListSettings {
  std::uint32_t enabled = 0;
  std::wstring rejectTime = L"2", cacheTime = L"6", retainTime = L"30";
  std::uint32_t startHour = 0, endHour = 0;
  std::uint32_t verifiedHosts = 0, waitingHosts = 0;  // read only
};

class CGreyListView : public CSettingsFormView<GreyListSettings> {
 public:
  CGreyListView();
  void OnGreylistButton();

 protected:
  void OnViewCreated() override;
  void OnRefreshed() override;
};
