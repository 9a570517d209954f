/*
 * Gives RADIUS tests two kinds of server on loopback. FreeRadiusServer picks a port, writes a
 * configuration into a temporary folder, starts the real program and waits until its log says it
 * is ready. ScriptedRadiusResponder runs one thread that turns each packet into a Request and
 * hands it to the test's script, which can build an answer with BuildReply and send it from the
 * port that was asked or from another. Stopping ends the child process or the thread first and
 * releases folder or sockets afterwards.
 */
#include "tests/support/radius/RadiusServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/radius/Radius.h"
#include "tests/support/process/ChildProcess.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A file that does not exist reads as empty text. Start relies on this while the server has not
// yet made its log.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A value inside double quotes of the FreeRADIUS configuration and users file.
std::string Quoted(const std::string& s) {
  // Quotes and backslashes get a backslash in front, so a"b becomes "a\"b" and cannot end the
  // value early.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Port 0 lets the system choose, and the number it chose comes back through actual when that is
// not null. The caller owns the returned descriptor; -1 means failure, with nothing left open.
int BoundUdp(int port, int* actual, bool ipv6 = false) {
  int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage ss{};
  socklen_t len;
  if (ipv6) {
    auto* sa = reinterpret_cast<sockaddr_in6*>(&ss);
    sa->sin6_family = AF_INET6;
    sa->sin6_port = htons(static_cast<uint16_t>(port));
    sa->sin6_addr = in6addr_loopback;
    len = sizeof *sa;
  } else {
    auto* sa = reinterpret_cast<sockaddr_in*>(&ss);
    sa->sin_family = AF_INET;
    sa->sin_port = htons(static_cast<uint16_t>(port));
    sa->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *sa;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) {
    close(fd);
    return -1;
  }
  getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  if (actual)
    *actual = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  return fd;
}

}  // namespace

// The port is free only at the moment of the test, since the socket is closed again and another
// process may take it. Start makes up for that by trying again. 0 means none was found.
int FreeLoopbackUdpPort() {
  int port = 0;
  int fd = BoundUdp(0, &port);
  if (fd < 0) return 0;
  close(fd);
  return port;
}

// --- FreeRadiusServer ----------------------------------------------------------------------

FreeRadiusServer::~FreeRadiusServer() { Stop(); }

// port_ must be set before the call, as it is written into the configuration.
bool FreeRadiusServer::Prepare() {
  dir_ = childproc::MakeTempFolder("velmora-radius");
  if (dir_.empty()) {
    error_ = "mkdtemp failed";
    return false;
  }
  // Configuration, log, pid file and users file all lie in the temporary folder, so the system's
  // own FreeRADIUS setup is not used; only the program and its modules come from the system.
  const std::string& d = dir_;
  std::string conf =
      "prefix = /usr\nexec_prefix = /usr\nsysconfdir = /etc\nlocalstatedir = /var\nsbindir = "
      "/usr/sbin\n"
      "logdir = " +
      d + "\nraddbdir = " + d + "\nradacctdir = " + d +
      "\nname = freeradius\n"
      "confdir = " +
      d + "\nmodconfdir = " + d + "\nrun_dir = " + d + "\ndb_dir = " + d +
      "\n"
      "libdir = /usr/lib/freeradius\npidfile = " +
      d +
      "/radiusd.pid\n"
      "max_request_time = 30\ncleanup_delay = 5\nmax_requests = 1024\nhostname_lookups = no\n"
      "log {\n destination = files\n file = " +
      d +
      "/radius.log\n auth = no\n}\n"
      "security {\n allow_core_dumps = no\n max_attributes = 200\n reject_delay = 0\n "
      "status_server = yes\n}\n"
      "thread pool {\n start_servers = 2\n max_servers = 4\n min_spare_servers = 1\n "
      "max_spare_servers = 4\n"
      " max_requests_per_server = 0\n}\n"
      "client local {\n ipaddr = 127.0.0.1\n secret = " +
      Quoted(secret_) +
      "\n require_message_authenticator = no\n}\n"
      "modules {\n pap {\n }\n files {\n  filename = " +
      d +
      "/users\n }\n}\n"
      "server default {\n listen {\n  type = auth\n  ipaddr = 127.0.0.1\n  port = " +
      std::to_string(port_) +
      "\n }\n"
      " authorize {\n  files\n  pap\n }\n authenticate {\n  Auth-Type PAP {\n   pap\n  }\n }\n"
      // Every reply carries a Message-Authenticator, as the client requires by default.
      " post-auth {\n  update reply {\n   Message-Authenticator := 0x00\n  }\n"
      "  Post-Auth-Type REJECT {\n   update reply {\n    Message-Authenticator := 0x00\n   }\n  "
      "}\n }\n}\n";
  std::string users;
  for (const auto& u : users_) {
    // The tab before Reply-Message marks the line as belonging to the user above it, and the blank
    // line closes the entry.
    users += u.name + " Cleartext-Password := " + Quoted(u.password) + "\n";
    if (!u.replyMessage.empty()) users += "\tReply-Message := " + Quoted(u.replyMessage) + "\n";
    users += "\n";
  }
  if (!WriteText(d + "/radiusd.conf", conf) || !WriteText(d + "/users", users)) {
    error_ = "cannot write the configuration";
    return false;
  }
  return true;
}

