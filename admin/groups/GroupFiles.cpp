#include "admin/groups/GroupFiles.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";
const char kGroupsHeader[] =
    "#groupemail,fullname,description,subgroup,orderno,members,sortby,right,visual,"
    "sendervisual,sender,manger,extmembername\r\n";
const char kMembersHeader[] = "#groupemail,members,extmembername\r\n";

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

// first: a line's first field, quoted also when it begins with "#" so it reads as no comment
void AppendField(std::string& out, const std::wstring& text, bool first = false) {
  AppendCsvField(out, BstrToString(text), first);
}

std::vector<std::wstring> Parts(const std::wstring& list) {
  std::vector<std::wstring> parts;
  if (!list.empty()) SplitText(list, L';', parts, true);
  return parts;
}

const wchar_t* SortWord(std::uint32_t v) {
  return v == 1 ? L"email" : v == 2 ? L"list" : L"name";
}
const wchar_t* RightWord(std::uint32_t v) {
  return v == 1 ? L"member" : v == 2 ? L"onlysender" : v == 3 ? L"domainuser" : L"everyone";
}
const wchar_t* const kVisualWords[] = {L"everyone0",   L"everyone1", L"domainuser0", L"domainuser1",
                                       L"member0",     L"member1",   L"manager"};
const wchar_t* const kSortWords[] = {L"name", L"email", L"list"};
const wchar_t* const kRightWords[] = {L"everyone", L"member", L"onlysender", L"domainuser"};

const wchar_t* VisualWord(std::uint32_t v) { return v >= 1 && v <= 6 ? kVisualWords[v] : kVisualWords[0]; }

template <size_t N>
std::uint32_t Keyword(const std::wstring& text, const wchar_t* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (SameNoCase(text, words[i])) return std::uint32_t(i);
  return 0;
}

// Leading decimal digits; a number past the field's range stays at its largest value.
std::uint32_t LeadingNumber(const std::wstring& text) {
  std::uint64_t v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    v = std::min<std::uint64_t>(v * 10 + std::uint64_t(c - L'0'), UINT32_MAX);
  }
  return std::uint32_t(v);
}

// An integer as the switches are read: optional blanks and sign, then digits.
std::uint32_t Switch(const std::wstring& text) {
  size_t i = text.find_first_not_of(L" \t");
  if (i == std::wstring::npos) return 0;
  if (text[i] == L'+' || text[i] == L'-') ++i;
  return LeadingNumber(text.substr(i)) != 0 ? 1 : 0;
}

void AppendList(std::wstring& list, const std::wstring& more) {
  if (more.empty()) return;
  if (!list.empty()) list += L';';
  list += more;
}

std::wstring Field(const std::vector<std::wstring>& fields, size_t n) {
  return n < fields.size() ? fields[n] : std::wstring();
}

std::wstring Address(const GroupRecord& g, const std::wstring& primary) {
  return g.name + L"@" + (g.domain.empty() ? primary : g.domain);
}

GroupRecord* FindRead(std::vector<GroupRecord>& groups, const GroupRecord& rec) {
  for (GroupRecord& g : groups)
    if (SameNoCase(g.name, rec.name) && SameNoCase(g.domain, rec.domain)) return &g;
  return nullptr;
}

std::wstring GroupRecord::*const kMergedLists[] = {&GroupRecord::subgroup, &GroupRecord::memberlist,
                                                   &GroupRecord::sendmailmember,
                                                   &GroupRecord::managerlist,
                                                   &GroupRecord::extmembername};
std::wstring GroupRecord::*const kMemberLists[] = {&GroupRecord::memberlist,
                                                   &GroupRecord::extmembername};

// The end of the line from pos, before its CR LF or LF.
size_t LineEnd(const std::string& bytes, size_t pos, size_t& next) {
  size_t lf = bytes.find('\n', pos);
  next = lf == std::string::npos ? bytes.size() : lf + 1;
  size_t end = lf == std::string::npos ? bytes.size() : lf;
  if (end > pos && bytes[end - 1] == '\r') --end;
  return end;
}

