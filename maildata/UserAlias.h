// User aliases (further names that deliver to a mailbox), departments and the per-mailbox
// side tables (app devices, authorisation codes). The operations are members of
// CMailUserDB (MailUserDB.h) and use its connection to the mailbox database.
//
// An alias row names the alias (name, domain; "*" for the primary domain in the table, an
// empty domain in the row) and the lower-case address it delivers to (realuser). Deleting
// an alias or every alias of a mailbox also removes the alias addresses from all groups.
// A mailbox's department column holds a department id; ResolveDepartment turns the id,
// the "name:id" of one of the domain's departments, or the name a caller hands in into that
// id, making a top-level department when needed.
#pragma once

#include <cstdint>
#include <string>

struct UserAliasRow {
  int32_t userid = 0;
  std::string name;
  std::string domain;  // empty for the primary domain
  std::string realuser;
  std::string description;
  std::string mailhost;
  std::string syncaction;
  int64_t synctime = 0;

  void Clear() { *this = UserAliasRow(); }
  bool operator==(const UserAliasRow&) const = default;
};
