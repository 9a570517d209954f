#pragma once
// The two import wizards of the group view: a file page, the groups the file names, and the
// result of each group, which the last page produces the moment it is shown.
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/Records.h"
#include "admin/groups/GroupFiles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

// Page 1: the file to read.
class CImportFilePage : public CPropertyPage {
 public:
  explicit CImportFilePage(int form) : CPropertyPage(form) {}
  std::wstring m_path;
  bool OnSetActive() override;
  int OnWizardNext() override;

 protected:
  bool OnInitDialog() override;
  void OnBrowse();
};

// Page 2: the groups read from page 1's file; read again when that path changed.
class CImportListPage : public CPropertyPage {
 public:
  CImportListPage(int form, GroupImportKind kind);
  GroupImportScope m_scope;
  std::vector<GroupRecord> m_groups;
  const CImportFilePage* m_file = nullptr;
  bool OnSetActive() override;
  void ReadFile();
  void FillGroupList();
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;

 private:
  GroupImportKind m_kind;
  CListCtrl m_list;
  std::wstring m_readPath;
  bool m_read = false;
};

// Page 3: runs the import on activation and lists each group's result.
class CImportResultPage : public CPropertyPage {
 public:
  CImportResultPage(int form, GroupImportKind kind);
  std::wstring m_primary;
  DomainCaches* m_caches = nullptr;
  const CImportListPage* m_list = nullptr;
  bool OnSetActive() override;
  CListCtrl& List() { return m_results; }
  const std::vector<GroupImportResult>& Results() const { return m_rows; }

 protected:
  bool OnInitDialog() override;

 private:
  GroupImportKind m_kind;
  CListCtrl m_results;
  std::vector<GroupImportResult> m_rows;
};

class CImportGroupPage1 : public CImportFilePage {
 public:
  CImportGroupPage1();
};
class CImportGroupPage2 : public CImportListPage {
 public:
  CImportGroupPage2();
};
class CImportGroupPage3 : public CImportResultPage {
 public:
  CImportGroupPage3();
};
class CImportGroupMemberPage1 : public CImportFilePage {
 public:
  CImportGroupMemberPage1();
};
class CImportGroupMemberPage2 : public CImportListPage {
 public:
  CImportGroupMemberPage2();
};
class CImportGroupMemberPage3 : public CImportResultPage {
 public:
  CImportGroupMemberPage3();
};

// Held in a base before the sheet, so the pages outlive the sheet's own destruction.
template <class P1, class P2, class P3>
struct CImportSheetPages {
  P1 m_page1;
  P2 m_page2;
  P3 m_page3;
};

// The three pages linked; the opener fills the scope, the primary domain and the caches.
template <class P1, class P2, class P3>
class CImportSheet : public CImportSheetPages<P1, P2, P3>, public CPropertySheet {
 public:
  using CImportSheetPages<P1, P2, P3>::m_page1;
  using CImportSheetPages<P1, P2, P3>::m_page2;
  using CImportSheetPages<P1, P2, P3>::m_page3;
  CImportSheet(int caption, CWnd* parent);
  bool OnInitDialog() override;
  void Prepare(const GroupImportScope& scope, DomainCaches& caches) {
    m_page2.m_scope = scope;
    m_page3.m_primary = scope.primaryDomain;
    m_page3.m_caches = &caches;
  }
};

class CImportGroupSheet
    : public CImportSheet<CImportGroupPage1, CImportGroupPage2, CImportGroupPage3> {
 public:
  explicit CImportGroupSheet(CWnd* parent);
};
class CImportGroupMemberSheet
    : public CImportSheet<CImportGroupMemberPage1, CImportGroupMemberPage2,
                          CImportGroupMemberPage3> {
 public:
  explicit CImportGroupMemberSheet(CWnd* parent);
};
