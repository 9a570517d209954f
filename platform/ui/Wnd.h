#pragma once
// Windows, dialogs, form views and painting of the user-interface layer.
//
// A window's child controls are reached by their numeric id. Dialogs and form views are
// built from a template of the resource table (Ui.h); command, change and selection
// handlers are bound per id; timers go through the layer so tests can fire them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

class CWnd;
class QWidget;

// Key and button state of mouse messages, and the messages the application filter sees.
enum : unsigned {
  MK_LBUTTON = 0x1,
  MK_RBUTTON = 0x2,
  MK_SHIFT = 0x4,
  MK_CONTROL = 0x8,
  MK_MBUTTON = 0x10
};
enum : unsigned {
  WM_KEYDOWN = 0x100,
  WM_CHAR = 0x102,
  WM_SYSKEYDOWN = 0x104,
  WM_MOUSEMOVE = 0x200,
  WM_LBUTTONDOWN = 0x201,
  WM_LBUTTONDBLCLK = 0x203,
  WM_RBUTTONDOWN = 0x204,
  WM_MBUTTONDOWN = 0x207,
  WM_NCLBUTTONDOWN = 0xA1,
  WM_NCRBUTTONDOWN = 0xA4,
  WM_NCMBUTTONDOWN = 0xA7
};
struct MSG {
  unsigned message = 0;
  unsigned wParam = 0;  // key code or MK_ flags
  CWnd* target = nullptr;
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// DT_PATH_ELLIPSIS cuts text that does not fit in its middle, keeping both ends.
enum : unsigned {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000
};

// Painting on a window, a control or an image.
class CDC {
 public:
  struct Impl;
  explicit CDC(Impl* impl) : impl_(impl) {}
  int Width() const;
  int Height() const;
  void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
  void FillGradient(int x, int y, int w, int h, COLORREF top, COLORREF bottom);
  void SetPen(COLORREF colour, int width = 1);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void FrameRect(int x, int y, int w, int h);  // outline with the pen
  void Ellipse(int x, int y, int w, int h, COLORREF fill);
  void Arc(int x, int y, int w, int h, int startDegrees, int spanDegrees, int penWidth,
           COLORREF colour);
  void SetTextColor(COLORREF colour);
  void SelectFont(const std::wstring& face, int points, bool bold = false);
  void TextOut(int x, int y, const std::wstring& text);
  void DrawText(int x, int y, int w, int h, const std::wstring& text, unsigned format);
  int GetTextWidth(const std::wstring& text) const;
  int GetTextHeight() const;
  // Draws a picture file scaled into the rectangle; false when it cannot be loaded.
  bool DrawImageFile(int x, int y, int w, int h, const std::wstring& path);
  // Draws cell `index` of an image strip at its own size; false when there is no such cell.
  bool DrawStripImage(int stripId, int index, int x, int y);
  void DrawStdIcon(StdIcon icon, int x, int y, int size);
  // 3-D edges: raised (light top-left, dark bottom-right) or sunken, the pen's width 1.
  void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
  // Text that does not fit into width ends in "..." (what DT_END_ELLIPSIS draws), or with
  // DT_PATH_ELLIPSIS has it in the middle.
  std::wstring ElideText(const std::wstring& text, int width,
                         unsigned format = DT_END_ELLIPSIS) const;

 private:
  Impl* impl_;
};

// System colours in the class library's numbering, from the toolkit's palette.
enum : int {
  COLOR_WINDOWFRAME = 6,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8
};
COLORREF GetSysColor(int index);

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // True while the window exists.
  bool IsWindow() const;
  void DestroyWindow();
  CWnd* GetParent() const { return parent_; }

