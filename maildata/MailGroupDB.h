// The group store: `GroupRow` and `CMailGroupDB`, the access object of the table mailgroup
// (mailgroup.db under SQLite), with the helpers on its ";"-separated lists.
//
// Made on the stack for one operation like the other stores. Groups of the primary domain
// are stored with domain "*" and read back with an empty domain. A name is unique across the
// mailboxes, user aliases and groups of a domain: InsertGroup and a renaming UpdateGroup
// answer 4 (a group), 2 (a mailbox) or 3 (a user alias) before writing anything. Group names
// are stored lower-cased, also on a rename.
//
// List texts (memberlist, sendmailmember, managerlist, sendingagent, subgroup) are entries
// joined with ";": an address (name, or name "@" domain outside the primary domain) or, in
// subgroup, a group reference built the same way. Entries compare without regard to case;
// empty entries are dropped whenever a list is rebuilt. Deleting a mailbox, an alias or a
// group repairs the lists of every group; renaming a group rewrites its references.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maildata/MailUserDB.h"

struct GroupRow {
  int32_t groupid = 0;
  std::string name;
  std::string domain;  // empty for the primary domain
  std::string fullname;
  std::string description;
  uint8_t sendmailright = 0;
  uint8_t visibleright = 0;
  uint8_t sendervisible = 0;
  uint8_t fromgroup = 0;
  uint8_t rcptmember = 0;
  std::string memberlist;
  std::string sendmailmember;
  std::string managerlist;
  std::string sendingagent;
  std::string subgroup;
  std::string extmembername;
  int32_t sortby = 0;
  int32_t orderno = 0;
  uint8_t localsend = 0;
  std::string openid;
  std::string mailhost;
  std::string syncaction;
  int64_t synctime = 0;

  void Clear() { *this = GroupRow(); }
  bool operator==(const GroupRow&) const = default;
};

class CMailGroupDB : public StoreClient {
 public:
  CMailGroupDB();
  ~CMailGroupDB() override;

  // False also when the query fails; ran (when given) tells the two apart.
  bool GroupExists(const std::string& name, const std::string& domain, bool* ran = nullptr);
  bool GetGroup(const std::string& name, const std::string& domain, GroupRow& out);
  // domain null: every domain. columns and filter: trusted SQL ("*", null), with "?"
  // placeholders in the filter for filterParams.
  bool ListGroups(std::vector<GroupRow>& out, const std::string* domain, const char* columns,
                  const char* filter, const DbParams& filterParams = {});
  // The groups of every domain whose member list holds the entry (ASCII case ignored), in
  // groupid order, with the columns named (trusted SQL; memberlist must be among them). The
  // database picks the rows where the back end can search the member text; where it cannot,
  // nothing is read and `searched` is false (the caller then walks every group). False when
  // a query fails.
  bool ListGroupsWithMember(std::vector<GroupRow>& out, const std::string& entry,
                            const char* columns, bool& searched);
  // 0 also when the query fails; ran (when given) tells the two apart.
  uint32_t CountGroups(const std::string* domain, const char* filter,
                       const DbParams& filterParams = {}, bool* ran = nullptr);
  int InsertGroup(const GroupRow& row);
  // oldName: the name before a rename ("" or equal ignoring case: no rename).
  int UpdateGroup(const GroupRow& row, const std::string& oldName = {});
  bool DeleteGroup(const std::string& name, const std::string& domain, GroupRow* out);
  // Reads the group, lets set change it and writes its columns back, in one transaction that
  // holds the row (no rename). 0 done, 1 a statement failed, 2 no such group.
  int ModifyGroup(const std::string& name, const std::string& domain,
                  const std::function<void(GroupRow&)>& set);
  bool AddMember(const std::string& name, const std::string& domain,
                 const std::vector<std::string>& entries);
  bool RemoveMember(const std::string& name, const std::string& domain,
                    const std::vector<std::string>& entries);
  // Removes an address from the four address lists of every group of every domain.
  bool RemoveAddressEverywhere(const std::string& entry);
  bool RemoveSubgroupEverywhere(const std::string& reference);
  bool RenameSubgroupEverywhere(const std::string& oldReference, const std::string& newReference);
  static void ReadGroupRow(const DbRow& src, GroupRow& out);

  // List helpers on a ";"-separated text. An empty entry gives false and no change;
  // ListContains, ListRemove and ListRename also for an empty list.
  static bool ListContains(const std::string& entry, const std::string& list);
  static bool ListAdd(const std::string& entry, std::string& list);
  static bool ListRemove(const std::string& entry, std::string& list);
  static bool ListRename(const std::string& oldEntry, const std::string& newEntry,
                         std::string& list);

 private:
  bool ChangeMembers(const std::string& name, const std::string& domain,
                     const std::vector<std::string>& entries, bool add);
  template <class Change>
  bool ForEveryGroup(Change&& change);
  template <class Change>
  bool ChangeGroupRow(const std::string& where, const DbParams& whereParams, Change&& change);
  bool ChangeGroupByName(const std::string& name, const std::string& domain,
                         const std::function<bool(GroupRow&, storesql::ColumnList&)>& change);
};
