/*
 * Filters the registered nodes by the administrator's rights, shows the rest as a tree and turns a
 * selection into a view switch. FillTree has BuildNodeTable copy the rights from the frame and
 * rebuild nodes_, then inserts the items. Records refer to their parents by position in nodes_, so
 * parents must come first. m_selectedItem is the last accepted selection, to which OnSelChanged
 * returns when the frame refuses a switch.
 */
#include "admin/shell/LeftView.h"

#include <algorithm>
#include <cwctype>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"

namespace {

bool StartsNoCase(const std::wstring& s, const std::wstring& prefix) {
  return s.size() >= prefix.size() && EqualsNoCaseAZ(s.substr(0, prefix.size()), prefix);
}
}  // namespace

const std::vector<AdminRight>& AdminRights() {
  static std::vector<AdminRight> rights;
  static unsigned built = ~0u;
  // The list is rebuilt only when the node table's generation changes; references to its entries
  // do not outlive that.
  if (built == NodeTableGeneration()) return rights;
  built = NodeTableGeneration();
  rights.clear();
  const auto& loose = RightsWithoutNode();
  std::vector<bool> placed(loose.size());
  auto placeUpTo = [&](int node) {
    for (size_t i = 0; i < loose.size(); ++i)
      if (!placed[i] && loose[i].after < node) {
        rights.push_back({loose[i].key, loose[i].caption, -1});
        placed[i] = true;
      }
  };
  for (const auto& [node, e] : RegisteredNodes()) {
    if (!e.def.access.right) continue;
    placeUpTo(node);
    rights.push_back({e.def.access.right, e.def.caption, node});
  }
  placeUpTo(kViewNodes);
  return rights;
}

CLeftView::CLeftView() : tree_(*this, kTreeId) {}

bool CLeftView::Create(CWnd* pane) {
  if (!CreateChildIn(pane, 0)) return false;
  DialogDef def{0, L"", {{kTreeId, Ctl::Tree, L"", kStretch, 0, 0}}};
  BuildControls(def);
  tree_.SetImageStrip(kNodeStrip);
  tree_.OnSelChanged([this](HTREEITEM item) { OnSelChanged(item); });
  return true;
}

CChildFrame* CLeftView::Frame() const { return frame_ ? frame_ : ActiveChildFrame(); }

bool CLeftView::IsNodeAllowed(unsigned id) const {
  auto anyRight = [&](auto pred) {
    for (const auto& r : m_rights)
      if (pred(r)) return true;
    return false;
  };
  // Tested before the lookup, so a super administrator is allowed even a caption that no node has.
  if (m_adminType == kSuperAdmin) return true;
  const NodeEntry* e = FindNodeByCaption(int(id));
  if (!e) return false;
  const NodeAccess& a = e->def.access;
  switch (m_adminType) {
    case kDomainAdmin:
      switch (a.domain) {
        case DomainAdmins::All: return true;
        case DomainAdmins::WithMailMonitor: return m_mailMonitor != 0;
        case DomainAdmins::WithMailSign: return m_mailSign != 0;
        default: return false;
      }
    case kRoleAdmin:
      if (a.everyRole) return true;
      // The family test is final: a node with a family never has its own right looked at.
      if (a.family)
        return anyRight([&](const std::wstring& r) { return StartsNoCase(r, a.family); });
      if (a.right)
        return anyRight([&](const std::wstring& have) { return EqualsNoCaseAZ(have, a.right); });
      return false;
    default: return false;
  }
}

int CLeftView::AddNode(int node, unsigned captionId, int parentPos, int image) {
  if (!IsNodeAllowed(captionId)) return -1;
  auto n = std::make_unique<NavigationNode>();
  n->captionId = captionId;
  n->caption = LoadStringRes(int(captionId)).substr(0, kCaptionChars - 1);
  n->parent = parentPos;
  n->image = image;
  n->nodeIndex = node;
  nodes_.push_back(std::move(n));
  return int(nodes_.size()) - 1;
}

