#pragma once
// Process-wide values of admin, set once at start-up, and the program's registry values.
#include <string>

// Full path of the program's folder, ending with "/".
extern std::wstring ProgramFolder;
extern std::wstring CurrentLanguage;  // always "english"
extern std::wstring DateTimeFormat;
extern std::wstring DateFormat;
extern std::wstring DatePickerFormat;

inline constexpr const wchar_t* kAdminKey = L"SOFTWARE\\Sorrel Velmora\\Admin";
inline constexpr const wchar_t* kAdminWowKey = L"SOFTWARE\\Wow6432Node\\Sorrel Velmora\\Admin";
inline constexpr const wchar_t* kAdminVersion = L"7.4.10915";
inline constexpr const wchar_t* kProtocolVersion = L"7.4.1";
inline constexpr const char* kVersionCompareBase = "7.40915";
inline constexpr int kFrameResource = 128;

// The three date formats for the locale's date order ('0' month first, '1' day first).
void ChooseDateFormats(char localeDateOrder);
// The program folder of a program path: up to and including its last slash.
std::wstring FolderOfPath(const std::wstring& path);

// A value of admin's key: the current user, then the machine, then the Wow6432Node key.
std::wstring ReadAdminValue(const std::wstring& name);
void WriteAdminValue(const std::wstring& name, const std::wstring& value);
// "ShowDilaog": absent or empty counts as "1".
std::wstring ReadShowDialogValue();

// Compares the letters A to Z without regard to case; other characters as they are.
bool EqualsNoCaseAZ(const std::wstring& a, const std::wstring& b);
// The same, ordered: below 0 when a sorts first, 0 when equal; a prefix sorts first.
int CompareNoCaseAZ(const std::wstring& a, const std::wstring& b);
