/*
 * Holds one day of quarantined messages in m_loaded and shows those that pass the sender and
 * receiver boxes through m_list. Refresh replaces m_loaded from the server, FilterItems copies the
 * matches into the list's rows, and ShowItems sorts them and updates the total; a search repeats
 * just the last two steps, without a request. Release and delete send the selected ids and, after
 * a success reply, drop the items from both collections instead of reading the day again. Row
 * numbers refer to the shown rows, not to m_loaded.
 */
#include "admin/antispam/QuarantineView.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "admin/antispam/QuarantineIds.h"
#include "admin/connection/Command.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/SettingsPage.h"
#include "admin/antispam/QuarantineSetupDlg.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/system/Clock.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

constexpr int kModule = 140, kOpDelete = 11, kOpContent = 13, kOpList = 15, kOpRelease = 17;


// The local date in the form 2024-03-05: ten characters and the terminator, which fit the buffer.
std::wstring TodayText() {
  // the demo and the tests set the day: the view opens on theirs
  std::time_t now = platform::WallClockNow();
  std::tm tm{};
  localtime_r(&now, &tm);
  wchar_t buf[16];
  std::wcsftime(buf, 16, L"%Y-%m-%d", &tm);
  return buf;
}

// Anything but an explicit success counts as failure. The result text is dropped, so callers show
// a general message.
bool SendSucceeded(const std::string& reply) {
  std::string result;
  return CheckRequestReply(reply, result) == ReplyState::Success;
}

}  // namespace

// The column numbers follow the order of the columns given to Setup in OnInitialUpdate; a column
// moved there must move here and in the sort as well.
std::wstring QuarantineCell(const QuarantineItem& item, int column) {
  switch (column) {
    case 0: return item.time == 0 ? std::wstring() : LocalTimeText(item.time);
    case 1: return item.sender;
    case 2: return item.receiver;
    case 3: return item.subject;
    case 4: return FormatByteSize(item.size);
    case 5: return item.info;
    case 6: return item.ip;
    default: return {};
  }
}

ListSortState& CQuarantineView::SortChoice() {
  // Created on the first call and kept until the program ends, so the sort outlives any single
  // view.
  static ListSortState s;
  return s;
}

CQuarantineView::CQuarantineView()
    : CFormView(kFormQuarantine),
      m_list(*this, kCtlQuarList, SortChoice(), QuarantineLess, QuarantineCell) {
  OnCommand(kCtlQuarRefresh, [this] { OnRefresh(); });
  // Choosing a day loads it at once, while text typed into the sender and receiver boxes waits for
  // the Search button.
  OnSelChange(kCtlQuarDate, [this] { OnRefresh(); });
  OnCommand(kCtlQuarSearch, [this] { OnSearch(); });
  OnCommand(kCtlQuarSend, [this] { OnSend(); });
  OnCommand(kCtlQuarGoodSender, [this] { OnGoodSender(); });
  OnCommand(kCtlQuarDownload, [this] { OnDownload(); });
  OnCommand(kCtlQuarDelete, [this] { OnDelete(); });
  OnCommand(kCtlQuarSetup, [this] { OnSetup(); });
}

// Detached here because the destructor body runs before m_list and the form base are destroyed.
CQuarantineView::~CQuarantineView() { m_list.Detach(); }

void CQuarantineView::OnInitialUpdate() {
  // the layer's tips show whether or not the view is active
  SetItemToolTip(kCtlQuarGoodSender, kStrQuarGoodSenderTip);
  SetItemToolTip(kCtlQuarSend, kStrQuarSendTip);
  SetItemLimitText(kCtlQuarSender, 64);
  SetItemLimitText(kCtlQuarReceiver, 64);
  m_list.Setup({{kStrQuarTime, 150},
                {kStrQuarSender, 180},
                {kStrQuarReceiver, 180},
                {kStrQuarSubject, 280},
                {kStrQuarSize, 80},
                {kStrQuarInfo, 200},
                {kStrQuarIp, 100}});
  m_list.SetFindKey([](const QuarantineItem& r) -> const std::wstring& { return r.sender; });
  // The clicked row is ignored and the selection decides: with two rows selected, OnDownload
  // returns without doing anything.
  m_list.List().OnDblClick([this](int) {
    if (!m_list.SelectedRows().empty()) OnDownload();
  });
  m_list.List().OnKeyDown([this](int key) { OnKeyDown(key); });
  SetDlgItemText(kCtlQuarTotal, L"Total:0 ");
}

