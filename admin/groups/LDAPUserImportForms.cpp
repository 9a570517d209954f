// Pages, strings and the field map's header pictures of the contact import wizard.
#include <vector>

#include "admin/groups/GroupArea.h"
#include "admin/groups/LDAPUserImportIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

// The field map's header: nothing, and a ticked box over the column of check boxes.
void PaintMapHeader(CDC& dc, int index) {
  if (index != 1) return;
  const COLORREF frame = RGB(96, 96, 96), mark = RGB(32, 32, 32);
  dc.FillSolidRect(2, 2, 12, 12, frame);
  dc.FillSolidRect(3, 3, 10, 10, RGB(255, 255, 255));
  const int tick[][2] = {{5, 8}, {6, 9}, {7, 10}, {8, 9}, {9, 8}, {10, 7}, {11, 6}};
  for (const auto& p : tick) dc.FillSolidRect(p[0], p[1] - 1, 1, 2, mark);
}


std::vector<CtlDef> ListPage(const wchar_t* label, int id, unsigned hints = 0) {
  return {{IDC_STATIC, Ctl::Text, label}, {id, Ctl::ReportList, L"", kStretch | hints, 0, 14}};
}

}  // namespace

void RegisterLDAPUserImportForms() {
  RegisterDialogs({
      {kFormContactImportFile,
       L"Select File",
       {{IDC_STATIC, Ctl::Text, L"Import file"},
        {kCtlContactImportPath, Ctl::Edit, L"", 0, 48},
        {kCtlContactImportBrowse, Ctl::Button, L"Browse...", kSameRow},
        {IDC_STATIC, Ctl::Text,
         L"Note: \n    The import files is a text format file, it must be comma separated all "
         L"field values.",
         kWrap}},
       70},
      {kFormContactImportMap, L"Field Map",
       ListPage(L"Select field map", kCtlContactImportMap, kCheckBoxes), 70},
      {kFormContactImportList, L"Contact List",
       ListPage(L"Import contact list", kCtlContactImportContacts), 70},
      {kFormContactImportResult, L"Result",
       ListPage(L"Imported contact list", kCtlContactImportContacts), 70},
  });
  RegisterStrings({
      {kStrContactImportFilter,
       L"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
      {kStrContactImportFileEmpty, L"The import file can't be empty."},
  });
  RegisterImageStrips({{kImageContactMapHeader, 16, 16, 2, PaintMapHeader}});
}
