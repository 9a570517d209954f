/*
 * Builds the window of one server connection, switches between its node views and keeps the shown
 * one current. OnCreateClient makes a view per entry of the node table up front, stacked in one
 * pane, so changing nodes only hides one and shows another. SwitchView and ShowNode set
 * m_currentNode, show that view, set the caption and then call RefreshCurrentView, which loads the
 * data and starts the auto-refresh timer where it applies. The save question, the timer and
 * closing go by m_currentNode, so it has to name the view on screen.
 */
#include "admin/shell/ChildFrame.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/shell/CaptionBar.h"
#include "admin/shell/DocSelector.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/ListColumnPersist.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"

namespace {

// Stands in for a node whose view is not there yet: the caption bar names the node, the pane
// stays empty.
class CPlaceholderView : public CWnd {
 public:
  void OnPaint(CDC& dc) override {
    dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), GetSysColor(COLOR_WINDOW));
  }
};

// Falls back to node 0 rather than to the nearest end: with kViewNodes at 100, both -1 and 100
// give 0.
int Clamp(int node) { return node < 0 || node >= kViewNodes ? 0 : node; }

}  // namespace

const std::vector<NodeViewInfo>& NodeViewTable() {
  static std::vector<NodeViewInfo> views;
  static unsigned built = ~0u;
  // The table is filled again when the generation of the registered nodes has changed. That
  // empties the vector first, so pointers from FindNodeViewInfo must not be kept across a
  // registration.
  if (built != NodeTableGeneration()) {
    built = NodeTableGeneration();
    views.clear();
    for (const auto& [node, e] : RegisteredNodes()) views.push_back({node, e.def.form, e.def.kind});
  }
  return views;
}
const NodeViewInfo* FindNodeViewInfo(int node) {
  for (const auto& v : NodeViewTable())
    if (v.node == node) return &v;
  return nullptr;
}

// ---- the view splitter ---------------------------------------------------------------------

int CMultiViewSplitter::AddView(int row, int col, std::unique_ptr<CWnd> view,
                                const std::function<bool(CWnd&, CWnd&)>& create) {
  int key = row * 65536 + col;
  int previous = ShownView(row, col);
  if (CWnd* old = GetView(previous)) old->ShowWindow(false);
  // On failure no id is used up and the view object dies with its unique_ptr on return; only the
  // earlier view comes back.
  if (!view || !create(*view, Pane(row, col))) {
    if (CWnd* old = GetView(previous)) old->ShowWindow(true);
    return -1;
  }
  int id = nextId_++;
  view->ShowWindow(true);
  views_[id] = Entry{row, col, std::move(view)};
  shown_[key] = id;
  return id;
}

void CMultiViewSplitter::ShowView(int id) {
  auto it = views_.find(id);
  // An id without a live window, such as the 0 kept for a view that could not be made, leaves the
  // pane as it was.
  if (it == views_.end() || !it->second.view || !it->second.view->IsWindow()) return;
  int key = it->second.row * 65536 + it->second.col;
  if (auto s = shown_.find(key); s != shown_.end() && s->second != id)
    if (CWnd* old = GetView(s->second)) old->ShowWindow(false);
  shown_[key] = id;
  it->second.view->ShowWindow(true);
}

CWnd* CMultiViewSplitter::GetView(int id) const {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : it->second.view.get();
}

int CMultiViewSplitter::ShownView(int row, int col) const {
  auto it = shown_.find(row * 65536 + col);
  return it == shown_.end() ? 0 : it->second;
}

// ---- the frame -----------------------------------------------------------------------------

CChildFrame::CChildFrame() = default;

// For a frame destroyed without OnClose: the socket is closed but no log-out is sent. After
// OnClose, m_closed is set and only the timer call remains.
CChildFrame::~CChildFrame() {
  KillTimer(kAutoRefreshTimer);
  if (!m_closed && m_socket.IsOpen()) m_socket.Close();
}

bool CChildFrame::Create(CMDIFrameWnd* frame, int menuId) {
  if (!CMDIChildWnd::Create(frame, menuId, L"Connecting...")) return false;
  SetWindowText(L"Connecting...");
  return OnCreateClient();
}

