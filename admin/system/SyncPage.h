#pragma once
// Synchronization: "<advanced>" "<syncoption>", the server's synchronisation of mailboxes from
// a Windows (ADSI) or LDAP directory: where the directory is, the field map, the domain that
// receives the users, their password rule, the interval and the users never synchronised.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/SettingsPage.h"
#include "platform/ui/Controls.h"

struct SyncModel {
  std::uint32_t enabled = 0;
  std::uint32_t kind = 0;  // 0 ADSI, 1 LDAP
  std::wstring server, user, password, filter;
  std::uint32_t pwdType = 0;  // 0 NT domain, 1 third-party, 2 fixed password
  std::wstring fixedPassword;
  std::uint32_t update = 0;
  std::wstring interval = L"10";
};

class CSystemParaPage7Dlg : public CModelSettingsPage<SyncModel> {
 public:
  // One mailbox field of the map: whether it is filled and from which directory attribute.
  struct FieldMapEntry {
    bool enabled = false;
    int label = 0;  // string id
    std::wstring importField;
  };
  // By mailbox field key; the map's order is the keys' character order.
  using FieldMap = std::map<std::wstring, FieldMapEntry>;

  CSystemParaPage7Dlg();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;
  SettingsCheck Validate() override;

  // Every field off and without an attribute.
  static FieldMap NewFieldMap();
  // "key:attribute" of the entries that are on and have an attribute, joined by ";".
  static std::wstring FieldMapText(const FieldMap& map);
  // Switches on the entries the text names with an attribute; others keep their state.
  static void ApplyFieldMapText(const std::wstring& text, FieldMap& map);

  void UpdateControls();
  void FillFieldMapList();
  void FetchImportFields();
  void OnSource(std::uint32_t kind);
  void OnFieldMapDblClick();
  void OnFieldMapCheck(int row);
  void OnAdd();
  void OnDelete();

  FieldMap& Map() { return m_map; }
  const std::vector<std::wstring>& ImportFields() const { return m_importFields; }
  const std::vector<std::wstring>& Domains() const { return m_domains; }
  CListCtrl& FieldList() { return m_list; }

 protected:
  bool OnInitDialog() override;
  bool OnReadBack() override;
  void OnFieldChanged(int control) override;

 private:
  void ShowAll();
  void FillExceptions();
  std::wstring TargetDomain() const;
  bool WireSecret(const std::wstring& key, const std::wstring& text, const std::string& kept,
                  std::wstring& out) const;

  FieldMap m_map;
  std::wstring m_mapText;  // the last "<field>" read, rebuilt when written
  std::vector<std::wstring> m_importFields;
  std::vector<std::wstring> m_domains;
  std::wstring m_domain;  // as last read
  int m_domainChoice = -1;  // the chosen entry of m_domains
  std::vector<std::wstring> m_exceptions;
  std::wstring m_lastSync;
  // stored secrets that did not decipher, written back while their box stays empty
  std::string m_keptPassword, m_keptFixed;
  CListCtrl m_list;
  bool m_filling = false;
};
