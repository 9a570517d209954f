/*
 * Opens the TLS connection to a server and decides whether its certificate may be trusted. Both
 * ConnectServer forms end in roundtrip::ConnectWith, which installs a peer check on the socket;
 * that check calls TrustCertificate. Trust comes from verification, from a fingerprint in the pin
 * store, from one kept in memory for this run, or from the administrator's answer. The replaceable
 * store pointer is atomic and the in-memory map has its own mutex, as both are shared by all
 * connects.
 */
#include "admin/connection/CertificateTrust.h"

#include "admin/connection/CancelGate.h"
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"
#include "shared/util/StringHelpers.h"

#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

std::atomic<ICertificatePinStore*> g_pinStore{nullptr};

const wchar_t kPinKey[] = L"SOFTWARE\\Sorrel Velmora\\Admin\\TrustedServers";
constexpr unsigned kDefaultPort = 6000;
constexpr int kConnectTimeout = 120;
constexpr int kSessionTimeout = 1800;
constexpr int kSendTimeout = 120;

class RegistryStore : public ICertificatePinStore {
 public:
  // The host is lowercased, so spellings that differ only in case share one pin: "Srv1" with port
  // 6000 gives "srv1:6000".
  static std::wstring ValueName(const std::wstring& host, unsigned port) {
    return ToLowerCopy(host) + L":" + std::to_wstring(port);
  }
  std::string FindPin(const std::wstring& host, unsigned port) override {
    return WideToUtf8(ReadRegString(kPinKey, ValueName(host, port)));
  }
  void SavePin(const std::wstring& host, unsigned port, const std::string& fingerprint) override {
    CreateRegKey(kPinKey);
    WriteRegString(kPinKey, ValueName(host, port), Utf8ToWide(fingerprint));
  }
};

// A null pointer means that no replacement is set, and the registry store is used.
ICertificatePinStore& PinStore() {
  ICertificatePinStore* s = g_pinStore.load();
  return s ? *s : RegistryPinStore();
}

// Certificates trusted "once": for this run of the program only, never stored.
std::mutex g_onceLock;
std::map<std::pair<std::wstring, unsigned>, std::string> g_once;

std::pair<std::wstring, unsigned> OnceKey(const std::wstring& host, unsigned port) {
  return {ToLowerCopy(host), port};
}

// Returns a copy made under the lock, so the result stays valid if another thread clears the map.
// Empty means no entry.
std::string FindOnce(const std::wstring& host, unsigned port) {
  std::lock_guard<std::mutex> g(g_onceLock);
  auto it = g_once.find(OnceKey(host, port));
  return it == g_once.end() ? std::string() : it->second;
}

void KeepOnce(const std::wstring& host, unsigned port, const std::string& fingerprint) {
  std::lock_guard<std::mutex> g(g_onceLock);
  g_once[OnceKey(host, port)] = fingerprint;
}

// Compares without regard to ASCII case, so "AB12" matches "ab12". An empty fingerprint matches
// nothing, not even another empty one.
bool SameFingerprint(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Whether the peer's certificate is trusted: verified, pinned (always or once) with the same
// fingerprint, or trusted now by the administrator at an interactive login. A refused one gives
// its reason.
bool TrustCertificate(const std::wstring& host, unsigned port, ConnectPrompt prompt,
                      const TlsPeerCertificate& cert, std::wstring& reason) {
  if (cert.verified) return true;
  // Taken once, so the lookup and a later save use the same store even if it is replaced while the
  // administrator is being asked.
  ICertificatePinStore& store = PinStore();
  std::string pin = store.FindPin(host, port);
  // A stored pin takes precedence; the in-memory one counts only when the store has none.
  if (pin.empty()) pin = FindOnce(host, port);
  if (!pin.empty()) {
    // A pin that does not match ends the matter here: the administrator is not asked, even at an
    // interactive login.
    if (SameFingerprint(pin, cert.fingerprint)) return true;
    reason = kCertificateChangedText;
    return false;
  }
  IConnectionHost* h = GetConnectionHost();
  // Without a fingerprint there is nothing to pin, so the question is not put.
  if (prompt == ConnectPrompt::Ask && h && cert.present && !cert.fingerprint.empty()) {
    switch (h->AskCertificateTrust(host, port, cert)) {
      case CertificateTrust::Always: store.SavePin(host, port, cert.fingerprint); return true;
      case CertificateTrust::Once: KeepOnce(host, port, cert.fingerprint); return true;
      case CertificateTrust::Cancel: break;
    }
  }
  reason = kCertificateUntrustedText;
  return false;
}

}  // namespace