bool FreeRadiusServer::Start() {
  if (Running()) return true;
  error_.clear();
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Clears the process and folder of the attempt before, so each of the five attempts starts
    // with a new port and a new folder.
    Stop();
    port_ = FreeLoopbackUdpPort();
    if (!port_ || !Prepare()) return false;
    const std::string log = dir_ + "/radius.log";
    pid_ = childproc::Spawn({"/usr/sbin/freeradius", "-f", "-d", dir_, "-n", "radiusd", "-l", log},
                            dir_ + "/stdout.log");
    if (pid_ < 0) {
      error_ = "cannot start freeradius";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // The child has ended and is reaped by this call. pid_ is set to -1 so that Stop does not
      // signal a number the system may have given to another process.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;  // the port was taken meanwhile, or the configuration was refused
      }
      // The log is read again every 50 ms, for at most 20 seconds per attempt.
      if (ReadText(log).find("Ready to process requests") != std::string::npos) return true;
      usleep(50 * 1000);
    }
    // The logs are copied into the error now, because the next Stop deletes them with the folder.
    error_ = "freeradius did not come up:\n" + ReadText(log) + ReadText(dir_ + "/stdout.log");
  }
  return false;
}

void FreeRadiusServer::Stop() { childproc::StopAndRemove(pid_, dir_); }

// --- ScriptedRadiusResponder ---------------------------------------------------------------

ScriptedRadiusResponder::~ScriptedRadiusResponder() { Stop(); }

