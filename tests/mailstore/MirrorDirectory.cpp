#include "tests/mailstore/MirrorDirectory.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

bool Answers(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  close(fd);
  return ok;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string RunCapture(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string MirrorDirectory::Entry(const std::string& dn) {
  return RunCapture("LDAPNOINIT=1 ldapsearch -x -LLL -o ldif-wrap=no -H " + ldap_.Url() + " -D " +
                    ShellQuote(ldap_.RootDn()) + " -w " + ShellQuote(ldap_.RootPassword()) +
                    " -s base -b " + ShellQuote(dn) + " 2>/dev/null");
}

bool MirrorDirectory::Binds(const std::string& dn, const std::string& password) {
  int status = -1;
  RunCapture("LDAPNOINIT=1 ldapwhoami -x -H " + ldap_.Url() + " -D " + ShellQuote(dn) + " -w " +
                 ShellQuote(password) + " >/dev/null 2>&1",
             &status);
  return status == 0;
}

bool MirrorDirectory::Start() {
  if (!ldap_.Start()) {
    error_ = ldap_.LastError();
    return false;
  }
  const std::string dir = ldap_.Folder();
  // Stop the fixture's process (its parent, this process, reaps it in the fixture's Stop).
  pid_t first = static_cast<pid_t>(std::atol(ReadAll(dir + "/slapd.pid").c_str()));
  if (first <= 0) {
    error_ = "no slapd.pid";
    return false;
  }
  kill(first, SIGTERM);
  for (int i = 0; i < 200 && Answers(ldap_.Port()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // slapd closes the database

  std::string conf = ReadAll(dir + "/slapd.conf");
  const std::string schema = std::string(VELMORA_MIRROR_SCHEMA);
  const std::string anchor = "include /etc/ldap/schema/inetorgperson.schema\n";
  size_t at = conf.find(anchor);
  if (at == std::string::npos) {
    error_ = "unexpected slapd.conf";
    return false;
  }
  conf.insert(at + anchor.size(), "include " + schema + "\n");
  std::ofstream(dir + "/slapd.conf", std::ios::trunc) << conf;

  const std::string p = std::to_string(ldap_.Port()), t = std::to_string(ldap_.TlsPort());
  std::string urls = "ldap://127.0.0.1:" + p + "/ ldap://127.0.0.2:" + p +
                     "/ ldaps://127.0.0.1:" + t + "/ ldaps://127.0.0.2:" + t + "/";
  std::vector<std::string> args = {"/usr/sbin/slapd",  "-d", "0", "-h", urls, "-f",
                                   dir + "/slapd.conf"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = dir + "/slapd-mirror.log";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    pid_ = -1;
    error_ = "cannot restart slapd";
    return false;
  }
  for (int i = 0; i < 400; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    if (Answers(ldap_.Port())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "slapd with the extra schema did not come up:\n" + ReadAll(log);
  return false;
}

void MirrorDirectory::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ldap_.Stop();
}
