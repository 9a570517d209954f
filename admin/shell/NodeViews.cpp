#include "admin/shell/NodeViews.h"

#include <map>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"

namespace {
std::map<int, NodeViewClass>& Classes() {
  static std::map<int, NodeViewClass> classes;
  return classes;
}
// The view whose Apply and Reset a page's edits enable: the nearest window above the page
// that has an Apply button (two levels up when the page sits in a view's tab sheet).
CWnd* ViewAbovePage(CWnd* page) {
  if (auto* hosted = dynamic_cast<const CHostedPage*>(page)) return hosted->HostView();
  for (CWnd* w = page ? page->GetParent() : nullptr; w; w = w->GetParent())
    if (w->HasItem(kCtlApply)) return w;
  return nullptr;
}
}  // namespace

void RegisterNodeViewClass(NodeViewClass cls) {
  if (cls.node < 0 || !cls.create || !cls.refresh) return;
  int node = cls.node;
  Classes()[node] = std::move(cls);
}
const NodeViewClass* FindNodeViewClass(int node) {
  auto it = Classes().find(node);
  return it == Classes().end() ? nullptr : &it->second;
}
void ClearNodeViewClasses() { Classes().clear(); }

CChildFrame* ActiveChildFrame() {
  CMainFrame* f = MainFrame();
  return f ? f->ActiveFrame() : nullptr;
}
CChildFrame* FrameOfWindow(const CWnd* wnd) {
  for (const CWnd* w = wnd; w; w = w->GetParent())
    if (auto* f = dynamic_cast<const CChildFrame*>(w)) return const_cast<CChildFrame*>(f);
  return nullptr;
}

bool IsViewModified(const CWnd* view) {
  return view && view->HasItem(kCtlApply) && view->IsItemEnabled(kCtlApply);
}
void SetPageModified(CWnd* page) {
  if (CWnd* v = ViewAbovePage(page)) v->EnableItem(kCtlApply, true);
}
void MarkParentModified(CWnd* page) {
  if (CWnd* v = ViewAbovePage(page)) v->EnableItem(kCtlReset, true);
}
