/*
 * Reads the quarantine settings from a server reply, lets the user edit them in a modal dialog and
 * writes them back. RunQuarantineSetup drives the round: it copies the settings into the dialog's
 * members, runs it, copies the members back after OK and sends the block. The dialog itself sends
 * nothing. Its members must be set before DoModal, because OnInitDialog fills the controls from
 * them, and OnClickedOk takes the controls back before closing.
 */
#include "admin/antispam/QuarantineSetupDlg.h"

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"

QuarantineSettings ReadQuarantineSettings(const std::string& reply) {
  QuarantineSettings s;
  CXmlDB doc;
  doc.SetDoc(reply);
  if (!doc.FindElem("protocol")) return s;
  doc.IntoElem();
  doc.ResetMainPos();
  if (!doc.FindElem("antispam")) return s;
  doc.IntoElem();
  doc.ResetMainPos();
  bool found = doc.FindElem("quarantine");
  if (!found) {
    // Rewound before the next search, so the place of an element among its siblings does not
    // matter.
    doc.ResetMainPos();
    found = doc.FindElem("option");
  }
  if (!found) {
    doc.ResetMainPos();
    if (!doc.FindElem()) return s;
  }
  doc.ResetChildPos();
  // A child that is present but empty replaces the default with empty text, and of two children
  // with the same tag the later one wins.
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    const std::string data = doc.GetChildData();
    if (tag == "spamnotify") s.notify = int(ReadDecimal(data, 0, 0x7FFFFFFF));
    else if (tag == "spamnotifytimespan") s.hours = Utf8ToWide(data);
    else if (tag == "spamreservedays") s.days = Utf8ToWide(data);
    else if (tag == "spamwebmailurl") s.webmailUrl = Utf8ToWide(data);
    else if (tag == "spamlasttime") s.lastTime = Utf8ToWide(data);
  }
  return s;
}

std::wstring QuarantineSettingsBlock(const QuarantineSettings& s) {
  std::wstring b = L"<quarantine>\r\n";
  // Any nonzero notify goes out as 1, so a value of 2 read from the server is not repeated.
  b += s.notify ? L"<spamnotify>1</spamnotify>\r\n" : L"<spamnotify>0</spamnotify>\r\n";
  b += L"<spamnotifytimespan>" + XmlEscape(s.hours) + L"</spamnotifytimespan>\r\n";
  b += L"<spamreservedays>" + XmlEscape(s.days) + L"</spamreservedays>\r\n";
  b += L"<spamwebmailurl>" + XmlEscape(s.webmailUrl) + L"</spamwebmailurl>\r\n";
  // The dialog has no control for this one; it comes straight from the struct that was read.
  b += L"<spamlasttime>" + XmlEscape(s.lastTime) + L"</spamlasttime>\r\n";
  b += L"</quarantine>\r\n";
  return b;
}

CQuarantineSetupDlg::CQuarantineSetupDlg(CWnd* parent) : CDialog(kDlgQuarantineSetup, parent) {
  OnCommand(kCtlQsNotify, [this] { OnNotifyCheck(); });
}

bool CQuarantineSetupDlg::OnInitDialog() {
  CheckDlgButton(kCtlQsNotify, m_notify != 0);
  SetItemLimitText(kCtlQsHours, 2);
  SetItemLimitText(kCtlQsDays, 3);
  SetDlgItemText(kCtlQsHours, m_hours);
  SetDlgItemText(kCtlQsDays, m_days);
  SetDlgItemText(kCtlQsWebmail, m_webmailUrl);
  EnableItem(kCtlQsHours, m_notify != 0);
  return true;
}

// Follows the check box while the dialog is open. The days and web mail boxes do not depend on it.
void CQuarantineSetupDlg::OnNotifyCheck() {
  EnableItem(kCtlQsHours, IsDlgButtonChecked(kCtlQsNotify));
}

void CQuarantineSetupDlg::TakeControls() {
  m_notify = IsDlgButtonChecked(kCtlQsNotify) ? 1 : 0;
  m_hours = GetDlgItemText(kCtlQsHours);
  m_days = GetDlgItemText(kCtlQsDays);
  m_webmailUrl = GetDlgItemText(kCtlQsWebmail);
}

void CQuarantineSetupDlg::OnClickedOk() {
  TakeControls();
  // checked whether or not notification is on: the value is sent either way
  const std::int64_t hours = ReadDecimal(WideToUtf8(m_hours), -1, 1000);
  // Hours outside 1 to 24 become 24 without a message, and the dialog still closes: "0" and "30"
  // are both sent as 24, "12" stays.
  if (hours < 1 || hours > 24) {
    m_hours = L"24";
    SetDlgItemText(kCtlQsHours, m_hours);
  }
  EndDialog(IDOK);
}

void RunQuarantineSetup(CWnd* parent) {
  std::string reply;
  // settings a NUL took out would be written back empty: the dialog does not open
  if (!ReadAntispamBlockWhole("quarantine", false, reply)) return;
  QuarantineSettings s = ReadQuarantineSettings(reply);
  // Each pass builds a new dialog from s. The entries are copied into s before the send, so a
  // failed write loses nothing, and lastTime keeps its value from the one read above. Cancel
  // leaves without sending.
  for (;;) {
    CQuarantineSetupDlg dlg(parent);
    dlg.m_notify = s.notify;
    dlg.m_hours = s.hours;
    dlg.m_days = s.days;
    dlg.m_webmailUrl = s.webmailUrl;
    if (dlg.DoModal() != IDOK) return;
    s.notify = dlg.m_notify;
    s.hours = dlg.m_hours;
    s.days = dlg.m_days;
    s.webmailUrl = dlg.m_webmailUrl;
    if (AntispamReplyUsable(SendAntispamRequest(kAntispamWrite, QuarantineSettingsBlock(s))))
      return;
  }
}
