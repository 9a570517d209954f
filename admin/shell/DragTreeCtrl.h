#pragma once
// A tree whose items can be dragged onto other items; the owner view decides whether a drop
// is made (the department tree of the mailbox view).
#include "platform/ui/Controls.h"

class CDragTreeOwner {
 public:
  virtual ~CDragTreeOwner() = default;
  // True when the move was made on the server; the tree then moves the branch.
  virtual bool MoveDepartment(HTREEITEM dragged, HTREEITEM target) = 0;
};

class CDragTreeCtrl : public CTreeCtrl {
 public:
  CDragTreeCtrl(CWnd& owner, int id) : CTreeCtrl(owner, id) {}
  // Binds the mouse handling once the tree's window exists.
  void PreSubclassWindow();
  CDragTreeOwner* m_pOwnerView = nullptr;  // without one, nothing can be dragged

  void OnBeginDrag(HTREEITEM item);
  void OnMouseMove(HTREEITEM over);  // the item under the mouse, null over empty space
  void OnLButtonUp();
  int IsNotInBranch(HTREEITEM dragged, HTREEITEM target) const;
  HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM newParent);
  void MoveBranch(HTREEITEM item, HTREEITEM newParent);
  bool IsDragging() const { return m_dragging; }

 private:
  bool m_dragging = false;
  HTREEITEM m_dragged = nullptr, m_target = nullptr;
};
