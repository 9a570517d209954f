// Set-up runs with little room left for the data folder, scanned page by page from none to a
// little more than a whole run takes: a run that reports success left the domain counting its
// mailbox, the SMTP options written and every database whole; any other run names each
// failed step with its reason and fails; a run once room was made completes the set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "maildata/BackendPool.h"
#include "maildata/DataFiles.h"
#include "tests/wizard/RoomLimit.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/WizardSettings.h"

namespace fs = std::filesystem;

namespace {

const char kSmtpOption[] =
    "<smtpoption><option><sendauth>0</sendauth><bouncemailaddress></bouncemailaddress>"
    "</option></smtpoption>";
const char kMailboxDone[] = "Add new mailbox postmaster@example.test success.";
const char kNotCounted[] = "The mailbox is stored but its domain does not count it";
const char kRunFailed[] = "The set-up did not complete: see the failed steps above.";

std::vector<std::string> Lines(const std::string& pane) {
  std::vector<std::string> lines;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& pane, const std::string& text) {
  return pane.find(text) != std::string::npos;
}

// The decimal the sqlite3 shell printed, 0 for no row or no table.
long Number(const std::string& out) {
  return out.empty() || !std::isdigit(static_cast<unsigned char>(out[0])) ? 0 : std::stol(out);
}

struct Seen {
  std::string pane;
  bool failed = false;
};

struct Scan {
  int runs = 0, failing = 0, notCounted = 0, recounted = 0;
};

class WizardRoom : public WizardFixture {
 protected:
  void TearDown() override {
    DropPooledBackends();
    WizardFixture::TearDown();
  }

  // The program ends: its dialog and the connections it kept close.
  void EndProgram() {
    dlg.reset();
    DropPooledBackends();
  }

  // One start of the program with one Setup; the program ends unless asked to stay.
  Seen Run(bool end = true) {
    TheWizardSettings() = WizardSettings{};
    SetPrimaryDomainName("");
    OpenDialog();
    WithoutServiceSteps();
    Type("postmaster", "example.test", "Secret123");
    PressSetup();
    Seen s{dlg->resultText, dlg->runFailed};
    if (end) EndProgram();
    return s;
  }

  // A server folder of its own for each room: a program keeps, for its life, what it learnt
  // of a folder's files (their schemas are whole, system.cfg), and the runs here share one
  // process.
  void NewServerFolder() {
    server = root + "/server-" + std::to_string(++folders_) + "/";
    fs::create_directories(server + "data");
    SetMachineValue("ProgPath", server);
  }
  void WriteConfig() { WriteSystemCfg(kSmtpOption); }

  int folders_ = 0;

  // What the folder holds once room was made; every database file is whole.
  void Look(long& counter, long& mailboxes, bool& smtpWritten) {
    for (const auto& e : fs::directory_iterator(server + "data")) {
      const std::string name = e.path().filename().string();
      if (!name.ends_with(".db")) continue;
      EXPECT_EQ(Sqlite(name, "PRAGMA integrity_check;"), "ok\n") << name;
    }
    counter = Number(
        Sqlite("domain.db", "SELECT usedmailboxtotal FROM domain WHERE domain='example.test';"));
    mailboxes = Number(Sqlite("mailuser.db", "SELECT count(*) FROM mailuser;"));
    const std::string cfg = ReadFile("data/system.cfg");
    smtpWritten = Has(cfg, "<sendauth>1</sendauth>") &&
                  Has(cfg, "<bouncemailaddress>postmaster@example.test</bouncemailaddress>") &&
                  ReadFile("data/system.cfg.bak") == cfg;
  }

