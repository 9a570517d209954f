#include "admin/connection/Connection.h"

#include "admin/connection/ResultMessage.h"
#include "platform/registry/Registry.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

std::atomic<IConnectionHost*> g_host{nullptr};
std::atomic<ICertificatePinStore*> g_pinStore{nullptr};

const wchar_t kPinKey[] = L"SOFTWARE\\Sorrel Velmora\\Admin\\TrustedServers";
constexpr unsigned kDefaultPort = 6000;
constexpr int kConnectTimeout = 120;
constexpr int kSessionTimeout = 1800;
constexpr int kSendTimeout = 120;
// The spool's write block, and the least room a pass is given in it: a whole TLS record.
constexpr size_t kBlockBytes = kReplyBlockBytes;
constexpr size_t kMinPassBytes = 16384 + 1024;
constexpr size_t kTailBytes = 15;
// A spooled reply is copied out of its file this much at a time (a multiple of the page).
constexpr size_t kCopyStep = size_t{8} << 20;
// How long a reply that may have ended waits for more bytes.
constexpr int kQuietMs = 500;
constexpr int kMsPerSecond = 1000;
constexpr int kBareEndMs = 50;
// How long an exchange runs on the calling thread before the host takes it over.
constexpr std::chrono::milliseconds kFirstRun{10};
// The largest request sent there: one that fits a connection's first send buffer.
constexpr size_t kFirstRunSendBytes = 16 * 1024;
// The default bound of a reply: a log of a gigabyte fits with room to spare.
constexpr std::uint64_t kDefaultReplyLimitMb = 2048;
// Room the spool file leaves free in the temporary folder.
constexpr std::uint64_t kSpoolReserveBytes = std::uint64_t{64} << 20;
// The default bound of a reply held in memory for want of a spool file: a list of 100,000
// mailboxes fits with room to spare.
constexpr std::uint64_t kDefaultMemoryReplyLimitMb = 256;

class RegistryStore : public ICertificatePinStore {
 public:
  static std::wstring ValueName(const std::wstring& host, unsigned port) {
    std::wstring h;
    for (wchar_t c : host) h += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
    return h + L":" + std::to_wstring(port);
  }
  std::string FindPin(const std::wstring& host, unsigned port) override {
    return WideToUtf8(ReadRegString(kPinKey, ValueName(host, port)));
  }
  void SavePin(const std::wstring& host, unsigned port, const std::string& fingerprint) override {
    CreateRegKey(kPinKey);
    WriteRegString(kPinKey, ValueName(host, port), Utf8ToWide(fingerprint));
  }
};

ICertificatePinStore& PinStore() {
  ICertificatePinStore* s = g_pinStore.load();
  return s ? *s : RegistryPinStore();
}

// Certificates trusted "once": for this run of the program only, never stored.
std::mutex g_onceLock;
std::map<std::pair<std::wstring, unsigned>, std::string> g_once;

std::pair<std::wstring, unsigned> OnceKey(const std::wstring& host, unsigned port) {
  std::wstring h;
  for (wchar_t c : host) h += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
  return {h, port};
}

std::string FindOnce(const std::wstring& host, unsigned port) {
  std::lock_guard<std::mutex> g(g_onceLock);
  auto it = g_once.find(OnceKey(host, port));
  return it == g_once.end() ? std::string() : it->second;
}

void KeepOnce(const std::wstring& host, unsigned port, const std::string& fingerprint) {
  std::lock_guard<std::mutex> g(g_onceLock);
  g_once[OnceKey(host, port)] = fingerprint;
}

bool IsLineSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

bool OnlyLineSpace(std::string_view text) {
  for (char c : text)
    if (!IsLineSpace(c)) return false;
  return true;
}