bool CQuarantineView::Refresh() {
  m_loaded.clear();
  const int sel = ComboGetCurSel(kCtlQuarDate);
  const std::wstring date = sel >= 0 ? ComboGetText(kCtlQuarDate, sel) : std::wstring();
  QuarantineDay day;
  std::string result;
  const ListOutcome rc = ReadQuarantineReply(
      SendCommand(kModule, kOpList, L"<date>" + XmlEscape(date) + L"</date>\r\n"), day, result);
  if (rc != kListRead) {
    // an unreadable reply is "no response" here, as a missing one is
    if (!ReportListFailure(rc, result)) ErrorBox(kStrNoResponse);
    return false;
  }
  m_loaded = std::move(day.items);
  // A reply without a day list leaves the earlier days in place. With no day selected yet, the box
  // is still filled from m_dates as it stands.
  if (day.hasDates) m_dates = std::move(day.dates);
  // every reply with a day list refills the box, so days begun since show up
  if (day.hasDates || sel < 0) FillDateBox();
  // Text left in the search boxes applies to the newly loaded day too.
  FilterItems();
  ShowItems();
  // a sender or subject from outside mail held a NUL: the other items are listed, and it is said
  ReportUnshowableBytes(rc);
  return true;
}

void CQuarantineView::FillDateBox() {
  const int sel = ComboGetCurSel(kCtlQuarDate);
  // The chosen text has to be read before the box is emptied; it is matched by text because its
  // index can change when days are added.
  const std::wstring keep = sel >= 0 ? ComboGetText(kCtlQuarDate, sel) : std::wstring();
  const std::vector<std::wstring> entries = QuarantineDateEntries(m_dates, TodayText());
  ComboResetContent(kCtlQuarDate);
  int select = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    ComboAddString(kCtlQuarDate, entries[i]);
    if (!keep.empty() && entries[i] == keep) select = int(i);
  }
  // select is also 0 when nothing matched, so the text is compared again to tell a match on the
  // first entry from no match. With three entries and the chosen day missing, it is added as the
  // fourth and selected at index 3.
  if (!keep.empty() && entries[size_t(select)] != keep) {
    // the chosen day is gone from the server's list: it stays chosen
    ComboAddString(kCtlQuarDate, keep);
    select = ComboGetCount(kCtlQuarDate) - 1;
  }
  ComboSetCurSel(kCtlQuarDate, select);  // the program's choice sends nothing
}

void CQuarantineView::OnSearch() {
  FilterItems();
  ShowItems();
}

void CQuarantineView::FilterItems() {
  const std::wstring sender = GetDlgItemText(kCtlQuarSender);
  const std::wstring receiver = GetDlgItemText(kCtlQuarReceiver);
  auto& shown = m_list.Rows();
  shown.clear();
  for (const auto& it : m_loaded) {
    if (!sender.empty() && it.sender.find(sender) == std::wstring::npos) continue;
    if (!receiver.empty() && it.receiver.find(receiver) == std::wstring::npos) continue;
    shown.push_back(it);
  }
}

void CQuarantineView::ShowItems() {
  m_list.SortAndShow();
  wchar_t text[64];
  // Counts the shown rows, not the loaded ones: 200 loaded with 3 matches gives 3. The resource
  // string is the format, so its placeholder must take an unsigned long.
  std::swprintf(text, 64, LoadStringRes(kStrQuarTotal).c_str(),
                static_cast<unsigned long>(m_list.Rows().size()));
  SetDlgItemText(kCtlQuarTotal, text);
}

int CQuarantineView::OnFindItem(int start, const std::wstring& text) const {
  return m_list.FindItem(start, text);
}

void CQuarantineView::OnKeyDown(int key) {
  if (unsigned(key) == kVkF5) Refresh();
}

