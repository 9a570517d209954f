// A stand-in administration server for tests: TLS on a loopback port with a certificate made
// at start, several connections at once, each served in its own thread of the test process
// (joined when its connection ends).
// It deciphers the command and the session of every request, records it, and answers from
// what the test scripted. Written with OpenSSL and the standard library only, so that it
// checks the client independently of the client's own codec and markup code.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One request as the server saw it.
struct StandInRequest {
  int connection = 0;           // 1, 2, ... in order of accept
  std::string raw;              // the request bytes as received
  std::string code;             // deciphered command code ("10315"); raw text when not enciphered
  bool codeEnciphered = false;  // the command content came in the "a" + Base64 form
  std::string session;          // deciphered session; empty when the request had none
  bool hasSession = false;
  bool sessionEnciphered = false;
  // The value lines after the command, in order: element name and data (unescaped).
  std::vector<std::pair<std::string, std::string>> elements;
  bool wellFormed = false;  // envelope "<protocol>\r\n" ... "</protocol>\r\n" as expected

  // The data of the first element of that name ("" when missing).
  std::string Value(const std::string& name) const;
  bool Has(const std::string& name) const;
};

// How to answer one request.
struct StandInReply {
  enum class Fault {
    None,
    CloseBeforeReply,  // close the connection without answering
    ResetBeforeReply,  // reset it (RST) without answering
    CloseMidReply,     // send faultAfter bytes of the reply, then close
    ResetMidReply,     // send faultAfter bytes, then reset
    Silent,            // answer nothing and keep the connection open (client times out)
  };
  std::string text;             // the reply bytes
  int delayMs = 0;              // wait before answering
  bool splitEndMarker = false;  // send the reply so that "</protocol>" spans two TLS records
  int chunkBytes = 0;           // > 0: send the reply in records of this size
  std::string trailing;         // bytes sent after the reply, in the same write
  std::string later;            // bytes sent laterDelayMs after the reply, in a write of their own
  int laterDelayMs = 0;
  Fault fault = Fault::None;
  size_t faultAfter = 0;
  bool closeAfter = false;  // close the connection after a complete reply
  // Called after text (and trailing) are sent: fills chunk with the next bytes of the reply
  // and returns true, or returns false when the reply is complete. A reply of any size then
  // needs no buffer of its size.
  std::function<bool(std::string& chunk)> stream;

  StandInReply() = default;
  StandInReply(std::string t) : text(std::move(t)) {}
  StandInReply(const char* t) : text(t) {}
};

using StandInHandler = std::function<StandInReply(const StandInRequest&)>;

// A fault that strikes one request counted from when it is armed, whatever its code: for
// multi-step work whose later step fails.
struct StandInFault {
  size_t nth = 1;      // 1: the next request, 2: the one after it, ...
  int connection = 0;  // count only this connection's requests (0: every connection)
  // CloseBeforeReply: no reply; ResetBeforeReply: the connection dropped; Silent: never
  // answered; the mid-reply faults send faultAfter bytes of the reply the request earned.
  StandInReply::Fault fault = StandInReply::Fault::CloseBeforeReply;
  size_t faultAfter = 0;
  // false: the request is not handled, so the server changes nothing; true: it is handled
  // (its change stays) and only its reply is lost.
  bool afterHandling = false;
};

struct StandInOptions {
  std::string protocolKey;  // the protocol key text the client uses (required)
  bool tls = true;
  // Certificate: self-signed for "localhost" and 127.0.0.1 by default; with caSigned, a leaf
  // for those names signed by a CA made at start (CaFile() then lets a client trust it).
  bool caSigned = false;
  std::string certificateName = "localhost";
  bool ipv6 = false;  // listen on ::1 instead of 127.0.0.1
  // Elements whose values the kept record hides ("session" hides the session too); the
  // raw bytes of such a request are not kept either. Handlers still see every value.
  std::vector<std::string> maskedElements;
  bool keepRequests = true;  // false: nothing is recorded (a long-running server)
  // A fixed port (0: a free one), and a certificate and key of PEM files in place of the
  // one made at start.
  uint16_t port = 0;
  std::string certificateFile;
  std::string keyFile;
  // Limits of every connection: more than maxConnections at once are closed at accept; a
  // TLS handshake must end within handshakeTimeoutMs and a request, from its first byte,
  // within requestTimeoutMs; a request longer than maxRequestBytes closes the connection.
  int maxConnections = 64;
  int handshakeTimeoutMs = 10000;
  int requestTimeoutMs = 60000;
  size_t maxRequestBytes = size_t{64} << 20;
  // A connection that starts no request within firstRequestTimeoutMs of its handshake is
  // closed (0: it may wait without end). With evictIdleAtLimit, a connection accepted at the
  // limit takes the place of the connection idle longest (in its handshake or waiting for a
  // request; those that never sent one first, see the pace below), so idle connections cannot
  // keep a login out. An idle connection keeps its place in its first freshConnectionMs
  // (a login in its handshake) and as long after each answer (a login just answered); when
  // no connection can give way, the new one waits in the listen queue for a free place
  // rather than being closed, so that connections get their places in the order they came.
  int firstRequestTimeoutMs = 0;
  bool evictIdleAtLimit = false;
  int freshConnectionMs = 0;
  // A request must keep a pace: once requestPaceGraceMs have passed since its first byte, its
  // bytes must average minRequestBytesPerSecond or more, or the connection is closed (0: no
  // pace). With evictIdleAtLimit, a connection receiving its request below that pace gives
  // way at the limit before one idle between requests (the slowest first), after those that
  // never sent one.
  int requestPaceGraceMs = 0;
  size_t minRequestBytesPerSecond = 0;
  // What the requests received and being answered may hold together (0: no bound); a
  // connection whose request would take more is closed.
  size_t maxPendingRequestBytes = 0;
};

