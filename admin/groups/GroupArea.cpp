/*
 * Registers the groups area by running the registration of each of its parts, forms and strings as
 * well as views.
 */
#include "admin/groups/GroupArea.h"
#include "admin/groups/PublicFolderView.h"
#include "admin/groups/LDAPUserView.h"

void RegisterGroupArea() {
  RegisterGroupForms();
  RegisterGroupFileForms();
  RegisterContactFileForms();
  RegisterLDAPUserImportForms();
  RegisterGroupNodeViews();
  RegisterPublicFolderForms();
  RegisterPublicFolderViews();
  RegisterAddressBookForms();
  RegisterAddressBookViews();
}
