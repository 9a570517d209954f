#include "admin/transfer/TransferArea.h"

#include "admin/transfer/EtrnView.h"
#include "admin/transfer/WebmailView.h"

void RegisterTransferArea() {
  RegisterWebmailForms();
  RegisterWebmailNodeViews();
  RegisterEtrnForms();
  RegisterEtrnNodeViews();
}
