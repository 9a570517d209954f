/*
 * Draws and runs the bar with one button per added child window, and the arrow button that lists
 * those for which there is no room. Frames are added and removed here; a click goes through
 * ActivateButton to the window, while a 100 ms timer calls SyncActive to pick up activations made
 * elsewhere. The button list, active_, width_, nextX_ and visible_ belong together: buttons from
 * visible_ on are taken to be the hidden ones, and a change to the list has to bring the others up
 * to date.
 */
#include "admin/shell/DocSelector.h"

#include <algorithm>

// ---- switcher button -----------------------------------------------------------------------

CSwitcherButton::CSwitcherButton(CDocSelector* bar, CMDIChildWnd* frame, int index)
    : bar_(bar), frame_(frame), index_(index) {}

bool CSwitcherButton::CreateButton(int x, int y, int width, int height, const std::wstring& caption,
                                   const std::wstring& tooltip) {
  caption_ = caption;
  if (!CreateChildAt(bar_, x, y, width, height)) return false;
  SetWindowText(caption);
  SetToolTip(tooltip);
  return true;
}

void CSwitcherButton::MarkActive() {
  captured_ = false;
  state_ = 2;
  noHover_ = 1;
  Invalidate();
}
void CSwitcherButton::MarkInactive() {
  captured_ = false;
  noHover_ = 0;
  state_ = 0;
  Invalidate();
}

void CSwitcherButton::OnLButtonDown(unsigned, int, int) {
  // State 0 is idle, 1 held down by the mouse and 2 the active window's button. The active one
  // stays in 2, but hovering is barred on it as well.
  if (state_ != 2) {
    state_ = 1;
    captured_ = true;
    Invalidate();
  }
  noHover_ = 1;
}
void CSwitcherButton::OnLButtonUp(unsigned, int, int) {
  if (state_ == 1) {
    state_ = 2;
    bar_->ActivateButton(this);
  }
  captured_ = false;
  Invalidate();
}

void CSwitcherButton::OnMouseMove(unsigned, int x, int y) {
  // The hover edge is dropped by polling: moves start the timer, and HoverTest stops it once the
  // cursor has left or hovering is barred by a press.
  SetTimer(kHoverTimer, 100);
  HoverTest();
  if (captured_) {
    CRect r = GetClientRect();
    bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    if (inside != inside_) {
      inside_ = inside;
      Invalidate();
    }
  }
}

void CSwitcherButton::OnTimer(int id) {
  if (id == kHoverTimer) HoverTest();
}

void CSwitcherButton::HoverTest() {
  if (!noHover_ && IsCursorOver()) {
    if (!hover_) {
      hover_ = 1;
      Invalidate();
    }
    return;
  }
  KillTimer(kHoverTimer);
  if (hover_) {
    hover_ = 0;
    Invalidate();
  }
}

