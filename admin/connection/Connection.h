// The request round trip of the administration connection: opening the TLS connection,
// the envelope with its enciphered parts, sending one request and collecting its reply.
#pragma once

#include "admin/connection/Command.h"
#include "shared/net/BlockSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What the administrator chose for a certificate that could not be verified.
enum class CertificateTrust { Cancel, Once, Always };

// The active connection window's connection data.
struct ActiveConnection {
  CBlockSocket* socket = nullptr;  // owned by the connection window
  std::wstring session;            // empty until the login succeeded
  std::wstring host;
  unsigned port = 0;
};

// What the round trip needs of the program around it. The shell implements it; tests replace
// it. Every call comes on the thread that runs SendRequest.
class IConnectionHost {
 public:
  virtual ~IConnectionHost() = default;
  // The application has a main window.
  virtual bool HasMainWindow() = 0;
  // Fills the active connection window's data; false when there is none.
  virtual bool GetActiveConnection(ActiveConnection& out) = 0;
  // Wait cursor and the main frame's busy indicator, on around every exchange.
  virtual void SetBusy(bool busy) = 0;
  // An interactive login met a certificate that neither verifies nor is trusted yet.
  virtual CertificateTrust AskCertificateTrust(const std::wstring& host, unsigned port,
                                               const TlsPeerCertificate& cert) = 0;
  // Runs one exchange (work: making the connection again when it is closed, sending and
  // receiving), here by default. An exchange over an open connection has first run for a few
  // milliseconds on the calling thread: work goes on from there, and a short one never comes
  // here. The shell runs it on a worker thread and, when it takes longer than a second, shows
  // a progress window (received counts the reply's bytes) whose Cancel calls cancel; it
  // returns once work has ended.
  // work calls nothing of the host.
  virtual void RunExchange(const std::function<void()>& work, const std::function<void()>& cancel,
                           const std::atomic<std::uint64_t>& received) {
    (void)cancel;
    (void)received;
    work();
  }
};

// Installs the host; returns the previous one. Null means no main window.
IConnectionHost* SetConnectionHost(IConnectionHost* host);
IConnectionHost* GetConnectionHost();

// Where trusted certificate fingerprints are kept, per host and port.
class ICertificatePinStore {
 public:
  virtual ~ICertificatePinStore() = default;
  // The stored fingerprint, or empty.
  virtual std::string FindPin(const std::wstring& host, unsigned port) = 0;
  virtual void SavePin(const std::wstring& host, unsigned port, const std::string& fingerprint) = 0;
};

// The default store keeps the fingerprints in the registry under the program's key
// ("SOFTWARE\Sorrel Velmora\Admin\TrustedServers", value "host:port").
ICertificatePinStore& RegistryPinStore();
// Installs a store (null: the registry store); returns the previous one.
ICertificatePinStore* SetCertificatePinStore(ICertificatePinStore* store);

// A certificate the administrator trusted "once" stays trusted for its host and port until
// the program ends (kept in memory only), so reconnects to it need no question; a different
// certificate there is refused as a changed one. Tests start each run afresh with this.
void ForgetCertificatesTrustedOnce();

enum class ConnectPrompt {
  Never,  // reconnects: accept only a verified or pinned certificate
  Ask,    // an interactive login: ask the host about an unknown certificate
};

// Opens the TLS connection on the socket; port 0 means 6000. False on any failure, with the
// socket closed.
bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket);
// The same; with Ask an unknown certificate is put to the administrator. On failure the
// reason (for the login dialog) goes to failure when given.
bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket,
                   ConnectPrompt prompt, std::wstring* failure = nullptr);

// Texts a refused certificate gives in ConnectServer's failure.
extern const wchar_t* const kCertificateChangedText;
extern const wchar_t* const kCertificateUntrustedText;

// UTF-8 request text with the content of the first command element enciphered.
std::string EncryptCommandElement(const std::wstring& request);
// "a" + Base64 of the AES-128-CBC encryption under the protocol key; the input unchanged when
// it cannot be enciphered (empty input).
std::string EncryptProtocolText(const std::string& text);
// The request bytes as they go on the wire: envelope, enciphered session and command.
std::string BuildRequestBytes(const std::wstring& request, const std::wstring& session);

// A new, empty, private file (mode 0600) in the temporary folder with the prefix "~vq";
// empty when none can be made.
std::wstring MakeTempFileName();

