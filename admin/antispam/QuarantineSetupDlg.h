#pragma once
// "Quarantine Settings": the quarantine block of the anti-spam settings (read with the whole
// settings document, written alone), edited in a modal dialog the quarantine list opens.
#include <string>

#include "platform/ui/Wnd.h"

struct QuarantineSettings {
  int notify = 0;
  std::wstring hours = L"24", days = L"30", webmailUrl;
  std::wstring lastTime;  // the server's, sent back as read
};

// The block of a settings read reply: "quarantine", else "option", else the first element inside
// "antispam"; the defaults stand for whatever is missing.
QuarantineSettings ReadQuarantineSettings(const std::string& reply);
// The settings write body.
std::wstring QuarantineSettingsBlock(const QuarantineSettings& s);

class CQuarantineSetupDlg : public CDialog {
 public:
  explicit CQuarantineSetupDlg(CWnd* parent = nullptr);
  int m_notify = 0;
  std::wstring m_hours, m_days, m_webmailUrl;

  void OnNotifyCheck();
  void OnClickedOk();

 protected:
  bool OnInitDialog() override;
  void OnOK() override { OnClickedOk(); }

 private:
  void TakeControls();
};

// Reads the block, shows the dialog and writes what OK takes; a failed write opens the
// dialog again with the values entered.
void RunQuarantineSetup(CWnd* parent);
