#include "admin/system/SystemArea.h"

#include "admin/system/SystemView.h"

void RegisterSystemArea() {
  RegisterSystemForms();
  RegisterSystemNodeViews();
}
