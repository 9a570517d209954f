#pragma once
// The public mail folders (node 18): the list view over module 130 and the sheet that adds
// and changes one folder, with its Parameters and Permissions pages. Each row keeps its
// record, so Modify and Delete name the folder by its stored wire name whatever the code
// page makes of it on screen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/connection/PublicRequests.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/PublicFolderRules.h"
#include "admin/shell/FolderNameEdit.h"
#include "admin/shell/RecordListView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

class CPubMailboxPage1 : public CPropertyPage {
 public:
  CPubMailboxPage1();
  void LoadRecord(const PubMailboxRecord& rec, bool nameEditable) { m_values.Load(rec, nameEditable); }
  void SaveRecord(PubMailboxRecord& rec) { m_values.Save(rec); }
  // Value and unit into the controls; the name read-only unless it may be edited.
  void ShowQuota();
  // Reads the controls: false (after the message) for an empty name or an unreadable number.
  bool Validate();
  FolderParameters m_values;

  bool OnKillActive() override { return Validate(); }
  int OnWizardNext() override { return Validate() ? 0 : -1; }
  bool OnWizardFinish() override { return Validate(); }

 protected:
  bool OnInitDialog() override;

 private:
  CFolderNameEdit m_nameEdit;
};

class CPubMailboxPage2 : public CPropertyPage {
 public:
  CPubMailboxPage2();
  void SetLists(const PubMailboxRecord& rec);
  void GetLists(PubMailboxRecord& rec) const;
  void ReadConnectionInfo();
  void FillDomainCombo();
  void FillMailboxList();
  void FillListBoxes();
  void CollectLists();
  bool GetRow(int index, MailboxRow& row) const;
  void OnColumnClick(int column);
  // The three add buttons and their removes: list 0 read, 1 read/write, 2 read/write/delete.
  void OnAdd(int list);
  void OnRemove(int list);

  const std::vector<std::wstring>& Lines(int list) const { return m_lines[size_t(list)]; }
  const std::vector<MailboxRow>& Rows() const { return m_rows; }
  ConnectionSource m_source = ActiveFrameConnection;

  bool OnKillActive() override {
    CollectLists();
    return true;
  }
  bool OnWizardFinish() override {
    CollectLists();
    return true;
  }

 protected:
  bool OnInitDialog() override;

 private:
  void ShowLines(int list);
  std::wstring m_texts[3];  // wire forms
  std::vector<std::wstring> m_lines[3];
  FolderConnectionInfo m_info;
  std::vector<std::wstring> m_ownDomains;
  DomainCaches m_ownCaches;
  std::vector<std::wstring>* m_domains = &m_ownDomains;
  DomainCaches* m_caches = &m_ownCaches;
  std::vector<MailboxRow> m_rows;
  CListCtrl m_list;
};

// The pages outlive the sheet's window: they are a base made before it.
struct CPubMailboxSheetPages {
  CPubMailboxPage1 m_page1;
  CPubMailboxPage2 m_page2;
};

class CPubMailboxSheet : public CPubMailboxSheetPages, public CPropertySheet {
 public:
  explicit CPubMailboxSheet(int captionId, CWnd* parent = nullptr);
  void SetPubMailbox(const PubMailboxRecord& rec, bool nameEditable);
  void GetPubMailbox(PubMailboxRecord& rec);

 protected:
  bool BuildWindow(CWnd* parent) override;  // without an Apply button

 private:
  PubMailboxRecord m_record;
};

class CPubMailboxView : public CRecordListView<PubMailboxRecord> {
 public:
  CPubMailboxView();
  // The list's wiring, then the tool-tip control every message is relayed to.
  void OnInitialUpdate() override;
  const CToolTipCtrl& ToolTip() const { return m_toolTip; }
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  void OnRefresh() { Refresh(); }
  void ReadConnectionInfo();
  bool IsInManagedDomains(const std::wstring& list) const { return ::IsInManagedDomains(list, m_info); }
  // The folders of a "pubmailbox" element's items, as the administrator may see them.
  bool ReadPubMailboxItem(const ItemChildren& item, PubMailboxRecord& rec) const;
  const FolderConnectionInfo& Info() const { return m_info; }
  static ListSortState& SortState();

  // The sheet runs: a test puts its own in place of the modal one.
  std::function<int(CPubMailboxSheet&)> m_runSheet = [](CPubMailboxSheet& s) { return s.DoModal(); };

 protected:
  int ReadList(std::string& result, std::vector<PubMailboxRecord>& rows) override;
  std::wstring Cell(const PubMailboxRecord& r, int column) const override;
  const std::wstring& KeyOf(const PubMailboxRecord& r) const override { return r.name; }
  const std::wstring& DomainOf(const PubMailboxRecord& r) const override { return r.name; }
  void SortRows(std::vector<PubMailboxRecord>& rows, const ListSortState&) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const PubMailboxRecord& a, const PubMailboxRecord& b) const override {
    return a.name == b.name;
  }
  RowDelete DeleteRow(const PubMailboxRecord&) override { return RowDelete::Failed; }
  bool RangeFiltered() const override { return false; }
  bool KeepRowsOnFailure() const override { return false; }

 private:
  // Judges a change's reply: true when it succeeded; otherwise the message was shown.
  bool Judge(PublicOutcome outcome, const std::string& result);
  FolderConnectionInfo m_info;
  CToolTipCtrl m_toolTip;
};

void RegisterPublicFolderForms();
void RegisterPublicFolderViews();
