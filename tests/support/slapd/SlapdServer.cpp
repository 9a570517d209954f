/*
 * Runs a private slapd for a test. Start has Prepare make a folder with certificates,
 * configuration and a filled database, then spawns slapd on two fresh ports and polls until both
 * accept connections. The shell commands go through Run, which logs to the folder and fills error_
 * on failure. The order matters: slapadd writes the database files directly, so it must finish
 * before slapd opens them. pid_ is above zero just while a child is held, and Running, Modify and
 * Stop rely on that.
 */
#include "tests/support/slapd/SlapdServer.h"

#include "tests/support/process/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Replaces the file's old content, so one path can be written again, as Modify does with its LDIF
// file.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A finished TCP connect is the whole test: it shows that something listens there, not that it
// speaks LDAP or TLS.
bool Answers(const char* address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &sa.sin_addr);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  close(fd);
  return ok;
}

// Makes one shell word of the text, since Run hands its command to a shell. A single quote cannot
// stand inside single quotes, so it closes them, adds an escaped quote and opens them again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// For "dc=velmora,dc=test" the equals sign is at 2 and the comma at 10, so 7 characters from 3 on
// give "velmora". With no comma the value runs to the end of the suffix.
std::string FirstRdnValue(const std::string& suffix) {
  size_t eq = suffix.find('=');
  size_t comma = suffix.find(',');
  return suffix.substr(eq + 1, (comma == std::string::npos ? suffix.size() : comma) - eq - 1);
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed before returning, so another process may take the port; callers must be ready to retry.
// Returns 0 on failure.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = 0;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
    port = ntohs(sa.sin_port);
  close(fd);
  return port;
}

SlapdServer::~SlapdServer() { Stop(); }

std::string SlapdServer::Url() const { return "ldap://127.0.0.1:" + std::to_string(port_); }
std::string SlapdServer::TlsUrl() const { return "ldaps://127.0.0.1:" + std::to_string(tlsPort_); }

// Output of each command is appended to setup.log, so after a failure error_ holds the failed
// command and the log of the earlier ones too.
bool SlapdServer::Run(const std::string& command) {
  std::string full = command + " >>" + Quote(dir_ + "/setup.log") + " 2>&1";
  if (std::system(full.c_str()) != 0) {
    std::ifstream log(dir_ + "/setup.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    error_ = "failed: " + command + "\n" + text;
    return false;
  }
  return true;
}

bool SlapdServer::Prepare() {
  dir_ = childproc::MakeTempFolder("velmora-slapd");
  if (dir_.empty()) {
    error_ = "mkdtemp failed";
    return false;
  }
  // The mdb backend does not create its directory, so it must exist before slapadd runs.
  std::filesystem::create_directory(dir_ + "/db");
  const std::string d = Quote(dir_);

  // Test CA and a server certificate for localhost / 127.0.0.1.
  if (!WriteText(dir_ + "/server.ext",
                 "basicConstraints=CA:FALSE\n"
                 "keyUsage=digitalSignature,keyEncipherment\n"
                 "extendedKeyUsage=serverAuth\n"
                 "subjectAltName=DNS:localhost,IP:127.0.0.1\n"))
    return false;
  // Each step needs the files of the one before: the CA, then the server's key and request, then
  // the signing. The || chain stops at the first failure. Keys are left without a passphrase so
  // that slapd can load them unattended. The serial puts decimal digits after 0x: process 4321
  // gives 0x5321.
  if (!Run(
          "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Velmora Test CA'"
          " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
          " -keyout " +
          d + "/ca.key -out " + d + "/ca.pem") ||
      !Run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + d +
           "/server.key -out " + d + "/server.csr") ||
      !Run("openssl x509 -req -days 2 -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
           "/ca.key -set_serial 0x" + std::to_string(1000 + getpid()) + " -extfile " + d +
           "/server.ext -out " + d + "/server.pem"))
    return false;

  const std::string& s = options_.suffix;
  std::string conf =
      "include /etc/ldap/schema/core.schema\n"
      "include /etc/ldap/schema/cosine.schema\n"
      "include /etc/ldap/schema/nis.schema\n"
      "include /etc/ldap/schema/inetorgperson.schema\n";
  for (const std::string& schema : options_.schemas) conf += "include \"" + schema + "\"\n";
  // slapd applies the first access rule that matches, so the userPassword rule must stay ahead of
  // the general read rule; the other way round, anonymous users could read passwords.
  conf +=
      "pidfile " +
      dir_ +
      "/slapd.pid\n"
      "argsfile " +
      dir_ +
      "/slapd.args\n"
      "modulepath /usr/lib/ldap\n"
      "moduleload back_mdb\n"
      "TLSCACertificateFile " +
      dir_ +
      "/ca.pem\n"
      "TLSCertificateFile " +
      dir_ +
      "/server.pem\n"
      "TLSCertificateKeyFile " +
      dir_ +
      "/server.key\n"
      "database mdb\n"
      "maxsize 67108864\n"
      "suffix \"" +
      s +
      "\"\n"
      "rootdn \"cn=admin," +
      s +
      "\"\n"
      "rootpw " +
      options_.rootPassword +
      "\n"
      "directory " +
      dir_ +
      "/db\n"
      "access to attrs=userPassword by anonymous auth by self write by * none\n"
      "access to * by * read\n";
  // An entry must contain the attribute its name starts with, so the suffix entry gets this value
  // as dc. A suffix therefore has to begin with "dc=". Blank lines separate the records, and the
  // caller's LDIF starts after one.
  std::string base = FirstRdnValue(s);
  std::string ldif = "dn: " + s + "\nobjectClass: dcObject\nobjectClass: organization\no: " + base +
                     "\ndc: " + base +
                     "\n\n"
                     "dn: ou=people," +
                     s +
                     "\nobjectClass: organizationalUnit\nou: people\n\n"
                     "dn: ou=groups," +
                     s + "\nobjectClass: organizationalUnit\nou: groups\n\n" + options_.ldif + "\n";
  if (!WriteText(dir_ + "/slapd.conf", conf) || !WriteText(dir_ + "/base.ldif", ldif)) {
    error_ = "cannot write the configuration";
    return false;
  }
  return Run("/usr/sbin/slapadd -q -f " + d + "/slapd.conf -l " + d + "/base.ldif");
}