// Sends one request and returns the whole reply as UTF-8 text. With a socket given it is used
// without a session and never retried; without, the active connection's socket and session
// are used, reconnecting once when the connection is closed or breaks. No exchange possible:
// the local answer 1008 (no main window or connection window) or 1007 (no connection).
std::string SendRequest(const std::wstring& request, CBlockSocket* socket, int timeoutSeconds);
// The same, with the reply handed back through the first argument.
void SendRequest(std::string& reply, const std::wstring& request, CBlockSocket* socket,
                 int timeoutSeconds);
// A reply kept where SendRequest spooled it and read through a read-only mapping, for replies
// too large to copy (a quarantined mail, a list of 100,000 mailboxes); a reply collected in
// memory or made locally is held as text. Either way a NUL byte follows the bytes View() shows.
class CReplyBytes {
 public:
  CReplyBytes() = default;
  ~CReplyBytes();
  CReplyBytes(CReplyBytes&& other) noexcept { *this = std::move(other); }
  CReplyBytes& operator=(CReplyBytes&& other) noexcept;
  CReplyBytes(const CReplyBytes&) = delete;
  CReplyBytes& operator=(const CReplyBytes&) = delete;

  std::string_view View() const {
    return m_map ? std::string_view(static_cast<const char*>(m_map), m_size) : m_text;
  }
  bool Empty() const { return View().empty(); }
  bool IsMapped() const { return m_map != nullptr; }
  void Clear();
  // Maps the file (and closes the descriptor); false when it cannot be mapped.
  bool AdoptFile(int fd);
  void SetText(std::string text) { m_text = std::move(text); }

 private:
  std::string m_text;
  void* m_map = nullptr;
  size_t m_size = 0;
};
// The largest reply a request takes, in bytes: the setting "ReplyLimitMB" (megabytes) under
// "SOFTWARE\Sorrel Velmora\Admin", two gigabytes when missing or 0, so that a log of a
// gigabyte fits (looked up once a second at most, and at once after this program wrote its
// registry). A reply stopped there gives the local answer kResultReplyTooLarge, one that would
// leave the temporary folder less than 64 MB free kResultReplyNoRoom; either closes the
// connection and leaves no file.
std::uint64_t ReplyLimitBytes();
// The largest reply held in memory when no spool file can be made (TMPDIR missing or not
// writable): the setting "MemoryReplyLimitMB", 256 when missing or 0, so that a list of
// 100,000 mailboxes fits. A reply stopped there gives the local answer kResultReplyNoMemory
// and closes the connection.
std::uint64_t MemoryReplyLimitBytes();
// Tests stand in for a small temporary folder with this: it gives the bytes still free where
// the spool file fd lies (none: unknown, no bound). Set while no request runs; returns the
// previous one, and an empty one asks the file system again.
using SpoolRoomQuery = std::function<std::optional<std::uint64_t>(int fd)>;
SpoolRoomQuery SetSpoolRoomQuery(SpoolRoomQuery query);
// SendRequest over the active connection, with the reply left in its spool file.
void SendRequestMapped(CReplyBytes& reply, const std::wstring& request, int timeoutSeconds);

// The size of the blocks a reply arrives in.
constexpr std::size_t kReplyBlockBytes = std::size_t{1} << 20;
// Takes a reply's bytes as they arrive, in place of a spool file, so that a reply of a
// gigabyte can be read while the rest comes in. Calls come on the thread running the
// exchange, one at a time.
class IReplySink {
 public:
  virtual ~IReplySink() = default;
  // The next n bytes of the reply, at the start of block (n > 0): the sink keeps the block and
  // puts an empty one of kReplyBlockBytes in its place.
  virtual void Take(std::unique_ptr<char[]>& block, std::size_t n) = 0;
  // The bytes taken so far are void: the request is sent again, and its reply stands alone.
  virtual void Reset() = 0;
};
// SendRequest over the active connection with the reply's bytes handed to sink as they come;
// empty when the reply went there, else a local answer (the bytes taken are then void). The
// reply's bound (ReplyLimitBytes) holds; nothing goes to the temporary folder.
std::string SendRequestToSink(IReplySink& sink, const std::wstring& request, int timeoutSeconds);

// The request functions' form: MakeCommand(module, operation, body) over the active
// connection, with the reply handed back.
std::string SendCommand(int module, int operation, const std::wstring& body = {},
                        int timeoutSeconds = kDefaultReceiveTimeout);
// Sees every request SendRequest is asked to send, with its receive time-out, before
// anything else happens (tests check the time-outs long requests wait with). Returns the
// previous observer; an empty one sees nothing.
using RequestObserver = std::function<void(const std::wstring& request, int timeoutSeconds)>;
RequestObserver SetRequestObserver(RequestObserver observer);
