#pragma once
// "System Broadcast" (node 12): one message, plain text or HTML, that the server sends to the
// mailboxes of one domain or of all domains.
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

// The target list's entries: "@ All domains" first whatever its sort, then the domains of a
// "domainlist" text (";"-joined, UTF-8; empty parts left out) in the list's order.
std::vector<std::wstring> BroadcastTargets(const std::string& domainList,
                                           const std::wstring& allDomains);
// The 13514 request: the target escaped, subject and content as Base64 of their UTF-8.
std::wstring BroadcastRequest(const std::wstring& target, const std::wstring& subject,
                              const std::wstring& content, bool html);

class CSystemBroadcastView : public CFormView {
 public:
  CSystemBroadcastView();
  // Asks the server for its domains (13513) and empties the form; true when the list was filled.
  bool Refresh();
  void OnSend();
  void OnInitialUpdate() override;
  // Keys: Escape is swallowed; Enter is swallowed except on Send (which sends) and in the
  // content (a new line). true when the key was taken.
  bool PreTranslateMessage(const MSG& msg, int focus);

 private:
  void ReadControls();
  void WriteControls();

  std::wstring m_subject, m_content;
  bool m_html = false;
  int m_selected = 0;  // 0: all domains
};
