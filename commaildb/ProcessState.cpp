/*
 * Sets up the process-wide state in dependent steps: the folder locates system.cfg, that file
 * selects the back end, and the back end answers the primary domain query.
 */
#include "commaildb/ProcessState.h"

#include <mutex>

#include "maildata/BackendPool.h"
#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/SystemCfg.h"
#include "platform/accounts/Accounts.h"

namespace corviel {

namespace {
// Built on first use, so it is ready even for a caller running during static initialisation.
std::mutex& InitLock() {
  static std::mutex m;
  return m;
}
}  // namespace

void InitProcessState(const std::string& programFolder) {
  std::lock_guard<std::mutex> guard(InitLock());
  std::string folder = programFolder;
  if (folder.empty()) folder = ReadRegistryString("SOFTWARE\\Sorrel Velmora\\Server", "ProgPath");
  SetProgramDirectory(folder);

  // A later change of system.cfg selects again at the next store call.
  SelectDbBackendFromSystemCfg();

  std::string primary;
  {
    // The inner scope destroys the store before the name is published.
    CDomainDB domains;
    primary = domains.GetPrimaryDomain();
  }
  SetPrimaryDomainName(primary);
}

}  // namespace corviel
