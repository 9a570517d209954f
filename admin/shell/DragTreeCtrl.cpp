#include "admin/shell/DragTreeCtrl.h"

void CDragTreeCtrl::PreSubclassWindow() {
  CTreeCtrl::OnBeginDrag([this](HTREEITEM item) { OnBeginDrag(item); });
  CTreeCtrl::OnDragMove([this](HTREEITEM item) { OnMouseMove(item); });
  CTreeCtrl::OnDragEnd([this] { OnLButtonUp(); });
}

void CDragTreeCtrl::OnBeginDrag(HTREEITEM item) {
  if (!m_pOwnerView || !item || item == GetRootItem()) return;
  m_dragged = item;
  m_target = nullptr;
  m_dragging = true;
}

void CDragTreeCtrl::OnMouseMove(HTREEITEM over) {
  if (!m_dragging || !over) return;  // empty space keeps the last target
  SelectDropTarget(over);
  m_target = over;
}

void CDragTreeCtrl::OnLButtonUp() {
  if (!m_dragging) return;
  m_dragging = false;
  SelectDropTarget(nullptr);
  if (m_dragged && m_target && m_dragged != m_target && m_pOwnerView &&
      IsNotInBranch(m_dragged, m_target) && m_pOwnerView->MoveDepartment(m_dragged, m_target))
    MoveBranch(m_dragged, m_target);
  m_dragged = m_target = nullptr;
}

int CDragTreeCtrl::IsNotInBranch(HTREEITEM dragged, HTREEITEM target) const {
  for (HTREEITEM i = target; i; i = GetParentItem(i))
    if (i == dragged) return 0;
  return 1;
}

HTREEITEM CDragTreeCtrl::CopyBranch(HTREEITEM item, HTREEITEM newParent) {
  HTREEITEM copy = InsertItem(GetItemText(item), newParent, TVI_LAST);
  SetItemData(copy, GetItemData(item));
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) CopyBranch(c, copy);
  return copy;
}

void CDragTreeCtrl::MoveBranch(HTREEITEM item, HTREEITEM newParent) {
  HTREEITEM moved = CopyBranch(item, newParent);
  DeleteItem(item);
  SelectItem(moved);
}
