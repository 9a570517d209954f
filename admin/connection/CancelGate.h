// The handle the administrator's Cancel shuts while a request's exchange runs (used inside the
// round trip only).
#pragma once

#include <sys/socket.h>

#include <mutex>

namespace roundtrip {

// It is set while the work may block on the handle (a connect, the handshake, the send, the
// receive) and taken back before the socket closes it, so Cancel never shuts a number the
// system has given to something else meanwhile.
class CancelGate {
 public:
  // False when Cancel came first: the work stops.
  bool Arm(int handle) {
    std::lock_guard<std::mutex> g(m_lock);
    m_handle = handle;
    return !m_cancelled;
  }
  void Disarm() { Arm(-1); }
  // Shutting the socket ends a connect, a handshake or a receive waiting on it.
  void Cancel() {
    std::lock_guard<std::mutex> g(m_lock);
    m_cancelled = true;
    if (m_handle >= 0) ::shutdown(m_handle, SHUT_RDWR);
  }
  bool Cancelled() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_cancelled;
  }

 private:
  std::mutex m_lock;
  int m_handle = -1;
  bool m_cancelled = false;
};

}  // namespace roundtrip
