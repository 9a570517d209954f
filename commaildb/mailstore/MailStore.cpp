/*
 * Finds, creates, moves and counts the mailbox directories on disk. A lookup goes from the
 * mailbox's own path to the domain's path and then to the storage root, creating directories on
 * the way. Deleting a mailbox does not erase its data: the directories are found the same way,
 * checked against a list of protected folders and renamed with a time tag. The clock behind that
 * tag is process-wide state guarded by a mutex and can be replaced.
 */
#include "commaildb/mailstore/MailStore.h"

#include <strings.h>
#include <time.h>
#include <cstring>
#include <mutex>
#include <string_view>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "maildata/SystemCfg.h"
#include "platform/system/FileOps.h"

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Leaves a lone "/" as it is, so the root can still be recognised by the caller; "/a//" becomes
// "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The shared steps of MailDirectory and NetDirectory.
std::string StoreDirectory(const std::string& name, const std::string& domain,
                           const std::string* ownPath, const std::string* domainPathIn,
                           const std::string& root, bool net) {
  std::string path;
  // A non-null pointer stands for the value of the row, even when the text is empty, and skips the
  // database lookup. An empty path then simply falls through to the next place.
  if (ownPath) {
    path = *ownPath;
  } else {
    CMailUserDB users;
    UserRow row;
    if (users.GetUser(name, domain, row)) path = net ? row.ftpstorepath : row.mailstorepath;
  }
  if (!path.empty() && EnsureDirectory(path)) return path;

  const std::string primary = GetPrimaryDomainName();
  // An empty domain counts as the primary one, and the comparison ignores case.
  const bool otherDomain = !domain.empty() && !SameIgnoringCase(domain, primary);

  std::string domainPath;
  if (domainPathIn) {
    domainPath = *domainPathIn;
  } else {
    CDomainDB domains;
    DomainRow row;
    if (domains.GetDomain(domain.empty() ? primary : domain, row))
      domainPath = net ? row.ftpstorepath : row.mailstorepath;
  }
  if (!domainPath.empty() && EnsureDirectory(domainPath)) {
    if (domainPath.back() != '/') domainPath += '/';
    std::string candidate = domainPath + name;
    // For another domain an existing "name@domain" directory wins over the plain name. It is only
    // looked for, not created: when it is missing, the plain name is used or made instead.
    if (otherDomain) candidate += "@" + domain;
    if (platform::TargetExists(candidate)) return candidate;
    candidate = domainPath + name;
    if (EnsureDirectory(candidate)) return candidate;
  }

  if (otherDomain) {
    std::string candidate = root + name + "@" + domain;
    if (platform::TargetExists(candidate)) return candidate;
  }
  std::string folder = root + (otherDomain ? domain : std::string("#primary"));
  // The parent comes first because a directory is created one level at a time. Both results are
  // ignored, so the path returned here may not exist if creation failed.
  EnsureDirectory(folder);
  std::string result = folder + "/" + name;
  EnsureDirectory(result);
  return result;
}

// The mutex and the clock are function-local statics, built on first use, so they also work when
// called while other globals are still being initialised.
std::mutex& ClockLock() {
  static std::mutex m;
  return m;
}
std::function<uint64_t()>& ClockSlot() {
  static std::function<uint64_t()> clock;
  return clock;
}

}  // namespace

bool EnsureDirectory(const std::string& path) {
  if (path.empty()) return false;
  return platform::TargetExists(path) || platform::MakeDirectory(path);
}

bool GetStorageRoots(std::string& mailRoot, std::string& netRoot) {
  const std::string program = GetProgramDirectory();
  // The defaults are set before the configuration is looked at, so each early return leaves both
  // roots usable.
  mailRoot = program + "store/";
  netRoot = program + "netstore/";
  CSystemCfg cfg;
  CXmlDB& doc = *cfg.GetDocument();
  doc.ResetPos();
  if (!doc.FindElem("database")) return false;
  doc.IntoElem();
  if (!doc.FindElem("advanced")) return true;
  doc.IntoElem();
  if (!doc.FindElem("directory")) return true;
  doc.ResetChildPos();
  if (doc.FindChildElem("mailstore")) {
    std::string data = doc.GetChildData();
    if (!data.empty()) mailRoot = data + "/";
  }
  // The search starts over for the second element, so the two may stand in either order in the
  // configuration.
  doc.ResetChildPos();
  if (doc.FindChildElem("netstore")) {
    std::string data = doc.GetChildData();
    if (!data.empty()) netRoot = data + "/";
  }
  return true;
}

