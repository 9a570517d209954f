#pragma once
// One server connection's window. It owns the connected socket, the connection data and the
// per-domain caches from the login until it closes, when it logs out and closes the socket.
// Inside, the navigation tree sits left; right, the caption bar above one pane that holds the
// views of every node and shows one of them (node N shows view N).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/shell/NodeViews.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "shared/net/BlockSocket.h"

class CLeftView;
class CCaptionBarView;

struct ConnectionData {
  std::wstring session, host;  // an empty host means not connected: nothing is refreshed
  unsigned port = 0;
  std::wstring user;
  int adminType = 0;                     // AdminType: 1 super, 2 domain, 3 role
  std::vector<std::wstring> adminRange;  // managed domains, or right keys
  int mailMonitor = 0, mailSign = 0;
  std::wstring primaryDomain, newVersion, patchVersion, visitUrl;
};

// What the account views and pickers read of a connection, and the lists they may fill:
// copied data, and the frame's own domain names and caches.
struct ConnectionAccess {
  std::wstring primaryDomain;
  int adminType = 0;                         // AdminType
  std::vector<std::wstring> managedDomains;  // a domain administrator's domains
  std::vector<std::wstring>* domainNames = nullptr;
  DomainCaches* caches = nullptr;
};

// The tree splitter: one row, two columns, with a sunken bar and a half-tone tracking line.
class CUserSplitter : public CSplitterWnd {
 public:
  // Draws one element of the splitter into dc; without one the rectangle is repainted later.
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;
  // The tracking line of a drag: the rectangle grown by one pixel on every side, inverted
  // with the half-tone pattern; inverting it again at the same place removes it.
  void OnInvertTracker(const CRect& rect) override;
  // Tracking lines shown now, and drawing them (the half-tone pattern, XOR) into dc.
  const std::vector<CRect>& Trackers() const { return trackers_; }
  void DrawTrackers(CDC& dc) const;
  const std::vector<CRect>& Invalidated() const { return invalid_; }

 private:
  std::vector<CRect> trackers_, invalid_;
};

// The right-hand splitter: caption bar above, node views below. The bar between the two
// cannot be dragged. Views are kept by id (1, 2, 3 ... in the order of adding).
class CMultiViewSplitter : public CSplitterWnd {
 public:
  // Creates the view in the pane (its Create(CWnd* pane) builds its window) and shows it;
  // the view id, or -1 when its window could not be made (the pane's earlier view is shown
  // again then).
  int AddView(int row, int col, std::unique_ptr<CWnd> view,
              const std::function<bool(CWnd& view, CWnd& pane)>& create);
  void ShowView(int id);  // unknown ids are ignored
  CWnd* GetView(int id) const;
  int ShownView(int row, int col) const;  // 0 when none
 private:
  struct Entry {
    int row, col;
    std::unique_ptr<CWnd> view;
  };
  std::map<int, Entry> views_;
  std::map<int, int> shown_;  // row * 65536 + col -> id
  int nextId_ = 1;
};

inline constexpr int kViewNodes = 100;
// The navigation pane: its first width and the widest it starts at (for the original's font:
// scaled to the running one, widened to show every label whole), and where the width the user
// gave it is kept (with the lists' column layouts).
inline constexpr int kNavPaneWidth = 200, kNavPaneMaxWidth = 400;
inline constexpr const wchar_t* kNavPaneSection = L"NavigationTree";
inline constexpr const wchar_t* kNavPaneWidthValue = L"Width";
// Show commands of ActivateFrame.
inline constexpr int kShowDefault = -1, kShowNormal = 1, kShowMaximized = 3;
inline constexpr int kAutoRefreshTimer = 1;
inline constexpr unsigned kAutoRefreshMs = 15000;

class CChildFrame : public CMDIChildWnd {
 public:
  CChildFrame();
  ~CChildFrame() override;
  // Creates the MDI window (caption "Connecting...") and its client area.
  bool Create(CMDIFrameWnd* frame, int menuId);
  // The splitters, the tree, the caption bar and every node's view; no view is refreshed.
  bool OnCreateClient();
  // Shows the window and makes it the active one; by default it opens maximised.
  void ActivateFrame(int showCommand = kShowDefault);

  ConnectionAccess Access() {
    return {m_data.primaryDomain, m_data.adminType, m_data.adminRange, &m_domainNames, &m_caches};
  }

  bool SwitchView(int node);
  void SelectNode(int node);
  CWnd* GetNodeView(int node) const;
  void ShowNode(int node);
  void RefreshCurrentView();
  bool QuerySaveChanges();
  // Before the window closes: when the shown view has unsaved changes, brings the window to the
  // front and asks as when leaving the view. False: Cancel (or a failed save), it stays open.
  // Once answered it is not asked again until ForgetCloseAnswer.
  bool QuerySaveBeforeClose();
  void ForgetCloseAnswer() { m_closeAnswered = false; }
  void SetAutoRefresh(bool ticked);
  bool ReadPrimaryDomain();
  // The navigation pane's width: the one the user last dragged it to, or wide enough for the
  // labels of the tree's top two levels.
  void FitNavigationPane();
  int NavigationPaneWidth() const { return m_treeSplitter.GetPaneSize(0); }
  CUserSplitter& TreeSplitter() { return m_treeSplitter; }
  CLeftView& GetLeftView() const { return *m_leftView; }
  CCaptionBarView& GetCaptionBarView() const { return *m_captionView; }
  int CurrentNode() const { return m_currentNode; }
  // True while timer 1's tick refreshes the current view (not a load the user started).
  bool InTimerRefresh() const { return m_timerRefresh; }
  const CMultiViewSplitter& ViewSplitter() const { return m_viewSplitter; }
  int ViewId(int node) const { return node >= 0 && node < kViewNodes ? m_viewIds[node] : 0; }
  // The class registered for the node, or null for a placeholder view.
  const NodeViewClass* NodeClass(int node) const;

  void OnTimer(int id) override;
  // Asks about unsaved changes (QuerySaveBeforeClose), then logs out (101) on this frame's own
  // socket, closes it, removes the selector button and this frame's server-list entry.
  bool OnClose() override;

  // ---- connection data, filled by the login
  CBlockSocket m_socket{120, true};
  ConnectionData m_data;
  std::wstring m_serverEntry;  // this frame's entry in the main frame's server list
  // ---- kept for the views
  std::vector<std::wstring> m_domainNames;  // the domains a view last listed (pickers)
  DomainCaches m_caches;                    // per-domain mailboxes, departments, groups
  std::vector<std::wstring> m_weakWords;    // the server's weak-password words

 private:
  CUserSplitter m_treeSplitter;
  CMultiViewSplitter m_viewSplitter;
  std::unique_ptr<CLeftView> m_leftView;
  std::unique_ptr<CCaptionBarView> m_captionView;
  int m_viewIds[kViewNodes] = {};
  std::map<int, NodeViewClass> m_classes;  // the class each node's view was made of
  int m_currentNode = 0;
  bool m_autoRefresh = true;
  bool m_timerRefresh = false;
  bool m_closed = false;
  bool m_closeAnswered = false;
  void SetCaptionFor(int node);
  bool RefreshNode(int node);
  bool IsSettingsNode(int node) const;
  bool IsAutoNode(int node) const;
};

// The views of the child frame's table (the registered nodes, by index): node, form, kind.
struct NodeViewInfo {
  int node;
  int form;
  NodeKind kind;
};
const std::vector<NodeViewInfo>& NodeViewTable();
const NodeViewInfo* FindNodeViewInfo(int node);
