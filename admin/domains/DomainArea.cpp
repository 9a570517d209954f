#include "admin/domains/DomainArea.h"

#include "admin/domains/AccountPicker.h"
#include "admin/domains/FieldMap.h"
#include "admin/shell/DirectoryPickers.h"

namespace {
// The account picker and the field-map row editor, for the system options' synchronisation.
void RegisterDirectoryPickers() {
  DirectoryPickerFunctions f;
  f.accounts = [](const std::vector<UserInfoRecord>& accounts, std::vector<std::wstring>& names) {
    CSelectNTUserDlg dlg;
    dlg.m_accounts = accounts;
    dlg.m_names = names;
    if (dlg.DoModal() != IDOK) return false;
    names = dlg.m_names;
    return true;
  };
  f.fieldRow = [](const std::vector<std::wstring>& choices, const std::wstring& label,
                  std::wstring& attribute, bool& enabled) {
    CSyncUserFieldSetDlg dlg;
    dlg.m_attributes = choices;
    dlg.m_label = label;
    dlg.m_attribute = attribute;
    dlg.m_enabled = enabled ? 1 : 0;
    if (dlg.DoModal() != IDOK) return false;
    attribute = dlg.m_attribute;
    enabled = dlg.m_enabled != 0;
    return true;
  };
  SetDirectoryPickerFunctions(std::move(f));
}
}  // namespace

void RegisterDomainArea() {
  RegisterDomainForms();
  RegisterDomainNodeViews();
  RegisterDirectoryPickers();
}
