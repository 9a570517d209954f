#pragma once
// The pickers of the mailbox area, for every area that stores a list of mailboxes, groups or
// a department (backups, scheduled tasks, relay, anti-virus, archiving, whitelists, the
// mailbox pages). Each call opens its dialog modally without a parent, on the active
// connection's domains and caches (fetching only what they lack), and returns true after OK,
// having written the result back; after Cancel, or while no picker is registered, it returns
// false and leaves the arguments alone. The mailbox area registers the pickers at start-up.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/connection/Records.h"

// "Select Users for Action": users is the stored list text, entries joined by ";" (a bare
// name for the primary domain, "name@domain", "g:group[@domain]", "*@domain" for all
// mailboxes of a domain; empty: the action is for all mailboxes); exclude: the listed
// mailboxes are the ones left out.
bool PickActionUsers(std::wstring& users, bool& exclude);

// "Select User": one or more mailboxes of one domain.
struct MailboxChoice {
  std::wstring user;       // the last chosen: name, then "@" and its domain when it has one
  std::wstring address;    // the same, with the primary domain for a mailbox without domain
  std::wstring selection;  // every chosen one in the form of user, in list order, ";"-joined
};
bool PickMailboxes(MailboxChoice& choice);

// "Select department": departments of one domain by id; name in: the one to preselect;
// after OK name and id of the chosen department, or empty and 0 for "All departments".
bool PickDepartment(const std::map<std::uint32_t, DepartmentRecord>& departments,
                    std::wstring& name, std::uint32_t& id);

// "Select Group": groups in: the ticked groups (of any domain); after OK the ticked groups in
// the order they were ticked.
bool PickGroups(std::vector<GroupRecord>& groups);

struct PickerFunctions {
  std::function<bool(std::wstring&, bool&)> actionUsers;
  std::function<bool(MailboxChoice&)> mailboxes;
  std::function<bool(const std::map<std::uint32_t, DepartmentRecord>&, std::wstring&,
                     std::uint32_t&)>
      department;
  std::function<bool(std::vector<GroupRecord>&)> groups;
};
// Replaces the registered pickers (a test may put its own in their place); the previous ones.
PickerFunctions SetPickerFunctions(PickerFunctions functions);
