#include "admin/mailboxes/MailboxArea.h"

void RegisterMailboxArea() {
  RegisterMailboxForms();
  RegisterMailboxNodeViews();
}
