/*
 * Runs a loopback server, plain or TLS, that reads <protocol> requests and answers them with
 * prepared replies, a handler's replies or armed faults. An accept thread gives each connection
 * its own thread, which collects bytes up to the end marker, parses and records the request,
 * chooses a reply and writes it. Settings and the cipher key are fixed in Start before any thread
 * runs; records, replies, faults and connection states are shared under one mutex. Stop joins the
 * accept thread first and then wakes and joins the connection threads. The text helpers for
 * base64, escaping and reply building stand alone and keep no state.
 */
#include "tests/support/standin/StandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the MD5 digest as 32 lower-case hex characters. The case matters, because Start uses the
// characters themselves as key bytes.
std::string Md5HexOf(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), md, &n, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

// Runs AES-128-CBC with the standard block padding in either direction. The key must hold at least
// 16 bytes and also serves as the IV, so both ends have to do the same. False on deciphering when
// the length is no multiple of 16 or the padding does not check out; out then holds leftovers and
// must not be used.
bool AesCbc(bool encrypt, const std::string& key16, const std::string& in, std::string& out) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  if (!c) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key16.data());
  bool ok = EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, k, k, encrypt ? 1 : 0) == 1;
  // Padding can add up to one whole block of 16 bytes, so the output gets room beyond the input
  // and is cut to the bytes really written at the end.
  out.assign(in.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  ok = ok && EVP_CipherUpdate(c, o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                              static_cast<int>(in.size())) == 1;
  ok = ok && EVP_CipherFinal_ex(c, o + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(c);
  if (!ok) return false;
  out.resize(static_cast<size_t>(n1 + n2));
  return true;
}

// Sleeps in steps of at most 10 ms so that a stop is noticed quickly: 25 ms becomes 10, 10 and 5.
void Pause(int ms, const std::atomic<bool>& stopping) {
  for (int waited = 0; waited < ms && !stopping.load(); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms - waited)));
}

// Builds one extension from its text form. The context carries both certificates because a value
// such as "hash" is computed from the subject's public key.
X509_EXTENSION* Ext(X509* issuer, X509* subject, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, subject, nullptr, nullptr, 0);
  return X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
}

void AddExt(X509* issuer, X509* subject, int nid, const char* value) {
  X509_EXTENSION* e = Ext(issuer, subject, nid, value);
  if (e) {
    // X509_add_ext stores a copy, so the extension built here is still ours to free.
    X509_add_ext(subject, e, -1);
    X509_EXTENSION_free(e);
  }
}