bool ScriptedRadiusResponder::Start(Script script, bool ipv6) {
  // Ends an earlier run and sets the descriptors to -1, so a failure below can call Stop again and
  // close just what was opened.
  Stop();
  script_ = std::move(script);
  fd_ = BoundUdp(0, &port_, ipv6);
  // A second socket with a port of its own, for replies that do not come from the port the client
  // asked.
  otherFd_ = BoundUdp(0, nullptr, ipv6);
  if (fd_ < 0 || otherFd_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    Stop();
    return false;
  }
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void ScriptedRadiusResponder::Stop() {
  // The byte wakes the thread out of poll, and the join comes before the descriptors are closed,
  // so the loop never works on a closed or reused one. The script must not call this, since it
  // runs on the thread being joined.
  if (thread_.joinable()) {
    char c = 0;
    (void)!write(stopPipe_[1], &c, 1);
    thread_.join();
  }
  for (int* fd : {&fd_, &otherFd_, &stopPipe_[0], &stopPipe_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  port_ = 0;
}

void ScriptedRadiusResponder::Loop() {
  char buf[4096];
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) continue;
    // The pipe is looked at before the socket, so packets still waiting at a stop are dropped.
    if (p[1].revents) return;
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // A RADIUS header has 20 bytes: code 1, identifier 1, length 2, authenticator 16. Anything
    // shorter, or a failed receive with -1, is skipped, so the reads at offsets 1 and 4 stay
    // inside the packet.
    if (n < 20) continue;
    Request r;
    r.packet.assign(buf, static_cast<size_t>(n));
    r.identifier = static_cast<uint8_t>(buf[1]);
    r.authenticator = r.packet.substr(4, 16);
    radius::FindAttribute(r.packet, radius::kUserName, r.user);
    radius::FindAttribute(r.packet, radius::kNasIdentifier, r.nasIdentifier);
    std::string ma;
    r.hasMessageAuthenticator = radius::FindAttribute(r.packet, radius::kMessageAuthenticator, ma);
    char addr[INET6_ADDRSTRLEN] = {};
    r.family = from.ss_family;
    if (from.ss_family == AF_INET6) {
      auto* sa = reinterpret_cast<sockaddr_in6*>(&from);
      inet_ntop(AF_INET6, &sa->sin6_addr, addr, sizeof addr);
      r.fromPort = ntohs(sa->sin6_port);
    } else {
      auto* sa = reinterpret_cast<sockaddr_in*>(&from);
      inet_ntop(AF_INET, &sa->sin_addr, addr, sizeof addr);
      r.fromPort = ntohs(sa->sin_port);
    }
    r.fromAddress = addr;
    // Counted before the script runs, so packets it leaves unanswered count too.
    ++seen_;
    // The script runs on this thread, one packet at a time; while it waits, later packets stay in
    // the socket.
    if (script_) script_(r, *this);
  }
}

// The request's own authenticator is needed to reveal the password. A request without the
// attribute gives an empty string.
std::string ScriptedRadiusResponder::Password(const Request& request, const std::string& secret) {
  std::string hidden;
  if (!radius::FindAttribute(request.packet, radius::kUserPassword, hidden)) return std::string();
  return radius::RevealPassword(hidden, secret, request.authenticator);
}

std::string ScriptedRadiusResponder::BuildReply(const Request& request, uint8_t code,
                                                const std::string& secret,
                                                const std::string& attributes,
                                                bool messageAuthenticator, int identifier) {
  std::string attrs = attributes;
  if (messageAuthenticator)
    attrs += radius::Attribute(radius::kMessageAuthenticator, std::string(16, '\0'));
  // A negative identifier means the one from the request. For request 7, -1 answers with 7, while
  // 8 makes a reply that does not belong to it.
  uint8_t id = identifier < 0 ? request.identifier : static_cast<uint8_t>(identifier);
  std::string reply = radius::Packet(code, id, request.authenticator, attrs);
  // The order matters: the attribute is first added as 16 zero bytes, then signed, and the
  // response signature comes last because it covers the finished attributes. Signing the other way
  // round would spoil it.
  if (messageAuthenticator) radius::SignMessageAuthenticator(reply, secret);
  radius::SignResponse(reply, request.authenticator, secret);
  return reply;
}

namespace {
// The address is rebuilt from the text and port kept in the Request, so a script can answer later
// or more than once.
void SendFrom(int fd, const ScriptedRadiusResponder::Request& to, const std::string& bytes) {
  if (to.family == AF_INET6) {
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    sa.sin6_port = htons(static_cast<uint16_t>(to.fromPort));
    inet_pton(AF_INET6, to.fromAddress.c_str(), &sa.sin6_addr);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    return;
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(to.fromPort));
  inet_pton(AF_INET, to.fromAddress.c_str(), &sa.sin_addr);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}
}  // namespace

void ScriptedRadiusResponder::Send(const Request& to, const std::string& bytes) {
  SendFrom(fd_, to, bytes);
}
// The client sees another source port than the one it sent to, which lets a test check how it
// treats such a reply.
void ScriptedRadiusResponder::SendFromOtherPort(const Request& to, const std::string& bytes) {
  SendFrom(otherFd_, to, bytes);
}
