#pragma once
// Files the program writes for the user (exports): written whole beside the target and then
// renamed over it, so a failed write leaves the old file as it was.
#include <string>

// The bytes go to a private file beside path, which then takes path's place with the rights
// a newly created file gets; false leaves path untouched.
bool WriteFileReplacing(const std::wstring& path, const std::string& bytes);
