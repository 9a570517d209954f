#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "shared/lock/Mutex.h"
#include "shared/markup/XmlDB.h"
#include "tests/comxml/DorvaneFixture.h"

namespace fs = std::filesystem;
using testproc::ReadFile;
using testproc::WriteFile;

namespace {

class DorvaneFiles : public DorvaneTest {
 protected:
  std::string Data(const std::string& name) {
    std::string dir = home_.Path("data");
    fs::create_directories(dir);
    return dir + "/" + name;
  }
};

TEST_F(DorvaneFiles, ReadDB) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  // A missing file: success with an empty document.
  ASSERT_EQ(Call(d, "SetDoc", {"<keep/>"}), "1");
  EXPECT_EQ(Call(d, "ReadDB", {Data("missing.cfg")}), "1");
  EXPECT_EQ(Call(d, "GetDoc"), "");

  // An empty file: failure, the document stays.
  ASSERT_EQ(Call(d, "SetDoc", {"<keep/>"}), "1");
  WriteFile(Data("empty.cfg"), "");
  EXPECT_EQ(Call(d, "ReadDB", {Data("empty.cfg")}), "0");
  EXPECT_EQ(Call(d, "GetDoc"), "<keep/>");

  // A NUL ends the text; text larger than one read buffer comes whole.
  std::string big = "<r>" + std::string(200000, 'x') + "</r>";
  WriteFile(Data("system.cfg"), big + std::string("\0<junk>", 7));
  EXPECT_EQ(Call(d, "ReadDB", {Data("system.cfg")}), "1");
  EXPECT_EQ(Call(d, "GetDoc"), big);

  // Malformed: 0, and the document holds the text.
  WriteFile(Data("bad.cfg"), "<a><b></a>");
  EXPECT_EQ(Call(d, "ReadDB", {Data("bad.cfg")}), "0");
  EXPECT_EQ(Call(d, "GetDoc"), "<a><b></a>");

  // UTF-8 file names reach the file system unchanged.
  std::string name = Data("d\xC3\xA9j\xC3\xA0.cfg");
  WriteFile(name, "<u>\xE2\x82\xAC</u>");
  EXPECT_EQ(Call(d, "ReadDB", {name}), "1");
  EXPECT_EQ(Call(d, "GetDoc"), "<u>\xE2\x82\xAC</u>");
}

