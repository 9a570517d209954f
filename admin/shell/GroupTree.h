#pragma once
// The sub-group hierarchy of one domain's groups: which groups stand below which, and the
// order in which a tree shows them. No window and no server traffic, so the group view and
// the group picker of a mailbox share it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/connection/Records.h"

struct TreeItemTag;

// Groups seen through positions: a whole list, or the records at chosen positions of one list
// in the order given, so that a view can order and narrow a cached list without copying it.
// A position beyond the list (left by a shorter list read since) reads as an empty record.
class GroupRefs {
 public:
  GroupRefs() = default;
  GroupRefs(const std::vector<GroupRecord>& all) : m_list(&all) {}  // NOLINT: a list is its refs
  GroupRefs(const std::vector<GroupRecord>* list, const std::vector<std::uint32_t>& at)
      : m_list(list), m_at(&at) {}
  std::size_t size() const { return m_at ? m_at->size() : m_list ? m_list->size() : 0; }
  bool empty() const { return size() == 0; }
  const GroupRecord& operator[](std::size_t i) const {
    if (!m_at) return (*m_list)[i];
    const std::uint32_t p = (*m_at)[i];
    return m_list && p < m_list->size() ? (*m_list)[p] : None();
  }
  const GroupRecord& at(std::size_t i) const;

 private:
  static const GroupRecord& None();
  const std::vector<GroupRecord>* m_list = nullptr;
  const std::vector<std::uint32_t>* m_at = nullptr;
};

struct GroupTreeNode {
  std::uint32_t index = 0;               // position in the caller's list
  std::vector<std::uint32_t> subGroups;  // positions of its sub-groups, ascending
  bool hasParent = false;                // some group lists it as a sub-group
  TreeItemTag* treeItem = nullptr;       // the caller's row of the group
};

// Keyed by the group name, compared code unit by code unit (upper case first).
using GroupTree = std::map<std::wstring, GroupTreeNode>;

// Fills tree from groups. domain: the domain whose "@domain" sub-group entries resolve
// (letter case ignored), or empty for the primary domain, where bare entries resolve. The
// first group of a name wins; duplicate entries stay duplicated. Cycles are recorded as they
// are: whoever walks the tree stops them (WalkGroupTree).
void BuildGroupTree(std::wstring domain, GroupRefs groups, GroupTree& tree);

// One row of the tree as shown: the group's position, its depth (0 at the top level), and
// whether it repeats a group already on its path (such a row shows no children).
struct GroupTreeRow {
  std::uint32_t index = 0;
  int depth = 0;
  bool repeated = false;
};
using GroupRowVisitor = std::function<void(const GroupTreeRow& row)>;

// The rows below one group in pre-order: each index of subGroups (out-of-range ones
// skipped) at depth, then its own sub-groups; a group already on path is shown once without
// descending. path holds the positions from the top-level row down and is restored on
// return; reached collects every position shown.
void WalkSubGroups(const GroupTree& tree, GroupRefs groups,
                   const std::vector<std::uint32_t>& subGroups, int depth,
                   std::vector<std::uint32_t>& path, std::vector<bool>& reached,
                   const GroupRowVisitor& visit);

// Every row of the tree in pre-order: the groups nobody lists, in key order, each with its
// sub-groups; then, for the groups none of those reached (those on pure cycles and below
// them), a top-level row for each cycle, at a group on it (key order first), so every group can
// be selected.
void WalkGroupTree(const GroupTree& tree, GroupRefs groups,
                   const GroupRowVisitor& visit);
