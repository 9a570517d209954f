// The settings a fresh demo folder answers with before anything was written: believable
// documents for a small server whose first domain is primary, and the server's own lists the
// readers show beside them (languages, themes, providers, the scanning engine).
#pragma once

#include <string>

namespace demo {

// Markup of the document's elements, one element a line.
std::string DefaultSmtpSettings(const std::string& primary);
std::string DefaultSystemSettings(const std::string& primary);
std::string DefaultWebmailSettings();
std::string DefaultAntiVirusSettings();
std::string DefaultInternetSettings();
std::string DefaultAiSettings();
std::string DefaultBackupSettings();
std::string DefaultAntispamBlocks(const std::string& primary);
std::string DefaultServices();

// Elements of the read replies that no write changes.
std::string SystemLanguageLists();
std::string WebmailServerLists();
std::string AiProviderList();
std::string AntiVirusEngineInfo();

}  // namespace demo