bool CChildFrame::OnCreateClient() {
  RegisterShellNodeViews();
  if (!m_treeSplitter.CreateStatic(this, 1, 2)) return false;
  m_treeSplitter.SetBarWidth(7);  // room for the sunken edges the bar draws
  m_leftView = std::make_unique<CLeftView>();
  m_leftView->SetFrame(this);
  if (!m_leftView->Create(&m_treeSplitter.Pane(0, 0))) return false;
  if (!m_viewSplitter.CreateStatic(&m_treeSplitter.Pane(0, 1), 2, 1)) return false;
  m_captionView = std::make_unique<CCaptionBarView>();
  if (!m_captionView->Create(&m_viewSplitter.Pane(0, 0))) return false;
  m_viewSplitter.SetFixedPane(0, 32);
  for (const NodeViewInfo& info : NodeViewTable()) {
    std::unique_ptr<CWnd> view;
    std::function<bool(CWnd&, CWnd&)> create;
    // A registered class must create a CFormView, because the casts here and in RefreshNode are
    // unchecked. The copy in m_classes keeps later refresh and apply calls on the class this view
    // was made of.
    if (const NodeViewClass* cls = FindNodeViewClass(info.node)) {
      m_classes[info.node] = *cls;
      view = cls->create();
      create = [](CWnd& v, CWnd& pane) { return static_cast<CFormView&>(v).Create(&pane); };
    } else {
      view = std::make_unique<CPlaceholderView>();
      create = [](CWnd& v, CWnd& pane) { return v.CreateChildIn(&pane, 0); };
    }
    int id = m_viewSplitter.AddView(1, 0, std::move(view), create);
    // Ids follow the order of adding, not the node numbers, so m_viewIds translates. A failed view
    // gets 0 and loses its class; RefreshNode then returns false for it.
    m_viewIds[info.node] = id > 0 ? id : 0;
    if (id <= 0) m_classes.erase(info.node);
  }
  // AddView shows each view it adds, so after the loop the last one is up; this brings node 0 to
  // the front, matching the initial m_currentNode.
  m_viewSplitter.ShowView(m_viewIds[0]);
  m_treeSplitter.SetPaneSize(0, FontScaledWidth(kNavPaneWidth));
  m_treeSplitter.OnBarMoved([this] {
    PersistViewConfigWinApp(kNavPaneSection)
        .SetInt(kNavPaneWidthValue, m_treeSplitter.GetPaneSize(0));
  });
  return true;
}

void CChildFrame::ActivateFrame(int showCommand) {
  if (showCommand == kShowDefault) showCommand = kShowMaximized;
  if (showCommand == kShowMaximized)
    MaximizeChild();
  else if (IsChildMaximized() || IsChildMinimized())
    RestoreChild();
  MDIActivate();
}

void CChildFrame::FitNavigationPane() {
  int width = PersistViewConfigWinApp(kNavPaneSection).GetInt(kNavPaneWidthValue, 0);
  // A stored width is used as it is; the limits hold only for the computed one. Unscaled, an ideal
  // width of 150 becomes 200, 260 stays and 520 becomes 400.
  if (width <= 0 && m_leftView)
    width = std::clamp(m_leftView->IdealWidth(), FontScaledWidth(kNavPaneWidth),
                       FontScaledWidth(kNavPaneMaxWidth));
  if (width > 0) m_treeSplitter.SetPaneSize(0, width);
}

const NodeViewClass* CChildFrame::NodeClass(int node) const {
  auto it = m_classes.find(node);
  return it == m_classes.end() ? nullptr : &it->second;
}

CWnd* CChildFrame::GetNodeView(int node) const {
  if (node < 0 || node >= kViewNodes) return nullptr;
  return m_viewSplitter.GetView(m_viewIds[node]);
}

bool CChildFrame::IsSettingsNode(int node) const {
  const NodeViewInfo* info = FindNodeViewInfo(node);
  return info && info->kind == NodeKind::Settings;
}

bool CChildFrame::IsAutoNode(int node) const {
  const NodeViewInfo* info = FindNodeViewInfo(node);
  return info && info->kind == NodeKind::Auto;
}

void CChildFrame::SetCaptionFor(int node) {
  if (!m_captionView || !m_leftView) return;
  CCaptionBar& bar = m_captionView->GetCaptionBar();
  const NavigationNode* rec = m_leftView->FindNode(node);
  bar.SetCaption(L":: " + (rec ? rec->caption : std::wstring()));
  if (!rec || !bar.SetIcon(rec->image)) bar.SetIconResource(kIconApp);
}

