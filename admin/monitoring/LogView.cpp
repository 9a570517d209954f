#include "admin/monitoring/LogView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <filesystem>

#include "admin/connection/MonitorRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "platform/system/Clock.h"
#include "shared/codec/TextConv.h"

namespace {

// The log text's font: Arial, 182 twips.
constexpr int kLogFontTwips = 182;
constexpr std::int64_t kDay = 86400;

DateTimeValue LocalValue(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
  return true;
}

// The private folder of Open: made on first use, removed with its files at exit.
struct OpenFolder {
  std::string path;
  bool tried = false;
  ~OpenFolder() { Remove(); }
  void Remove() {
    if (!path.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);  // links inside are removed, not followed
    }
    path.clear();
    tried = false;
  }
};
OpenFolder& Folder() {
  static OpenFolder folder;
  return folder;
}

bool IsDirectory(const char* dir) {
  struct stat st {};
  return dir && *dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const std::vector<LogViewInfo>& LogViewTable() {
  static const std::vector<LogViewInfo> table = {
      {kNodeLogSystem, kFormLogSystem, L"system.log", true},
      {kNodeLogSmtp, kFormLogSmtp, L"smtp.log", true},
      {kNodeLogSmtpMsa, kFormLogSmtpMsa, L"smtpmsa.log", true},
      {kNodeLogSmtpSsl, kFormLogSmtpSsl, L"smtpssl.log", true},
      {kNodeLogPop3, kFormLogPop3, L"pop3.log", true},
      {kNodeLogPop3Ssl, kFormLogPop3Ssl, L"pop3ssl.log", true},
      {kNodeLogImap, kFormLogImap, L"imap.log", true},
      {kNodeLogImapSsl, kFormLogImapSsl, L"imapssl.log", true},
      {kNodeLogQueue, kFormLogQueue, L"queue.log", true},
      {kNodeLogWebmail, kFormLogWebmail, L"webmail.log", true},
      {kNodeLogWebmailSsl, kFormLogWebmailSsl, L"webmailssl.log", true},
      {kNodeLogFtp, kFormLogFtp, L"ftp.log", true},
      {kNodeLogFtpSsl, kFormLogFtpSsl, L"ftpssl.log", true},
      {kNodeLogAdmin, kFormLogAdmin, L"admin.log", false},
  };
  return table;
}

std::wstring LogOpenFolder() {
  OpenFolder& f = Folder();
  if (f.path.empty() && !f.tried) {
    f.tried = true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    std::string base = IsDirectory(runtime) ? runtime : IsDirectory(tmp) ? tmp : "/tmp";
    std::string name = base + "/velmora-admin-XXXXXX";
    // mkdtemp makes the folder 0700 under a name nobody can take first
    if (::mkdtemp(name.data())) f.path = name;
  }
  return Utf8ToWide(f.path);
}

void RemoveLogOpenFolder() { Folder().Remove(); }

std::wstring LogOpenFileName(const std::wstring& entry, const std::wstring& ownFile) {
  std::wstring name = entry.empty() ? ownFile : entry;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\' || c == L'\0') c = L'_';
  const size_t start = name.find_first_not_of(L'.');
  name.erase(0, start == std::wstring::npos ? name.size() : start);
  if (name.empty()) name = ownFile;
  return name + L".txt";
}

// ---- the view ---------------------------------------------------------------------------------

CLogView::CLogView(const LogViewInfo& info)
    : CFormView(info.form), m_info(info), m_date(*this, kCtlLogDate), m_text(*this, kCtlLogText) {
  OnChange(kCtlLogDate, [this] { OnDateChange(); });
  OnSelChange(kCtlLogFiles, [this] {
    if (!m_filling) OnFileSelChange();
  });
  OnCommand(kCtlLogEmpty, [this] { OnEmpty(); });
  OnCommand(kCmdLogEmpty, [this] { OnEmpty(); });
  OnCommand(kCtlLogDelete, [this] { OnDelete(); });
  OnCommand(kCtlLogOpen, [this] { OnOpen(); });
  OnCommand(kCtlLogRefresh, [this] { Refresh(); });
  OnCommand(kCmdLogCopy, [this] { OnCopy(); });
  OnCommand(kCmdLogSelectAll, [this] { OnSelectAll(); });
  OnCommand(kCmdLogFind, [this] { OnFind(); });
}

CLogView::~CLogView() = default;

void CLogView::OnInitialUpdate() {
  m_date.SetFormat(DatePickerFormat);
  SetPickerRange(30);
  m_date.SetTime(LocalValue(platform::WallClockNow()));
  m_text.SetFont(L"Arial", kLogFontTwips);
  SetMessageFilter([this](const MSG& m) { return PreTranslateMessage(m); });
}

std::wstring CLogView::PickerDate() const {
  const DateTimeValue v = m_date.GetTime();
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%04d%02d%02d", v.year, v.month, v.day);
  return buf;
}

void CLogView::SetPickerRange(int days) {
  const std::time_t now = platform::WallClockNow();
  m_date.SetRange(LocalValue(now - std::time_t(std::int64_t(days) * kDay)), LocalValue(now));
}

bool CLogView::Refresh() { return LoadLog(PickerDate(), m_info.ownFile); }

bool CLogView::LoadLog(const std::wstring& date, const std::wstring& fileName) {
  std::string error;
  std::wstring file = fileName;
  CTextBuffer content;
  std::vector<std::wstring> files;
  int days = 0;
  switch (GetLogFile(error, date, file, content, files, days)) {
    case kTextRefused: ShowResultMessage(error); return false;
    case kTextNoReply: ShowNoReplyMessage(); return false;
    case kTextUnusable: return true;
    case kTextSuccess: break;
  }
  if (days != 0) SetPickerRange(days);
  if (!date.empty()) {
    m_filling = true;
    ComboResetContent(kCtlLogFiles);
    for (const auto& f : files) ComboAddString(kCtlLogFiles, f);
    ComboSetCurSel(kCtlLogFiles, ComboFindString(kCtlLogFiles, file));
    m_filling = false;
  }
  m_text.SetText(std::move(content));
  m_text.SetFont(L"Arial", kLogFontTwips);
  m_text.SetFocus();
  m_text.SetSel(-1, -1);
  m_text.ScrollToEnd();
  m_searchPos = 0;
  return true;
}

void CLogView::OnDateChange() { LoadLog(PickerDate(), m_info.ownFile); }

void CLogView::OnFileSelChange() {
  const int sel = ComboGetCurSel(kCtlLogFiles);
  if (sel >= 0) LoadLog(L"", ComboGetText(kCtlLogFiles, sel));
}

void CLogView::OnEmpty() {
  const int sel = ComboGetCurSel(kCtlLogFiles);
  if (sel < 0) return;
  std::string error;
  switch (EmptyLogFile(error, ComboGetText(kCtlLogFiles, sel))) {
    case kTextSuccess: m_text.Clear(); break;
    case kTextRefused: ShowResultMessage(error); break;
    case kTextNoReply: ShowNoReplyMessage(); break;
    case kTextUnusable: break;
  }
}

void CLogView::OnDelete() {
  const int sel = ComboGetCurSel(kCtlLogFiles);
  if (sel < 0) return;
  const std::wstring entry = ComboGetText(kCtlLogFiles, sel);
  if (EqualNoCase(entry, m_info.ownFile)) return;  // the running log is never deleted here
  std::string error;
  DeleteLogFile(error, entry);
  Refresh();  // whatever the outcome: the list shows the server's files
}

void CLogView::OnOpen() {
  const std::string_view text = m_text.Text().Bytes();
  if (text.empty()) return;
  const int sel = ComboGetCurSel(kCtlLogFiles);
  const std::wstring entry = sel >= 0 ? ComboGetText(kCtlLogFiles, sel) : std::wstring();
  const std::wstring folder = LogOpenFolder();
  const std::wstring path =
      (folder.empty() ? std::wstring(L"/tmp") : folder) + L"/" +
      LogOpenFileName(entry, m_info.ownFile);
  if (folder.empty()) {
    FileErrorBox(path, true, errno ? errno : EACCES);
    return;
  }
  // the shown text is UTF-8 already: written as it stands, without a byte-order mark
  FileWriteError err;
  if (!WriteFileReplacing(path, text, FileAccess::Private, &err)) {
    FileErrorBox(path, err.creating, err.number);
    return;
  }
  ShellOpen(path);
}

void CLogView::ForgetClosedFinds() {
  m_finds.erase(std::remove_if(m_finds.begin(), m_finds.end(),
                               [](const auto& d) { return d->IsTerminating(); }),
                m_finds.end());
}

std::vector<CFindReplaceDialog*> CLogView::FindWindows() const {
  std::vector<CFindReplaceDialog*> out;
  for (const auto& d : m_finds)
    if (!d->IsTerminating()) out.push_back(d.get());
  return out;
}

void CLogView::OnFind() {
  ForgetClosedFinds();  // never from inside a window's own report
  auto dialog = std::make_unique<CFindReplaceDialog>();
  dialog->OnNotify([this](CFindReplaceDialog& d) { OnFindNotify(d); });
  if (!dialog->Create(true, L"", this)) return;
  m_finds.push_back(std::move(dialog));
  std::int64_t start = 0, end = 0;
  m_text.GetSel(start, end);
  m_searchPos = start;
}

void CLogView::OnFindNotify(CFindReplaceDialog& dialog) {
  if (dialog.IsTerminating() || !dialog.FindNext()) return;
  const std::wstring what = dialog.GetFindString();
  const std::int64_t at =
      m_text.Find(what, m_searchPos, dialog.MatchCase(), dialog.MatchWholeWord());
  if (at < 0) {
    m_searchPos = 0;  // the next search starts at the top
    return;
  }
  const std::int64_t end = at + std::int64_t(what.size());
  m_text.SetFocus();
  m_text.SetSel(at, end);
  m_text.EnsureVisible(at);
  m_searchPos = end;
}

bool CLogView::PreTranslateMessage(const MSG& msg) {
  if (msg.message == WM_RBUTTONDOWN) {
    if (!m_text.HasFocus()) return false;
    const MenuDef* menu = FindMenuTemplate(kMenuLog);
    if (!menu || menu->popups.empty()) return false;
    int x = 0, y = 0;
    GetCursorPos(*this, x, y);
    if (const int command = TrackPopupMenu(menu->popups[0].popup, this, x, y))
      DispatchCommand(command);
    return true;
  }
  if (msg.message == WM_KEYDOWN && IsCtrlKeyDown()) {
    switch (msg.wParam) {
      case 'A': OnSelectAll(); return true;
      case 'C': OnCopy(); return true;
      case 'F': OnFind(); return true;
      default: return false;
    }
  }
  return false;
}

void CLogView::OnShowWindow(bool show) {
  // a gigabyte per visited log would pile up otherwise
  if (!show) m_text.Clear();
}

namespace {
// Any log right shows every log node.
template <class T>
void RegisterLogNode(size_t index, int caption) {
  const LogViewInfo& t = LogViewTable()[index];
  RegisterNode<T>({t.node,
                   caption,
                   kNodeSystemLogs,
                   t.form,
                   NodeKind::Plain,
                   {.family = L"log_"},
                   kImageLogNode});
}
}  // namespace

void RegisterLogNodeViews() {
  RegisterLogNode<CLogSystemView>(0, kStrLogSystem);
  RegisterLogNode<CLogSmtpView>(1, kStrLogSmtp);
  RegisterLogNode<CLogSmtpMSAView>(2, kStrLogSmtpMsa);
  RegisterLogNode<CLogSmtpSSLView>(3, kStrLogSecureSmtp);
  RegisterLogNode<CLogPop3View>(4, kStrLogPop3);
  RegisterLogNode<CLogPop3SSLView>(5, kStrLogSecurePop3);
  RegisterLogNode<CLogImap4View>(6, kStrLogImap);
  RegisterLogNode<CLogImap4SSLView>(7, kStrLogSecureImap);
  RegisterLogNode<CLogQueueView>(8, kStrLogQueue);
  RegisterLogNode<CLogWebmailView>(9, kStrLogWebmail);
  RegisterLogNode<CLogWebmailSSLView>(10, kStrLogSecureWebmail);
  RegisterLogNode<CLogFtpView>(11, kStrLogFtp);
  RegisterLogNode<CLogFtpSSLView>(12, kStrLogSecureFtp);
  RegisterLogNode<CLogAdminView>(13, kStrLogAdmin);
}