std::string MailDirectory(const std::string& name, const std::string& domain,
                          const std::string* mailboxPath, const std::string* domainPath,
                          const std::string& mailRoot) {
  return StoreDirectory(name, domain, mailboxPath, domainPath, mailRoot, false);
}

std::string NetDirectory(const std::string& name, const std::string& domain,
                         const std::string* mailboxNetPath, const std::string* domainNetPath,
                         const std::string& netRoot) {
  return StoreDirectory(name, domain, mailboxNetPath, domainNetPath, netRoot, true);
}

bool MailboxDirectories(const std::string& name, const std::string& domain,
                        const std::string* mailboxMailPath, const std::string* mailboxNetPath,
                        const std::string* domainMailPath, const std::string* domainNetPath,
                        const std::string& mailRoot, const std::string& netRoot,
                        std::string& mailDir, std::string& netDir) {
  mailDir = MailDirectory(name, domain, mailboxMailPath, domainMailPath, mailRoot);
  netDir = NetDirectory(name, domain, mailboxNetPath, domainNetPath, netRoot);
  return !mailDir.empty() && !netDir.empty();
}

bool RenameDirectory(const std::string& source, const std::string& target) {
  if (!platform::PathExists(source)) return false;
  if (platform::RenameEntry(source, target, false)) return true;
  // Also reached when the rename failed because the target exists; if that is a directory, the
  // source's entries are merged into it.
  return MoveDirectoryTree(source, target);
}

bool MoveDirectoryTree(const std::string& source, const std::string& target) {
  if (platform::PathKind(source) != platform::EntryKind::Directory) return false;
  platform::EntryKind targetKind = platform::PathKind(target);
  if (targetKind == platform::EntryKind::Missing) {
    if (!platform::MakeDirectory(target)) return false;
  } else if (targetKind != platform::EntryKind::Directory) {
    return false;
  }
  // Collected first: the listing must not see the directory change under it.
  std::vector<std::pair<std::string, platform::EntryKind>> entries;
  if (!platform::ListDirectory(source, [&](const char* n, platform::EntryKind k) {
        entries.emplace_back(n, k);
        return true;
      }))
    return false;
  bool ok = true;
  // A failed entry does not stop the loop, so as much as possible is moved and the rest stays in
  // the source.
  for (const auto& [entry, kind] : entries) {
    const std::string from = source + "/" + entry;
    const std::string to = target + "/" + entry;
    if (kind == platform::EntryKind::Directory) {
      if (!MoveDirectoryTree(from, to)) ok = false;
    } else if (!platform::RenameEntry(from, to, true)) {
      ok = false;
    }
  }
  // Only an empty directory can be removed, so anything left behind survives and the result is
  // false.
  if (!platform::RemoveEmptyDirectory(source)) ok = false;
  return ok;
}

void SetMailStoreClock(std::function<uint64_t()> clock) {
  std::lock_guard<std::mutex> lock(ClockLock());
  ClockSlot() = std::move(clock);
}

uint64_t MailStoreNow() {
  {
    std::lock_guard<std::mutex> lock(ClockLock());
    // The clock runs while the lock is held, so a replacement must not call SetMailStoreClock or
    // MailStoreNow itself.
    if (ClockSlot()) return ClockSlot()();
  }
  return static_cast<uint64_t>(time(nullptr));
}

std::string SetAsideName(const std::string& path, uint64_t seconds) {
  std::string p = path;
  while (!p.empty() && p.back() == '/') p.pop_back();
  if (p.empty()) return std::string();
  const std::string tag = "#del-" + std::to_string(seconds) + "$";
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return p + tag;
  // The tag goes in front of the last component, so the directory stays in the same parent:
  // "/s/ann" at 1700000000 becomes "/s/#del-1700000000$ann". A bare "ann" becomes
  // "ann#del-1700000000$".
  return p.substr(0, slash + 1) + tag + p.substr(slash + 1);
}

std::vector<std::string> ProtectedStoreFolders(const std::string& mailRoot,
                                               const std::string& netRoot,
                                               const std::string& domainMailPath,
                                               const std::string& domainNetPath,
                                               const std::string& domain) {
  std::vector<std::string> out{"/"};
  const std::string program = GetProgramDirectory();
  for (const std::string* p : {&program, &mailRoot, &netRoot, &domainMailPath, &domainNetPath})
    if (!p->empty()) out.push_back(*p);
  const bool otherDomain = !domain.empty() && !SameIgnoringCase(domain, GetPrimaryDomainName());
  const std::string folder = otherDomain ? domain : std::string("#primary");
  // The folder name is appended directly, so the roots must end with "/". It is chosen by the same
  // rule as in StoreDirectory and has to stay in step with it, or a domain's shared folder would
  // lose its protection.
  for (const std::string* root : {&mailRoot, &netRoot})
    if (!root->empty()) out.push_back(*root + folder);
  return out;
}

