/*
 * Runs a blocking exchange on a worker thread while the caller waits, and opens a modal progress
 * window when the wait grows long. Run takes an idle worker or starts one, hands it the job, waits
 * for its end and puts it back before rethrowing what the job threw. The window shares two atomics
 * with the exchange, the done flag and the byte count, and polls them on a timer. A worker in use
 * belongs to its Run call, so Stop reaches idle ones only.
 */
#include "admin/shell/RequestProgress.h"

#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTest.h"
#include "shared/util/StringHelpers.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {
constexpr int kTickTimer = 1;
constexpr unsigned kTickMs = 200;
}  // namespace

CRequestProgressDlg::CRequestProgressDlg(const std::atomic<bool>& done,
                                         const std::atomic<std::uint64_t>& received, CWnd* parent)
    : CDialog(kFormRequestProgress, parent), m_done(done), m_received(received) {}

bool CRequestProgressDlg::OnInitDialog() {
  Tick();
  SetTimer(kTickTimer, kTickMs);
  return true;
}

void CRequestProgressDlg::OnTimer(int id) {
  if (id == kTickTimer) Tick();
}

void CRequestProgressDlg::Tick() {
  std::wstring line = LoadStringRes(kStrReplyReceived);
  const size_t at = line.find(L"%s");
  if (at != std::wstring::npos) line.replace(at, 2, FormatByteSize(m_received.load()));
  SetDlgItemText(kCtlProgressReceived, line);
  // IsEnded keeps EndDialog to one call, since the tick in OnInitDialog may have closed the window
  // before the timer was set.
  if (m_done.load() && !IsEnded()) {
    KillTimer(kTickTimer);
    EndDialog(IDOK);
  }
}

void CRequestProgressDlg::OnCancel() {
  // Only notes the wish: Run reads it after DoModal returns and calls cancel itself.
  m_cancelled = true;
  KillTimer(kTickTimer);
  CDialog::OnCancel();
}

// A thread fed one exchange at a time. Both sides sleep while they wait: on a busy machine a
// thread that spun for the other's answer only took the processor from the server and the
// other thread (tried in the benchmark: several times slower than sleeping).
class CExchangeWorkers::Worker {
 public:
  Worker() : m_thread([this] { Loop(); }) {}
  ~Worker() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      // Set under the lock, or the thread could miss the wake-up between testing its condition and
      // falling asleep.
      m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Start(const std::function<void()>& work) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_failure = nullptr;
      // Must be false before the thread wakes, or WaitDone would return at once on the flag of the
      // exchange before.
      m_done = false;
      // Only the address is kept: work has to live until WaitDone returns, which Run sees to.
      m_job = &work;
    }
    m_wake.notify_one();
  }
  // Whether the exchange ended within waitMs.
  bool WaitDone(unsigned waitMs) {
    std::unique_lock<std::mutex> g(m_lock);
    return m_ended.wait_for(g, std::chrono::milliseconds(waitMs), [&] { return m_done.load(); });
  }
  void WaitDone() {
    std::unique_lock<std::mutex> g(m_lock);
    m_ended.wait(g, [&] { return m_done.load(); });
  }
  const std::atomic<bool>& Done() const { return m_done; }
  std::exception_ptr Failure() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_failure;
  }

 private:
  void Loop() {
    for (;;) {
      const std::function<void()>* job = nullptr;
      {
        std::unique_lock<std::mutex> g(m_lock);
        m_wake.wait(g, [&] { return m_stop || m_job != nullptr; });
        if (m_stop) return;
        job = m_job;
        // Cleared so that the next turn of the loop sleeps instead of running the same job again.
        m_job = nullptr;
      }
      std::exception_ptr failure;
      try {
        (*job)();
      } catch (...) {
        // An exception leaving the thread function would end the program, so it is carried over to
        // Run.
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> g(m_lock);
        // Stored together with the done flag, so whoever sees the end also finds the failure.
        m_failure = failure;
        m_done = true;
      }
      m_ended.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake, m_ended;
  const std::function<void()>* m_job = nullptr;
  std::atomic<bool> m_done{true};  // the progress window reads it on its timer
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::thread m_thread;  // last: it starts on a whole object
};

CExchangeWorkers::CExchangeWorkers() = default;

CExchangeWorkers::~CExchangeWorkers() {
  std::lock_guard<std::mutex> g(m_lock);
  m_idle.clear();
}

void CExchangeWorkers::Stop() {
  std::vector<std::unique_ptr<Worker>> idle;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // The threads are joined when idle goes out of scope, after the lock is released.
    idle.swap(m_idle);
  }
}

size_t CExchangeWorkers::Started() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_started;
}

std::unique_ptr<CExchangeWorkers::Worker> CExchangeWorkers::Take() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_idle.empty()) {
      std::unique_ptr<Worker> w = std::move(m_idle.back());
      m_idle.pop_back();
      return w;
    }
    // Counts starts, not live threads: two overlapping runs make it 2, and a later one that reuses
    // a thread leaves it at 2.
    ++m_started;
  }
  return std::make_unique<Worker>();
}

void CExchangeWorkers::Give(std::unique_ptr<Worker> w) {
  std::lock_guard<std::mutex> g(m_lock);
  m_idle.push_back(std::move(w));
}

void CExchangeWorkers::Run(const std::function<void()>& work, const std::function<void()>& cancel,
                           const std::atomic<std::uint64_t>& received, unsigned delayMs) {
  std::unique_ptr<Worker> worker = Take();
  worker->Start(work);
  if (!worker->WaitDone(delayMs)) {
    UiTestScope* scope = UiTestScope::Current();
    if (!scope || scope->PendingModalHandlers()) {
      CRequestProgressDlg dlg(worker->Done(), received);
      dlg.DoModal();
      // The work may still end between this test and the call, so cancel has to cope with a
      // finished request.
      if (dlg.Cancelled() && !worker->Done().load()) cancel();
    }
    // Needed after Cancel too, as work may still be using the caller's objects.
    worker->WaitDone();
  }
  std::exception_ptr failure = worker->Failure();
  // Given back before the rethrow, so a failed exchange does not cost its thread; the failure is
  // fetched first because the next user resets it.
  Give(std::move(worker));
  if (failure) std::rethrow_exception(failure);
}