bool SameFingerprint(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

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

// The reply blocks of exchanges that ended, kept for the next ones: a block of a megabyte
// made and given back for every request would cost a mapping and its page faults each time.
// Two cover an exchange and one nested in its progress window.
class BlockCache {
 public:
  std::unique_ptr<char[]> Take() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_count) return std::move(m_blocks[--m_count]);
    }
    return std::unique_ptr<char[]>(new char[kBlockBytes]);
  }
  void Give(std::unique_ptr<char[]> block) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_count < kKept) m_blocks[m_count++] = std::move(block);
  }

 private:
  static constexpr size_t kKept = 2;
  std::mutex m_lock;
  std::unique_ptr<char[]> m_blocks[kKept];
  size_t m_count = 0;
};

BlockCache& Blocks() {
  static BlockCache cache;
  return cache;
}

struct CachedBlock {
  std::unique_ptr<char[]> bytes = Blocks().Take();
  ~CachedBlock() { Blocks().Give(std::move(bytes)); }
  char* get() const { return bytes.get(); }
};

SpoolRoomQuery& RoomQuery() {
  static SpoolRoomQuery query;
  return query;
}

// The bytes free to this program in the file system holding fd; none when unknown.
std::optional<std::uint64_t> FreeRoom(int fd) {
  if (RoomQuery()) return RoomQuery()(fd);
  struct statvfs vs {};
  if (::fstatvfs(fd, &vs) != 0) return std::nullopt;
  return std::uint64_t(vs.f_bavail) * std::uint64_t(vs.f_frsize);
}

// The reply's spool: passes are gathered in a block and written to the private file one block
// at a time, so a large reply costs a few dozen writes instead of one per TLS record. The file
// is made when the first block is written: a reply that fits in the block never touches it.
class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // False once the file could not be made: the reply is then gathered in memory.
  bool On() const { return !m_failed; }
  // Whether the file holds the reply (a block was written).
  bool Used() const { return m_fd >= 0; }
  // Whole write, or false when the system wrote less than asked. A failed write is passed
  // over (its bytes are lost and the reply reads as malformed).
  bool Write(const char* data, size_t n) {
    if (m_fd < 0 && !Open()) return false;
    ssize_t w;
    do {
      w = ::write(m_fd, data, n);
    } while (w < 0 && errno == EINTR);
    return w < 0 || static_cast<size_t>(w) == n;
  }
  void Empty() {
    if (m_fd < 0) return;
    if (::ftruncate(m_fd, 0) != 0) { /* an unusable spool shows as a malformed reply */
    }
    ::lseek(m_fd, 0, SEEK_SET);
  }
  // The whole file in one string of its known size. Copying from a read-only mapping is
  // cheaper than reading into a string, which must be zero-filled first. The mapping's pages
  // are let go as they are copied, so the reply is held once, not twice, while it is copied.
  std::string ReadAll() {
    std::string out;
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size <= 0) return out;
    size_t size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (map == MAP_FAILED) return out;
    const char* from = static_cast<const char*>(map);
    out.reserve(size);
    for (size_t at = 0; at < size; at += kCopyStep) {
      const size_t n = std::min(kCopyStep, size - at);
      out.append(from + at, n);
      ::madvise(const_cast<char*>(from) + at, n, MADV_DONTNEED);
    }
    ::munmap(map, size);
    return out;
  }
  bool Open() {
    std::string path = WideToUtf8(MakeTempPath(m_fd));
    // Unlinked at once: private, and gone on every path, a crash included.
    if (m_fd >= 0) ::unlink(path.c_str());
    m_failed = m_fd < 0;
    return !m_failed;
  }
  // Whether n more bytes leave the temporary folder its reserve. Asked before every block is
  // written, so that the folder filling meanwhile (by this reply or anything else) is seen.
  bool Fits(size_t n) {
    if (m_fd < 0 && !Open()) return true;  // the reply goes on in memory
    const std::optional<std::uint64_t> room = FreeRoom(m_fd);
    if (!room) return true;
    return n + kSpoolReserveBytes <= *room;
  }
  // Gives the file up to the caller (which then closes it).
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  static std::wstring MakeTempPath(int& fd) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    struct stat st {};
    fd = -1;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::string path = dir + "/~vqXXXXXX";
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return {};
    ::fchmod(fd, 0600);
    return Utf8ToWide(path);
  }

 private:
  int m_fd = -1;
  bool m_failed = false;
};