// Ids 12 and 15 give "12;15". The row numbers hold only until the rows are filtered, sorted or
// removed; callers test rows for an empty selection.
std::wstring CQuarantineView::SelectedIds(std::vector<int>& rows) const {
  rows = m_list.SelectedRows();
  std::wstring ids;
  for (int r : rows) {
    if (!ids.empty()) ids += L';';
    ids += std::to_wstring(m_list.Rows()[size_t(r)].id);
  }
  return ids;
}

// Takes messages the server has already handled out of the client's copies.
void CQuarantineView::RemoveSent(const std::vector<int>& rows) {
  std::vector<std::uint32_t> ids;
  // Ids are collected first, since removing rows shifts the numbers of those that follow.
  for (int r : rows) ids.push_back(m_list.Rows()[size_t(r)].id);
  m_list.RemoveRows(rows);
  // Without this, the next search would copy the handled messages from m_loaded back into the
  // list.
  for (std::uint32_t id : ids) {
    auto it = std::find_if(m_loaded.begin(), m_loaded.end(),
                           [id](const QuarantineItem& q) { return q.id == id; });
    if (it != m_loaded.end()) m_loaded.erase(it);
  }
  ShowItems();
}

// The selection goes out as one request, and the two release buttons differ only in the addgood
// element. On failure the rows stay listed.
void CQuarantineView::Release(bool addGood) {
  std::vector<int> rows;
  const std::wstring ids = SelectedIds(rows);
  if (rows.empty()) return;
  std::wstring body = L"<msg>" + ids + L"</msg>\r\n";
  if (addGood) body += L"<addgood>1</addgood>\r\n";
  if (!SendSucceeded(SendCommand(kModule, kOpRelease, body))) {
    ErrorBox(kStrOperationFailed);
    return;
  }
  RemoveSent(rows);
}

void CQuarantineView::OnDelete() {
  std::vector<int> rows;
  const std::wstring ids = SelectedIds(rows);
  // Checked before the question, so Delete with nothing selected does not ask.
  if (rows.empty()) return;
  if (AfxMessageBox(kStrQuarDeleteAsk, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  if (!SendSucceeded(SendCommand(kModule, kOpDelete, L"<msg>" + ids + L"</msg>\r\n"))) {
    ErrorBox(kStrOperationFailed);
    return;
  }
  RemoveSent(rows);
}

// The caller owns reply and must keep it alive and unchanged as long as content is used. Use
// content only after true.
bool FetchQuarantinedMessage(std::uint32_t id, CReplyBytes& reply, std::string_view& content) {
  SendRequestMapped(reply,
                    MakeCommand(kModule, kOpContent, L"<msgid>" + std::to_wstring(id) + L"</msgid>\r\n"),
                    kDefaultReceiveTimeout);
  const std::string_view all = reply.View();
  if (all.empty()) return false;
  // The connection reads past a "</protocol>" inside the message; a reply cut short (the
  // peer closed inside the message) has no end after its last "</content>".
  if (!MessageReplyEndsWell(all)) return false;
  return FindMessageContent(all, content);
}

void CQuarantineView::OnDownload() {
  const std::vector<int> rows = m_list.SelectedRows();
  if (rows.size() != 1) return;
  // A copy, so the subject and id do not depend on the list's rows during the fetch and the file
  // dialog.
  const QuarantineItem item = m_list.Rows()[size_t(rows.front())];
  CReplyBytes reply;
  std::string_view content;
  // Fetched before a file name is asked for, so a failed fetch never opens the file dialog;
  // cancelling that dialog writes nothing.
  if (!FetchQuarantinedMessage(item.id, reply, content)) {
    ErrorBox(kStrOperationFailed);
    return;
  }
  std::optional<std::wstring> path = AskSaveFileName(
      L"", LoadStringRes(kStrEmlFilter), QuarantineFileName(item.subject, item.id));
  if (!path) return;
  // written from the reply as it lies, private: it is mail
  if (!WriteFileReplacing(*path, content, FileAccess::Private)) ErrorBox(kStrOperationFailed);
}

void CQuarantineView::OnSetup() { RunQuarantineSetup(this); }
