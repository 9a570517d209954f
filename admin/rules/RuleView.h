#pragma once
// "Mail Signing" (node 14) and "Mail Monitoring" (node 13): the server's mail approval and
// mail monitoring rules, one design over the kind's table, with add, modify and delete
// through the rule dialogs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/RuleRequests.h"
#include "admin/rules/RuleDialogs.h"
#include "admin/shell/RecordListView.h"

struct RuleViewDesign {
  const RuleKind* kind;
  int node, form, list, add, modify, remove, refresh;
  std::vector<ListColumn> columns;
  ListSortState* sort;  // the class's order, for the program's run
  std::function<std::unique_ptr<CRuleDialog>(CWnd*)> addDialog;
  std::function<std::unique_ptr<CRuleEditDialog>(CWnd*)> editDialog;
};

class CRuleListView : public CRecordListView<MailRuleRecord> {
 public:
  bool Refresh() override;
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  void SortRecords() { SortAndShow(); }
  bool CompareRecords(const MailRuleRecord& a, const MailRuleRecord& b) const;
  bool IsRuleInManagedDomains(const std::wstring& mailboxes) const {
    return RuleInDomains(mailboxes, m_managed, m_primaryDomain);
  }
  const std::vector<MailRuleRecord>& Records() const { return m_shown; }
  const RuleViewDesign& Design() const { return m_design; }

 protected:
  explicit CRuleListView(RuleViewDesign design);
  void BeforeRefresh() override;
  int ReadList(std::string& result, std::vector<MailRuleRecord>& rows) override;
  std::wstring Cell(const MailRuleRecord& r, int column) const override {
    return MailRuleCell(r, column);
  }
  const std::wstring& KeyOf(const MailRuleRecord& r) const override { return r.name; }
  const std::wstring& DomainOf(const MailRuleRecord& r) const override { return r.mailboxes; }
  void SortRows(std::vector<MailRuleRecord>& rows, const ListSortState& s) const override {
    SortMailRules(rows, s);
  }
  ListSortState& SortChoice() const override { return *m_design.sort; }
  bool SameRow(const MailRuleRecord& a, const MailRuleRecord& b) const override {
    return a.id == b.id;
  }
  RowDelete DeleteRow(const MailRuleRecord&) override { return RowDelete::Stop; }
  bool RangeFiltered() const override { return false; }

 private:
  // The reply rule of add, modify and delete: true when the list should be read again.
  bool ChangeSucceeded(int operation, const std::wstring& body, bool noResultRefreshes);

  RuleViewDesign m_design;
  std::wstring m_primaryDomain;
};

class CMailSignView : public CRuleListView {
 public:
  CMailSignView();
  static ListSortState& SortState();
};

class CMonitorView : public CRuleListView {
 public:
  CMonitorView();
  static ListSortState& SortState();
};
