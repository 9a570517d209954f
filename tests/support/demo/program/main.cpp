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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// A signal handler may do very little, so it only sets this flag, in a type that can be written
// from a handler. The orderly stop happens in main.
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
               "                   terminal without echo (twice, and both must match), or from\n"
               "                   standard input\n"
               "Limits, shortened by the tests: --handshake-seconds N (default 10) for a TLS\n"
               "handshake, --request-seconds N (default 60) for a started request and for\n"
               "the first request after the handshake, and\n"
               "--login-delay-ms N (default 1000), the wait added per login attempt after an\n"
               "account's fifth failed login.\n");
}

// One line from standard input, without echo when it is a terminal; the prompt goes to the
// terminal only.
bool ReadLine(const char* prompt, bool tty, std::string& out) {
  termios saved{};
  bool quiet = false;
  if (tty) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    // The old settings are saved first, and quiet becomes true only when echo was really switched
    // off. TCSAFLUSH also drops input typed before the prompt.
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios noEcho = saved;
      noEcho.c_lflag &= static_cast<tcflag_t>(~ECHO);
      quiet = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho) == 0;
    }
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, out));
  // Restored even when no line could be read, or the shell would be left without echo.
  if (quiet) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (tty) std::fprintf(stderr, "\n");
  // Text piped in with CRLF line ends would otherwise leave a carriage return at the end of the
  // password.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return ok;
}

// The password, typed twice on a terminal (a typing error would make an account nobody can
// log in as), once from a pipe.
bool ReadPassword(std::string& out, std::string& error) {
  const bool tty = ::isatty(STDIN_FILENO);
  if (!ReadLine("Password: ", tty, out)) {
    error = "no password given";
    return false;
  }
  if (!tty) return true;
  std::string again;
  const bool ok = ReadLine("Password again: ", tty, again);
  // End of input at the second prompt counts as a mismatch.
  const bool same = ok && again == out;
  // The second copy is wiped on both outcomes, with a call that is not optimised away. The first
  // stays in out, and the caller has to wipe it.
  OPENSSL_cleanse(again.data(), again.size());
  if (!same) {
    error = "the two passwords differ; nothing was added";
    return false;
  }
  return true;
}

// Accepts the text only as a whole: "80x" fails on the rest after the number, an empty text on end
// == text, and an overflow on errno, which strtol does not reset and which is therefore cleared
// first. value is overwritten even when the result is false.
bool ParseNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return end && end != text && !*end && errno == 0 && value >= low && value <= high;
}

}  // namespace

// Exit codes: 2 for a command line that is refused, 1 for a failure after that, 0 for help, an
// added administrator or an orderly stop.
int main(int argc, char** argv) {
  std::string folder, address = "127.0.0.1", addAdmin;
  long port = 6000;
  DemoLimits limits;
  long loginDelayMs = 1000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that stands last without its value matches none of the value branches and ends in
    // the usage text with 2.
    const bool hasValue = i + 1 < argc;
    long n = 0;
    if (a == "--data" && hasValue)
      folder = argv[++i];
    else if (a == "--address" && hasValue)
      address = argv[++i];
    else if (a == "--add-admin" && hasValue)
      addAdmin = argv[++i];
    else if ((a == "--port" || a == "--handshake-seconds" || a == "--request-seconds" ||
              a == "--login-delay-ms") &&
             hasValue) {
      const bool isPort = a == "--port";
      if (!ParseNumber(argv[++i], isPort ? 0 : 1, isPort ? 65535 : 3600000, n)) {
        std::fprintf(stderr, "admin-demo-server: invalid value for %s: %s\n", a.c_str(), argv[i]);
        return 2;
      }
      // Seconds are capped at 86400 before they are multiplied: 86400 * 1000 = 86400000 fits an
      // int, while the largest accepted input, 3600000, would give 3600000000 and overflow. The
      // login delay is already in milliseconds and needs no cap.
      if (isPort)
        port = n;
      else if (a == "--handshake-seconds")
        limits.handshakeTimeoutMs = static_cast<int>(std::min(n, 86400L) * 1000);
      else if (a == "--request-seconds")
        limits.requestTimeoutMs = static_cast<int>(std::min(n, 86400L) * 1000);
      else
        loginDelayMs = n;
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
  // Adding an administrator opens no port, so the address is not checked then.
  if (addAdmin.empty() && !DemoLoopbackAddress(address, family)) {
    std::fprintf(stderr,
                 "admin-demo-server: refused: %s is no loopback address; use 127.0.0.1 or ::1\n",
                 address.c_str());
    return 2;
  }
  std::string error;
  if (!DemoOpenFolder(folder, error)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
    return 1;
  }

  if (!addAdmin.empty()) {
    // The name is tested before the prompt, so nobody types a password twice for a name that is
    // refused.
    if (!DemoAdminNameFree(addAdmin, error)) {
      std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
      return 1;
    }
    std::string password;
    if (!ReadPassword(password, error)) {
      OPENSSL_cleanse(password.data(), password.size());
      std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
      return 1;
    }
    const bool ok = DemoAddAdmin(addAdmin, password, error);
    // Wiped before ok is looked at, so that both outcomes are covered.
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

  // handlers is declared before front and so outlives it: the front is given a handler that comes
  // from this object. The login delay is set before Start, so it holds from the first request.
  DemoHandlers handlers;
  handlers.Logins().SetStep(std::chrono::milliseconds(loginDelayMs));
  DemoFront front;
  if (!front.Start(address, static_cast<uint16_t>(port), certFile, keyFile, handlers.Handler(),
                   error, limits)) {
    std::fprintf(stderr, "admin-demo-server: %s\n", error.c_str());
    return 1;
  }
  // The port is asked of the front and not taken from the option, which may be 0.
  std::printf("listening on %s port %u\ncertificate SHA-256 %s\n", address.c_str(), front.Port(),
              DemoFingerprint(certFile).c_str());
  // Output to a pipe is buffered, and the program now waits; without the flush a reader would not
  // see the port and fingerprint.
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) ::pause();
  front.Stop();
  std::printf("stopped\n");
  return 0;
}
