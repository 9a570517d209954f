#pragma once
// "View User Statistics": the logins, sent and received messages of one mailbox over a range
// of days, three pages read from one reply. A page reads the reply when it is first shown;
// each page class keeps its sort choice for the whole run, newest first at the start.
#include <string>
#include <vector>

#include "admin/monitoring/MailboxStat.h"
#include "admin/monitoring/MailboxStatIds.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Sheet.h"

template <class R>
class CMailUserStatPage : public CPropertyPage {
 public:
  using Reader = std::vector<R> (*)(const std::string&);
  CMailUserStatPage(int form, const std::vector<DetailColumn<R>>& columns, Reader read,
                    ListSortState& sort)
      : CPropertyPage(form),
        m_columns(columns),
        m_read(read),
        m_list(
            *this, kCtlMailStatPageList, sort,
            [this](const R& a, const R& b, int c) { return CompareRecords(a, b, c); },
            [this](const R& r, int c) { return CellText(r, c); }) {}
  ~CMailUserStatPage() override { m_list.Detach(); }

  void InitColumns() {
    std::vector<ListColumn> cols;
    for (const auto& c : m_columns) cols.push_back({c.headerId, c.width});
    m_list.Setup(cols);
  }
  void LoadRecords() { m_list.Rows() = m_read(m_reply); }
  void SortRecords() { m_list.SortAndShow(); }
  // a's key before b's, ascending; a column without a key of its own orders by time.
  bool CompareRecords(const R& a, const R& b, int column) const {
    const auto& by =
        m_columns[column >= 0 && size_t(column) < m_columns.size() ? size_t(column) : 0];
    return by.compare(a, b) < 0;
  }
  std::wstring CellText(const R& r, int column) const {
    if (column < 0 || size_t(column) >= m_columns.size()) return L"";
    return m_columns[size_t(column)].cell(r);
  }
  void OnColumnClick(int column) { m_list.OnColumnClick(column); }
  std::wstring OnGetDispInfo(int row, int column) const {
    return m_list.OnGetDispInfo(row, column);
  }

  const std::vector<R>& Records() const { return m_list.Rows(); }
  CListCtrl& List() { return m_list.List(); }
  void Detach() { m_list.Detach(); }

  std::wstring m_mailbox;  // the mailbox of the request
  std::string m_reply;     // the whole reply, UTF-8

 protected:
  bool OnInitDialog() override {
    InitColumns();
    LoadRecords();
    SortRecords();
    return true;
  }

 private:
  const std::vector<DetailColumn<R>>& m_columns;
  Reader m_read;
  CSortedOwnerList<R> m_list;
};

// "Access List", "Sending List" and "Receiving List".
class CMailUserStatPage1 : public CMailUserStatPage<VisitRecord> {
 public:
  CMailUserStatPage1();
  static ListSortState& SortState();
};
class CMailUserStatPage2 : public CMailUserStatPage<SentMailRecord> {
 public:
  CMailUserStatPage2();
  static ListSortState& SortState();
};
class CMailUserStatPage3 : public CMailUserStatPage<ReceivedMailRecord> {
 public:
  CMailUserStatPage3();
  static ListSortState& SortState();
};

// The pages outlive the sheet's own teardown, which still walks its pages.
struct CMailUserStatSheetPages {
  CMailUserStatPage1 m_page1;
  CMailUserStatPage2 m_page2;
  CMailUserStatPage3 m_page3;
};

class CMailUserStatSheet : public CMailUserStatSheetPages, public CPropertySheet {
 public:
  CMailUserStatSheet(int captionId, CWnd* parent, int firstPage = 0);
  ~CMailUserStatSheet() override {
    m_page1.Detach();
    m_page2.Detach();
    m_page3.Detach();
  }
  // Every page gets the mailbox and the reply before the sheet is shown.
  void SetReply(const std::wstring& mailbox, const std::string& reply);

 protected:
  bool OnInitDialog() override;
};
