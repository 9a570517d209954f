// The service configuration dialog's forms and strings.
#include "admin/system/ServiceDlgForms.h"

#include "admin/system/ServiceDlgIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {61542, L"Basic Parameters"},
    {61543, L"Access Control"},
    {62848, L"Connection Limits"},
    {61540, L"Bind IP"},
    {61541, L"Port"},
    {61624, L"All local IP"},
    {323, L"Please select a IP address!"},
    {324, L"Please input a port (1-65535) !"},
};

// The address-list editor of the access and unlimited lists.
std::vector<CtlDef> ListEditor() {
  return {{kCtlSvcListEntry, Ctl::Edit, L"", kNoLabelColumn, 36},
          {kCtlSvcListAdd, Ctl::Button, L"Add", kSameRow},
          {kCtlSvcList, Ctl::ListBox, L"", kMultiSelect | kSorted | kStretch, 36, 7},
          {kCtlSvcListDelete, Ctl::Button, L"Delete", kSameRow},
          {kCtlSvcListImport, Ctl::Button, L"Import", kSameRow},
          {kCtlSvcListExport, Ctl::Button, L"Export", kSameRow}};
}

std::vector<DialogDef> Forms() {
  DialogDef ctrl{kFormServiceCtrl,
                 L"",
                 {{kCtlSvcModeOff, Ctl::Radio, L"Access control disabled", kGroupStart},
                  {kCtlSvcModeDisallow, Ctl::Radio, L"Disallow IP addresses listed"},
                  {kCtlSvcModeAllowOnly, Ctl::Radio, L"Allow only IP addresses listed"}}};
  for (auto& c : ListEditor()) ctrl.controls.push_back(c);

  DialogDef freq{kFormServiceFreq,
                 L"",
                 {{IDC_STATIC, Ctl::Text, L"Max concurrent connections"},
                  {kCtlSvcPerIp, Ctl::Number, L"", 0, 6},
                  {IDC_STATIC, Ctl::Text, L"per IP", kSameRow},
                  {IDC_STATIC, Ctl::Text, L"Max. connections"},
                  {kCtlSvcPerMinute, Ctl::Number, L"", 0, 6},
                  {IDC_STATIC, Ctl::Text, L"per minute, per IP", kSameRow},
                  {IDC_STATIC, Ctl::Text, L"The following IP address(es) are unlimited",
                   kNoLabelColumn}}};
  for (auto& c : ListEditor()) freq.controls.push_back(c);

  return {
      {kFormServiceDlg,
       L"Service Configuration",
       {{kCtlSvcTab, Ctl::Tab, L"", kStretch},
        {IDOK, Ctl::DefButton, L"OK", kRight},
        {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}},

      {kFormServicePara,
       L"",
       {{IDC_STATIC, Ctl::Text, L"IP and Port", kNoLabelColumn},
        {kCtlSvcAddrList, Ctl::ReportList, L"", kMultiSelect | kNoLabelColumn | kStretch, 270, 5},
        {kCtlSvcAddrAdd, Ctl::Button, L"Add", kSameRow},
        {kCtlSvcAddrEdit, Ctl::Button, L"Edit", kSameRow},
        {kCtlSvcAddrDelete, Ctl::Button, L"Delete", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Max. clients"},
        {kCtlSvcMaxClients, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"Time out"},
        {kCtlSvcTimeout, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"seconds", kSameRow},
        {kCtlSvcAutoStart, Ctl::Check, L"Auto start the service at system startup"},
        {kCtlSvcRestart, Ctl::Check, L"Restart the service when configuration changed"}}},

      {kFormServiceIp,
       L"IP Address",
       {{IDC_STATIC, Ctl::Text, L"Bind IP"},
        {kCtlSvcIpCombo, Ctl::DropList, L"", 0, 28},
        {IDC_STATIC, Ctl::Text, L"Port"},
        {kCtlSvcIpPort, Ctl::Number, L"", 0, 6},
        {kCtlSvcIpDefaultPort, Ctl::Button, L"Default Port", kSameRow},
        {IDOK, Ctl::DefButton, L"OK", kRight},
        {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}},

      ctrl,
      freq,
  };
}

}  // namespace

void RegisterServiceDlgForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Forms());
}

#include "admin/shell/ServiceConfig.h"
#include "admin/system/ServiceDlg.h"

void RegisterServiceDlg() {
  RegisterServiceDlgForms();
  SetServiceConfigEditor(EditServiceWithDialog);
}