// A NUL byte ends a text wherever the record goes, so it is left out here.
void Decode(std::string& s, bool utf8, std::wstring& out) {
  if (s.find('\0') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
  if (std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; }))
    out.assign(s.begin(), s.end());
  else
    out = utf8 ? Utf8ToWide(s) : AnsiToWide(s);
}

}  // namespace

std::string GroupsFileBytes(const std::vector<GroupRecord>& groups, const std::wstring& primary) {
  std::string out = std::string(kMark) + kGroupsHeader;
  for (const GroupRecord& g : groups) {
    const std::wstring address = Address(g, primary);
    const bool onLine = g.memberlist.size() <= kGroupLineMemberLimit;
    AppendField(out, address, true);
    const std::wstring texts[] = {g.fullname, g.description, g.subgroup,
                                  std::to_wstring(g.orderno), onLine ? g.memberlist : L"",
                                  SortWord(g.sortby), RightWord(g.sendmailright),
                                  VisualWord(g.visibleright), g.sendervisible ? L"1" : L"0",
                                  g.sendmailmember, g.managerlist,
                                  onLine ? g.extmembername : L"", g.fromgroup ? L"1" : L"0",
                                  g.rcptmember ? L"1" : L"0"};
    for (const std::wstring& t : texts) {
      out += ',';
      AppendField(out, t);
    }
    out += "\r\n";
    if (onLine) continue;
    const std::vector<std::wstring> members = Parts(g.memberlist);
    const std::vector<std::wstring> names = Parts(g.extmembername);
    for (size_t i = 0; i < std::max(members.size(), names.size()); ++i) {
      AppendField(out, address, true);
      out += ",,,,,";
      if (i < members.size()) AppendField(out, members[i]);
      out += ",,,,,,,";
      if (i < names.size()) AppendField(out, names[i]);
      out += ",\r\n";
    }
  }
  return out;
}

std::string GroupMembersFileBytes(const std::vector<GroupRecord>& groups,
                                  const std::wstring& primary) {
  std::string out = std::string(kMark) + kMembersHeader;
  for (const GroupRecord& g : groups) {
    const std::wstring address = Address(g, primary);
    const std::vector<std::wstring> members = Parts(g.memberlist);
    const std::vector<std::wstring> names = Parts(g.extmembername);
    for (size_t i = 0; i < std::max(members.size(), names.size()); ++i) {
      AppendField(out, address, true);
      out += ',';
      if (i < members.size()) AppendField(out, members[i]);
      out += ',';
      if (i < names.size()) AppendField(out, names[i]);
      out += "\r\n";
    }
  }
  return out;
}

void ReadImportFile(const std::string& bytes,
                    const std::function<void(const std::vector<std::wstring>&)>& each) {
  size_t pos = 0, next = 0;
  bool utf8 = false;
  size_t end = LineEnd(bytes, 0, next);
  if (end > 3 && bytes.compare(0, 3, kMark) == 0) {
    pos = 3;
    utf8 = true;
  }
  if (IsUtf8MarkLine(std::string_view(bytes).substr(pos, end - pos))) {
    utf8 = true;
    pos = next;
  }
  std::vector<std::wstring> fields;
  std::string raw;
  size_t count = 0;
  while (pos < bytes.size()) {
    if (bytes[pos] == '#' || bytes[pos] == '\n' || bytes.compare(pos, 2, "\r\n") == 0) {
      LineEnd(bytes, pos, next);
      pos = next;
      continue;
    }
    // one record: fields up to the line end that no quote holds
    count = 0;
    for (bool more = true; more;) {
      more = ReadCsvField(bytes, pos, raw);
      if (fields.size() <= count) fields.emplace_back();
      Decode(raw, utf8, fields[count++]);
    }
    fields.resize(count);
    if (!fields[0].empty()) each(fields);
  }
}

