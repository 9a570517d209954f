// Requests of the mailboxes (module 104) and group membership (module 119).
//
// Every function takes first the caller's result text; only GetUser,
// GetUserList, GetNtUserList, SetUserGroups and GetUserGroups write to it (the
// refusal text, UTF-8, for ShowResultMessage). The outcome forms are those of Outcomes.h. Nothing here
// throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// 10415 with the domain ("*" for the primary domain). List form ("user").
ListOutcome GetUserList(std::string& result, std::vector<UserRecord>& users,
                        const std::wstring& domain);
// The reading part of GetUserList on a reply already received.
ListOutcome ReadUserListReply(std::string reply, std::string& result,
                              std::vector<UserRecord>& users);
// The same on a reply left where it was received, read there.
class CReplyBytes;
ListOutcome ReadUserListReply(CReplyBytes&& reply, std::string& result,
                              std::vector<UserRecord>& users);
// 10410, error-code form (a reply without result fails).
// result: left as it is; the outcome is the return value.
ErrorCodeOutcome AddUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail);
// 10412, pass-fail form.
// result: left as it is; the outcome is the return value.
PassFailOutcome ModifyUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail,
                           bool passwordChanged, std::uint64_t oldMailQuota,
                           std::uint64_t oldFtpQuota);
// 10411, pass-fail form; fails without sending when userid is 0 and name empty.
// result: left as it is; the outcome is the return value.
PassFailOutcome DeleteUser(std::string& result, const UserInfoRecord& rec);
// 10418: moves the mailbox from rec.oldmailhost to rec.mailhost. As DeleteUser.
// result: left as it is; the outcome is the return value.
PassFailOutcome ChangeUserMailHost(std::string& result, const UserInfoRecord& rec);
// 10413, read-one form. Fills rec from "info" without clearing it first,
// deciphers its password and recovery answer. kind 0 sends type 0, any other
// kind type 1; unless kind is 1, status receives the reply's "status" element
// markup. No "info" is kRecordNotRead.
ReadOutcome GetUser(std::string& result, UserInfoRecord& rec, std::string& status, int kind);
// 11912: the groups (name and domain of each) become the mailbox's groups.
// Pass-fail form; fails without sending when name is empty.
PassFailOutcome SetUserGroups(std::string& result, const std::wstring& name,
                              const std::wstring& domain, const std::vector<GroupRecord>& groups);
// 11915: the groups the mailbox belongs to. kPassed when a usable "protocol"
// came (a refusal of the server included, its text then in result); kFailed when not sent (empty name),
// no reply, no usable reply, or no server was reached. An item holding bytes that cannot be
// read is left out and noted (TakeUnshowableBytes): the list is then not the whole list.
PassFailOutcome GetUserGroups(std::string& result, const std::wstring& name,
                              const std::wstring& domain, std::vector<GroupRecord>& groups);
// 10419: the users of a directory path as the server reads them. List form;
// kListRead also without an "ntuser" list.
ListOutcome GetNtUserList(std::string& result, const std::wstring& adsPath,
                          const std::wstring& userName, const std::wstring& password,
                          std::vector<UserInfoRecord>& users);
