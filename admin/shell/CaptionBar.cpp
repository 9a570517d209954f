/*
 * Paints the caption strip above a pane and fills the category pages, which list the children of
 * one tree branch as icons. CCaptionBarView hosts the strip and stretches it to the pane's size. A
 * category page copies its branch from the frame's left view on Refresh, and a double click sends
 * the chosen node back to that frame. RegisterShellNodeViews ties each category page to its place
 * in the tree, its form and its access rule.
 */
#include "admin/shell/CaptionBar.h"

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

CCaptionBar::CCaptionBar() { UpdateColours(); }

// The width of 1 is only a start; CCaptionBarView::OnSize gives the bar its real size.
bool CCaptionBar::Create(CWnd* parent) { return CreateChildAt(parent, 0, 0, 1, 50); }

// The colours are copies taken at this moment, so a change of the system colours shows only after
// another call.
void CCaptionBar::UpdateColours() {
  m_frame = GetSysColor(COLOR_BTNFACE);
  m_background = GetSysColor(COLOR_BTNSHADOW);
  m_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_shadowColour = GetSysColor(COLOR_3DDKSHADOW);
  Invalidate();
}

void CCaptionBar::SetCaption(const std::wstring& text) {
  caption_ = text;
  SetWindowText(text);
  Invalidate();
}

bool CCaptionBar::SetIcon(int stripIndex, bool large) {
  const ImageStripDef* s = FindImageStrip(kNodeStrip);
  // The strip image and the resource icon exclude each other: each setter clears the other's mark.
  // An index outside the strip leaves the bar with neither and returns false.
  resourceIcon_ = false;
  if (!s || stripIndex < 0 || stripIndex >= s->count) {
    icon_ = -1;
    return false;
  }
  icon_ = stripIndex;
  m_iconWidth = m_iconHeight = large ? 32 : 16;
  if (m_autoHeight) AdjustHeight();
  Invalidate();
  return true;
}

bool CCaptionBar::SetIconResource(int resourceId, bool large) {
  icon_ = -1;
  resourceIcon_ = true;
  m_iconWidth = m_iconHeight = large ? 32 : 16;
  if (m_autoHeight) AdjustHeight();
  Invalidate();
  return true;
}

int CCaptionBar::AdjustHeight() {
  // the font's character height is 16 pixels; 1.7 times its line height, or 1.5 times the icon
  int textHeight = std::min(int(19 * 1.7), m_maxHeight);
  // A 32-pixel icon asks for 48 and a 16-pixel one for 24, against 32 for the text (19 * 1.7 =
  // 32.3, cut off). The larger wins, so the result is 48 or 32 unless m_maxHeight is lower.
  int iconHeight = std::min(int(m_iconHeight * 1.5), m_maxHeight);
  return std::max(textHeight, iconHeight);
}

CCaptionBar::Geometry CCaptionBar::Layout(int width, int height) const {
  Geometry g;
  // The 2 pixels on each side are the frame that OnPaint leaves visible. At width 400 with a right
  // margin of 4 and a 32-pixel icon, the text ends at 362 and the icon covers 364 to 396; at
  // height 50 the icon starts at 9.
  g.text = {2 + m_leftMargin, 2, width - 2 - m_rightMargin - m_iconWidth, height - 2};
  // A bar narrower than its margins and icon, such as the 1-pixel one just created, would give a
  // negative width; the text gets zero width instead.
  if (g.text.right < g.text.left) g.text.right = g.text.left;
  g.iconX = g.text.right + 2;
  g.iconY = height / 2 - m_iconHeight / 2;
  return g;
}

void CCaptionBar::OnPaint(CDC& dc) {
  int w = dc.Width(), h = dc.Height();
  dc.FillSolidRect(0, 0, w, h, m_frame);
  dc.FillSolidRect(2, 2, w - 4, h - 4, m_background);
  Geometry g = Layout(w, h);
  dc.SelectFont(L"Arial", 12, true);  // 16 pixels
  const unsigned fmt = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  // The shadow is drawn first so that the caption, offset from it, lies on top.
  if (m_shadow == 1) {
    dc.SetTextColor(m_shadowColour);
    dc.DrawText(g.text.left + m_shadowX, g.text.top + m_shadowY, g.text.Width(), g.text.Height(),
                caption_, fmt);
  }
  dc.SetTextColor(m_text);
  dc.DrawText(g.text.left, g.text.top, g.text.Width(), g.text.Height(), caption_, fmt);
  if (icon_ >= 0)
    dc.DrawStripImage(kNodeStrip, icon_, g.iconX, g.iconY);
  else if (resourceIcon_)
    dc.DrawStdIcon(StdIcon::Server, g.iconX, g.iconY, m_iconWidth);
}

