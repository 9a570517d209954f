#pragma once
// What the benchmarks against the stand-in share: the program's connection host over one
// socket, a pin store that trusts the stand-in's certificate, and a plain OpenSSL client (the
// peer) that sends request bytes and reads the reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "admin/connection/Connection.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHost.h"

namespace bench {

// The active connection and pin store of the tests' demo host, session "bench" unless set.
class BenchHost : public DemoHost {
 public:
  BenchHost() { session = L"bench"; }
};

using BenchPins = DemoPins;

// A TLS connection to the stand-in on loopback, without the program's code.
class PlainClient {
 public:
  explicit PlainClient(unsigned port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) <= 0) std::abort();
  }
  ~PlainClient() {
    SSL_free(ssl_);
    ::close(fd_);
    SSL_CTX_free(ctx_);
  }
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  void Send(const std::string& request) {
    if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0) std::abort();
  }
  // The next bytes of the reply into the client's buffer; 0 or less at the end.
  int ReadSome() { return SSL_read(ssl_, buf_.get(), kBuffer); }
  const char* Data() const { return buf_.get(); }

  // Sends the request and reads the reply up to and with its "</protocol>\r\n".
  void Fetch(const std::string& request, std::string& reply) {
    reply.resize(0);
    Send(request);
    for (;;) {
      const int n = ReadSome();
      if (n <= 0) break;
      reply.append(Data(), static_cast<size_t>(n));
      if (reply.size() >= 13 && reply.compare(reply.size() - 13, 13, "</protocol>\r\n") == 0)
        break;
    }
  }
  std::string Fetch(const std::string& request) {
    std::string reply;
    Fetch(request, reply);
    return reply;
  }
  // The same with room for a reply of about that size made beforehand; the reply's size.
  size_t Fetch(const std::string& request, std::string& reply, size_t expected) {
    reply.clear();
    reply.reserve(expected + kBuffer);
    Fetch(request, reply);
    return reply.size();
  }

 private:
  static constexpr int kBuffer = 1 << 16;
  SSL_CTX* ctx_ = SSL_CTX_new(TLS_client_method());
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  std::unique_ptr<char[]> buf_{new char[kBuffer]};
};

}  // namespace bench