class StandInServer {
 public:
  StandInServer();
  ~StandInServer();  // stops
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  // Listens on a free loopback port; false with Error() on failure.
  bool Start(const StandInOptions& options);
  void Stop();
  uint16_t Port() const { return m_port; }
  const std::string& Error() const { return m_error; }

  // Scripting. A queued one-shot reply for a code wins over the standing reply for it, which
  // wins over the handler; without any, the server answers
  // "<protocol><result>1003</result></protocol>".
  void SetReply(const std::string& code, StandInReply reply);
  void QueueReply(const std::string& code, StandInReply reply);
  void SetHandler(StandInHandler handler);
  // One-shot faults for the next request whatever its code.
  void QueueAny(StandInReply reply);
  // Arms a fault; several may be armed at once, each counting on its own.
  void FailRequest(const StandInFault& fault);

  // Recorded requests, in order of arrival over all connections.
  std::vector<StandInRequest> Requests() const;
  size_t RequestCount() const;
  void ClearRequests();
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

  // Connections accepted so far (those closed at once for the limit not counted), and those
  // still open.
  int AcceptedConnections() const { return m_accepted.load(); }
  int OpenConnections() const { return m_open.load(); }
  // Closes every open connection from the server side.
  void DropConnections();

  // The server certificate: PEM, and its SHA-256 fingerprint as the client forms it
  // (upper-case hex pairs joined by ':').
  std::string CertificatePem() const;
  std::string Fingerprint() const;
  // A new key and certificate for later connections (a "changed certificate").
  bool ReplaceCertificate();
  // With caSigned: a PEM file holding the CA certificate (for SSL_CERT_FILE).
  std::string CaFile() const { return m_caFile; }

  // The server's own forms, for tests that build replies or check requests by hand.
  std::string Encipher(const std::string& plain) const;  // "a" + Base64(AES-128-CBC)
  bool Decipher(const std::string& text, std::string& plain) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  uint16_t m_port = 0;
  std::string m_error;
  std::string m_caFile;
  std::atomic<int> m_accepted{0};
  std::atomic<int> m_open{0};
  friend struct Impl;
};

// Base64 and XML helpers of the stand-in (standard library only), for tests building replies.
std::string StandInBase64Encode(const std::string& bytes);
bool StandInBase64Decode(const std::string& text, std::string& bytes);
std::string StandInXmlEscape(const std::string& text);
std::string StandInXmlUnescape(const std::string& text);

// A reply sent in records cut at the given offsets of bytes (ascending): the first piece as
// text, the others through stream.
StandInReply StandInChunkedReply(std::string bytes, std::vector<size_t> cuts);

// A message or log content that holds the end marker, and its reply sent in records cut around
// the marker: at the content's start, in its middle, across two records and at a record's end.
inline constexpr char kStandInContentHead[] = "<protocol>\r\n<result>success</result>\r\n<content>";
struct StandInMarkedContent {
  const char* name;
  std::string content;
  size_t cut;  // where the first record ends, counted from the content's start
  // kStandInContentHead, the content and the reply's end, in records cut at the cut and 700
  // bytes after it (a fresh reply each call: a chunked reply is sent once)
  StandInReply Reply() const;
};
std::vector<StandInMarkedContent> StandInMarkedContents();

// Reply builders: "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>\r\n".
std::string StandInSuccessReply(const std::string& body = {});
std::string StandInRefusalReply(const std::string& result, int errorCode = -1);
// A list: "<name><count>N</count><item>...</item>...</name>" from items of (tag, value) pairs.
std::string StandInListElement(
    const std::string& name,
    const std::vector<std::vector<std::pair<std::string, std::string>>>& items,
    bool withCount = true);
