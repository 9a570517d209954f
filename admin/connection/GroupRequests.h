// Requests of the groups (module 105, members 119), mailbox aliases (module
// 107) and departments (module 148).
//
// The first argument of every function is the caller's result text; only the
// reading functions write to it (the refusal text, UTF-8). The outcome forms
// are those of Outcomes.h. Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <string>
#include <vector>

// 10510, error-code form.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddGroup(std::string& result, const GroupRecord& rec);
// 10512, error-code form. oldName (empty: none) is sent only when it differs
// from rec.name beyond letter case.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome ModifyGroup(std::string& result, const GroupRecord& rec,
                             const std::wstring& oldName);
// 10511, pass-fail form; fails without sending when groupid is 0 and name empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome DeleteGroup(std::string& result, const GroupRecord& rec);
// 11919: the group's member list becomes members (";"-separated). Pass-fail form;
// fails without sending when the name or the members are empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome SetGroupMembers(std::string& result, const std::wstring& name,
                                const std::wstring& domain, const std::wstring& members);
// 10513, read-one form: fills rec from "info" without clearing it first; no
// "info" is kRecordNotRead.
ReadOutcome GetGroup(std::string& result, GroupRecord& rec);
// 10515, list form.
ListOutcome GetGroupList(std::string& result, std::vector<GroupRecord>& groups,
                         const std::wstring& domain);

// 10710, error-code form.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddUserAlias(std::string& result, const UserAliasRecord& rec);
// 10712, error-code form; oldName as for ModifyGroup.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome ModifyUserAlias(std::string& result, const UserAliasRecord& rec,
                                 const std::wstring& oldName);
// 10711, pass-fail form; fails without sending when userid is 0 and name empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome DeleteUserAlias(std::string& result, const UserAliasRecord& rec);
// 10715, list form; domain may be "*".
ListOutcome GetUserAliasList(std::string& result, std::vector<UserAliasRecord>& aliases,
                             const std::wstring& domain);

// 14810, error-code form; on success rec.departmentid takes the new id.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddDepartment(std::string& result, DepartmentRecord& rec);
// 14812, error-code form; oldName as for ModifyGroup.
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome ModifyDepartment(std::string& result, const DepartmentRecord& rec,
                                  const std::wstring& oldName);
// 14811, pass-fail form; fails without sending when departmentid is 0 and name empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome DeleteDepartment(std::string& result, const DepartmentRecord& rec);
// 14815, list form.
ListOutcome GetDepartmentList(std::string& result, std::vector<DepartmentRecord>& departments,
                              const std::wstring& domain);
