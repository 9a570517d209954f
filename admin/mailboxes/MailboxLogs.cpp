#include "admin/mailboxes/MailboxLogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "admin/mailboxes/MailboxSheetIds.h"
#include "admin/shell/Globals.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/SortByIndexes.h"
#include "shared/util/StringHelpers.h"

namespace {

using K = LogKind;
using C = LogCell;

const LogPageLayout kAccess = {
    kFormUserAccessList, L"Access List", L"Recently access list", "visit",
    {{"timestamp", K::Time}, {"clientip", K::Text}, {"type", K::Text}, {"result", K::Text}},
    {{62979, L"Date", 150, 0, 0},
     {62981, L"IP", 110, 1, 1},
     {62980, L"Type", 60, 2, 2},
     {62982, L"Result", 150, 3, 3}},
    {}, L"", L"", L"", L"-visit.csv", "Date,IP,Type,Result",
    {{0}, {1}, {2}, {3}}};

const LogPageLayout kSend = {
    kFormUserSendList, L"Sending List", L"Recently sending list", "send",
    {{"timestamp", K::Time},
     {"clientip", K::Text},
     {"rcptto", K::Text, true},
     {"local", K::Count},
     {"remote", K::Count},
     {"size", K::Size},
     {"queueid", K::Text}},
    {{62983, L"Date", 150, 0, 0},
     {62988, L"IP", 110, 1, 1},
     {62984, L"Recipients", 170, 2, 2},
     {62985, L"Local/Remote", 90, 3, 3, C::LocalRemote},
     {62986, L"Size", 75, 5, 5},
     {62987, L"Queue ID", 200, 6, 6}},
    {"sendlocaltimes", "sendlocalsize", "sendremotetimes", "sendremotesize"},
    L"Today (Recipients/Bytes)", L"Sent to local", L"Sent to remote", L"-send.csv",
    "Date,IP,Rcpt-to,Local,Remote,Size,Queue-ID",
    {{0}, {1}, {2, true}, {3}, {4}, {5}, {6, true}}};

const LogPageLayout kRecv = {
    kFormUserRecvList, L"Receiving List", L"Recently receiving list", "recv",
    {{"timestamp", K::Time},
     {"clientip", K::Text},
     {"from", K::Text, true},
     {"remote", K::Count},
     {"size", K::Size},
     {"queueid", K::Text},
     {"folder", K::Folder, true},
     {"storeid", K::Text}},
    {{62983, L"Date", 150, 0, 0},
     {63040, L"Sender", 170, 2, 2},
     {63045, L"Type", 65, 3, 3, C::RemoteType},
     {62986, L"Size", 75, 4, 4},
     {62987, L"Queue ID", 200, 5, 5},
     {63042, L"Folder", 100, 6, 6},
     {63041, L"Store ID", 200, 7, 7},
     {62988, L"IP", 100, 1, 1}},
    {"recvlocaltimes", "recvlocalsize", "recvremotetimes", "recvremotesize"},
    L"Today (Messages/Bytes)", L"Local messages", L"Remote messages", L"-recv.csv",
    "Date,IP,From,Remote,Size,Queue-ID,Folder,Store-ID",
    {{0}, {1}, {2, true}, {3}, {4}, {5, true}, {6, true}, {7, true}}};

const LogPageLayout kDelete = {
    kFormUserDeleteList, L"Deleted List", L"Recently deleted list", "dele",
    {{"timestamp", K::Time},
     {"clientip", K::Text},
     {"action", K::Text},
     {"sender", K::Text, true},
     {"date", K::Time},
     {"folder", K::Folder, true},
     {"storeid", K::Text}},
    {{242, L"Date", 150, 0, 0},
     {243, L"IP", 110, 1, 1},
     {247, L"Sender", 200, 3, 3},
     {266, L"Mail Date", 150, 4, 4, C::MailDate},
     {244, L"Action", 60, 2, 2},
     {245, L"Folder", 100, 5, 5},
     {246, L"Store ID", 200, 6, 6}},
    {}, L"", L"", L"", L"-delete.csv",
    "Date,IP,Sender,Mail-date,Folder,Store-ID,Delete method",
    {{0}, {1}, {3, true}, {4, false, C::MailDate}, {5, true}, {6, true}, {2}}};

const LogPageLayout kPwdChange = {
    kFormUserPwdChangeList, L"Password Changed List", L"Recently changed list", "pwdchg",
    {{"time", K::Time}, {"ip", K::Text}, {"type", K::Text}},
    {{440, L"Date", 150, 0, 0}, {441, L"IP", 110, 1, 1}, {442, L"Type", 60, 2, 2}},
    {}, L"", L"", L"", L"-pwdchg.csv", "Date,IP,Type",
    {{0}, {1}, {2}}};

const LogPageLayout* const kPages[] = {&kAccess, &kSend, &kRecv, &kDelete, &kPwdChange};

// Decimal readings: white space, a sign, digits up to the first other character; none is 0.
std::int64_t ReadTime(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }
std::int64_t ReadCount(const std::string& s) {
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  v = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  return std::int64_t(std::uint32_t(std::int32_t(v)));
}
std::int64_t ReadSize(const std::string& s) {
  const char* p = s.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '-') return 0;
  unsigned long long v = std::strtoull(p, nullptr, 10);
  return std::int64_t(v);  // held as its bits: compared and shown unsigned
}

