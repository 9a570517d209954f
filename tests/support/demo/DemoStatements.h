// Statements of the demo's own for what the mail data library does not offer: listing domain
// aliases, user aliases and departments, changing and renaming user aliases, adding,
// renaming and deleting departments, the usage recount and a few lookups by id. Values are
// always bound; table and column names come from the table registry and the back end.
#pragma once

#include "maildata/DBSql.h"

#include <cstdint>
#include <string>
#include <vector>

// The "<count>...</count><item>...</item>..." list text of a query, or false.
bool DemoListXml(int tableId, const std::string& columns, const char* where, const DbParams& params,
                 const char* orderBy, std::string& xml);
// One row, or false when there is none.
bool DemoOneRow(int tableId, const char* where, const DbParams& params, DbRow& row);

// User aliases. Statuses: 0 done, 1 failed or no such alias, 2/3/4 the new name is held by a
// mailbox, a user alias or a group.
int DemoUpdateUserAlias(int32_t userid, const std::string& oldName, const std::string& domain,
                        const std::string& name, const std::string& realuser,
                        const std::string& description);

// Departments. Add: 0 done (id set), 1 failed, 2 the name exists in the domain.
int DemoAddDepartment(const std::string& domain, const std::string& name, int64_t parentid,
                      int64_t& id);
int DemoUpdateDepartment(int64_t id, const std::string& domain, const std::string& name,
                         int64_t parentid);
// Deletes one department; its sub-departments move up to its parent.
bool DemoDeleteDepartment(int64_t id, const std::string& domain, const std::string& name);

// Recounts the usage counters of every domain from the mailbox rows.
bool DemoRecountDomains();

// Changes a mailbox's mail host.
bool DemoSetMailHost(const std::string& name, const std::string& domain,
                     const std::string& mailhost, const std::string& oldmailhost);