// Where a reply ends, found as its bytes arrive. The end is an end marker ("</protocol>" or
// "<protocol/>") among the last 15 bytes received, as long as no "<content>" is open there:
// mail and log content is sent raw, so a marker inside it is the content's own. A marker found
// earlier outside content, with bytes after it, means the peer sent more than one reply: the
// connection is then out of step. Inside content (a log of a gigabyte) only the last bytes
// received are looked at, since only there can the content close and the reply end; when a
// marker there is inside content, the bytes still at hand (the last block) are searched once
// for a close before it, for replies with elements after their content.
class ReplyEndScanner {
 public:
  // Looks at the next pass.
  void Feed(std::string_view pass) {
    const size_t end = m_total + pass.size();
    m_tokens.clear();
    if (!m_contentOpen) {
      // Tokens split between passes are found in the joint of the kept tail and the pass's head.
      char joint[2 * kWindowBytes];
      const size_t head = std::min(pass.size(), kWindowBytes);
      std::memcpy(joint, m_tail, m_tailSize);
      std::memcpy(joint + m_tailSize, pass.data(), head);
      Collect(std::string_view(joint, m_tailSize + head), m_total - m_tailSize, m_total, m_tokens);
      Collect(pass, m_total, kNone, m_tokens);
    } else {
      char window[kWindowBytes];
      size_t n = std::min(pass.size(), kWindowBytes);
      const size_t old = std::min(kWindowBytes - n, m_tailSize);
      std::memcpy(window, m_tail + m_tailSize - old, old);
      std::memcpy(window + old, pass.data() + pass.size() - n, n);
      n += old;
      Collect(std::string_view(window, n), end - n, kNone, m_tokens);
    }
    std::sort(m_tokens.begin(), m_tokens.end(),
              [](const Token& a, const Token& b) { return a.end < b.end; });
    // a window's tokens that ended in the kept tail were taken with their own pass
    for (const Token& t : m_tokens)
      if (t.end > m_total && (!m_contentOpen || t.end - Length(t.kind) + kWindowBytes >= end))
        Take(t);
    m_total = end;
    if (pass.size() >= kWindowBytes) {
      std::memcpy(m_tail, pass.data() + pass.size() - kWindowBytes, kWindowBytes);
      m_tailSize = kWindowBytes;
    } else {
      const size_t keep = std::min(kWindowBytes - pass.size(), m_tailSize);
      std::memmove(m_tail, m_tail + m_tailSize - keep, keep);
      std::memcpy(m_tail + keep, pass.data(), pass.size());
      m_tailSize = keep + pass.size();
    }
  }
  // An end marker outside content among the last 15 bytes.
  bool Ended() const {
    return m_lastEnd != kNone && m_total - m_lastEnd + kMarkerBytes <= kTailBytes;
  }
  // A reply with content whose last bytes are its end marker, with no line end after it.
  bool EndsBare() const { return m_contentSeen && Ended() && m_lastEnd == m_total; }
  // An end marker inside open content among the last 15 bytes, or one outside content with
  // bytes after it: the reply may be complete, or more may come.
  bool MayHaveEnded() const {
    return (m_lastInner != kNone && m_total - m_lastInner + kMarkerBytes <= kTailBytes) ||
           (m_lastEnd != kNone && !Ended());
  }
  // An end marker among the last bytes inside content whose close may lie farther back than
  // the bytes looked at (elements after the content).
  bool InnerAtTail() const {
    return m_contentOpen && m_lastInner != kNone &&
           m_total - m_lastInner + kMarkerBytes <= kTailBytes;
  }
  // Looks for the content's close before that marker in recent, the reply's bytes from
  // offset base on that are still at hand; found, the marker is the reply's end.
  void LookBack(std::string_view recent, size_t base) {
    const size_t marker = m_lastInner - kMarkerBytes;
    if (marker < base || marker - base > recent.size()) return;
    const size_t from = m_contentStart > base ? m_contentStart - base : 0;
    const size_t to = marker - base;
    if (from >= to || !::memmem(recent.data() + from, to - from, "</content>", 10)) return;
    m_contentOpen = false;
    m_lastEnd = m_lastInner;
    m_lastInner = kNone;
    ++m_markersOutside;
  }
  // More than the reply's own end: bytes other than line ends after its last marker, or an
  // earlier marker outside content.
  bool OutOfStep() const {
    if (m_markersOutside > 1) return true;
    if (m_lastEnd == kNone) return false;
    const size_t after = m_total - m_lastEnd;
    if (after > m_tailSize) return true;
    return !OnlyLineSpace(std::string_view(m_tail + m_tailSize - after, after));
  }
  void Reset() { *this = ReplyEndScanner(); }

