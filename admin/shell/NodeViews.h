#pragma once
// The views of the navigation nodes: how a view class makes itself known to the child frame,
// and what the frame calls on it.
//
// A view is a CFormView built from its form template. It offers
//   bool Refresh();   loads its data (a category view lists its node's children); true on
//                     success. The frame calls it whenever the view is shown, and timer 1
//                     calls it for the auto-refreshing views (NodeKind::Auto).
//   bool Apply();     settings views only: does exactly what their Apply button (kCtlApply) does.
// Neither needs to be virtual: the registration binds them.
//
// A settings view has unsaved changes exactly while its Apply button (kCtlApply) is enabled. Its
// OnApply sends the write request and, on success, disables Apply and Reset (kCtlReset); a
// successful Refresh disables them too; every edit of the view or of one of its tab pages
// enables both (SetPageModified and MarkParentModified from a page).
// An auto view keeps its "Auto refresh" box (kCtlAutoRefresh); the frame reads the box after each
// Refresh and the box handler calls SetAutoRefresh on the active child frame.
//
// Registration, once at start-up and before a frame opens, in the area's registration: one
// entry per navigation node, which the tree, the frame's views, the administrators' rights and
// the end-to-end run all read.
//   RegisterNode<CDomainView>({kNodeDomains, kStrNodeDomains, kNodeDomainSettings,
//                              kFormDomainList, NodeKind::Plain, {L"dom_domain",
//                              DomainAdmins::All}});
// The tree lists the nodes by ascending index, each after its parent: the index fixes its place.
// A node index, caption or right that another entry holds, an index the frame keeps no view for
// and a parent after its child are collisions (ResourceCollisions(), they stop a debug build);
// the same entry again is harmless.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class CChildFrame;

struct NodeViewClass {
  int node = -1;
  int form = 0;
  std::string className;
  std::function<std::unique_ptr<CFormView>()> create;
  std::function<bool(CFormView&)> refresh;
  std::function<bool(CFormView&)> apply;  // empty for views without Apply
};

// What the frame does around the view: Settings asks to save before it is left, Auto refreshes
// on timer 1 while its box is ticked, Category lists the node's children.
enum class NodeKind { Plain, Category, Settings, Auto };

// Which domain administrators see a node.
enum class DomainAdmins { None, All, WithMailMonitor, WithMailSign };
// Who sees a node besides the super administrator, who sees every node.
struct NodeAccess {
  // A role administrator holding this right sees it; the administrators' dialogs list the right
  // under the node's caption, in the order of the nodes. Null: no right of its own.
  const wchar_t* right = nullptr;
  DomainAdmins domain = DomainAdmins::None;
  // A role administrator holding any right that starts so sees it (a branch: L"sys_"); it
  // decides in place of `right`.
  const wchar_t* family = nullptr;
  bool everyRole = false;  // every role administrator sees it
};

inline constexpr int kImageOwnIndex = -1;
struct NodeDef {
  int node = -1;    // its index, also the index of its view in the frame
  int caption = 0;  // string id
  int parent = -1;  // node index, -1 for the top node
  int form = 0;     // the view's form
  NodeKind kind = NodeKind::Plain;
  NodeAccess access;
  int image = kImageOwnIndex;  // cell of the node strip; by default the cell of its own index
  int Image() const { return image == kImageOwnIndex ? node : image; }
};
bool operator==(const NodeDef& a, const NodeDef& b);

struct NodeEntry {
  NodeDef def;
  NodeViewClass view;     // no create function: a placeholder shows the caption over an empty pane
  bool replaced = false;  // a test's own view stands in (ReplaceNodeView)
};

void RegisterNodeEntry(const NodeDef& def, NodeViewClass view);
// Every registered node by index, which is the order of the tree.
const std::map<int, NodeEntry>& RegisteredNodes();
// Null when no node has the index, or the caption id.
const NodeEntry* FindRegisteredNode(int node);
const NodeEntry* FindNodeByCaption(int caption);
// Null when no view class was registered for the node.
const NodeViewClass* FindNodeViewClass(int node);
// Forgets every node's view class, keeping the nodes (tests).
void ClearNodeViewClasses();

// A right the administrators' dialogs list that shows no node, placed after the right of the
// node `after` (the order the server's dialogs use).
void RegisterRightWithoutNode(const wchar_t* key, int caption, int after);
struct NodelessRight {
  const wchar_t* key;
  int caption;
  int after;
};
const std::vector<NodelessRight>& RightsWithoutNode();
// Changes whenever a node or a right is added (tables derived from the nodes).
unsigned NodeTableGeneration();

template <class T>
NodeViewClass MakeNodeViewClass(int node, int form) {
  NodeViewClass c;
  c.node = node;
  c.form = form;
  c.className = typeid(T).name();
  c.create = [] { return std::unique_ptr<CFormView>(new T()); };
  c.refresh = [](CFormView& v) { return static_cast<T&>(v).Refresh(); };
  if constexpr (requires(T & t) { t.Apply(); })
    c.apply = [](CFormView& v) { return static_cast<T&>(v).Apply(); };
  return c;
}

template <class T>
void RegisterNode(const NodeDef& def) {
  RegisterNodeEntry(def, MakeNodeViewClass<T>(def.node, def.form));
}

// Puts a view class (with its own form) in place of a registered node's on purpose (tests that
// stand in their own views) until ClearNodeViewClasses; the node keeps its entry.
void ReplaceNodeViewClass(NodeViewClass cls);
template <class T>
void ReplaceNodeView(int node, int form) {
  ReplaceNodeViewClass(MakeNodeViewClass<T>(node, form));
}

// The child frame that the main frame reports as active, or null (views read its connection
// data and caches, and call SetAutoRefresh or SelectNode on it).
CChildFrame* ActiveChildFrame();
// The child frame whose window holds wnd (a view or a page inside one), or null.
CChildFrame* FrameOfWindow(const CWnd* wnd);

// A page that knows the view it edits for (a settings page on a view's tab control): the
// helpers below reach that view through it.
class CHostedPage {
 public:
  virtual ~CHostedPage() = default;
  virtual CWnd* HostView() const = 0;
};

// Settings-view helpers.
// Whether the view's Apply button is enabled.
bool IsViewModified(const CWnd* view);
// Enable Apply, respectively Reset, of the view two parent levels above a page.
void SetPageModified(CWnd* page);
void MarkParentModified(CWnd* page);
