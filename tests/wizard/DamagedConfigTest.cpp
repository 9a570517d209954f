// A data/system.cfg that exists but cannot be read: the start selects no database and opens
// none, and Setup reports the file with the reason and stops before any database is touched;
// a missing file keeps the defaults (SQLite in data/).
#include <filesystem>

#include "shared/markup/XmlDB.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/InitializersApp.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace fs = std::filesystem;

namespace {

// Names MariaDB on a port nothing listens on: a run that read it would fail to connect,
// not make SQLite files.
const std::string kMariaDb =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><dboption><dbtype>mysql</dbtype>"
    "<mysql><host>127.0.0.1</host><port>1</port><username>velmora</username>"
    "<database>velmora</database></mysql></dboption><smtpoption><option><sendauth>0</sendauth>"
    "<bouncemailaddress></bouncemailaddress></option></smtpoption></database>\r\n";

std::string ParserSays(const std::string& text) {
  CXmlDB doc;
  doc.SetDoc(text);
  return doc.GetError();
}

std::string WithoutBracket() {
  std::string t = kMariaDb;
  t.erase(t.find("<sendauth>") + 9, 1);  // "<sendauth0</sendauth>": dboption still reads
  return t;
}

struct Damage {
  const char* what;
  std::string text;
  std::string reason;
  bool folder = false;  // a folder stands in the file's place
};

std::vector<Damage> Damages() {
  const std::string cut = kMariaDb.substr(0, kMariaDb.size() / 2);
  return {
      {"cut off in the middle", cut, ParserSays(cut)},
      {"one \">\" missing", WithoutBracket(), ParserSays(WithoutBracket())},
      {"no element", "\r\n", ParserSays("\r\n")},
      {"empty", "", "the file is empty"},
      {"another root", "<?xml version=\"1.0\"?>\r\n<config/>\r\n",
       "its root element is not \"database\""},
      {"a folder", "", "Is a directory", true},
  };
}

}  // namespace

class WizardDamagedConfig : public WizardFixture {
 protected:
  void WriteDamaged(const Damage& d) {
    if (d.folder)
      fs::create_directories(server + "data/system.cfg");
    else
      WriteFile("data/system.cfg", d.text);
  }
  // Everything in data/ but the damaged file.
  std::vector<std::string> MadeInData() {
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(server + "data"))
      if (e.path().filename() != "system.cfg") made.push_back(e.path().filename().string());
    return made;
  }
};

TEST_F(WizardDamagedConfig, SetupNamesTheFileAndItsReasonAndTouchesNoDatabase) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.what);
    ASSERT_FALSE(d.reason.empty());
    fs::remove_all(server + "data");
    fs::create_directories(server + "data");
    WriteDamaged(d);
    TheWizardSettings() = WizardSettings{};
    OpenDialog();
    EXPECT_EQ(TheWizardSettings().systemCfgProblem, d.reason);
    EXPECT_EQ(MadeInData(), std::vector<std::string>{}) << "the start opened a database";
    WithoutServiceSteps();
    Type("postmaster", "example.test", "Secret123");
    PressSetup();
    EXPECT_EQ(dlg->resultText, "Initializtion starting......\r\n\r\nThe configuration file " +
                                   server + "data/system.cfg cannot be read: " + d.reason +
                                   "\r\nNothing was changed: repair the file and press Setup "
                                   "again.\r\n\r\n");
    EXPECT_TRUE(dlg->runFailed);
    EXPECT_TRUE(dlg->IsItemEnabled(IDOK));
    EXPECT_EQ(MadeInData(), std::vector<std::string>{});
    if (!d.folder) {
      EXPECT_EQ(ReadFile("data/system.cfg"), d.text);
    }
  }
}

// Repaired while the dialog is open, the file is read at the next Setup, which completes.
TEST_F(WizardDamagedConfig, SetupAfterTheRepairReadsTheFileAgain) {
  WriteFile("data/system.cfg", WithoutBracket());
  OpenDialog();
  WithoutServiceSteps();
  Type("postmaster", "example.test", "Secret123");
  PressSetup();
  ASSERT_TRUE(dlg->runFailed);
  std::string repaired = kMariaDb;
  repaired.replace(repaired.find("mysql</dbtype>"), 5, "sqlite");
  WriteFile("data/system.cfg", repaired);
  PressSetup();
  EXPECT_FALSE(dlg->runFailed) << dlg->resultText;
  EXPECT_EQ(Sqlite("domain.db", "SELECT domain,usedmailboxtotal FROM domain;"), "example.test|1\n");
  EXPECT_NE(ReadFile("data/system.cfg").find("<sendauth>1</sendauth>"), std::string::npos);
}

TEST_F(WizardDamagedConfig, AMissingFileKeepsTheDefaults) {
  OpenDialog();
  EXPECT_EQ(TheWizardSettings().systemCfgProblem, "");
  WithoutServiceSteps();
  Type("postmaster", "example.test", "Secret123");
  PressSetup();
  EXPECT_FALSE(dlg->runFailed) << dlg->resultText;
  EXPECT_TRUE(FileExists("data/domain.db"));
  EXPECT_TRUE(FileExists("data/mailuser.db"));
  EXPECT_FALSE(FileExists("data/system.cfg"));
}

// The program's exit status follows its last run.
TEST_F(WizardDamagedConfig, TheProgramEndsWithAFailureAfterAFailedRun) {
  for (bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    fs::remove_all(server + "data");
    fs::create_directories(server + "data");
    WriteFile("data/system.cfg", damaged ? WithoutBracket() : std::string());
    if (!damaged) fs::remove(server + "data/system.cfg");
    TheWizardSettings() = WizardSettings{};
    ui->OnModal<CInitializersDlg>([](CInitializersDlg& d) {
      d.serviceSteps = nullptr;
      d.TypeItemText(IDC_MAILBOX, L"postmaster");
      d.TypeItemText(IDC_DOMAIN, L"example.test");
      d.TypeItemText(IDC_PASSWORD, L"Secret123");
      d.TypeItemText(IDC_CONFIRM, L"Secret123");
      d.ClickItem(IDOK);
    });
    CInitializersApp app;
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
    EXPECT_EQ(app.ExitCode(), damaged ? 1 : 0);
  }
}
