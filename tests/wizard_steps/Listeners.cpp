/*
 * Runs a small TCP server on its own thread so that a probe has something to connect to. Start
 * binds to a port the kernel picks and only then launches the loop, which accepts one client at a
 * time and treats it by kind. Stop raises a flag that the loops check at least every 50 ms or so,
 * joins the thread and closes the sockets; the destructor calls it too.
 */
#include "tests/wizard_steps/Listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

TestListener::TestListener(Kind kind, std::string greeting, std::string address)
    : kind_(kind), greeting_(std::move(greeting)), address_(std::move(address)) {}

TestListener::~TestListener() { Stop(); }

bool TestListener::Start() {
  const bool v6 = address_.find(':') != std::string::npos;
  listenFd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_storage ss{};
  socklen_t len = 0;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
    a->sin6_family = AF_INET6;
    if (inet_pton(AF_INET6, address_.c_str(), &a->sin6_addr) != 1) return false;
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&ss);
    a->sin_family = AF_INET;
    if (inet_pton(AF_INET, address_.c_str(), &a->sin_addr) != 1) return false;
    len = sizeof *a;
  }
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&ss), len) != 0 ||
      ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // The port was left at zero for bind, so the real one has to be asked for.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&ss), &len);
  port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                   : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void TestListener::Stop() {
  stop_ = true;
  // Joins before closing, so the loop can't poll a descriptor that is already closed, and held_
  // needs no lock here.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  for (int fd : held_) ::close(fd);
  held_.clear();
}

std::string TestListener::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void TestListener::Loop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    switch (kind_) {
      case Kind::Closer: ::close(fd); break;
      // Kept open until Stop: a close would end the client's wait, which is meant to run into its
      // time-out.
      case Kind::Silent: held_.push_back(fd); break;
      case Kind::Greeter: Serve(fd); break;
    }
  }
}

void TestListener::Serve(int fd) {
  // MSG_NOSIGNAL keeps a client that has already left from killing the test process with SIGPIPE.
  if (!greeting_.empty()) ::send(fd, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
  // Reads what the client says until it closes (or a few seconds pass).
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buf[512];
  while (!stop_ && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    // Received reads this string from the test's thread.
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
}

// Binds to port zero, notes the port given and closes again. Nothing reserves the port afterwards.
uint16_t UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  uint16_t port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}