bool SlapdServer::Start() {
  if (Running()) return true;
  error_.clear();
  if (!Prepare()) return false;
  // Each attempt picks new ports but keeps the prepared folder and database. A failed port search
  // uses up an attempt as well.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreeLoopbackPort();
    tlsPort_ = FreeLoopbackPort();
    // The first port is already released when the second is asked for, so both calls may return
    // the same one.
    if (!port_ || !tlsPort_ || port_ == tlsPort_) continue;
    std::string urls = "ldap://127.0.0.1:" + std::to_string(port_) +
                       "/ ldap://127.0.0.2:" + std::to_string(port_) +
                       "/ ldaps://127.0.0.1:" + std::to_string(tlsPort_) +
                       "/ ldaps://127.0.0.2:" + std::to_string(tlsPort_) + "/";
    std::string conf = dir_ + "/slapd.conf";
    std::string log = dir_ + "/slapd.log";
    // With -d, even at level 0, slapd stays in the foreground, so pid_ is the server itself and
    // waitpid notices its exit.
    pid_ = childproc::Spawn({"/usr/sbin/slapd", "-d", "0", "-h", urls, "-f", conf}, log);
    if (pid_ < 0) {
      error_ = "cannot start slapd";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // This also reaps the child; resetting pid_ keeps the code after the loop from signalling a
      // process that is gone.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;  // exited: most likely a port was taken meanwhile; try again
      }
      if (Answers("127.0.0.1", port_) && Answers("127.0.0.1", tlsPort_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Reached with a live child only when the deadline has passed. It must be gone before the next
    // attempt opens the same database.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  std::ifstream in(dir_ + "/slapd.log");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  error_ = "slapd did not come up:\n" + text;
  return false;
}

// The destructor comes here as well, so for a server never started this passes pid_ -1 and an
// empty dir_.
void SlapdServer::Stop() { childproc::StopAndRemove(pid_, dir_); }

// LDAPNOINIT keeps the user's and system's LDAP settings out of the command. ldapmodify stops at
// the first record that fails, and the records before it stay applied.
bool SlapdServer::Modify(const std::string& ldif, bool add) {
  if (!Running()) return false;
  std::string file = dir_ + "/modify.ldif";
  if (!WriteText(file, ldif)) return false;
  return Run(std::string("LDAPNOINIT=1 /usr/bin/ldapmodify -x -H ") + Quote(Url()) + " -D " +
             Quote(RootDn()) + " -w " + Quote(options_.rootPassword) + (add ? " -a" : "") + " -f " +
             Quote(file));
}