 private:
  enum Kind { kOpenContent, kCloseContent, kMarker };
  struct Token {
    Kind kind;
    size_t end;  // offset in the reply just after the token
  };
  static constexpr size_t kNone = ~size_t{0};
  static constexpr size_t kMarkerBytes = 11;
  // The last bytes looked at inside content: room for "</content>", a few short elements
  // after it and the end marker.
  static constexpr size_t kWindowBytes = 64;
  static size_t Length(Kind k) { return k == kMarker ? kMarkerBytes : k == kOpenContent ? 9 : 10; }

  // Tokens of text, which starts at offset base of the reply. With crossing given, only
  // those that start before that offset and end after it (a joint's tokens: those wholly on
  // either side are found in their own pass).
  static void Collect(std::string_view text, size_t base, size_t crossing,
                      std::vector<Token>& out) {
    auto keep = [&](size_t at, size_t len, Kind k) {
      if (crossing != kNone && !(base + at < crossing && base + at + len > crossing)) return;
      out.push_back({k, base + at + len});
    };
    const char* p = text.data();
    const size_t n = text.size();
    for (size_t from = 0; n >= from + 8;) {
      const void* hit = ::memmem(p + from, n - from, "protocol", 8);
      if (!hit) break;
      const size_t at = size_t(static_cast<const char*>(hit) - p);
      if (at >= 2 && at + 9 <= n && p[at - 2] == '<' && p[at - 1] == '/' && p[at + 8] == '>')
        keep(at - 2, 11, kMarker);
      else if (at >= 1 && at + 10 <= n && p[at - 1] == '<' && p[at + 8] == '/' && p[at + 9] == '>')
        keep(at - 1, 11, kMarker);
      from = at + 1;
    }
    for (size_t from = 0; n >= from + 8;) {
      const void* hit = ::memmem(p + from, n - from, "content>", 8);
      if (!hit) break;
      const size_t at = size_t(static_cast<const char*>(hit) - p);
      if (at >= 2 && p[at - 2] == '<' && p[at - 1] == '/')
        keep(at - 2, 10, kCloseContent);
      else if (at >= 1 && p[at - 1] == '<')
        keep(at - 1, 9, kOpenContent);
      from = at + 1;
    }
  }
  // The content runs from the first "<content>" to a "</content>" after it, as the readers
  // of downloads and logs take it.
  void Take(const Token& t) {
    switch (t.kind) {
      case kOpenContent:
        if (!m_contentSeen) {
          m_contentSeen = m_contentOpen = true;
          m_contentStart = t.end;
        }
        break;
      case kCloseContent: m_contentOpen = false; break;
      case kMarker:
        if (m_contentOpen) {
          m_lastInner = t.end;
        } else {
          m_lastEnd = t.end;
          ++m_markersOutside;
        }
        break;
    }
  }

