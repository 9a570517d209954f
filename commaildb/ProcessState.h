// The state one process keeps for every MailDBInterface object: the server's program folder,
// the database back end chosen from its data/system.cfg, and the primary domain's name. The
// folder and the name are the mail data library's own values (maildata/DataFiles.h), which
// every reader copies under their locks.
#pragma once

#include <string>

namespace corviel {

// What InitControl does, with the argument already in the system code page: the folder
// from the argument or else the server's registry value "ProgPath" (a final "/" added; held
// whole), then the back end from data/system.cfg, then the primary domain from the domain
// table. Calls are serialised, so a second call never mixes its steps with a first one's.
// A step that fails leaves what the step left: an empty folder, the default back end, an
// empty primary domain.
void InitProcessState(const std::string& programFolder);

}  // namespace corviel
