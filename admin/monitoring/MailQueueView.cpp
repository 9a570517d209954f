#include "admin/monitoring/MailQueueView.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <unordered_set>

#include "admin/connection/MonitorRequests.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/Globals.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

// ---- cell texts ---------------------------------------------------------------------------

std::wstring QueueTimeText(std::int64_t seconds) {
  if (seconds == 0) return L"";
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return L"";
  wchar_t buf[96];
  size_t n = std::wcsftime(buf, 96, DateTimeFormat.c_str(), &tm);
  return std::wstring(buf, n);
}

std::wstring QueueStatusText(std::int32_t status) {
  switch (status) {
    case 0:
    case 4: return LoadStringRes(kStrWaitDelivery);
    case 2: return LoadStringRes(kStrDelivering);
    case 3: return LoadStringRes(kStrWaitSignature);
    default: return LoadStringRes(kStrWaitRetry);
  }
}

std::wstring RecipientStateText(std::int32_t state) {
  switch (state) {
    case 1:
    case 11: return LoadStringRes(kStrRcptOk);
    case 2: return LoadStringRes(kStrRcptFailed);
    case 3: return LoadStringRes(kStrWaitSignature);
    case 4:
    case -1: return LoadStringRes(kStrWaitRetry);
    case 9: return LoadStringRes(kStrDelivering);
    default: return LoadStringRes(kStrWaitDelivery);
  }
}

std::wstring QueueDownloadName(const std::wstring& mailId) {
  std::wstring name = mailId;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\' || c == L'\0') c = L'_';
  size_t dots = name.find_first_not_of(L'.');
  name.erase(0, dots == std::wstring::npos ? name.size() : dots);
  if (name.empty()) name = L"message";
  return name + L".eml";
}

int CompareNoCaseInPlace(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = a[i], y = b[i];
    if (x == y) continue;
    x = FoldCase(x);
    y = FoldCase(y);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// ---- sorting ------------------------------------------------------------------------------

namespace {
template <class T>
int Order(T x, T y) {
  return x < y ? -1 : x > y ? 1 : 0;
}

int CompareByColumn(const MailQueueRecord& a, const MailQueueRecord& b, int column) {
  switch (column) {
    case 2: return Order(a.createtime, b.createtime);
    case 3: return Order(a.retrytime, b.retrytime);
    case 4: return Order(a.mailsize, b.mailsize);
    case 5: return CompareNoCaseInPlace(a.mailfrom, b.mailfrom);
    case 6: return CompareNoCaseInPlace(a.rcptto, b.rcptto);
    case 7: return Order(a.flag, b.flag);
    case 8: return CompareNoCaseInPlace(a.authuser, b.authuser);
    case 9: return CompareNoCaseInPlace(a.clientip, b.clientip);
    default: return CompareNoCaseInPlace(a.mailid, b.mailid);
  }
}
}  // namespace

bool CompareQueueRecords(const MailQueueRecord& a, const MailQueueRecord& b,
                         const ListSortState& s) {
  int c = CompareByColumn(a, b, s.column);
  return s.ascending ? c < 0 : c > 0;
}

ListSortState& CMailQueueView::SortState() {
  static ListSortState state;
  return state;
}

void CMailQueueView::SortRows(std::vector<MailQueueRecord>& rows, const ListSortState& s) const {
  using R = MailQueueRecord;
  const bool up = s.ascending;
  switch (s.column) {
    case 2:
      return SortByNumber(
          rows, [](const R& r) { return r.createtime; }, up);
    case 3:
      return SortByNumber(
          rows, [](const R& r) { return r.retrytime; }, up);
    case 4:
      return SortByNumber(
          rows, [](const R& r) { return r.mailsize; }, up);
    case 5:
      return SortByFoldedText(
          rows, [](const R& r) -> const std::wstring& { return r.mailfrom; }, up);
    case 6:
      return SortByFoldedText(
          rows, [](const R& r) -> const std::wstring& { return r.rcptto; }, up);
    case 7:
      return SortByNumber(
          rows, [](const R& r) { return r.flag; }, up);
    case 8:
      return SortByFoldedText(
          rows, [](const R& r) -> const std::wstring& { return r.authuser; }, up);
    case 9:
      return SortByFoldedText(
          rows, [](const R& r) -> const std::wstring& { return r.clientip; }, up);
    default:
      return SortByFoldedText(
          rows, [](const R& r) -> const std::wstring& { return r.mailid; }, up);
  }
}

// ---- the view -----------------------------------------------------------------------------

CMailQueueView::CMailQueueView()
    : CRecordListView(kFormMailQueue, {.list = kCtlQueueList,
                                       .columns = {{kStrColQueueNo, 60},
                                                   {kStrColQueueId, 200},
                                                   {kStrColCreateTime, 150},
                                                   {kStrColLastSend, 150},
                                                   {kStrColSize, 75},
                                                   {kStrColFrom, 160},
                                                   {kStrColTo, 180},
                                                   {kStrColStatus, 120},
                                                   {kStrColAuthUser, 130},
                                                   {kStrColClientIp, 100}},
                                       .image = kNodeMailQueue,
                                       .enterModifies = true}) {
  OnCommand(kCtlQueueDelete, [this] { OnDelete(); });
  OnCommand(kCtlQueueEmpty, [this] { OnEmpty(); });
  OnCommand(kCtlQueueDownload, [this] { OnDownload(); });
  OnCommand(kCtlQueueDetail, [this] { OnDetail(); });
  OnCommand(kCtlQueueSend, [this] { OnSend(); });
  OnCommand(kCtlAutoRefresh, [this] { OnAutoRefresh(); });
  OnCommand(kCtlQueueRefresh, [this] { OnRefresh(); });
}

void CMailQueueView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  // the base opens the row on a double-click with any selection; Detail wants one
  m_list.OnDblClick([this](int) { OnListDblClk(); });
  CheckDlgButton(kCtlAutoRefresh, true);
}

