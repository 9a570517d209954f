#include "admin/groups/GroupArea.h"

void RegisterGroupArea() {
  RegisterGroupForms();
  RegisterGroupFileForms();
  RegisterContactFileForms();
  RegisterGroupNodeViews();
}
