#pragma once
// The mailbox directories on disk: the storage roots, where a mailbox's mail and net-store
// directories are, moving them aside when the mailbox goes, and counting the messages of a
// mail folder.
//
// Paths are joined with "/". The roots end with "/" (ProgramDirectory + "store/" and
// + "netstore/", or the configured database/advanced/directory/mailstore and netstore of
// data/system.cfg followed by "/").
//
// A mailbox of the primary domain lives in <root>#primary/<name>; one of another domain in
// <root><domain>/<name>, or in <root><name>@<domain> when that directory already exists. A
// domain with its own store path holds its mailboxes there; a mailbox with its own path is
// that path.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// True when the path exists, or was created as a directory (one level: the parent must
// exist).
bool EnsureDirectory(const std::string& path);

// The mail root and the net-store root. True when data/system.cfg has its "database" root;
// both outputs are set in every case.
bool GetStorageRoots(std::string& mailRoot, std::string& netRoot);

// The mail directory of a mailbox. mailboxPath / domainPath null: read from the mailbox
// row / domain row. Always returns a path; missing directories of the root layout are
// created on the way.
std::string MailDirectory(const std::string& name, const std::string& domain,
                          const std::string* mailboxPath, const std::string* domainPath,
                          const std::string& mailRoot);
// The same with the net-store paths (ftpstorepath) and the net-store root.
std::string NetDirectory(const std::string& name, const std::string& domain,
                         const std::string* mailboxNetPath, const std::string* domainNetPath,
                         const std::string& netRoot);
// Both; true when both results are non-empty.
bool MailboxDirectories(const std::string& name, const std::string& domain,
                        const std::string* mailboxMailPath, const std::string* mailboxNetPath,
                        const std::string* domainMailPath, const std::string* domainNetPath,
                        const std::string& mailRoot, const std::string& netRoot,
                        std::string& mailDir, std::string& netDir);

// Moves a directory: a plain rename when it works (never over an existing target), else
// entry by entry. True when the source existed and is now at the target.
bool RenameDirectory(const std::string& source, const std::string& target);
// Moves every entry of source into target (created when missing), then removes source.
// Entries are looked at with lstat: a symbolic link is moved as a link, never followed. A
// failed entry stays in the source and makes the result false; the walk goes on.
bool MoveDirectoryTree(const std::string& source, const std::string& target);

// The clock of the set-aside tag: seconds since 1970 UTC. Null restores the system clock.
void SetMailStoreClock(std::function<uint64_t()> clock);
uint64_t MailStoreNow();

// The name a directory gets when it is set aside: "#del-" + seconds + "$" in front of its
// last component (after removing trailing "/"), or appended when the path has no "/".
// "" when nothing is left of the path.
std::string SetAsideName(const std::string& path, uint64_t seconds);

// The folders that are never set aside, nor any ancestor of them: "/", the program folder,
// the two roots, the domain's own store paths (empty texts are left out) and the domain's
// folders under the two roots (<root><domain> or <root>#primary).
std::vector<std::string> ProtectedStoreFolders(const std::string& mailRoot,
                                               const std::string& netRoot,
                                               const std::string& domainMailPath,
                                               const std::string& domainNetPath,
                                               const std::string& domain);
// True when dir may be set aside: it is a real directory (not a link) and is neither one
// of the protected folders nor an ancestor of one (compared after resolving links and
// "..", so another spelling of the same folder is caught).
bool MaySetAside(const std::string& dir, const std::vector<std::string>& protectedFolders);
// Sets one directory aside at the given time; false when refused or the move failed.
bool SetAsideDirectory(const std::string& dir, uint64_t seconds,
                       const std::vector<std::string>& protectedFolders);
// Sets both directories of a deleted mailbox aside with one time from the clock.
void SetAsideMailboxDirectories(const std::string& mailDir, const std::string& netDir,
                                const std::vector<std::string>& protectedFolders);

// What a deleted mailbox needs: both directories found (made when missing, from the paths
// as the rows hold them), guarded and set aside with one time from the clock.
void SetAsideMailbox(const std::string& name, const std::string& domain,
                     const std::string& mailboxMailPath, const std::string& mailboxNetPath,
                     const std::string& domainMailPath, const std::string& domainNetPath);

// Counts the messages of a mail folder: every entry that is not a directory, and of those
// the new ones (no "S" among the flag letters after ",S=" in the file name). True when the
// folder could be listed; both counts 0 otherwise.
bool CountFolderMessages(const std::string& folder, uint32_t& newCount, uint32_t& totalCount);
// Whether a message file name stands for a seen message.
bool IsSeenMessageName(const char* name);
