#include "admin/groups/GroupArea.h"
#include "admin/groups/PublicFolderView.h"

void RegisterGroupArea() {
  RegisterGroupForms();
  RegisterGroupFileForms();
  RegisterContactFileForms();
  RegisterLDAPUserImportForms();
  RegisterGroupNodeViews();
  RegisterPublicFolderForms();
  RegisterPublicFolderViews();
}
