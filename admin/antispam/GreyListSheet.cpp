/*
 * Builds the two greylist pages and the sheet that shows them. Each page class supplies a
 * description of its list (form, element names, columns) and a sort state, and its constructor
 * hands both to CHostListPage, which does the work for either entry type. To change what a page
 * shows, change its Kind.
 */
#include "admin/antispam/GreyListSheet.h"

const HostListKind<VerifiedHostEntry>& CGreyListPage1::Kind() {
  using E = VerifiedHostEntry;
  // Built on the first call and kept until the program ends, so a reference to it outlives the
  // pages. The time column names no entry member (nullptr), unlike the other columns.
  static const HostListKind<E> k{kFormGreyVerified,
                                 kGreyHostList,
                                 "greylist",
                                 "greylist",
                                 {{"ip", &E::ip}, {"domain", &E::domain}},
                                 // the time a little wider than 130 so that a whole time shows
                                 {{kStrGreyIp, 110, &E::ip},
                                  {kStrGreyDomain, 150, &E::domain},
                                  {kStrGreyTime, 150, nullptr}},
                                 false};
  return k;
}

const HostListKind<WaitingHostEntry>& CGreyListPage2::Kind() {
  using E = WaitingHostEntry;
  static const HostListKind<E> k{
      kFormGreyWaiting,
      kGreyHostList,
      "greycache",
      "greycache",
      {{"ip", &E::ip}, {"helo", &E::helo}, {"from", &E::from}, {"to", &E::to}},
      {{kStrGreyIp, 110, &E::ip},
       {kStrGreyHelo, 150, &E::helo},
       {kStrGreyFrom, 150, &E::from},
       {kStrGreyTo, 150, &E::to},
       {kStrGreyTime, 150, nullptr}},
      false};
  return k;
}

// Static, so the chosen order outlasts the sheet: OpenGreylistSheet creates new pages at each
// opening, and they take up the same state again.
ListSortState& CGreyListPage1::SortState() {
  static ListSortState s{0, false};
  return s;
}
ListSortState& CGreyListPage2::SortState() {
  static ListSortState s{0, false};
  return s;
}

CGreyListPage1::CGreyListPage1() : CHostListPage(Kind(), SortState()) {}
CGreyListPage2::CGreyListPage2() : CHostListPage(Kind(), SortState()) {}

CGreylistSheet::CGreylistSheet(int captionId, CWnd* parent, int)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
}

bool CGreylistSheet::OnInitDialog() {
  InitAntispamSheet(*this);
  return true;
}

void OpenGreylistSheet(CWnd* parent) {
  CGreylistSheet sheet(kStrGreylistCaption, parent, 0);
  sheet.DoModal();
}