int CMailQueueView::ReadList(std::string& result, std::vector<MailQueueRecord>& rows) {
  int rc = GetMailQueue(result, rows);
  m_overfull = rc == kListQueueOverfull;
  return m_overfull ? kListRead : rc;
}

bool CMailQueueView::Refresh() {
  m_overfull = false;
  const bool ok = CRecordListView::Refresh();
  CChildFrame* f = Frame();
  const bool timerLoad = f && f->InTimerRefresh();
  // a queue that stays overfull is the usual state of a large one: tell it once per run of
  // timer loads, and on every load the administrator starts
  if (ok && m_overfull && !(timerLoad && m_wasOverfull)) InfoBox(kStrQueueOverflow);
  m_wasOverfull = ok && m_overfull;
  return ok;
}

std::wstring CMailQueueView::Cell(const MailQueueRecord& r, int column) const {
  switch (column) {
    case 0: return std::to_wstring(size_t(&r - m_shown.data()) + 1);
    case 1: return r.mailid;
    case 2: return QueueTimeText(r.createtime);
    case 3: return QueueTimeText(r.retrytime);
    case 4: return FormatByteSize(std::uint64_t(std::max(r.mailsize, 0)));
    case 5: return r.mailfrom;
    case 6: return r.rcptto;
    case 7: return QueueStatusText(r.flag);
    case 8: return r.authuser;
    case 9: return r.clientip;
    default: return L"";
  }
}

RowDelete CMailQueueView::DeleteRow(const MailQueueRecord& r) {
  return DeleteQueuedMail(r.mailid) == kPassed ? RowDelete::Deleted : RowDelete::Failed;
}

void CMailQueueView::AfterDeleteWalk(bool failed) {
  if (failed) ErrorBox(kStrDeleteQueueFailed);
}

