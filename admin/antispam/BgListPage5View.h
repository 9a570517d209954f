#pragma once
// "Auto Block", the fifth tab of the bad and good list view: the statistical interval, the
// rejections after which a client is blocked, the block time, the firewall switch, and the
// button that opens the list of auto-blocked addresses.
#include <string>

#include "admin/shell/SettingsPage.h"
#include "shared/markup/XmlDB.h"

struct AutoBlockSettings {
  std::wstring interval = L"10", rejections = L"10", blockTime = L"30";
  int firewall = 0;
};

class CBgListPage5View : public CSettingsPage {
 public:
  CBgListPage5View();

  void LoadFromXml(CXmlDB& doc) override { LoadFromReply(doc); }
  bool BuildXml(std::wstring& out) override {
    out += MakeBlock();
    return true;
  }
  // The "autoblock" block's children into the members and the controls.
  void LoadFromReply(CXmlDB& doc);
  // The controls into the members, then the "autoblock" block.
  std::wstring MakeBlock();
  void OnBlockedList();

  const AutoBlockSettings& Settings() const { return m_s; }

 protected:
  bool OnInitDialog() override;

 private:
  void UpdateData(bool save);
  AutoBlockSettings m_s;
};
