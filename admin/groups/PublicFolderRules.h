// What the public mail folder view and its sheet decide without a window: who sees a folder,
// how a quota is shown and kept, the wire and shown forms of the three account lists, and the
// mailbox rows a Permissions page offers.
#pragma once

#include "admin/connection/PublicRequests.h"
#include "admin/connection/Records.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Who is logged in and on which domains: the view's and the page's copy of the connection.
struct FolderConnectionInfo {
  std::wstring primaryDomain;
  int adminType = 1;
  std::vector<std::wstring> managedDomains;

  bool IsDomainAdmin() const { return adminType == 2; }
  bool Manages(const std::wstring& domain) const;
};

// Whether one entry of the list names a managed domain (an entry without "@" counts as the
// primary domain).
bool IsInManagedDomains(const std::wstring& list, const FolderConnectionInfo& info);
// Whether the folder view lists the record: it has a name, and a domain administrator sees it
// only when some list is not empty and every non-empty list passes IsInManagedDomains.
bool IsListedPubMailbox(const PubMailboxRecord& rec, const FolderConnectionInfo& info);

// Folder quota units, in the order of the unit list.
enum QuotaUnit : int { kQuotaGB = 0, kQuotaMB = 1, kQuotaKB = 2, kQuotaB = 3 };
int QuotaShift(int unit);
// The quota as value and unit: the largest unit that divides it exactly and whose value fits
// 32 bits; 0 is 0 GB.
void SplitQuota(std::uint64_t bytes, std::uint32_t& value, int& unit);
std::uint64_t QuotaBytes(std::uint32_t value, int unit);

// The Parameters page's values without its controls.
struct FolderParameters {
  std::wstring name;  // shown form
  bool nameEditable = true;
  std::uint32_t quotaValue = 0;
  int quotaUnit = kQuotaGB;
  std::uint32_t messageLimit = 0;
  std::uint64_t quotaBytes = 0;

  void Load(const PubMailboxRecord& rec, bool editable);
  // "The public mailbox name can't be empty." when false; else quotaBytes from value and unit,
  // or the loaded bytes when value and unit are those Load showed.
  bool Validate();
  // A new folder's name gets its leading "@"; a fixed name goes back as the record had it.
  void Save(PubMailboxRecord& rec);

 private:
  std::wstring wireName_;
  std::uint64_t loadedBytes_ = 0;
  std::uint32_t loadedValue_ = 0;
  int loadedUnit_ = kQuotaGB;
};

// A list text's lines as the Permissions page shows them: one per entry, a bare local part
// with "@" and the primary domain, no line twice in any letter case.
std::vector<std::wstring> ShownAccountLines(const std::wstring& wire,
                                            const std::wstring& primaryDomain);
// The lines back into a list text: the primary domain's addresses as bare local parts,
// "@domain" and "*@domain" unchanged.
std::wstring WireAccountList(const std::vector<std::wstring>& lines,
                             const std::wstring& primaryDomain);
// Adds a line unless one equal to it ignoring case is there; true when added.
bool AddAccountLine(std::vector<std::wstring>& lines, const std::wstring& line);

enum class TypedAccount { kEmpty, kAdd, kNotManaged };
// The account edit's text as the add buttons take it: trimmed, a bare local part completed
// with the primary domain, a domain administrator's address outside its domains refused.
TypedAccount TakeTypedAccount(const std::wstring& typed, const FolderConnectionInfo& info,
                              std::wstring& entry);

// One mailbox the Permissions page offers.
struct MailboxRow {
  std::wstring name, domain, fullname, company, department;
};
// The rows of one domain's cached mailboxes: those with a mail host left out, a department
// given by its id shown by its name.
std::vector<MailboxRow> MakeMailboxRows(const std::vector<UserRecord>& users,
                                        const std::vector<DepartmentRecord>& departments);
// The sort of the mailbox rows, one for the whole run.
struct MailboxRowSort {
  int column = 0;
  bool ascending = true;
  void Click(int clicked);
};
MailboxRowSort& PermissionRowSort();
bool CompareRows(const MailboxRow& a, const MailboxRow& b, const MailboxRowSort& sort);
// The department as the list shows it: cut before its last ":".
std::wstring ShownDepartment(const std::wstring& department);
// The entry a picked row adds: name "@" domain, the primary domain for an empty one.
std::wstring RowAccount(const MailboxRow& row, const std::wstring& primaryDomain);
