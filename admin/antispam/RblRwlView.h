#pragma once
// "RBL Setup" (node 26): the real-time black list and the domain block list, each switched
// on or off with an ordered list of zone names kept with Add, Delete, Up and Down.
#include <cstdint>
#include <string>

#include "admin/antispam/SettingsFormView.h"
#include "admin/shell/SettingsListEditor.h"

struct RblRwlSettings {
  std::uint32_t rblCheck = 0, dblCheck = 0;
  std::wstring rblHost, dblHost;  // the entries joined with ";"
};

class CRblRwlView : public CSettingsFormView<RblRwlSettings> {
 public:
  CRblRwlView();
  // Both list boxes from the joined lists; each half enabled by its switch.
  void FillLists();

 protected:
  void OnViewCreated() override;
  void OnRefreshed() override { FillLists(); }
  bool OnReadBack() override;
  void OnFieldChanged(int control) override;

 private:
  void EnableHalf(bool rbl, bool on);
  CStringListEditor m_rbl, m_dbl;
};
