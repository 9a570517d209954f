#pragma once
// The log views (nodes 50 to 64 under "System Logs"): one server log each, read by day or by
// file, searched, copied, emptied or deleted on the server, and opened as text in the
// desktop's editor. All fourteen behave alike; they differ in node, form and own log file,
// and the administration log view has no Empty and Delete buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Wnd.h"

struct LogViewInfo {
  int node;
  int form;
  const wchar_t* ownFile;  // "smtp.log"
  bool emptyDelete;        // the Empty and Delete buttons
};
// The fourteen, in node order.
const std::vector<LogViewInfo>& LogViewTable();

// The private folder Open writes into (mode 0700, made once per run under the user's runtime
// or temporary folder; empty when it cannot be made), and its removal with its files, which
// the program's exit does.
std::wstring LogOpenFolder();
void RemoveLogOpenFolder();
// The file name Open writes for a list entry: a plain name (separators and leading dots
// gone; the own file's name for an empty entry) with ".txt".
std::wstring LogOpenFileName(const std::wstring& entry, const std::wstring& ownFile);

class CLogView : public CFormView {
 public:
  explicit CLogView(const LogViewInfo& info);
  ~CLogView() override;
  void OnInitialUpdate() override;
  // Loads the picker's day of the view's own file.
  bool Refresh();
  // A day (eight digits) of fileName, or with an empty date the file fileName itself.
  bool LoadLog(const std::wstring& date, const std::wstring& fileName);

  void OnDateChange();
  void OnFileSelChange();
  void OnEmpty();
  void OnDelete();
  void OnOpen();
  void OnCopy() { m_text.Copy(); }
  void OnSelectAll() { m_text.SelectAll(); }
  void OnFind();
  void OnFindNotify(CFindReplaceDialog& dialog);
  // Keys with Ctrl and the right button, for the view and every window in it.
  bool PreTranslateMessage(const MSG& msg);

  const LogViewInfo& Info() const { return m_info; }
  CTextViewCtrl& LogText() { return m_text; }
  CDateTimeCtrl& Picker() { return m_date; }
  std::int64_t SearchPosition() const { return m_searchPos; }
  // The find windows still open, oldest first.
  std::vector<CFindReplaceDialog*> FindWindows() const;

 protected:
  // Leaving the node drops the text: every showing loads it again.
  void OnShowWindow(bool show) override;

 private:
  std::wstring PickerDate() const;
  void SetPickerRange(int days);
  void ForgetClosedFinds();

  LogViewInfo m_info;
  CDateTimeCtrl m_date;
  CTextViewCtrl m_text;
  std::int64_t m_searchPos = 0;
  bool m_filling = false;  // the list is being refilled: its changes are the program's
  std::vector<std::unique_ptr<CFindReplaceDialog>> m_finds;
};

// The fourteen view classes of the navigation nodes.
#define VELMORA_LOG_VIEW(Class, index)                \
  class Class : public CLogView {                     \
   public:                                            \
    Class() : CLogView(LogViewTable()[index]) {}      \
  };
VELMORA_LOG_VIEW(CLogSystemView, 0)
VELMORA_LOG_VIEW(CLogSmtpView, 1)
VELMORA_LOG_VIEW(CLogSmtpMSAView, 2)
VELMORA_LOG_VIEW(CLogSmtpSSLView, 3)
VELMORA_LOG_VIEW(CLogPop3View, 4)
VELMORA_LOG_VIEW(CLogPop3SSLView, 5)
VELMORA_LOG_VIEW(CLogImap4View, 6)
VELMORA_LOG_VIEW(CLogImap4SSLView, 7)
VELMORA_LOG_VIEW(CLogQueueView, 8)
VELMORA_LOG_VIEW(CLogWebmailView, 9)
VELMORA_LOG_VIEW(CLogWebmailSSLView, 10)
VELMORA_LOG_VIEW(CLogFtpView, 11)
VELMORA_LOG_VIEW(CLogFtpSSLView, 12)
VELMORA_LOG_VIEW(CLogAdminView, 13)
#undef VELMORA_LOG_VIEW

void RegisterLogNodeViews();