bool MailDateShown(std::int64_t t) { return t != 0 && t < 2147483647; }

void Register(const LogPageLayout& p, std::vector<StringDef>& strings,
              std::vector<DialogDef>& dialogs) {
  for (const LogColumnLayout& c : p.columns) strings.push_back({c.caption, c.text});
  DialogDef d{p.form, p.caption, {}};
  d.controls.push_back({kCtlLogLabel, Ctl::Text, p.label});
  d.controls.push_back({kCtlLogList, Ctl::ReportList, L"", kStretch, 80, 14});
  if (!p.totals.empty()) {
    d.controls.push_back({kCtlLogTotals, Ctl::Group, p.totalsGroup});
    d.controls.push_back({kCtlLogLocalLabel, Ctl::Text, p.localLabel});
    d.controls.push_back({kCtlLogLocal, Ctl::Edit, L"", kReadOnly | kSameRow, 16});
    d.controls.push_back({kCtlLogRemoteLabel, Ctl::Text, p.remoteLabel, kSameRow});
    d.controls.push_back({kCtlLogRemote, Ctl::Edit, L"", kReadOnly | kSameRow, 16});
    d.controls.push_back({IDC_STATIC, Ctl::EndGroup});
  }
  d.controls.push_back({kCtlLogExport, Ctl::Button, L"Export", kRight});
  dialogs.push_back(d);
}

}  // namespace

std::wstring LogTimeText(std::int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return L"";
  wchar_t buf[128];
  const std::wstring& format = DateTimeFormat.empty() ? L"%Y/%m/%d %H:%M:%S" : DateTimeFormat;
  std::size_t n = std::wcsftime(buf, 128, format.c_str(), &tm);
  return std::wstring(buf, n);
}

std::wstring CsvField(const std::wstring& text, bool quoted, bool fromMail) {
  std::wstring v = text;
  if (fromMail && !v.empty() && (v[0] == L'=' || v[0] == L'+' || v[0] == L'-' || v[0] == L'@'))
    v.insert(v.begin(), L'\'');
  const bool special = v.find_first_of(L",\"\r\n") != std::wstring::npos;
  if (!quoted && !special) return v;
  std::wstring out = L"\"";
  for (wchar_t c : v) {
    if (c == L'"') out += L'"';
    out += c;
  }
  return out + L"\"";
}

CMailboxLogPage::CMailboxLogPage(const LogPageLayout& layout, LogSort& sort)
    : CPropertyPage(layout.form), m_layout(layout), m_sort(sort), m_list(*this, kCtlLogList) {
  OnCommand(kCtlLogExport, [this] { OnExport(); });
}

