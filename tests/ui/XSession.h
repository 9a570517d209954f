// An X display of a test's own with a window manager on it: Xvfb on a display number it picks
// itself (and names through -displayfd), openbox on it with the system's own settings, both
// stopped when the session ends. Also what a test reads of a window there.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xtest {

// The names of the atoms an ATOM-list property of a window holds (empty without one).
inline std::vector<std::string> AtomNames(xcb_connection_t* c, xcb_window_t w, const char* prop) {
  std::vector<std::string> out;
  xcb_intern_atom_reply_t* a =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(prop)), prop), nullptr);
  if (!a || a->atom == XCB_ATOM_NONE) {
    std::free(a);
    return out;
  }
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, a->atom, XCB_ATOM_ATOM, 0, 64), nullptr);
  std::free(a);
  if (r && r->type == XCB_ATOM_ATOM) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
      xcb_get_atom_name_reply_t* n =
          xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
      if (n) out.emplace_back(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
      std::free(n);
    }
  }
  std::free(r);
  return out;
}

// What the window manager lets the user do with a window, as it says in
// _NET_WM_ALLOWED_ACTIONS: the buttons it offers on the title bar.
struct Allowed {
  bool known = false, close = false, minimize = false, maximize = false, resize = false;
};
inline Allowed AllowedActions(xcb_connection_t* c, xcb_window_t w) {
  Allowed a;
  for (const std::string& n : AtomNames(c, w, "_NET_WM_ALLOWED_ACTIONS")) {
    a.known = true;
    a.close = a.close || n == "_NET_WM_ACTION_CLOSE";
    a.minimize = a.minimize || n == "_NET_WM_ACTION_MINIMIZE";
    a.resize = a.resize || n == "_NET_WM_ACTION_RESIZE";
    a.maximize =
        a.maximize || n == "_NET_WM_ACTION_MAXIMIZE_HORZ" || n == "_NET_WM_ACTION_MAXIMIZE_VERT";
  }
  return a;
}

inline bool WindowManagerUp(const std::string& display) {
  int screenNo = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screenNo);
  bool up = false;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (a && a->atom != XCB_ATOM_NONE) {
      xcb_get_property_reply_t* r = xcb_get_property_reply(
          c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      up = r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4;
      std::free(r);
    }
    std::free(a);
  }
  xcb_disconnect(c);
  return up;
}

class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession() { Stop(); }

  // Xvfb at width x height and openbox on it; false (with why) when either does not come up
  // within its time.
  bool Start(int width, int height, std::string* why) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "no pipe");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    xvfb_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                   "-dpi", "96", "-nolisten", "tcp", "-noreset"},
                  {}, fds[0]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (xvfb_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
      return Fail(why, "Xvfb (package xvfb) did not name its display");
    display_ = ":" + number.substr(0, number.find('\n'));
    // the system's own openbox settings, not those of whoever runs the test
    config_ = std::filesystem::temp_directory_path() / ("velmora-openbox-" + display_.substr(1));
    std::filesystem::create_directories(config_);
    wm_ = Spawn({"/usr/bin/openbox", "--sm-disable"},
                {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + config_.string(),
                 "XDG_CACHE_HOME=" + config_.string()},
                -1);
    const auto wmEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wm_ > 0 && !WindowManagerUp(display_)) {
      if (std::chrono::steady_clock::now() > wmEnd || waitpid(wm_, nullptr, WNOHANG) == wm_) {
        wm_ = -1;
        return Fail(why, "openbox (package openbox) did not come up on " + display_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return wm_ > 0 || Fail(why, "openbox (package openbox) could not be started");
  }

  const std::string& Display() const { return display_; }

  // The display and the window manager stopped for a moment (at most maxPauseUs each) and let
  // run (at most maxRunUs), time and again while the object lives: both lag behind the
  // program as on a busy machine, each at its own moments.
  class Stutter {
   public:
    Stutter(XSession& s, int maxPauseUs, int maxRunUs) {
      for (pid_t pid : {s.wm_, s.xvfb_})
        if (pid > 0)
          threads_.emplace_back([this, pid, maxPauseUs, maxRunUs, seed = unsigned(pid)]() mutable {
            while (!stop_) {
              seed = seed * 1103515245u + 12345u;
              kill(pid, SIGSTOP);
              std::this_thread::sleep_for(std::chrono::microseconds((seed >> 8) % unsigned(maxPauseUs)));
              kill(pid, SIGCONT);
              seed = seed * 1103515245u + 12345u;
              std::this_thread::sleep_for(std::chrono::microseconds((seed >> 8) % unsigned(maxRunUs)));
            }
          });
    }
    Stutter(const Stutter&) = delete;
    Stutter& operator=(const Stutter&) = delete;
    ~Stutter() {
      stop_ = true;
      for (std::thread& t : threads_) t.join();
    }

   private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
  };

  void Stop() {
    for (pid_t* pid : {&wm_, &xvfb_}) {
      if (*pid <= 0) continue;
      kill(*pid, SIGCONT);
      kill(*pid, SIGTERM);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (waitpid(*pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
          kill(*pid, SIGKILL);
          waitpid(*pid, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      *pid = -1;
    }
    std::error_code ec;
    if (!config_.empty()) std::filesystem::remove_all(config_, ec);
    config_.clear();
  }

 private:
  static bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
  }
  // A child with its output on /dev/null and the extra environment given; closeFd is closed
  // in the child.
  static pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& env,
                     int closeFd) {
    std::vector<std::string> envs = env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& x : env)
        replaced = replaced || entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1);
      if (!replaced) envs.push_back(entry);
    }
    std::vector<char*> av, ev;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    for (auto& e : envs) ev.push_back(e.data());
    ev.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&fa, closeFd);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
  }

  pid_t xvfb_ = -1, wm_ = -1;
  std::string display_;
  std::filesystem::path config_;
};

}  // namespace xtest
