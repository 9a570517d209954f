// Requests of the groups (module 105, members 119), mailbox aliases (module
// 107) and departments (module 148).
//
// The first argument of every function is the caller's result text; only the
// reading functions write to it (the refusal text, UTF-8). Action functions
// give 0 on success; the error-code kind gives the refusal's errorcode, or 1
// when there is none or no usable reply; the plain kind gives 1 for anything
// but success. Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <string>
#include <vector>

// 10510, error-code kind.
int AddGroup(std::string& result, const GroupRecord& rec);
// 10512, error-code kind. oldName (empty: none) is sent only when it differs
// from rec.name beyond letter case.
int ModifyGroup(std::string& result, const GroupRecord& rec, const std::wstring& oldName);
// 10511, plain kind; 1 without sending when groupid is 0 and name empty.
int DeleteGroup(std::string& result, const GroupRecord& rec);
// 11919: the group's member list becomes members (";"-separated). Plain kind;
// 1 without sending when the name or the members are empty.
int SetGroupMembers(std::string& result, const std::wstring& name, const std::wstring& domain,
                    const std::wstring& members);
// 10513: fills rec from "info" without clearing it first. 0 read; 1 not sent
// (no id, no name), no reply, no usable reply or no "info"; 2 refused.
int GetGroup(std::string& result, GroupRecord& rec);
// 10515, list form: 0 read, 1 malformed, 2 refused, 3 no reply.
int GetGroupList(std::string& result, std::vector<GroupRecord>& groups, const std::wstring& domain);

// 10710, error-code kind.
int AddUserAlias(std::string& result, const UserAliasRecord& rec);
// 10712, error-code kind; oldName as for ModifyGroup.
int ModifyUserAlias(std::string& result, const UserAliasRecord& rec, const std::wstring& oldName);
// 10711, plain kind; 1 without sending when userid is 0 and name empty.
int DeleteUserAlias(std::string& result, const UserAliasRecord& rec);
// 10715, list form; domain may be "*".
int GetUserAliasList(std::string& result, std::vector<UserAliasRecord>& aliases,
                     const std::wstring& domain);

// 14810, error-code kind; on success rec.departmentid takes the new id.
int AddDepartment(std::string& result, DepartmentRecord& rec);
// 14812, error-code kind; oldName as for ModifyGroup.
int ModifyDepartment(std::string& result, const DepartmentRecord& rec, const std::wstring& oldName);
// 14811, plain kind; 1 without sending when departmentid is 0 and name empty.
int DeleteDepartment(std::string& result, const DepartmentRecord& rec);
// 14815, list form.
int GetDepartmentList(std::string& result, std::vector<DepartmentRecord>& departments,
                      const std::wstring& domain);