TEST_F(DorvaneFiles, WriteDB) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  // A guarded file (any case): ".bak" first, then the file, both the document.
  for (const char* n : {"system.cfg", "SYSTEM.CFG", "AdminUser.cfg"}) {
    std::string path = Data(n);
    ASSERT_EQ(Call(d, "SetDoc", {std::string("<cfg name=\"") + n + "\"/>"}), "1");
    EXPECT_EQ(Call(d, "WriteDB", {path}), "1") << n;
    EXPECT_EQ(ReadFile(path), std::string("<cfg name=\"") + n + "\"/>");
    EXPECT_EQ(ReadFile(path + ".bak"), ReadFile(path));
  }
  // Other files are written directly and leave no ".bak".
  std::string other = Data("notes.xml");
  ASSERT_EQ(Call(d, "SetDoc", {"<n/>"}), "1");
  EXPECT_EQ(Call(d, "WriteDB", {other}), "1");
  EXPECT_EQ(ReadFile(other), "<n/>");
  EXPECT_FALSE(fs::exists(other + ".bak"));

  // An existing file keeps its mode.
  ::chmod(other.c_str(), 0640);
  EXPECT_EQ(Call(d, "WriteDB", {other}), "1");
  struct stat st {};
  ASSERT_EQ(::stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // An empty document writes nothing.
  ASSERT_EQ(Call(d, "SetDoc", {""}), "0");
  EXPECT_EQ(Call(d, "WriteDB", {other}), "0");
  EXPECT_EQ(ReadFile(other), "<n/>");

  // A folder that does not exist: 0, and no stray files.
  ASSERT_EQ(Call(d, "SetDoc", {"<n/>"}), "1");
  EXPECT_EQ(Call(d, "WriteDB", {Data("nodir/system.cfg")}), "0");
  for (auto& e : fs::directory_iterator(home_.Path("data")))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A configuration file and its ".bak" are the owner's alone (they hold passwords): a new
// file, an older public file or ".bak" become 0600, a narrower mode stays, and the owner
// follows where the process may set it.
TEST_F(DorvaneFiles, WriteDBKeepsConfigurationFilesPrivate) {
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  const mode_t old = ::umask(022);
  auto modeOf = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
  };
  ASSERT_EQ(Call(d, "SetDoc", {"<adminuser/>"}), "1");
  const std::string path = Data("adminuser.cfg");
  EXPECT_EQ(Call(d, "WriteDB", {path}), "1");
  EXPECT_EQ(modeOf(path), 0600u) << "a new file";
  EXPECT_EQ(modeOf(path + ".bak"), 0600u);
  ::chmod((path + ".bak").c_str(), 0644);  // as an older version left it
  EXPECT_EQ(Call(d, "WriteDB", {path}), "1");
  EXPECT_EQ(modeOf(path + ".bak"), 0600u);
  for (const char* file : {"adminuser.cfg", "system.cfg", "service.cfg"}) {
    const std::string p = Data(file);
    EXPECT_EQ(Call(d, "WriteDB", {p}), "1");
    ::chmod(p.c_str(), 0644);  // as the library left it before
    EXPECT_EQ(Call(d, "WriteDB", {p}), "1");
    EXPECT_EQ(modeOf(p), 0600u) << file;
    EXPECT_EQ(modeOf(p + ".bak"), 0600u) << file;
  }
  ::chmod(path.c_str(), 0400);
  EXPECT_EQ(Call(d, "WriteDB", {path}), "1");
  EXPECT_EQ(modeOf(path), 0400u);
  EXPECT_EQ(modeOf(path + ".bak"), 0400u);
  ::chmod(path.c_str(), 0640);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Call(d, "WriteDB", {path}), "1");
    struct stat st {};
    ASSERT_EQ(::stat((path + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  ::umask(old);
}

TEST_F(DorvaneFiles, ReadDBWaitsForTheFileMutex) {
  std::string path = Data("service.cfg");
  WriteFile(path, "<old/>");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    CMutexHandle m("service.cfg");
    m.Lock();
    WriteFile(path + ".tmp", "<new/>");
    char c = 1;
    (void)!write(ready[1], &c, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    fs::rename(path + ".tmp", path);
    m.Unlock();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  IDispatch* d = NewObject();
  ASSERT_NE(d, nullptr);
  // The holder replaces the file just before it lets go: a read that did not wait would
  // see the old text.
  EXPECT_EQ(Call(d, "ReadDB", {path}), "1");
  EXPECT_EQ(Call(d, "GetDoc"), "<new/>");
  EXPECT_EQ(testproc::WaitStatus(child), 0);
  close(ready[0]);
  close(ready[1]);
}

// A document whose end tells whether it is whole: <cfg w="A" n="17" len="N">payload</cfg>.
std::string Document(char writer, int n, size_t size) {
  std::string payload(size, static_cast<char>('a' + (n % 26)));
  return "<cfg w=\"" + std::string(1, writer) + "\" n=\"" + std::to_string(n) + "\" len=\"" +
         std::to_string(size) + "\">" + payload + "</cfg>";
}

bool Whole(const std::string& text) {
  CXmlDB doc;
  if (!doc.SetDoc(text) || !doc.FindElem("cfg")) return false;
  std::string len = doc.GetAttrib("len");
  return !len.empty() && doc.GetData().size() == std::stoul(len);
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST_F(DorvaneFiles, TwoProcessesWriting500TimesEachLeaveNoTornFile) {
  const std::string path = Data("system.cfg");
  auto script = [&](char w) {
    std::string s;
    for (int i = 0; i < 500; ++i)
      s += "SetDoc " + Quoted(Document(w, i, 20000 + (i % 7) * 3000)) + "\nWriteDB " +
           Quoted(path) + "\n";
    return s;
  };
  std::string inputs[2] = {script('A'), script('B')};
  testproc::Result results[2];
  std::atomic<int> finished{0};
  std::thread writers[2];
  for (int k = 0; k < 2; ++k)
    writers[k] = std::thread([&, k] {
      results[k] = testproc::Run({COMHOST, "Dorvane.XmlParse1"}, inputs[k]);
      ++finished;
    });

  // Meanwhile, read the live file without the mutex: it is always some whole document.
  int reads = 0, torn = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = ReadFile(path);
    if (!text.empty()) {
      ++reads;
      if (!Whole(text)) ++torn;
    }
    if (finished == 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto& t : writers) t.join();
  for (auto& r : results) {
    EXPECT_EQ(r.status, 0) << r.err;
    size_t ones = 0;
    for (char c : r.out) ones += c == '1';
    EXPECT_EQ(ones, 1000u);  // every SetDoc and every WriteDB succeeded
  }
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0);
  std::string live = ReadFile(path), bak = ReadFile(path + ".bak");
  EXPECT_TRUE(Whole(live));
  EXPECT_EQ(bak, live);
  EXPECT_TRUE(live == Document('A', 499, 20000 + (499 % 7) * 3000) ||
              live == Document('B', 499, 20000 + (499 % 7) * 3000));
}

TEST_F(DorvaneFiles, SigkillDuringWritesLeavesAWholeFile) {
  const std::string path = Data("system.cfg");
  // One large document saved over and over: a kill can land anywhere in a save.
  std::string script = "SetDoc " + Quoted(Document('K', 1, 4000000)) + "\n";
  for (int i = 0; i < 2000; ++i) script += "WriteDB " + Quoted(path) + "\n";
  std::string scriptFile = home_.Path("kill.script");
  WriteFile(scriptFile, script);
  const std::string command =
      std::string("exec ") + COMHOST + " Dorvane.XmlParse1 <" + scriptFile + " >/dev/null";
  std::mt19937 rng(12345);
  int samples = 0;
  for (int round = 0; round < 3; ++round) {
    pid_t pid = testproc::Spawn({"/bin/sh", "-c", command}, {}, nullptr);
    ASSERT_GT(pid, 0);
    // Whatever happens below, the writer does not outlive the round.
    struct Reaper {
      pid_t pid;
      ~Reaper() {
        if (pid > 0) {
          kill(pid, SIGKILL);
          kill(pid, SIGCONT);
          waitpid(pid, nullptr, 0);
        }
      }
    } reaper{pid};
    // Wait for the first save of this round.
    fs::remove(path);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(path));
    // Freeze the writer at many random moments: what is on disk then is what a SIGKILL at
    // that moment leaves behind.
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
      kill(pid, SIGSTOP);
      int st = 0;
      ASSERT_EQ(waitpid(pid, &st, WUNTRACED), pid);
      if (!WIFSTOPPED(st)) break;  // ran out of work
      std::string live = ReadFile(path);
      if (!live.empty()) {
        ++samples;
        ASSERT_TRUE(Whole(live)) << "sample " << i << " size " << live.size();
        ASSERT_TRUE(Whole(ReadFile(path + ".bak"))) << "sample " << i;
      }
      if (i == 99) break;  // killed while frozen, mid-save most likely
      kill(pid, SIGCONT);
    }
    kill(pid, SIGKILL);
    kill(pid, SIGCONT);
    EXPECT_EQ(testproc::WaitStatus(pid), 128 + SIGKILL);
    reaper.pid = -1;
    EXPECT_TRUE(Whole(ReadFile(path))) << "round " << round;
    EXPECT_TRUE(Whole(ReadFile(path + ".bak"))) << "round " << round;
  }
  EXPECT_GT(samples, 200);
}

TEST_F(DorvaneFiles, ScriptHostEditsAndSavesAFile) {
  const std::string path = Data("service.cfg");
  WriteFile(path, "<service><smtp><port>25</port></smtp></service>");
  auto r = testproc::Run({COMHOST, "Dorvane.XmlParse1"},
                         "ReadDB " + Quoted(path) +
                             "\n"
                             "FindElem service\n"
                             "IntoElem\n"
                             "FindElem smtp\n"
                             "FindChildElem port\n"
                             "SetChildData 2525\n"
                             "AddChildElem banner \"Velmora \\\"mail\\\"\"\n"
                             "WriteDB " +
                             Quoted(path) +
                             "\n"
                             "GetChildData\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n1\n1\n1\n1\n1\n1\n1\nVelmora \"mail\"\n");
  CXmlDB doc;
  ASSERT_TRUE(doc.SetDoc(ReadFile(path)));
  ASSERT_TRUE(doc.FindElem("service") && doc.IntoElem() && doc.FindElem("smtp"));
  ASSERT_TRUE(doc.FindChildElem("port"));
  EXPECT_EQ(doc.GetChildData(), "2525");
  ASSERT_TRUE(doc.FindChildElem("banner"));
  EXPECT_EQ(doc.GetChildData(), "Velmora \"mail\"");
  EXPECT_EQ(ReadFile(path + ".bak"), ReadFile(path));

  auto one = testproc::Run({COMHOST, "Dorvane.XmlParse1", "UTF8Encode", "ab"});
  EXPECT_EQ(one.out, "6162\n");
}

}  // namespace
