#pragma once
// The seam to the mailbox picker of the task actions ("Select Users for Action"): the picker's
// area registers a factory for its dialog; the task dialogs open what it makes as a modal
// dialog, hand it the action-users text and the exclude flag, and take both back on OK.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

class CActionUsersDialog : public CDialog {
 public:
  using CDialog::CDialog;
  std::wstring m_users;  // entries joined with ";", "*@domain" for a whole domain; empty: all
  bool m_exclude = false;
};

using ActionUsersFactory = std::function<std::unique_ptr<CActionUsersDialog>()>;
// Replaces the factory (an empty one removes it).
void SetActionUsersFactory(ActionUsersFactory factory);
// The picker's dialog, or null while no picker is registered.
std::unique_ptr<CActionUsersDialog> MakeActionUsersDialog();
