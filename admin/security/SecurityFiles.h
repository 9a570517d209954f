#pragma once
// Files the certificate and POP3 views read, and the private viewing copies of certificates
// (their exports go through WriteFileReplacing).
#include <string>
#include <sys/types.h>

// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// A new folder only its owner can enter, in the temporary folder.
bool MakePrivateFolder(std::wstring& folder);
// A new file of a unique name ending in suffix in folder, mode 0600, holding bytes.
bool WritePrivateFile(const std::wstring& folder, const std::wstring& suffix,
                      const std::string& bytes, std::wstring& path);
// Removes the folder and what it holds.
void RemovePrivateFolder(const std::wstring& folder);
