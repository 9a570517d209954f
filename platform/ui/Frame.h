#pragma once
// Main frames, MDI child frames, menus, tool bars, the status bar, the animation control
// and the application object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

// What a command's update handler may change on its menu item or tool-bar button.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : id_(id) {}
  int Id() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(bool on = true) { checked_ = on; }
  bool Enabled() const { return enabled_; }
  bool Checked() const { return checked_; }

 private:
  int id_;
  bool enabled_ = true;
  bool checked_ = false;
};

class CMDIChildWnd;

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  // Creates the (hidden) main window with menu, accelerators and tool bar of the resource id.
  bool LoadFrame(int resourceId);
  // Replaces the menu bar by menu resource id.
  void SetMenu(int menuId);
  int GetMenuId() const;
  // Text of the first menu item with that id in the current menu (empty when none).
  std::wstring GetMenuItemText(int id) const;
  // Changes the text of every item with that id in menu menuId (0: the current menu).
  void SetMenuItemText(int id, const std::wstring& text, int menuId = 0);
  // The items of the current menu's popup that holds command id, or empty.
  std::vector<int> GetPopupItemsOf(int id) const;
  void OnUpdateCommand(int id, std::function<void(CCmdUI&)> handler);
  // Runs the update handler of a command as the menu does before it opens.
  CCmdUI QueryCommandState(int id);
  // Runs a command as the menu, a tool-bar button or an accelerator would.
  bool SendCommand(int id);
  void SetStatusText(const std::wstring& text);
  std::wstring GetStatusText() const;
  // Tool tips and status prompts come from the command's string "prompt\ntip".
  std::wstring ToolTipOf(int id) const;
  // The row above the tool bar that holds the animation control (created by LoadFrame).
  class CAnimateCtrl& Animation();
  // The window class name under which a second program start finds this window.
  bool RegisterWindowClass(const std::wstring& className);
  // Called before the window closes; false keeps it open.
  virtual bool OnClose() { return true; }
  virtual bool OnCreate() { return true; }
  // The window's icon: a picture file (false when it cannot be loaded; the built-in stays).
  bool SetIconFile(const std::wstring& path);
  // A control bar along the bottom edge, above the status bar: bar becomes a window of that
  // height painted by its OnPaint; its children are placed freely (CreateChildAt).
  bool CreateBottomBar(CWnd& bar, int height);
  bool DispatchCommand(int id) override;
  struct FrameData;
  FrameData& Data() const { return *fd_; }

 private:
  std::unique_ptr<FrameData> fd_;
};

// The Window menu's commands, which the frame answers itself.
inline constexpr int kCmdWindowCascade = 57650, kCmdWindowTile = 57651;

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;
  // The active child frame, or null when none is open.
  CMDIChildWnd* MDIGetActive() const;
  std::vector<CMDIChildWnd*> GetChildren() const;
  void MDIActivate(CMDIChildWnd* child);
  void MDICascade();
  void MDITile();
  // The client area in which the children lie (0, 0, width, height).
  CRect GetMDIClientRect() const;
  // Called when the active child changes (null when the last one closed).
  virtual void OnChildActivated(CMDIChildWnd* child) {}
  bool DispatchCommand(int id) override;

 private:
  friend class CMDIChildWnd;
  void AddChild(CMDIChildWnd* child);
  void RemoveChild(CMDIChildWnd* child);
  void SetActiveChild(CMDIChildWnd* child);
  std::vector<CMDIChildWnd*> children_;
  CMDIChildWnd* active_ = nullptr;
};

class CMDIChildWnd : public CWnd {
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;
  // Creates the child inside the frame with its menu (shown while it is active).
  bool Create(CMDIFrameWnd* frame, int menuId, const std::wstring& title);
  CMDIFrameWnd* GetMDIFrame() const { return frame_; }
  int GetMenuId() const { return menuId_; }
  void MDIActivate();
  // The child's window with its title bar, in the frame's client-area coordinates.
  CRect GetFrameRect() const;
  bool IsChildMinimized() const;
  bool IsChildMaximized() const;
  void RestoreChild();
  // Fills the frame's client area with the child, as its title bar's maximise button does.
  void MaximizeChild();
  // Asks OnClose and, when it agrees, destroys the child. The frame deletes children it
  // owns (AdoptByFrame) once they are closed.
  void SendClose();
  void AdoptByFrame();
  virtual bool OnClose() { return true; }

 private:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* frame_ = nullptr;
  int menuId_ = 0;
  bool adopted_ = false;
  void* sub_ = nullptr;  // the toolkit's sub-window
};

// The logo animation of the frame: a clip file (an animated picture) or the built-in one.
class CAnimateCtrl {
 public:
  virtual ~CAnimateCtrl() = default;
  virtual bool Open(const std::wstring& clipFile) = 0;  // false: the built-in clip stays
  // repeat -1 plays without end; Play(0, 0, 0) shows the first frame and stops.
  virtual void Play(int from, int to, int repeat) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual int FrameCount() const = 0;
};

// The application object: start-up, the message pre-filter, application commands.
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return 0; }
  // Every key and mouse-button message passes here first; true consumes it.
  virtual bool PreTranslateMessage(const MSG& msg) { return false; }
  void OnCommand(int id, std::function<void()> handler);
  bool DispatchCommand(int id);
  void SetMainWnd(CFrameWnd* frame) { main_ = frame; }
  CFrameWnd* GetMainWnd() const { return main_; }
  // Runs the event loop until Quit or the main window closes; the result is the exit code.
  int Run();
  void Quit(int code = 0);
  static CWinApp* Current();

 private:
  CFrameWnd* main_ = nullptr;
  std::vector<std::pair<int, std::function<void()>>> commands_;
};

// Creates the toolkit's application (once per process) with the program's arguments.
void UiInitialize(int argc, char** argv);
// InitInstance, the event loop, ExitInstance, as the class library's entry point runs them.
int AfxWinMain(CWinApp& app, int argc, char** argv);
CFrameWnd* AfxGetMainWnd();
// The full path of the running program.
std::wstring ModuleFileName();
// Finds the window registered under className by a running program and brings it to the
// front; false when no such window answers.
bool ActivateWindowOfClass(const std::wstring& className);
