#pragma once
// Files the certificate and POP3 views write and read: exports that replace their target only
// once written whole, and the private viewing copies of certificates.
#include <string>
#include <sys/types.h>

// Writes bytes beside path and renames the copy over it, created with mode; false (path left
// as it was) when any step fails.
bool ReplaceFileContent(const std::wstring& path, const std::string& bytes, mode_t mode);
// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// A new folder only its owner can enter, in the temporary folder.
bool MakePrivateFolder(std::wstring& folder);
// A new file of a unique name ending in suffix in folder, mode 0600, holding bytes.
bool WritePrivateFile(const std::wstring& folder, const std::wstring& suffix,
                      const std::string& bytes, std::wstring& path);
// Removes the folder and what it holds.
void RemovePrivateFolder(const std::wstring& folder);
