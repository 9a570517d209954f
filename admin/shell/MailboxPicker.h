#pragma once
// The seam to the mailbox picker "Select User" (the mailbox area's dialog): its area registers
// a factory; openers run what it makes modally and, after OK, read the chosen mailboxes as
// addresses joined by ";".
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

class CMailboxPickerDialog : public CDialog {
 public:
  using CDialog::CDialog;
  std::wstring m_result;  // "name@domain;..." after OK
};

using MailboxPickerFactory = std::function<std::unique_ptr<CMailboxPickerDialog>()>;
// Replaces the factory (an empty one removes it).
void SetMailboxPickerFactory(MailboxPickerFactory factory);
// The picker, or null while none is registered.
std::unique_ptr<CMailboxPickerDialog> MakeMailboxPickerDialog();