const wchar_t* const kCertificateChangedText =
    L"The server's certificate has changed since it was trusted. The connection was refused.";
const wchar_t* const kCertificateUntrustedText =
    L"The server's certificate could not be verified and is not trusted. The connection was "
    L"refused.";

ICertificatePinStore& RegistryPinStore() {
  static RegistryStore store;
  return store;
}

// Returns the previous store so that a caller can put it back; null selects the registry store
// again. Ownership is not taken, so the store must outlive its use here.
ICertificatePinStore* SetCertificatePinStore(ICertificatePinStore* store) {
  return g_pinStore.exchange(store);
}

// Stored pins stay.
void ForgetCertificatesTrustedOnce() {
  std::lock_guard<std::mutex> g(g_onceLock);
  g_once.clear();
}

// Asks nobody and drops the reason: a certificate neither verified nor pinned just makes it return
// false.
bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket) {
  return ConnectServer(host, port, socket, ConnectPrompt::Never, nullptr);
}

bool ConnectServer(const std::wstring& host, unsigned port, CBlockSocket& socket,
                   ConnectPrompt prompt, std::wstring* failure) {
  return roundtrip::ConnectWith(host, port, socket, prompt, failure, nullptr);
}

namespace roundtrip {

bool ConnectWith(const std::wstring& host, unsigned port, CBlockSocket& socket,
                 ConnectPrompt prompt, std::wstring* failure, CancelGate* gate) {
  // A host without usable text fails before the socket is touched.
  std::string hostText = WideToAnsi(host);
  if (hostText.empty()) {
    if (failure) *failure = L"connect: no host";
    return false;
  }
  // Pins are looked up and saved under this port, so port 0 and port 6000 share one entry.
  unsigned usePort = port ? port : kDefaultPort;
  SockAddr addr;
  addr.Clear();
  addr.Resolve(hostText, static_cast<uint16_t>(usePort));

  std::wstring certFailure;
  TlsPeerCheck check = [&](const TlsPeerCertificate& cert, std::string& refusal) {
    if (TrustCertificate(host, usePort, prompt, cert, certFailure)) return true;
    refusal = WideToUtf8(certFailure);
    return false;
  };
  // Create closes a handle the socket still holds, so the gate lets go of it first.
  auto open = [&](int family) {
    if (gate) gate->Disarm();
    socket.Create(family, SOCK_STREAM, kConnectTimeout, true, false);
    socket.SetPeerCheck(hostText, check);
    // On the first open this throw lies outside the inner try, so a cancel does not start the IPv4
    // attempt although its text begins with "connect:".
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
      // Goes through open again because the new socket needs its own peer check and the gate must
      // hold the new handle.
      open(AF_INET);
      socket.Connect(addr.IPv4Only(), false);
    }
    socket.SetTimeout(kSessionTimeout, false);
    // Sends keep their shorter bound for the whole connection: no option changes per request.
    socket.SetSendTimeout(kSendTimeout);
    // The check refers to this call's state: later handshakes get their own.
    socket.SetPeerCheck({}, nullptr);
    // The gate stays armed with the connected socket's handle.
    return true;
  } catch (const std::exception& e) {
    // Disarmed before the close, so that the gate does not keep a handle that is no longer valid.
    if (gate) gate->Disarm();
    socket.Close();
    socket.SetPeerCheck({}, nullptr);
    // The certificate's reason wins over the exception's text, which tells only how the connect
    // failed.
    if (failure) *failure = certFailure.empty() ? Utf8ToWide(e.what()) : certFailure;
    return false;
  }
}

}  // namespace roundtrip
