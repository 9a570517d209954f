// Requests of the external POP3 download accounts (module 112): the list, the add and modify
// bodies with the password in its "{aes}" form, the read reply, and the export and import
// files.
//
// The first argument of every sending function is the caller's result text: the refusal's
// text (UTF-8) when the outcome is a refusal. Nothing here shows a message or logs a password.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the list (11215).
struct Pop3AccountRecord {
  static constexpr std::size_t kTextLen = 128;
  std::uint32_t pop3id = 0;
  std::wstring host;
  std::int32_t port = 0;
  std::wstring username;
  std::int32_t enable = 0;
  std::int32_t deliverytype = 0;  // 0 to one address, else by the mail header
  std::wstring deliveryaddr;
};
const FieldTable<Pop3AccountRecord>& Pop3AccountFields();

// The units of the size edit, as the unit list places them.
enum Pop3SizeUnit : int { kUnitMB = 0, kUnitKB = 1, kUnitB = 2 };
// The size edit's character limit in a unit.
int Pop3SizeDigits(int unit);

// One account as the add and modify dialogs hold it (the numbers as their edits' texts).
struct Pop3Account {
  std::uint32_t pop3id = 0;
  std::wstring host, port, username, password, timeout = L"300";
  std::wstring maxsize;
  int sizeUnit = kUnitMB;
  std::wstring maxtotal, deliverytype, deliveryaddr, errordeal, errordeliveryaddr;
  bool savecopy = false;
  std::wstring savedays = L"0";
  bool enable = false, autoreplace = false, usessl = false;
  std::wstring parsefield = L"111110", userfield;
};
// The add dialog's starting values.
Pop3Account NewPop3Account();

// The size in bytes of a size text in a unit (as an unsigned 32-bit number).
std::uint32_t Pop3MaxSizeBytes(const std::wstring& text, int unit);
// A byte count as the largest whole unit: text and unit.
void Pop3SplitMaxSize(std::uint32_t bytes, std::wstring& text, int& unit);

// The password element's value: the UTF-8 password as a "{BASE64}" value, enciphered as an
// "{aes}" field keyed by the user name. Empty for an empty password.
std::string EncodePop3Password(const std::wstring& password, const std::wstring& username);
// The clear password of a stored value (either layer may be missing).
std::wstring DecodePop3Password(const std::string& value, const std::wstring& username);

// The add (11210) or modify (11212, with pop3id first) body: one element per line.
std::wstring Pop3Body(const Pop3Account& account, bool modify);
// Fills an account from the children of a read reply's "protocol"; a reply without "pop3id"
// keeps the account's.
void LoadPop3Reply(const std::string& reply, Pop3Account& account);

// The export file: the list reply's "pop3" element as the server sent it, without an account
// holding a NUL (the list left it out too). False when the
// reply holds none (or there is no reply).
bool Pop3ExportText(const std::string& listReply, std::string& out);
// The add bodies of an import file: for each item of its top-level "pop3" element, the
// children holding text alone rebuilt as value lines, without the envelope's elements; items
// left empty are skipped.
std::vector<std::wstring> Pop3ImportBodies(const std::string& fileText);

// 11215, list form; the whole reply is kept for the export. No "protocol" is kListNoReply.
ListOutcome GetPop3Accounts(std::string& result, std::vector<Pop3AccountRecord>& rows,
                            std::string& reply);
// 11210; a reply without "result" counts as success.
TextOutcome AddPop3Account(std::string& result, const std::wstring& body);
// 11212 and 11211; a reply without "result" is kTextUnusable (nothing further is done).
TextOutcome ModifyPop3Account(std::string& result, const std::wstring& body);
TextOutcome DeletePop3Accounts(std::string& result, const std::vector<std::uint32_t>& ids);
// 11213: the reply whole. kRecordNotRead: no usable reply; kRecordRefused: a refusal.
ReadOutcome ReadPop3Account(std::string& result, std::uint32_t id, std::string& reply);
