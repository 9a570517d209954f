#pragma once
// The seam to the service configuration dialog: the system options area registers how it
// opens; the service list opens it through here with the service's record and the server's
// own addresses, both as the 10213 reply gave them (UTF-8), and sends the block it hands back.
#include <functional>
#include <string>

// True after OK, with block holding the service's block for 10214; false after Cancel, for
// a key the dialog does not take, or while no area registered the dialog.
using ServiceConfigEditor = std::function<bool(const std::wstring& key, const std::string& record,
                                               const std::string& serverAddresses,
                                               std::wstring& block)>;
// Replaces the editor (an empty one removes it).
void SetServiceConfigEditor(ServiceConfigEditor editor);
bool EditServiceConfig(const std::wstring& key, const std::string& record,
                       const std::string& serverAddresses, std::wstring& block);

// Out of the service list's reply: the record of the service under key (empty when the reply
// has none) and the server's own addresses.
void ReadServiceRecord(const std::string& reply, const std::wstring& key, std::string& record,
                       std::string& serverAddresses);