bool CMailboxLogPage::OnInitDialog() {
  for (int i = 0; i < int(m_layout.columns.size()); ++i)
    m_list.InsertColumn(i, LoadStringRes(m_layout.columns[size_t(i)].caption), LVCFMT_LEFT,
                        m_layout.columns[size_t(i)].width);
  m_list.SetOwnerData([this, alive = m_alive](int r, int c) {
    return *alive ? OnGetDispInfo(r, c) : std::wstring();
  });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  LoadEntries();
  SortAndShow();
  if (!m_layout.totals.empty()) {
    SetDlgItemText(kCtlLogLocal,
                   std::to_wstring(m_localCount) + L"/" + FormatByteSize(std::uint64_t(m_localBytes)));
    SetDlgItemText(kCtlLogRemote, std::to_wstring(m_remoteCount) + L"/" +
                                      FormatByteSize(std::uint64_t(m_remoteBytes)));
  }
  return true;
}

void CMailboxLogPage::LoadEntries() {
  m_entries.clear();
  m_localCount = m_remoteCount = 0;
  m_localBytes = m_remoteBytes = 0;
  CXmlDB xml;
  xml.SetDoc(std::string_view(m_status));
  if (!xml.FindElem("status")) return;
  xml.IntoElem();
  if (!m_layout.totals.empty()) {
    while (xml.FindElem()) {
      const std::string tag = xml.GetTagName();
      if (tag == m_layout.totals[0]) m_localCount = std::uint32_t(ReadCount(xml.GetData()));
      else if (tag == m_layout.totals[1]) m_localBytes = ReadTime(xml.GetData());
      else if (tag == m_layout.totals[2]) m_remoteCount = std::uint32_t(ReadCount(xml.GetData()));
      else if (tag == m_layout.totals[3]) m_remoteBytes = ReadTime(xml.GetData());
    }
    xml.ResetMainPos();
  }
  if (!xml.FindElem(m_layout.listElement)) return;
  xml.IntoElem();
  const size_t nFields = m_layout.fields.size();
  while (xml.FindElem("item")) {
    LogEntry e(nFields);
    while (xml.FindChildElem()) {
      const std::string tag = xml.GetChildTagName();
      for (size_t f = 0; f < nFields; ++f) {
        if (tag != m_layout.fields[f].element) continue;
        const std::string data = xml.GetChildData();
        LogValue& v = e[f];
        switch (m_layout.fields[f].kind) {
          case K::Time: v.number = ReadTime(data); break;
          case K::Count: v.number = ReadCount(data); break;
          case K::Size: v.number = ReadSize(data); break;
          case K::Text: v.text = Utf8ToWide(data); break;
          case K::Folder: v.text = ImapUtf7ToWide(data); break;
        }
        break;
      }
    }
    m_entries.push_back(std::move(e));
  }
}

void CMailboxLogPage::SortAndShow() {
  int field = 0;
  if (m_sort.column >= 0 && m_sort.column < int(m_layout.columns.size()))
    field = m_layout.columns[size_t(m_sort.column)].sortField;
  const size_t f = size_t(field);
  const bool up = m_sort.ascending;
  switch (m_layout.fields[f].kind) {
    case K::Time:
      std::sort(m_entries.begin(), m_entries.end(), [f, up](const LogEntry& a, const LogEntry& b) {
        return up ? a[f].number < b[f].number : b[f].number < a[f].number;
      });
      break;
    case K::Count:
    case K::Size:
      // counts and sizes are unsigned on the wire
      std::sort(m_entries.begin(), m_entries.end(), [f, up](const LogEntry& a, const LogEntry& b) {
        const auto x = std::uint64_t(a[f].number), y = std::uint64_t(b[f].number);
        return up ? x < y : y < x;
      });
      break;
    case K::Text:
    case K::Folder: {
      // a text's key is made once per row, not at every comparison
      std::vector<std::string> keys;
      keys.reserve(m_entries.size());
      for (const LogEntry& e : m_entries) keys.push_back(NoCaseSortKey(e[f].text));
      SortByIndexes(m_entries, [&](size_t i, size_t j) {
        const int c = CompareSortKeys(keys[i], keys[j]);
        return up ? c < 0 : c > 0;
      });
      break;
    }
  }
  if (!m_list.IsValid()) return;
  m_list.SetItemCount(int(m_entries.size()));
  m_list.ClearSelection();
  m_list.SetSortArrow(m_sort.column, m_sort.ascending ? 1 : 0);
}

