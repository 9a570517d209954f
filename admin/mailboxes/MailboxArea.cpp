#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/AliasView.h"
#include "admin/mailboxes/ImportUserSheet.h"
#include "admin/mailboxes/BatchUserPages.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/mailboxes/MailboxSheet.h"
#include "admin/mailboxes/PickerDialogs.h"

void RegisterMailboxArea() {
  RegisterMailboxForms();
  RegisterMailboxNodeViews();
  RegisterPickerForms();
  RegisterMailboxPickers();
  RegisterAliasNodeView();
  RegisterMailboxPageForms();
  RegisterMailboxSheetForms();
  RegisterMailboxStatusForms();
  RegisterMailboxLogForms();
  RegisterMailboxImportForms();
  RegisterBatchUserForms();
}
