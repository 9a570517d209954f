#pragma once
// The four rule dialogs, one design: "Add Mail Sign Rule" (291), "Edit Mail Sign Rule" (293),
// "Add Mail Monitor Rule" (285) and "Edit Mail Monitor Rule" (286). A dialog names the rule,
// sets its three switches and optional filter, and fills its three lists from typed entries
// and from the picker of a domain's mailboxes and groups. It sends nothing: after OK the view
// takes the body.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/rules/RuleModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

struct RuleListControls {
  int list, add, remove;
};

// What one dialog class differs in.
struct RuleDialogDesign {
  const RuleKind* kind;
  bool add;
  int form;
  int nameEdit;
  int switches[3];
  RuleListControls lists[3];  // mailboxes, managers A, managers B
  int emptyListsMessage;
  ListSortState* pickerSort;  // the class's picker order, for the program's run
};

class CRuleDialog : public CDialog {
 public:
  enum { kMailboxes = 0, kManagersA = 1, kManagersB = 2 };

  // The add or modify body of the members as they stand (after OK).
  std::wstring BuildRequestBody();

  bool TakeConnectionData();
  void FillDomainCombo();
  void FillPicker();
  static bool ComparePickerItems(const PickerItem& a, const PickerItem& b,
                                 const ListSortState& sort) {
    return RulePickerLess(a, b, sort);
  }
  void UpdateSortArrows();
  bool GetPickerItem(int row, PickerItem& item) const;
  std::wstring OnPickerGetDispInfo(int row, int column) const;
  int OnPickerImage(int row) const;
  int OnPickerFindItem(int start, const std::wstring& text) const;
  void OnPickerColumnClick(int column);
  void OnAddToMailboxes() { AddTo(kMailboxes); }
  void OnAddToManagersA() { AddTo(kManagersA); }
  void OnAddToManagersB() { AddTo(kManagersB); }
  void OnRemoveMailboxes() { RemoveFrom(kMailboxes); }
  void OnRemoveManagersA() { RemoveFrom(kManagersA); }
  void OnRemoveManagersB() { RemoveFrom(kManagersB); }
  void OnAdvance();

  const RuleDialogDesign& Design() const { return m_design; }
  const std::vector<PickerItem>& PickerItems() const { return m_items; }
  const RuleEntryList& List(int which) const { return m_lists[which]; }
  CListCtrl& Picker() { return m_picker; }

  RuleDialogData m_data;
  std::wstring m_input;
  std::wstring m_primaryDomain;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;

 protected:
  CRuleDialog(const RuleDialogDesign& design, CWnd* parent);
  bool OnInitDialog() override;
  void OnOK() override;
  void FillRuleLists();
  // The members to the controls and back.
  void ShowMembers();
  void ReadControls();

 private:
  void AddTo(int which);
  void RemoveFrom(int which);
  void ShowList(int which, int select = -1);
  // Sorts the rows by the class's order and shows them from the top, none selected.
  void SortPicker();

  RuleDialogDesign m_design;
  CListCtrl m_picker;
  RuleEntryList m_lists[3];
  std::vector<PickerItem> m_items;
  std::vector<std::wstring> m_ownDomains;
  DomainCaches m_ownCaches;
  std::vector<std::wstring>* m_domains = &m_ownDomains;
  DomainCaches* m_caches = &m_ownCaches;
};

// The edit dialogs read the rule before they are shown.
class CRuleEditDialog : public CRuleDialog {
 public:
  // The reply of the read command.
  void ReadRule(const std::string& reply) { ReadRuleReply(*Design().kind, reply, m_data); }

 protected:
  using CRuleDialog::CRuleDialog;
  bool OnInitDialog() override;
};

class CMailSignAddDlg : public CRuleDialog {
 public:
  explicit CMailSignAddDlg(CWnd* parent = nullptr);
  static ListSortState& SortState();
};
class CMailSignEditDlg : public CRuleEditDialog {
 public:
  explicit CMailSignEditDlg(CWnd* parent = nullptr);
  static ListSortState& SortState();
};
class CMonitorAddDlg : public CRuleDialog {
 public:
  explicit CMonitorAddDlg(CWnd* parent = nullptr);
  static ListSortState& SortState();
};
class CMonitorEditDlg : public CRuleEditDialog {
 public:
  explicit CMonitorEditDlg(CWnd* parent = nullptr);
  static ListSortState& SortState();
};