void CMailboxLogPage::OnColumnClick(int column) {
  if (column == m_sort.column)
    m_sort.ascending = !m_sort.ascending;
  else
    m_sort = {column, true};
  SortAndShow();
}

std::wstring CMailboxLogPage::CellText(const LogEntry& e, int field, LogCell cell) const {
  const LogValue& v = e[size_t(field)];
  switch (cell) {
    case C::LocalRemote:
      return std::to_wstring(std::uint32_t(v.number)) + L"/" +
             std::to_wstring(std::uint32_t(e[size_t(field) + 1].number));
    case C::RemoteType: return LoadStringRes(v.number == 1 ? kStrLogRemote : kStrLogLocal);
    case C::MailDate: return MailDateShown(v.number) ? LogTimeText(v.number) : L"";
    case C::Field: break;
  }
  switch (m_layout.fields[size_t(field)].kind) {
    case K::Time: return LogTimeText(v.number);
    case K::Count: return std::to_wstring(std::uint32_t(v.number));
    case K::Size: return FormatByteSize(std::uint64_t(v.number));
    default: return v.text;
  }
}

std::wstring CMailboxLogPage::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_entries.size()) || column < 0 ||
      column >= int(m_layout.columns.size()))
    return L"";
  const LogColumnLayout& c = m_layout.columns[size_t(column)];
  return CellText(m_entries[size_t(row)], c.field, c.cell);
}

std::string CMailboxLogPage::ExportText() const {
  std::string out = "\xEF\xBB\xBF";
  out += m_layout.header;
  out += "\r\n";
  for (const LogEntry& e : m_entries) {
    std::wstring line;
    for (size_t i = 0; i < m_layout.line.size(); ++i) {
      const LogExportField& f = m_layout.line[i];
      std::wstring text;
      if (f.cell == C::MailDate)
        text = CellText(e, f.field, C::MailDate);
      else if (m_layout.fields[size_t(f.field)].kind == K::Count)
        text = std::to_wstring(std::uint32_t(e[size_t(f.field)].number));
      else
        text = CellText(e, f.field, C::Field);
      if (i) line += L',';
      line += CsvField(text, f.quoted, m_layout.fields[size_t(f.field)].fromMail);
    }
    out += WideToUtf8(line);
    out += "\r\n";
  }
  return out;
}

std::wstring CMailboxLogPage::SuggestedFileName() const {
  std::wstring name = m_name + m_layout.suffix;
  std::replace(name.begin(), name.end(), L'/', L'_');
  return name;
}

void CMailboxLogPage::OnExport() {
  auto path = AskSaveFileName(L"", LoadStringRes(kStrLogExportFilter), SuggestedFileName());
  if (!path) return;
  bool ok;
  {
    CWaitCursor wait;
    ok = WriteFileReplacing(*path, ExportText(), FileAccess::Shared);
  }
  if (ok)
    AfxMessageBox(kStrLogExportDone, MB_OK | MB_ICONINFORMATION);
  else
    AfxMessageBox(kStrLogExportFailed, MB_OK | MB_ICONWARNING);
}

#define VELMORA_LOG_PAGE(cls, layout)        \
  cls::cls() : CMailboxLogPage(layout, Sort()) {} \
  LogSort& cls::Sort() {                   \
    static LogSort state;                  \
    return state;                          \
  }
VELMORA_LOG_PAGE(CAddUserPage10, kAccess)
VELMORA_LOG_PAGE(CAddUserPage12, kSend)
VELMORA_LOG_PAGE(CAddUserPage14, kRecv)
VELMORA_LOG_PAGE(CAddUserPage16, kDelete)
VELMORA_LOG_PAGE(CAddUserPage17, kPwdChange)
#undef VELMORA_LOG_PAGE

void RegisterMailboxLogForms() {
  std::vector<StringDef> strings = {
      {kStrLogExportFilter,
       L"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
      {kStrLogExportDone, L"Export success."},
      {kStrLogExportFailed, L"Export failed."},
      {kStrLogLocal, L"Local"},
      {kStrLogRemote, L"Remote"},
  };
  std::vector<DialogDef> dialogs;
  for (const LogPageLayout* p : kPages) Register(*p, strings, dialogs);
  RegisterStrings(strings);
  RegisterDialogs(dialogs);
}
