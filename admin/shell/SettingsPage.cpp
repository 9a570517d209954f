#include "admin/shell/SettingsPage.h"

#include <algorithm>

bool CSettingsPage::CreateOnTab(CWnd* view, int tabId, int index) {
  const DialogDef* def = FindDialogTemplate(TemplateId());
  if (!def || !CreateChildInTab(view, tabId, index)) return false;
  m_host = view;
  BuildControls(*def);
  m_created = true;
  OnInitDialog();
  return true;
}

bool CSettingsPage::SwallowsKey(int focusControl, unsigned virtualKey) const {
  if (virtualKey == 0x1B) return true;
  if (virtualKey != 0x0D) return false;
  if (std::find(m_enterControls.begin(), m_enterControls.end(), focusControl) !=
      m_enterControls.end())
    return false;
  // a multi-line edit takes Enter as a new line
  if (const DialogDef* def = FindDialogTemplate(TemplateId()))
    for (const auto& c : def->controls)
      if (c.id == focusControl && c.kind == Ctl::MultiEdit) return false;
  return true;
}

void CSettingsPage::Modified() {
  SetPageModified(this);
  MarkParentModified(this);
}