void CMailQueueView::OnEmpty() {
  if (m_shown.empty()) return;
  if (AfxMessageBox(kStrConfirmEmptyQueue, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  if (ClearMailQueue() != kPassed) {
    ErrorBox(kStrEmptyQueueFailed);
    return;
  }
  m_shown.clear();
  SortRecords();
}

const MailQueueRecord* CMailQueueView::SingleSelected(bool& selectedOne) const {
  std::vector<int> rows = m_list.GetSelectedRows();
  selectedOne = rows.size() == 1;
  if (!selectedOne || rows[0] < 0 || rows[0] >= int(m_shown.size())) return nullptr;
  return &m_shown[size_t(rows[0])];
}

void CMailQueueView::OnDownload() {
  bool one = false;
  const MailQueueRecord* r = SingleSelected(one);
  if (!one) return;
  std::string content, error;
  if (!r || GetQueuedMailContent(error, r->mailid, content) != kTextSuccess) {
    ErrorBox(kStrReadQueueFailed);
    return;
  }
  std::optional<std::wstring> path =
      AskSaveFileName(L"", LoadStringRes(kStrEmlFilter), QueueDownloadName(r->mailid));
  if (!path) return;
  // a message: private, and a cut-off one never takes the place of the file
  FileWriteError err;
  if (!WriteFileReplacing(*path, content, FileAccess::Private, &err))
    FileErrorBox(*path, err.creating, err.number);
}

void CMailQueueView::OnDetail() {
  bool one = false;
  const MailQueueRecord* r = SingleSelected(one);
  if (!one) return;
  std::vector<MailRecipientRecord> recipients;
  std::string error;
  if (!r || GetQueuedMailRecipients(error, r->mailid, recipients) != kListRead) {
    ErrorBox(kStrReadQueueFailed);
    return;
  }
  CMailQueueDetailDlg dlg(std::move(recipients));
  dlg.DoModal();
}

void CMailQueueView::OnSend() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  bool failed = false;
  std::unordered_set<std::wstring> resent;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 0 || *it >= int(m_shown.size())) {
      failed = true;
      continue;
    }
    const MailQueueRecord& r = m_shown[size_t(*it)];
    if (r.flag != 1 && r.flag != 4) continue;
    if (ResendQueuedMail(r.mailid) == kPassed)
      resent.insert(r.mailid);
    else
      failed = true;
  }
  if (!resent.empty())
    for (MailQueueRecord& r : m_shown)
      if (resent.count(r.mailid)) r.flag = 2;
  if (failed) ErrorBox(kStrSendQueueFailed);
  SortRecords();
}

void CMailQueueView::OnAutoRefresh() {
  if (CChildFrame* f = Frame()) f->SetAutoRefresh(IsDlgButtonChecked(kCtlAutoRefresh));
}

// ---- "Delivery Detail" --------------------------------------------------------------------

CMailQueueDetailDlg::CMailQueueDetailDlg(std::vector<MailRecipientRecord> recipients)
    : CDialog(kFormQueueDetail),
      m_list(*this, kCtlDetailList),
      m_recipients(std::move(recipients)) {}

bool CMailQueueDetailDlg::OnInitDialog() {
  InitColumns();
  FillList();
  return true;
}

void CMailQueueDetailDlg::InitColumns() {
  m_list.InsertColumn(0, LoadStringRes(kStrColTo), LVCFMT_LEFT, 140);
  m_list.InsertColumn(1, LoadStringRes(kStrColStatus), LVCFMT_LEFT, 120);
  m_list.InsertColumn(2, LoadStringRes(kStrColInformation), LVCFMT_LEFT, 260);
}

void CMailQueueDetailDlg::FillList() {
  m_list.DeleteAllItems();
  for (size_t i = 0; i < m_recipients.size(); ++i) {
    const MailRecipientRecord& r = m_recipients[i];
    int row = m_list.InsertItem(int(i), r.rcptto);
    m_list.SetItemText(row, 1, RecipientStateText(r.result));
    m_list.SetItemText(row, 2, r.info);
  }
}
