// Requests of the domains (module 103) and domain aliases (module 106).
//
// Every function takes first the caller's result text; only the reading
// functions write to it, with the server's refusal text for ShowResultMessage.
// Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <string>
#include <vector>

// 10310. 0 success; the refusal's errorcode; 1 no usable reply, no result, or a
// refusal without errorcode.
int AddDomain(std::string& result, const DomainRecord& rec);
// 10312. oldDomain is the name before the edit (empty: none); it is sent only
// when it differs from rec.domain beyond letter case. Outcomes as AddDomain.
int ModifyDomain(std::string& result, const DomainRecord& rec, const std::wstring& oldDomain,
                 bool oldEveryoneGroup);
// 10311. 1 without sending when domainid is 0 and domain empty. 0 success, also
// for a well-formed reply without result; the refusal's errorcode; 1 otherwise.
int DeleteDomain(std::string& result, const DomainRecord& rec);
// 10313. Fills rec from "info" without clearing it first. 0 read (also when the
// reply has no "info": rec unchanged); 1 not sent (no id, no name), no reply or
// no usable reply; 2 refused.
int GetDomain(std::string& result, DomainRecord& rec);
// 10314: the server recounts the usage of every domain. 0 success, else 1.
int RecalculateDomain(std::string& result);
// 10315. List form: 0 read, 1 malformed (no "domain" list), 2 refused, 3 no reply.
int GetDomains(std::string& result, std::vector<DomainRecord>& domains);
// 10315, names only (empty names skipped), in reply order. List form.
int GetDomainList(std::string& result, std::vector<std::wstring>& names);

// 10610. Outcomes as AddDomain.
int AddDomainAlias(std::string& result, const DomainAliasRecord& rec);
// 10611. 1 without sending when domainid is 0 and domain empty; 0 success, else 1.
int DeleteDomainAlias(std::string& result, const DomainAliasRecord& rec);
// 10615. List form ("domainalias").
int GetDomainAliasList(std::string& result, std::vector<DomainAliasRecord>& aliases);