  void SetWindowText(const std::wstring& text);
  std::wstring GetWindowText() const;
  void ShowWindow(bool show);
  // After ShowWindow changed whether the window is shown.
  virtual void OnShowWindow(bool show) {}
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void Invalidate();
  void UpdateWindow();
  void CenterWindow();
  void SetWindowSize(int width, int height);
  CRect GetClientRect() const;
  // Shows the window restored, raises it and makes it the active window.
  void BringToFront();
  bool IsMinimized() const;
  void ShowMinimized();
  void ShowMaximized();
  // Saves what the window shows as a PNG file.
  bool SaveImage(const std::wstring& pngPath);
  // The window's icon (large and small), drawn by paint into a square CDC of each size.
  void SetIconPainter(std::function<void(CDC&)> paint);
  bool HasIcon() const;

  // ---- child controls by id
  bool HasItem(int id) const;
  void SetDlgItemText(int id, const std::wstring& text);
  std::wstring GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, unsigned value);
  unsigned GetDlgItemInt(int id, bool* ok = nullptr) const;
  void CheckDlgButton(int id, bool checked);
  bool IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkedId);
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  // False when the control was hidden (whether or not its window is on screen).
  bool IsItemVisible(int id) const;
  // The typing limit: typing and pasting stop there; a text set by the program is kept whole.
  void SetItemLimitText(int id, int chars);
  int GetItemLimitText(int id) const;  // 0 when the control has none
  void SetItemFocus(int id);
  // The control that has the focus in this window, or that gets it when the window is shown;
  // IDC_STATIC when none of its controls does.
  int GetFocusItem() const;
  // The control's rectangle in this window's client coordinates.
  CRect GetItemRect(int id) const;
  // Pictures: a picture file (false when it cannot be loaded) or an owner painter.
  bool SetItemImageFile(int id, const std::wstring& path);
  void SetItemPainter(int id, std::function<void(CDC&)> paint);
  void SetItemTextColor(int id, COLORREF colour);
  // The text shown while the mouse rests on a control (a string id or a text; empty removes
  // it). The window form is for windows made with CreateChildAt and friends.
  void SetItemToolTip(int id, const std::wstring& text);
  void SetItemToolTip(int id, int stringId) { SetItemToolTip(id, LoadStringRes(stringId)); }
  std::wstring GetItemToolTip(int id) const;
  void SetToolTip(const std::wstring& text);
  std::wstring GetToolTip() const;
  // A balloon tip pointing at a control with an optional title, gone after a few seconds or
  // the next click (what a copy to the clipboard confirms itself with).
  void ShowItemBalloonTip(int id, const std::wstring& title, const std::wstring& text);
  void ShowItemBalloonTip(int id, const std::wstring& title, int stringId);
  // Edits: selects characters start to end (-1: to the end) and scrolls the caret into view;
  // the selected text.
  void SelectItemText(int id, int start = 0, int end = -1);
  std::wstring GetItemSelectedText(int id) const;
  // Edits: whether typing changes the text (the text can still be selected and copied).
  void SetItemReadOnly(int id, bool readOnly);
  bool IsItemReadOnly(int id) const;
  // Single-line edits: typed characters shown as dots (masked) or as they are.
  void SetItemPasswordMode(int id, bool masked);
  bool IsItemPasswordMode(int id) const;
  // Combo and list boxes. Indexes are 0-based; -1 is "none".
  int ComboAddString(int id, const std::wstring& text);
  void ComboResetContent(int id);
  int ComboGetCount(int id) const;
  std::wstring ComboGetText(int id, int index) const;
  int ComboGetCurSel(int id) const;
  void ComboSetCurSel(int id, int index);
  // Tab controls take the same calls: an added string is a tab with an empty page (filled by
  // CreateChildInTab), the selection is the shown tab.
  // First item that begins with prefix, ignoring case; -1 when none.
  int ComboFindString(int id, const std::wstring& prefix) const;
  // List boxes with a multiple selection (kMultiSelect): the selected entries, ascending;
  // selecting or clearing one; removing one (false when there is no such entry).
  std::vector<int> ListGetSelItems(int id) const;
  void ListSetSel(int id, int index, bool selected = true);
  bool ListDeleteString(int id, int index);
  // Combo and list boxes: the first entry equal to the whole text, ignoring case; -1 when
  // none. Inserting at a position (-1 or past the end: at the end) and handing back where
  // the entry went (a sorted list box keeps its order).
  int ComboFindStringExact(int id, const std::wstring& text) const;
  int ComboInsertString(int id, int index, const std::wstring& text);
  // Multi-line edits: the number of lines shown (wrapped lines count), the first line in
  // view, and scrolling by lines (negative: up).
  int GetItemLineCount(int id) const;
  int GetItemFirstVisibleLine(int id) const;
  void LineScrollItem(int id, int lines);
  // Progress bars.
  void SetItemRange(int id, int low, int high);
  void SetItemPos(int id, int pos);
  int GetItemPos(int id) const;

  // ---- handlers
  void OnCommand(int id, std::function<void()> handler);
  void OnChange(int id, std::function<void()> handler);     // edit text changed
  void OnSelChange(int id, std::function<void()> handler);  // combo or list selection
  void OnLinkClick(int id, std::function<void(const std::wstring& href)> handler);
  // Single-line edits: the focus arrived (true) or left (false).
  void OnFocusChange(int id, std::function<void(bool gained)> handler);
  // Runs the handler of a command id; false when none handles it.
  virtual bool DispatchCommand(int id);
  // Key presses and mouse-button presses for this window or any window inside it go to the
  // filter before the control they are for (the class library's PreTranslateMessage); true
  // consumes them. Filters of inner windows run first. The filter of a window inside a dialog
  // does not see Escape, which cancels the dialog.
  void SetMessageFilter(std::function<bool(const MSG& msg)> filter);

  // ---- what a user does, for tests and scripted use: runs the same handlers
  void ClickItem(int id);  // button press; check box toggle; radio select; picture click
  // The focus arriving at (true) or leaving (false) an edit, as a click or Tab moves it.
  void MoveItemFocus(int id, bool gained);
  void SelectComboItem(int id, int index);  // a choice in a combo or list box
  void TypeItemText(int id, const std::wstring& text);  // replaces the text, runs OnChange
  // Typed characters of an edit control for which refuse answers true are swallowed (text
  // that is pasted or set by the program is not filtered). refuse is asked about printable
  // characters only: editing keys, selection, the clipboard, Enter, Escape, Tab and every
  // key with Ctrl reach the control untouched, whatever text the window system gives them.
  void SetItemCharFilter(int id, std::function<bool(wchar_t)> refuse);
  // One key press through the toolkit as the window system delivers it: a control character
  // is its key with the key's text (L'\b' Backspace, 0x7F Delete, 0x01 Ctrl+A, L'\r' Enter).
  void TypeItemChar(int id, wchar_t ch);
  // A key (virtual-key code: 0x1B Escape, 0x0D Return ...) pressed while the control has the
  // focus; what the control leaves goes on to its window, as typed keys do.
  void PressItemKey(int id, unsigned virtualKey);
  // Escape (0x1B) and Return (0x0D) pressed inside this window and left by its control are
  // dropped when swallow answers true for the key, so they reach no enclosing dialog; but a
  // window inside a dialog (a page) leaves Escape to cancel the dialog, as it does its window
  // filters (SetMessageFilter).
  void SetKeySwallow(std::function<bool(unsigned virtualKey)> swallow);
  void ClickLink(int id);  // the control's first link

  // ---- timers (a test scope fires them itself)
  void SetTimer(int id, unsigned milliseconds);
  void KillTimer(int id);
  virtual void OnTimer(int id) {}

  // ---- own painting and input (windows made with CreatePopup or SubclassDlgItem)
  virtual void OnPaint(CDC& dc) {}
  virtual void OnLButtonDblClk(unsigned flags, int x, int y) {}
  virtual void OnLButtonDown(unsigned flags, int x, int y) {}
  virtual void OnLButtonUp(unsigned flags, int x, int y) {}
  virtual void OnMouseMove(unsigned flags, int x, int y) {}
  virtual void OnSize(int width, int height) {}
  // The system colours changed (the toolkit's palette).
  virtual void OnSysColorChange() {}
  // Whether the mouse cursor is over this window now (hover effects poll it from a timer).
  bool IsCursorOver() const;

  // A frameless popup window of that size, owned by owner, painted by OnPaint.
  bool CreatePopup(int width, int height, CWnd* owner);
  // This window takes the place and size of control id of parent, painted by OnPaint.
  bool SubclassDlgItem(int id, CWnd* parent);
  // A plain child window inside parent's Placeholder control id (or parent itself when id is 0).
  bool CreateChildIn(CWnd* parent, int id = 0);
  // A plain child window on page index of parent's tab control tabId.
  bool CreateChildInTab(CWnd* parent, int tabId, int index);
  // A plain child window placed freely at that rectangle of parent (no layout).
  bool CreateChildAt(CWnd* parent, int x, int y, int width, int height);
  void MoveWindow(int x, int y, int width, int height);
  // The window's rectangle in its parent's client coordinates.
  CRect GetWindowRect() const;

  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }

 protected:
  // Builds the controls of a template into this window (which must exist). The template's
  // width is the window's least, or for a page the width it takes where there is room.
  enum class TemplateWidth { Least, Liked };
  void BuildControls(const DialogDef& def, TemplateWidth width = TemplateWidth::Least);
  std::unique_ptr<Impl> impl_;
  CWnd* parent_ = nullptr;

 private:
  bool CreateChildInHost(CWnd* parent, QWidget* host);
};

