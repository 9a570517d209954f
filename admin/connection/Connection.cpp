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

bool EnterExchange(const CBlockSocket* s) {
  std::lock_guard<std::mutex> g(g_inFlightLock);
  return g_inFlight.insert(s).second;
}

void LeaveExchange(const CBlockSocket* s) {
  std::lock_guard<std::mutex> g(g_inFlightLock);
  g_inFlight.erase(s);
}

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
// The round trip; with mapped given, a spooled reply is handed over in its file instead of
// being copied out (the result is then empty and mapped holds it). With sink given, the reply's
// blocks go there as they fill, never to a spool file (the result is then empty).
std::string Exchange(const std::wstring& request, CBlockSocket* socket, int timeoutSeconds,
                     CReplyBytes* mapped, IReplySink* sink = nullptr) {
  if (Observer()) Observer()(request, timeoutSeconds);
  IConnectionHost* host = GetConnectionHost();
  if (!host || !host->HasMainWindow()) return MakeResultAnswer(kResultNoConnectionWindow);

  CBlockSocket* sock = socket;
  std::wstring session;
  const bool mayRetry = socket == nullptr;
  // the window to reconnect to is taken here: the work may run on another thread
  ActiveConnection again;
  if (!sock) {
    if (!host->GetActiveConnection(again) || !again.socket)
      return MakeResultAnswer(kResultNoConnectionWindow);
    sock = again.socket;
    session = again.session;
  } else if (!sock->HoldsHandle()) {
    return MakeResultAnswer(kResultNoConnection);
  }
  if (!EnterExchange(sock)) return MakeResultAnswer(kResultNoConnectionWindow);
  struct InFlightScope {
    const CBlockSocket* s;
    ~InFlightScope() { LeaveExchange(s); }
  } inFlight{sock};

  BusyScope busy(host);
  // Bytes that came while no request was waiting answer nothing this program asked, and a
  // peer that closed meanwhile would swallow the request: either way the connection is out
  // of step and is made afresh, as after a dropped connection.
  std::string waiting;
  if (sock->IsOpen() && (!sock->TakeWaiting(waiting) || !OnlyLineSpace(waiting))) {
    sock->Close();
    if (!mayRetry) return MakeResultAnswer(kResultNoConnection);
  }
  // A closed connection is made again by the work, where Cancel can stop it; a caller's
  // socket never is.
  if (!mayRetry && !sock->IsOpen()) return MakeResultAnswer(kResultNoConnection);
  bool mustConnect = !sock->IsOpen();
  SpoolFile spool;
  const std::string bytes = BuildRequestBytes(request, session);
  std::string collected;  // without a spool file
  ReplyEndScanner scanner;
  bool retried = false;
  unsigned stopped = 0;  // the local answer of a reply stopped at its bound
  const std::uint64_t limit = ReplyLimitBytes();
  // without a spool file the reply grows in memory, which has a bound of its own
  const std::uint64_t memoryLimit = MemoryReplyLimitBytes();
  std::atomic<std::uint64_t> received{0};
  CancelGate gate;
  // Passes land back to back in one block, which goes to the spool file when the next pass
  // might not fit and when the reply has ended. Without a spool file each pass uses its start.
  CachedBlock block;
  size_t filled = 0;

  bool noConnection = false;  // the work ended without a connection
  bool sent = false;          // the request went out on this connection
  int quietMs = -1;           // a pass that may have ended the reply waits this long for more
  // One run of the exchange; false when a first run on the calling thread stopped at its
  // budget (it never connects, nor waits past the budget), and a later run goes on from there.
  auto run = [&](bool first) -> bool {
    const auto deadline = std::chrono::steady_clock::now() + kFirstRun;
    auto leftMs = [&]() -> long {
      return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                   std::chrono::steady_clock::now())
          .count();
    };
    for (;;) {
      if (mustConnect) {
        if (first) return false;
        mustConnect = false;
        if (!roundtrip::ConnectWith(again.host, again.port, *sock, ConnectPrompt::Never, nullptr,
                                    &gate)) {
          noConnection = !gate.Cancelled();
          return true;
        }
      }
      if (!gate.Arm(sock->Handle())) return true;
      try {
        // The connection's send time-out (set when it was made) bounds the send, and the
        // caller's time-out each wait for a pass: the socket's options stay as they are.
        if (!sent) {
          sock->SendAll(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
          sent = true;
        }
        const int waitMs =
            kMsPerSecond * (timeoutSeconds > 0 ? timeoutSeconds : sock->StoredTimeout());
        for (;;) {
          if (first && leftMs() <= 0) return false;
          // The reply ends at the marker that ends the bytes received, once no more are on
          // their way.
          if (quietMs >= 0) {
            if (first && quietMs > 0 && quietMs > leftMs()) return false;
            const int quiet = quietMs;
            quietMs = -1;
            if (!sock->Readable(quiet)) break;
          }
          if (sink && kBlockBytes - filled < kMinPassBytes) {
            sink->Take(block.bytes, filled);
            filled = 0;
          } else if (spool.On() && kBlockBytes - filled < kMinPassBytes) {
            if (!spool.Fits(filled)) {
              stopped = kResultReplyNoRoom;
              break;
            }
            const bool whole = spool.Write(block.get(), filled);
            if (!spool.On()) {
              // no file could be made: the reply goes on in memory
              if (filled > memoryLimit) {
                stopped = kResultReplyNoMemory;
                break;
              }
              collected.assign(block.get(), filled);
            } else if (!whole) {
              filled = 0;
              break;
            }
            filled = 0;
          }
          char* at = block.get() + filled;
          const int wait =
              first ? static_cast<int>(std::clamp(leftMs(), 0L, long{waitMs})) : waitMs;
          if (!sock->Readable(wait)) {
            if (wait < waitMs) return false;  // the first run's budget, not the time-out
            throw CStringException(SocketErrorMessage("recv", kSockErrTimedOut));
          }
          // The calling thread reads only what is there: waiting for the rest of a record (or
          // for data after a record that held none) is left to the host's thread, where Cancel
          // reaches it.
          const auto room = static_cast<int32_t>(kBlockBytes - filled);
          int32_t n = first ? sock->ReceiveNow(at, room) : sock->Receive(at, room, 0);
          if (n < 0) return false;
          if (n <= 0) break;
          if ((received += static_cast<std::uint64_t>(n)) > limit) {
            stopped = kResultReplyTooLarge;
            break;
          }
          std::string_view pass(at, static_cast<size_t>(n));
          if (sink || spool.On()) {
            filled += pass.size();
          } else {
            if (collected.size() + pass.size() > memoryLimit) {
              stopped = kResultReplyNoMemory;
              break;
            }
            collected.append(pass);
          }
          scanner.Feed(pass);
          if (scanner.InnerAtTail()) {
            const size_t got = static_cast<size_t>(received.load());
            if (sink || spool.On()) {
              scanner.LookBack(std::string_view(block.get(), filled), got - filled);
            } else {
              const size_t keep = std::min(collected.size(), kBlockBytes);
              scanner.LookBack(std::string_view(collected).substr(collected.size() - keep),
                               got - keep);
            }
          }
          // A server ends its replies with a line end, so content that stops right at a
          // marker is given a moment for the rest; a reply that may hold more (a marker inside
          // open content, or bytes after a marker) ends when the peer has been quiet.
          if (scanner.Ended())
            quietMs = scanner.EndsBare() ? kBareEndMs : 0;
          else if (scanner.MayHaveEnded())
            quietMs = kQuietMs;
        }
        if (stopped) return true;
        if (sink) {
          if (filled) sink->Take(block.bytes, filled);
          filled = 0;
          return true;
        }
        // a reply that fitted in the block is taken from it
        if (filled && spool.Used()) {
          if (!spool.Fits(filled)) {
            stopped = kResultReplyNoRoom;
            return true;
          }
          spool.Write(block.get(), filled);
          filled = 0;
        }
        return true;
      } catch (...) {
        if (gate.Cancelled()) return true;
        if (!mayRetry || retried) {
          noConnection = true;
          return true;
        }
        retried = true;
        // The resent request's reply must stand alone.
        filled = 0;
        received = 0;
        if (sink) sink->Reset();
        spool.Empty();
        scanner.Reset();
        collected.clear();
        mustConnect = true;
        sent = false;
        quietMs = -1;
      }
    }
  };
  // The administrator may stop a long exchange: the socket is shut, which ends the connect,
  // handshake or receive waiting on it, and the work returns.
  auto cancel = [&]() { gate.Cancel(); };
  // A short exchange over an open connection ends here, on the calling thread, within a few
  // milliseconds: handing it to the host's thread and back would cost more than the round
  // trip. The rest of a longer one (and a connect) runs where the host runs exchanges.
  // A larger request may wait for room to send, where only the host's thread can be cancelled.
  if (bytes.size() > kFirstRunSendBytes || !run(true))
    host->RunExchange([&] { run(false); }, cancel, received);
  if (gate.Cancelled()) {
    sock->Close();
    return MakeResultAnswer(kResultCancelled);
  }
  if (noConnection) return MakeResultAnswer(kResultNoConnection);
  if (stopped) {
    // the rest of the reply would lead the next one; the spool file goes with the object
    sock->Close();
    return MakeResultAnswer(stopped);
  }
  // Bytes after the reply's end would lead the next reply: the connection is closed once
  // this reply has been taken. They stay in this reply, whose reader finds its own end.
  const bool outOfStep = scanner.OutOfStep();
  if (outOfStep) sock->Close();
  if (sink) return {};
  if (spool.Used()) {
    // a mapped reply stays in its file; should the mapping fail, the reply reads as none
    if (mapped) {
      mapped->AdoptFile(spool.Release());
      return {};
    }
    return spool.ReadAll();
  }
  return spool.On() ? std::string(block.get(), filled) : collected;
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
