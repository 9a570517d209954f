#include "admin/shell/GroupTree.h"

#include <algorithm>

#include "admin/shell/Globals.h"
#include "shared/util/StringHelpers.h"

void BuildGroupTree(std::wstring domain, const std::vector<GroupRecord>& groups, GroupTree& tree) {
  tree.clear();
  for (std::uint32_t i = 0; i < groups.size(); ++i)
    tree.try_emplace(groups[i].name, GroupTreeNode{i, {}, false, nullptr});
  std::vector<std::wstring> parts;
  for (const GroupRecord& g : groups) {
    std::vector<std::uint32_t> found;
    SplitText(g.subgroup, L';', parts, true);
    for (const std::wstring& p : parts) {
      std::wstring name;
      size_t at = p.find(L'@');
      if (at != std::wstring::npos) {
        if (!EqualsNoCaseAZ(p.substr(at + 1), domain)) continue;
        name = p.substr(0, at);
      } else {
        if (!domain.empty()) continue;
        name = p;
      }
      auto it = tree.find(name);
      if (it == tree.end()) continue;
      found.push_back(it->second.index);
      it->second.hasParent = true;
    }
    if (found.empty()) continue;
    std::sort(found.begin(), found.end());
    tree[g.name].subGroups = std::move(found);
  }
}

void WalkSubGroups(const GroupTree& tree, const std::vector<GroupRecord>& groups,
                   const std::vector<std::uint32_t>& subGroups, int depth,
                   std::vector<std::uint32_t>& path, std::vector<bool>& reached,
                   const GroupRowVisitor& visit) {
  for (std::uint32_t i : subGroups) {
    if (i >= groups.size()) continue;
    bool repeated = std::find(path.begin(), path.end(), i) != path.end();
    visit({i, depth, repeated});
    reached[i] = true;
    if (repeated) continue;
    auto it = tree.find(groups[i].name);
    if (it == tree.end() || it->second.subGroups.empty()) continue;
    path.push_back(i);
    WalkSubGroups(tree, groups, it->second.subGroups, depth + 1, path, reached, visit);
    path.pop_back();
  }
}

namespace {

// The groups that close a cycle of the groups not yet reached: the targets of the back edges
// of a depth-first search in key order. Every unreached group lies below one of them.
std::vector<std::uint32_t> CycleEntries(const GroupTree& tree,
                                        const std::vector<GroupRecord>& groups,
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

void WalkGroupTree(const GroupTree& tree, const std::vector<GroupRecord>& groups,
                   const GroupRowVisitor& visit) {
  std::vector<bool> reached(groups.size(), false);
  std::vector<std::uint32_t> path;
  auto top = [&](const GroupTreeNode& n) {
    visit({n.index, 0, false});
    reached[n.index] = true;
    path.assign(1, n.index);
    WalkSubGroups(tree, groups, n.subGroups, 1, path, reached, visit);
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
