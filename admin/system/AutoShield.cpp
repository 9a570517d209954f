/*
 * Shows the addresses the server has blocked in a sortable list and lets the user delete, empty or
 * export them. The page hands loading, row changes and sorting to its list member, which works
 * through one comparison function and one cell-text function. The sheet wraps that single page.
 * The list type must be set before the sheet runs, because the rows are loaded while the page is
 * being initialized and the delete and empty requests carry the same type.
 */
#include "admin/system/AutoShield.h"

#include "admin/connection/ResultMessage.h"
#include "admin/shell/BlockedList.h"
#include "admin/shell/Globals.h"
#include "admin/shell/SettingsText.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"

namespace {
// A column's position here is the index that CompareShieldEntries and ShieldCellText switch on, so
// a reordering has to be made in all three places.
const std::vector<ListColumn> kColumns = {
    // the time columns are a little wider than 130 so that a whole time shows
    {kStrShieldIp, 100},      {kStrShieldType, 60},  {kStrShieldLastTime, 150},
    {kStrShieldAddTime, 150}, {kStrShieldCount, 60}, {kStrShieldInfo, 150}};

}  // namespace

bool CompareShieldEntries(const ShieldEntry& a, const ShieldEntry& b, int column) {
  switch (column) {
    case 0: return CompareNoCaseAZ(a.ip, b.ip) < 0;
    case 1: return a.service < b.service;
    case 2: return a.lastTime < b.lastTime;
    case 3: return a.addTime < b.addTime;
    case 4: return a.count < b.count;
    case 5: return CompareNoCaseAZ(a.info, b.info) < 0;
    default: return false;
  }
}

std::wstring ShieldCellText(const ShieldEntry& e, int column) {
  switch (column) {
    case 0: return e.ip;
    // A service other than 0 and 1 shows as IMAP, so 2 does.
    case 1: return e.service == 0 ? L"SMTP" : e.service == 1 ? L"POP3" : L"IMAP";
    case 2: return LocalTimeText(e.lastTime);
    case 3: return LocalTimeText(e.addTime);
    case 4: return std::to_wstring(e.count);
    case 5: return e.info;
    default: return L"";
  }
}

ListSortState& CAutoShieldPage1::SortState() {
  // One static object for the whole process: pages built later get the same reference and open
  // with the sort last chosen.
  static ListSortState s{0, false};
  return s;
}

CAutoShieldPage1::CAutoShieldPage1()
    : CPropertyPage(kFormAutoShield),
      m_list(*this, kCtlShieldList, SortState(), CompareShieldEntries, ShieldCellText) {}
CAutoShieldPage1::~CAutoShieldPage1() { m_list.Detach(); }

bool CAutoShieldPage1::OnInitDialog() {
  LoadList();
  m_list.Setup(kColumns);
  OnCommand(kCtlShieldDelete, [this] { OnDelete(); });
  OnCommand(kCtlShieldEmpty, [this] { OnEmpty(); });
  OnCommand(kCtlShieldExport, [this] { OnExport(); });
  SortAndShow();
  return true;
}

bool CAutoShieldPage1::LoadList() {
  return m_list.Load([this](std::string& error, std::vector<ShieldEntry>& rows) {
    return GetShieldList(error, m_listType, rows);
  });
}

void CAutoShieldPage1::OnDelete() {
  if (m_list.DeleteChosen([this](std::string& error, const std::vector<const ShieldEntry*>& chosen) {
        return DeleteShieldEntries(error, m_listType, chosen);
      }))
    SortAndShow();
}

void CAutoShieldPage1::OnEmpty() {
  if (m_list.Empty([this](std::string& error) { return EmptyShieldList(error, m_listType); }))
    SortAndShow();
}

void CAutoShieldPage1::OnExport() {
  auto path = AskSaveFileName(L"", LoadStringRes(kStrSetListFilter), L"ipshield.txt");
  if (!path) return;
  bool ok;
  {
    // The inner scope ends the wait cursor before the result message appears.
    CWaitCursor wait;
    std::vector<std::wstring> ips;
    ips.reserve(m_list.Rows().size());
    // Only the address column is exported, in the order the rows have now.
    for (const auto& e : m_list.Rows()) ips.push_back(e.ip);
    ok = WriteListFile(*path, ips);
  }
  ShowMessage(LoadStringRes(ok ? kStrSetExportSuccess : kStrSetExportFailed),
              ok ? MessageIcon::Information : MessageIcon::Warning);
}

CAutoShieldSheet::CAutoShieldSheet(int captionId, CWnd* parent, int)
    : CPropertySheet(LoadStringRes(captionId), parent) {
  AddPage(&m_page1);
}

bool CAutoShieldSheet::OnInitDialog() {
  // OK and Cancel only
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}

void OpenAutoShieldSheet(int listType, CWnd* parent) {
  CAutoShieldSheet sheet(kStrAutoShieldCaption, parent);
  // Has to come before DoModal, since OnInitDialog already loads the list for this type.
  sheet.m_page1.m_listType = listType;
  sheet.DoModal();
}
