#include "admin/connection/Connection.h"

#include "admin/connection/CancelGate.h"
#include "admin/connection/CertificateTrust.h"
#include "admin/connection/ReplyEndScanner.h"
#include "admin/connection/ReplySpool.h"
#include "admin/connection/ResultMessage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

using roundtrip::CachedBlock;
using roundtrip::CancelGate;
using roundtrip::kBlockBytes;
using roundtrip::OnlyLineSpace;
using roundtrip::ReplyEndScanner;
using roundtrip::SpoolFile;

namespace {

std::atomic<IConnectionHost*> g_host{nullptr};

// The least room a pass is given in the reply's block: a whole TLS record.
constexpr size_t kMinPassBytes = 16384 + 1024;
// How long a reply that may have ended waits for more bytes.
constexpr int kQuietMs = 500;
constexpr int kMsPerSecond = 1000;
constexpr int kBareEndMs = 50;
// How long an exchange runs on the calling thread before the host takes it over.
constexpr std::chrono::milliseconds kFirstRun{10};
// The largest request sent there: one that fits a connection's first send buffer.
constexpr size_t kFirstRunSendBytes = 16 * 1024;

class BusyScope {
 public:
  explicit BusyScope(IConnectionHost* host) : m_host(host) { m_host->SetBusy(true); }
  ~BusyScope() { m_host->SetBusy(false); }

 private:
  IConnectionHost* m_host;
};

// The sockets with an exchange running: a nested call must not interleave with it.
std::mutex g_inFlightLock;
std::set<const CBlockSocket*> g_inFlight;

class InFlightScope {
 public:
  explicit InFlightScope(const CBlockSocket* s) : m_socket(s) {
    std::lock_guard<std::mutex> g(g_inFlightLock);
    m_entered = g_inFlight.insert(s).second;
  }
  ~InFlightScope() {
    if (!m_entered) return;
    std::lock_guard<std::mutex> g(g_inFlightLock);
    g_inFlight.erase(m_socket);
  }
  InFlightScope(const InFlightScope&) = delete;
  InFlightScope& operator=(const InFlightScope&) = delete;
  // False when another exchange runs on the socket.
  bool Entered() const { return m_entered; }

 private:
  const CBlockSocket* m_socket;
  bool m_entered = false;
};

}  // namespace

IConnectionHost* SetConnectionHost(IConnectionHost* host) { return g_host.exchange(host); }
IConnectionHost* GetConnectionHost() { return g_host.load(); }

void SendRequest(std::string& reply, const std::wstring& request, CBlockSocket* socket,
                 int timeoutSeconds) {
  reply = SendRequest(request, socket, timeoutSeconds);
}

namespace {
RequestObserver& Observer() {
  static RequestObserver observer;
  return observer;
}
}  // namespace

RequestObserver SetRequestObserver(RequestObserver observer) {
  RequestObserver old = std::move(Observer());
  Observer() = std::move(observer);
  return old;
}

namespace {

// Where an exchange goes. The window to connect to again is taken before the work starts: the
// work may run on another thread.
struct ExchangeTarget {
  CBlockSocket* socket = nullptr;
  std::wstring session;
  ActiveConnection window;  // without a caller's socket
  bool mayRetry = false;    // a caller's socket is never connected again
};

// The caller's socket (used without a session), or the active window's with its session; 0,
// or the local answer when there is none to use.
unsigned PickTarget(IConnectionHost& host, CBlockSocket* socket, ExchangeTarget& target) {
  target.mayRetry = socket == nullptr;
  if (socket) {
    if (!socket->HoldsHandle()) return kResultNoConnection;
    target.socket = socket;
    return 0;
  }
  if (!host.GetActiveConnection(target.window) || !target.window.socket)
    return kResultNoConnectionWindow;
  target.socket = target.window.socket;
  target.session = target.window.session;
  return 0;
}

// Bytes that came while no request was waiting answer nothing this program asked, and a peer
// that closed meanwhile would swallow the request: either way the connection is out of step
// and is made afresh, as after a dropped connection. A closed connection is made again by the
// work, where Cancel can stop it; false for a caller's socket, which never is.
bool DropStaleConnection(const ExchangeTarget& target) {
  CBlockSocket& sock = *target.socket;
  std::string waiting;
  if (sock.IsOpen() && (!sock.TakeWaiting(waiting) || !OnlyLineSpace(waiting))) sock.Close();
  return target.mayRetry || sock.IsOpen();
}

// One request's round trip once its socket is chosen: connecting again when needed, sending,
// and collecting the reply in its block, spool file, memory or sink. It runs first on the
// calling thread for a few milliseconds, and what is left runs where the host runs exchanges,
// going on from the step the first run stopped in.
class CRoundTrip {
 public:
  CRoundTrip(const ExchangeTarget& target, const std::wstring& request, int timeoutSeconds,
             IReplySink* sink)
      : m_target(target),
        m_sock(*target.socket),
        m_timeoutSeconds(timeoutSeconds),
        m_sink(sink),
        m_mustConnect(!m_sock.IsOpen()),
        m_bytes(BuildRequestBytes(request, target.session)),
        m_limit(ReplyLimitBytes()),
        m_memoryLimit(MemoryReplyLimitBytes()) {}

