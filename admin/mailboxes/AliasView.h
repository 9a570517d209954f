#pragma once
// The mailbox aliases of one domain (node User Aliases): a domain combo, the search and
// local-host filters and the owner-data list of the aliases with their total; aliases are
// added, changed and deleted one request each and the lists follow locally.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/AliasList.h"
#include "admin/shell/ListColumnPersist.h"
#include "platform/ui/Wnd.h"

class CUserAliasView : public CFormView {
 public:
  CUserAliasView();
  ~CUserAliasView() override;
  void OnInitialUpdate() override;

  bool Refresh();
  void FillDomainCombo();
  void LoadAliases(bool reload);
  void ShowAliases();

  void OnAdd();
  void OnModify();
  void OnDelete();
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnFindItem(int start, const std::wstring& text) const;
  void OnColumnClick(int column);
  // Keys before their normal processing; focus is the control that has it. True swallows.
  bool PreTranslateMessage(const MSG& msg, int focus);
  // The message posted after a header drag (shared with the mailbox view) saves the layout.
  void OnLayoutMessage(unsigned message);

  const std::vector<UserAliasRecord>& ShownAliases() const { return m_shown; }
  const std::wstring& CurrentDomain() const { return m_current; }
  CListCtrl_Column_Persist& List() { return m_list; }
  static ListSortState& SortState();

 private:
  void ReadConnectionData();
  std::wstring DomainKey() const;
  // The shown row's record; false when the row has none.
  bool RowRecord(int row, UserAliasRecord& rec) const;

  CListCtrl_Column_Persist m_list;
  std::vector<UserAliasRecord> m_all, m_shown;
  std::wstring m_current, m_primary;
  std::vector<std::wstring> m_domainNames, m_managed;
  int m_adminType = 0;
};

// "User Alias": one alias's name, real mailbox and description.
class CUserAliasDlg : public CDialog {
 public:
  explicit CUserAliasDlg(CWnd* parent = nullptr);
  std::wstring m_strAlias, m_strRealMailbox, m_strDescription;
  std::wstring m_strRealUser;  // the real mailbox as it is sent

  void OnSelect();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ToMembers();
  void FromMembers();
};

// Registers the alias view with the child frame's node table.
void RegisterAliasNodeView();