// Whether Ctrl is held: with the key or button press being filtered, else now.
bool IsCtrlKeyDown();
// The mouse cursor in wnd's client coordinates.
void GetCursorPos(const CWnd& wnd, int& x, int& y);

// System-menu commands the layer handles itself (the class library's numbers).
enum : unsigned { SC_CLOSE = 0xF060 };

class CDialog : public CWnd {
 public:
  explicit CDialog(int templateId, CWnd* parent = nullptr);
  ~CDialog() override;
  int TemplateId() const { return templateId_; }
  // Runs the dialog modally; the result is the value given to EndDialog.
  virtual int DoModal();
  // Builds the dialog and runs OnInitDialog without showing it (rendering, modeless use).
  bool Create(CWnd* parent = nullptr);
  void EndDialog(int result);
  bool IsEnded() const { return ended_; }
  int Result() const { return result_; }
  bool DispatchCommand(int id) override;

  // The stand-in of the window's system menu: a context menu of the dialog (right click on
  // its background, or Alt+Space) holding "Close" and the items appended here; the chosen
  // command goes to OnSysCommand.
  void AppendSystemMenu(const MenuItemDef& item);  // id 0 and no text: a separator
  std::vector<MenuItemDef> SystemMenu() const;
  // Opens the menu at that point of the dialog; false when it was cancelled.
  bool ShowSystemMenu(int x = 0, int y = 0);
  // SC_CLOSE cancels the dialog; other commands are ignored.
  virtual void OnSysCommand(unsigned command);

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // Builds the window: the template's controls, or an empty frame for template 0.
  virtual bool BuildWindow(CWnd* parent);

 private:
  friend struct DialogRunner;
  int templateId_;
  bool ended_ = false;
  int result_ = IDCANCEL;
  bool inModal_ = false;
  std::vector<MenuItemDef> systemMenu_;
};

// A form built from a template inside a parent window (a view of a frame).
class CFormView : public CWnd {
 public:
  explicit CFormView(int templateId) : templateId_(templateId) {}
  int TemplateId() const { return templateId_; }
  bool Create(CWnd* parent, int placeholderId = 0);
  virtual void OnInitialUpdate() {}

 private:
  int templateId_;
};
