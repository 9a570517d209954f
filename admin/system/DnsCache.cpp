#include "admin/system/DnsCache.h"

#include "admin/connection/ResultMessage.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"

namespace {
const std::vector<ListColumn> kColumns = {{kStrDnsDomain, 150},
                                          {kStrDnsIp, 200},
                                          {kStrDnsType, 50},
                                          {kStrDnsTtl, 100},
                                          {kStrDnsTime, 130}};

}  // namespace

bool CompareDnsCacheEntries(const DnsCacheEntry& a, const DnsCacheEntry& b, int column) {
  switch (column) {
    case 0: return CompareNoCaseAZ(a.domain, b.domain) < 0;
    case 1: return CompareNoCaseAZ(a.ip, b.ip) < 0;
    case 2: return a.type < b.type;
    case 3: return a.ttl < b.ttl;
    case 4: return a.time < b.time;
    default: return false;
  }
}

std::wstring DnsCacheCellText(const DnsCacheEntry& e, int column) {
  switch (column) {
    case 0: return e.domain;
    case 1: return e.ip;
    case 2: return e.type == 1 ? L"MX" : e.type == 2 ? L"PTR" : L"A";
    case 3: return std::to_wstring(e.ttl);
    case 4: return LocalTimeText(e.time);
    default: return L"";
  }
}

ListSortState& CDnsCachePage1::SortState() {
  static ListSortState s{0, false};
  return s;
}

CDnsCachePage1::CDnsCachePage1()
    : CPropertyPage(kFormDnsCache),
      m_list(*this, kCtlDnsCacheList, SortState(), CompareDnsCacheEntries, DnsCacheCellText) {}

bool CDnsCachePage1::OnInitDialog() {
  LoadCache();
  m_list.Setup(kColumns);
  OnCommand(kCtlDnsCacheDelete, [this] { OnDelete(); });
  OnCommand(kCtlDnsCacheEmpty, [this] { OnEmpty(); });
  SortAndShow();
  return true;
}

bool CDnsCachePage1::LoadCache() {
  return m_list.Load(GetDnsCache);
}

void CDnsCachePage1::OnDelete() {
  if (m_list.DeleteChosen(DeleteDnsCacheEntries)) SortAndShow();
}

void CDnsCachePage1::OnEmpty() {
  if (m_list.Empty(EmptyDnsCache)) SortAndShow();
}

CDnsCacheSheet::CDnsCacheSheet(int captionId, CWnd* parent, int)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
}

bool CDnsCacheSheet::OnInitDialog() {
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}