  // A run with little room: what it reports is what it did.
  void CheckLimitedRun(const Seen& s, Scan& scan) {
    long counter = 0, mailboxes = 0;
    bool smtp = false;
    Look(counter, mailboxes, smtp);
    const std::vector<std::string> lines = Lines(s.pane);
    bool anyFailed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].ends_with(" failed.")) continue;
      anyFailed = true;
      ASSERT_LT(i + 1, lines.size()) << s.pane;
      EXPECT_TRUE(lines[i + 1].starts_with("Reason: ")) << lines[i] << "\n" << s.pane;
    }
    EXPECT_EQ(s.failed, anyFailed) << s.pane;
    EXPECT_EQ(Has(s.pane, kRunFailed), s.failed) << s.pane;
    if (Has(s.pane, kMailboxDone)) {
      EXPECT_EQ(mailboxes, 1) << s.pane;
      EXPECT_EQ(counter, 1) << s.pane;
    }
    // Half done only where it says so.
    if (counter != mailboxes) {
      EXPECT_TRUE(Has(s.pane, kNotCounted)) << counter << " counted, " << mailboxes << "\n"
                                            << s.pane;
      ++scan.notCounted;
    }
    if (!s.failed) {
      EXPECT_EQ(counter, 1) << s.pane;
      EXPECT_EQ(mailboxes, 1) << s.pane;
      EXPECT_TRUE(smtp) << ReadFile("data/system.cfg");
    } else {
      ++scan.failing;
    }
    ++scan.runs;
  }

  // The run after room was made completes the set-up.
  void CheckRunWithRoom(const Seen& s, Scan& scan) {
    long counter = 0, mailboxes = 0;
    bool smtp = false;
    Look(counter, mailboxes, smtp);
    EXPECT_FALSE(s.failed) << s.pane;
    EXPECT_FALSE(Has(s.pane, "failed.")) << s.pane;
    EXPECT_EQ(counter, 1) << s.pane;
    EXPECT_EQ(mailboxes, 1) << s.pane;
    EXPECT_TRUE(smtp) << ReadFile("data/system.cfg");
    if (Has(s.pane, "its counters are up to date now")) ++scan.recounted;
  }

  // Runs the scan: fresh(room) gives a new server folder whose data folder has that much room
  // (system.cfg written into it), makeRoom() lifts the limit, used() is what a whole run took.
  Scan RunScan(const std::function<void(int64_t)>& fresh, const std::function<void()>& makeRoom,
               const std::function<int64_t()>& used) {
    fresh(int64_t{1} << 30);
    Seen whole = Run(false);
    const int64_t need = used();  // before the end's checkpoint gives the logs' room back
    EndProgram();
    makeRoom();
    EXPECT_FALSE(whole.failed) << whole.pane;
    EXPECT_GT(need, 0);
    Scan scan;
    for (int64_t room = kRoomPage; room <= need + 4 * kRoomPage && !HasFailure();
         room += kRoomPage) {
      SCOPED_TRACE("room " + std::to_string(room / 1024) + " KB of the " +
                   std::to_string(need / 1024) + " KB a run takes");
      fresh(room);
      Seen limited = Run();
      makeRoom();
      CheckLimitedRun(limited, scan);
      CheckRunWithRoom(Run(), scan);
    }
    std::printf("%d runs, %d failing, %d left a mailbox uncounted, %d reruns counted it\n",
                scan.runs, scan.failing, scan.notCounted, scan.recounted);
    return scan;
  }
};

TEST_F(WizardRoom, EveryRunOnAFullDiskSaysWhatFailedAndTheNextCompletes) {
  CRoomBudget budget;
  Scan scan = RunScan(
      [&](int64_t room) {
        NewServerFolder();
        WriteConfig();
        budget.Limit(room);
      },
      [&] { budget.Lift(); }, [&] { return budget.Used(); });
  EXPECT_GT(scan.failing, 0);
  EXPECT_LT(scan.failing, scan.runs);
}

// The same on a real tmpfs, where the process may mount one.
TEST_F(WizardRoom, EveryRunOnAFullTmpfsSaysWhatFailedAndTheNextCompletes) {
  CTmpfsRoom tmpfs;
  std::string why;
  if (!tmpfs.Mount(server + "data", kRoomPage * 16, why))
    GTEST_SKIP() << "no tmpfs can be mounted here: " << why;
  Scan scan = RunScan(
      [&](int64_t room) {
        NewServerFolder();
        ASSERT_TRUE(tmpfs.Mount(server + "data", room, why)) << why;
        WriteConfig();
      },
      [&] { ASSERT_TRUE(tmpfs.Grow(int64_t{64} << 20, why)) << why; },
      [&] { return tmpfs.Used(); });
  EXPECT_GT(scan.failing, 0);
  EXPECT_LT(scan.failing, scan.runs);
  EndProgram();
  tmpfs.Unmount();
}

}  // namespace
