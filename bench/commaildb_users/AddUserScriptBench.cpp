// 1,000 AddUser calls from one script through the script host (comhost running Corviel), on
// SQLite, against the sqlite3 shell doing the same writes one transaction each: the mailbox
// row, its password-history row and the domain's counters, under the same journal settings
// (no system.cfg: the defaults, write-ahead log on). Wall time of each process, run in pairs
// (bench/support/Paired.h). Target 1.5x.
// Arguments: the number of pairs (default 5) and of mailboxes (default 1000).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "platform/com/Creation.h"

extern char** environ;

namespace {

void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

// Runs argv with standard input from inFile and standard output to outFile; true on status 0.
bool Run(std::vector<std::string> args, const std::string& inFile,
         const std::string& outFile = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, inFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

std::string MakeDir(const std::string& stem) {
  std::string tmpl = "/tmp/" + stem + "XXXXXX";
  if (!mkdtemp(tmpl.data())) Fail("no temporary folder");
  return tmpl + "/";
}

const char* kProgId = "Corviel.MailDBInterface";

// A program folder with the two domains and every table made, through the script host.
std::string MakeProgramFolder(const std::string& work) {
  std::string prog = MakeDir("velmora-adduserbench-prog-");
  std::filesystem::create_directories(prog + "data");
  Write(work + "setup.txt", "InitControl " + prog +
                                "\nAddDomain primary.org\nAddDomain example.org\n"
                                "CheckUser nobody example.org\nCheckUser nobody primary.org\n");
  if (!Run({COMHOST, kProgId}, work + "setup.txt", work + "setup.out"))
    Fail("setting up the folder failed");
  return prog;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int n = argc > 2 ? std::atoi(argv[2]) : 1000;
  const std::string work = MakeDir("velmora-adduserbench-");
  setenv("VELMORA_REGISTRY_USER_DIR", (work + "reg-user").c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", (work + "reg-machine").c_str(), 1);
  std::filesystem::create_directories(work + "reg-user");
  std::filesystem::create_directories(work + "reg-machine");
  if (RegisterServerLibrary(CORVIEL_LIB, false) != S_OK) Fail("registering Corviel failed");

  std::string prog;
  auto setup = [&](bool) {
    std::error_code ec;
    if (!prog.empty()) std::filesystem::remove_all(prog, ec);
    prog = MakeProgramFolder(work);
    std::string calls = "InitControl " + prog + "\n";
    std::string sql =
        "PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\nATTACH '" + prog +
        "data/domain.db' AS d;\nPRAGMA d.journal_mode=WAL;\nPRAGMA d.synchronous=NORMAL;\n";
    const long now = static_cast<long>(time(nullptr));
    for (int i = 0; i < n; ++i) {
      const std::string name = "user" + std::to_string(i), pw = "Pass-" + std::to_string(i * 7919);
      calls += "AddUser " + name + " example.org " + pw + "\n";
      sql +=
          "INSERT INTO "
          "mailuser(name,domain,password,passwd,authtype,status,mailquota,mailcount,rights,"
          "lastchgpwdtime,createtime,lastvisittime,pausetime,mailhost,oldmailhost) VALUES('" +
          name +
          "','example.org','{md5}0123456789abcdef0123456789abcdef','',0,0,0,0,'0000000000000000000'"
          "," +
          std::to_string(now) + "," + std::to_string(now) + ",0,0,'','');\n";
      sql += "INSERT INTO pwdhistory(userid,passwd,type,time) VALUES('" + name +
             "@example.org','0123456789abcdef0123456789abcdef01234567','COM API'," +
             std::to_string(now) + ");\n";
      sql +=
          "UPDATE d.domain SET usedmailboxtotal=CASE WHEN COALESCE(usedmailboxtotal,0)+1<0 THEN 0 "
          "ELSE "
          "COALESCE(usedmailboxtotal,0)+1 END WHERE domain='example.org';\n";
    }
    Write(work + "calls.txt", calls);
    Write(work + "inserts.sql", sql);
  };
  bench::RunPaired(
      std::to_string(n) + " AddUser through the script host",
      [&] {
        if (!Run({COMHOST, kProgId}, work + "calls.txt", work + "calls.out"))
          Fail("comhost failed");
      },
      [&] {
        if (!Run({"/usr/bin/sqlite3", prog + "data/mailuser.db"}, work + "inserts.sql"))
          Fail("sqlite3 failed");
      },
      1.5, pairs, setup);
  // Every call answered 0 (created) in the last run.
  std::ifstream out(work + "calls.out");
  std::string line;
  int zeros = 0;
  while (std::getline(out, line)) zeros += line == "0";
  if (zeros != n) Fail("only " + std::to_string(zeros) + " of the AddUser calls answered 0");
  std::error_code ec;
  std::filesystem::remove_all(prog, ec);
  std::filesystem::remove_all(work, ec);
  return 0;
}
