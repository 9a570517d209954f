// admin-demo-server: the stand-in administration server in its demo mode, over a server
// folder set up by Initializers. A test and demo tool; it listens on loopback only.
#include "shared/codec/SharedSettings.h"
#include "tests/support/demo/DemoFront.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoSetup.h"
#include "tests/support/standin/StandIn.h"

#include <openssl/crypto.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: admin-demo-server --data FOLDER [--port N] [--address 127.0.0.1|::1]\n"
               "       admin-demo-server --data FOLDER --add-admin NAME\n"
               "  --data FOLDER    the server folder Initializers set up (data/ below it)\n"
               "  --port N         the administration port (default 6000)\n"
               "  --address A      127.0.0.1 (default) or ::1; no other address is accepted\n"
               "  --add-admin NAME adds a super administrator; the password is read from the\n"
               "                   terminal without echo, or from standard input\n");
}

// One line from standard input; without echo when it is a terminal.
bool ReadPassword(std::string& out) {
  const bool tty = ::isatty(STDIN_FILENO);
  termios saved{};
  if (tty) {
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, out));
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, address = "127.0.0.1", addAdmin;
  long port = 6000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--data" && hasValue) folder = argv[++i];
    else if (a == "--address" && hasValue) address = argv[++i];
    else if (a == "--add-admin" && hasValue) addAdmin = argv[++i];
    else if (a == "--port" && hasValue) {
      char* end = nullptr;
      port = std::strtol(argv[++i], &end, 10);
      if (!end || *end || port < 0 || port > 65535) {
        std::fprintf(stderr, "admin-demo-server: invalid port %s\n", argv[i]);
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }
  if (folder.empty()) {
    Usage();
    return 2;
  }
  int family = 0;
  if (addAdmin.empty() && !DemoLoopbackAddress(address, family)) {
    std::fprintf(stderr, "admin-demo-server: refused: %s is no loopback address; use 127.0.0.1 or ::1\n",
                 address.c_str());
    return 2;
  }
  std::string error;
  if (!DemoOpenFolder(folder, error)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
    return 1;
  }

  if (!addAdmin.empty()) {
    std::string password;
    if (!ReadPassword(password)) {
      std::fprintf(stderr, "admin-demo-server: no password given\n");
      return 1;
    }
    const bool ok = DemoAddAdmin(addAdmin, password, error);
    OPENSSL_cleanse(password.data(), password.size());
    if (!ok) {
      std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
      return 1;
    }
    std::printf("administrator %s added\n", addAdmin.c_str());
    return 0;
  }

  std::fputs(kDemoBanner, stdout);
  std::string certFile, keyFile;
  if (!DemoCertificate(folder, certFile, keyFile, error)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
    return 1;
  }

  DemoHandlers handlers;
  StandInServer server;
  StandInOptions options;
  options.protocolKey = GetSharedServerSettings().adminProtocolKey;
  options.tls = false;  // the front below holds the TLS side
  options.maskedElements = {"password", "oldpassword", "pwdanswer", "session"};
  // Requests are not kept either: the record would only grow.
  server.SetHandler([&](const StandInRequest& r) {
    StandInReply reply = handlers.Handle(r);
    server.ClearRequests();
    return reply;
  });
  if (!server.Start(options)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", server.Error().c_str());
    return 1;
  }
  DemoFront front;
  if (!front.Start(address, static_cast<uint16_t>(port), certFile, keyFile, server.Port(), error)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s port %u\ncertificate SHA-256 %s\n", address.c_str(), front.Port(),
              DemoFingerprint(certFile).c_str());
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) ::pause();
  front.Stop();
  server.Stop();
  std::printf("stopped\n");
  return 0;
}
