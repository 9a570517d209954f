/*
 * Asks the server for its system information, turns the XML reply into caption and value rows and
 * shows them in a two-column list. Refresh sends the request and checks the reply; FillFromReply
 * then has SystemInfoRows pick the rows for the frame's administrator type and writes them. Every
 * row carries a fixed order number, which sorts the reply's rows and tells FillFromReply which
 * cells become links. A disk warning comes back beside the rows and is shown last.
 */
#include "admin/monitoring/SystemInfoView.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/markup/XmlDB.h"

std::wstring OfficialWebsite() {
  std::wstring v = ReadAdminValue(kWebsiteSetting);
  return v.empty() ? kDefaultWebsite : v;
}
std::wstring SupportMailAddress() {
  std::wstring v = ReadAdminValue(kSupportMailSetting);
  return v.empty() ? kDefaultSupportMail : v;
}

std::wstring RunTimeText(const std::wstring& text) {
  std::wstring t = text;
  const std::pair<const wchar_t*, int> pairs[] = {
      {L"DD", kStrDays}, {L"HH", kStrHours}, {L"MM", kStrMinutes}, {L"SS", kStrSeconds}};
  for (const auto& [pair, id] : pairs) {
    const std::wstring with = LoadStringRes(id);
    // The search resumes behind the inserted text, so a replacement that itself contains the pair
    // can't loop for ever. With "days" for DD, "3DD4HH" becomes "3days4HH" and the search goes on
    // at index 5.
    for (size_t p = t.find(pair); p != std::wstring::npos; p = t.find(pair, p + with.size()))
      t.replace(p, 2, with);
  }
  return t;
}

namespace {
// A row's order is its index in kRows plus one, so moving an entry renumbers it and shifts what
// the i == 0 and i >= 8 tests in SystemInfoRows select.
struct RowDef {
  const char* element;
  int caption;
};
// orders 1 to 10, by their element
const RowDef kRows[] = {
    {"productname", kStrInfoProduct},           {"operation", kStrInfoOs},
    {"memorytotal", kStrInfoMemoryTotal},       {"memoryfree", kStrInfoMemoryFree},
    {"systemdisktotal", kStrInfoSysDiskTotal},  {"systemdiskfree", kStrInfoSysDiskFree},
    {"mailstoredisktotal", kStrInfoStoreTotal}, {"mailstorediskfree", kStrInfoStoreFree},
    {"osruntime", kStrInfoOsRuntime},           {"vqruntime", kStrInfoServerRuntime}};

unsigned LeadingNumber(const std::string& text) {
  unsigned long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Capped at each digit, so a long number stays at 4294967295 instead of wrapping to a small
    // one that could pass as a disk flag.
    n = std::min<unsigned long long>(n * 10 + unsigned(c - '0'), 0xFFFFFFFFull);
  }
  return unsigned(n);
}
}  // namespace

std::vector<SystemInfoRow> SystemInfoRows(const std::string& reply, int adminType, int& warning) {
  warning = 0;
  std::vector<SystemInfoRow> rows;
  if (adminType == 0) return rows;
  const bool super = adminType == kSuperAdmin;
  unsigned diskFlag = 0, domains = 0, users = 0;
  CXmlDB x;
  x.SetDoc(std::string_view(reply));
  if (x.FindElem("protocol") && x.IntoElem()) {
    while (x.FindElem()) {
      const std::string name = x.GetTagName(), data = x.GetData();
      // Types other than the super administrator get just the product name from the reply. Indexes
      // 8 and 9 are the run times, whose unit codes are replaced by words.
      for (int i = 0; i < 10; ++i)
        if (name == kRows[i].element && (i == 0 || super)) {
          std::wstring value = ReplyText(data);
          if (i >= 8) value = RunTimeText(value);
          rows.push_back({i + 1, LoadStringRes(kRows[i].caption), value});
        }
      if (!super) continue;
      if (name == "disklimitflag")
        diskFlag = LeadingNumber(data);
      else if (name == "havedomaincount")
        domains = LeadingNumber(data);
      else if (name == "haveusercount")
        users = LeadingNumber(data);
    }
  }
  // the table's order, whatever the order of the elements
  std::stable_sort(rows.begin(), rows.end(), [](const SystemInfoRow& a, const SystemInfoRow& b) {
    return a.order < b.order;
  });
  if (super) {
    // Both counts start at 0, so these rows appear even when the reply has no such elements.
    rows.push_back({11, LoadStringRes(kStrInfoDomainCount), std::to_wstring(domains)});
    rows.push_back({12, LoadStringRes(kStrInfoUserCount), std::to_wstring(users)});
  }
  rows.push_back({13, LoadStringRes(kStrInfoWebsite), OfficialWebsite()});
  rows.push_back({14, LoadStringRes(kStrInfoSupportMail), SupportMailAddress()});
  const int kWarnings[] = {0, kStrDiskProgramStopped, kStrDiskProgramLow, kStrDiskStoreStopped,
                           kStrDiskStoreLow};
  // kWarnings has five entries, so the flag is checked before it serves as an index; 0 means no
  // warning.
  if (super && diskFlag <= 4) warning = kWarnings[diskFlag];
  return rows;
}

CSystemInfoView::CSystemInfoView() : CFormView(kFormSystemInfo), m_list(*this, kCtlInfoList) {}

void CSystemInfoView::OnInitialUpdate() {
  m_list.InsertColumn(0, LoadStringRes(kStrColItem), LVCFMT_LEFT, 220);
  m_list.InsertColumn(1, LoadStringRes(kStrColValue), LVCFMT_LEFT, 300);
  m_list.PreSubclassWindow();
}

bool CSystemInfoView::Refresh() {
  std::string reply = SendRequest(MakeCommand(196, 15), nullptr, kDefaultReceiveTimeout);
  UnshowableBytes left;
  // A refused reply returns before the list is touched, so the earlier rows stay.
  if (!PrepareViewReply(reply, left)) return false;
  // Emptied here too, because FillFromReply returns early without a frame or an administrator type
  // and would leave the old rows.
  m_list.ClearLinks();
  m_list.DeleteAllItems();
  FillFromReply(reply);
  ReportLeftOut(left);
  return true;
}

void CSystemInfoView::FillFromReply(const std::string& reply) {
  CChildFrame* f = FrameOfWindow(this);
  if (!f) f = ActiveChildFrame();
  if (!f || f->m_data.adminType == 0) return;
  int warning = 0;
  std::vector<SystemInfoRow> rows = SystemInfoRows(reply, f->m_data.adminType, warning);
  m_list.ClearLinks();
  m_list.DeleteAllItems();
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = m_list.InsertItem(int(i), rows[i].caption);
    m_list.SetItemText(row, 1, rows[i].value);
    // The order decides, not the list position: the website is at index 1 for an ordinary
    // administrator but further down for the super one.
    if (rows[i].order == 13)
      m_list.SetCellLink(row, 1, rows[i].value + L"/redirect.php?f=eh_7.40915", L"");
    else if (rows[i].order == 14)
      m_list.SetCellLink(row, 1, L"mailto:" + rows[i].value, L"");
  }
  if (warning) WarningBox(warning);
}
