#pragma once
// The domain list (kNodeDomains) and the domain alias list (kNodeDomainAliases) with its
// dialog. Both are record list views: they sort by one column whose choice is shared by the
// lists of every connection, and update their rows locally after a change.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"

class CDomainView : public CRecordListView<DomainRecord> {
 public:
  CDomainView();
  void OnAdd();
  void OnModify() override;
  void OnRecalculate();
  void OnRefresh() { Refresh(); }
  // Whether a domain other than domain already authenticates through that NT domain.
  bool IsNtDomainUsed(const std::wstring& domain, const std::wstring& ntDomain) const;

  const std::vector<DomainRecord>& ShownDomains() const { return m_shown; }
  const std::wstring& PrimaryDomain() const { return m_primary; }
  static ListSortState& SortState();

 protected:
  int ReadList(std::string& result, std::vector<DomainRecord>& rows) override;
  std::wstring Cell(const DomainRecord& d, int column) const override;
  const std::wstring& KeyOf(const DomainRecord& d) const override { return d.domain; }
  const std::wstring& DomainOf(const DomainRecord& d) const override { return d.domain; }
  void SortRows(std::vector<DomainRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const DomainRecord& a, const DomainRecord& b) const override;
  RowDelete DeleteRow(const DomainRecord& d) override;
  void BeforeRefresh() override;
  void Loaded(const DomainRecord& d) override;
  void AfterChange() override { PublishDomainNames(); }

 private:
  void PublishDomainNames();
  void ShowAddModifyFailure(int code, const std::wstring& domain, int otherMessage);
  std::wstring m_primary;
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

class CDomainAliasView : public CRecordListView<DomainAliasRecord> {
 public:
  CDomainAliasView();
  void OnAdd();
  const std::vector<DomainAliasRecord>& ShownAliases() const { return m_shown; }
  static ListSortState& SortState();
  // used only without a connection window
  std::vector<std::wstring> m_domainNames;

 protected:
  int ReadList(std::string& result, std::vector<DomainAliasRecord>& rows) override;
  std::wstring Cell(const DomainAliasRecord& a, int column) const override;
  const std::wstring& KeyOf(const DomainAliasRecord& a) const override { return a.domain; }
  const std::wstring& DomainOf(const DomainAliasRecord& a) const override { return a.realdomain; }
  void SortRows(std::vector<DomainAliasRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const DomainAliasRecord& a, const DomainAliasRecord& b) const override;
  RowDelete DeleteRow(const DomainAliasRecord& a) override;
};

// Registers the domain and alias views with the child frame's node table (RegisterDomainArea).
void RegisterDomainNodeViews();