  std::vector<Token> m_tokens;  // a pass's tokens, kept to spare an allocation per pass
  char m_tail[kWindowBytes] = {};
  size_t m_tailSize = 0;
  size_t m_total = 0;
  bool m_contentSeen = false;
  bool m_contentOpen = false;
  size_t m_lastEnd = kNone;
  size_t m_lastInner = kNone;
  size_t m_contentStart = 0;
  size_t m_markersOutside = 0;
};

// The handle the administrator's Cancel shuts. It is set while the work may block on it (a
// connect, the handshake, the send, the receive) and taken back before the socket closes it,
// so Cancel never shuts a number the system has given to something else meanwhile.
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

bool ConnectWith(const std::wstring& host, unsigned port, CBlockSocket& socket,
                 ConnectPrompt prompt, std::wstring* failure, CancelGate* gate);

}  // namespace

const wchar_t* const kCertificateChangedText =
    L"The server's certificate has changed since it was trusted. The connection was refused.";
const wchar_t* const kCertificateUntrustedText =
    L"The server's certificate could not be verified and is not trusted. The connection was "
    L"refused.";

IConnectionHost* SetConnectionHost(IConnectionHost* host) { return g_host.exchange(host); }
IConnectionHost* GetConnectionHost() { return g_host.load(); }

ICertificatePinStore& RegistryPinStore() {
  static RegistryStore store;
  return store;
}

ICertificatePinStore* SetCertificatePinStore(ICertificatePinStore* store) {
  return g_pinStore.exchange(store);
}

void ForgetCertificatesTrustedOnce() {
  std::lock_guard<std::mutex> g(g_onceLock);
  g_once.clear();
}

bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket) {
  return ConnectServer(host, port, socket, ConnectPrompt::Never, nullptr);
}

bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket,
                   ConnectPrompt prompt, std::wstring* failure) {
  return ConnectWith(host, port, socket, prompt, failure, nullptr);
}

namespace {
// ConnectServer; with a gate, Cancel there ends the connect or the handshake under way.
bool ConnectWith(const std::wstring& host, unsigned port, CBlockSocket& socket,
                 ConnectPrompt prompt, std::wstring* failure, CancelGate* gate) {
  std::string hostText = WideToAnsi(host);
  if (hostText.empty()) {
    if (failure) *failure = L"connect: no host";
    return false;
  }
  unsigned usePort = port ? port : kDefaultPort;
  SockAddr addr;
  addr.Clear();
  addr.Resolve(hostText, static_cast<uint16_t>(usePort));

  std::wstring certFailure;
  TlsPeerCheck check = [&](const TlsPeerCertificate& cert, std::string& refusal) {
    if (cert.verified) return true;
    ICertificatePinStore& store = PinStore();
    std::string pin = store.FindPin(host, usePort);
    if (pin.empty()) pin = FindOnce(host, usePort);
    if (!pin.empty()) {
      if (SameFingerprint(pin, cert.fingerprint)) return true;
      certFailure = kCertificateChangedText;
      refusal = WideToUtf8(certFailure);
      return false;
    }
    IConnectionHost* h = GetConnectionHost();
    if (prompt == ConnectPrompt::Ask && h && cert.present && !cert.fingerprint.empty()) {
      switch (h->AskCertificateTrust(host, usePort, cert)) {
        case CertificateTrust::Always: store.SavePin(host, usePort, cert.fingerprint); return true;
        case CertificateTrust::Once: KeepOnce(host, usePort, cert.fingerprint); return true;
        case CertificateTrust::Cancel: break;
      }
    }
    certFailure = kCertificateUntrustedText;
    refusal = WideToUtf8(certFailure);
    return false;
  };
  // Create closes a handle the socket still holds, so the gate lets go of it first.
  auto open = [&](int family) {
    if (gate) gate->Disarm();
    socket.Create(family, SOCK_STREAM, kConnectTimeout, true, false);
    socket.SetPeerCheck(hostText, check);
    if (gate && !gate->Arm(socket.Handle())) throw CStringException("connect: cancelled");
  };
  try {
    open(addr.Family());
    try {
      socket.Connect(addr, false);
    } catch (const CStringException& e) {
      // A failed IPv6 connect tries the IPv4 address on a socket of its own (the handshake's
      // failures are final).
      if (!addr.ipv6 || !addr.HasIPv4() || std::strncmp(e.what(), "connect:", 8) != 0) throw;
      open(AF_INET);
      socket.Connect(addr.IPv4Only(), false);
    }
    socket.SetTimeout(kSessionTimeout, false);
    // Sends keep their shorter bound for the whole connection: no option changes per request.
    socket.SetSendTimeout(kSendTimeout);
    // The check refers to this call's state: later handshakes get their own.
    socket.SetPeerCheck({}, nullptr);
    return true;
  } catch (const std::exception& e) {
    if (gate) gate->Disarm();
    socket.Close();
    socket.SetPeerCheck({}, nullptr);
    if (failure) *failure = certFailure.empty() ? Utf8ToWide(e.what()) : certFailure;
    return false;
  }
}
}  // namespace

