/*
 * Holds the rules behind the group pages: which entries a member or address list accepts, how it
 * is ordered, how file lines become entries, and which groups may be linked as sub-groups. Lists
 * change through MemberListModel, whose index of address keys must always match its entries;
 * imports end in its Append, and sorts build one key per entry and hand them to ReorderByKeys. For
 * sub-groups, OfferSubGroups builds the rows and drops groups whose links lead back to an excluded
 * one. CollectSubGroups later turns the rows and the stored text into the new text.
 */
#include "admin/groups/GroupPageModel.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "admin/shell/Globals.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

// Folds only A to Z, whatever the locale, so an accented capital stays different from its small
// letter.
std::wstring FoldAZ(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return s;
}

// Strips spaces and tabs only; text made of nothing else becomes empty.
std::wstring Trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return {};
  size_t e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

// Counts wchar_t units, not characters as the user sees them.
std::wstring Cut(std::wstring s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

// ---- member and address lists -----------------------------------------------------------------

void MemberListModel::SetPrimaryDomain(const std::wstring& primary) {
  primary_ = primary;
  // Keys depend on the primary domain, so the old index is void. With primary a.com, bob at a.com
  // has the key of bob without a domain; with primary b.com the two differ.
  Rebuild();
}

void MemberListModel::Assign(std::vector<MemberItem> items) {
  // Duplicates in the given items are kept, unlike in Append; the index counts them.
  items_ = std::move(items);
  Rebuild();
}

// The line feed keeps name and domain apart, so "ab" with "c" cannot match "a" with "bc". With
// primary a.com, "Bob" at "A.com" and "bob" without a domain both give "bob" and a line feed.
std::wstring MemberListModel::Key(const std::wstring& name, const std::wstring& domain) const {
  const bool primary = domain.empty() || EqualsNoCaseAZ(domain, primary_);
  std::wstring k;
  k.reserve(name.size() + 1 + (primary ? 0 : domain.size()));
  k = name;
  k += L'\n';
  if (!primary) k += domain;
  for (wchar_t& c : k)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return k;
}

void MemberListModel::Rebuild() {
  index_.clear();
  for (const MemberItem& m : items_) ++index_[Key(m.name, m.domain)];
}

bool MemberListModel::Has(const std::wstring& name, const std::wstring& domain) const {
  if (name.empty()) return true;
  return index_.count(Key(name, domain)) != 0;
}

bool MemberListModel::Append(MemberItem item) {
  if (item.name.empty()) return false;
  // Looks up and inserts in one step. A key already there keeps its count, as no entry joins the
  // list. The key is made before the item is moved away.
  auto [it, added] = index_.try_emplace(Key(item.name, item.domain), 1);
  if (!added) return false;
  items_.push_back(std::move(item));
  return true;
}

bool MemberListModel::Remove(const std::wstring& name, const std::wstring& shownDomain) {
  const std::wstring key = Key(name, shownDomain);
  auto hit = index_.find(key);
  if (hit == index_.end()) return false;
  for (size_t i = 0; i < items_.size(); ++i)
    if (Key(items_[i].name, items_[i].domain) == key) {
      items_.erase(items_.begin() + std::ptrdiff_t(i));
      // The key goes only with its last entry. If Assign brought in two entries at one address,
      // the count falls from 2 to 1 and Has still finds it.
      if (--hit->second == 0) index_.erase(hit);
      return true;
    }
  return false;
}

// An index out of range is ignored, which covers a move up from the first entry, where 0 - 1 wraps
// to a huge size_t. The index counts entries, not positions, so it stays valid.
void MemberListModel::Swap(size_t a, size_t b) {
  if (a < items_.size() && b < items_.size()) std::swap(items_[a], items_[b]);
}

// A strict "less than": equal entries give false both ways, as std::sort demands of a comparison.
bool CompareMembers(const MemberItem& a, const MemberItem& b, int key) {
  if (key == 1) return CompareNoCaseAZ(a.name, b.name) < 0;
  const std::wstring& x = a.fullname.empty() ? a.name : a.fullname;
  const std::wstring& y = b.fullname.empty() ? b.name : b.fullname;
  return CompareTextNoCase(x, y) < 0;
}

// Gives the order of CompareMembers, but folds or converts each entry once instead of at every
// comparison.
void SortMembers(MemberListModel& list, int key) {
  const std::vector<MemberItem>& items = list.Items();
  if (key == 1) {
    std::vector<std::wstring> keys;
    keys.reserve(items.size());
    for (const MemberItem& m : items) keys.push_back(FoldAZ(m.name));
    list.ReorderByKeys(keys, true);
  } else {
    // the keys in one buffer: one allocation instead of one per entry
    std::string pool;
    // Offsets rather than views, because the pool may move while it grows. Keys of 3 and 2 bytes
    // give {0, 3} and {3, 2}; the views are cut only after the last append.
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(items.size());
    for (const MemberItem& m : items) {
      size_t start = pool.size();
      pool += NoCaseSortKey(m.fullname.empty() ? m.name : m.fullname);
      spans.push_back({start, pool.size() - start});
    }
    std::vector<std::string_view> keys;
    keys.reserve(spans.size());
    for (auto [start, len] : spans) keys.push_back(std::string_view(pool).substr(start, len));
    list.ReorderByKeys(keys, true);
  }
}

bool CompareAddressEntries(const MemberItem& a, const MemberItem& b, const ListSortState& sort,
                           bool kindFirst) {
  // Entries of different kinds are settled here, whatever the sort column; descending order
  // reverses the kinds as well.
  if (kindFirst && a.kind != b.kind) return sort.ascending ? a.kind > b.kind : a.kind < b.kind;
  int c;
  switch (sort.column) {
    case 1: c = CompareNoCaseAZ(a.domain, b.domain); break;
    case 2: c = CompareTextNoCase(a.fullname, b.fullname); break;
    default: c = CompareNoCaseAZ(a.name, b.name); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

void SortAddresses(MemberListModel& list, const ListSortState& sort, bool kindFirst) {
  const std::vector<MemberItem>& items = list.Items();
  // kind first (groups first when ascending), then the column's key
  std::vector<std::pair<int, std::string>> keys;
  // Every column yields a std::string, so a single key type serves all three.
  keys.reserve(items.size());
  for (const MemberItem& m : items) {
    std::string k;
    switch (sort.column) {
      case 1: k = WideToUtf8(FoldAZ(m.domain)); break;
      case 2: k = NoCaseSortKey(m.fullname); break;
      default: k = WideToUtf8(FoldAZ(m.name)); break;
    }
    // The pair compares its number first, so negating the kind puts the higher kind in front when
    // ascending. Without kindFirst all numbers are 0 and the text decides.
    keys.push_back({kindFirst ? -m.kind : 0, std::move(k)});
  }
  list.ReorderByKeys(keys, sort.ascending);
}

bool ImportMemberLine(MemberListModel& list, const MemberFileLine& l, ImportRule rule) {
  // Keeps its capacity from line to line, sparing an allocation for each "g:" line. The pointer
  // below may refer to it, so its content must last until the entry is built.
  thread_local std::wstring stripped;
  const std::wstring* text = &l.address;
  int kind = MemberItem::kMailbox;
  if (rule == ImportRule::Senders) {
    if (text->size() >= 2 && ((*text)[0] == L'g' || (*text)[0] == L'G') && (*text)[1] == L':') {
      stripped.assign(*text, 2);
      text = &stripped;
      kind = MemberItem::kGroup;
    }
    // ";" would split the stored entry, "|" breaks the external-name text
    if (text->find_first_of(L";|") != std::wstring::npos) return false;
  } else if (!IsValidMailAddress(*text)) {
    return false;
  }
  const std::wstring& address = *text;
  size_t at = address.find(L'@');
  if (address.empty() || at == std::wstring::npos) return false;
  MemberItem m;
  m.kind = kind;
  // Cutting comes before the duplicate test in Append, so two long names that agree in their first
  // kNameLen units count as the same name.
  m.name.assign(address, 0, std::min(at, GroupRecord::kNameLen));
  m.domain.assign(address, at + 1, GroupRecord::kDomainLen);
  m.fullname.assign(l.display, 0, GroupRecord::kFullNameLen);
  // Append also refuses an empty name, so "@a.com" adds nothing.
  return list.Append(std::move(m));
}

size_t ImportMemberLines(MemberListModel& list, const std::vector<MemberFileLine>& lines,
                         ImportRule rule) {
  size_t added = 0;
  for (const MemberFileLine& l : lines) added += ImportMemberLine(list, l, rule) ? 1 : 0;
  return added;
}

size_t ImportMemberBytes(MemberListModel& list, const std::string& bytes, ImportRule rule) {
  size_t added = 0;
  // Line feeds plus one bound the number of lines, since the last may lack its line feed: "a\nb"
  // has one and reserves room for two.
  list.Reserve(list.Items().size() + size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  ForEachMemberLine(
      bytes, [&](const MemberFileLine& l) { added += ImportMemberLine(list, l, rule) ? 1 : 0; });
  return added;
}

bool ImportMemberFile(MemberListModel& list, const std::string& path, ImportRule rule,
                      size_t& added) {
  // Cleared first, so a failed read reports 0 and leaves the list as it was. A true result can
  // also come with 0, when each line was refused or already listed.
  added = 0;
  std::string bytes;
  if (ReadImportText(Utf8ToWide(path), bytes) != ImportRead::kRead) return false;
  added = ImportMemberBytes(list, bytes, rule);
  return true;
}

bool MakeSenderEntry(const std::wstring& typed, MemberItem& out) {
  std::wstring t = Trimmed(typed);
  size_t at = t.find(L'@');
  // The output is written only after all tests pass, so a refused entry leaves the caller's item
  // unchanged.
  if (t.empty() || at == std::wstring::npos) return false;
  if (t.find_first_of(L";|") != std::wstring::npos) return false;
  std::wstring name = t.substr(0, at), domain = t.substr(at + 1);
  if (name.empty() || domain.empty()) return false;
  // Resets the other fields, so nothing from an earlier use of the item survives.
  out = MemberItem{};
  out.name = Cut(name, GroupRecord::kNameLen);
  out.domain = Cut(domain, GroupRecord::kDomainLen);
  return true;
}

// ---- the General page's sub-groups -------------------------------------------------------------

namespace {

// Whether a candidate's sub-group links reach an excluded group within ten levels, appending
// the keys found on the way, exactly as the walk over every cached group at every step would.
// That walk repeats itself exponentially on a dense graph; here a group proven not to reach
// the excluded set from a depth stays proven for that depth and below until the set grows
// (the answer only grows with the set and with the levels left).
class ReachesExcludedGroup {
 public:
  // The candidate's own links are level 1, so links are still followed at level 10 and the walk
  // stops at 11. This also ends walks around a cycle.
  static constexpr int kMaxDepth = 10;

  // The excluded list is held by reference and grows during the walks, so it must outlive this
  // object. The groups are not kept: links are copied and records are known by their position.
  ReachesExcludedGroup(const std::vector<GroupRecord>& groups, std::vector<std::wstring>& excluded)
      : excluded_(excluded),
        parts_(groups.size()),
        provenAt_(groups.size()),
        stamp_(groups.size(), 0) {
    for (size_t i = 0; i < groups.size(); ++i) {
      const GroupRecord& h = groups[i];
      byKey_[h.domain.empty() ? h.name : h.name + L"@" + h.domain].push_back(i);
      SplitText(h.subgroup, L';', parts_[i], true);
    }
    for (const std::wstring& e : excluded_) folded_.insert(FoldAZ(e));
  }

  // Whether the cached group at index, under its key, reaches an excluded group.
  bool operator()(size_t index, const std::wstring& key) { return Reaches(key, parts_[index], 1); }
  // Raising the epoch voids every earlier proof at once, without clearing the arrays; a group
  // cleared before may reach the key just added.
  void Exclude(const std::wstring& key) {
    excluded_.push_back(key);
    folded_.insert(FoldAZ(key));
    ++epoch_;
  }

 private:
  bool Reaches(const std::wstring& key, const std::vector<std::wstring>& parts, int depth) {
    if (depth > kMaxDepth || parts.empty()) return false;
    for (const std::wstring& p : parts) {
      // Tested before the lookup by key, so an excluded key counts even if no cached group has it.
      if (folded_.count(FoldAZ(p))) return true;
      if (p == key) continue;  // every record listed under p has the caller's own key
      auto it = byKey_.find(p);
      if (it == byKey_.end()) continue;
      for (size_t h : it->second) {
        if (Proven(h, depth + 1)) continue;
        if (Reaches(p, parts_[h], depth + 1)) {
          // Adds the groups between the candidate and the hit, but not the candidate. With X
          // excluded and A linking to B and B to X, the walk from A adds B; the caller adds A.
          Exclude(p);
          return true;
        }
        // Reached only after a full walk without a hit. The set grows only on the way to returning
        // true, so the proof belongs to the current epoch.
        Prove(h, depth + 1);
      }
    }
    return false;
  }
  // A deeper start has fewer levels left, so a proof from depth 3 also holds at 5, but not at 2.
  bool Proven(size_t h, int depth) const { return stamp_[h] == epoch_ && depth >= provenAt_[h]; }
  void Prove(size_t h, int depth) {
    if (stamp_[h] != epoch_) {
      stamp_[h] = epoch_;
      provenAt_[h] = depth;
    } else {
      provenAt_[h] = std::min(provenAt_[h], depth);
    }
  }

  std::vector<std::wstring>& excluded_;
  std::unordered_set<std::wstring> folded_;
  std::unordered_map<std::wstring, std::vector<size_t>> byKey_;  // in list order
  std::vector<std::vector<std::wstring>> parts_;
  std::vector<int> provenAt_;  // smallest depth proven not to reach, in epoch stamp_
  std::vector<unsigned> stamp_;
  // Starts above the zero stamps, so no group counts as proven at first.
  unsigned epoch_ = 1;
};

}  // namespace

std::vector<SubGroupRow> OfferSubGroups(const SubGroupOffer& offer) {
  std::vector<SubGroupRow> rows;
  if (!offer.groups) return rows;
  const std::vector<GroupRecord>& groups = *offer.groups;
  std::vector<std::wstring> ticked;
  SplitText(offer.subGroupText, L';', ticked, true);
  std::unordered_set<std::wstring> tickedKeys;
  for (const std::wstring& t : ticked) tickedKeys.insert(FoldAZ(t));
  // The reach test writes to this list through a reference, so it is declared before that object
  // and destroyed after it.
  std::vector<std::wstring> excluded{offer.ownKey};
  ReachesExcludedGroup reaches(groups, excluded);
  for (size_t i = 0; i < groups.size(); ++i) {
    const GroupRecord& g = groups[i];
    // Left out as a row only; the reach test was built from all groups and still follows links
    // through this one.
    if (!g.mailhost.empty()) continue;
    const bool own = !g.domain.empty() && !EqualsNoCaseAZ(g.domain, offer.primaryDomain);
    const std::wstring key = own ? g.name + L"@" + g.domain : g.name;
    const std::wstring& domain = own ? g.domain : offer.primaryDomain;
    if (EqualsNoCaseAZ(key, offer.ownKey)) continue;
    // Runs before the administrator test, so a group outside the managed domains can still extend
    // the excluded set and rule out later ones.
    if (reaches(i, key)) {
      reaches.Exclude(key);
      continue;
    }
    // With no managed domains, none_of is true for every group, so a domain administrator is
    // offered nothing.
    if (offer.adminType == kDomainAdmin &&
        std::none_of(offer.managedDomains.begin(), offer.managedDomains.end(),
                     [&](const std::wstring& m) { return EqualsNoCaseAZ(m, domain); }))
      continue;
    SubGroupRow r;
    r.name = g.name;
    r.domain = g.domain.empty() ? offer.primaryDomain : g.domain;
    r.fullname = g.fullname;
    r.key = key;
    r.ticked = tickedKeys.count(FoldAZ(key)) != 0;
    rows.push_back(std::move(r));
  }
  return rows;
}

// Expects the domain cell to be filled in as OfferSubGroups does, with the primary domain in place
// of an empty one.
std::wstring RowKey(const SubGroupRow& row, const std::wstring& primaryDomain) {
  if (EqualsNoCaseAZ(row.domain, primaryDomain)) return row.name;
  return row.name + L"@" + row.domain;
}

std::wstring CollectSubGroups(const std::vector<SubGroupRow>& rows, const std::wstring& stored,
                              const std::wstring& primaryDomain) {
  std::wstring text;
  std::unordered_set<std::wstring> shown;
  for (const SubGroupRow& r : rows) {
    std::wstring key = RowKey(r, primaryDomain);
    shown.insert(FoldAZ(key));
    if (!r.ticked) continue;
    if (!text.empty()) text += L';';
    text += key;
  }
  std::vector<std::wstring> keys;
  SplitText(stored, L';', keys, true);
  for (const std::wstring& k : keys) {
    if (shown.count(FoldAZ(k))) continue;
    if (!text.empty()) text += L';';
    text += k;
  }
  return text;
}
