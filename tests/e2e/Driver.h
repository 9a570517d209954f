// The end-to-end driver's tools: input posted through the program's event loop, looks at the
// windows on the program's thread, waits with deadlines.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CChildFrame;

namespace e2e {

void Say(const std::string& line);

// On the program's thread only:
QWidget* Modal();      // the active modal window (a dialog or a message box), or null
CChildFrame* Frame();  // the active connection's frame, or null
QWidget* ViewWidget(int node);
QWidget* FindControl(QWidget* root, int id);  // a visible one first
// Input, posted to be delivered by the program's loop: a click (or double click) at a point of
// a widget goes to the deepest widget there; keys go to the widget given.
void PostMouse(QWidget* w, QPoint at, bool dbl);
// One mouse event to the widget itself (the pointer over a window's own title bar, say).
void PostMouseEvent(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons held);
void PostKeyTo(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text);
void OnUiVoid(const std::function<void()>& fn);
template <class F>
auto OnUi(F fn) -> decltype(fn()) {
  decltype(fn()) r{};
  OnUiVoid([&] { r = fn(); });
  return r;
}

class Script {
 public:
  Script();
  std::string port, user, password, server, shots;

  // Message boxes seen since the last clear: their texts. Each is closed by a key press:
  // the key boxAnswer gives for its text (Qt::Key_Y / Key_N press that button), else Return.
  std::vector<std::string> boxes;
  std::function<int(const std::string&)> boxAnswer;
  // The script's last input when it ends the program (Exit): posted after DONE, after which the
  // script looks at nothing more and the program ends by itself.
  std::function<void()> afterDone;

  // Waits until ready() holds (asked on the program's thread), closing boxes meanwhile.
  bool WaitFor(const std::function<bool()>& ready, int seconds, const std::string& what);
  // Waits until no message box is open and the program is done with the last action: no
  // request under way, and with no window up, back in its own loop (an answered box's
  // handler has ended, its request sent and answered).
  bool Settle(int seconds = 30);
  bool HandleBoxes();
  // Lets every event posted so far be delivered, and waits out a request under way.
  void Flush();

  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
  // Replaces the focused field's text by typing: select all, erase, one key per character.
  void Type(const std::string& text);
  bool ClickControl(QWidget* root, int id, bool dbl = false);
  bool ClickIn(const std::function<QWidget*()>& root, int id, bool dbl = false);
  bool TypeInto(const std::function<QWidget*()>& root, int id, const std::string& text);
  void Shot(const std::string& name);

 private:
  void BeforeInput(bool wait);
  QPointer<QWidget> answered_;
};

// The Connect dialog when it is the window in front (on the program's thread).
QWidget* LoginDialog();
// Logs in through the Connect dialog once it is open (at start, or after Connect > Connect...):
// the demo on 127.0.0.1 at s.port, the account given; true once a connection's frame is up.
bool Login(Script& s, const std::string& user, const std::string& password);

// The script itself (Script.cpp); its result is printed with DONE.
int RunScript(Script& s);

}  // namespace e2e