// False means either that the user stays with the unsaved view or that the node is already shown;
// this method then refreshes nothing. QuerySaveChanges has to run before m_currentNode changes,
// since it asks about that node's view.
bool CChildFrame::SwitchView(int node) {
  node = Clamp(node);
  if (!QuerySaveChanges()) return false;
  if (node == m_currentNode) return false;
  m_currentNode = node;
  m_viewSplitter.ShowView(m_viewIds[node]);
  SetCaptionFor(node);
  RefreshCurrentView();
  return true;
}

void CChildFrame::SelectNode(int node) {
  node = Clamp(node);
  if (!m_leftView) return;
  const NavigationNode* rec = m_leftView->FindNode(node);
  if (!rec) return;
  if (m_leftView->Tree().GetSelectedItem() == rec->item)
    RefreshCurrentView();
  else
    m_leftView->Tree().SelectItem(rec->item);
}

// Unlike SwitchView, this asks nothing about unsaved changes and reloads even when the node is
// already shown.
void CChildFrame::ShowNode(int node) {
  node = Clamp(node);
  m_currentNode = node;
  m_viewSplitter.ShowView(m_viewIds[node]);
  if (m_leftView) m_leftView->SetSelection(node);
  SetCaptionFor(node);
  RefreshCurrentView();
}

bool CChildFrame::RefreshNode(int node) {
  CWnd* view = GetNodeView(node);
  const NodeViewClass* cls = NodeClass(node);
  if (!view) return false;
  if (!cls) return true;  // a placeholder has nothing to load
  return cls->refresh(static_cast<CFormView&>(*view));
}

void CChildFrame::RefreshCurrentView() {
  // The old cycle stops before anything else, so a tick meant for the previous node cannot reach
  // the new one. Without a host it stays stopped.
  m_autoRefresh = false;
  KillTimer(kAutoRefreshTimer);
  if (m_data.host.empty()) return;
  int node = m_currentNode;
  bool ok = RefreshNode(node);
  bool autoNode = IsAutoNode(node);
  if (autoNode) {
    CWnd* view = GetNodeView(node);
    // The check box is read after the refresh, so a state set by the load counts. A failed load
    // leaves the timer off even with the box ticked.
    m_autoRefresh =
        view && view->HasItem(kCtlAutoRefresh) && view->IsDlgButtonChecked(kCtlAutoRefresh);
  }
  if (ok && m_autoRefresh && autoNode) SetTimer(kAutoRefreshTimer, kAutoRefreshMs);
}

