#pragma once
// The group sheet: six pages in step order, a wizard to add a group and a tabbed sheet to
// change one. The command that opens it fills the pages' data and reads it back after Finish
// or OK; the pages check and edit that data and send nothing.
#include <functional>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/Records.h"
#include "admin/groups/GroupPageModel.h"
#include "admin/groups/GroupView.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/SortClass.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

// General: name, full name, description, display order and sync ID as table fields; the
// sub-groups offered from the cached groups as code.
class CAddGroupPage1 : public CTablePage<GroupRecord> {
 public:
  CAddGroupPage1();
  static const std::vector<PageField<GroupRecord>>& Table();

  const GroupStore* m_groupCache = nullptr;  // none: no sub-group choice
  std::wstring m_domainKey;
  std::wstring m_ownKey;
  std::wstring m_primary;
  std::vector<std::wstring> m_managed;
  int m_adminType = 0;
  std::wstring m_subGroups;  // keys joined by ";"

  void FillSubGroupList();
  void CollectSubGroups();
  void OnSubGroupColumnClick(int column);
  // Shared by every General page of the run.
  static SortColumnState& SubGroupSort();
  const std::vector<SubGroupRow>& OfferedRows() const { return m_rows; }
  CListCtrl& SubGroupList() { return m_list; }
  std::wstring GroupName() const;

  bool OnKillActive() override;
  int OnWizardNext() override;
  bool OnSetActive() override;

 protected:
  bool OnInitDialog() override;

 private:
  CListCtrl m_list;
  std::vector<SubGroupRow> m_rows;  // as offered; the list's item data indexes them
  std::wstring m_stored;            // the sub-group text the page was given
};

// Rights: five numbers as table fields.
class CAddGroupPage3 : public CTablePage<GroupRecord> {
 public:
  CAddGroupPage3();
  static const std::vector<PageField<GroupRecord>>& Table();
  int OnWizardNext() override;
  bool OnSetActive() override;
};

// Members: picked, typed, imported, ordered and exported.
class CAddGroupPage2 : public CPropertyPage {
 public:
  CAddGroupPage2();
  ~CAddGroupPage2() override;

  MemberListModel m_members;
  int m_sortBy = 0;  // 0 full name, 1 address, 2 list order
  std::function<std::wstring()> m_groupName;
  ConnectionSource m_source = ActiveFrameConnection;  // for the picker

  // The key the member comparison reads, shared by the run.
  static int& MemberSortKey();
  void InitMemberList();
  void ApplyMemberOrder();
  bool HasMember(const std::wstring& name, const std::wstring& domain) const {
    return m_members.Has(name, domain);
  }
  void RemoveMember(const std::wstring& name, const std::wstring& shownDomain) {
    m_members.Remove(name, shownDomain);
  }
  std::wstring OnGetMemberText(int row, int column) const;
  int OnFindMember(int start, const std::wstring& text) const;
  void OnMemberListClick();
  void OnSelectMembers();
  void OnDeleteMembers();
  void OnMoveMemberUp() { Move(-1); }
  void OnMoveMemberDown() { Move(1); }
  void OnAddMember();
  void OnImportMemberFile();
  void OnExportMemberFile();
  void OnSortOrderChanged();
  CListCtrl& List() { return m_list; }

  bool OnKillActive() override;
  bool OnSetActive() override;

 protected:
  bool OnInitDialog() override;

 private:
  void Move(int step);
  void TakeSortOrder();  // from the radio buttons
  CListCtrl m_list;
};

// What sets the three address pages apart.
struct AddressPageTraits {
  int form;
  bool groups;          // group entries: offered by the picker, sorted first, "g:" in the files
  bool localOnly;       // the picker offers mailboxes of this server only
  ImportRule rule;      // how imported lines become entries
  bool typedAddress;    // the "External mailbox" field with its Add button
  const wchar_t* file;  // the export's proposed name
  bool last;            // the wizard's last step: Finish in place of Next
};

// The three address lists: Mail Senders, Group Managers and "Senting Agent", one design
// driven by the page's row of the traits table.
class CAddressListPage : public CPropertyPage {
 public:
  enum Kind { kSenders, kManagers, kAgents };
  explicit CAddressListPage(Kind kind);
  static const AddressPageTraits& Traits(Kind kind);
  ~CAddressListPage() override;

  MemberListModel m_addresses;
  std::function<std::wstring()> m_groupName;
  ConnectionSource m_source = ActiveFrameConnection;

  Kind PageKind() const { return m_kind; }
  // Each page's own, shared by the run.
  ListSortState& SortState() const;
  void InitAddressList();
  void SortAddressList();
  bool HasAddress(const std::wstring& name, const std::wstring& domain) const {
    return m_addresses.Has(name, domain);
  }
  void RemoveAddress(const std::wstring& name, const std::wstring& shownDomain) {
    m_addresses.Remove(name, shownDomain);
  }
  std::wstring OnGetAddressText(int row, int column) const;
  int OnGetAddressImage(int row) const;
  int OnFindAddress(int start, const std::wstring& text) const;
  void OnAddressListClick();
  void OnAddressColumnClick(int column);
  void OnSelectAddresses();
  void OnDeleteAddresses();
  void OnImportAddresses();
  void OnExportAddresses();
  void OnAddExternalMailbox();
  CListCtrl& List() { return m_list; }

  bool OnSetActive() override;

 protected:
  bool OnInitDialog() override;

 private:
  Kind m_kind;
  const AddressPageTraits& m_traits;
  CListCtrl m_list;
};

class CAddGroupPage4 : public CAddressListPage {
 public:
  CAddGroupPage4() : CAddressListPage(kSenders) {}
};
class CAddGroupPage5 : public CAddressListPage {
 public:
  CAddGroupPage5() : CAddressListPage(kManagers) {}
};
class CAddGroupPage6 : public CAddressListPage {
 public:
  CAddGroupPage6() : CAddressListPage(kAgents) {}
};

// The pages live in a base of their own, so they outlive the sheet's window.
struct CGroupSheetPages {
  CAddGroupPage1 m_page1;
  CAddGroupPage2 m_page2;
  CAddGroupPage3 m_page3;
  CAddGroupPage4 m_page4;
  CAddGroupPage5 m_page5;
  CAddGroupPage6 m_page6;
};

class CGroupSheet : public CGroupSheetPages, public CPropertySheet {
 public:
  CGroupSheet(int captionId, CWnd* parent);
  // The picker of the list pages reads this connection.
  void SetConnectionSource(const ConnectionSource& source);

 protected:
  bool OnInitDialog() override;
};
