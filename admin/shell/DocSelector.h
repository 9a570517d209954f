#pragma once
// The bar at the bottom of the main frame with one button per open child frame, in the
// order they were opened; the active frame's button is drawn pressed, a click on another
// activates its frame. Buttons that no longer fit hide behind a drop button's menu.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Frame.h"

class CDocSelector;

class CSwitcherButton : public CWnd {
 public:
  CSwitcherButton(CDocSelector* bar, CMDIChildWnd* frame, int index);
  bool CreateButton(int x, int y, int width, int height, const std::wstring& caption,
                    const std::wstring& tooltip);
  void MarkActive();
  void MarkInactive();
  CMDIChildWnd* Frame() const { return frame_; }
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  int State() const { return state_; }  // 0 normal, 1 held down, 2 active
  const std::wstring& Caption() const { return caption_; }
  // The caption as the last paint drew it: whole, or cut in the middle when it did not fit.
  const std::wstring& ShownCaption() const { return shown_; }
  void OnPaint(CDC& dc) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;
  void OnTimer(int id) override;
  // Timer 1: the raised hover edge follows the cursor until it leaves the button.
  void HoverTest();
  static constexpr int kHoverTimer = 1;
  bool IsHoverShown() const { return hover_ != 0; }
  bool IsMouseInside() const { return inside_; }

 private:
  CDocSelector* bar_;
  CMDIChildWnd* frame_;
  int index_;
  int state_ = 0;
  bool captured_ = false;
  int noHover_ = 0;
  int hover_ = 0;
  bool inside_ = false;
  std::wstring caption_, shown_;
};

class CMenuButton : public CWnd {
 public:
  explicit CMenuButton(CDocSelector* bar) : bar_(bar) {}
  void OnPaint(CDC& dc) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;
  void OnTimer(int id) override;
  void HoverTest();
  static constexpr int kHoverTimer = 1;
  void SetPressed(bool on) {
    pressed_ = on;
    Invalidate();
  }
  bool IsHoverShown() const { return hover_ != 0; }

 private:
  CDocSelector* bar_;
  bool pressed_ = false;
  int hover_ = 0;
};

class CDocSelector : public CWnd {
 public:
  static constexpr int kMinWidth = 100, kMaxWidth = 180, kSyncTimer = 10;
  CDocSelector();
  ~CDocSelector() override;
  // Inside the main frame's bottom bar; tests may place it in any window instead.
  bool Create(CFrameWnd* frame);
  bool CreateIn(CWnd* parent, int width);
  // 1 when added, 0 when the button window could not be made.
  int AddFrameButton(CMDIChildWnd* frame, int iconId);
  int RemoveFrameButton(CMDIChildWnd* frame);
  void LayoutButtons(int width);
  void RemoveAllButtons();
  // Message 1161: activate the button's frame.
  void ActivateButton(CSwitcherButton* button);
  // Message 20002: the menu of the hidden frames.
  void ShowHiddenMenu();
  // Timer 10: marks the button of the main frame's active child.
  void SyncActive();

  int ButtonCount() const { return int(buttons_.size()); }
  CSwitcherButton& Button(int i) const { return *buttons_[size_t(i)]; }
  int ActiveIndex() const { return active_; }
  int VisibleCount() const { return visible_; }
  int ButtonWidth() const { return width_; }
  // The least and greatest button widths, scaled to the running font.
  int MinButtonWidth() const { return minWidth_; }
  int MaxButtonWidth() const { return maxWidth_; }
  bool IsDropButtonShown() const { return dropShown_; }
  CMenuButton& DropButton() { return drop_; }
  void SetMDIFrame(CMDIFrameWnd* f) { mdi_ = f; }

  void OnPaint(CDC& dc) override;
  void OnSize(int width, int height) override;
  void OnTimer(int id) override;

 private:
  int ClientWidth() const;
  void ShowDropButton(bool show);
  CMenuButton drop_;
  std::vector<std::unique_ptr<CSwitcherButton>> buttons_;
  int minWidth_, maxWidth_;
  int nextX_ = 2, width_, active_ = -1, visible_ = 0;
  bool dropShown_ = false;
  CMDIFrameWnd* mdi_ = nullptr;
};