  // The runs. A short exchange over an open connection ends on the calling thread, within a
  // few milliseconds: handing it to the host's thread and back would cost more than the round
  // trip. The rest of a longer one (and a connect) runs where the host runs exchanges; a larger
  // request may wait for room to send, where only the host's thread can be cancelled. The
  // administrator may stop it there: the socket is shut, which ends the connect, handshake or
  // receive waiting on it, and the work returns.
  void Perform(IConnectionHost& host) {
    if (m_bytes.size() > kFirstRunSendBytes || !Run(true))
      host.RunExchange([this] { Run(false); }, [this] { m_gate.Cancel(); }, m_received);
  }

  // What the caller gets once the runs are over: a local answer, or the reply (empty when it
  // went to the sink, or to mapped in its spool file).
  std::string Answer(CReplyBytes* mapped) {
    if (m_gate.Cancelled()) {
      m_sock.Close();
      return MakeResultAnswer(kResultCancelled);
    }
    if (m_noConnection) return MakeResultAnswer(kResultNoConnection);
    if (m_stopped) {
      // the rest of the reply would lead the next one; the spool file goes with the object
      m_sock.Close();
      return MakeResultAnswer(m_stopped);
    }
    // Bytes after the reply's end would lead the next reply: the connection is closed once
    // this reply has been taken. They stay in this reply, whose reader finds its own end.
    if (m_scanner.OutOfStep()) m_sock.Close();
    if (m_sink) return {};
    if (m_spool.Used()) {
      // a mapped reply stays in its file; should the mapping fail, the reply reads as none
      if (mapped) {
        mapped->AdoptFile(m_spool.Release());
        return {};
      }
      return m_spool.ReadAll();
    }
    return m_spool.On() ? std::string(m_block.get(), m_filled) : std::move(m_collected);
  }

 private:
  // One run; false when a first run on the calling thread stopped at its budget (it never
  // connects, nor waits past the budget), and a later run goes on from there.
  bool Run(bool first) {
    m_deadline = std::chrono::steady_clock::now() + kFirstRun;
    for (;;) {
      if (m_mustConnect) {
        if (first) return false;
        if (!ConnectAgain()) return true;
      }
      if (!m_gate.Arm(m_sock.Handle())) return true;
      try {
        SendOnce();
        if (!ReceiveReply(first)) return false;
        StoreLastBlock();
        return true;
      } catch (...) {
        if (!StartAgain()) return true;
      }
    }
  }

  // The window's connection made again; false when that failed or was cancelled.
  bool ConnectAgain() {
    m_mustConnect = false;
    if (roundtrip::ConnectWith(m_target.window.host, m_target.window.port, m_sock,
                               ConnectPrompt::Never, nullptr, &m_gate))
      return true;
    m_noConnection = !m_gate.Cancelled();
    return false;
  }

