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
  if (m_done.load() && !IsEnded()) {
    KillTimer(kTickTimer);
    EndDialog(IDOK);
  }
}

void CRequestProgressDlg::OnCancel() {
  m_cancelled = true;
  KillTimer(kTickTimer);
  CDialog::OnCancel();
}

void RunWithProgress(const std::function<void()>& work, const std::function<void()>& cancel,
                     const std::atomic<std::uint64_t>& received, unsigned delayMs) {
  std::mutex lock;
  std::condition_variable ended;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> g(lock);
    done = true;
    ended.notify_all();
  });
  {
    std::unique_lock<std::mutex> g(lock);
    ended.wait_for(g, std::chrono::milliseconds(delayMs), [&] { return done.load(); });
  }
  UiTestScope* scope = UiTestScope::Current();
  if (!done.load() && (!scope || scope->PendingModalHandlers())) {
    CRequestProgressDlg dlg(done, received);
    dlg.DoModal();
    if (dlg.Cancelled() && !done.load()) cancel();
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