bool CCaptionBarView::Create(CWnd* pane) {
  if (!CreateChildIn(pane, 0)) return false;
  return bar_.Create(this);
}
void CCaptionBarView::OnPaint(CDC& dc) {
  dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), GetSysColor(COLOR_APPWORKSPACE));
}
void CCaptionBarView::OnSize(int width, int height) {
  // The view is created before its bar, so a size that arrives in between must find no window to
  // move.
  if (bar_.IsWindow()) {
    bar_.MoveWindow(0, 0, width, height);
    bar_.Invalidate();
  }
}

// ---- category views ------------------------------------------------------------------------

CCategoryView::CCategoryView(int form, int listId, unsigned branchCaption)
    : CFormView(form), list_(*this, listId), branch_(branchCaption) {}

void CCategoryView::OnInitialUpdate() {
  // The test keeps a repeated call from adding a second column.
  if (list_.GetColumnCount() == 0) list_.InsertColumn(0, L"", LVCFMT_LEFT, 260);
  list_.ShowHeader(false);
  list_.SetIconListMode();
  if (singleSelection_) list_.SetSingleSelection(true);
  list_.SetImageStrip(kNodeStrip);
  list_.OnDblClick([this](int row) { OnItemDblClick(row); });
}

bool CCategoryView::Refresh() {
  list_.DeleteAllItems();
  // shown_ runs parallel to the rows: row i displays shown_[i], and OnItemDblClick relies on that.
  // Sorting the list or adding rows elsewhere would open the wrong node. Without any frame both
  // stay empty.
  shown_.clear();
  CChildFrame* f = FrameOfWindow(this);
  if (!f) f = ActiveChildFrame();
  if (f) shown_ = f->GetLeftView().GetChildNodes(branch_);
  for (size_t i = 0; i < shown_.size(); ++i) {
    int row = list_.InsertItem(int(i), shown_[i]->caption);
    list_.SetItemImage(row, shown_[i]->image);
  }
  return true;
}

void CCategoryView::OnItemDblClick(int index) {
  // A double click that names no row, or one past the last refresh, is ignored.
  if (index < 0 || size_t(index) >= shown_.size()) return;
  CChildFrame* f = FrameOfWindow(this);
  if (!f) f = ActiveChildFrame();
  // The row number counts only within this branch, so the node's own nodeIndex is what selects it
  // in the tree.
  if (f) f->SelectNode(shown_[size_t(index)]->nodeIndex);
}

// Each entry gives the node, its caption, its parent, its form, its kind and its access rule; the
// template argument names the view class. Mail Gateway and Advanced name System Setup as parent,
// the others System Info.
void RegisterShellNodeViews() {
  using K = NodeKind;
  using D = DomainAdmins;
  RegisterNode<CSystemSetupView>({kNodeSystemSetup,
                                  kStrNodeSystemSetup,
                                  kNodeSystemInfo,
                                  kFormCategorySystem,
                                  K::Category,
                                  {.domain = D::All, .family = L"sys_"}});
  // no administrator but the super administrator sees these two: their children hang under
  // System Setup for the others
  RegisterNode<CMailGatewayView>({kNodeMailGateway,
                                  kStrNodeMailGateway,
                                  kNodeSystemSetup,
                                  kFormCategoryGateway,
                                  K::Category,
                                  {}});
  RegisterNode<CAdvanceSetupView>(
      {kNodeAdvanced, kStrNodeAdvanced, kNodeSystemSetup, kFormCategoryAdvanced, K::Category, {}});
  RegisterNode<CAntiSpamView>({kNodeAntiSpam,
                               kStrNodeAntiSpam,
                               kNodeSystemInfo,
                               kFormCategoryAntiSpam,
                               K::Category,
                               {.family = L"spam_"}});
  RegisterNode<CDomainSetView>({kNodeDomainSettings,
                                kStrNodeDomainSettings,
                                kNodeSystemInfo,
                                kFormCategoryDomains,
                                K::Category,
                                {.domain = D::All, .family = L"dom_"}});
  RegisterNode<CUserGroupView>({kNodeUsersGroups,
                                kStrNodeUsersAndGroups,
                                kNodeSystemInfo,
                                kFormCategoryUsers,
                                K::Category,
                                {.domain = D::All, .family = L"usr_"}});
  RegisterNode<CSystemStatusView>({kNodeSystemStatus,
                                   kStrNodeSystemStatus,
                                   kNodeSystemInfo,
                                   kFormCategoryStatus,
                                   K::Category,
                                   {.family = L"stat_"}});
  // Unlike the entries above, this rule is filled by position, so reordering the fields of its
  // type would change what these three values mean.
  RegisterNode<CSystemLogView>({kNodeSystemLogs,
                                kStrNodeSystemLogs,
                                kNodeSystemInfo,
                                kFormCategoryLogs,
                                K::Category,
                                {L"log_log", D::None, L"log_"}});
}
