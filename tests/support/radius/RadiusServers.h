// RADIUS peers for tests, on loopback.
//
// FreeRadiusServer: a real FreeRADIUS started from a configuration folder made at start
// (its own client, users and listen sections, the pap and files modules) on a free UDP
// port of 127.0.0.1, stopped (folder removed) by Stop or the destructor.
//
//   FreeRadiusServer radius;               // secret "testing123", client 127.0.0.1
//   radius.Users().push_back({"alice", "wonder land", "Hello alice"});
//   ASSERT_TRUE(radius.Start()) << radius.LastError();
//   RADIUS_Authen("127.0.0.1", radius.Port(), "testing123", "", "alice", "wonder land", ...);
//
// ScriptedRadiusResponder: a UDP socket on 127.0.0.1 whose every request goes to a script
// of the test, which answers with any bytes (forged, malformed, from another port) through
// the helpers below.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RadiusTestUser {
  std::string name;
  std::string password;
  std::string replyMessage;  // empty: none
};

class FreeRadiusServer {
 public:
  explicit FreeRadiusServer(std::string secret = "testing123") : secret_(std::move(secret)) {}
  ~FreeRadiusServer();
  FreeRadiusServer(const FreeRadiusServer&) = delete;
  FreeRadiusServer& operator=(const FreeRadiusServer&) = delete;

  std::vector<RadiusTestUser>& Users() { return users_; }
  // Writes the configuration, starts freeradius and waits (up to 20 s) until it is ready.
  bool Start();
  void Stop();
  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  const std::string& Secret() const { return secret_; }
  const std::string& Folder() const { return dir_; }
  const std::string& LastError() const { return error_; }

 private:
  bool Prepare();
  std::string secret_;
  std::vector<RadiusTestUser> users_;
  std::string dir_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;
};

class ScriptedRadiusResponder {
 public:
  struct Request {
    std::string packet;  // as received
    uint8_t identifier = 0;
    std::string authenticator;  // the Request Authenticator
    std::string user;           // User-Name
    std::string nasIdentifier;  // NAS-Identifier, or empty
    bool hasMessageAuthenticator = false;
    std::string fromAddress;  // sender, for Send
    int fromPort = 0;
    int family = 0;  // AF_INET or AF_INET6
  };
  // Called on the responder's thread for each request.
  using Script = std::function<void(const Request&, ScriptedRadiusResponder&)>;

  ScriptedRadiusResponder() = default;
  ~ScriptedRadiusResponder();
  ScriptedRadiusResponder(const ScriptedRadiusResponder&) = delete;
  ScriptedRadiusResponder& operator=(const ScriptedRadiusResponder&) = delete;

  // Listens on 127.0.0.1, or on ::1 with ipv6.
  bool Start(Script script, bool ipv6 = false);
  void Stop();
  int Port() const { return port_; }
  int RequestsSeen() const { return seen_.load(); }
  // The hidden User-Password of the request revealed with that secret.
  static std::string Password(const Request& request, const std::string& secret);

  // A reply to the request: code, identifier (the request's unless given), attributes, a
  // Message-Authenticator when asked, then the Response Authenticator under the secret.
  static std::string BuildReply(const Request& request, uint8_t code, const std::string& secret,
                                const std::string& attributes = {},
                                bool messageAuthenticator = true, int identifier = -1);
  void Send(const Request& to, const std::string& bytes);               // from the listening port
  void SendFromOtherPort(const Request& to, const std::string& bytes);  // from a second socket

 private:
  void Loop();
  Script script_;
  int fd_ = -1;
  int otherFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> seen_{0};
  std::thread thread_;
};

// A UDP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackUdpPort();
