#pragma once
// The public address book (node 41): the entries of one domain or the outside contacts,
// narrowed by a search text, from a contact cache filed by domain. Adds, changes and deletes
// keep the cache and the shown list in step without reading the book again.
#include <functional>
#include <string>
#include <vector>

#include "admin/groups/AddressBookRules.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/LDAPUserExportDlg.h"
#include "admin/groups/RunLdapUserImport.h"
#include "admin/groups/LDAPUserSheet.h"
#include "admin/shell/ListColumnPersist.h"
#include "platform/ui/Wnd.h"

class CLDAPUserView : public CFormView {
 public:
  CLDAPUserView();
  ~CLDAPUserView() override;
  void OnInitialUpdate() override;

  bool Refresh();
  // The primary domain of the view's connection; false when there is none.
  bool ReadConnectionInfo();
  void FillDomainCombo();
  void ApplyFilter();
  void ShowContacts();
  void UpdateSortArrows();

  void OnSearch();
  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnImport();
  void OnExport();
  void OnColumnClick(int column);
  void OnRefresh() { Refresh(); }

  // The owner-data list: a cell's text, a row's picture, the type-ahead.
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnGetDispImage(int row) const;
  int OnFindItem(int start, const std::wstring& text) const;
  // Keys before the form handles them; focusId: the control with the focus. True when taken.
  bool PreTranslateMessage(const MSG& msg, int focusId);
  void OnListKeyDown(unsigned key);

  void InsertContact(const ContactRecord& rec) { m_book.Insert(rec); }
  void ReplaceContact(const ContactRecord& rec) { m_book.Replace(rec); }
  void RemoveContact(const ContactRecord& rec) { m_book.Remove(rec); }

  const std::vector<ContactRecord>& ShownContacts() const { return m_book.Shown(); }
  const CAddressBook& Book() const { return m_book; }
  const std::vector<std::wstring>& DomainList() const { return m_domains; }
  const std::wstring& DomainChoice() const { return m_choice; }
  CListCtrl_Column_Persist& List() { return m_list; }

  // Tests hand in their own connection and modal runs.
  ConnectionSource m_source = ActiveFrameConnection;
  std::function<int(CLDAPUserSheet&)> m_runSheet = [](CLDAPUserSheet& s) { return s.DoModal(); };
  std::function<int(CLDAPUserExportDlg&)> m_runExport = [](CLDAPUserExportDlg& d) {
    return d.DoModal();
  };
  // The contact import wizard over the view's domain list; true when it ended with Finish,
  // after which the book is read again.
  std::function<bool(CWnd* parent, const std::vector<std::wstring>& domains)> m_runImport =
      RunLdapUserImport;

 private:
  // A change's reply: true when it succeeded; otherwise the message was shown.
  bool Judge(PublicOutcome outcome, const std::string& result);
  void Clear();

  CListCtrl_Column_Persist m_list;
  CAddressBook m_book;
  std::vector<std::wstring> m_domains;
  std::wstring m_primary;
  std::wstring m_choice;  // the chosen combo entry's text, whole
};

void RegisterAddressBookForms();
void RegisterAddressBookViews();
