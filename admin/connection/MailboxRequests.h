// Requests of the mailboxes (module 104) and group membership (module 119).
//
// Every function takes first the caller's result text; only GetUser,
// GetUserList and GetNtUserList write to it (the refusal text, UTF-8, for
// ShowResultMessage). Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// 10415 with the domain ("*" for the primary domain). List form: 0 read, 1 no
// "protocol" or no "user" list, 2 refused, 3 no reply.
int GetUserList(std::string& result, std::vector<UserRecord>& users, const std::wstring& domain);
// The reading part of GetUserList on a reply already received.
int ReadUserListReply(std::string reply, std::string& result, std::vector<UserRecord>& users);
// 10410. 0 success; the refusal's errorcode; 1 no usable reply, no result, or a
// refusal without errorcode.
int AddUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail);
// 10412. 0 success, 1 anything else.
int ModifyUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail,
               bool passwordChanged, std::uint64_t oldMailQuota, std::uint64_t oldFtpQuota);
// 10411. 1 without sending when userid is 0 and name empty; 0 success, else 1.
int DeleteUser(std::string& result, const UserInfoRecord& rec);
// 10418: moves the mailbox from rec.oldmailhost to rec.mailhost. As DeleteUser.
int ChangeUserMailHost(std::string& result, const UserInfoRecord& rec);
// 10413. Fills rec from "info" without clearing it first, deciphers its
// password and recovery answer. kind 0 sends type 0, any other kind type 1;
// unless kind is 1, status receives the reply's "status" element markup.
// 0 read; 1 not sent (no id, no name), no reply, no usable reply or no "info";
// 2 refused.
int GetUser(std::string& result, UserInfoRecord& rec, std::string& status, int kind);
// 11912: the groups (name and domain of each) become the mailbox's groups.
// 1 without sending when name is empty; 0 success, else 1.
int SetUserGroups(std::string& result, const std::wstring& name, const std::wstring& domain,
                  const std::vector<GroupRecord>& groups);
// 11915: the groups the mailbox belongs to. 0 when a usable "protocol" came;
// 1 not sent (empty name), no reply or no usable reply.
int GetUserGroups(std::string& result, const std::wstring& name, const std::wstring& domain,
                  std::vector<GroupRecord>& groups);
// 10419: the users of a directory path as the server reads them. 0 read (also
// without an "ntuser" list), 1 no usable reply, 2 refused, 3 no reply.
int GetNtUserList(std::string& result, const std::wstring& adsPath, const std::wstring& userName,
                  const std::wstring& password, std::vector<UserInfoRecord>& users);
