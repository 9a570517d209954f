#pragma once
// "Online Spam Library" (node 30): the online update and "Help improve spam filtering"
// switches, with the library version and the last check, which only the server changes.
#include <cstdint>
#include <string>

#include "admin/antispam/SettingsFormView.h"

struct OnlineFilterSettings {
  std::uint32_t enable = 0, improve = 0;
  std::wstring version;   // never sent
  std::wstring lastTime;  // seconds as read, sent back as read
};

class COnlineFilterView : public CSettingsFormView<OnlineFilterSettings> {
 public:
  COnlineFilterView();

 protected:
  void OnRefreshed() override;
};
