/*
 * Holds the process-wide table of navigation nodes and of rights without a node, and finds the
 * view or frame around a window. RegisterNodeEntry checks an entry against those already there,
 * and the lookups then read the same table. The page helpers climb from a page to its view and
 * switch Apply and Reset there, and the state of Apply is itself the record of unsaved changes.
 */
#include "admin/shell/NodeViews.h"

#include <cwchar>
#include <map>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/SettingsTabView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {
// The map keeps the nodes in index order, and its entries stay in place when others are added, so
// pointers from the lookups remain valid.
struct Registry {
  std::map<int, NodeEntry> nodes;
  std::vector<NodelessRight> rights;
  // Grows only when a node or right is new; registering one again or swapping a view leaves it
  // unchanged.
  unsigned generation = 0;
};
Registry& R() {
  static Registry r;
  return r;
}
// Compares the characters, since equal literals may have different addresses. Null equals only
// null.
bool SameText(const wchar_t* a, const wchar_t* b) {
  return a == b || (a && b && std::wcscmp(a, b) == 0);
}
// The view whose Apply and Reset a page's edits enable: the nearest window above the page
// that has an Apply button (two levels up when the page sits in a view's tab sheet).
CWnd* ViewAbovePage(CWnd* page) {
  // A hosted page names its view itself; the parents are not searched, even when it names none.
  if (auto* hosted = dynamic_cast<const CHostedPage*>(page)) return hosted->HostView();
  for (CWnd* w = page ? page->GetParent() : nullptr; w; w = w->GetParent())
    if (w->HasItem(kCtlApply)) return w;
  return nullptr;
}
}  // namespace

bool operator==(const NodeDef& a, const NodeDef& b) {
  return a.node == b.node && a.caption == b.caption && a.parent == b.parent && a.form == b.form &&
         a.kind == b.kind && a.image == b.image && SameText(a.access.right, b.access.right) &&
         a.access.domain == b.access.domain && SameText(a.access.family, b.access.family) &&
         a.access.everyRole == b.access.everyRole;
}

void RegisterNodeEntry(const NodeDef& def, NodeViewClass view) {
  // the frame keeps a view per index; a parent comes before its children in the tree
  if (def.node < 0 || def.node >= kViewNodes || def.parent >= def.node) {
    ReportResourceCollision("node", def.node);
    return;
  }
  if (const NodeEntry* other = FindNodeByCaption(def.caption);
      other && other->def.node != def.node) {
    ReportResourceCollision("node caption", def.caption);
    return;
  }
  // the administrators' dialogs list each right once
  if (def.access.right)
    for (const auto& [node, e] : R().nodes)
      if (node != def.node && SameText(e.def.access.right, def.access.right)) {
        ReportResourceCollision("node right", def.node);
        return;
      }
  // try_emplace leaves an existing entry untouched, and the temporary takes a copy of `view`, so
  // `view` can still be used below.
  auto [it, added] = R().nodes.try_emplace(def.node, NodeEntry{def, view});
  if (added) {
    ++R().generation;
    return;
  }
  NodeEntry& e = it->second;
  const bool otherView = e.view.create && view.create && e.view.className != view.className;
  if (!(e.def == def) || (otherView && !e.replaced)) {
    ReportResourceCollision("node", def.node);
    return;
  }
  if (!e.view.create) e.view = std::move(view);  // after ClearNodeViewClasses
}

const std::map<int, NodeEntry>& RegisteredNodes() { return R().nodes; }
const NodeEntry* FindRegisteredNode(int node) {
  auto it = R().nodes.find(node);
  return it == R().nodes.end() ? nullptr : &it->second;
}
const NodeEntry* FindNodeByCaption(int caption) {
  for (const auto& [node, e] : R().nodes)
    if (e.def.caption == caption) return &e;
  return nullptr;
}
// Also null for a registered node whose view has no create function.
const NodeViewClass* FindNodeViewClass(int node) {
  const NodeEntry* e = FindRegisteredNode(node);
  return e && e->view.create ? &e->view : nullptr;
}
void ClearNodeViewClasses() {
  for (auto& [node, e] : R().nodes) {
    e.view = {};
    e.replaced = false;
  }
}
// An unknown node is ignored. The definition stays as registered, even when the new view brings
// another form.
void ReplaceNodeViewClass(NodeViewClass cls) {
  auto it = R().nodes.find(cls.node);
  if (it == R().nodes.end()) return;
  it->second.view = std::move(cls);
  it->second.replaced = true;
}

void RegisterRightWithoutNode(const wchar_t* key, int caption, int after) {
  for (const NodelessRight& r : R().rights)
    if (SameText(r.key, key)) {
      // The first registration stays in force; a repeat with another caption or place is reported
      // and dropped.
      if (r.caption != caption || r.after != after)
        ReportResourceCollision("right caption", caption);
      return;
    }
  // Only the pointer is stored, so `key` must outlive the registry, as a string literal does.
  R().rights.push_back({key, caption, after});
  ++R().generation;
}
unsigned NodeTableGeneration() { return R().generation; }
const std::vector<NodelessRight>& RightsWithoutNode() { return R().rights; }

CChildFrame* ActiveChildFrame() {
  CMainFrame* f = MainFrame();
  return f ? f->ActiveFrame() : nullptr;
}
CChildFrame* FrameOfWindow(const CWnd* wnd) {
  // The search starts at `wnd` itself, so a child frame finds itself.
  for (const CWnd* w = wnd; w; w = w->GetParent())
    if (auto* f = dynamic_cast<const CChildFrame*>(w)) return const_cast<CChildFrame*>(f);
  return nullptr;
}

// A null view and one without an Apply button count as unmodified.
bool IsViewModified(const CWnd* view) {
  return view && view->HasItem(kCtlApply) && view->IsItemEnabled(kCtlApply);
}
void SetPageModified(CWnd* page) {
  CWnd* v = ViewAbovePage(page);
  if (!v) return;
  // a view that could not read all it writes keeps Apply off whatever is edited
  if (auto* t = dynamic_cast<const CSettingsTabView*>(v); t && t->PartlyRead()) return;
  v->EnableItem(kCtlApply, true);
}
// There is no partly-read check here, so Reset can come on while SetPageModified leaves Apply off.
void MarkParentModified(CWnd* page) {
  if (CWnd* v = ViewAbovePage(page)) v->EnableItem(kCtlReset, true);
}
