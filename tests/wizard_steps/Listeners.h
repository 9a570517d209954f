#pragma once
// Loopback listeners for the probes: a greeter that sends its text and records what the
// client says, one that accepts and never speaks, one that accepts and closes at once.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestListener {
 public:
  enum class Kind { Greeter, Silent, Closer };
  explicit TestListener(Kind kind, std::string greeting = "", std::string address = "127.0.0.1");
  ~TestListener();
  TestListener(const TestListener&) = delete;
  TestListener& operator=(const TestListener&) = delete;

  // Listens on a free port of the address; false when it cannot.
  bool Start();
  void Stop();
  uint16_t Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  // Everything clients sent so far, in order.
  std::string Received() const;

 private:
  void Loop();
  void Serve(int fd);

  Kind kind_;
  std::string greeting_;
  std::string address_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string received_;
  std::vector<int> held_;
};

// A TCP port on 127.0.0.1 that nothing listens on (it was free a moment ago).
uint16_t UnusedLoopbackPort();
