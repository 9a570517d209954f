#include "admin/antispam/AntispamArea.h"

#include "admin/antispam/FilterCombine.h"
#include "admin/shell/FilterConditionEditor.h"

void RegisterAntispamArea() {
  RegisterMailFilterForms();
  SetFilterConditionEditor(RunFilterCombine);
}