void CSwitcherButton::OnPaint(CDC& dc) {
  int w = dc.Width(), h = dc.Height();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(0, 0, w, h, face);
  dc.Draw3dRect(0, 0, 2, h, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  int left = 3, top = 0, iconTop = h / 2 - 8;
  if (state_ != 0) {
    dc.FillSolidRect(left, 0, w - left, h, state_ == 2 ? GetSysColor(COLOR_3DLIGHT) : face);
    dc.Draw3dRect(left, 0, w - left, h, GetSysColor(COLOR_3DDKSHADOW),
                  GetSysColor(COLOR_BTNHIGHLIGHT));
    // A pressed or active button shifts its content down one pixel: at height 20 the icon goes
    // from 2 to 3.
    top = 1;
    iconTop = h / 2 - 7;
  }
  if (!caption_.empty()) {
    dc.SelectFont(L"Tahoma", 8);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // The text starts after the separator and the icon, at 25, and leaves 2 at the right: a button
    // 150 wide has 123 for it.
    int tx = left + 2 + 20, ty = top + 2, tw = std::max(0, w - tx - 2);
    // cut at the end; the tooltip holds the whole title
    shown_ = dc.ElideText(caption_, tw, DT_END_ELLIPSIS);
    dc.DrawText(tx, ty, tw, std::max(0, h - ty - 2), shown_, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  dc.DrawStdIcon(StdIcon::Server, left + 4, iconTop, 16);
  // the hover edge: raised, on the area right of the separator
  if (hover_ && !noHover_)
    dc.Draw3dRect(left, 0, w - left, h, GetSysColor(COLOR_BTNHIGHLIGHT),
                  GetSysColor(COLOR_BTNSHADOW));
}

// ---- drop button ---------------------------------------------------------------------------

void CMenuButton::OnPaint(CDC& dc) {
  int w = dc.Width(), h = dc.Height();
  dc.FillSolidRect(0, 0, w, h, GetSysColor(COLOR_BTNFACE));
  if (pressed_)
    dc.Draw3dRect(0, 0, w, h, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (hover_)
    dc.Draw3dRect(0, 0, w, h, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  // the 9 x 6 arrow, one pixel further when pressed
  int x = pressed_ ? 2 : 1, y = pressed_ ? 3 : 2;
  x += (w - 11) / 2;
  y += (h - 8) / 2;
  dc.SetPen(GetSysColor(COLOR_BTNTEXT));
  // Row r spans 9 - 2r pixels: 9, 7, 5, 3 and 1, which narrows to the downward tip.
  for (int row = 0; row < 5; ++row) {
    dc.MoveTo(x + row, y + row);
    dc.LineTo(x + 9 - row, y + row);
  }
}
void CMenuButton::OnLButtonDown(unsigned, int, int) { SetPressed(true); }
void CMenuButton::OnMouseMove(unsigned, int, int) {
  SetTimer(kHoverTimer, 50);
  HoverTest();
}
void CMenuButton::OnTimer(int id) {
  if (id == kHoverTimer) HoverTest();
}
void CMenuButton::HoverTest() {
  if (IsCursorOver()) {
    if (!hover_) {
      hover_ = 1;
      Invalidate();
    }
    return;
  }
  KillTimer(kHoverTimer);
  if (hover_) {
    hover_ = 0;
    Invalidate();
  }
}
void CMenuButton::OnLButtonUp(unsigned, int, int) {
  SetPressed(false);
  bar_->ShowHiddenMenu();
}

// ---- the bar -------------------------------------------------------------------------------

// The widths are the original's for its 8-point font; a title shows as much as it did there.
CDocSelector::CDocSelector()
    : drop_(this),
      minWidth_(FontScaledWidth(kMinWidth)),
      maxWidth_(FontScaledWidth(kMaxWidth)),
      width_(maxWidth_) {}
CDocSelector::~CDocSelector() {
  KillTimer(kSyncTimer);
  RemoveAllButtons();
}

bool CDocSelector::Create(CFrameWnd* frame) {
  if (!frame || !frame->CreateBottomBar(*this, 26)) return false;
  mdi_ = dynamic_cast<CMDIFrameWnd*>(frame);
  drop_.CreateChildAt(this, 0, 3, 13, 20);
  ShowDropButton(false);
  SetTimer(kSyncTimer, 100);
  SyncActive();
  return true;
}

bool CDocSelector::CreateIn(CWnd* parent, int width) {
  if (!CreateChildAt(parent, 0, 0, width, 26)) return false;
  drop_.CreateChildAt(this, width - 15, 3, 13, 22);
  ShowDropButton(false);
  SetTimer(kSyncTimer, 100);
  SyncActive();
  return true;
}

int CDocSelector::ClientWidth() const { return GetClientRect().Width(); }

void CDocSelector::ShowDropButton(bool show) {
  dropShown_ = show;
  if (drop_.IsWindow()) drop_.ShowWindow(show);
}

void CDocSelector::LayoutButtons(int w) {
  // A width outside the limits moves no button and only switches the arrow button, so width_ stays
  // within minWidth_ and maxWidth_.
  if (w > maxWidth_) {
    ShowDropButton(false);
    return;
  }
  if (w < minWidth_) {
    ShowDropButton(true);
    return;
  }
  width_ = w;
  nextX_ = 2;
  visible_ = 0;
  bool hidden = false;
  int limit = ClientWidth() - 12;
  for (auto& b : buttons_) {
    if (hidden) {
      b->ShowWindow(false);
      continue;
    }
    b->MoveWindow(nextX_, 3, w, 20);
    nextX_ += w + 1;
    b->ShowWindow(true);
    // nextX_ is already past the button just placed. With 400 pixels and w at 120 the limit is 388
    // and the positions run 123, 244, 365, 486: the fourth button is hidden again, as are those
    // after it, and visible_ ends at 3.
    if (nextX_ > limit) {
      b->ShowWindow(false);
      hidden = true;
      ShowDropButton(true);
      continue;
    }
    ++visible_;
  }
  Invalidate();
  if (!hidden) ShowDropButton(false);
}

int CDocSelector::AddFrameButton(CMDIChildWnd* frame, int iconId) {
  if (!frame) return 0;
  std::wstring title = frame->GetWindowText();
  int n = int(buttons_.size());
  // The width a button would have if the bar were shared evenly, one pixel going to the gap: 612
  // pixels and four buttons already there give 600 / 5 - 1 = 119.
  bool visible = (ClientWidth() - 12) / (n + 1) - 1 > minWidth_;
  if (visible)
    ++visible_;
  else
    ShowDropButton(true);
  auto b = std::make_unique<CSwitcherButton>(this, frame, n);
  if (!b->CreateButton(nextX_, 3, width_, 20, title, title)) return 0;
  if (!visible) b->ShowWindow(false);
  int right = nextX_ + width_;
  buttons_.push_back(std::move(b));
  nextX_ += width_ + 1;
  if (ClientWidth() < right)
    LayoutButtons((ClientWidth() - 12) / int(buttons_.size()) - 1);
  else
    ShowDropButton(false);
  // The new button takes the active mark at once, without waiting for the next SyncActive.
  if (active_ >= 0 && active_ < int(buttons_.size())) buttons_[size_t(active_)]->MarkInactive();
  active_ = int(buttons_.size()) - 1;
  buttons_.back()->MarkActive();
  return 1;
}

int CDocSelector::RemoveFrameButton(CMDIChildWnd* frame) {
  auto it = std::find_if(buttons_.begin(), buttons_.end(),
                         [&](const auto& b) { return b->Frame() == frame; });
  if (it == buttons_.end()) return 0;
  int index = int(it - buttons_.begin());
  // active_ is a position in the list, so it moves with the removal: if 3 is active and 1 goes, it
  // becomes 2. The stored indices are renumbered below for the same reason, as ActivateButton
  // copies one into active_.
  if (active_ == index)
    active_ = -1;
  else if (active_ > index)
    --active_;
  (*it)->DestroyWindow();
  buttons_.erase(it);
  for (size_t i = size_t(index); i < buttons_.size(); ++i) buttons_[i]->SetIndex(int(i));
  nextX_ -= width_ + 1;
  if (!buttons_.empty() && width_ < maxWidth_) {
    // The remaining buttons may only grow here: width_ is left alone unless an even share of the
    // bar is larger.
    int w = std::min(maxWidth_, (ClientWidth() - 12) / int(buttons_.size()) - 1);
    if (w > width_) width_ = w;
  }
  LayoutButtons(width_);
  return 1;
}

void CDocSelector::RemoveAllButtons() {
  buttons_.clear();
  nextX_ = 0;
  width_ = maxWidth_;
  active_ = -1;
  visible_ = 0;
}

void CDocSelector::ActivateButton(CSwitcherButton* b) {
  if (!b) return;
  // SyncActive is kept from running halfway through the switch, when the MDI frame and the button
  // marks may disagree.
  KillTimer(kSyncTimer);
  CMDIChildWnd* f = b->Frame();
  if (f && f->IsChildMinimized()) f->RestoreChild();
  if (f && mdi_)
    mdi_->MDIActivate(f);
  else if (f)
    f->MDIActivate();
  if (active_ >= 0 && active_ < int(buttons_.size()) && buttons_[size_t(active_)].get() != b)
    buttons_[size_t(active_)]->MarkInactive();
  active_ = b->Index();
  b->MarkActive();
  SetTimer(kSyncTimer, 100);
}

void CDocSelector::ShowHiddenMenu() {
  drop_.SetPressed(true);
  std::vector<MenuItemDef> items;
  // Menu ids are the list position plus 1, because 0 stands for no choice: with visible_ at 3 of
  // five buttons the ids are 4 and 5.
  for (int i = visible_; i < int(buttons_.size()); ++i)
    items.push_back({i + 1, buttons_[size_t(i)]->Caption(), {}, i == active_ ? kMenuChecked : 0u});
  CRect r = drop_.GetWindowRect();
  int chosen = TrackPopupMenu(items, this, r.right, r.top);
  if (chosen > 0 && chosen <= int(buttons_.size()) && chosen - 1 != active_)
    ActivateButton(buttons_[size_t(chosen - 1)].get());
  drop_.SetPressed(false);
}

void CDocSelector::SyncActive() {
  CMDIChildWnd* active = nullptr;
  if (mdi_) active = mdi_->MDIGetActive();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    CSwitcherButton& b = *buttons_[i];
    if (!b.Frame()) break;
    // Only buttons whose mark is out of step are touched, so a tick with nothing changed repaints
    // nothing.
    if (b.Frame() == active && b.State() != 2) {
      b.MarkActive();
      active_ = int(i);
    } else if (b.Frame() != active && b.State() == 2) {
      b.MarkInactive();
    }
  }
}

void CDocSelector::OnTimer(int id) {
  if (id == kSyncTimer) SyncActive();
}

void CDocSelector::OnPaint(CDC& dc) {
  dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), GetSysColor(COLOR_BTNFACE));
  dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
  dc.MoveTo(0, 0);
  dc.LineTo(dc.Width(), 0);
  dc.SetPen(GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.MoveTo(0, 1);
  dc.LineTo(dc.Width(), 1);
}

void CDocSelector::OnSize(int width, int height) {
  if (drop_.IsWindow()) drop_.MoveWindow(width - 15, 3, 13, std::max(1, height - 1 - 3));
  int n = int(buttons_.size());
  if (n == 0) return;
  // The 14 pixels are the 2 before the first button and the 12 kept for the arrow button, and n is
  // one gap per button. A width of 614 with four buttons gives 149 before clamping: 2 + 4 * 150 =
  // 602, exactly the limit in LayoutButtons.
  int w = std::clamp((width - n - 14) / n, minWidth_, maxWidth_);
  // buttons hidden while the bar was narrower come back once they fit
  if (w != width_ || visible_ < n) LayoutButtons(w);
}
