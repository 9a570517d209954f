#include "admin/domains/DomainArea.h"

void RegisterDomainArea() {
  RegisterDomainForms();
  RegisterDomainNodeViews();
}
