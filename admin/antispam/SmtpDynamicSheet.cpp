/*
 * Builds the modal sheet that shows the filtered and trusted hosts on two tabs. Each page class
 * supplies a static description of its list and a static sort state, and CHostListPage does the
 * reading, sorting and deleting from them. OpenSmtpDynamicSheet makes a new sheet on each call, so
 * the rows are read again while the sort choice carries over.
 */
#include "admin/antispam/SmtpDynamicSheet.h"

#include "admin/shell/SheetButtons.h"

void InitAntispamSheet(CPropertySheet& sheet) { InitAccountSheetButtons(sheet); }

const HostListKind<FilteredHostEntry>& CSmtpDynamicPage1::Kind() {
  using E = FilteredHostEntry;
  // The page keeps a reference to this object, so it must outlive the page; static storage sees to
  // that. The nullptr field marks column 2 as the time, which is compared as a number.
  static const HostListKind<E> k{
      kFormSmtpFiltered,
      kHostList,
      "spam",
      "spam",
      {{"ip", &E::ip}, {"domain", &E::domain}, {"info", &E::info}},
      // the time column a little wider than 130 so that a whole time shows
      {{kStrHostIp, 120, &E::ip},
       {kStrHostDomain, 150, &E::domain},
       {kStrHostTime, 150, nullptr},
       {kStrHostInfo, 200, &E::info}},
      true};
  return k;
}

const HostListKind<TrustedHostEntry>& CSmtpDynamicPage2::Kind() {
  using E = TrustedHostEntry;
  static const HostListKind<E> k{kFormSmtpTrusted,
                                 kHostList,
                                 "ham",
                                 "ham",
                                 {{"ip", &E::ip}, {"domain", &E::domain}},
                                 {{kStrHostIp, 120, &E::ip},
                                  {kStrHostDomain, 150, &E::domain},
                                  {kStrHostTime, 150, nullptr}},
                                 true};
  return k;
}

ListSortState& CSmtpDynamicPage1::SortState() {
  static ListSortState s{0, false};
  return s;
}
ListSortState& CSmtpDynamicPage2::SortState() {
  static ListSortState s{0, false};
  return s;
}

CSmtpDynamicPage1::CSmtpDynamicPage1() : CHostListPage(Kind(), SortState()) {}
CSmtpDynamicPage2::CSmtpDynamicPage2() : CHostListPage(Kind(), SortState()) {}

CSmtpDynamicSheet::CSmtpDynamicSheet(int captionId, CWnd* parent, int firstPage)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  // The pages are already constructed here, because the base that holds them is listed before
  // CPropertySheet.
  AddPage(&m_page1);
  AddPage(&m_page2);
  (void)firstPage;  // the first page is the one shown first
}

bool CSmtpDynamicSheet::OnInitDialog() {
  InitAntispamSheet(*this);
  return true;
}

void OpenSmtpDynamicSheet(CWnd* parent) {
  CSmtpDynamicSheet sheet(kStrSmtpDynamicCaption, parent, 0);
  sheet.DoModal();
}