// Builds and signs a certificate valid from an hour ago for 30 days. Without an issuer it is
// self-signed: its own name becomes the issuer name and its own key signs. The caller owns the
// result.
X509* MakeCert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuerKey, bool ca,
               long serial, const std::string& altNames) {
  X509* x = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, which extensions need.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  // Starting an hour back keeps a small clock difference from making the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30);
  // The public key goes in before the extensions, since the subject key identifier is a hash of
  // it.
  X509_set_pubkey(x, key);
  // This is the certificate's own name object, so the entries added to it need no setting back.
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Stand-in"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
  X509* iss = issuer ? issuer : x;
  if (ca) {
    AddExt(iss, x, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(iss, x, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExt(iss, x, NID_subject_key_identifier, "hash");
  } else {
    AddExt(iss, x, NID_basic_constraints, "critical,CA:FALSE");
    AddExt(iss, x, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExt(iss, x, NID_ext_key_usage, "serverAuth");
    if (!altNames.empty()) AddExt(iss, x, NID_subject_alt_name, altNames.c_str());
  }
  // Signing comes last because the signature covers every field and extension set above.
  X509_sign(x, issuer ? issuerKey : key, EVP_sha256());
  return x;
}

std::string PemOf(X509* x) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  char* d = nullptr;
  long n = BIO_get_mem_data(b, &d);
  // The data pointer belongs to the BIO, so the text is copied before the BIO is freed.
  std::string s(d, static_cast<size_t>(n));
  BIO_free(b);
  return s;
}

// Gives the SHA-256 digest of the DER form as upper-case hex pairs joined by colons: 32 pairs and
// 31 colons, 95 characters.
std::string FingerprintOf(X509* x) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  X509_digest(x, EVP_sha256(), md, &n);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out += ':';
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

// Finds "<name>" at pos and its "</name>"; fills name and raw value and moves pos past the
// line. False when the text at pos is no element line.
bool NextElement(const std::string& s, size_t& pos, std::string& name, std::string& value) {
  if (pos >= s.size() || s[pos] != '<' || pos + 1 >= s.size() || s[pos + 1] == '/') return false;
  size_t close = s.find('>', pos);
  if (close == std::string::npos) return false;
  // The name is everything up to '>', so an end tag must repeat it exactly.
  name = s.substr(pos + 1, close - pos - 1);
  std::string endTag = "</" + name + ">";
  // a block may hold a child of its own name ("<greylist><greylist>1</greylist>...")
  const std::string openTag = "<" + name + ">";
  size_t end = close + 1;
  // Depth counts open tags of this name. For "<a><a>1</a><b>2</b></a>" the inner tag raises it to
  // 2, the first "</a>" lowers it to 1 and the second to 0, so the value is "<a>1</a><b>2</b>".
  for (int depth = 1;;) {
    const size_t nextEnd = s.find(endTag, end);
    if (nextEnd == std::string::npos) return false;
    // an inner start tag is looked for only up to that end: searching the rest of the request
    // for every element would make a request of many elements quadratic
    const size_t inner = std::string_view(s).substr(end, nextEnd - end).find(openTag);
    if (inner != std::string_view::npos) {
      ++depth;
      end += inner + openTag.size();
      continue;
    }
    if (--depth == 0) {
      end = nextEnd;
      break;
    }
    end = nextEnd + endTag.size();
  }
  value = s.substr(close + 1, end - close - 1);
  pos = end + endTag.size();
  // The line end is optional: elements may follow one another directly.
  if (s.compare(pos, 2, "\r\n") == 0) pos += 2;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string StandInBase64Encode(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  if (i + 1 == bytes.size()) {
    uint32_t v = b[i] << 16;
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (b[i] << 16) | (b[i + 1] << 8);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Strict decoding: the length must be a non-zero multiple of four, and line breaks or other
// foreign characters are refused. On false, bytes may hold what was decoded up to the bad
// character.
bool StandInBase64Decode(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.empty() || text.size() % 4 != 0) return false;
  uint32_t acc = 0;
  int bits = 0;
  size_t pads = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      // Padding may stand only in the last two places, and the pads check below refuses a
      // character that follows it.
      if (i < text.size() - 2) return false;
      ++pads;
      continue;
    }
    if (pads) return false;
    const char* p = std::strchr(kB64, c);
    // strchr also finds the terminating zero of the alphabet, so a zero byte in the text has to be
    // refused separately.
    if (!p || !c) return false;
    acc = (acc << 6) | static_cast<uint32_t>(p - kB64);
    bits += 6;
    // At most 12 bits wait here. Older bits shifted out at the top of acc have already been
    // written, so its overflow does no harm.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return true;
}

// Escapes only the three characters that matter in element content; quotes stay as they are, so
// the result is not meant for attribute values.
std::string StandInXmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// Replaces entities in a single pass, so its own output is not read again: "&amp;lt;" becomes
// "&lt;" and not "<". An unknown entity or a lone '&' is copied unchanged.
std::string StandInXmlUnescape(const std::string& text) {
  static const std::pair<const char*, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool done = false;
    if (text[i] == '&') {
      for (const auto& [name, ch] : entities) {
        size_t n = std::strlen(name);
        if (text.compare(i, n, name) == 0) {
          out += ch;
          i += n;
          done = true;
          break;
        }
      }
    }
    if (!done) out += text[i++];
  }
  return out;
}

// The body goes in as it is, so its values must already be escaped and its elements should end
// their own lines.
std::string StandInSuccessReply(const std::string& body) {
  return "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>\r\n";
}

std::string StandInRefusalReply(const std::string& result, int errorCode) {
  std::string s = "<protocol>\r\n<result>" + result + "</result>\r\n";
  // A negative code leaves the element out altogether, while 0 is still sent.
  if (errorCode >= 0) s += "<errorcode>" + std::to_string(errorCode) + "</errorcode>\r\n";
  return s + "</protocol>\r\n";
}

// Writes each item on one line and escapes its values, but not the tag names. The count, when
// asked for, is the number of items written here.
std::string StandInListElement(
    const std::string& name,
    const std::vector<std::vector<std::pair<std::string, std::string>>>& items, bool withCount) {
  std::string s = "<" + name + ">\r\n";
  if (withCount) s += "<count>" + std::to_string(items.size()) + "</count>\r\n";
  for (const auto& item : items) {
    s += "<item>";
    for (const auto& [tag, value] : item)
      s += "<" + tag + ">" + StandInXmlEscape(value) + "</" + tag + ">";
    s += "</item>\r\n";
  }
  return s + "</" + name + ">\r\n";
}

// The first element of the name wins. A missing element and an empty one both give ""; Has tells
// them apart.
std::string StandInRequest::Value(const std::string& name) const {
  for (const auto& [n, v] : elements)
    if (n == name) return v;
  return {};
}

bool StandInRequest::Has(const std::string& name) const {
  for (const auto& e : elements)
    if (e.first == name) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------

struct StandInServer::Impl {
  // Set once by the server's constructor; used for Decipher and for the connection counters.
  StandInServer* owner = nullptr;
  StandInOptions options;
  // Written in Start before the accept thread exists and only read afterwards, which is why it
  // needs no lock.
  std::string key16;
  // A value of -1 also means "not running": Stop returns at once then.
  int listenFd = -1;
  std::atomic<bool> stopping{false};
  std::thread acceptThread;

  mutable std::mutex lock;  // everything below
  mutable std::condition_variable requestArrived;
  SSL_CTX* ctx = nullptr;
  EVP_PKEY* caKey = nullptr;
  X509* caCert = nullptr;
  X509* cert = nullptr;
  long serial = 1;
  std::map<int, std::thread> workers;  // by connection number
  std::vector<int> ended;              // connections whose thread has returned
  std::set<int> openFds;
  // What each open connection is doing, for the choice of one to close at the limit.
  struct ConnState {
    std::chrono::steady_clock::time_point acceptedAt;
    std::chrono::steady_clock::time_point idleSince;
    bool idle = true;        // in its handshake or waiting for a request
    bool requested = false;  // has begun a request
    bool evicted = false;
    // receiving a request: since its first byte, and its bytes so far
    bool receiving = false;
    std::chrono::steady_clock::time_point requestSince;
    size_t requestBytes = 0;
  };
  std::map<int, ConnState> states;
  std::atomic<size_t> pendingBytes{0};  // held by the requests of every connection

  // Tells EvictIdle how far a request has come. An entry already erased by Finish is left alone.
  void SetReceiving(int fd, bool receiving, std::chrono::steady_clock::time_point since,
                    size_t bytes) {
    std::lock_guard<std::mutex> g(lock);
    auto it = states.find(fd);
    if (it == states.end()) return;
    it->second.receiving = receiving;
    it->second.requestSince = since;
    it->second.requestBytes = bytes;
  }

  void SetIdle(int fd, bool idle, bool requested) {
    std::lock_guard<std::mutex> g(lock);
    auto it = states.find(fd);
    if (it == states.end()) return;
    // The idle time restarts only on the change from busy to idle, so repeated idle calls do not
    // make a connection look younger.
    if (idle && !it->second.idle) it->second.idleSince = std::chrono::steady_clock::now();
    it->second.idle = idle;
    // Once set, this stays set: a connection that has begun a request never again counts as one
    // that sent none.
    it->second.requested = it->second.requested || requested;
  }

  // Closes the connection idle longest that never sent a request; else the one receiving a
  // request most slowly, when that is below the pace; else the one idle longest between
  // requests. An idle connection in its first seconds, or in the seconds after an answer,
  // is none of them. False when every connection is busy or keeps its place so.
  bool EvictIdle() {
    std::lock_guard<std::mutex> g(lock);
    const auto now = std::chrono::steady_clock::now();
    const auto freshFor = std::chrono::milliseconds(options.freshConnectionMs);
    auto mayGo = [&](const ConnState& st) {
      // A chosen connection stays listed until its thread has ended, so the mark keeps a second
      // call from choosing it again.
      if (st.evicted) return false;
      if (!st.idle) return true;  // receiving: the pace decides
      // One that never began a request is measured from its acceptance, the others from the end of
      // their last answer.
      return now - (st.requested ? st.idleSince : st.acceptedAt) >= freshFor;
    };
    int victim = -1;
    // Sets victim as well as comparing, so it is called only while no victim has been found.
    auto oldestIdle = [&](bool requested) {
      const ConnState* best = nullptr;
      for (const auto& [fd, st] : states)
        if (st.idle && mayGo(st) && st.requested == requested &&
            (!best || st.idleSince < best->idleSince)) {
          best = &st;
          victim = fd;
        }
    };
    oldestIdle(false);
    if (victim < 0 && options.minRequestBytesPerSecond > 0) {
      // Starting at the required pace means that only slower connections qualify. At 100 bytes a
      // second, 300 bytes in 6 s (50) qualifies, while 500 in 2 s (250) does not.
      double slowest = static_cast<double>(options.minRequestBytesPerSecond);
      for (const auto& [fd, st] : states) {
        if (!st.receiving || !mayGo(st)) continue;
        // At least a millisecond is assumed, so that a request begun just now does not divide by
        // zero.
        const double seconds =
            std::max(std::chrono::duration<double>(now - st.requestSince).count(), 1e-3);
        const double pace = static_cast<double>(st.requestBytes) / seconds;
        if (pace < slowest) {
          slowest = pace;
          victim = fd;
        }
      }
    }
    if (victim < 0) oldestIdle(true);
    if (victim < 0) return false;
    // The socket is only shut down here; its own thread sees that and closes it in Finish. Closing
    // it here would free the number for a new connection while that thread still uses it.
    states[victim].evicted = true;
    ::shutdown(victim, SHUT_RDWR);
    return true;
  }
  std::vector<StandInRequest> requests;
  std::map<std::string, std::deque<StandInReply>> queued;
  std::map<std::string, std::shared_ptr<const StandInReply>> standing;
  std::deque<StandInReply> queuedAny;
  std::vector<StandInFault> faults;  // nth counts down to the request it strikes
  StandInHandler handler;

  // Runs after the server's destructor has called Stop, so no thread can still be using these
  // objects.
  ~Impl() {
    if (ctx) SSL_CTX_free(ctx);
    if (cert) X509_free(cert);
    if (caCert) X509_free(caCert);
    if (caKey) EVP_PKEY_free(caKey);
  }

  // Loads the certificate twice: once into the context with its chain, and once as an object for
  // CertificatePem and Fingerprint. The server's own certificate must come first in the file, as
  // both readings take the first one for it. On failure the context in use stays in place.
  bool LoadContext(std::string& error) {
    SSL_CTX* c = SSL_CTX_new(TLS_server_method());
    X509* x = nullptr;
    FILE* f = std::fopen(options.certificateFile.c_str(), "r");
    if (f) {
      x = PEM_read_X509(f, nullptr, nullptr, nullptr);
      std::fclose(f);
    }
    if (!c || !x || SSL_CTX_use_certificate_chain_file(c, options.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(c, options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(c) != 1) {
      if (c) SSL_CTX_free(c);
      if (x) X509_free(x);
      error = "the certificate or key file cannot be used";
      return false;
    }
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    // Only the swap needs the lock. Connections already running hold their own reference to the
    // old context and carry on with it.
    std::lock_guard<std::mutex> g(lock);
    if (ctx) SSL_CTX_free(ctx);
    if (cert) X509_free(cert);
    ctx = c;
    cert = x;
    return true;
  }

  // Makes the context new connections will use, from the given files or with a fresh key and
  // certificate. Start and ReplaceCertificate both come through here.
  bool MakeContext(std::string& error) {
    if (!options.certificateFile.empty()) return LoadContext(error);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) {
      error = "key generation failed";
      return false;
    }
    // Names both loopback addresses beside the host name, so a client may connect by any of them.
    // "IP:::1" is the prefix "IP:" followed by "::1".
    std::string alt = "DNS:" + options.certificateName + ",IP:127.0.0.1,IP:::1";
    X509* x = nullptr;
    if (options.caSigned) {
      // The CA is made once and kept, so a client that trusts it also accepts a certificate made
      // later by ReplaceCertificate.
      if (!caKey) {
        caKey = EVP_EC_gen("P-256");
        caCert = MakeCert(caKey, "Stand-in test CA", nullptr, nullptr, true, serial++, {});
      }
      x = MakeCert(key, options.certificateName, caCert, caKey, false, serial++, alt);
    } else {
      x = MakeCert(key, options.certificateName, nullptr, nullptr, false, serial++, alt);
    }
    SSL_CTX* c = SSL_CTX_new(TLS_server_method());
    bool ok = c && SSL_CTX_use_certificate(c, x) == 1 && SSL_CTX_use_PrivateKey(c, key) == 1;
    // The chain gets its own reference, so caCert remains owned by this object.
    if (ok && caCert) SSL_CTX_add1_chain_cert(c, caCert);
    // The context holds its own reference to the key by now, so the local one can go whether or
    // not the steps above succeeded.
    EVP_PKEY_free(key);
    if (!ok) {
      if (c) SSL_CTX_free(c);
      X509_free(x);
      error = "server context failed";
      return false;
    }
    std::lock_guard<std::mutex> g(lock);
    if (ctx) SSL_CTX_free(ctx);
    if (cert) X509_free(cert);
    ctx = c;
    cert = x;
    return true;
  }

  // Shared so that a standing reply (which may be tens of megabytes) is not copied per request.
  std::shared_ptr<const StandInReply> Choose(const StandInRequest& r) {
    StandInHandler h;
    {
      std::lock_guard<std::mutex> g(lock);
      if (!queuedAny.empty()) {
        auto reply = std::make_shared<const StandInReply>(std::move(queuedAny.front()));
        queuedAny.pop_front();
        return reply;
      }
      auto q = queued.find(r.code);
      if (q != queued.end() && !q->second.empty()) {
        auto reply = std::make_shared<const StandInReply>(std::move(q->second.front()));
        q->second.pop_front();
        return reply;
      }
      auto s = standing.find(r.code);
      // The caller shares the reply, so SetReply may replace it while the old one is still being
      // written.
      if (s != standing.end()) return s->second;
      h = handler;
    }
    // The handler runs without the lock, so it may call SetReply and the like. Several connections
    // can be in it at once, so it must guard its own data.
    if (h) return std::make_shared<const StandInReply>(h(r));
    return std::make_shared<const StandInReply>(StandInRefusalReply("1003"));
  }

  // The armed fault this request of the connection sets off, if any.
  std::optional<StandInFault> DueFault(int connection) {
    std::lock_guard<std::mutex> g(lock);
    std::optional<StandInFault> due;
    for (auto it = faults.begin(); it != faults.end();) {
      if (it->connection != 0 && it->connection != connection) {
        ++it;
        continue;
      }
      if (--it->nth == 0) {
        // When several faults fall due together, the first armed is used and all of them are
        // removed.
        if (!due) due = *it;
        it = faults.erase(it);
      } else {
        ++it;
      }
    }
    return due;
  }

  // The request as the record keeps it: the values of the masked elements hidden.
  StandInRequest Masked(const StandInRequest& request) const {
    if (options.maskedElements.empty()) return request;
    auto masked = [&](const std::string& name) {
      for (const std::string& m : options.maskedElements)
        if (m == name) return true;
      return false;
    };
    StandInRequest kept = request;
    bool hid = false;
    for (auto& element : kept.elements)
      if (masked(element.first)) {
        element.second = "********";
        hid = true;
      }
    if (kept.hasSession && masked("session")) {
      kept.session = "********";
      hid = true;
    }
    // The raw text still holds the values in clear, so it is dropped as soon as anything was
    // hidden.
    if (hid) kept.raw.clear();
    return kept;
  }

  // Splits a request into session, command code and the remaining elements. A request that breaks
  // off is still returned with what was read so far, and wellFormed is false.
  StandInRequest Parse(std::string raw, int connection) {
    StandInRequest r;
    r.connection = connection;
    const std::string head = "<protocol>\r\n", tail = "</protocol>\r\n";
    if (raw.compare(0, head.size(), head) != 0) {
      r.raw = std::move(raw);
      return r;
    }
    size_t pos = head.size();
    size_t endBody = raw.size() - tail.size();
    std::string name, value;
    bool sawCommand = false;
    bool ok = true;
    while (pos < endBody) {
      if (!NextElement(raw, pos, name, value)) {
        ok = false;
        break;
      }
      // Only a session that comes before the command is the request's session; a later or second
      // one is an ordinary element.
      if (name == "session" && !sawCommand && !r.hasSession) {
        r.hasSession = true;
        r.sessionEnciphered = owner->Decipher(value, r.session);
        // A failed Decipher may have left bytes in the session, so the text as received is written
        // over them.
        if (!r.sessionEnciphered) r.session = value;
      } else if (name == "command" && !sawCommand) {
        sawCommand = true;
        r.codeEnciphered = owner->Decipher(value, r.code);
        if (!r.codeEnciphered) r.code = value;
      } else {
        r.elements.emplace_back(name, StandInXmlUnescape(value));
      }
    }
    // The elements must end exactly where the closing tag starts, so stray text between them makes
    // the request not well-formed.
    r.wellFormed =
        ok && sawCommand && pos == endBody && raw.compare(endBody, tail.size(), tail) == 0;
    r.raw = std::move(raw);
    return r;
  }

  using Clock = std::chrono::steady_clock;
  static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

  // Plain or TLS reads and writes of one connection on a non-blocking socket: each wait is
  // bounded by a deadline and ends when the server stops.
  struct Link {
    int fd;
    SSL* ssl;
    const std::atomic<bool>& stopping;

    // Waits until the socket is ready for the direction; false at the deadline or stop.
    bool Wait(short events, Clock::time_point deadline) {
      // Waits in slices of at most 200 ms so that a stop is noticed even when there is no
      // deadline.
      for (;;) {
        if (stopping) return false;
        int ms = 200;
        if (deadline != kNoDeadline) {
          auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                          .count();
          if (left <= 0) return false;
          ms = static_cast<int>(std::min<long long>(left, 200));
        }
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, ms);
        // An error or hang-up on the socket also counts as ready; the read or write that follows
        // then reports it.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
      }
    }
    // Runs one TLS step again while it only waits for the socket; its result otherwise.
    template <class Step>
    int Retry(Step step, Clock::time_point deadline) {
      for (;;) {
        // SSL_get_error also looks at this thread's error queue, so an old entry would distort its
        // answer.
        ERR_clear_error();
        int r = step();
        if (r > 0) return r;
        int e = SSL_get_error(ssl, r);
        // Either direction can be wanted by any step, since a TLS read may have to write and a
        // write may have to read.
        if (e == SSL_ERROR_WANT_READ && Wait(POLLIN, deadline)) continue;
        if (e == SSL_ERROR_WANT_WRITE && Wait(POLLOUT, deadline)) continue;
        return -1;
      }
    }
    bool Handshake(Clock::time_point deadline) {
      return Retry([&] { return SSL_accept(ssl); }, deadline) > 0;
    }
    // Sends all n bytes or fails. It has no deadline: a client that does not read holds it until
    // the connection breaks or the server stops.
    bool Write(const char* data, size_t n) {
      size_t sent = 0;
      while (sent < n) {
        int r;
        if (ssl) {
          r = Retry(
              [&] {
                // SSL_write must be repeated with the same bytes after a wait; sent changes only
                // after a success, so each retry computes the same range. The cap keeps the length
                // within an int.
                return SSL_write(ssl, data + sent,
                                 static_cast<int>(std::min<size_t>(n - sent, 1 << 30)));
              },
              kNoDeadline);
        } else {
          r = static_cast<int>(::send(fd, data + sent, n - sent, MSG_NOSIGNAL));
          if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (Wait(POLLOUT, kNoDeadline)) continue;
            return false;
          }
        }
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
      }
      return true;
    }
    // Bytes read; 0 when the peer closed, failed, the deadline passed or the server stops.
    int Read(char* buf, int n, Clock::time_point deadline) {
      if (ssl) {
        int r = Retry([&] { return SSL_read(ssl, buf, n); }, deadline);
        return r > 0 ? r : 0;
      }
      for (;;) {
        ssize_t r = ::recv(fd, buf, static_cast<size_t>(n), 0);
        if (r >= 0) return static_cast<int>(r);
        if ((errno == EAGAIN || errno == EINTR) && Wait(POLLIN, deadline)) continue;
        return 0;
      }
    }
  };

  // With a linger time of zero, the later close sends a reset instead of an orderly end and
  // discards unsent data. It must therefore be set before the close.
  static void Reset(int fd) {
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }

  // Writes bytes [offset, offset + n) of text followed by trailing as one write of the joined
  // bytes would: the same TLS records, without building the joined copy. Only the record
  // that holds the end of the text and the start of the trailing bytes is assembled.
  static bool WriteJoined(Link& link, const StandInReply& reply, size_t offset, size_t n) {
    const std::string& text = reply.text;
    const std::string& trailing = reply.trailing;
    const size_t end = offset + n;
    if (end <= text.size()) return link.Write(text.data() + offset, n);
    if (offset >= text.size()) return link.Write(trailing.data() + (offset - text.size()), n);
    constexpr size_t kRecord = SSL3_RT_MAX_PLAIN_LENGTH;
    // Sends the full records of the text directly. With 40000 bytes of text and 100 trailing,
    // 32768 go out here and the remaining 7232 are joined with the 100.
    const size_t whole = (text.size() - offset) / kRecord * kRecord;
    if (whole && !link.Write(text.data() + offset, whole)) return false;
    std::string joined;
    joined.reserve(end - offset - whole);
    joined.append(text, offset + whole, std::string::npos);
    joined.append(trailing, 0, end - text.size());
    return link.Write(joined.data(), joined.size());
  }

  // Answers one request; false when the connection is to end.
  bool Answer(Link& link, const StandInReply& reply, bool& reset, bool& graceful) {
    using F = StandInReply::Fault;
    if (reply.delayMs) Pause(reply.delayMs, stopping);
    if (stopping) return false;
    switch (reply.fault) {
      case F::CloseBeforeReply: graceful = true; return false;
      case F::ResetBeforeReply: reset = true; return false;
      // No bytes are sent, yet the connection stays open and its next request is read.
      case F::Silent: return true;
      default: break;
    }
    const size_t total = reply.text.size() + reply.trailing.size();
    if (reply.fault == F::CloseMidReply || reply.fault == F::ResetMidReply) {
      size_t n = std::min(reply.faultAfter, total);
      WriteJoined(link, reply, 0, n);
      // Gives the bytes just written time to leave, because a reset would discard those still
      // unsent.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (reply.fault == F::CloseMidReply)
        graceful = true;
      else
        reset = true;
      return false;
    }
    std::vector<std::pair<size_t, size_t>> parts;  // offset, length per write
    if (reply.splitEndMarker) {
      size_t m = reply.text.rfind("</protocol>");
      if (m == std::string::npos) m = reply.text.rfind("<protocol/>");
      // Cuts five characters into the marker, so "</pro" and "tocol>" arrive apart; without any
      // marker the reply is cut in half.
      size_t cut = m == std::string::npos ? total / 2 : m + 5;
      parts = {{0, cut}, {cut, total - cut}};
    } else if (reply.chunkBytes > 0) {
      // Ten bytes in chunks of four give the parts (0,4), (4,4) and (8,2).
      for (size_t off = 0; off < total; off += static_cast<size_t>(reply.chunkBytes))
        parts.emplace_back(off, std::min(static_cast<size_t>(reply.chunkBytes), total - off));
    } else {
      parts = {{0, total}};
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!WriteJoined(link, reply, parts[i].first, parts[i].second)) return false;
      // Separate passes on the client side for a split marker.
      if (reply.splitEndMarker && i + 1 < parts.size())
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (reply.stream) {
      std::string chunk;
      // The stream ends when the function returns false; an empty chunk is skipped without ending
      // it.
      while (!stopping && reply.stream(chunk))
        if (!chunk.empty() && !link.Write(chunk.data(), chunk.size())) return false;
    }
    if (!reply.later.empty()) {
      Pause(reply.laterDelayMs, stopping);
      if (!link.Write(reply.later.data(), reply.later.size())) return false;
    }
    if (reply.closeAfter) {
      graceful = true;
      return false;
    }
    return true;
  }

  // Runs one connection from handshake to close on its own thread. Every way out goes through
  // Finish, which gives the connection's place back.
  void Serve(int fd, int connection) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    SSL* ssl = nullptr;
    Link link{fd, nullptr, stopping};
    if (options.tls) {
      SSL_CTX* c;
      {
        std::lock_guard<std::mutex> g(lock);
        c = ctx;
        // ReplaceCertificate may free the context at any time, so a reference is taken under the
        // lock. SSL_new takes another, and this one is then released.
        SSL_CTX_up_ref(c);
      }
      ssl = SSL_new(c);
      SSL_CTX_free(c);
      SSL_set_fd(ssl, fd);
      link.ssl = ssl;
      if (!link.Handshake(Clock::now() + std::chrono::milliseconds(options.handshakeTimeoutMs))) {
        SSL_free(ssl);
        Finish(fd, false);
        return;
      }
    }
    // the first request must start within its time-out; later ones may wait without end
    const Clock::time_point firstBy =
        options.firstRequestTimeoutMs > 0
            ? Clock::now() + std::chrono::milliseconds(options.firstRequestTimeoutMs)
            : kNoDeadline;
    bool requested = false;
    static const char kMarker[] = "</protocol>";
    constexpr size_t kMarkerBytes = sizeof kMarker - 1;
    std::string buffer;
    size_t searched = 0;  // bytes of the buffer that cannot hold the start of a marker
    Clock::time_point deadline = kNoDeadline;
    Clock::time_point requestSince{};  // the current request's first byte
    const bool paced = options.minRequestBytesPerSecond > 0;
    // Takes this connection's share of the bound on the bytes requests hold to `bytes`; false,
    // with nothing changed, when more would pass the bound (unless forced: bytes already held).
    size_t held = 0;
    auto hold = [&](size_t bytes, bool force) {
      if (bytes > held) {
        const size_t more = bytes - held;
        // Adds first and checks afterwards, so two connections cannot both take the last free
        // room; the one that goes over the bound takes its share back.
        const size_t total = pendingBytes.fetch_add(more) + more;
        if (!force && options.maxPendingRequestBytes && total > options.maxPendingRequestBytes) {
          pendingBytes.fetch_sub(more);
          return false;
        }
      } else {
        pendingBytes.fetch_sub(held - bytes);
      }
      held = bytes;
      return true;
    };
    std::unique_ptr<char[]> chunk(new char[65536]);
    bool reset = false, graceful = false;
    for (;;) {
      // Line ends between requests belong to none of them.
      size_t lead = 0;
      while (lead < buffer.size() && (buffer[lead] == '\r' || buffer[lead] == '\n')) ++lead;
      if (lead) {
        buffer.erase(0, lead);
        searched = 0;
      }
      // The deadline also shows the phase: kNoDeadline or firstBy means no request has begun. The
      // first real byte starts the request's clock, and later bytes do not extend it. Line ends
      // alone start nothing, because they were removed above.
      if (buffer.empty()) {
        deadline = requested ? kNoDeadline : firstBy;
      } else if (deadline == kNoDeadline || deadline == firstBy) {
        requestSince = Clock::now();
        deadline = requestSince + std::chrono::milliseconds(options.requestTimeoutMs);
        SetIdle(fd, false, true);
        if (paced) SetReceiving(fd, true, requestSince, buffer.size());
      }
      // After 100 bytes without a marker the next search starts at 90, because the last ten bytes
      // could be the first ten of the eleven-byte marker.
      size_t end = buffer.find(kMarker, searched);
      if (end == std::string::npos) {
        // Only the new bytes and the marker's length before them are searched next.
        searched = buffer.size() >= kMarkerBytes ? buffer.size() - (kMarkerBytes - 1) : 0;
        if (buffer.size() > options.maxRequestBytes) break;
        const bool inRequest = !buffer.empty();
        Clock::time_point readBy = deadline;
        if (paced && inRequest) {
          // the bytes so far buy their time at the pace, after the grace
          const auto earned = std::chrono::microseconds(
              static_cast<long long>(buffer.size() * 1000000 / options.minRequestBytesPerSecond));
          // At 1000 bytes a second with a grace of 2000 ms, 500 bytes allow reading until 2.5 s
          // after the first byte, but never past the request's own deadline.
          readBy = std::min(readBy,
                            requestSince + std::chrono::milliseconds(options.requestPaceGraceMs) +
                                earned);
        }
        int n = link.Read(chunk.get(), 65536, readBy);
        // A closed peer, a passed deadline and a stop are treated alike: the connection ends
        // without an answer.
        if (n <= 0) break;
        const size_t size = buffer.size() + static_cast<size_t>(n);
        if (size > buffer.capacity()) {
          // grown here, so that the room is counted before it is taken
          const size_t most = options.maxRequestBytes + 65536;
          // The room doubles up to the largest size a request can reach here, which spares a copy
          // per read. It is never less than the bytes at hand.
          if (!hold(std::max(size, std::min(buffer.capacity() * 2, most)), false)) break;
          buffer.reserve(held);
          // The string may reserve more than asked for. That memory is already taken, so it is
          // counted without checking the bound.
          hold(buffer.capacity(), true);
        }
        buffer.append(chunk.get(), static_cast<size_t>(n));
        if (paced && inRequest) SetReceiving(fd, true, requestSince, buffer.size());
        continue;
      }
      // "</protocol>" followed by CR LF, LF or nothing: read alike, as with CR LF. The
      // request's bytes move out of the buffer rather than being copied.
      end += kMarkerBytes;
      size_t next = end;
      if (buffer.compare(end, 2, "\r\n") == 0)
        next += 2;
      else if (buffer.compare(end, 1, "\n") == 0)
        next += 1;
      // Bytes past the marker belong to the next request, which a client may send without waiting
      // for this answer.
      std::string rest = buffer.substr(next);
      buffer.resize(end);
      // Parse expects the closing tag with CR LF, so that ending is restored whichever one came.
      buffer += "\r\n";
      std::string raw = std::move(buffer);
      buffer = std::move(rest);
      // While the answer is made, the request and the bytes behind it are both in memory and both
      // count.
      hold(raw.capacity() + buffer.capacity(), true);
      if (paced) SetReceiving(fd, false, {}, 0);
      searched = 0;
      // Lets the next request start its own clock, even when its first bytes are already in the
      // buffer.
      deadline = kNoDeadline;
      if (!AnswerRequest(link, std::move(raw), connection, reset, graceful)) break;
      hold(buffer.capacity(), true);
      requested = true;
      // With bytes of another request waiting the connection stays busy, so it cannot be closed as
      // idle between the two.
      if (buffer.empty()) SetIdle(fd, true, true);
    }
    // Gives back the whole share; otherwise the shared count would stay too high for every later
    // connection.
    hold(0, true);
    if (ssl) {
      // Sends the TLS closing alert only for an orderly end, so in the other cases the client sees
      // the connection cut off.
      if (graceful) SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    Finish(fd, reset);
  }

  // Records, handles and answers one request; false when the connection is to end.
  bool AnswerRequest(Link& link, std::string raw, int connection, bool& reset, bool& graceful) {
    StandInRequest request = Parse(std::move(raw), connection);
    if (options.keepRequests) {
      // The request is recorded before it is answered, so WaitForRequests can return while the
      // reply is still held back.
      std::lock_guard<std::mutex> g(lock);
      requests.push_back(Masked(request));
    }
    requestArrived.notify_all();
    std::shared_ptr<const StandInReply> reply;
    if (std::optional<StandInFault> fault = DueFault(connection)) {
      auto failed = std::make_shared<StandInReply>();
      // With afterHandling the reply is chosen as usual, so a handler's changes take effect and a
      // queued reply is used up although the client misses the answer. Otherwise neither happens.
      if (fault->afterHandling) failed->text = Choose(request)->text;
      failed->fault = fault->fault;
      failed->faultAfter = fault->faultAfter;
      reply = std::move(failed);
    } else {
      reply = Choose(request);
    }
    return Answer(link, *reply, reset, graceful);
  }

  // Forgets the socket before closing it. Once closed, its number can be given to a new
  // connection, and EvictIdle, DropConnections or Stop would then shut down the wrong one. The
  // place is given back last.
  void Finish(int fd, bool reset) {
    if (reset) Reset(fd);
    {
      std::lock_guard<std::mutex> g(lock);
      openFds.erase(fd);
      states.erase(fd);
    }
    ::close(fd);
    owner->m_open--;
  }

  // Joins the threads of connections that have ended.
  void JoinEnded() {
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> g(lock);
      for (int id : ended) {
        auto it = workers.find(id);
        if (it == workers.end()) continue;
        done.push_back(std::move(it->second));
        workers.erase(it);
      }
      ended.clear();
    }
    // Joined after the lock is released, so that other connections are not held up while a thread
    // ends.
    for (auto& t : done) t.join();
  }

  void AcceptLoop() {
    int connection = 0;
    while (!stopping) {
      JoinEnded();
      pollfd p{listenFd, POLLIN, 0};
      // The short wait lets the loop notice a stop and collect ended threads even when nobody
      // connects.
      int r = ::poll(&p, 1, 50);
      if (r <= 0) continue;
      if (options.evictIdleAtLimit && owner->m_open.load() >= options.maxConnections) {
        // the idle connection closed makes room once its thread has ended, which a loaded
        // machine may take seconds to run; while none can give way, the new connection waits
        // in the listen queue, which keeps the order connections came in
        if (EvictIdle())
          for (int i = 0; i < 2000 && !stopping && owner->m_open.load() >= options.maxConnections;
               ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Without eviction a connection over the limit is accepted and closed at once, so the client
      // sees an end rather than waiting.
      if (owner->m_open.load() >= options.maxConnections) {
        ::close(fd);
        continue;
      }
      int one = 1;
      // Sends small pieces at once, so that the deliberate splits of a reply are not gathered into
      // one packet.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      // Numbers start at 1 with each Start, which leaves 0 free to mean any connection in a fault.
      ++connection;
      owner->m_accepted++;
      owner->m_open++;
      std::lock_guard<std::mutex> g(lock);
      if (stopping) {
        ::close(fd);
        owner->m_open--;
        break;
      }
      openFds.insert(fd);
      states[fd].acceptedAt = states[fd].idleSince = std::chrono::steady_clock::now();
      // The lock is still held here, so even a very short connection cannot report its end before
      // its thread is in the map.
      workers.emplace(connection, std::thread([this, fd, connection] {
                        Serve(fd, connection);
                        std::lock_guard<std::mutex> g(lock);
                        ended.push_back(connection);
                      }));
    }
  }
};

StandInServer::StandInServer() : m_impl(std::make_unique<Impl>()) { m_impl->owner = this; }

StandInServer::~StandInServer() {
  Stop();
  if (!m_caFile.empty()) std::remove(m_caFile.c_str());
}

// Stops a running server first, then sets everything up before the accept thread starts. Recorded
// requests, replies, handler and armed faults survive a restart. On false, m_error holds the
// reason.
bool StandInServer::Start(const StandInOptions& options) {
  Stop();
  // TLS writes go through OpenSSL without MSG_NOSIGNAL, so a client that has gone would otherwise
  // end the whole process. The setting applies to the entire process.
  std::signal(SIGPIPE, SIG_IGN);
  Impl& d = *m_impl;
  d.options = options;
  d.stopping = false;
  if (options.protocolKey.empty()) {
    m_error = "the protocol key is required";
    return false;
  }
  // The key is the first 16 hex characters taken as text, not the 16 raw bytes of the digest.
  d.key16 = Md5HexOf(options.protocolKey).substr(0, 16);
  if (options.tls && !d.MakeContext(m_error)) return false;
  if (options.caSigned) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/standin-ca-XXXXXX";
    // mkstemp writes the chosen name over the X's, so path holds the real file name afterwards.
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
      m_error = "no CA file";
      return false;
    }
    std::string pem = PemOf(d.caCert);
    if (::write(fd, pem.data(), pem.size()) != static_cast<ssize_t>(pem.size()))
      m_error = "CA file short";
    ::close(fd);
    m_caFile = path;
  }
  int family = options.ipv6 ? AF_INET6 : AF_INET;
  d.listenFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (d.listenFd < 0) {
    m_error = std::strerror(errno);
    return false;
  }
  int one = 1;
  // Allows the same port to be bound again soon after a stop, while old connections still linger
  // in the system.
  setsockopt(d.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc;
  if (options.ipv6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(options.port);
    rc = ::bind(d.listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(options.port);
    rc = ::bind(d.listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  if (rc != 0 || ::listen(d.listenFd, 256) != 0) {
    m_error = std::strerror(errno);
    ::close(d.listenFd);
    d.listenFd = -1;
    return false;
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  // With port 0 the system picks a free one, so the real number is read back before the server is
  // announced as started.
  getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&bound), &len);
  m_port = ntohs(options.ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  d.acceptThread = std::thread([&d] { d.AcceptLoop(); });
  return true;
}

void StandInServer::Stop() {
  Impl& d = *m_impl;
  if (d.listenFd < 0) return;
  d.stopping = true;
  // The accept thread ends first, so no connection can be added while the existing ones are being
  // shut down.
  if (d.acceptThread.joinable()) d.acceptThread.join();
  ::close(d.listenFd);
  d.listenFd = -1;
  std::map<int, std::thread> workers;
  {
    std::lock_guard<std::mutex> g(d.lock);
    for (int fd : d.openFds) ::shutdown(fd, SHUT_RDWR);
    // The threads are moved out and joined without the lock, because each one needs it in Finish
    // and would otherwise never end.
    workers.swap(d.workers);
    d.ended.clear();
  }
  for (auto& [id, t] : workers) t.join();
  m_port = 0;
}

// Replaces the standing reply for the code; queued replies still come before it.
void StandInServer::SetReply(const std::string& code, StandInReply reply) {
  std::lock_guard<std::mutex> g(m_impl->lock);
  m_impl->standing[code] = std::make_shared<const StandInReply>(std::move(reply));
}

void StandInServer::QueueReply(const std::string& code, StandInReply reply) {
  std::lock_guard<std::mutex> g(m_impl->lock);
  m_impl->queued[code].push_back(std::move(reply));
}

void StandInServer::SetHandler(StandInHandler handler) {
  std::lock_guard<std::mutex> g(m_impl->lock);
  m_impl->handler = std::move(handler);
}

void StandInServer::QueueAny(StandInReply reply) {
  std::lock_guard<std::mutex> g(m_impl->lock);
  m_impl->queuedAny.push_back(std::move(reply));
}

void StandInServer::FailRequest(const StandInFault& fault) {
  std::lock_guard<std::mutex> g(m_impl->lock);
  StandInFault armed = fault;
  // DueFault lowers the count before comparing it with zero, so a count of 0 would miss its match;
  // it is taken as the next request.
  if (armed.nth == 0) armed.nth = 1;
  m_impl->faults.push_back(armed);
}

// Returns a copy, so the caller can go through it while new requests arrive.
std::vector<StandInRequest> StandInServer::Requests() const {
  std::lock_guard<std::mutex> g(m_impl->lock);
  return m_impl->requests;
}

size_t StandInServer::RequestCount() const {
  std::lock_guard<std::mutex> g(m_impl->lock);
  return m_impl->requests.size();
}

void StandInServer::ClearRequests() {
  std::lock_guard<std::mutex> g(m_impl->lock);
  m_impl->requests.clear();
}

// Counts all requests on record since the last ClearRequests, not only new ones, so it returns at
// once when enough are there. With keepRequests off nothing is recorded, and any count above 0
// runs into the time-out.
bool StandInServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> g(m_impl->lock);
  return m_impl->requestArrived.wait_for(g, timeout,
                                         [&] { return m_impl->requests.size() >= count; });
}

// Breaks the open connections with a reset while the server goes on accepting. The shutdown wakes
// each thread, and its close then sends the reset prepared here.
void StandInServer::DropConnections() {
  std::lock_guard<std::mutex> g(m_impl->lock);
  for (int fd : m_impl->openFds) {
    Impl::Reset(fd);
    ::shutdown(fd, SHUT_RDWR);
  }
}

std::string StandInServer::CertificatePem() const {
  std::lock_guard<std::mutex> g(m_impl->lock);
  return m_impl->cert ? PemOf(m_impl->cert) : std::string();
}

std::string StandInServer::Fingerprint() const {
  std::lock_guard<std::mutex> g(m_impl->lock);
  return m_impl->cert ? FingerprintOf(m_impl->cert) : std::string();
}

// Affects connections accepted from now on; open ones keep their certificate. With certificate
// files set, the files are read again.
bool StandInServer::ReplaceCertificate() {
  std::string error;
  return m_impl->MakeContext(error);
}

// Gives 'a' and the base64 of the enciphered bytes: five characters are padded to 16 bytes, which
// makes 24 characters and 25 with the mark. Empty text, or text that fails to encipher, is
// returned as it is.
std::string StandInServer::Encipher(const std::string& plain) const {
  std::string out;
  if (plain.empty() || !AesCbc(true, m_impl->key16, plain, out)) return plain;
  return "a" + StandInBase64Encode(out);
}

// False means the text was not enciphered with this key, and Parse then takes it literally. Clear
// text that happens to start with 'a' normally fails at the base64 or padding check.
bool StandInServer::Decipher(const std::string& text, std::string& plain) const {
  std::string bytes;
  if (text.size() < 2 || text[0] != 'a' || !StandInBase64Decode(text.substr(1), bytes))
    return false;
  return AesCbc(false, m_impl->key16, bytes, plain);
}

StandInReply StandInMarkedContent::Reply() const {
  const std::string head = kStandInContentHead;
  // The cut counts from the start of the content, so the head's length is added. The reply goes
  // out in three pieces: up to the cut, the next 700 bytes and the rest.
  const size_t at = head.size() + cut;
  return StandInChunkedReply(head + content + "</content>\r\n</protocol>\r\n", {at, at + 700});
}

std::vector<StandInMarkedContent> StandInMarkedContents() {
  const std::string body(3000, 'm');
  // Each content holds the end marker as plain data. With 3000 bytes before it, a cut at 3005
  // splits it into "</pro" and "tocol>", and one at 3011 falls right behind it.
  return {
      {"at its start", "</protocol>\r\n" + body, 1000},
      {"in its middle", body + "</protocol>" + body, 2000},
      {"across two records", body + "</protocol>" + body, 3000 + 5},
      {"at a record's end", body + "</protocol>" + body, 3000 + 11},
  };
}

// Sends the bytes up to the first cut as the reply's text and streams the others. Ten bytes with
// cuts 4 and 7 give 0 to 4, 4 to 7 and 7 to 10. The cuts must be in ascending order; those past
// the end are limited to it.
StandInReply StandInChunkedReply(std::string bytes, std::vector<size_t> cuts) {
  auto all = std::make_shared<std::string>(std::move(bytes));
  // The size is added as the last cut, so the final piece reaches the end and there is a first cut
  // even when none was given.
  cuts.push_back(all->size());
  StandInReply reply(all->substr(0, std::min(cuts.front(), all->size())));
  // The position is shared by all copies of the reply, so its pieces are handed out once in total
  // and not once per copy.
  auto next = std::make_shared<size_t>(0);
  reply.stream = [all, cuts, next](std::string& chunk) {
    if (*next + 1 >= cuts.size()) return false;
    const size_t from = std::min(cuts[*next], all->size());
    const size_t to = std::min(cuts[*next + 1], all->size());
    ++*next;
    chunk.assign(*all, from, to - from);
    return true;
  };
  return reply;
}
