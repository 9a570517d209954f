#pragma once
// The domain area's two directory dialogs for the areas that synchronise users from a
// directory (the system options' user synchronisation): the account picker ("Select User
// From Windows") and the field-map row editor ("Select Field"). The domain area registers
// them at start-up; a test may put its own in their place. Each returns true after OK with
// its arguments rewritten, and false after Cancel or while none is registered.
#include <functional>
#include <string>
#include <vector>

#include "admin/connection/Records.h"

// accounts: the directory users (name and full name shown); names in: the ticked names;
// after OK the names of the ticked rows in list order.
bool PickDirectoryAccounts(const std::vector<UserInfoRecord>& accounts,
                           std::vector<std::wstring>& names);
// choices: the directory's attribute names; label: the mailbox field; attribute and enabled
// in: the row's values, after OK the edited ones.
bool EditFieldMapRow(const std::vector<std::wstring>& choices, const std::wstring& label,
                     std::wstring& attribute, bool& enabled);

struct DirectoryPickerFunctions {
  std::function<bool(const std::vector<UserInfoRecord>&, std::vector<std::wstring>&)> accounts;
  std::function<bool(const std::vector<std::wstring>&, const std::wstring&, std::wstring&,
                     bool&)>
      fieldRow;
};
// Replaces the registered dialogs; the previous ones.
DirectoryPickerFunctions SetDirectoryPickerFunctions(DirectoryPickerFunctions functions);
