#pragma once
// Directory field maps: which attribute of a directory entry fills which mailbox field when
// users are synchronised from LDAP. The map is one text of "field:attribute" pairs joined
// with ";" (only the first ":" of a pair separates). The whole-map dialog and the row editor
// are also used by the system parameters' directory synchronisation.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

struct FieldMapEntry {
  std::wstring field;  // mailbox field name
  int label;           // string id of its label
  bool on = false;
  std::wstring attribute;
};

// The twelve mailbox fields, in the order the list shows them.
std::vector<FieldMapEntry> FieldMapEntries();
// Entries from a map text: pairs with both sides and a known field turn their entry on.
void ParseFieldMap(const std::wstring& map, std::vector<FieldMapEntry>& entries);
// The map text of the entries that are on and have an attribute, in ordinal field order.
std::wstring BuildFieldMap(const std::vector<FieldMapEntry>& entries);
// Whether the map sets "name" to an attribute.
bool FieldMapHasName(const std::wstring& map);

// "Field of Import" (458): the whole map.
class CDomainSyncLdapFieldDlg : public CDialog {
 public:
  CDomainSyncLdapFieldDlg();
  std::wstring m_map;
  std::vector<std::wstring> m_attributes;
  std::vector<FieldMapEntry> m_entries;
  CListCtrl& List() { return m_list; }
  void FillFieldList();
  void OnItemChangedFieldList(int row);
  void OnDblclkFieldList();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CListCtrl m_list;
  bool m_filling = false;
};

// "Select Field" (452): one row of a map.
class CSyncUserFieldSetDlg : public CDialog {
 public:
  CSyncUserFieldSetDlg();
  std::wstring m_label;
  std::wstring m_attribute;
  int m_enabled = 0;
  std::vector<std::wstring> m_attributes;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
