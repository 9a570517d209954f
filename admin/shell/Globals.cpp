#include "admin/shell/Globals.h"

#include <algorithm>

#include "shared/util/RegistryHelpers.h"

std::wstring ProgramFolder;
std::wstring CurrentLanguage = L"english";
std::wstring DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
std::wstring DateFormat = L"%Y/%m/%d";
std::wstring DatePickerFormat = L"yyyy/MM/dd";

void ChooseDateFormats(char order) {
  if (order == '0') {
    DateTimeFormat = L"%m/%d/%Y %H:%M:%S";
    DateFormat = L"%m/%d/%Y";
    DatePickerFormat = L"MM/dd/yyyy";
  } else if (order == '1') {
    DateTimeFormat = L"%d/%m/%Y %H:%M:%S";
    DateFormat = L"%d/%m/%Y";
    DatePickerFormat = L"dd/MM/yyyy";
  } else {
    DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
    DateFormat = L"%Y/%m/%d";
    DatePickerFormat = L"yyyy/MM/dd";
  }
}

std::wstring FolderOfPath(const std::wstring& path) {
  size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash + 1);
}

std::wstring ReadAdminValue(const std::wstring& name) {
  std::wstring v = ReadRegString(kAdminKey, name);
  if (v.empty()) v = ReadRegString(kAdminWowKey, name);
  return v;
}
void WriteAdminValue(const std::wstring& name, const std::wstring& value) {
  WriteRegString(kAdminKey, name, value);
}
std::wstring ReadShowDialogValue() {
  std::wstring v = ReadAdminValue(L"ShowDilaog");
  return v.empty() ? L"1" : v;
}

static wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }
bool EqualsNoCaseAZ(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}
int CompareNoCaseAZ(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = LowerAZ(a[i]), y = LowerAZ(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
