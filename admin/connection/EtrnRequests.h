// Requests of the ETRN hosts (module 113): the list, add, read one, modify and delete.
//
// The first argument of every function is the caller's result text: the refusal's text
// (UTF-8) when the outcome is a refusal. Nothing here shows a message or logs a password.
#pragma once

#include "admin/connection/Command.h"
#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry as the list (11315) gives it.
struct EtrnHostRecord {
  static constexpr std::size_t kDomainLen = 512, kHostLen = 128, kDescriptionLen = 128;
  std::uint32_t etrnid = 0;
  std::wstring domain;  // one or more domains joined by ";"
  std::wstring host;
  std::uint32_t enable = 0;
  std::wstring description;
};
const FieldTable<EtrnHostRecord>& EtrnHostFields();

// One entry as the add and modify dialogs send it and the read reply (11313) gives it. The
// password is the clear text; keptPassword is a stored value that did not decipher under the
// user name, sent back unchanged while no new password is typed.
struct EtrnEntry {
  std::uint32_t etrnid = 0;
  std::wstring domain, host, description, timeout = L"300";
  bool enable = true, isauth = false;
  std::wstring user, password;
  std::string keptPassword;
};

// The entry body in the server's order; false when a typed password cannot be enciphered
// (nothing is to be sent then).
bool EtrnEntryBody(const EtrnEntry& entry, std::wstring& body);
// The modify body: "<etrnid>" and the entry body.
bool EtrnModifyBody(const EtrnEntry& entry, std::wstring& body);
// Fills entry from the read reply's children of "protocol" (those missing keep their value).
void ReadEtrnEntry(const ReplyItem& children, EtrnEntry& entry);

// 11315, list form; no "etrn" element is an empty list. An unusable reply is kListNoReply.
ListOutcome GetEtrnHosts(std::string& result, std::vector<EtrnHostRecord>& rows);
// 11310, 11312, 11311: text form; a reply without "result" counts as success.
TextOutcome AddEtrnHost(std::string& result, const std::wstring& body);
TextOutcome ModifyEtrnHost(std::string& result, const std::wstring& body);
TextOutcome DeleteEtrnHosts(std::string& result, const std::vector<std::uint32_t>& ids);
// 11313: the children of "protocol" in document order. kRecordNotRead: no usable reply.
ReadOutcome ReadEtrnHost(std::string& result, std::uint32_t id, ReplyItem& children);
