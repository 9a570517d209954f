// Helpers of the COM and Dorvane tests: a temporary folder that holds the test's own
// registry hives and lock folder, and running a program with input and captured output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testproc {

// A fresh folder; the registry hives and the named-mutex locks of this process (and of the
// programs it starts) live in it.
class TempHome {
 public:
  TempHome() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/velmora-com-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    dir_ = mkdtemp(buf.data());
    std::filesystem::create_directories(dir_ + "/registry");
    std::filesystem::create_directories(dir_ + "/user");
    std::filesystem::create_directories(dir_ + "/locks");
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ + "/registry").c_str(), 1);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ + "/user").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ + "/locks").c_str(), 1);
  }
  ~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Starts argv[0] (a path) with extra "NAME=value" environment entries; returns its pid and
// the write end of its standard input (or -1 when input is not wanted).
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int* stdinFd, int stdoutFd = -1, int stderrFd = -1) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& x : env)
      if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
    if (!replaced) envs.push_back(entry);
  }
  for (const auto& x : env) envs.push_back(x);
  std::vector<char*> av, ev;
  std::vector<std::string> args = argv;
  for (auto& a : args) av.push_back(a.data());
  av.push_back(nullptr);
  for (auto& e : envs) ev.push_back(e.data());
  ev.push_back(nullptr);

  int in[2] = {-1, -1};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdinFd) {
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  }
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&fa, stderrFd, 2);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
  posix_spawn_file_actions_destroy(&fa);
  if (stdinFd) {
    close(in[0]);
    if (rc != 0)
      close(in[1]);
    else
      *stdinFd = in[1];
  }
  return rc == 0 ? pid : -1;
}

inline int WaitStatus(pid_t pid) {
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1;
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

// Runs a program to its end, feeding it input and collecting both outputs.
inline Result Run(const std::vector<std::string>& argv, const std::string& input = {},
                  const std::vector<std::string>& env = {}) {
  Result r;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return r;
  int inFd = -1;
  pid_t pid = Spawn(argv, env, &inFd, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return r;
  }
  std::thread writer([&] {
    signal(SIGPIPE, SIG_IGN);
    size_t off = 0;
    while (off < input.size()) {
      ssize_t w = write(inFd, input.data() + off, input.size() - off);
      if (w <= 0) break;
      off += static_cast<size_t>(w);
    }
    close(inFd);
  });
  auto drain = [](int fd, std::string& into) {
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<size_t>(n));
    close(fd);
  };
  std::thread errReader([&] { drain(err[0], r.err); });
  drain(out[0], r.out);
  errReader.join();
  writer.join();
  r.status = WaitStatus(pid);
  return r;
}

}  // namespace testproc
