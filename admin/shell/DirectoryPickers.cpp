/*
 * Holds the two registered dialogs in one place and passes calls on to them, so the callers need
 * not know the area that supplies them.
 */
#include "admin/shell/DirectoryPickers.h"

#include <utility>

namespace {
// Built on first use, so a registration made while other globals are still being initialised finds
// it ready.
DirectoryPickerFunctions& Registered() {
  static DirectoryPickerFunctions f;
  return f;
}
}  // namespace

DirectoryPickerFunctions SetDirectoryPickerFunctions(DirectoryPickerFunctions functions) {
  DirectoryPickerFunctions old = std::move(Registered());
  Registered() = std::move(functions);
  return old;
}

bool PickDirectoryAccounts(const std::vector<UserInfoRecord>& accounts,
                           std::vector<std::wstring>& names) {
  auto& f = Registered().accounts;
  return f && f(accounts, names);
}

bool EditFieldMapRow(const std::vector<std::wstring>& choices, const std::wstring& label,
                     std::wstring& attribute, bool& enabled) {
  auto& f = Registered().fieldRow;
  return f && f(choices, label, attribute, enabled);
}
