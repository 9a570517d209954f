// Strings of the contact import and export.
#include <vector>

#include "admin/groups/ContactFields.h"
#include "admin/groups/ContactFileIds.h"
#include "admin/groups/GroupArea.h"
#include "platform/ui/Ui.h"

void RegisterContactFileForms() {
  std::vector<StringDef> strings;
  for (std::size_t i = 0; i < kContactFieldCount; ++i) strings.push_back({ContactFields()[i].name, ContactFieldName(i)});
  strings.push_back({kStrContactExportFailed, L"Export contacts failed"});
  strings.push_back({kStrContactExportSuccess, L"Export contacts success"});
  strings.push_back({kStrContactImportCaption, L"Import Contact"});
  strings.push_back({kStrContactImportField, L"Import field"});
  strings.push_back({kStrContactField, L"Contact field"});
  strings.push_back(
      {kStrContactMapRefused, L"Can not contain duplicate field and must have 'Name' field."});
  strings.push_back({kStrContactExportEmpty, L"The export file can't be empty."});
  RegisterStrings(strings);
}
