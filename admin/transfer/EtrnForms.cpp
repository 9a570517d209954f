// The ETRN hosts' forms and strings: the list and the two entry dialogs.
#include "admin/transfer/EtrnIds.h"
#include "admin/transfer/EtrnView.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {61483, L"Domain"},
    {61484, L"Server"},
    {61566, L"Status"},
    {61485, L"Description"},
    {61567, L"Enable"},
    {61568, L"Disabled"},
    {61478, L"Domain field cannot be empty."},
    {61479, L"ETRN server cannot be empty."},
    {61480, L"Domain format is invalid."},
    {61481, L"Name field cannot be empty."},
    {61482, L"Name format is invalid."},
    {63005, L"Operation failed!"},
};

std::vector<CtlDef> EntryControls(bool add) {
  std::vector<CtlDef> c = {
      {IDC_STATIC, Ctl::Text, L"Domain"},
      {kCtlEtrnDomain, Ctl::Edit, L"", kLowerCase, 40},
      {kCtlEtrnEnable, Ctl::Check, L"Enable", kSameRow},
  };
  if (add)
    c.push_back(
        {IDC_STATIC, Ctl::Text, L"Separate multiple domains with a semicolon (;)", kNoLabelColumn});
  std::vector<CtlDef> rest = {
      {IDC_STATIC, Ctl::Text, L"Server"},
      {kCtlEtrnServer, Ctl::Edit, L"", 0, 40},
      {IDC_STATIC, Ctl::Text, L"Description"},
      {kCtlEtrnDescription, Ctl::Edit, L"", 0, 40},
      {IDC_STATIC, Ctl::Text, L"Time out"},
      {kCtlEtrnTimeout, Ctl::Number, L"", 0, 6},
      {IDC_STATIC, Ctl::Text, L"seconds", kSameRow},
      {IDC_STATIC, Ctl::Group, L"SMTP authentication"},
      {kCtlEtrnAuth, Ctl::Check, L"Authentication required"},
      {IDC_STATIC, Ctl::Text, L"User"},
      {kCtlEtrnUser, Ctl::Edit, L"", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Password"},
      {kCtlEtrnPassword, Ctl::Password, L"", 0, 30},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Text,
       L"Note: mail only arrives when the \"ETRN download\" event has been added to the "
       L"scheduled tasks.",
       kWrap | kNoLabelColumn, 50},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"},
  };
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

std::vector<DialogDef> Forms() {
  return {
      {kFormEtrn,
       L"",
       {{kCtlEtrnList, Ctl::ReportList, L"", kStretch | kMultiSelect},
        {kCtlEtrnAdd, Ctl::Button, L"Add"},
        {kCtlEtrnModify, Ctl::Button, L"Modify"},
        {kCtlEtrnDelete, Ctl::Button, L"Delete"},
        {kCtlEtrnRefresh, Ctl::Button, L"Refresh"}}},
      {kFormEtrnAdd, L"Add ETRN", EntryControls(true)},
      {kFormEtrnEdit, L"Modify ETRN", EntryControls(false)},
  };
}

}  // namespace

void RegisterEtrnForms() {
  RegisterDialogs(Forms());
  RegisterStrings(kStrings);
}
