/*
 * Starts private MariaDB and PostgreSQL servers for tests and writes the ODBC configuration that
 * points at them. Each Start makes a folder under /tmp, creates a certificate there, initialises a
 * data directory, launches the server on a free loopback port, polls until it answers and then
 * creates the test account and database. Stop ends the process before it deletes the folder.
 * OdbcDsns copies the connection details of servers that are already running, so its Setup comes
 * after their Start. Failures are reported by a false result and, where the caller passed a
 * string, a message with the end of the log.
 */
#include "tests/support/dbservers/DbServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace dbservers {
namespace {

// The defaults mean that the child keeps the user of the test process; uid and gid count only when
// drop is set.
struct RunAs {
  bool drop = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Starts argv[0] with stdout/stderr to `log`. The child dies with the thread that started it.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log, const RunAs& as) {
  // The array is built before the fork because the child of a threaded process should not allocate
  // memory. Its pointers refer to the strings in args, which stay alive until execv has copied
  // them.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork so that the child can tell later whether its parent is still the same
  // process.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  // Opened before the user is changed, so the log can be created in a folder that only the current
  // user may write to. Appending keeps earlier output when a log is used again.
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  setpgid(0, 0);  // out of the test's process group: a ^C of the test stops it through us
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  // A failure ends the child, so the program never runs with more rights than asked for.
  if (as.drop) {
    if (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0) _exit(126);
  }
  // Set after the user change because the kernel clears this setting when a process changes its
  // credentials.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent ended before the prctl call, the signal would never come. The child then has
  // another parent and gives up here.
  if (getppid() != parent) _exit(125);
  execv(argv[0], argv.data());
  // Reached only when execv fails. The codes 125, 126 and 127 tell the parent how far the child
  // got; _exit skips the exit handlers and buffers inherited from the test.
  _exit(127);
}

// Returns the exit code, or -1 when the fork failed or a signal ended the program, so a caller
// needs to compare only with 0. The wait is repeated when a signal interrupts it.
int RunToEnd(const std::vector<std::string>& args, const std::string& log, const RunAs& as) {
  pid_t pid = Spawn(args, log, as);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StopProcess(pid_t& pid, int sig) {
  // Guards the kill below, where 0 would mean the caller's process group and -1 every process it
  // may signal.
  if (pid <= 0) return;
  kill(pid, sig);
  for (int i = 0; i < 300; ++i) {  // up to 30 s
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD means the child has already been collected, which counts as stopped. Setting pid to
    // -1 through the reference makes a second call do nothing and protects a later process that
    // gets the same number.
    if (r == pid || (r < 0 && errno == ECHILD)) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The child has ignored the signal for 300 rounds of 100 ms. SIGKILL cannot be ignored, so the
  // wait after it may block, and it leaves no zombie.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// A missing file gives an empty string, so this can be used in error messages without checking
// first. Only the last max bytes are kept, since the reason for a failure is usually at the end of
// a log.
std::string ReadTail(const std::string& path, size_t max = 3000) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  return s.size() > max ? s.substr(s.size() - max) : s;
}

std::string FindProgram(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates)
    if (access(c.c_str(), X_OK) == 0) return c;
  return "";
}

bool ChownTree(const std::string& path, uid_t uid, gid_t gid) {
  std::error_code ec;
  // The walk below does not visit the folder itself, so it is changed first.
  if (chown(path.c_str(), uid, gid) != 0) return false;
  if (fs::is_directory(path, ec))
    for (auto& e : fs::recursive_directory_iterator(path, ec))
      if (chown(e.path().c_str(), uid, gid) != 0) return false;
  return true;
}

bool WriteFile(const std::string& path, const std::string& text, mode_t mode = 0600) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  // Closing before the check makes an error from the final flush show up in good().
  out.close();
  return out.good() && chmod(path.c_str(), mode) == 0;
}

std::string PgBinDir() {
  // The first version found in this order wins, so 15 is preferred even where 16 or 17 is also
  // installed.
  for (const char* v : {"15", "16", "17", "14", "13"}) {
    std::string d = std::string("/usr/lib/postgresql/") + v + "/bin";
    if (access((d + "/initdb").c_str(), X_OK) == 0) return d;
  }
  return "";
}

// Server folders live under /tmp: their socket paths must stay short, and when we are root the
// unprivileged server user must be able to reach them (a private TMPDIR may not allow that).
std::string MakeServerDir(const std::string& stem) {
  std::string templ = "/tmp/" + stem + "-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a closing
  // zero.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

}  // namespace

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket is
  // closed before returning so that the server can bind the port; nothing reserves it in between.
  // The result is 0 on failure.
  a.sin_port = 0;
  int port = 0;
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// Unlike MakeServerDir this follows TMPDIR, with /tmp used when the variable is unset or empty.
std::string MakeTempDir(const std::string& stem) {
  const char* tmp = getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  std::string templ = base + "/" + stem + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

bool MakeCertificate(const std::string& dir, const std::string& name, std::string* err) {
  std::string openssl = FindProgram({"/usr/bin/openssl", "/usr/local/bin/openssl"});
  if (openssl.empty()) {
    if (err) *err = "openssl not found";
    return false;
  }
  std::string log = dir + "/" + name + "-openssl.log";
  int rc =
      RunToEnd({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3", "-subj",
                "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
                dir + "/" + name + "-key.pem", "-out", dir + "/" + name + "-cert.pem"},
               log, RunAs{});
  if (rc != 0) {
    if (err) *err = "openssl req failed: " + ReadTail(log);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// MariaDB

bool MariaDbServer::Start(std::string* err) {
  // A second call while the server runs changes nothing, so the port and folder already handed out
  // stay valid.
  if (pid_ > 0) return true;
  std::string mariadbd =
      FindProgram({"/usr/sbin/mariadbd", "/usr/sbin/mysqld", "/usr/bin/mariadbd"});
  std::string installDb = FindProgram({"/usr/bin/mariadb-install-db", "/usr/bin/mysql_install_db"});
  if (mariadbd.empty() || installDb.empty()) {
    if (err) *err = "mariadbd or mariadb-install-db not installed (Debian package mariadb-server)";
    return false;
  }
  std::string dir = MakeServerDir("velmora-mariadb");
  if (dir.empty()) {
    if (err) *err = "cannot make a temporary folder";
    return false;
  }
  // Recorded before the steps that can fail, so that Stop finds the folder and removes it after a
  // partial start too.
  info_.dir = dir;
  if (!MakeCertificate(dir, "server", err)) return false;
  // The certificate signed itself, so clients use the same file as their authority.
  info_.cafile = dir + "/server-cert.pem";
  bool root = geteuid() == 0;
  std::string data = dir + "/data";
  std::string log = dir + "/install.log";
  // A temporary folder of its own: servers started side by side must not share /tmp files.
  std::string tmp = dir + "/tmp";
  mkdir(tmp.c_str(), 0700);
  // The "normal" root method gives root an empty password. The socket logins below depend on it:
  // with authentication by system user they would fail when the tests do not run as root.
  std::vector<std::string> install = {installDb,
                                      "--no-defaults",
                                      "--datadir=" + data,
                                      "--tmpdir=" + tmp,
                                      "--auth-root-authentication-method=normal",
                                      "--skip-test-db"};
  // MariaDB refuses to run as root unless it is told so explicitly; the server start below needs
  // the same option.
  if (root) install.push_back("--user=root");
  if (RunToEnd(install, log, RunAs{}) != 0) {
    if (err) *err = "mariadb-install-db failed: " + ReadTail(log);
    return false;
  }
  info_.port = FreeLoopbackPort();
  socket_ = dir + "/mysqld.sock";
  std::vector<std::string> args = {mariadbd,
                                   "--no-defaults",
                                   "--datadir=" + data,
                                   "--tmpdir=" + tmp,
                                   "--port=" + std::to_string(info_.port),
                                   "--bind-address=127.0.0.1",
                                   "--socket=" + socket_,
                                   "--pid-file=" + dir + "/mysqld.pid",
                                   "--log-error=" + dir + "/error.log",
                                   "--ssl-cert=" + dir + "/server-cert.pem",
                                   "--ssl-key=" + dir + "/server-key.pem",
                                   "--ssl-ca=" + dir + "/server-cert.pem",
                                   "--skip-name-resolve",
                                   "--innodb-buffer-pool-size=64M",
                                   "--innodb-flush-log-at-trx-commit=0",
                                   "--max-connections=100"};
  if (root) args.push_back("--user=root");
  pid_ = Spawn(args, dir + "/stdout.log", RunAs{});
  if (pid_ <= 0) {
    if (err) *err = "cannot start mariadbd";
    return false;
  }
  // Ready when root can connect over the socket.
  bool up = false;
  // Up to 600 tries with 100 ms between them, so the server gets at least a minute.
  for (int i = 0; i < 600 && !up; ++i) {
    int status;
    // Notices a server that exits during startup without waiting out all the tries. The call also
    // collects the process, so pid_ is reset to keep Stop from signalling a number that may be
    // reused.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (err) *err = "mariadbd exited: " + ReadTail(dir + "/error.log");
      return false;
    }
    // Each try uses a fresh handle and closes it, whether or not the connection worked.
    MYSQL* m = mysql_init(nullptr);
    if (mysql_real_connect(m, nullptr, "root", "", nullptr, 0, socket_.c_str(), 0)) up = true;
    mysql_close(m);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!up) {
    if (err) *err = "mariadbd did not come up: " + ReadTail(dir + "/error.log");
    Stop();
    return false;
  }
  info_.user = "velmora";
  // The password contains a quote, a backslash and a blank, which exercises the quoting in
  // whatever builds a connection from it. The SQL form below is the same password with the quote
  // and the backslash doubled, as MariaDB string literals need.
  info_.password = "m'a\\ria pw";
  info_.database = "velmora_test";
  std::string pwSql = "m''a\\\\ria pw";
  for (const std::string& sql :
       {std::string("CREATE DATABASE `velmora_test` DEFAULT CHARACTER SET utf8mb4"),
        "CREATE USER 'velmora'@'%' IDENTIFIED BY '" + pwSql + "' REQUIRE SSL",
        std::string("GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'%'"),
        std::string("FLUSH PRIVILEGES")}) {
    // The statements build on one another, so the first failure stops the server and removes its
    // folder. The user is created with REQUIRE SSL, so its unencrypted logins are refused.
    if (!RootExecute(sql, err)) {
      Stop();
      return false;
    }
  }
  return true;
}

bool MariaDbServer::RootExecute(const std::string& sql, std::string* err) {
  MYSQL* m = mysql_init(nullptr);
  bool ok = mysql_real_connect(m, nullptr, "root", "", nullptr, 0, socket_.c_str(), 0) &&
            mysql_real_query(m, sql.c_str(), sql.size()) == 0;
  // The error text belongs to the handle, so it has to be read before mysql_close.
  if (!ok && err)
    *err = std::string("MariaDB root statement failed: ") + mysql_error(m) + " (" + sql + ")";
  if (ok) {
    // A statement without rows gives a null result here, which is not an error.
    MYSQL_RES* r = mysql_store_result(m);
    if (r) mysql_free_result(r);
  }
  mysql_close(m);
  return ok;
}

void MariaDbServer::Stop() {
  // The process has to be gone before its folder is deleted, or it could still write there. With
  // pid_ at 0 or -1 only the folder is removed, and clearing the name makes another call harmless.
  StopProcess(pid_, SIGTERM);
  if (!info_.dir.empty()) {
    std::error_code ec;
    fs::remove_all(info_.dir, ec);
    info_.dir.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL

bool PostgresServer::Start(std::string* err) {
  if (pid_ > 0) return true;
  std::string bin = PgBinDir();
  if (bin.empty()) {
    if (err) *err = "PostgreSQL server programs not installed (Debian package postgresql)";
    return false;
  }
  std::string dir = MakeServerDir("velmora-pgsql");
  if (dir.empty()) {
    if (err) *err = "cannot make a temporary folder";
    return false;
  }
  info_.dir = dir;
  // Stays at its defaults for an ordinary user; only a root run switches the server programs to
  // another account.
  RunAs as;
  if (geteuid() == 0) {
    // initdb and postgres refuse to run as root.
    struct passwd* pw = getpwnam("nobody");
    if (!pw) {
      if (err) *err = "no user 'nobody' to run PostgreSQL as";
      return false;
    }
    as.drop = true;
    as.uid = pw->pw_uid;
    as.gid = pw->pw_gid;
  }
  if (!MakeCertificate(dir, "server", err)) return false;
  info_.cafile = dir + "/server-cert.pem";
  superUser_ = "pgsuper";
  superPassword_ = "super-secret";
  // The file gives initdb the superuser's password without showing it on a command line. It is
  // written before the ownership change below so that the server user can read it.
  if (!WriteFile(dir + "/pwfile", superPassword_ + "\n")) {
    if (err) *err = "cannot write the password file";
    return false;
  }
  chmod(info_.cafile.c_str(), 0644);
  // mkdtemp makes the folder private to its owner. Opening it lets processes of other users reach
  // the certificate and the socket.
  chmod(dir.c_str(), 0755);
  // Comes after the certificate, key and password file exist, so that all of them change owner.
  // initdb must be able to create the data directory here, and PostgreSQL accepts a key file only
  // from its own user or root.
  if (as.drop && !ChownTree(dir, as.uid, as.gid)) {
    if (err) *err = "cannot hand the folder to nobody";
    return false;
  }
  std::string log = dir + "/initdb.log";
  // Socket connections need no password, while TCP connections must give one. SuperExecute
  // connects over TCP and therefore sends the superuser's password.
  if (RunToEnd({bin + "/initdb", "-D", dir + "/data", "-U", superUser_,
                "--pwfile=" + dir + "/pwfile", "--auth-local=trust", "--auth-host=scram-sha-256",
                "-E", "UTF8", "--locale=C", "--no-sync"},
               log, as) != 0) {
    if (err) *err = "initdb failed: " + ReadTail(log);
    return false;
  }
  info_.port = FreeLoopbackPort();
  // The socket goes into the server's own folder, which avoids a clash with other servers. Turning
  // off fsync, synchronous commit and full page writes gives up crash protection for speed, which
  // suits data that Stop deletes.
  pid_ = Spawn({bin + "/postgres",
                "-D",
                dir + "/data",
                "-p",
                std::to_string(info_.port),
                "-k",
                dir,
                "-c",
                "listen_addresses=127.0.0.1",
                "-c",
                "ssl=on",
                "-c",
                "ssl_cert_file=" + dir + "/server-cert.pem",
                "-c",
                "ssl_key_file=" + dir + "/server-key.pem",
                "-c",
                "fsync=off",
                "-c",
                "synchronous_commit=off",
                "-c",
                "full_page_writes=off",
                "-c",
                "shared_buffers=16MB",
                "-c",
                "max_connections=60"},
               dir + "/server.log", as);
  if (pid_ <= 0) {
    if (err) *err = "cannot start postgres";
    return false;
  }
  // No user or password is given because PQping reports only whether the server accepts
  // connections and does not need a valid login.
  std::string conninfo =
      "host=127.0.0.1 port=" + std::to_string(info_.port) + " dbname=postgres connect_timeout=2";
  bool up = false;
  for (int i = 0; i < 600 && !up; ++i) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (err) *err = "postgres exited: " + ReadTail(dir + "/server.log");
      return false;
    }
    // A server that is still starting up rejects connections, which is a different result from
    // PQPING_OK, so the loop goes on.
    up = PQping(conninfo.c_str()) == PQPING_OK;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!up) {
    if (err) *err = "postgres did not come up: " + ReadTail(dir + "/server.log");
    Stop();
    return false;
  }
  // The test account's password holds a blank, a quote and a backslash on purpose.
  info_.user = "velmora";
  info_.password = "p'g\\ pw";
  info_.database = "velmora_test";
  // Only the quote is doubled here: a standard PostgreSQL literal takes a backslash as it is,
  // unlike the MariaDB one. The role comes first because the database names it as owner, and each
  // statement has its own call because CREATE DATABASE cannot run inside a transaction.
  if (!SuperExecute("CREATE ROLE velmora LOGIN CREATEDB PASSWORD 'p''g\\ pw'", err) ||
      !SuperExecute("CREATE DATABASE velmora_test OWNER velmora ENCODING 'UTF8'", err)) {
    Stop();
    return false;
  }
  return true;
}

bool PostgresServer::SuperExecute(const std::string& sql, std::string* err,
                                  const std::string& database) {
  // The values are put in without quotes, so the superuser's name and password and the database
  // name must not contain blanks, quotes or backslashes. An empty database name means "postgres".
  std::string conninfo = "host=127.0.0.1 port=" + std::to_string(info_.port) +
                         " user=" + superUser_ + " password=" + superPassword_ +
                         " dbname=" + (database.empty() ? "postgres" : database);
  PGconn* c = PQconnectdb(conninfo.c_str());
  bool ok = false;
  if (c && PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    // Statements with and without rows both count as success. A connection that failed leaves ok
    // false, and its message is read from c before PQfinish frees it.
    ok = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
    PQclear(r);
  }
  if (!ok && err)
    *err = std::string("PostgreSQL statement failed: ") + (c ? PQerrorMessage(c) : "") + " (" +
           sql + ")";
  PQfinish(c);
  return ok;
}

void PostgresServer::Stop() {
  // SIGTERM would wait for clients to disconnect, so one connection left open could use up the
  // whole waiting time of StopProcess.
  StopProcess(pid_, SIGINT);  // fast shutdown
  if (!info_.dir.empty()) {
    std::error_code ec;
    fs::remove_all(info_.dir, ec);
    info_.dir.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// ODBC

std::string OdbcDsns::DriverPath(const std::string& file) {
  // The folders are tried in order and the first readable file wins; an empty result means that
  // the driver is not installed.
  for (const char* d : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/",
                        "/usr/lib/odbc/", "/usr/lib64/", "/usr/lib/x86_64-linux-gnu/"}) {
    std::string p = std::string(d) + file;
    if (access(p.c_str(), R_OK) == 0) return p;
  }
  return "";
}

OdbcDsns::~OdbcDsns() {
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

// Each source is optional: a null server or an empty path leaves it out. The servers must be
// running already, because their port and account are copied here. Another call uses the same
// folder and writes both files anew with the sources given then.
bool OdbcDsns::Setup(const PostgresServer* pg, const MariaDbServer* maria,
                     const std::string& sqlitePath, std::string* err) {
  if (dir_.empty()) dir_ = MakeTempDir("velmora-odbc");
  if (dir_.empty()) {
    if (err) *err = "cannot make a temporary folder";
    return false;
  }
  std::string inst, ini;
  // Adds the driver's section to the text of odbcinst.ini, under the name the data source refers
  // to. Threading=0 turns off the driver manager's own locking around the driver's calls.
  auto driver = [&](const std::string& name, const std::string& file) {
    std::string path = DriverPath(file);
    if (path.empty()) {
      if (err) *err = "ODBC driver " + file + " not installed";
      return false;
    }
    inst += "[" + name + "]\nDriver=" + path + "\nThreading=0\n\n";
    return true;
  };
  if (pg) {
    if (!driver("VelmoraPostgreSQL", "psqlodbcw.so")) return false;
    const ServerInfo& i = pg->Info();
    ini += "[velmora_pg]\nDriver=VelmoraPostgreSQL\nServername=" + i.host +
           "\nPort=" + std::to_string(i.port) + "\nDatabase=" + i.database +
           "\nSSLmode=require\n\n";
    // The braces make the driver manager take the password literally, including its blank, quote
    // and backslash. The account goes into the connection string only and is not written to the
    // ini file.
    pgConn_ = "DSN=velmora_pg;UID=" + i.user + ";PWD={" + i.password + "}";
  }
  if (maria) {
    if (!driver("VelmoraMariaDB", "libmaodbc.so")) return false;
    const ServerInfo& i = maria->Info();
    // FORCETLS matches the account's REQUIRE SSL, without which the server would refuse the login.
    ini += "[velmora_maria]\nDriver=VelmoraMariaDB\nServer=" + i.host +
           "\nPort=" + std::to_string(i.port) + "\nDatabase=" + i.database + "\nFORCETLS=1\n\n";
    mariaConn_ = "DSN=velmora_maria;UID=" + i.user + ";PWD={" + i.password + "}";
  }
  if (!sqlitePath.empty()) {
    if (!driver("VelmoraSQLite3", "libsqlite3odbc.so")) return false;
    ini +=
        "[velmora_sqlite]\nDriver=VelmoraSQLite3\nDatabase=" + sqlitePath + "\nTimeout=10000\n\n";
    sqliteConn_ = "DSN=velmora_sqlite";
  }
  if (!WriteFile(dir_ + "/odbcinst.ini", inst, 0644) || !WriteFile(dir_ + "/odbc.ini", ini, 0644)) {
    if (err) *err = "cannot write the ODBC ini files";
    return false;
  }
  // The first variable names the folder, the second the driver file within it and the third the
  // full path of the data source file. They hold for the whole process and replace earlier values,
  // so this must run before the first ODBC connection and before other threads read the
  // environment.
  setenv("ODBCSYSINI", dir_.c_str(), 1);
  setenv("ODBCINSTINI", "odbcinst.ini", 1);
  setenv("ODBCINI", (dir_ + "/odbc.ini").c_str(), 1);
  return true;
}

// Each of these strings is empty until Setup has run with the matching source.
std::string OdbcDsns::PostgresConnection() const { return pgConn_; }
std::string OdbcDsns::MariaDbConnection() const { return mariaConn_; }
std::string OdbcDsns::SqliteConnection() const { return sqliteConn_; }

}  // namespace dbservers
