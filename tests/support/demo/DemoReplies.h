// What the demo handler files share: reply texts and the reading of request values.
#pragma once

#include "maildata/DBSql.h"
#include "tests/support/demo/DemoHandlers.h"

#include <cstdint>
#include <set>
#include <string>

namespace demo {

void Line(std::string& out, const std::string& name, const std::string& value);
std::string ListReply(const char* element, const std::string& itemsXml);
std::string InfoReply(const DbRow& row, const std::set<std::string>& leaveOut);
// With withOne left out, status 1 gives the same refusal without a code as PassFail(false); status
// 2 gives a refusal with code 2 either way.
std::string StatusReply(int status, bool withOne = false);
std::string PassFail(bool ok);
std::string Lower(const std::string& s);
int64_t Number(const StandInRequest& r, const char* name);
// False means the name is no valid domain. The key then still holds the rejected text in lower
// case, so test the result before using it.
bool DomainKey(const std::string& given, std::string& key);
bool NameOk(const std::string& name);
DbRow ElementRow(const StandInRequest& r);
bool ParseAddress(const std::string& text, std::string& name, std::string& domain);
std::string AddressOf(const std::string& name, const std::string& domain);
std::string ListByDomain(const StandInRequest& r, int tableId, const char* element,
                         const std::string& columns, const char* order);

}  // namespace demo