void CLeftView::BuildNodeTable() {
  nodes_.clear();
  nodes_.reserve(100);
  if (CChildFrame* f = Frame()) {
    m_adminType = f->m_data.adminType;
    m_mailMonitor = f->m_data.mailMonitor;
    m_mailSign = f->m_data.mailSign;
    m_rights = f->m_data.adminRange;
  }
  if (m_adminType == 0) return;
  // Position in nodes_ by node number, -1 while a node is refused or not yet reached. A parent
  // that came after its child in the table would count as refused.
  int pos[kViewNodes];
  std::fill(std::begin(pos), std::end(pos), -1);
  const auto& table = RegisteredNodes();
  for (const auto& [node, e] : table) {
    // a child of a refused branch (Mail Gateway, Advanced Settings) hangs under the branch's
    // own parent
    int parent = e.def.parent;
    // If node 8 is refused and its parent 1 is shown, a child of 8 ends up under 1; with no shown
    // ancestor it becomes a top node.
    while (parent >= 0 && pos[parent] < 0) {
      auto up = table.find(parent);
      parent = up == table.end() ? -1 : up->second.def.parent;
    }
    int parentPos = parent < 0 ? -1 : pos[parent];
    pos[node] = AddNode(node, unsigned(e.def.caption), parentPos, e.def.Image());
  }
}

void CLeftView::FillTree() {
  BuildNodeTable();
  // Keeps OnSelChanged from switching views while items are deleted and the first one is selected.
  filling_ = true;
  tree_.DeleteAllItems();
  tree_.SetImageStrip(kNodeStrip);
  HTREEITEM lastTop = nullptr;
  for (auto& n : nodes_) {
    if (n->parent < 0) {
      n->item = tree_.InsertItem(n->caption, TVI_ROOT, TVI_LAST);
      tree_.SetItemImage(n->item, 0);
      lastTop = n->item;
    } else if (HTREEITEM parent = nodes_[size_t(n->parent)]->item) {
      n->item = tree_.InsertItem(n->caption, parent, TVI_LAST);
      tree_.SetItemImage(n->item, n->image);
    }
  }
  if (lastTop) tree_.Expand(lastTop);
  if (!nodes_.empty() && nodes_[0]->item) {
    tree_.SelectItem(nodes_[0]->item);
    m_selectedItem = nodes_[0]->item;
  }
  filling_ = false;
  // Any value but -1 lets OnSelChanged act from now on.
  m_selectedNode = 0;
  if (frame_) frame_->FitNavigationPane();
}

int CLeftView::IdealWidth() {
  int width = 0;
  for (auto& n : nodes_)
    if (n->item) width = std::max(width, tree_.GetItemWidth(n->item));
  // the form's margins around the tree
  CRect pane = GetClientRect(), tree = GetItemRect(kTreeId);
  // A pane of 200 with a tree of 180 gives margins of 20; 28 serves when the sizes give none.
  int margins = pane.Width() > tree.Width() && tree.Width() > 0 ? pane.Width() - tree.Width() : 28;
  return width + margins;
}

const NavigationNode* CLeftView::FindNode(int node) const {
  for (auto& n : nodes_)
    if (n->nodeIndex == node) return n.get();
  // An unknown or refused node yields the first record, so SetSelection then selects that one.
  return nodes_.empty() ? nullptr : nodes_[0].get();
}

std::vector<const NavigationNode*> CLeftView::GetChildNodes(unsigned captionId) const {
  // A caption that is not found leaves 0, and the first node's children are returned.
  int at = 0;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->captionId == captionId) {
      at = int(i);
      break;
    }
  std::vector<const NavigationNode*> out;
  for (size_t i = size_t(at) + 1; i < nodes_.size(); ++i)
    if (nodes_[i]->parent == at) out.push_back(nodes_[i].get());
  return out;
}

void CLeftView::OnSelChanged(HTREEITEM item) {
  if (filling_ || m_selectedNode == -1 || !item) return;
  const NavigationNode* rec = nullptr;
  for (auto& n : nodes_)
    if (n->item == item) rec = n.get();
  if (!rec) return;
  CChildFrame* f = Frame();
  if (!f || item == m_selectedItem) return;
  if (f->SwitchView(rec->nodeIndex)) {
    m_selectedItem = item;
    m_selectedNode = rec->nodeIndex;
  } else if (m_selectedItem) {
    tree_.SelectItem(m_selectedItem);
  }
}

void CLeftView::SetSelection(int node) {
  const NavigationNode* rec = FindNode(node);
  if (!rec || !rec->item) return;
  // Set before SelectItem, so that a change notification finds the item already accepted and
  // OnSelChanged does not switch the view.
  m_selectedItem = rec->item;
  m_selectedNode = rec->nodeIndex;
  tree_.SelectItem(rec->item);
}
