/*
 * Runs a program to completion under one deadline and hands back its exit status and captured
 * output, and offers a scripted double that starts nothing. The real runner checks the request,
 * builds pipes, environment and process group, spawns, then drains both pipes until they close and
 * finally reaps the child. Running out of time in either phase leads to the same kill-and-reap
 * path. The double records each call and picks its answer from two rule lists before falling back
 * to a default.
 */
#include "platform/system/CommandRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

CommandResult NotStarted(std::string why) {
  CommandResult r;
  r.errors = std::move(why);
  return r;
}

// The environment of the child: ours, with the locale forced to "C".
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    // Inherited locale settings are left out rather than overridden later, because a variable
    // listed twice is usually looked up by its first entry.
    if (std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LANG=", 5) == 0 ||
        std::strncmp(*e, "LANGUAGE=", 9) == 0)
      continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  env.emplace_back("LANG=C");
  return env;
}

// The result points into the strings of texts, so that vector must outlive it and stay unchanged;
// the closing null is how posix_spawn finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  p.reserve(texts.size() + 1);
  for (auto& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// A negative pid addresses the process group, which Run makes equal to the child's pid, so
// descendants that stayed in the group die too.
void KillGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

}  // namespace

bool IsGuardedProgram(const std::string& path) {
  const std::string name = BaseName(path);
  return name == "ufw" || name == "nft" || name == "systemctl";
}

CommandResult ProcessRunner::Run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds timeout) {
  // posix_spawn does not search PATH, so a bare name would be taken relative to the current
  // folder.
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
    return NotStarted("the program must be given with an absolute path");
  if (IsGuardedProgram(argv[0]) && std::getenv(kTestRunMarker))
    return NotStarted("refused while " + std::string(kTestRunMarker) + " is set: " + argv[0]);

  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the pipe ends out of the new program; the copies that dup2 places on 1 and
  // 2 lack the flag and stay open.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return NotStarted(std::strerror(errno));
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    // Saved first, since close may overwrite errno.
    int e = errno;
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return NotStarted(std::strerror(e));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own, so a time-out also ends what the program started; default
  // signal handling, since this process ignores SIGPIPE.
  sigset_t none, defaults;
  // A signal mask survives exec, so the child gets an empty one instead of whatever this thread
  // has blocked.
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args(argv);
  std::vector<std::string> env = ChildEnvironment();
  auto argp = Pointers(args);
  auto envp = Pointers(env);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return NotStarted(argv[0] + ": " + std::strerror(rc));
  }

  CommandResult result;
  result.started = true;
  // One deadline covers both reading the output and waiting for the exit; the steady clock keeps
  // it unaffected by changes of the system time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto remainingMs = [&] {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return std::max<long long>(0, left.count());
  };

  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.errors};
  int open = 2;
  char buffer[8192];
  // End of file comes only when every holder of a write end has closed it, so a descendant that
  // keeps the output open holds this loop until the deadline.
  while (open > 0 && !result.timedOut) {
    long long left = remainingMs();
    if (left == 0) {
      result.timedOut = true;
      break;
    }
    // Waits at most a second per round, which also keeps a long time-out within poll's int; the
    // next round works out the remaining time again.
    int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.timedOut = true;  // cannot watch it any more: end it
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        std::string& sink = *sinks[i];
        // Past the limit the data is still read but dropped, so the program never blocks on a full
        // pipe. With 100 bytes of room and 8192 read, 100 are kept.
        size_t room = kOutputLimit - std::min(kOutputLimit, sink.size());
        sink.append(buffer, std::min<size_t>(room, static_cast<size_t>(got)));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so a finished stream no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);

  int status = 0;
  bool reaped = false;
  if (!result.timedOut) {
    // Output is closed; give the program the rest of its time to exit.
    for (;;) {
      // waitpid has no time limit of its own, so it is polled with short sleeps against the
      // deadline.
      pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        reaped = true;
        break;
      }
      if (w < 0 && errno != EINTR) break;  // someone else reaped it: its status is unknown
      if (remainingMs() == 0) {
        result.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (result.timedOut) {
    KillGroup(pid);
    // After SIGKILL a blocking wait is enough, and it leaves no zombie behind; output read so far
    // stays in the result.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitStatus = -1;
    return result;
  }
  result.exitStatus = reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string FakeCommandRunner::Call::Line() const {
  std::string line;
  for (const auto& a : argv) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

void FakeCommandRunner::On(std::vector<std::string> prefix, Answer answer) {
  standing_.push_back({std::move(prefix), std::move(answer)});
}

void FakeCommandRunner::Once(std::vector<std::string> prefix, Answer answer) {
  once_.push_back({std::move(prefix), std::move(answer)});
}

// The prefix is compared argument by argument, not as text; an empty prefix matches every call.
bool FakeCommandRunner::Matches(const Rule& rule, const std::vector<std::string>& argv) {
  if (rule.prefix.size() > argv.size()) return false;
  return std::equal(rule.prefix.begin(), rule.prefix.end(), argv.begin());
}

CommandResult FakeCommandRunner::Run(const std::vector<std::string>& argv,
                                     std::chrono::milliseconds timeout) {
  calls_.push_back({argv, timeout});
  // The answer is a copy, so it outlives the erasing of its one-shot rule.
  Answer answer = fallback_;
  auto once =
      std::find_if(once_.begin(), once_.end(), [&](const Rule& r) { return Matches(r, argv); });
  if (once != once_.end()) {
    answer = once->answer;
    once_.erase(once);
  } else {
    // Searching backwards lets a later rule override an earlier one, however specific: a rule for
    // {"/bin/a"} added after one for {"/bin/a", "x"} answers both calls.
    auto standing = std::find_if(standing_.rbegin(), standing_.rend(),
                                 [&](const Rule& r) { return Matches(r, argv); });
    if (standing != standing_.rend()) answer = standing->answer;
  }
  CommandResult r;
  if (answer.notStarted) {
    r.errors = answer.errors;
    return r;
  }
  r.started = true;
  r.output = answer.output;
  r.errors = answer.errors;
  // Mirrors a real time-out: started, with output, but exitStatus stays -1.
  if (answer.hang) {
    r.timedOut = true;
    return r;
  }
  r.exitStatus = answer.exitStatus;
  return r;
}

std::vector<std::string> FakeCommandRunner::CallLines() const {
  std::vector<std::string> lines;
  for (const auto& c : calls_) lines.push_back(c.Line());
  return lines;
}

}  // namespace platform
