/*
 * Keeps text settings in the registry, converting wide paths, names and texts to UTF-8 for the
 * platform calls and back. Writing and key creation touch only the current user's tree, and
 * CreateRegKey has to come before the first WriteRegString to a new key.
 */
#include "shared/util/RegistryHelpers.h"

#include "platform/registry/Registry.h"
#include "shared/codec/TextConv.h"

void WriteRegString(const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& text) {
  std::string key = WideToUtf8(keyPath);
  // The key is not made here: a missing key leaves the value unwritten.
  if (!platform::RegKeyExists(platform::HKEY_CURRENT_USER, key)) return;
  platform::RegWriteString(platform::HKEY_CURRENT_USER, key, WideToUtf8(valueName),
                           WideToUtf8(text));
}

void CreateRegKey(const std::wstring& keyPath) {
  std::string key = WideToUtf8(keyPath);
  if (platform::RegKeyExists(platform::HKEY_CURRENT_USER, key)) return;
  platform::RegCreateKey(platform::HKEY_CURRENT_USER, key);
}

std::wstring ReadRegString(const std::wstring& keyPath, const std::wstring& valueName) {
  std::string key = WideToUtf8(keyPath), name = WideToUtf8(valueName);
  std::string text;
  // An empty user value counts as missing, so it cannot hide a machine-wide one.
  if (platform::RegReadString(platform::HKEY_CURRENT_USER, key, name, text) && !text.empty())
    return Utf8ToWide(text);
  // Drops anything the first read left, so that it cannot pass for the machine's value.
  text.clear();
  platform::RegReadString(platform::HKEY_LOCAL_MACHINE, key, name, text);
  return Utf8ToWide(text);
}
