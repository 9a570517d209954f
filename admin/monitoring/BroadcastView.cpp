#include "admin/monitoring/BroadcastView.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/monitoring/BroadcastIds.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kBroadcastModule = 135;
enum : int { kBroadcastDomains = 13, kBroadcastSend = 14 };
}  // namespace

std::vector<std::wstring> BroadcastTargets(const std::string& domainList,
                                           const std::wstring& allDomains) {
  std::vector<std::string> parts;
  SplitString(domainList, ';', parts, true);
  std::vector<std::wstring> domains;
  for (const std::string& p : parts) domains.push_back(Utf8ToWide(p));
  // the list keeps its domains sorted as a sorted combo does; the "all" entry stays first
  std::stable_sort(domains.begin(), domains.end(),
                   [](const std::wstring& a, const std::wstring& b) {
                     return CompareAnsiNoCase(a, b) < 0;
                   });
  domains.insert(domains.begin(), allDomains);
  return domains;
}

std::wstring BroadcastRequest(const std::wstring& target, const std::wstring& subject,
                              const std::wstring& content, bool html) {
  auto b64 = [](const std::wstring& text) { return Utf8ToWide(Base64Encode(WideToUtf8(text))); };
  std::wstring body = L"<domain>" + XmlEscape(target) + L"</domain>\r\n";
  body += L"<subject>" + b64(subject) + L"</subject>\r\n";
  body += L"<content>" + b64(content) + L"</content>\r\n";
  body += html ? L"<html>1</html>\r\n" : L"<html>0</html>\r\n";
  return MakeCommandText(FormatCommandCode(kBroadcastModule, kBroadcastSend), body);
}

CSystemBroadcastView::CSystemBroadcastView() : CFormView(kFormBroadcast) {
  OnCommand(kCtlBroadcastSend, [this] { OnSend(); });
}

void CSystemBroadcastView::OnInitialUpdate() {
  // Enter and Escape in the edits
  SetMessageFilter([this](const MSG& m) {
    const int focus = GetFocusItem();
    return (focus == kCtlBroadcastSubject || focus == kCtlBroadcastContent) &&
           (m.wParam == kVkReturn || m.wParam == kVkEscape) && PreTranslateMessage(m, focus);
  });
}

bool CSystemBroadcastView::PreTranslateMessage(const MSG& msg, int focus) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == kVkEscape) return true;
  if (msg.wParam != kVkReturn) return false;
  if (focus == kCtlBroadcastContent) return false;  // a new line
  return true;
}

void CSystemBroadcastView::ReadControls() {
  m_subject = GetDlgItemText(kCtlBroadcastSubject);
  m_content = GetDlgItemText(kCtlBroadcastContent);
  m_html = IsDlgButtonChecked(kCtlBroadcastHtml);
  m_selected = ComboGetCurSel(kCtlBroadcastTarget);
}

void CSystemBroadcastView::WriteControls() {
  SetDlgItemText(kCtlBroadcastSubject, m_subject);
  SetDlgItemText(kCtlBroadcastContent, m_content);
  CheckDlgButton(kCtlBroadcastHtml, m_html);
  ComboSetCurSel(kCtlBroadcastTarget, m_selected);
}

bool CSystemBroadcastView::Refresh() {
  std::string reply =
      SendRequest(MakeCommandText(FormatCommandCode(kBroadcastModule, kBroadcastDomains)),
                  nullptr, kDefaultReceiveTimeout);
  UnshowableBytes left;
  if (!PrepareViewReply(reply, left)) return false;
  std::string list;
  FindReplyElement(reply, "domainlist", list);
  ComboResetContent(kCtlBroadcastTarget);
  for (const std::wstring& t : BroadcastTargets(list, LoadStringRes(kStrAllDomains)))
    ComboAddString(kCtlBroadcastTarget, t);
  m_subject.clear();
  m_content.clear();
  m_html = false;
  m_selected = 0;
  WriteControls();
  ReportLeftOut(left);
  return true;
}

void CSystemBroadcastView::OnSend() {
  ReadControls();
  if (m_subject.empty() || m_content.empty()) {
    ErrorBox(kStrBroadcastEmpty);
    return;
  }
  const std::wstring target =
      m_selected > 0 ? ComboGetText(kCtlBroadcastTarget, m_selected) : L"*";
  const std::string reply =
      SendRequest(BroadcastRequest(target, m_subject, m_content, m_html), nullptr,
                  kDefaultReceiveTimeout);
  std::string result;
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); break;
    case ReplyState::Success: InfoBox(kStrBroadcastQueued); break;
    case ReplyState::Refused: WarningBox(kStrBroadcastFailed); break;
    case ReplyState::NoResult: break;
  }
}