bool ApplyGroupAddress(const std::wstring& field, const GroupImportScope& scope, GroupRecord& rec) {
  std::wstring text = field;
  for (wchar_t& c : text) c = LowerAZ(c);
  std::wstring name, check;
  if (size_t at = text.find(L'@'); at != std::wstring::npos) {
    name = text.substr(0, at);
    check = text.substr(at + 1);
    if (check.size() > GroupRecord::kDomainLen) return false;
    rec.domain = SameNoCase(check, scope.primaryDomain) ? std::wstring() : check;
  } else {
    name = text;
    check = scope.primaryDomain;
    rec.domain.clear();
  }
  if (name.empty() || name.size() > GroupRecord::kNameLen || !IsValidMailLocalPart(name))
    return false;
  rec.name = name;
  return std::any_of(scope.domains.begin(), scope.domains.end(),
                     [&](const std::wstring& d) { return SameNoCase(d, check); });
}

void ParseGroupLine(const std::vector<std::wstring>& fields, const GroupImportScope& scope,
                    std::vector<GroupRecord>& groups) {
  GroupRecord rec;
  if (fields.empty() || !ApplyGroupAddress(fields[0], scope, rec)) return;
  rec.fullname = Field(fields, 1).substr(0, GroupRecord::kFullNameLen);
  rec.description = Field(fields, 2).substr(0, GroupRecord::kDescriptionLen);
  rec.subgroup = Field(fields, 3);
  rec.orderno = LeadingNumber(Field(fields, 4));
  rec.memberlist = Field(fields, 5);
  rec.sortby = Keyword(Field(fields, 6), kSortWords);
  rec.sendmailright = Keyword(Field(fields, 7), kRightWords);
  rec.visibleright = Keyword(Field(fields, 8), kVisualWords);
  rec.sendervisible = Switch(Field(fields, 9));
  rec.sendmailmember = Field(fields, 10);
  rec.managerlist = Field(fields, 11);
  rec.extmembername = Field(fields, 12);
  rec.fromgroup = Switch(Field(fields, 13));
  rec.rcptmember = Switch(Field(fields, 14));
  if (GroupRecord* earlier = FindRead(groups, rec)) {
    for (auto list : kMergedLists) AppendList(earlier->*list, rec.*list);
    return;
  }
  groups.push_back(std::move(rec));
}

void ParseMemberLine(const std::vector<std::wstring>& fields, const GroupImportScope& scope,
                     std::vector<GroupRecord>& groups) {
  GroupRecord rec;
  if (fields.empty() || !ApplyGroupAddress(fields[0], scope, rec)) return;
  rec.memberlist = Field(fields, 1);
  rec.extmembername = Field(fields, 2);
  if (GroupRecord* earlier = FindRead(groups, rec)) {
    for (auto list : kMemberLists) AppendList(earlier->*list, rec.*list);
    return;
  }
  groups.push_back(std::move(rec));
}

void RemoveKnownEntries(std::wstring& imported, const std::wstring& current) {
  if (imported.empty() || current.empty()) return;
  // the known entries as views of one folded copy, sorted, so a large list is merged without
  // a text per entry
  std::wstring folded = current;
  for (wchar_t& c : folded) c = LowerAZ(c);
  std::vector<std::wstring_view> known;
  for (size_t b = 0; b <= folded.size();) {
    size_t e = folded.find(L';', b);
    if (e == std::wstring::npos) e = folded.size();
    if (e > b) known.emplace_back(folded.data() + b, e - b);
    b = e + 1;
  }
  std::sort(known.begin(), known.end());
  std::wstring kept, key;
  bool removed = false;
  for (size_t b = 0; b <= imported.size();) {
    size_t e = imported.find(L';', b);
    if (e == std::wstring::npos) e = imported.size();
    if (e > b) {
      key.assign(imported, b, e - b);
      for (wchar_t& c : key) c = LowerAZ(c);
      if (std::binary_search(known.begin(), known.end(), std::wstring_view(key))) {
        removed = true;
      } else {
        if (!kept.empty()) kept += L';';
        kept.append(imported, b, e - b);
      }
    }
    b = e + 1;
  }
  if (removed) imported = std::move(kept);
}

std::optional<GroupRecord> FindCachedGroup(const GroupStore& store, const std::wstring& name,
                                           const std::wstring& domain) {
  for (const auto& [key, list] : store)
    for (const GroupRecord& g : list)
      if (SameNoCase(g.name, name) && SameNoCase(g.domain, domain)) return g;
  return std::nullopt;
}
