// The admin-demo-server program run as a child process, its output collected.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

inline std::string ProgramPath() {
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/tests/support/demo/admin-demo-server";
}

struct Child {
  pid_t pid = -1;
  int out = -1;  // stdout and stderr
  std::string seen;

  // input goes to standard input through a pipe; with inputFd >= 0 that descriptor (a
  // terminal, say) is standard input instead.
  bool Start(const std::vector<std::string>& args, const std::string& input = {},
             int inputFd = -1) {
    int outPipe[2], inPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(inPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inputFd >= 0 ? inputFd : inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, inPipe[1]);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    std::vector<std::string> all{ProgramPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(inPipe[0]);
    close(outPipe[1]);
    if (!input.empty()) (void)!write(inPipe[1], input.data(), input.size());
    close(inPipe[1]);
    out = outPipe[0];
    return rc == 0;
  }
  // Reads output until it holds the text or the program ends; false on time-out or end.
  bool WaitFor(const std::string& text, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  int Wait() {
    if (pid <= 0) return -1;
    WaitFor("\x01", 60);  // drains the output up to the end
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A second Stop (or one before Start) signals nothing: kill(-1) would reach every process
  // the user may signal.
  int Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    return Wait();
  }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }
};

// Starts the server on a free port of the folder; the port it listens on, 0 on failure.
inline unsigned StartServer(Child& c, const std::string& folder,
                            const std::string& address = "127.0.0.1",
                            const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{"--data", folder, "--address", address, "--port", "0"};
  args.insert(args.end(), more.begin(), more.end());
  if (!c.Start(args) || !c.WaitFor("certificate SHA-256 ") || !c.WaitFor("\n", 5)) return 0;
  const size_t at = c.seen.find(" port ");
  return at == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(c.seen.substr(at + 6)));
}
