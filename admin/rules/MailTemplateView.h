#pragma once
// "Mail Templates" (node 11): the server's seven notification mails. The administrator picks
// one, edits its subject and content, marks it as HTML, stores it, reloads it or fetches the
// server's default text for it.
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class CMailTemplateView : public CFormView {
 public:
  CMailTemplateView();
  // Reads the selected template (13613) and shows it; true when it was read.
  bool Refresh();
  // The child frame's save: what Apply does; true when the template was stored.
  bool Apply() { return OnApply(); }
  bool OnApply();
  void OnDefault();
  // The request of that operation for the selected template, with the controls read first.
  std::wstring MakeTemplateCommand(int module, int operation);
  void OnInitialUpdate() override;

  // The members the controls exchange.
  int m_selected = 0;  // -1: none
  std::wstring m_subject, m_content;
  bool m_html = false;
  const std::vector<std::wstring>& Names() const { return m_names; }

 private:
  // Steps of reading a reply of 13613 or 13617: false after a failure (already reported).
  bool ShowReply(std::string reply);
  void ReadControls();
  void WriteControls();
  void SetChanged(bool changed);

  std::vector<std::wstring> m_names;
  int m_shownIndex = -1;  // the entry whose text the form shows
  bool m_partly = false;  // the last read left out part of its template: Apply stays off
};
