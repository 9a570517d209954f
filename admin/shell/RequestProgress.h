// The window a request shows once it has run for a second: the bytes of the reply received so
// far, and Cancel, which stops the request.
#pragma once

#include "platform/ui/Wnd.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CRequestProgressDlg : public CDialog {
 public:
  CRequestProgressDlg(const std::atomic<bool>& done, const std::atomic<std::uint64_t>& received,
                      CWnd* parent = nullptr);
  // The administrator pressed Cancel (or Escape).
  bool Cancelled() const { return m_cancelled; }
  // Shows the byte count, and closes the window once the request has ended.
  void Tick();

 protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  void OnOK() override {}  // only the end of the request or Cancel close it
  void OnCancel() override;

 private:
  const std::atomic<bool>& m_done;
  const std::atomic<std::uint64_t>& m_received;
  bool m_cancelled = false;
};

// Long-lived threads that run exchanges, one at a time each, so that a request costs a hand-over
// rather than a thread start. Run takes an idle thread, or starts one when every thread has an
// exchange (a request made while the progress window of another one is open); the threads
// stay until the object goes.
class CExchangeWorkers {
 public:
  CExchangeWorkers();
  ~CExchangeWorkers();
  CExchangeWorkers(const CExchangeWorkers&) = delete;
  CExchangeWorkers& operator=(const CExchangeWorkers&) = delete;

  // How long a request runs before its progress window shows.
  static constexpr unsigned kProgressDelayMs = 1000;
  // Runs work on a worker thread. When it has not ended after delayMs, the progress window is
  // shown until it ends; Cancel there calls cancel once, and the call still returns only when
  // work has ended. In a test (a UiTestScope) the window opens only for a queued modal
  // handler, as nobody else would press anything in it. What work throws is thrown here.
  void Run(const std::function<void()>& work, const std::function<void()>& cancel,
           const std::atomic<std::uint64_t>& received, unsigned delayMs = kProgressDelayMs);
  // Threads started so far.
  size_t Started() const;
  // Ends the idle threads (all, between exchanges): a thread's TLS library state must go
  // before the library's own clean-up at exit, or it is lost.
  void Stop();

  class Worker;

 private:
  std::unique_ptr<Worker> Take();
  void Give(std::unique_ptr<Worker> w);

  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<Worker>> m_idle;
  size_t m_started = 0;
};

