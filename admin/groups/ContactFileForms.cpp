// Strings of the contact import and export.
#include <vector>

#include "admin/groups/ContactFields.h"
#include "admin/groups/ContactFileIds.h"
#include "admin/groups/GroupArea.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

// Builds the definition of the export dialog, with controls listed from top to bottom. The labels
// in boxes are the dialog's own and differ in places from the file's names, for instance "Office
// fax" here and "Fax" there.
DialogDef ExportDialog() {
  const wchar_t* const boxes[19] = {
      L"Name",           L"E-mail",         L"Home fax",       L"Home phone",
      L"Mobile",         L"Home address",   L"Company",        L"Country/Region",
      L"State/Province", L"Company city",   L"Company address", L"Post code",
      L"Department",     L"Job title",      L"Office",         L"Office phone",
      L"Office fax",     L"Pager",          L"IP phone"};
  DialogDef d{kFormContactExport, L"Export Public Contact", {}, 72};
  d.controls.push_back({IDC_STATIC, Ctl::Text, L"Export file"});
  d.controls.push_back({kCtlContactExportPath, Ctl::Edit, L"", 0, 44});
  d.controls.push_back({kCtlContactExportBrowse, Ctl::Button, L"Browse...", kSameRow});
  d.controls.push_back({IDC_STATIC, Ctl::Group, L"Select fields"});
  // Box i stands for export column i, so boxes and kCtlContactColumns must keep the same order.
  // Three boxes share a row: i = 0, 3, 6 start a new one and the others carry kSameRow. Box 0 is
  // disabled because the export writes the name whatever is ticked.
  for (size_t i = 0; i < 19; ++i)
    d.controls.push_back({kCtlContactColumns[i], Ctl::Check, boxes[i],
                          (i % 3 ? kSameRow : 0u) | (i == 0 ? kDisabled : 0u), 20});
  d.controls.push_back({IDC_STATIC, Ctl::EndGroup});
  d.controls.push_back(
      {kCtlContactExportHeader, Ctl::Check, L"The first line is field name in export file"});
  d.controls.push_back({kCtlContactExportUtf8, Ctl::Check, L"UTF-8 charset for export file"});
  // Starts hidden, so the text is in place before an export runs.
  d.controls.push_back({kCtlContactExportStatus, Ctl::Text, L"Exporting contact ...", kHidden});
  d.controls.push_back({kCtlContactExportRun, Ctl::DefButton, L"Export"});
  d.controls.push_back({IDCANCEL, Ctl::Button, L"Close", kSameRow});
  return d;
}

}  // namespace

void RegisterContactFileForms() {
  RegisterDialogs({ExportDialog()});
  std::vector<StringDef> strings;
  // Each field's string is registered under the id from the field table, so screens and file use
  // the same text.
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
