#pragma once
// A group's stored address lists (members, mail senders, managers, sending agents: entries
// joined by ";") and its external display names, turned into member entries and back.
//
// List entries: "name" (primary domain), "name@domain", "g:name", "g:name@domain".
// External names: "full name|name@domain" joined by ";", for addresses outside the
// server's domains. Parts are kept whole whatever their length, so a stored text written
// by another tool comes back unchanged from a save.
#include <map>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/Records.h"

// One entry of an address list, as the group pages and the member picker hold it.
struct MemberItem {
  static constexpr int kMailbox = 0;  // a mailbox or an outside address
  static constexpr int kGroup = 1;
  int kind = kMailbox;
  std::wstring name;    // the part before "@"
  std::wstring domain;  // empty: the primary domain
  std::wstring fullname;
  std::wstring company;  // a mailbox's company or a group's description
  std::wstring department;
  bool operator==(const MemberItem&) const = default;
};

struct ExternalMemberName {
  std::wstring name, domain, fullname;
  bool operator==(const ExternalMemberName&) const = default;
};

// Mailboxes by address: "name", or "name@domain" when the record names a domain; exact keys.
using MailboxDirectory = std::map<std::wstring, UserRecord>;

// What the conversions need of the connection.
struct MemberListContext {
  std::wstring primaryDomain;
  std::vector<std::wstring> serverDomains;  // the server's domains (external names are others)
  bool IsServerDomain(const std::wstring& domain) const;
};

// Replaces list with the items' entries; appends to external the display names of the items
// outside the server's domains that carry one (";", "|", "<", ">" in it become "_").
void BuildMemberList(const std::vector<MemberItem>& items, const MemberListContext& context,
                     std::wstring& list, std::wstring& external);

// The external names in text order; parts without "|", or without "@" after the last "|",
// are left out.
std::vector<ExternalMemberName> ParseExternalMemberNames(const std::wstring& text);

// Fills items (emptied first) from the entries of a list: a mailbox found in the directory
// takes its record's texts; a group reference takes every cached group of that name and
// domain (letter case ignored; keys in order, each list in order); anything else keeps the
// name and domain of its text and the external full name, if any. A group reference that
// matches no cached group stays a group entry, so it is written back as it was read.
void ResolveMemberItems(const std::vector<std::wstring>& entries, std::vector<MemberItem>& items,
                        const std::vector<ExternalMemberName>& externals,
                        const MailboxDirectory& directory, const GroupStore& groups);

// Every cached mailbox under its address, keys in order; the first record of an address stays.
void BuildMailboxDirectory(const UserStore& users, MailboxDirectory& directory);
