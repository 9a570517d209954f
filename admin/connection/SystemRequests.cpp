#include "admin/connection/SystemRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kModuleShield = 141, kModuleDnsCache = 142;

// Actions: success also without "result".
TextOutcome ActionForm(const std::string& reply, std::string& error) {
  switch (CheckRequestReply(reply, error)) {
    case ReplyState::Success:
    case ReplyState::NoResult: return kTextSuccess;
    case ReplyState::Refused: return kTextRefused;
    case ReplyState::NoReply: return kTextNoReply;
    case ReplyState::Unusable: break;
  }
  return kTextUnusable;
}

bool Is(std::string_view tag, const char* name) { return tag == name; }
}  // namespace

std::wstring ShieldTypeLine(int type) {
  return type == kAutoBlockList ? L"<type>autoblock</type>\r\n" : L"<type>autoshield</type>\r\n";
}

std::wstring ShieldItemText(const ShieldEntry& e) {
  return L"<item><ip>" + XmlEscape(e.ip) + L"</ip><type>" + std::to_wstring(e.service) +
         L"</type></item>";
}

ListOutcome ReadShieldListReply(std::string reply, std::string& error,
                                std::vector<ShieldEntry>& entries) {
  std::vector<ShieldEntry> read;
  std::size_t reserve = 0;
  ListOutcome rc = ReadListGroups(
      std::move(reply), {"smtp", "pop3", "imap"}, error,
      [&](size_t group, const ItemChildren& item) {
        if (read.capacity() < reserve) read.reserve(reserve);
        ShieldEntry e;
        e.service = std::uint32_t(group);
        for (const auto& [tag, data] : item) {
          if (Is(tag, "time") || Is(tag, "lasttime"))
            e.lastTime = ParseInt64(data);
          else if (Is(tag, "addtime"))
            e.addTime = ParseInt64(data);
          else if (Is(tag, "times"))
            e.count = ParseUInt32(data);
          else if (Is(tag, "ip"))
            e.ip = ReplyText(data);
          else if (Is(tag, "info"))
            e.info = ReplyText(data);
        }
        read.push_back(std::move(e));
      },
      &reserve);
  // a failed list leaves the entries as they were
  if (rc == kListRead) entries = std::move(read);
  return rc;
}

ListOutcome GetShieldList(std::string& error, int type, std::vector<ShieldEntry>& entries) {
  return ReadShieldListReply(SendCommand(kModuleShield, 13, ShieldTypeLine(type)), error, entries);
}

TextOutcome DeleteShieldEntries(std::string& error, int type,
                                const std::vector<const ShieldEntry*>& entries) {
  std::wstring body = ShieldTypeLine(type);
  for (const ShieldEntry* e : entries) body += ShieldItemText(*e);
  return ActionForm(SendCommand(kModuleShield, 11, body), error);
}

TextOutcome EmptyShieldList(std::string& error, int type) {
  return ActionForm(SendCommand(kModuleShield, 16, ShieldTypeLine(type)), error);
}

std::wstring DnsCacheItemText(const DnsCacheEntry& e) {
  return L"<item><domain>" + XmlEscape(e.domain) + L"</domain><type>" + std::to_wstring(e.type) +
         L"</type></item>";
}

ListOutcome ReadDnsCacheReply(std::string reply, std::string& error,
                              std::vector<DnsCacheEntry>& entries) {
  std::vector<DnsCacheEntry> read;
  std::size_t reserve = 0;
  ListOutcome rc = ReadListForm(
      std::move(reply), "dns", error,
      [&](const ItemChildren& item) {
        if (read.empty() && reserve) read.reserve(reserve);
        DnsCacheEntry e;
        for (const auto& [tag, data] : item) {
          if (Is(tag, "domain"))
            e.domain = ReplyText(data);
          else if (Is(tag, "ip"))
            e.ip = ReplyText(data);
          else if (Is(tag, "type"))
            e.type = std::uint32_t(ParseInt32(data));  // signed on the wire, kept as its bits
          else if (Is(tag, "ttl"))
            e.ttl = std::uint32_t(ParseInt32(data));
          else if (Is(tag, "time"))
            e.time = ParseInt64(data);
        }
        read.push_back(std::move(e));
      },
      false, &reserve);
  if (rc == kListRead) entries = std::move(read);
  return rc;
}

ListOutcome GetDnsCache(std::string& error, std::vector<DnsCacheEntry>& entries) {
  return ReadDnsCacheReply(SendCommand(kModuleDnsCache, 13), error, entries);
}

TextOutcome DeleteDnsCacheEntries(std::string& error,
                                  const std::vector<const DnsCacheEntry*>& entries) {
  std::wstring body;
  for (const DnsCacheEntry* e : entries) body += DnsCacheItemText(*e);
  return ActionForm(SendCommand(kModuleDnsCache, 11, body), error);
}

TextOutcome EmptyDnsCache(std::string& error) {
  return ActionForm(SendCommand(kModuleDnsCache, 16), error);
}
