#pragma once
// The views of the navigation nodes: how a view class makes itself known to the child frame,
// and what the frame calls on it.
//
// A view is a CFormView built from its form template. It offers
//   bool Refresh();   loads its data (a category view lists its node's children); true on
//                     success. The frame calls it whenever the view is shown, and timer 1
//                     calls it for the two auto-refreshing views (the traffic and monitor nodes).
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
// Registration, once at start-up and before a frame opens, for example in a library's
// registration function:
//   RegisterNodeView<CDomainView>(kNodeDomains, kFormDomainList);
// The frame creates, for each node of its table, the registered view, or a placeholder that
// shows the node's caption over an empty pane until the view exists.
#include <functional>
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

// Replaces an earlier registration of the same node.
void RegisterNodeViewClass(NodeViewClass cls);
// Null when no view class was registered for the node.
const NodeViewClass* FindNodeViewClass(int node);
// Forgets every registration (tests).
void ClearNodeViewClasses();

template <class T>
void RegisterNodeView(int node, int form) {
  NodeViewClass c;
  c.node = node;
  c.form = form;
  c.className = typeid(T).name();
  c.create = [] { return std::unique_ptr<CFormView>(new T()); };
  c.refresh = [](CFormView& v) { return static_cast<T&>(v).Refresh(); };
  if constexpr (requires(T & t) { t.Apply(); })
    c.apply = [](CFormView& v) { return static_cast<T&>(v).Apply(); };
  RegisterNodeViewClass(std::move(c));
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
