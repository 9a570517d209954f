#pragma once
// The member files of the group pages: one address per line with an optional display name,
// UTF-8 with a byte-order mark when written. A field holding a comma, a double quote or a line
// break is enclosed in double quotes (inner quotes doubled), so full names with commas or
// quotes read back whole; a line without quotes reads as the older files do: the address up
// to the first ",", the rest the display name.
#include <functional>
#include <string>
#include <vector>

#include "admin/groups/MemberLists.h"
#include "admin/shell/CsvFile.h"  // WriteFileReplacing

struct MemberFileLine {
  std::wstring address;  // "name@domain", or "g:name@domain" for a group
  std::wstring display;
  bool operator==(const MemberFileLine&) const = default;
};

// What an export writes: the mark, then per entry "[g:]name@domain[,full name]" CR LF; the
// domain is the primary one when the entry has none. groupPrefix: groups carry "g:".
std::string MemberFileBytes(const std::vector<MemberItem>& items, const std::wstring& primaryDomain,
                            bool groupPrefix);

// The lines of a file's bytes that carry an entry: empty lines and lines beginning with "#"
// are left out. UTF-8 when the bytes begin with the mark or the first line is "# utf-8"
// (letter case ignored), else the system code page.
std::vector<MemberFileLine> ParseMemberFile(const std::string& bytes);
// The same, one line at a time (the line's texts are reused for the next one).
void ForEachMemberLine(const std::string& bytes,
                       const std::function<void(const MemberFileLine&)>& each);

// A proposed file name: pattern ("%s-members.csv") with the group name, path separators in
// the name made "_", so it stays one name in the chosen folder.
std::wstring ProposedMemberFileName(const std::wstring& pattern, const std::wstring& groupName);
