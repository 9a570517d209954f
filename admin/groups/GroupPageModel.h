#pragma once
// What the group pages decide without their windows: the member and address lists with their
// duplicate rule, orders and imports, and the sub-groups the General page offers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/groups/MemberFile.h"
#include "admin/groups/MemberLists.h"
#include "admin/shell/RecordListView.h"

// ---- member and address lists -----------------------------------------------------------------

// An ordered list of entries that answers the duplicate rule through an index: the same name
// (letter case ignored) at the same domain, an empty domain and the primary domain counting
// as one.
class MemberListModel {
 public:
  const std::vector<MemberItem>& Items() const { return items_; }
  const std::wstring& PrimaryDomain() const { return primary_; }
  void SetPrimaryDomain(const std::wstring& primary);
  void Assign(std::vector<MemberItem> items);
  // An empty name counts as present.
  bool Has(const std::wstring& name, const std::wstring& domain) const;
  // Appends unless the address is listed; false when it was.
  bool Append(MemberItem item);
  // Removes the first entry at that address (domain as shown); false when none.
  bool Remove(const std::wstring& name, const std::wstring& shownDomain);
  void Swap(size_t a, size_t b);
  // Reorders the entries in place by their keys (the index stays as it is).
  template <class K>
  void ReorderByKeys(const std::vector<K>& keys, bool ascending);
  void Reserve(size_t n) {
    items_.reserve(n);
    index_.reserve(n);
  }
  // The Domain cell: the entry's domain, or the primary one.
  std::wstring ShownDomain(const MemberItem& m) const {
    return m.domain.empty() ? primary_ : m.domain;
  }

 private:
  std::wstring Key(const std::wstring& name, const std::wstring& domain) const;
  void Rebuild();
  std::vector<MemberItem> items_;
  std::wstring primary_;
  std::unordered_map<std::wstring, int> index_;  // address key -> entries listed under it
};

template <class K>
void MemberListModel::ReorderByKeys(const std::vector<K>& keys, bool ascending) {
  std::vector<size_t> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return ascending ? keys[a] < keys[b] : keys[b] < keys[a]; });
  std::vector<MemberItem> out;
  out.reserve(items_.size());
  for (size_t i : order) out.push_back(std::move(items_[i]));
  items_ = std::move(out);
}

// The Members page's orders: 0 by display name (the full name, or the name when it has none)
// in the system code page, 1 by name; both ignore the case of A to Z. Sorts ascending.
void SortMembers(MemberListModel& list, int key);
bool CompareMembers(const MemberItem& a, const MemberItem& b, int key);

// The address pages' order: by the sort column (1 the stored domain, 2 the full name, else the
// name), ignoring case; with kindFirst, between kinds groups first when ascending.
bool CompareAddressEntries(const MemberItem& a, const MemberItem& b, const ListSortState& sort,
                           bool kindFirst);
void SortAddresses(MemberListModel& list, const ListSortState& sort, bool kindFirst);

// How a page turns file lines into entries.
enum class ImportRule {
  Members,    // a valid mail address, a mailbox
  Senders,    // "g:" makes a group, the address needs only an "@" and no ";" or "|"
  Addresses,  // a valid mail address, a mailbox (managers, sending agents)
};
// Appends the entry a line gives unless it is listed; false when nothing was appended.
bool ImportMemberLine(MemberListModel& list, const MemberFileLine& line, ImportRule rule);
// The same for many lines; the number appended.
size_t ImportMemberLines(MemberListModel& list, const std::vector<MemberFileLine>& lines,
                         ImportRule rule);
// A member file's bytes into the list, line by line; the number appended.
size_t ImportMemberBytes(MemberListModel& list, const std::string& bytes, ImportRule rule);
// A member file's lines into the list; false when it cannot be opened or is not text.
bool ImportMemberFile(MemberListModel& list, const std::string& path, ImportRule rule,
                      size_t& added);
// A typed outside address of the Mail Senders page: trimmed, split at its first "@", both
// parts non-empty and no ";" or "|" in it; false (nothing made) otherwise.
bool MakeSenderEntry(const std::wstring& typed, MemberItem& out);

// ---- the General page's sub-groups -------------------------------------------------------------

struct SubGroupRow {
  std::wstring name, domain, fullname;  // the three cells; domain: the primary one when empty
  std::wstring key;
  bool ticked = false;
};

struct SubGroupOffer {
  const std::vector<GroupRecord>* groups = nullptr;  // the cached list of the domain key
  std::wstring ownKey;                               // the group edited (empty when adding)
  std::wstring primaryDomain;
  int adminType = 0;
  std::vector<std::wstring> managedDomains;
  std::wstring subGroupText;  // the stored keys, ";"-joined
};

// The rows offered, in the cached list's order (unsorted): groups on this mail host, not the
// edited group, none whose sub-group links reach an excluded group within ten levels (the
// edited group first, then each group found to reach one), and for a domain administrator only
// groups of a managed domain. Rows whose key is stored are ticked.
std::vector<SubGroupRow> OfferSubGroups(const SubGroupOffer& offer);

// The sub-group text after the page: the ticked rows' keys in row order, then the stored keys
// no row stands for, in stored order (a group elsewhere or not offered stays linked).
std::wstring CollectSubGroups(const std::vector<SubGroupRow>& rows, const std::wstring& stored,
                              const std::wstring& primaryDomain);
// A row's key from its cells: the name, with "@" and the domain when it is not the primary one.
std::wstring RowKey(const SubGroupRow& row, const std::wstring& primaryDomain);
