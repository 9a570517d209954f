#pragma once
// "Greylist": the verified hosts and the deliveries waiting for their retry, read-only, on the
// host list page design of the filtered/trusted sheet.
#include "admin/antispam/SmtpDynamicSheet.h"

class CGreyListPage1 : public CHostListPage<VerifiedHostEntry> {
 public:
  CGreyListPage1();
  static ListSortState& SortState();  // IP, descending at start
  static const HostListKind<VerifiedHostEntry>& Kind();
};
class CGreyListPage2 : public CHostListPage<WaitingHostEntry> {
 public:
  CGreyListPage2();
  static ListSortState& SortState();
  static const HostListKind<WaitingHostEntry>& Kind();
};

struct CGreylistSheetPages {
  CGreyListPage1 m_page1;
  CGreyListPage2 m_page2;
};

class CGreylistSheet : public CGreylistSheetPages, public CPropertySheet {
 public:
  CGreylistSheet(int captionId, CWnd* parent, int firstPage = 0);
  ~CGreylistSheet() override {
    m_page1.Detach();
    m_page2.Detach();
  }

 protected:
  bool OnInitDialog() override;
};

// Opens the sheet modally with caption 221, as the greylisting view's button does.
void OpenGreylistSheet(CWnd* parent);
