#include "admin/system/AutoShield.h"

#include "admin/connection/ResultMessage.h"
#include "admin/shell/BlockedList.h"
#include "admin/shell/Globals.h"
#include "admin/shell/SettingsText.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"

namespace {
const std::vector<ListColumn> kColumns = {
    // the time columns are a little wider than 130 so that a whole time shows
    {kStrShieldIp, 100},      {kStrShieldType, 60},  {kStrShieldLastTime, 150},
    {kStrShieldAddTime, 150}, {kStrShieldCount, 60}, {kStrShieldInfo, 150}};

// After an action: true when the server accepted it; otherwise its message is shown.
bool Accepted(TextOutcome rc, const std::string& error) {
  if (rc == kTextSuccess) return true;
  if (rc == kTextRefused)
    ShowResultMessage(error);
  else
    ErrorBox(kStrNoResponse);
  return false;
}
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
    case 1: return e.service == 0 ? L"SMTP" : e.service == 1 ? L"POP3" : L"IMAP";
    case 2: return LocalTimeText(e.lastTime);
    case 3: return LocalTimeText(e.addTime);
    case 4: return std::to_wstring(e.count);
    case 5: return e.info;
    default: return L"";
  }
}

ListSortState& CAutoShieldPage1::SortState() {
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
  std::string error;
  ListOutcome rc = GetShieldList(error, m_listType, m_list.Rows());
  if (rc == kListRead) return true;
  if (rc == kListRefused)
    ShowResultMessage(error);
  else
    ErrorBox(kStrNoResponse);
  return false;
}

void CAutoShieldPage1::OnDelete() {
  std::vector<int> rows = m_list.SelectedRows();
  if (rows.empty()) return;
  std::vector<const ShieldEntry*> chosen;
  for (int r : rows) chosen.push_back(&m_list.Rows()[size_t(r)]);
  std::string error;
  if (!Accepted(DeleteShieldEntries(error, m_listType, chosen), error)) return;
  m_list.RemoveRows(rows);
  SortAndShow();
}

void CAutoShieldPage1::OnEmpty() {
  std::string error;
  if (!Accepted(EmptyShieldList(error, m_listType), error)) return;
  m_list.Rows().clear();
  SortAndShow();
}

void CAutoShieldPage1::OnExport() {
  auto path = AskSaveFileName(L"", LoadStringRes(kStrSetListFilter), L"ipshield.txt");
  if (!path) return;
  bool ok;
  {
    CWaitCursor wait;
    std::vector<std::wstring> ips;
    ips.reserve(m_list.Rows().size());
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
  sheet.m_page1.m_listType = listType;
  sheet.DoModal();
}
