/*
 * Lists the server's active sessions and can disconnect the chosen one. CActiveConnectView gives
 * CRecordListView the parts particular to sessions: ReadList fetches the rows, SortRows orders
 * them and Cell renders them. Refresh first copies the check boxes into m_webmail and
 * m_autoRefresh, because ReadList puts m_webmail into its request. OnDisconnect identifies the
 * session by service, ip and uid and reloads the list once the server has accepted.
 */
#include "admin/monitoring/SessionsView.h"

#include <algorithm>
#include <ctime>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/shell/ChildFrame.h"
#include "shared/util/StringHelpers.h"

// ---- cell texts ---------------------------------------------------------------------------

std::wstring ServiceDisplayName(const std::wstring& service) {
  // Names are matched without regard to case, and one that is not listed gives an empty cell
  // instead of the received text. popmail and pop3client share a caption on purpose of display
  // only; sorting still uses the received names.
  static const struct {
    const wchar_t* received;
    const wchar_t* shown;
  } kNames[] = {
      {L"admin", L"ADMIN"},
      {L"smtp", L"SMTP"},
      {L"smtpmsa", L"SMTP(MSA)"},
      {L"smtpssl", L"Secure SMTP"},
      {L"pop3", L"POP3"},
      {L"pop3ssl", L"Secure POP3"},
      {L"imap4", L"IMAP"},
      {L"imap4ssl", L"Secure IMAP"},
      {L"ftp", L"FTP"},
      {L"ftpssl", L"Secure FTP"},
      {L"msms", L"MSMS"},
      {L"queue", L"Queue"},
      {L"popmail", L"POP3 Download"},
      {L"pop3client", L"POP3 Download"},
      {L"imapclient", L"IMAP Download"},
      {L"webmail", L"Webmail"},
  };
  for (const auto& n : kNames)
    if (CompareNoCaseInPlace(service, n.received) == 0) return n.shown;
  return L"";
}

// Port 0 means the address is shown alone. An address with a colon is IPv6 and gets brackets,
// since the port would otherwise read as one more group: "::1" with port 25 becomes "[::1]:25".
std::wstring RemoteText(const std::wstring& ip, std::int32_t port) {
  if (port == 0) return ip;
  const std::wstring p = std::to_wstring(std::uint32_t(port));
  if (ip.find(L':') != std::wstring::npos) return L"[" + ip + L"]:" + p;
  return ip + L":" + p;
}

// Parts are not padded and hours do not roll over into days: 3725 seconds give "1:2:5" and 90000
// give "25:0:0". Negative values count as 0.
std::wstring KeepTimeText(std::int32_t seconds) {
  const std::uint32_t s = seconds > 0 ? std::uint32_t(seconds) : 0;
  return std::to_wstring(s / 3600) + L":" + std::to_wstring(s / 60 % 60) + L":" +
         std::to_wstring(s % 60);
}

// Zero means "not set": the first time wins, then the second, then the current time. The
// recent-activity column passes lasttime and then time, so a session without recent activity shows
// its start.
std::wstring SessionTimeText(std::int64_t first, std::int64_t second) {
  std::int64_t t = first != 0 ? first : second;
  if (t == 0) t = std::int64_t(std::time(nullptr));
  return QueueTimeText(t);
}

// ---- sorting ------------------------------------------------------------------------------

namespace {
template <class T>
int Order(T x, T y) {
  // Compares instead of subtracting, as a difference of two large values could overflow.
  return x < y ? -1 : x > y ? 1 : 0;
}

int CompareByColumn(const SessionRecord& a, const SessionRecord& b, int column) {
  switch (column) {
    case 2: return CompareNoCaseInPlace(a.service, b.service);
    case 3: return Order(a.secure, b.secure);
    case 4: return CompareNoCaseInPlace(a.ip, b.ip);
    case 5: return Order(a.lasttime, b.lasttime);
    case 6: return Order(a.keep, b.keep);
    case 7: return Order(a.threadid, b.threadid);
    case 8: return CompareNoCaseInPlace(a.user, b.user);
    case 9: return CompareNoCaseInPlace(a.info, b.info);
    default: return Order(a.time, b.time);
  }
}
}  // namespace

bool CompareSessionRecords(const SessionRecord& a, const SessionRecord& b, const ListSortState& s) {
  int c = CompareByColumn(a, b, s.column);
  // Both directions use a strict comparison, so equal rows give false either way, as a sort
  // requires. Negating the ascending result for descending order would break that.
  return s.ascending ? c < 0 : c > 0;
}

ListSortState& CActiveConnectView::SortState() {
  // One state for all instances of the view, so the chosen order outlives any single one until the
  // program ends.
  static ListSortState state;
  return state;
}