namespace {
// The envelope's key text, the digest of the protocol key: made again only when the key
// changes, not for every enciphered part.
std::string ProtocolKeyText() {
  static std::mutex lock;
  static std::string key, text;
  static bool made = false;
  const SharedServerSettings settings = GetSharedServerSettings();
  std::lock_guard<std::mutex> g(lock);
  if (!made || settings.adminProtocolKey != key) {
    key = settings.adminProtocolKey;
    text = Md5Hex(key);
    made = true;
  }
  return text;
}

std::string EncryptWith(const std::string& text, const std::string& keyText) {
  std::string out;
  if (text.empty() || !AesBase64Encrypt(text, keyText, out)) return text;
  out.insert(out.begin(), 'a');
  return out;
}

std::string EncryptCommandWith(const std::wstring& request, const std::string& keyText) {
  std::string utf8 = WideToUtf8(request);
  static const char open[] = "<command>", close[] = "</command>";
  size_t start = utf8.find(open);
  if (start == std::string::npos) return utf8;
  size_t content = start + sizeof open - 1;
  size_t end = utf8.find(close, content);
  if (end == std::string::npos || end == content) return utf8;
  return utf8.substr(0, content) + EncryptWith(utf8.substr(content, end - content), keyText) +
         utf8.substr(end);
}
}  // namespace

std::string EncryptProtocolText(const std::string& text) {
  return EncryptWith(text, ProtocolKeyText());
}

std::string EncryptCommandElement(const std::wstring& request) {
  return EncryptCommandWith(request, ProtocolKeyText());
}

std::string BuildRequestBytes(const std::wstring& request, const std::wstring& session) {
  const std::string keyText = ProtocolKeyText();
  std::string bytes = "<protocol>\r\n";
  if (!session.empty())
    bytes += "<session>" + EncryptWith(WideToUtf8(session), keyText) + "</session>\r\n";
  bytes += EncryptCommandWith(request, keyText);
  bytes += "</protocol>\r\n";
  return bytes;
}

namespace {
// A limit in megabytes from the program's settings, in bytes; the default when the value is
// missing, 0 or no number. Every request asks, so the hives' files are looked at only when
// this program wrote to its registry, the hives moved, or a second has passed (for what other
// programs wrote), and read again only when one of them changed.
struct MegabyteSetting {
  using Clock = std::chrono::steady_clock;
  MegabyteSetting(const wchar_t* n, std::uint64_t mb) : name(n), defaultMb(mb) {}
  const wchar_t* name;
  std::uint64_t defaultMb;
  std::mutex lock;
  std::uint64_t stamps[2] = {0, 0}, limit = 0, writes = 0;
  std::string paths[2];
  Clock::time_point looked;

