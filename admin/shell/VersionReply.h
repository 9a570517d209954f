#pragma once
// The update service's reply to the version check, and the version comparison. Kept apart
// from the frame so that it builds without the user interface.
#include <string>

// Compares dotted versions by their numeric components (missing components count as 0).
int CompareVersions(const std::string& a, const std::string& b);

struct VersionReply {
  bool hasLatest = false;
  std::string latest, shown, description;
};
// The body counts only when longer than 12 bytes and holding "<lastversion>...</lastversion>";
// the shown version falls back to the latest, the description of the language is at most
// 1024 bytes.
VersionReply ParseVersionReply(const std::string& body, const std::wstring& language);