void CActiveConnectView::SortRows(std::vector<SessionRecord>& rows, const ListSortState& s) const {
  SortByIndex(rows, [&s](const SessionRecord& a, const SessionRecord& b) {
    return CompareSessionRecords(a, b, s);
  });
}

std::wstring DisconnectRequest(const SessionRecord& r) {
  std::wstring body;
  // Each value is escaped because a character such as an ampersand would otherwise break the
  // markup of the request.
  body += L"<service>" + XmlEscape(r.service) + L"</service>\r\n";
  body += L"<ip>" + XmlEscape(r.ip) + L"</ip>\r\n";
  body += L"<uid>" + XmlEscape(r.uid) + L"</uid>\r\n";
  return MakeCommandText(FormatCommandCode(138, 11), body);
}

// ---- the view -----------------------------------------------------------------------------

CActiveConnectView::CActiveConnectView()
    : CRecordListView(kFormSessions, {.list = kCtlSessionList,
                                      .columns = {{kStrColSessionNo, 60},
                                                  {kStrColTime, 160},
                                                  {kStrColService, 115},
                                                  {kStrColSsl, 60},
                                                  {kStrColRemote, 180},
                                                  {kStrColRecent, 160},
                                                  {kStrColKeep, 80},
                                                  {kStrColThread, 80},
                                                  {kStrColUser, 180},
                                                  {kStrColInfo, 200}},
                                      .image = kNodeSessions,
                                      .deleteKey = false}) {
  OnCommand(kCtlSessionRefresh, [this] { OnRefresh(); });
  // The webmail box has no handler of its own: Refresh reads its new state, and the list is
  // requested again with it.
  OnCommand(kCtlSessionWebmail, [this] { OnRefresh(); });
  OnCommand(kCtlAutoRefresh, [this] { OnAutoRefresh(); });
  OnCommand(kCtlSessionDisconnect, [this] { OnDisconnect(); });
}

void CActiveConnectView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  // Refresh copies the boxes back into these members, so the boxes have to show the members'
  // values before it next runs, or the stored choice is lost.
  CheckDlgButton(kCtlAutoRefresh, m_autoRefresh);
  CheckDlgButton(kCtlSessionWebmail, m_webmail);
}

int CActiveConnectView::ReadList(std::string& result, std::vector<SessionRecord>& rows) {
  int rc = GetSessions(result, m_webmail, rows);
  // a reply that is not the server's is no reply
  return rc == kListMalformed ? kListNoReply : rc;
}

bool CActiveConnectView::Refresh() {
  // Without the controls the members keep their values instead of being overwritten from boxes
  // that do not exist.
  if (HasItem(kCtlSessionWebmail)) {
    m_webmail = IsDlgButtonChecked(kCtlSessionWebmail);
    m_autoRefresh = IsDlgButtonChecked(kCtlAutoRefresh);
  }
  return CRecordListView::Refresh();
}

std::wstring CActiveConnectView::Cell(const SessionRecord& r, int column) const {
  switch (column) {
    // The number comes from the record's position in m_shown: the third element gives 2 + 1 = 3.
    // So r has to refer to an element of m_shown itself; a copy would give a meaningless number.
    case 0: return std::to_wstring(size_t(&r - m_shown.data()) + 1);
    case 1: return SessionTimeText(r.time);
    case 2: return ServiceDisplayName(r.service);
    case 3: return LoadStringRes(r.secure == 1 ? kStrSslYes : kStrSslNo);
    case 4: return RemoteText(r.ip, r.port);
    case 5: return SessionTimeText(r.lasttime, r.time);
    case 6: return KeepTimeText(r.keep);
    // Thread id 0 leaves the cell blank; others print as unsigned, so one stored as negative still
    // shows as a positive number.
    case 7: return r.threadid == 0 ? L"" : std::to_wstring(std::uint32_t(r.threadid));
    case 8: return r.user;
    case 9: return r.info;
    default: return L"";
  }
}

void CActiveConnectView::OnAutoRefresh() {
  m_autoRefresh = IsDlgButtonChecked(kCtlAutoRefresh);
  // The choice is kept in the member even when there is no frame to pass it to.
  if (CChildFrame* f = Frame()) f->SetAutoRefresh(m_autoRefresh);
}

void CActiveConnectView::OnDisconnect() {
  const SessionRecord* row = ChosenRow();
  if (!row) return;
  std::string reply = SendRequest(DisconnectRequest(*row), nullptr, kDefaultReceiveTimeout);
  std::string refusal;
  // An empty reply and a refusal end in the same message below; the refusal text is not shown. row
  // is not used after Refresh, which may replace the records it points into.
  if (!reply.empty() && CheckRequestReply(reply, refusal) == ReplyState::Success) {
    Refresh();
    return;
  }
  ErrorBox(kStrOperateFailed);
}