  std::uint64_t Bytes() {
    const std::uint64_t nowWrites = platform::RegWriteCount();
    const std::string nowPaths[2] = {platform::RegistryHivePath(platform::HKEY_CURRENT_USER),
                                     platform::RegistryHivePath(platform::HKEY_LOCAL_MACHINE)};
    const Clock::time_point nowTime = Clock::now();
    std::lock_guard<std::mutex> g(lock);
    if (limit && nowWrites == writes && nowPaths[0] == paths[0] && nowPaths[1] == paths[1] &&
        nowTime - looked < std::chrono::seconds(1))
      return limit;
    const std::uint64_t now[2] = {platform::RegHiveStamp(platform::HKEY_CURRENT_USER),
                                  platform::RegHiveStamp(platform::HKEY_LOCAL_MACHINE)};
    writes = nowWrites;
    paths[0] = nowPaths[0];
    paths[1] = nowPaths[1];
    looked = nowTime;
    if (limit && now[0] == stamps[0] && now[1] == stamps[1]) return limit;
    const std::wstring text = ReadRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", name);
    std::uint64_t mb = 0;
    for (wchar_t c : text) {
      if (c < L'0' || c > L'9' || mb > (std::uint64_t{1} << 40)) break;
      mb = mb * 10 + std::uint64_t(c - L'0');
    }
    stamps[0] = now[0];
    stamps[1] = now[1];
    limit = (mb ? mb : defaultMb) << 20;
    return limit;
  }
};
}  // namespace

std::uint64_t ReplyLimitBytes() {
  static MegabyteSetting setting{L"ReplyLimitMB", kDefaultReplyLimitMb};
  return setting.Bytes();
}

std::uint64_t MemoryReplyLimitBytes() {
  static MegabyteSetting setting{L"MemoryReplyLimitMB", kDefaultMemoryReplyLimitMb};
  return setting.Bytes();
}

SpoolRoomQuery SetSpoolRoomQuery(SpoolRoomQuery query) {
  SpoolRoomQuery old = std::move(RoomQuery());
  RoomQuery() = std::move(query);
  return old;
}

std::wstring MakeTempFileName() {
  int fd = -1;
  std::wstring path = SpoolFile::MakeTempPath(fd);
  if (fd >= 0) ::close(fd);
  return path;
}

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
        if (!ConnectWith(again.host, again.port, *sock, ConnectPrompt::Never, nullptr, &gate)) {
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

CReplyBytes::~CReplyBytes() { Clear(); }

CReplyBytes& CReplyBytes::operator=(CReplyBytes&& other) noexcept {
  if (this != &other) {
    Clear();
    std::swap(m_text, other.m_text);
    std::swap(m_map, other.m_map);
    std::swap(m_size, other.m_size);
  }
  return *this;
}

void CReplyBytes::Clear() {
  if (m_map) ::munmap(m_map, m_size + 1);
  m_map = nullptr;
  m_size = 0;
  m_text.clear();
  m_text.shrink_to_fit();
}

bool CReplyBytes::AdoptFile(int fd) {
  struct stat st {};
  bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
  if (ok) {
    const size_t size = static_cast<size_t>(st.st_size);
    // a NUL after the reply, as a text has one, so that it can be parsed where it lies
    const bool nul = ::ftruncate(fd, st.st_size + 1) == 0;
    const size_t length = nul ? size + 1 : size;
    // read in one sweep: the pages come in large reads, not one fault at a time
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ok = map != MAP_FAILED;
    if (ok && nul) {
      m_map = map;
      m_size = size;
    } else if (ok) {
      m_text.assign(static_cast<const char*>(map), size);
      ::munmap(map, length);
    }
  }
  if (fd >= 0) ::close(fd);  // the mapping keeps the (unlinked) file
  return ok;
}

std::string SendCommand(int module, int operation, const std::wstring& body, int timeoutSeconds) {
  return SendRequest(MakeCommand(module, operation, body), nullptr, timeoutSeconds);
}
