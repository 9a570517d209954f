#pragma once
// The domain list (node 34, form 141) and the domain alias list (node 35, form 150) with its
// dialog. Both list owner data over vectors of records, sort by one column whose choice is
// shared by the lists of every connection, and update their rows locally after a change.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/ListColumnPersist.h"
#include "platform/ui/Controls.h"

class CChildFrame;

// Key codes and the character message the views' keyboard shortcuts take.
enum : unsigned { kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkDelete = 0x2E,
                  kVkF5 = 0x74 };
enum : unsigned { kCharMessage = 0x102 };

// One sort choice per kind of list, for the whole program.
struct ListSortState {
  int column = 0;
  bool ascending = true;
};

class CDomainView : public CFormView {
 public:
  CDomainView();
  ~CDomainView() override;
  bool Refresh();
  void OnInitialUpdate() override;

  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnRecalculate();
  void OnRefresh() { Refresh(); }
  void OnColumnClick(int column);
  void OnListKeyDown(unsigned key);
  bool PreTranslateMessage(const MSG& msg);
  // The list's text of a cell (empty outside the rows).
  std::wstring OnGetDispInfo(int row, int column) const;
  // Type-ahead: the first row from start on, wrapping once, whose domain begins with text.
  int OnFindItem(int start, const std::wstring& text) const;
  // Whether a domain other than domain already authenticates through that NT domain.
  bool IsNtDomainUsed(const std::wstring& domain, const std::wstring& ntDomain) const;

  CListCtrl_Column_Persist& List() { return m_list; }
  const std::vector<DomainRecord>& AllDomains() const { return m_all; }
  const std::vector<DomainRecord>& ShownDomains() const { return m_shown; }
  const std::wstring& PrimaryDomain() const { return m_primary; }
  static ListSortState& SortState();

 private:
  void ReadConnectionData();
  void BuildDisplayList();
  void SortAndShow();
  void UpdateSortArrows();
  void PublishDomainNames();
  void ReplaceRecord(const DomainRecord& rec, const std::wstring& matchName);
  void RemoveRecord(const DomainRecord& rec);
  void ShowAddModifyFailure(int code, const std::wstring& domain, int otherMessage);
  CChildFrame* Frame() const;

  CListCtrl_Column_Persist m_list;
  std::vector<DomainRecord> m_all, m_shown;
  std::wstring m_primary;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
};

// True when a goes before b under the sort choice.
bool CompareDomainRows(const DomainRecord& a, const DomainRecord& b, const ListSortState& sort);
// Sorts the rows by that choice (the order CompareDomainRows defines; equal keys in no set order).
void SortDomainRows(std::vector<DomainRecord>& rows, const ListSortState& sort);
// The "Distributed" column: "1" and exactly five "||" parts.
bool IsDistributedDomain(const std::wstring& distrib);

class CDomainAliasAdd : public CDialog {
 public:
  explicit CDomainAliasAdd(std::vector<std::wstring> domains);
  std::wstring m_alias;
  std::wstring m_realDomain;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
 protected:
  bool OnInitDialog() override;
  void OnOK() override;
 private:
  std::vector<std::wstring> m_domains;
};

class CDomainAliasView : public CFormView {
 public:
  CDomainAliasView();
  ~CDomainAliasView() override;
  bool Refresh();
  void OnInitialUpdate() override;
  void OnAdd();
  void OnDelete();
  void OnColumnClick(int column);
  void OnListKeyDown(unsigned key);
  bool PreTranslateMessage(const MSG& msg);
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnFindItem(int start, const std::wstring& text) const;

  CListCtrl& List() { return m_list; }
  const std::vector<DomainAliasRecord>& ShownAliases() const { return m_shown; }
  static ListSortState& SortState();
  // used only without a connection window
  std::vector<std::wstring> m_domainNames;

 private:
  void SortAndShow();
  CChildFrame* Frame() const;
  CListCtrl m_list;
  std::vector<DomainAliasRecord> m_all, m_shown;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
};

// Registers the domain and alias views with the child frame's node table.
void RegisterDomainNodeViews();
