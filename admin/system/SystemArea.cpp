#include "admin/system/SystemArea.h"

#include "admin/shell/BlockedList.h"
#include "admin/system/AutoShield.h"
#include "admin/system/SystemView.h"

void RegisterSystemArea() {
  RegisterSystemForms();
  RegisterOptionPagesForms();
  RegisterSystemNodeViews();
  SetBlockedListOpener(OpenAutoShieldSheet);
}