bool MaySetAside(const std::string& dir, const std::vector<std::string>& protectedFolders) {
  // The trailing slash has to go before the kind is checked, because lstat follows a link written
  // as "link/".
  const std::string path = WithoutTrailingSlash(dir);
  if (path.empty() || path == "/") return false;
  if (platform::PathKind(path) != platform::EntryKind::Directory) return false;
  const std::string resolved = platform::ResolvePath(path);
  if (resolved.empty() || resolved == "/") return false;
  for (const std::string& folder : protectedFolders) {
    if (folder.empty()) continue;
    const std::string p = platform::ResolvePath(folder);
    if (p == resolved) return false;
    // Detects an ancestor. For the protected "/p/store", the directory "/p" is refused because a
    // slash follows the prefix, while "/p/sto" is not an ancestor since the next character is "r".
    if (p.size() > resolved.size() && p.compare(0, resolved.size(), resolved) == 0 &&
        p[resolved.size()] == '/')
      return false;
  }
  return true;
}

bool SetAsideDirectory(const std::string& dir, uint64_t seconds,
                       const std::vector<std::string>& protectedFolders) {
  if (!MaySetAside(dir, protectedFolders)) return false;
  const std::string path = WithoutTrailingSlash(dir);
  return RenameDirectory(path, SetAsideName(path, seconds));
}

void SetAsideMailboxDirectories(const std::string& mailDir, const std::string& netDir,
                                const std::vector<std::string>& protectedFolders) {
  const uint64_t now = MailStoreNow();
  // The results are dropped, so a refusal or failure for one directory does not hold back the
  // other. If both paths are the same, the second call finds nothing left to move.
  SetAsideDirectory(mailDir, now, protectedFolders);
  SetAsideDirectory(netDir, now, protectedFolders);
}

void SetAsideMailbox(const std::string& name, const std::string& domain,
                     const std::string& mailboxMailPath, const std::string& mailboxNetPath,
                     const std::string& domainMailPath, const std::string& domainNetPath) {
  std::string mailRoot, netRoot, mailDir, netDir;
  GetStorageRoots(mailRoot, netRoot);
  // Passing all four paths keeps the mailbox and domain rows from being read, so this works even
  // after the mailbox row is gone.
  MailboxDirectories(name, domain, &mailboxMailPath, &mailboxNetPath, &domainMailPath,
                     &domainNetPath, mailRoot, netRoot, mailDir, netDir);
  SetAsideMailboxDirectories(
      mailDir, netDir,
      ProtectedStoreFolders(mailRoot, netRoot, domainMailPath, domainNetPath, domain));
}

bool IsSeenMessageName(const char* name) {
  const char* size = strstr(name, ",S=");
  if (!size) return false;
  // For "17.host,S=456.RS.vqsg" the rest is "456.RS.vqsg"; the suffix is dropped, and the letters
  // after the last dot, "RS", contain an S, so the message is seen. "17.host,S=456" has no dot
  // after the size and counts as new.
  std::string_view rest(size + 3);
  size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos && rest.size() - dot == 5 &&
      strncasecmp(rest.data() + dot, ".vqsg", 5) == 0)
    rest = rest.substr(0, dot);
  dot = rest.rfind('.');
  if (dot == std::string_view::npos) return false;
  for (char c : rest.substr(dot + 1))
    if (c == 'S' || c == 's') return true;
  return false;
}

bool CountFolderMessages(const std::string& folder, uint32_t& newCount, uint32_t& totalCount) {
  newCount = 0;
  totalCount = 0;
  // Counted in locals, so a listing that fails halfway leaves both outputs at 0.
  uint32_t fresh = 0, total = 0;
  bool listed = platform::ListDirectory(folder, [&](const char* name, platform::EntryKind kind) {
    if (kind == platform::EntryKind::Directory) return true;
    ++total;
    if (!IsSeenMessageName(name)) ++fresh;
    return true;
  });
  if (!listed) return false;
  newCount = fresh;
  totalCount = total;
  return true;
}
