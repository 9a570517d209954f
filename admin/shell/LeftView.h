#pragma once
// The navigation tree of a child frame: the node table of the connection, filtered by what
// the logged-in administrator may see, and the tree control filled from it.
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Outcomes.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Controls.h"

class CChildFrame;

// The kind of administrator (AdminType); anything else sees no node.

// The right keys of a role administrator, in the order the administrator dialogs list them;
// the caption at position i belongs to the key at position i.
struct AdminRight {
  const wchar_t* key;
  int captionId;
  int node;  // the node it shows, -1 for none
};
const std::vector<AdminRight>& AdminRights();

inline constexpr int kCaptionChars = 64;

struct NavigationNode {
  unsigned captionId = 0;
  std::wstring caption;  // at most 63 characters; empty when the string is missing
  HTREEITEM item = nullptr;
  int parent = -1;  // position of the parent's record, -1 for a top node
  int image = 0;
  int nodeIndex = 0;
};

// Branch nodes and their images.
inline constexpr int kNodeSystemInfo = 0, kNodeSystemSetup = 1, kNodeMailGateway = 4,
                     kNodeAdvanced = 8, kNodeAntiSpam = 23, kNodeDomainSettings = 33,
                     kNodeUsersGroups = 36, kNodeSystemStatus = 42, kNodeSystemLogs = 49,
                     kNodeChangePassword = 65;

class CLeftView : public CWnd {
 public:
  static constexpr int kTreeId = 2300;
  CLeftView();
  bool Create(CWnd* pane);
  // The frame the tree reads its administrator from; without one, the active child frame.
  void SetFrame(CChildFrame* frame) { frame_ = frame; }

  int AddNode(int node, unsigned captionId, int parentPos, int image);
  bool IsNodeAllowed(unsigned captionId) const;
  void BuildNodeTable();
  void FillTree();
  const NavigationNode* FindNode(int node) const;
  std::vector<const NavigationNode*> GetChildNodes(unsigned captionId) const;
  void OnSelChanged(HTREEITEM item);
  // Selects a node's item as the accepted selection, without switching the view.
  void SetSelection(int node);
  // The width that shows every label of the top two levels whole (what the tree shows
  // after filling).
  int IdealWidth();

  CTreeCtrl& Tree() { return tree_; }
  const std::vector<std::unique_ptr<NavigationNode>>& Nodes() const { return nodes_; }
  int SelectedNode() const { return m_selectedNode; }

  int m_adminType = kNoAdmin;  // AdminType as the login reported it
  int m_mailMonitor = 0, m_mailSign = 0;
  std::vector<std::wstring> m_rights;

 private:
  CChildFrame* Frame() const;
  CTreeCtrl tree_;
  CChildFrame* frame_ = nullptr;
  std::vector<std::unique_ptr<NavigationNode>> nodes_;
  int m_selectedNode = -1;
  HTREEITEM m_selectedItem = nullptr;
  bool filling_ = false;
};
