#include "admin/transfer/SmtpArea.h"

#include "admin/transfer/SmtpParaView.h"

void RegisterSmtpArea() {
  RegisterSmtpForms();
  RegisterSmtpNodeViews();
}
