// Requests of the system options area: the automatically blocked addresses (module 141,
// auto shield and auto block) and the server's DNS cache (module 142).
//
// Action requests answer in the text form, where a reply without "result" counts as success;
// the refusal's text goes to error. Nothing here shows a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Outcomes.h"

// One blocked address.
struct ShieldEntry {
  std::int64_t addTime = 0, lastTime = 0;  // seconds since 1970 UTC
  std::uint32_t count = 0;
  std::wstring ip;
  std::uint32_t service = 0;  // 0 smtp, 1 pop3, 2 imap: the group it came in
  std::wstring info;
};
// Which of the server's two lists: the detection's auto shield or the anti-spam auto block.
enum ShieldListType : int { kAutoShieldList = 0, kAutoBlockList = 1 };

// The list type line every module-141 request starts with.
std::wstring ShieldTypeLine(int type);
// A deleted entry: "<item><ip>..</ip><type>n</type></item>", no line end.
std::wstring ShieldItemText(const ShieldEntry& e);

// The 14113 reply read into entries (emptied first), groups "smtp", "pop3", "imap" in order.
ListOutcome ReadShieldListReply(std::string reply, std::string& error,
                                std::vector<ShieldEntry>& entries);
// 14113, list form.
ListOutcome GetShieldList(std::string& error, int type, std::vector<ShieldEntry>& entries);
// 14111 with the type line and the items run together.
TextOutcome DeleteShieldEntries(std::string& error, int type,
                                const std::vector<const ShieldEntry*>& entries);
// 14116.
TextOutcome EmptyShieldList(std::string& error, int type);

// One cached answer of the server's resolver.
struct DnsCacheEntry {
  std::wstring domain, ip;
  std::uint32_t type = 0;  // 1 MX, 2 PTR, otherwise A
  std::uint32_t ttl = 0;
  std::int64_t time = 0;  // seconds since 1970 UTC
};

// A deleted entry: "<item><domain>..</domain><type>n</type></item>", no line end.
std::wstring DnsCacheItemText(const DnsCacheEntry& e);
// The 14213 reply read into entries (emptied first): the "item"s of "dns".
ListOutcome ReadDnsCacheReply(std::string reply, std::string& error,
                              std::vector<DnsCacheEntry>& entries);
// 14213, list form.
ListOutcome GetDnsCache(std::string& error, std::vector<DnsCacheEntry>& entries);
// 14211 with the items run together.
TextOutcome DeleteDnsCacheEntries(std::string& error,
                                  const std::vector<const DnsCacheEntry*>& entries);
// 14216.
TextOutcome EmptyDnsCache(std::string& error);
