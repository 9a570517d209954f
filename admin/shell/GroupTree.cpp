#include "admin/shell/GroupTree.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "admin/shell/Globals.h"
#include "shared/util/StringHelpers.h"

const GroupRecord& GroupRefs::None() {
  static const GroupRecord none;
  return none;
}

const GroupRecord& GroupRefs::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("GroupRefs::at");
  return (*this)[i];
}

namespace {

// Each record's texts lie apart on the heap: the pass over the sub-group lists asks for the
// list of a record some places ahead, so that it has arrived when its turn comes.
constexpr std::uint32_t kAhead = 8;

bool SameNoCaseAZ(std::wstring_view a, std::wstring_view b) {
  auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The node of each position that leads one (the first group of its name), for walks that
// look a group up by position instead of searching the tree by name each time.
std::vector<const GroupTreeNode*> NodesByPosition(const GroupTree& tree, size_t count) {
  std::vector<const GroupTreeNode*> at(count, nullptr);
  for (const auto& [name, n] : tree)
    if (n.index < count) at[n.index] = &n;
  return at;
}

const GroupTreeNode* NodeOf(const GroupTree& tree, GroupRefs groups,
                            const std::vector<const GroupTreeNode*>& nodes, std::uint32_t i) {
  if (i < nodes.size() && nodes[i]) return nodes[i];
  auto it = tree.find(groups[i].name);
  return it == tree.end() ? nullptr : &it->second;
}

void WalkBelow(const GroupTree& tree, GroupRefs groups,
               const std::vector<const GroupTreeNode*>& nodes,
               const std::vector<std::uint32_t>& subGroups, int depth,
               std::vector<std::uint32_t>& path, std::vector<bool>& reached,
               const GroupRowVisitor& visit) {
  for (std::uint32_t i : subGroups) {
    if (i >= groups.size()) continue;
    bool repeated = std::find(path.begin(), path.end(), i) != path.end();
    visit({i, depth, repeated});
    reached[i] = true;
    if (repeated) continue;
    const GroupTreeNode* n = NodeOf(tree, groups, nodes, i);
    if (!n || n->subGroups.empty()) continue;
    path.push_back(i);
    WalkBelow(tree, groups, nodes, n->subGroups, depth + 1, path, reached, visit);
    path.pop_back();
  }
}

}  // namespace

void BuildGroupTree(std::wstring domain, GroupRefs groups, GroupTree& tree) {
  // The names copied side by side once: sorting, finding and linking then read this one
  // block instead of every record's own text.
  const std::uint32_t n = std::uint32_t(groups.size());
  std::wstring names;
  std::vector<std::uint32_t> at(size_t(n) + 1, 0);
  size_t total = 0;
  for (std::uint32_t i = 0; i < n; ++i) total += groups[i].name.size();
  names.reserve(total);
  for (std::uint32_t i = 0; i < n; ++i) {
    names += groups[i].name;
    at[i + 1] = std::uint32_t(names.size());
  }
  auto nameOf = [&](std::uint32_t i) {
    return std::wstring_view(names.data() + at[i], at[i + 1] - at[i]);
  };
  // Each name's first group leads it; the leaders by name in an open-addressing table over
  // positions, for entries looked up by a view.
  constexpr std::uint32_t kFree = ~std::uint32_t(0);
  size_t slots = 16;
  while (slots < 2 * size_t(n)) slots *= 2;
  std::vector<std::uint32_t> table(slots, kFree);
  const std::hash<std::wstring_view> hash;
  std::vector<std::uint32_t> lead(n);  // the position leading each group's name
  std::vector<std::uint32_t> leaders;  // in the order of their positions
  leaders.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::wstring_view name = nameOf(i);
    size_t s = hash(name) & (slots - 1);
    while (table[s] != kFree && nameOf(table[s]) != name) s = (s + 1) & (slots - 1);
    if (table[s] == kFree) {
      table[s] = i;
      leaders.push_back(i);
    }
    lead[i] = table[s];
  }
  auto find = [&](std::wstring_view name) {
    for (size_t s = hash(name) & (slots - 1); table[s] != kFree; s = (s + 1) & (slots - 1))
      if (nameOf(table[s]) == name) return table[s];
    return kFree;
  };
  // Every group's resolved entries one after another (group i's from first[i] to first[i+1]),
  // and for each leader the group whose entries it takes: a later group of the same name wins.
  std::vector<std::uint32_t> entries;
  std::vector<std::uint32_t> first(size_t(n) + 1, 0);
  std::vector<std::uint32_t> source(n, kFree);
  std::vector<bool> hasParent(n, false);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(groups[i + kAhead].subgroup.data());
    const size_t from = entries.size();
    const std::wstring& list = groups[i].subgroup;
    const size_t size = list.size();
    for (size_t start = 0; start <= size;) {
      // one part: up to the next ";", noting its first "@"
      size_t end = start, atSign = std::wstring::npos;
      for (; end < size && list[end] != L';'; ++end)
        if (list[end] == L'@' && atSign == std::wstring::npos) atSign = end;
      const std::wstring_view part(list.data() + start, end - start);
      const size_t partStart = start;
      start = end + 1;
      if (part.empty()) continue;
      std::wstring_view name = part;
      if (atSign != std::wstring::npos) {
        if (!SameNoCaseAZ(std::wstring_view(list.data() + atSign + 1, end - atSign - 1), domain))
          continue;
        name = part.substr(0, atSign - partStart);
      } else if (!domain.empty()) {
        continue;
      }
      const std::uint32_t k = find(name);
      if (k == kFree) continue;
      entries.push_back(k);
      hasParent[k] = true;
    }
    first[i + 1] = std::uint32_t(entries.size());
    if (entries.size() == from) continue;
    std::sort(entries.begin() + long(from), entries.end());
    source[lead[i]] = i;
  }
  auto fill = [&](GroupTreeNode& node, std::uint32_t i) {
    node.index = i;
    if (source[i] == kFree)
      node.subGroups.clear();
    else
      node.subGroups.assign(entries.begin() + first[source[i]],
                            entries.begin() + first[source[i] + 1]);
    node.hasParent = hasParent[i];
    node.treeItem = nullptr;
  };
  // A refill of the same names writes into the nodes it has, in place: every name of the
  // tree found among as many leaders.
  if (tree.size() == leaders.size()) {
    std::vector<std::uint32_t> inTree;
    inTree.reserve(leaders.size());
    for (const auto& [name, node] : tree) {
      const std::uint32_t i = find(name);
      if (i == kFree) break;
      inTree.push_back(i);
    }
    if (inTree.size() == leaders.size()) {
      auto it = tree.begin();
      for (std::uint32_t i : inTree) fill((it++)->second, i);
      return;
    }
  }
  // Otherwise the previous nodes are taken apart, not freed, and hold the new names in the
  // tree's order.
  std::sort(leaders.begin(), leaders.end(),
            [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
  std::vector<GroupTree::node_type> spare;
  spare.reserve(tree.size());
  while (!tree.empty()) spare.push_back(tree.extract(std::prev(tree.end())));
  for (std::uint32_t i : leaders) {
    if (spare.empty()) {
      GroupTreeNode node;
      fill(node, i);
      tree.emplace_hint(tree.end(), groups[i].name, std::move(node));
      continue;
    }
    GroupTree::node_type reused = std::move(spare.back());
    spare.pop_back();
    reused.key() = groups[i].name;
    fill(reused.mapped(), i);
    tree.insert(tree.end(), std::move(reused));
  }
}

void WalkSubGroups(const GroupTree& tree, GroupRefs groups,
                   const std::vector<std::uint32_t>& subGroups, int depth,
                   std::vector<std::uint32_t>& path, std::vector<bool>& reached,
                   const GroupRowVisitor& visit) {
  WalkBelow(tree, groups, NodesByPosition(tree, groups.size()), subGroups, depth, path, reached,
            visit);
}

namespace {

// The groups that close a cycle of the groups not yet reached: the targets of the back edges
// of a depth-first search in key order. Every unreached group lies below one of them.
std::vector<std::uint32_t> CycleEntries(const GroupTree& tree,
                                        GroupRefs groups,
                                        const std::vector<bool>& reached) {
  auto children = [&](std::uint32_t i) -> const std::vector<std::uint32_t>* {
    auto it = tree.find(groups[i].name);
    return it == tree.end() ? nullptr : &it->second.subGroups;
  };
  std::vector<char> colour(groups.size(), 0);  // 0 unseen, 1 on the stack, 2 done
  std::vector<bool> entry(groups.size(), false);
  std::vector<std::pair<std::uint32_t, size_t>> stack;
  for (const auto& [name, n] : tree) {
    if (n.index >= groups.size() || reached[n.index] || colour[n.index]) continue;
    stack.push_back({n.index, 0});
    colour[n.index] = 1;
    while (!stack.empty()) {
      auto& [i, next] = stack.back();
      const std::vector<std::uint32_t>* kids = children(i);
      if (!kids || next >= kids->size()) {
        colour[i] = 2;
        stack.pop_back();
        continue;
      }
      std::uint32_t k = (*kids)[next++];
      if (k >= groups.size()) continue;
      if (colour[k] == 1)
        entry[k] = true;
      else if (colour[k] == 0) {
        colour[k] = 1;
        stack.push_back({k, 0});
      }
    }
  }
  std::vector<std::uint32_t> out;
  for (const auto& [name, n] : tree)
    if (n.index < groups.size() && entry[n.index]) out.push_back(n.index);
  return out;
}

}  // namespace

void WalkGroupTree(const GroupTree& tree, GroupRefs groups,
                   const GroupRowVisitor& visit) {
  std::vector<bool> reached(groups.size(), false);
  std::vector<std::uint32_t> path;
  const std::vector<const GroupTreeNode*> nodes = NodesByPosition(tree, groups.size());
  auto top = [&](const GroupTreeNode& n) {
    visit({n.index, 0, false});
    reached[n.index] = true;
    path.assign(1, n.index);
    WalkBelow(tree, groups, nodes, n.subGroups, 1, path, reached, visit);
  };
  bool unreached = false;
  for (const auto& [name, n] : tree)
    if (!n.hasParent && n.index < groups.size()) top(n);
  for (const auto& [name, n] : tree)
    if (n.index < groups.size() && !reached[n.index]) unreached = true;
  if (!unreached) return;
  for (std::uint32_t i : CycleEntries(tree, groups, reached))
    if (!reached[i]) top(tree.at(groups[i].name));
}
