/*
 * Joins the child's standard input and output to two pipes, so a test can wait for its reports and
 * decide when it goes on. A positive pid_ means a child that has not been reaped yet; Wait
 * collects it and resets the field, and the destructor kills and collects one that is left.
 */
#pragma once
// Runs the helper program as a child process and talks to it line by line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/platform/sync/ScopedEnvDir.h"

extern char** environ;

class ChildProc {
 public:
  explicit ChildProc(const std::vector<std::string>& args) {
    int in[2], out[2];
    // Close-on-exec leaves the child only the two copies made by dup2. Otherwise it would hold the
    // write end of its own input and not see it end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(HELPER_PATH));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, HELPER_PATH, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops the child's ends, so reading reports the end once the child has exited.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~ChildProc() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
  }
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // The next line from the child, or "" when none comes within timeoutMs (or it ended).
  std::string ReadLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // One read may bring several lines. From "ready\nlocked\n" this returns "ready" and keeps
      // "locked\n" for the next call.
      auto nl = buf_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return {};
      pollfd p{fromChild_, POLLIN, 0};
      // A time-out or an interrupted poll goes back to the deadline check.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char tmp[256];
      ssize_t n = read(fromChild_, tmp, sizeof tmp);
      if (n <= 0) return {};
      buf_.append(tmp, static_cast<std::size_t>(n));
    }
  }
  void WriteLine(const std::string& s) {
    std::string l = s + "\n";
    [[maybe_unused]] ssize_t n = write(toChild_, l.data(), l.size());
  }
  // Does not collect the child; Wait still has to follow.
  void Kill() { kill(pid_, SIGKILL); }
  // Exit status, or -1 when killed by a signal.
  int Wait() {
    if (pid_ <= 0) return -1;
    int st = 0;
    waitpid(pid_, &st, 0);
    // Keeps a later Wait or the destructor from acting on an id the system may have reused.
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buf_;
};