  // The connection's send time-out (set when it was made) bounds the send, and the caller's
  // time-out each wait for a pass: the socket's options stay as they are.
  void SendOnce() {
    if (m_sent) return;
    m_sock.SendAll(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
    m_sent = true;
  }

  // Passes until the reply has ended, the peer closed or the reply stopped at a bound (true),
  // or until the first run's budget is spent (false). A time-out throws.
  bool ReceiveReply(bool first) {
    const int waitMs =
        kMsPerSecond * (m_timeoutSeconds > 0 ? m_timeoutSeconds : m_sock.StoredTimeout());
    for (;;) {
      if (first && LeftMs() <= 0) return false;
      // The reply ends at the marker that ends the bytes received, once no more are on their
      // way.
      if (m_quietMs >= 0) {
        if (first && m_quietMs > 0 && m_quietMs > LeftMs()) return false;
        const int quiet = m_quietMs;
        m_quietMs = -1;
        if (!m_sock.Readable(quiet)) return true;
      }
      if (!MakeRoom()) return true;
      const int32_t n = ReceivePass(first, waitMs);
      if (n < 0) return false;
      if (n == 0) return true;
      if (!TakePass(std::string_view(m_block.get() + m_filled, static_cast<size_t>(n))))
        return true;
    }
  }

  // The milliseconds left of the first run's budget.
  long LeftMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  }

  // Passes land back to back in the block, which goes to the sink or the spool file when the
  // next pass might not fit; without a spool file each pass uses its start. False when the
  // reply stops here (a bound, or a write the system cut short).
  bool MakeRoom() {
    if (kBlockBytes - m_filled >= kMinPassBytes) return true;
    if (m_sink) {
      m_sink->Take(m_block.bytes, m_filled);
      m_filled = 0;
      return true;
    }
    if (!m_spool.On()) return true;
    if (!m_spool.Fits(m_filled)) {
      m_stopped = kResultReplyNoRoom;
      return false;
    }
    const bool whole = m_spool.Write(m_block.get(), m_filled);
    if (!m_spool.On()) {
      // no file could be made: the reply goes on in memory
      if (m_filled > m_memoryLimit) {
        m_stopped = kResultReplyNoMemory;
        return false;
      }
      m_collected.assign(m_block.get(), m_filled);
    } else if (!whole) {
      m_filled = 0;
      return false;
    }
    m_filled = 0;
    return true;
  }

  // The next pass into the block: its size, 0 when the peer closed, or -1 when the first run's
  // budget ran out. The calling thread reads only what is there: waiting for the rest of a
  // record (or for data after a record that held none) is left to the host's thread, where
  // Cancel reaches it.
  int32_t ReceivePass(bool first, int waitMs) {
    char* at = m_block.get() + m_filled;
    const int wait = first ? static_cast<int>(std::clamp(LeftMs(), 0L, long{waitMs})) : waitMs;
    if (!m_sock.Readable(wait)) {
      if (wait < waitMs) return -1;  // the first run's budget, not the time-out
      throw CStringException(SocketErrorMessage("recv", kSockErrTimedOut));
    }
    const auto room = static_cast<int32_t>(kBlockBytes - m_filled);
    const int32_t n = first ? m_sock.ReceiveNow(at, room) : m_sock.Receive(at, room, 0);
    return n < 0 ? -1 : n;
  }

  // Where a pass's bytes are kept: the block, unless the reply is held in memory.
  bool InBlock() const { return m_sink || m_spool.On(); }

  // The pass counted against the reply's bounds, kept and scanned; false when it stops the
  // reply.
  bool TakePass(std::string_view pass) {
    if ((m_received += static_cast<std::uint64_t>(pass.size())) > m_limit) {
      m_stopped = kResultReplyTooLarge;
      return false;
    }
    if (InBlock()) {
      m_filled += pass.size();
    } else {
      if (m_collected.size() + pass.size() > m_memoryLimit) {
        m_stopped = kResultReplyNoMemory;
        return false;
      }
      m_collected.append(pass);
    }
    ScanPass(pass);
    return true;
  }

  // Looks for the reply's end in the pass, and sets how long to wait for more bytes.
  void ScanPass(std::string_view pass) {
    m_scanner.Feed(pass);
    if (m_scanner.InnerAtTail()) {
      const size_t got = static_cast<size_t>(m_received.load());
      if (InBlock()) {
        m_scanner.LookBack(std::string_view(m_block.get(), m_filled), got - m_filled);
      } else {
        const size_t keep = std::min(m_collected.size(), kBlockBytes);
        m_scanner.LookBack(std::string_view(m_collected).substr(m_collected.size() - keep),
                           got - keep);
      }
    }
    // A server ends its replies with a line end, so content that stops right at a marker is
    // given a moment for the rest; a reply that may hold more (a marker inside open content,
    // or bytes after a marker) ends when the peer has been quiet.
    if (m_scanner.Ended())
      m_quietMs = m_scanner.EndsBare() ? kBareEndMs : 0;
    else if (m_scanner.MayHaveEnded())
      m_quietMs = kQuietMs;
  }

