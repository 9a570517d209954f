#pragma once
// The read-mostly host list sheets of the anti-spam area: the filtered and trusted hosts of
// the SMTP filter (delete and empty go to the server at once) and, on the same page design,
// the greylist lists. A page reads its list when its tab is first shown; the sort choice
// belongs to the page class for the whole run.
#include <string>
#include <utility>
#include <vector>

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Sheet.h"

// OK and Cancel (and the wizard buttons a sheet has) from the string table, no Apply Now:
// what every modal sheet of the anti-spam area does once built.
void InitAntispamSheet(CPropertySheet& sheet);

// A column of a host list page: its heading, width and field (none: the time).
template <class E>
struct HostColumn {
  int heading;
  int width;
  std::wstring E::*text;  // nullptr: the time column
};

// What tells one host list page from another.
template <class E>
struct HostListKind {
  int form;
  int operation;            // 13920 or 13919
  const char* type;         // the "<type>" sent
  const char* listElement;  // the reply's list
  std::vector<HostField<E>> fields;
  std::vector<HostColumn<E>> columns;
  bool editable;  // Delete and Empty
};

// The sort predicate of a page (a before b, ascending): texts without regard to case, the time
// as a number; a column the page lacks sorts by ip.
template <class E>
bool CompareHostEntries(const HostListKind<E>& kind, const E& a, const E& b, int column) {
  const HostColumn<E>* c =
      column >= 0 && column < int(kind.columns.size()) ? &kind.columns[size_t(column)] : nullptr;
  if (c && !c->text) return a.time < b.time;
  std::wstring E::*m = c ? c->text : &E::ip;
  return CompareNoCaseAZ(a.*m, b.*m) < 0;
}
// A cell's text: the field, or the time in local time (empty when it cannot be shown).
template <class E>
std::wstring HostCellText(const HostListKind<E>& kind, const E& e, int column) {
  if (column < 0 || column >= int(kind.columns.size())) return L"";
  const HostColumn<E>& c = kind.columns[size_t(column)];
  return c.text ? e.*(c.text) : LocalTimeText(e.time);
}

template <class E>
class CHostListPage : public CPropertyPage {
 public:
  CHostListPage(const HostListKind<E>& kind, ListSortState& sort)
      : CPropertyPage(kind.form),
        m_kind(kind),
        m_list(*this, kCtlHostList, sort,
               [this](const E& a, const E& b, int c) { return CompareEntries(a, b, c); },
               [this](const E& e, int c) { return CellText(e, c); }) {}
  ~CHostListPage() override { m_list.Detach(); }

  bool LoadList() {
    return ReadHostList(m_kind.operation, m_kind.type, m_kind.listElement, m_kind.fields,
                        m_list.Rows());
  }
  void InitColumns() {
    std::vector<ListColumn> cols;
    for (const auto& c : m_kind.columns) cols.push_back({c.heading, c.width});
    m_list.Setup(cols);
  }
  void SortAndShow() { m_list.SortAndShow(); }
  void UpdateSortArrows() {
    CSortClass::ShowHeaderArrows(m_list.List(), m_list.Sort().column, m_list.Sort().ascending);
  }
  bool CompareEntries(const E& a, const E& b, int column) const {
    return CompareHostEntries(m_kind, a, b, column);
  }
  std::wstring CellText(const E& e, int column) const { return HostCellText(m_kind, e, column); }
  void OnColumnClick(int column) { m_list.OnColumnClick(column); }
  std::wstring OnGetDispInfo(int row, int column) const { return m_list.OnGetDispInfo(row, column); }

  // Deletes the selected entries on the server, then here; no confirmation, no new read.
  void OnDelete() {
    std::vector<int> rows = m_list.SelectedRows();
    if (rows.empty()) return;
    std::vector<std::pair<std::wstring, std::wstring>> chosen;
    for (int r : rows) chosen.emplace_back(m_list.Rows()[size_t(r)].ip, DomainOf(r));
    if (!DeleteHostEntries(m_kind.type, chosen)) return;
    m_list.RemoveRows(rows);
    SortAndShow();
  }
  void OnEmpty() {
    if (!EmptyHostList(m_kind.type)) return;
    m_list.Rows().clear();
    SortAndShow();
  }

  std::vector<E>& Entries() { return m_list.Rows(); }
  CListCtrl& List() { return m_list.List(); }
  void Detach() { m_list.Detach(); }

 protected:
  bool OnInitDialog() override {
    LoadList();
    InitColumns();
    if (m_kind.editable) {
      OnCommand(kCtlHostDelete, [this] { OnDelete(); });
      OnCommand(kCtlHostEmpty, [this] { OnEmpty(); });
    }
    SortAndShow();
    return true;
  }

 private:
  std::wstring DomainOf(int row) {
    if constexpr (requires(E e) { e.domain; })
      return m_list.Rows()[size_t(row)].domain;
    else
      return L"";
  }

  const HostListKind<E>& m_kind;
  CSortedOwnerList<E> m_list;
};

// "SMTP Filtered List" (type "spam") and "SMTP Trusted List" (type "ham").
class CSmtpDynamicPage1 : public CHostListPage<FilteredHostEntry> {
 public:
  CSmtpDynamicPage1();
  static ListSortState& SortState();  // IP, descending at start
  static const HostListKind<FilteredHostEntry>& Kind();
};
class CSmtpDynamicPage2 : public CHostListPage<TrustedHostEntry> {
 public:
  CSmtpDynamicPage2();
  static ListSortState& SortState();
  static const HostListKind<TrustedHostEntry>& Kind();
};

// The pages outlive the sheet's own teardown, which still walks its pages.
struct CSmtpDynamicSheetPages {
  CSmtpDynamicPage1 m_page1;
  CSmtpDynamicPage2 m_page2;
};

class CSmtpDynamicSheet : public CSmtpDynamicSheetPages, public CPropertySheet {
 public:
  CSmtpDynamicSheet(int captionId, CWnd* parent, int firstPage = 0);
  ~CSmtpDynamicSheet() override {
    m_page1.Detach();
    m_page2.Detach();
  }

 protected:
  bool OnInitDialog() override;
};

// Opens the filtered and trusted hosts modally (caption 228), as the SMTP filter view does.
void OpenSmtpDynamicSheet(CWnd* parent);
