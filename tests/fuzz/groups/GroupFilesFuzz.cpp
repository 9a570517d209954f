// Import files take any bytes: every group read has a valid, lower-case name and a domain in
// scope, its texts within the record's widths, and the export of what was read reads back to
// the same groups (lists compared by their non-empty entries, as the continuation lines keep
// them).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/groups/GroupFiles.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

// The second value is the same domain that the export calls below are given, so the files are
// written and read back under one domain.
const GroupImportScope kScope{{L"main.org", L"other.org", L"x"}, L"main.org"};

// Parses the bytes as a members file or a groups file, gathering the groups line by line.
// ReadImportFile must not hand over a line whose first field is empty, as that field is checked
// before either parser sees it.
std::vector<GroupRecord> Read(const std::string& bytes, bool members) {
  std::vector<GroupRecord> groups;
  ReadImportFile(bytes, [&](const std::vector<std::wstring>& f) {
    if (f.empty() || f[0].empty()) std::abort();
    members ? ParseMemberLine(f, kScope, groups) : ParseGroupLine(f, kScope, groups);
  });
  return groups;
}

// Reduces a list to its non-empty entries, so that "a;;b" and "a;b" compare equal; order and
// repeats still count.
std::vector<std::wstring> Entries(const std::wstring& list) {
  std::vector<std::wstring> parts;
  if (!list.empty()) SplitText(list, L';', parts, true);
  return parts;
}

// Aborts on a group that breaks the limits of a record: a valid name, no capital A to Z in name or
// domain, texts within their widths and each option within its highest value.
void Check(const std::vector<GroupRecord>& groups) {
  for (const GroupRecord& g : groups) {
    if (g.name.empty() || g.name.size() > GroupRecord::kNameLen || !IsValidMailLocalPart(g.name))
      std::abort();
    for (wchar_t c : g.name + g.domain)
      if (c >= L'A' && c <= L'Z') std::abort();
    if (g.domain.size() > GroupRecord::kDomainLen || g.fullname.size() > GroupRecord::kFullNameLen ||
        g.description.size() > GroupRecord::kDescriptionLen)
      std::abort();
    if (g.sortby > 2 || g.sendmailright > 3 || g.visibleright > 6 || g.sendervisible > 1 ||
        g.fromgroup > 1 || g.rcptmember > 1)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Each input is tried in both formats, since the same bytes can be read as either. The groups
  // read first are the reference for those read from the export.
  for (bool members : {false, true}) {
    const std::vector<GroupRecord> groups = Read(bytes, members);
    Check(groups);
    const std::string out =
        members ? GroupMembersFileBytes(groups, L"main.org") : GroupsFileBytes(groups, L"main.org");
    const std::vector<GroupRecord> back = Read(out, members);
    // a members file leaves out groups without members or names
    if (!members && back.size() != groups.size()) std::abort();
    // Index of the next group expected in the re-read list. It stays put when a group is skipped:
    // if the second of three has no members, the third is compared with back[1].
    size_t j = 0;
    for (const GroupRecord& g : groups) {
      if (members && Entries(g.memberlist).empty() && Entries(g.extmembername).empty()) continue;
      if (j >= back.size()) std::abort();
      const GroupRecord& b = back[j++];
      if (b.name != g.name || b.domain != g.domain ||
          Entries(b.memberlist) != Entries(g.memberlist) ||
          Entries(b.extmembername) != Entries(g.extmembername))
        std::abort();
      // For a members file the comparison ends with the name, the domain and the two member lists;
      // the fields below are compared for a groups file only.
      if (members) continue;
      if (b.fullname != g.fullname || b.description != g.description || b.orderno != g.orderno ||
          b.sortby != g.sortby || b.sendmailright != g.sendmailright ||
          b.visibleright != g.visibleright || b.sendervisible != g.sendervisible ||
          b.fromgroup != g.fromgroup || b.rcptmember != g.rcptmember ||
          Entries(b.subgroup) != Entries(g.subgroup) ||
          Entries(b.sendmailmember) != Entries(g.sendmailmember) ||
          Entries(b.managerlist) != Entries(g.managerlist))
        std::abort();
    }
    // Groups left over here would mean that the export produced more than it was given.
    if (j != back.size()) std::abort();
  }
  return 0;
}
