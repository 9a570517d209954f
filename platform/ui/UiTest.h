#pragma once
// The layer's test seams. While a UiTestScope lives, every message box is recorded and
// answered from a queue, every modal run is handed to the queued handler instead of being
// shown, shell opens and the clipboard are recorded, file dialogs take queued answers,
// timers are kept for the test to fire, and the wait cursor is counted.
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Wnd.h"

struct MessageBoxRecord {
  std::wstring caption;
  std::wstring text;
  int stringId = 0;  // 0 when the text was not taken from the string table
  unsigned flags = 0;
  int answer = 0;
  unsigned icon() const { return flags & MB_ICONMASK; }
  unsigned buttons() const { return flags & MB_TYPEMASK; }
};

struct ModalRecord {
  int templateId = 0;
  std::string className;
  std::wstring caption;
  int result = 0;
  bool handled = false;  // false: no handler was queued (or it was for another class)
};

struct BalloonRecord {
  const CWnd* wnd;
  int controlId;
  std::wstring title;
  std::wstring text;
  int stringId = 0;  // 0 when the text was not taken from the string table
};

struct TimerRecord {
  CWnd* wnd;
  int id;
  unsigned milliseconds;
};

// What is wrong with a window's layout at its present size (a window not yet shown is shown
// offscreen at its default size first): controls smaller than their minimum size (clipped text),
// sibling controls that overlap and controls that reach outside their parent. Empty when tidy.
std::vector<std::wstring> LayoutProblems(CWnd& wnd);
// The available area of the screen the window opens on (its owner's; the primary screen
// without a window), as the layer sizes and places it.
CRect AvailableScreenArea(const CWnd* wnd = nullptr);
// The window's outer rectangle on the screen, its title bar included.
CRect GetFrameRect(const CWnd& wnd);

// Called at the end of a UiTestScope for each expectation that never held. The layer's own
// definition prints it; the test executables define one that fails the running test.
void ReportUnmetUiExpectation(const std::string& what);

class UiTestScope {
 public:
  UiTestScope();
  ~UiTestScope();
  UiTestScope(const UiTestScope&) = delete;
  UiTestScope& operator=(const UiTestScope&) = delete;
  static UiTestScope* Current();

  // Message boxes: answers are used in order; without one the first button is pressed.
  void AnswerNext(int button) { answers_.push_back(button); }
  const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }
  // Runs while each box is open (before it is answered), as a timer tick could.
  std::function<void(const MessageBoxRecord&)> whileBoxOpen;
  int RecordBox(MessageBoxRecord box);

  // Modal runs: each DoModal takes the next handler. The handler gets the initialised
  // dialog, sets its controls and presses its buttons (ClickItem(IDOK)); a dialog still
  // open when the handler returns ends with IDCANCEL. A handler still queued when the scope
  // ends, and a typed one that met a dialog of another class, are unmet expectations: the
  // scope's end reports them (ReportUnmetUiExpectation), so a test whose dialog never came
  // fails.
  void OnModal(std::function<void(CDialog&)> handler) {
    modals_.push_back({std::move(handler), "a dialog"});
  }
  template <class T>
  void OnModal(std::function<void(T&)> handler) {
    modals_.push_back({[handler](CDialog& d) {
                         if (auto* t = dynamic_cast<T*>(&d))
                           handler(*t);
                         else
                           UiTestScope::Current()->mismatched_ = true;
                       },
                       typeid(T).name()});
  }
  // The unmet expectations so far, taken out so that the scope's end does not report them
  // (for a test of this seam itself).
  std::vector<std::string> TakeUnmetExpectations();
  const std::vector<ModalRecord>& Modals() const { return modalRuns_; }
  bool PendingModalHandlers() const { return !modals_.empty(); }
  int RunModal(CDialog& dialog);

  // Pop-up menus: the items of each one shown; answers are the chosen ids in order (none
  // queued: cancelled).
  std::vector<std::vector<MenuItemDef>> menus;
  std::vector<std::pair<int, int>> menuPoints;  // where each one opened, on the screen
  std::deque<int> menuAnswers;

  // Shell: opened targets, clipboard, file dialogs.
  std::vector<std::wstring> opened;
  bool openSucceeds = true;
  std::wstring clipboard;
  std::string clipboardUtf8;  // what SetClipboardUtf8 put there (clipboard is then emptied)
  std::deque<std::optional<std::wstring>> fileAnswers;  // empty queue: cancelled
  std::function<void()> whileFileDialogOpen;            // runs while each file dialog is open

  // Balloon tips, in the order shown.
  std::vector<BalloonRecord> balloons;

  // The mouse cursor, in screen coordinates: moved by SendMouseMove and MoveCursorTo, and
  // away from every window by MoveCursorAway. IsCursorOver reads it.
  void MoveCursorTo(CWnd& wnd, int x, int y);
  void MoveCursorAway() { cursorSet_ = false; }
  bool CursorAt(int& x, int& y) const {
    x = cursorX_, y = cursorY_;
    return cursorSet_;
  }

  // Timers.
  const std::vector<TimerRecord>& Timers() const { return timers_; }
  bool HasTimer(const CWnd* wnd, int id, unsigned* milliseconds = nullptr) const;
  // Fires the timer as the toolkit would; false when it is not set.
  bool FireTimer(CWnd* wnd, int id);
  void SetTimer(CWnd* wnd, int id, unsigned milliseconds);
  void KillTimer(const CWnd* wnd, int id);
  void ForgetWindow(const CWnd* wnd);

  // Wait cursor.
  int waitCursorDepth = 0;
  int waitCursorShown = 0;

  // Input through the toolkit (so filters and handlers see real events).
  static void SendKeyPress(CWnd& target);
  // A key as written in accelerator tables ("Ctrl+Tab", "Ctrl+Shift+PgUp", "Right"), sent to
  // control itemId of the target, or to the target's focus widget when itemId is 0, with the
  // text the window system gives it ("Backspace" "\b", "Ctrl+A" "\x01", "End" none).
  static void SendKeys(CWnd& target, const std::wstring& keys, int itemId = 0);
  // The same key where the window system delivers it: the focus widget of the active window.
  static void SendKeysToActiveWindow(const std::wstring& keys);
  // The sort mark the header of list listId draws, read from its picture: 1 an up mark,
  // -1 a down mark, 0 none; column, when given, gets the column that shows it.
  static int SortMarkShown(CWnd& owner, int listId, int* column = nullptr);
  // Characters typed one after the other (key presses that carry their text) into the
  // target's focus widget.
  static void TypeText(CWnd& target, const std::wstring& text);
  // A move to (5, 5) of the target, or to (x, y), which may lie outside it.
  static void SendMouseMove(CWnd& target);
  static void SendMouseMoveTo(CWnd& target, int x, int y);
  static void SendMousePress(CWnd& target, int x, int y);
  // A press of that button (MK_LBUTTON, MK_RBUTTON) at (x, y) of control itemId of target (of
  // target itself when 0); the cursor moves there.
  static void SendButtonPress(CWnd& target, int itemId, int x, int y, unsigned button);
  static void SendDoubleClick(CWnd& target, int x, int y, unsigned mkFlags);

 private:
  UiTestScope* previous_;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> boxes_;
  struct QueuedModal {
    std::function<void(CDialog&)> handler;
    std::string expected;  // the class the handler was written for
  };
  std::deque<QueuedModal> modals_;
  std::vector<std::string> unmet_;
  std::vector<ModalRecord> modalRuns_;
  std::vector<TimerRecord> timers_;
  bool mismatched_ = false;
  bool cursorSet_ = false;
  int cursorX_ = 0, cursorY_ = 0;
};
