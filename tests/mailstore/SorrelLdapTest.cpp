/*
 * Drives CSorrelLdap, which mirrors user rows into an LDAP directory, against a real slapd, and
 * reads the outcome back through MirrorDirectory, not through the class under test. A CSorrelLdap
 * built without arguments takes its address and root account from configuration files, so
 * WriteConfig has to run before the constructor. The tests share one directory, and entries left
 * by one are visible to the next. Two small listeners replace slapd where a test has to count what
 * arrives over the network.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "commaildb/mailstore/SorrelLdap.h"
#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/util/Base64.h"
#include "tests/mailstore/MirrorDirectory.h"

namespace fs = std::filesystem;

namespace {

MirrorDirectory* g_dir = nullptr;
// Ends in "/", so paths are made by plain concatenation.
std::string g_program;
const std::string kBase = "o=mirror,dc=velmora,dc=test";

// The entry as LDIF (attributes as the directory returns them), "" when missing.
std::string Search(const std::string& dn) { return g_dir->Entry(dn); }

bool WhoAmI(const std::string& dn, const std::string& password) {
  return g_dir->Binds(dn, password);
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // CSorrelLdap reads it.
  std::ofstream(path, std::ios::trunc) << text;
}

// The root password is written as an AES field keyed with the root DN, so it can be recovered only
// together with the rootdn stored beside it.
std::string LdapInfo(const std::string& rootPassword) {
  const std::string root = g_dir->Ldap().RootDn();
  return "<ldapinfo><basedn>" + kBase + "</basedn><rootdn>" + root + "</rootdn><rootpwd>" +
         EncodeAesField(root, rootPassword) + "</rootpwd><anonymous>0</anonymous></ldapinfo>";
}

// The account goes into system.cfg and the address into service.cfg. An empty argument leaves an
// empty database element, which is how a test leaves out one half of the configuration.
void WriteConfig(const std::string& ldapinfo, const std::string& service) {
  WriteFile(g_program + "data/system.cfg", "<database>" + ldapinfo + "</database>");
  WriteFile(g_program + "data/service.cfg", "<database>" + service + "</database>");
}

std::string ServiceAt(const std::string& ip, int port) {
  return "<service><ldap><bindip>" + ip + "</bindip><port>" + std::to_string(port) +
         "</port></ldap></service>";
}

class MirrorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-mirror-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    g_program = std::string(tmpl) + "/";
    // Created up front, because WriteFile opens files but does not make directories.
    fs::create_directories(g_program + "data");
    fs::create_directories(g_program + "registry");
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (g_program + "registry").c_str(), 1);
    setenv("LDAPNOINIT", "1", 1);
    SetProgramDirectory(g_program);
    SetPrimaryDomainName("primary.test");
    g_dir = new MirrorDirectory();
    ASSERT_TRUE(g_dir->Start()) << g_dir->LastError();
  }
  void TearDown() override {
    // Deleting the directory object stops slapd through its destructor, before the program
    // directory is taken away.
    delete g_dir;
    SetProgramDirectory("");
    fs::remove_all(g_program);
  }
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MirrorEnvironment);

// A TCP socket listening on a free loopback port; port gets the port.
int ListenOnLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  // From here on the kernel queues connections, so a client may connect before the accepting
  // thread has started.
  listen(fd, 8);
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  *port = ntohs(sa.sin_port);
  return fd;
}

// A TCP listener that counts the connections it accepts and the bytes it receives.
class CountingListener {
 public:
  CountingListener() {
    // The port is known before the thread starts, and the flags and counters are initialised
    // before this body runs, so the thread finds them ready.
    fd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // Polling for 50 ms instead of blocking in accept lets the loop notice stop_ when no
        // client comes.
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        ++connections_;
        close(c);
      }
    });
  }
  ~CountingListener() {
    // The order matters: raise the flag, wait for the thread, then close. Closing first would
    // leave the thread polling a descriptor number that could already belong to another file.
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int Port() const { return port_; }
  int Connections() const { return connections_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  // Shared between the test and the listener thread without a lock, hence atomic.
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// An LDAP listener that refuses every bind (invalidCredentials) and counts the requests
// other than binds and unbinds that arrive.
class RefusingLdapServer {
 public:
  RefusingLdapServer() {
    fd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Loop(); });
  }
  ~RefusingLdapServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int Port() const { return port_; }
  int Binds() const { return binds_; }
  int OtherRequests() const { return others_; }
  // Waits until the server has read every connection to its end.
  bool WaitClosed(int count) const {
    // Gives up after 200 waits of 10 ms, about 2 seconds. closed_ rises only after Serve has
    // returned, so once the count is reached the other counters include the requests of those
    // connections.
    for (int i = 0; i < 200 && closed_ < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return closed_ >= count;
  }

 private:
  // Collects n bytes, since TCP may deliver one message in several pieces. Returns false on end of
  // stream, a read error or a stop before n bytes are in; n of 0 succeeds without reading.
  bool ReadExactly(int c, unsigned char* buf, size_t n) {
    size_t got = 0;
    while (got < n && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t r = read(c, buf + got, n - got);
      if (r <= 0) return false;
      got += static_cast<size_t>(r);
    }
    return got == n;
  }
  // Handles one connection until it ends or sends something this reader does not take. A message
  // is BER: a tag, a length, the message id as an integer, and then the operation, whose tag
  // separates binds from the rest.
  void Serve(int c) {
    for (;;) {
      unsigned char head[2];
      if (!ReadExactly(c, head, 2) || head[0] != 0x30) return;
      size_t len = head[1];
      // Long form of a BER length: the low seven bits give the number of length bytes, highest
      // first. 0x82 0x01 0x2c means two bytes, 1 << 8 | 0x2c = 300. More than four do not fit ext
      // and end the connection.
      if (len & 0x80) {
        unsigned char ext[4];
        size_t k = len & 0x7f;
        if (k > 4 || !ReadExactly(c, ext, k)) return;
        len = 0;
        for (size_t i = 0; i < k; ++i) len = len << 8 | ext[i];
      }
      std::vector<unsigned char> body(len);
      if (!ReadExactly(c, body.data(), len) || len < 3 || body[0] != 0x02) return;
      size_t idLen = body[1];
      // The operation tag follows the id's two header bytes and its value, so it must lie inside
      // the body: with a one-byte id it is body[3].
      if (2 + idLen >= len) return;
      unsigned char op = body[2 + idLen];
      if (op == 0x42) continue;  // unbind
      if (op != 0x60) {
        // Counted but not answered. NothingIsSentAfterARefusedBind expects this count to stay 0.
        ++others_;
        continue;
      }
      ++binds_;
      // LDAP clients match answers to requests by message id, so the reply repeats the id it was
      // sent. Its length covers two header bytes, the id and the nine bytes added below: 12 for a
      // one-byte id.
      std::vector<unsigned char> reply = {0x30, static_cast<unsigned char>(2 + idLen + 9), 0x02,
                                          static_cast<unsigned char>(idLen)};
      reply.insert(reply.end(), body.begin() + 2, body.begin() + 2 + static_cast<long>(idLen));
      for (unsigned char b : {0x61, 0x07, 0x0a, 0x01, 0x31, 0x04, 0x00, 0x04, 0x00})
        reply.push_back(b);
      if (write(c, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
    }
  }
  void Loop() {
    // Connections are served one at a time; a second client waits in the backlog until the first
    // has closed.
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Serve(c);
      close(c);
      ++closed_;
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> binds_{0}, others_{0}, closed_{0};
  std::thread thread_;
};

UserRow Row(const std::string& name, const std::string& domain, const std::string& password) {
  UserRow r;
  r.name = name;
  r.domain = domain;
  r.password = password;
  return r;
}

// Expects the value already escaped for a DN, so a caller writes a\+b for the user a+b.
std::string Dn(const std::string& uidEscaped) { return "uid=" + uidEscaped + "," + kBase; }

TEST(MailstoreMirrorUnits, PasswordForms) {
  const std::string md5 = Md5Hex(std::string("pw"));
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  struct Case {
    std::string stored;
    bool carried;
    std::string form;
  };
  std::string bytes;
  // Turns the 32 hex digits back into 16 raw bytes, two digits at a time: the directory form holds
  // the Base64 of the digest itself, not of its hex spelling.
  for (size_t i = 0; i < 32; i += 2)
    bytes += static_cast<char>(std::stoi(md5.substr(i, 2), nullptr, 16));
  const std::string md5Form = "{md5}" + Base64Encode(bytes);
  // Four ways to store the password "pw" end in the same {md5} form, and {crypt} passes unchanged.
  // The refused rows leave the output empty: schemes without a directory form, 31 digits, a "g"
  // among the hex digits, and an MD5-sized digest labelled {sha1}.
  const std::vector<Case> cases = {
      {"{md5}" + md5, true, md5Form},
      {"{MD5}" + upper, true, md5Form},
      {"{plain}" + Base64Encode(std::string("pw")), true, md5Form},
      {"pw", true, md5Form},
      {"{crypt}$1$abc$xyz", true, "{crypt}$1$abc$xyz"},
      {"{sha256}" + Sha256Hex(std::string("pw")), false, ""},
      {"{SM3}" + std::string(64, 'a'), false, ""},
      {"{md5}" + md5.substr(0, 31), false, ""},
      {"{md5}" + md5.substr(0, 31) + "g", false, ""},
      {"{sha1}" + md5, false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(LdapPasswordForm(c.stored, out), c.carried) << c.stored;
    EXPECT_EQ(out, c.form) << c.stored;
  }
  std::string sha;
  ASSERT_TRUE(LdapPasswordForm("{sha1}" + Sha1Hex(std::string("pw")), sha));
  EXPECT_EQ(sha.substr(0, 5), "{sha}");
  // The prefix takes 5 characters; 20 bytes of SHA-1 take 28 in Base64, and the 16 bytes of MD5
  // below take 24.
  EXPECT_EQ(sha.size(), 5u + 28u);
  EXPECT_EQ(md5Form.size(), 5u + 24u);
}

TEST(MailstoreMirrorUnits, DnValues) {
  EXPECT_EQ(EscapeDnValue("ann@example.com"), "ann@example.com");
  EXPECT_EQ(EscapeDnValue("a+b"), "a\\+b");
  // The "#" is escaped at the start and the space at the end of the value, the other characters
  // where they stand in the middle.
  EXPECT_EQ(EscapeDnValue("#a,b;c\"d<e>f\\ "), "\\#a\\,b\\;c\\\"d\\<e\\>f\\\\\\ ");
  SetPrimaryDomainName("primary.test");
  // Users of the primary domain get their bare name as uid, whether the domain is empty or spelled
  // in another case. Others get the full address. The mail value has a domain in both cases.
  EXPECT_EQ(MirrorUid("ann", ""), "ann");
  EXPECT_EQ(MirrorUid("ann", "PRIMARY.test"), "ann");
  EXPECT_EQ(MirrorUid("bob", "example.com"), "bob@example.com");
  EXPECT_EQ(MirrorMail("ann", ""), "ann@primary.test");
  EXPECT_EQ(MirrorMail("bob", "example.com"), "bob@example.com");
}

TEST(MailstoreMirror, ConnectsAndKeepsEntriesInStep) {
  WriteConfig(LdapInfo(g_dir->Ldap().RootPassword()), ServiceAt("0.0.0.0", g_dir->Ldap().Port()));
  // Connecting creates the base entry and nothing removes it, so this test has to run before the
  // others that connect to this directory.
  ASSERT_TRUE(Search(kBase).empty());
  CSorrelLdap mirror;
  ASSERT_TRUE(mirror.IsConnected());
  EXPECT_EQ(mirror.Host(), "localhost");
  EXPECT_NE(Search(kBase).find("o: mirror"), std::string::npos);
  EXPECT_NE(Search("o=extra," + kBase).find("o: extra"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(g_program + "data/ldapdata"));

  // Primary domain, empty full name and fields.
  UserRow ann = Row("ann", "", "{md5}" + Md5Hex(std::string("ann pass")));
  ann.company = "Velmora";
  ASSERT_TRUE(mirror.AddEntry(ann));
  std::string e = Search(Dn("ann"));
  EXPECT_NE(e.find("uid: ann\n"), std::string::npos) << e;
  EXPECT_NE(e.find("mail: ann@primary.test\n"), std::string::npos) << e;
  // With an empty full name both cn and sn fall back to the user's name; the other empty fields
  // are written as a single space.
  EXPECT_NE(e.find("cn: ann\n"), std::string::npos) << e;
  EXPECT_NE(e.find("sn: ann\n"), std::string::npos) << e;
  EXPECT_NE(e.find("o: Velmora\n"), std::string::npos) << e;
  EXPECT_NE(e.find("mobile:: IA==\n"), std::string::npos) << e;  // a single space, shown as Base64
  EXPECT_NE(e.find("objectClass: officeperson\n"), std::string::npos) << e;
  // A real bind shows that slapd can use the stored password form, which reading the attribute
  // would not.
  EXPECT_TRUE(WhoAmI(Dn("ann"), "ann pass"));
  EXPECT_FALSE(mirror.AddEntry(ann));  // already there

  // Another domain; a name with "+".
  UserRow bob = Row("bob", "example.com", "{plain}" + Base64Encode(std::string("bob pass")));
  bob.fullname = "Bob Builder";
  ASSERT_TRUE(mirror.AddEntry(bob));
  e = Search(Dn("bob@example.com"));
  EXPECT_NE(e.find("uid: bob@example.com\n"), std::string::npos) << e;
  EXPECT_NE(e.find("mail: bob@example.com\n"), std::string::npos) << e;
  EXPECT_NE(e.find("cn: Bob Builder\n"), std::string::npos) << e;
  UserRow plus = Row("a+b", "", "{sha1}" + Sha1Hex(std::string("plus pass")));
  ASSERT_TRUE(mirror.AddEntry(plus));
  // Only the DN needs the backslash; the uid attribute holds the plain name.
  EXPECT_NE(Search(Dn("a\\+b")).find("uid: a+b\n"), std::string::npos);
  EXPECT_TRUE(WhoAmI(Dn("a\\+b"), "plus pass"));

  // Update: personal fields replaced, the password only when asked.
  bob.fullname = "Robert";
  bob.mobile = "+1 555";
  // The row's password changes before the update that leaves passwords alone, so a wrongly copied
  // password would break the old bind below.
  bob.password = "{plain}" + Base64Encode(std::string("new bob"));
  ASSERT_TRUE(mirror.UpdateEntry(bob, false));
  e = Search(Dn("bob@example.com"));
  EXPECT_NE(e.find("cn: Robert\n"), std::string::npos) << e;
  EXPECT_NE(e.find("sn: Robert\n"), std::string::npos) << e;
  EXPECT_NE(e.find("mobile: +1 555\n"), std::string::npos) << e;
  EXPECT_TRUE(WhoAmI(Dn("bob@example.com"), "bob pass"));
  ASSERT_TRUE(mirror.UpdateEntry(bob, true));
  EXPECT_TRUE(WhoAmI(Dn("bob@example.com"), "new bob"));
  EXPECT_FALSE(WhoAmI(Dn("bob@example.com"), "bob pass"));

  // A form that cannot be carried keeps the directory password.
  bob.password = "{sha256}" + Sha256Hex(std::string("third"));
  ASSERT_TRUE(mirror.UpdateEntry(bob, true));
  EXPECT_TRUE(WhoAmI(Dn("bob@example.com"), "new bob"));

  // Delete.
  EXPECT_TRUE(mirror.DeleteEntry("bob", "example.com"));
  EXPECT_TRUE(Search(Dn("bob@example.com")).empty());
  // The first call removed the entry, so a second delete reports failure.
  EXPECT_FALSE(mirror.DeleteEntry("bob", "example.com"));
  EXPECT_TRUE(mirror.DeleteEntry("a+b", ""));
}

TEST(MailstoreMirror, EachSchemeGivesAWorkingDirectoryPassword) {
  WriteConfig(LdapInfo(g_dir->Ldap().RootPassword()), ServiceAt("127.0.0.1", g_dir->Ldap().Port()));
  CSorrelLdap mirror;
  ASSERT_TRUE(mirror.IsConnected());
  const std::string clear = "S3cret pass";
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"md5", "{md5}" + Md5Hex(clear)},
      {"sha1", "{sha1}" + Sha1Hex(clear)},
      {"crypt", "{crypt}" + MakeCryptPassword(clear)},
      {"plain", "{plain}" + Base64Encode(clear)},
      {"clear", clear},
  };
  for (const auto& [scheme, stored] : forms) {
    SCOPED_TRACE(scheme);
    UserRow r = Row("u-" + scheme, "example.com", stored);
    // UpdateEntry of a missing entry adds it, password included.
    ASSERT_TRUE(mirror.UpdateEntry(r, false));
    EXPECT_TRUE(WhoAmI(Dn("u-" + scheme + "@example.com"), clear));
    EXPECT_FALSE(WhoAmI(Dn("u-" + scheme + "@example.com"), clear + "x"));
    mirror.DeleteEntry(r.name, r.domain);
  }
  // A form without a directory equivalent does not stop the entry from being added; it is created
  // without a userPassword, so nobody can bind as that user.
  UserRow noPassword = Row("u-sha256", "example.com", "{sha256}" + Sha256Hex(clear));
  ASSERT_TRUE(mirror.AddEntry(noPassword));
  EXPECT_EQ(Search(Dn("u-sha256@example.com")).find("userPassword"), std::string::npos);
  mirror.DeleteEntry(noPassword.name, noPassword.domain);
}

TEST(MailstoreMirror, MissingConfigurationOrServiceStaysUnconnected) {
  CountingListener listener;
  struct Case {
    const char* what;
    std::string ldapinfo, service;
    bool silent;  // no connection may reach the listener
  };
  // The first row has a usable address but no account, and that address is the listener's, so an
  // attempt to connect would show in its count. The last row has both halves but no server behind
  // the port.
  const std::vector<Case> cases = {
      {"no ldapinfo block", "", ServiceAt("127.0.0.1", listener.Port()), true},
      {"no service container", LdapInfo("x"), "", true},
      {"a closed port", LdapInfo("x"), ServiceAt("127.0.0.1", FreeLoopbackPort()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(c.ldapinfo, c.service);
    CSorrelLdap mirror;
    EXPECT_FALSE(mirror.IsConnected());
    // Without a connection the three edits return false instead of connecting again.
    UserRow r = Row("zed", "", "pw");
    EXPECT_FALSE(mirror.AddEntry(r));
    EXPECT_FALSE(mirror.UpdateEntry(r, true));
    EXPECT_FALSE(mirror.DeleteEntry("zed", ""));
    EXPECT_EQ(listener.Connections(), 0);
  }
  // Checks the real directory too: no row may have written the user there.
  EXPECT_TRUE(Search(Dn("zed")).empty());
}

TEST(MailstoreMirror, NothingIsSentAfterARefusedBind) {
  RefusingLdapServer server;
  WriteConfig(LdapInfo("whatever"), ServiceAt("127.0.0.1", server.Port()));
  {
    // This scope destroys the mirror before the counters are read, so its connection has ended by
    // then and WaitClosed can see it.
    CSorrelLdap mirror;
    EXPECT_FALSE(mirror.IsConnected());
    UserRow r = Row("zed", "", "pw");
    EXPECT_FALSE(mirror.AddEntry(r));
    EXPECT_FALSE(mirror.UpdateEntry(r, true));
    EXPECT_FALSE(mirror.DeleteEntry("zed", ""));
  }
  ASSERT_TRUE(server.WaitClosed(1));
  // Exactly one bind: neither the refusal nor the three edits after it led to another attempt.
  EXPECT_EQ(server.Binds(), 1);
  EXPECT_EQ(server.OtherRequests(), 0);
}

TEST(MailstoreMirror, RefusedBindStaysUnconnected) {
  // The address is that of the real slapd and only the password is wrong, so the refusal comes
  // from the bind and not from the network.
  WriteConfig(LdapInfo("not-the-root-password"), ServiceAt("127.0.0.1", g_dir->Ldap().Port()));
  CSorrelLdap mirror;
  EXPECT_FALSE(mirror.IsConnected());
  EXPECT_FALSE(mirror.AddEntry(Row("zed", "", "pw")));
  EXPECT_TRUE(Search(Dn("zed")).empty());
}

TEST(MailstoreMirror, LongRootPasswordIsHeldWhole) {
  const std::string longPassword(80, 'k');
  // Cutting kBase after its first comma gives dc=velmora,dc=test, so the account stands beside the
  // mirror's base and not under it.
  ASSERT_TRUE(g_dir->Ldap().Modify(
      "dn: cn=long," + kBase.substr(kBase.find(',') + 1) +
      "\nobjectClass: person\ncn: long\nsn: long\nuserPassword: " + longPassword + "\n"));
  // The fixture's root is the only writer: it makes the base entries, the long account binds.
  CSorrelLdap root("127.0.0.1", g_dir->Ldap().Port(), g_dir->Ldap().RootDn(),
                   g_dir->Ldap().RootPassword(), kBase);
  ASSERT_TRUE(root.IsConnected());
  CSorrelLdap mirror("127.0.0.1", g_dir->Ldap().Port(), "cn=long,dc=velmora,dc=test", longPassword,
                     kBase);
  EXPECT_TRUE(mirror.IsConnected());
  // The first 32 of the 80 characters are refused, which proves that the success above needed the
  // whole password.
  CSorrelLdap cut("127.0.0.1", g_dir->Ldap().Port(), "cn=long,dc=velmora,dc=test",
                  longPassword.substr(0, 32), kBase);
  EXPECT_FALSE(cut.IsConnected());
}

}  // namespace
