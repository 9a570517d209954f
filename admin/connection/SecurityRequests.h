// Requests of the administrator accounts (module 126) and of the own password (12414).
//
// The first argument of every function is the caller's result text: the refusal's text
// (UTF-8) when the outcome is a refusal. Nothing here throws, shows a message or logs a
// password.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// One account as the list (12615) gives it. The user name is kept whole: the read and delete
// requests name the account by it.
struct AdministratorRecord {
  static constexpr std::size_t kDescriptionLen = 256;
  std::wstring username;
  std::uint32_t usertype = 0;  // 0 super, 1 domain, 2 role administrator
  std::uint32_t status = 0;    // 1 disabled
  std::wstring description;
};

// One account as the add and edit dialogs send it and the read reply (12613) gives it.
struct AdministratorAccount {
  std::wstring username;
  std::wstring password;
  std::uint32_t status = 0;
  std::wstring description;
  std::uint32_t usertype = 0;
  std::wstring adminrange;  // domains or right keys joined with ";"
  std::uint32_t mailmonitor = 0, mailsign = 0, mailarchive = 0;
};

const FieldTable<AdministratorRecord>& AdministratorFields();
const FieldTable<AdministratorAccount>& AdministratorAccountFields();

// The add and modify body: the nine elements in the server's order.
std::wstring AdministratorBody(const AdministratorAccount& account);
// "<username>" name "</username>" CR LF, escaped.
std::wstring AdministratorNameLine(const std::wstring& name);

// 12615, list form. A reply that is unusable counts as none (kListNoReply).
ListOutcome GetAdministrators(std::string& result, std::vector<AdministratorRecord>& rows);
// 12610, text form; a reply without "result" counts as success.
TextOutcome AddAdministrator(std::string& result, const AdministratorAccount& account);
// 12612, text form; a reply without "result" is kTextUnusable (nothing further is done).
TextOutcome ModifyAdministrator(std::string& result, const AdministratorAccount& account);
// 12611 naming every account of names (the body may be empty), text form as for modify.
TextOutcome DeleteAdministrators(std::string& result, const std::vector<std::wstring>& names);
// 12613, read-one form: fills account from the children of "protocol" (those missing keep
// their value). kRecordNotRead: no usable reply; kRecordRefused: a refusal.
ReadOutcome ReadAdministrator(std::string& result, const std::wstring& name,
                              AdministratorAccount& account);

// The own-password request (12414) as sent.
std::wstring OwnPasswordRequest(const std::wstring& user, const std::wstring& oldPassword,
                                const std::wstring& newPassword);
// 12414, text form; a reply without "result" counts as success.
TextOutcome ChangeOwnPassword(std::string& result, const std::wstring& user,
                              const std::wstring& oldPassword, const std::wstring& newPassword);

// The text form of a reply: no reply or an unusable one is kTextNoReply, one without
// "result" gives noResult.
TextOutcome SecurityReplyForm(const std::string& reply, std::string& result, TextOutcome noResult);

// ---- scheduled tasks (module 111) -------------------------------------------------------

// One task as the list (11115) gives it.
struct ScheduleTaskRecord {
  static constexpr std::size_t kNameLen = 32;
  std::uint32_t schedulerid = 0;
  std::wstring name;
  std::int32_t enable = 0;
  std::int64_t actiontime = 0;  // once: the moment (seconds since 1970); repeat: the period
  std::int32_t type = 0;        // 0 once, else repeat
  std::int32_t action = 0;      // 1 to 5
  std::int64_t lastruntime = 0;
};
const FieldTable<ScheduleTaskRecord>& ScheduleTaskFields();

// 11115, list form; no "scheduler" element is an empty list. An unusable reply is kListNoReply.
ListOutcome GetScheduleTasks(std::string& result, std::vector<ScheduleTaskRecord>& rows);
// 11110 with the add dialog's body; a reply without "result" counts as success.
TextOutcome AddScheduleTask(std::string& result, const std::wstring& body);
// 11112 with the edit dialog's body; a reply without "result" is kTextUnusable.
TextOutcome ModifyScheduleTask(std::string& result, const std::wstring& body);
// 11111 naming every id, as for modify.
TextOutcome DeleteScheduleTasks(std::string& result, const std::vector<std::uint32_t>& ids);
// 11113: the children of "protocol" in document order. kRecordNotRead: no usable reply.
ReadOutcome ReadScheduleTask(std::string& result, std::uint32_t id, ReplyItem& children);
