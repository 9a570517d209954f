#pragma once
// The own password (kNodeChangePassword): a settings view that changes the password of the
// account logged in on its connection. Apply sends the change, Reset empties the form.
#include <string>

#include "platform/ui/Wnd.h"

class CChgPasswdView : public CFormView {
 public:
  CChgPasswdView();
  void OnInitialUpdate() override;
  // Empties the form and disables Apply and Reset; always true.
  bool Refresh();
  void OnApply();
  // The save-changes prompt's Yes: what Apply does; true when the password was changed.
  bool Apply();

 private:
  void OnEdited();
  // The three texts, as last moved from the edits.
  std::wstring m_old, m_new, m_confirm;
  bool m_clearing = false;
};
