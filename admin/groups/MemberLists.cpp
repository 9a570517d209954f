#include "admin/groups/MemberLists.h"

#include <unordered_map>

#include "admin/shell/Globals.h"
#include "shared/util/StringHelpers.h"

namespace {

std::wstring FoldAZ(const std::wstring& s) {
  std::wstring out = s;
  for (wchar_t& c : out)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return out;
}

void SplitAddress(const std::wstring& text, std::wstring& name, std::wstring& domain) {
  size_t at = text.find(L'@');
  name = at == std::wstring::npos ? text : text.substr(0, at);
  domain = at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}

}  // namespace

bool MemberListContext::IsServerDomain(const std::wstring& domain) const {
  for (const std::wstring& d : serverDomains)
    if (EqualsNoCaseAZ(d, domain)) return true;
  return false;
}

void BuildMemberList(const std::vector<MemberItem>& items, const MemberListContext& context,
                     std::wstring& list, std::wstring& external) {
  list.clear();
  for (const MemberItem& m : items) {
    std::wstring entry = m.kind == MemberItem::kGroup ? L"g:" + m.name : m.name;
    if (!m.domain.empty() && !EqualsNoCaseAZ(m.domain, context.primaryDomain))
      entry += L"@" + m.domain;
    if (!list.empty()) list += L';';
    list += entry;
    if (m.domain.empty() || m.fullname.empty() || context.IsServerDomain(m.domain)) continue;
    std::wstring full = m.fullname;
    for (wchar_t& c : full)
      if (c == L';' || c == L'|' || c == L'<' || c == L'>') c = L'_';
    if (!external.empty()) external += L';';
    external += full + L"|" + m.name + L"@" + m.domain;
  }
}

std::vector<ExternalMemberName> ParseExternalMemberNames(const std::wstring& text) {
  std::vector<ExternalMemberName> out;
  std::vector<std::wstring> parts;
  SplitText(text, L';', parts, true);
  for (const std::wstring& p : parts) {
    size_t bar = p.rfind(L'|');
    if (bar == std::wstring::npos) continue;
    std::wstring address = p.substr(bar + 1);
    size_t at = address.find(L'@');
    if (at == std::wstring::npos) continue;
    out.push_back({address.substr(0, at), address.substr(at + 1), p.substr(0, bar)});
  }
  return out;
}

void ResolveMemberItems(const std::vector<std::wstring>& entries, std::vector<MemberItem>& items,
                        const std::vector<ExternalMemberName>& externals,
                        const MailboxDirectory& directory, const GroupStore& groups) {
  items.clear();
  if (entries.empty()) return;
  // The groups by folded "name@domain", built once: each key keeps the cache's order.
  std::unordered_map<std::wstring, std::vector<const GroupRecord*>> byAddress;
  bool indexed = false;
  auto index = [&] {
    if (indexed) return;
    indexed = true;
    for (const auto& [key, list] : groups)
      for (const GroupRecord& g : list)
        byAddress[FoldAZ(g.name) + L"@" + FoldAZ(g.domain)].push_back(&g);
  };
  std::wstring name, domain;
  for (const std::wstring& e : entries) {
    int kind = MemberItem::kMailbox;
    std::wstring rest = e;
    if (e.size() >= 2 && e.compare(0, 2, L"g:") == 0) {
      kind = MemberItem::kGroup;
      rest = e.substr(2);
      SplitAddress(rest, name, domain);
      index();
      auto it = byAddress.find(FoldAZ(name) + L"@" + FoldAZ(domain));
      if (it != byAddress.end()) {
        for (const GroupRecord* g : it->second)
          items.push_back({MemberItem::kGroup, g->name, g->domain, g->fullname, {}, {}});
        continue;
      }
    } else if (auto it = directory.find(e); it != directory.end()) {
      const UserRecord& u = it->second;
      items.push_back(
          {MemberItem::kMailbox, u.name, u.domain, u.fullname, u.company, u.department});
      continue;
    }
    SplitAddress(rest, name, domain);
    MemberItem m{kind, name, domain, {}, {}, {}};
    for (const ExternalMemberName& x : externals)
      if (EqualsNoCaseAZ(x.name, name) && EqualsNoCaseAZ(x.domain, domain)) {
        m.fullname = x.fullname;
        break;
      }
    items.push_back(std::move(m));
  }
}

void BuildMailboxDirectory(const UserStore& users, MailboxDirectory& directory) {
  directory.clear();
  for (const auto& [key, list] : users)
    for (const UserRecord& u : list)
      directory.try_emplace(u.domain.empty() ? u.name : u.name + L"@" + u.domain, u);
}
