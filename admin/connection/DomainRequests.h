// Requests of the domains (module 103) and domain aliases (module 106).
//
// Every function takes first the caller's result text; only the reading
// functions write to it, with the server's refusal text for ShowResultMessage.
// The outcome forms are those of Outcomes.h. Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <string>
#include <vector>

// 10310, error-code form (a reply without result fails).
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddDomain(std::string& result, const DomainRecord& rec);
// 10312. oldDomain is the name before the edit (empty: none); it is sent only
// when it differs from rec.domain beyond letter case. Outcomes as AddDomain.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome ModifyDomain(std::string& result, const DomainRecord& rec,
                              const std::wstring& oldDomain, bool oldEveryoneGroup);
// 10311, error-code form; a well-formed reply without result succeeds. Fails
// without sending when domainid is 0 and domain empty.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome DeleteDomain(std::string& result, const DomainRecord& rec);
// 10313, read-one form. Fills rec from "info" without clearing it first; a reply
// without "info" reads as kRecordRead with rec unchanged.
ReadOutcome GetDomain(std::string& result, DomainRecord& rec);
// 10314: the server recounts the usage of every domain. Pass-fail form.
// result: left as it is; the outcome is the return value.
PassFailOutcome RecalculateDomain(std::string& result);
// 10315, list form ("domain").
ListOutcome GetDomains(std::string& result, std::vector<DomainRecord>& domains);
// 10315, names only (empty names skipped), in reply order. List form.
ListOutcome GetDomainList(std::string& result, std::vector<std::wstring>& names);

// 10610. Outcomes as AddDomain.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddDomainAlias(std::string& result, const DomainAliasRecord& rec);
// 10611, pass-fail form; fails without sending when domainid is 0 and domain empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome DeleteDomainAlias(std::string& result, const DomainAliasRecord& rec);
// 10615. List form ("domainalias").
ListOutcome GetDomainAliasList(std::string& result, std::vector<DomainAliasRecord>& aliases);
