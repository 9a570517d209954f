#include "admin/groups/GroupArea.h"
#include "admin/groups/PublicFolderView.h"

void RegisterGroupArea() {
  RegisterGroupForms();
  RegisterGroupNodeViews();
  RegisterPublicFolderForms();
  RegisterPublicFolderViews();
}