// True means the caller may leave the view. No gives true without undoing the edits here, Yes
// gives the result of apply (true when the class has none), and other answers count as Cancel.
bool CChildFrame::QuerySaveChanges() {
  if (!IsSettingsNode(m_currentNode)) return true;
  CWnd* view = GetNodeView(m_currentNode);
  if (!IsViewModified(view)) return true;
  switch (AfxMessageBox(kStrSaveChanges, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      // A failed save keeps the user on the view with the edits; the view has said why.
      if (const NodeViewClass* cls = NodeClass(m_currentNode); cls && cls->apply)
        return cls->apply(static_cast<CFormView&>(*view));
      return true;
    case IDNO: return true;
    default: return false;
  }
}

void CChildFrame::SetAutoRefresh(bool ticked) {
  m_autoRefresh = ticked;
  if (ticked)
    SetTimer(kAutoRefreshTimer, kAutoRefreshMs);
  else
    KillTimer(kAutoRefreshTimer);
}

void CChildFrame::OnTimer(int id) {
  if (id != kAutoRefreshTimer) return;
  // The timer is stopped here and set again only after the refresh, so a slow refresh is not
  // overtaken by the next tick. One that takes 4 seconds puts 19 seconds between two starts.
  KillTimer(kAutoRefreshTimer);
  if (!m_autoRefresh) return;
  // A background frame never refreshes: its views would talk through the active frame's
  // connection. It keeps the cycle armed for when it is active again.
  if (ActiveChildFrame() != this) {
    SetTimer(kAutoRefreshTimer, kAutoRefreshMs);
    return;
  }
  // Under an open box or dialog the refresh would change the rows it acts on: wait a cycle.
  if (ModalRunOpen()) {
    SetTimer(kAutoRefreshTimer, kAutoRefreshMs);
    return;
  }
  // Returning here without setting the timer ends the cycle, as a failed refresh does below;
  // RefreshCurrentView or SetAutoRefresh starts it again.
  if (!IsAutoNode(m_currentNode)) return;
  m_timerRefresh = true;
  const bool ok = RefreshNode(m_currentNode);
  m_timerRefresh = false;
  if (ok) SetTimer(kAutoRefreshTimer, kAutoRefreshMs);
}

bool CChildFrame::ReadPrimaryDomain() {
  std::string domain;
  if (GetMainDomain(domain) != 0) {
    ErrorBox(kStrPrimaryDomainFailed);
    return false;
  }
  m_data.primaryDomain = Utf8ToWide(domain);
  return true;
}

// The answer is remembered so that a caller may ask first and close afterwards with one question
// in total, since OnClose comes through here too. With nothing to save, the window is not brought
// forward.
bool CChildFrame::QuerySaveBeforeClose() {
  if (m_closed || m_closeAnswered) return true;
  if (!IsSettingsNode(m_currentNode) || !IsViewModified(GetNodeView(m_currentNode))) return true;
  MDIActivate();  // the question is about this window, and its Apply goes through it
  if (!QuerySaveChanges()) return false;
  m_closeAnswered = true;
  return true;
}

bool CChildFrame::OnClose() {
  if (m_closed) return true;
  if (!QuerySaveBeforeClose()) return false;
  // Set before the log-out, so a second OnClose returns at once and the destructor leaves the
  // socket alone.
  m_closed = true;
  KillTimer(kAutoRefreshTimer);
  if (m_socket.IsOpen()) {
    SendRequest(MakeCommandText(FormatConnectionCode(101)), &m_socket, 120);
    m_socket.Close();
  }
  if (CMainFrame* f = MainFrame()) {
    // The selector button holds a plain pointer to this frame, so it has to go before the frame
    // does.
    f->Selector().RemoveFrameButton(this);
    f->RemoveServerEntryOf(this);
  }
  return true;
}

// ---- the tree splitter's drawing ---------------------------------------------------------

void CUserSplitter::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& r) {
  if (!dc) {
    invalid_.push_back(r);
    Invalidate();
    return;
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE), frame = GetSysColor(COLOR_WINDOWFRAME),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  auto inset = [](CRect x, int by) {
    return CRect{x.left + by, x.top + by, x.right - by, x.bottom - by};
  };
  // Small elements lose their inner parts: a bar 3 pixels wide inset by 2 has width -1 and is
  // skipped, while the 7-pixel bar keeps a sunken strip of 3.
  auto frame3d = [&](const CRect& x, COLORREF tl, COLORREF br) {
    if (x.Width() > 0 && x.Height() > 0)
      dc->Draw3dRect(x.left, x.top, x.Width(), x.Height(), tl, br);
  };
  auto fill = [&](const CRect& x) {
    if (x.Width() > 0 && x.Height() > 0)
      dc->FillSolidRect(x.left, x.top, x.Width(), x.Height(), face);
  };
  switch (type) {
    case splitBox:
      frame3d(r, face, frame);
      frame3d(inset(r, 1), light, shadow);
      fill(inset(r, 2));
      // This edge lies on the outermost pixels of the area just filled, so it must come after the
      // fill.
      frame3d(inset(r, 2), shadow, light);
      break;
    case splitBar:
      fill(r);
      frame3d(inset(r, 2), shadow, light);  // sunken
      break;
    case splitBorder:
      frame3d(r, shadow, light);
      frame3d(inset(r, 1), frame, face);
      break;
    default: fill(r);
  }
}

void CUserSplitter::OnInvertTracker(const CRect& rect) {
  const CRect grown{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
  auto same = [&](const CRect& x) {
    return x.left == grown.left && x.top == grown.top && x.right == grown.right &&
           x.bottom == grown.bottom;
  };
  // XOR: a second inversion at the same place restores what was there
  if (auto it = std::find_if(trackers_.begin(), trackers_.end(), same); it != trackers_.end())
    trackers_.erase(it);
  else
    trackers_.push_back(grown);
  Invalidate();
}

// Makes a checkerboard: even rows start at the left edge, odd rows one pixel further in. The dots
// are plain grey fills, so a line vanishes by leaving trackers_ and the repaint that follows.
void CUserSplitter::DrawTrackers(CDC& dc) const {
  for (const CRect& t : trackers_)
    for (int y = t.top; y < t.bottom; ++y)
      for (int x = t.left + ((y - t.top) & 1); x < t.right; x += 2)
        dc.FillSolidRect(x, y, 1, 1, RGB(0x80, 0x80, 0x80));  // the half-tone dots
}
