#pragma once
// LDAP Options: "<ldapinfo>", the built-in directory's write password, anonymous reading and
// ldaps, and Clear (14316), which empties the directory.
#include <cstdint>
#include <string>

#include "admin/shell/SettingsPage.h"
#include "admin/system/SystemRestartFlag.h"

struct DirectoryModel {
  std::wstring baseDn, rootDn;  // no control: sent back as read
  std::wstring password, confirm;
  std::uint32_t anonymous = 0, ssl = 0;
};

class CSystemParaPage5Dlg : public CModelSettingsPage<DirectoryModel>, public ISystemRestartFlag {
 public:
  CSystemParaPage5Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  SettingsCheck Validate() override;
  void OnClear();

  bool& RestartFlag() override { return m_changed; }

  bool m_changed = false;  // the directory-changed flag

 protected:
  bool OnInitDialog() override;
  void OnFieldChanged(int) override { m_changed = true; }

 private:
  std::string m_keptPassword;
};
