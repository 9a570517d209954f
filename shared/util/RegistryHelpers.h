// The registry helpers through which the administration program keeps its settings.
#pragma once

#include <string>

// Stores a text under HKEY_CURRENT_USER\keyPath; nothing when the key does not exist.
void WriteRegString(const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& text);
// Creates HKEY_CURRENT_USER\keyPath with its missing parents.
void CreateRegKey(const std::wstring& keyPath);
// HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE when that gives an empty text.
std::wstring ReadRegString(const std::wstring& keyPath, const std::wstring& valueName);