  // The block's last bytes go to the sink, or to the spool file once it holds the reply; a
  // reply that fitted in the block is taken from it.
  void StoreLastBlock() {
    if (m_stopped) return;
    if (m_sink) {
      if (m_filled) m_sink->Take(m_block.bytes, m_filled);
      m_filled = 0;
      return;
    }
    if (!m_filled || !m_spool.Used()) return;
    if (!m_spool.Fits(m_filled)) {
      m_stopped = kResultReplyNoRoom;
      return;
    }
    m_spool.Write(m_block.get(), m_filled);
    m_filled = 0;
  }

  // After a failed send or receive, the request is sent once more on a new connection and its
  // reply must stand alone; false when the exchange ends here (cancelled, a caller's socket,
  // or the second failure).
  bool StartAgain() {
    if (m_gate.Cancelled()) return false;
    if (!m_target.mayRetry || m_retried) {
      m_noConnection = true;
      return false;
    }
    m_retried = true;
    m_filled = 0;
    m_received = 0;
    if (m_sink) m_sink->Reset();
    m_spool.Empty();
    m_scanner.Reset();
    m_collected.clear();
    m_mustConnect = true;
    m_sent = false;
    m_quietMs = -1;
    return true;
  }

  const ExchangeTarget& m_target;
  CBlockSocket& m_sock;
  const int m_timeoutSeconds;
  IReplySink* const m_sink;
  bool m_mustConnect;
  SpoolFile m_spool;
  const std::string m_bytes;
  std::string m_collected;  // without a spool file
  ReplyEndScanner m_scanner;
  bool m_retried = false;
  unsigned m_stopped = 0;  // the local answer of a reply stopped at its bound
  const std::uint64_t m_limit;
  // without a spool file the reply grows in memory, which has a bound of its own
  const std::uint64_t m_memoryLimit;
  std::atomic<std::uint64_t> m_received{0};
  CancelGate m_gate;
  CachedBlock m_block;
  size_t m_filled = 0;
  bool m_noConnection = false;  // the work ended without a connection
  bool m_sent = false;          // the request went out on this connection
  int m_quietMs = -1;           // a pass that may have ended the reply waits this long for more
  std::chrono::steady_clock::time_point m_deadline;  // of the run under way
};

// The round trip; with mapped given, a spooled reply is handed over in its file instead of
// being copied out (the result is then empty and mapped holds it). With sink given, the reply's
// blocks go there as they fill, never to a spool file (the result is then empty).
std::string Exchange(const std::wstring& request, CBlockSocket* socket, int timeoutSeconds,
                     CReplyBytes* mapped, IReplySink* sink = nullptr) {
  if (Observer()) Observer()(request, timeoutSeconds);
  IConnectionHost* host = GetConnectionHost();
  if (!host || !host->HasMainWindow()) return MakeResultAnswer(kResultNoConnectionWindow);
  ExchangeTarget target;
  if (const unsigned refused = PickTarget(*host, socket, target)) return MakeResultAnswer(refused);
  InFlightScope inFlight(target.socket);
  if (!inFlight.Entered()) return MakeResultAnswer(kResultNoConnectionWindow);
  BusyScope busy(host);
  if (!DropStaleConnection(target)) return MakeResultAnswer(kResultNoConnection);
  CRoundTrip trip(target, request, timeoutSeconds, sink);
  trip.Perform(*host);
  return trip.Answer(mapped);
}

}  // namespace

std::string SendRequest(const std::wstring& request, CBlockSocket* socket, int timeoutSeconds) {
  return Exchange(request, socket, timeoutSeconds, nullptr);
}

void SendRequestMapped(CReplyBytes& reply, const std::wstring& request, int timeoutSeconds) {
  reply.Clear();
  std::string text = Exchange(request, nullptr, timeoutSeconds, &reply);
  if (!reply.IsMapped()) reply.SetText(std::move(text));
}

std::string SendRequestToSink(IReplySink& sink, const std::wstring& request, int timeoutSeconds) {
  return Exchange(request, nullptr, timeoutSeconds, nullptr, &sink);
}

std::string SendCommand(int module, int operation, const std::wstring& body, int timeoutSeconds) {
  return SendRequest(MakeCommand(module, operation, body), nullptr, timeoutSeconds);
}
