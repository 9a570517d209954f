/*
 * Gives each wizard test its own server folder, registry and lock folder, and drives the dialog
 * inside them through its controls. SetUp points environment variables and process-wide settings
 * at a fresh temporary folder before a dialog exists, and TearDown undoes the process-wide values
 * and deletes the folder. OpenDialog keeps the current dialog in dlg; Type, PressSetup and
 * WithoutServiceSteps act on it and need it opened first. The pane functions build the complete
 * text a run is expected to show.
 */
#include "tests/wizard/WizardFixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "maildata/DataFiles.h"
#include "platform/registry/Registry.h"
#include "shared/codec/TextConv.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace fs = std::filesystem;

void WizardFixture::SetUp() {
  // A folder made afresh: one named after the process would be found again, with what a
  // killed run left in it, by a later process given the same number.
  std::string pattern = (fs::temp_directory_path() / "velmora-wizard-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real path
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  root = pattern;
  server = root + "/server/";
  fs::create_directories(server + "data");
  fs::create_directories(root + "/registry");
  fs::create_directories(root + "/locks");
  // These must be set before the first SetMachineValue below, or that value would not go to the
  // test's own registry.
  setenv("VELMORA_REGISTRY_MACHINE_DIR", (root + "/registry").c_str(), 1);
  setenv("VELMORA_REGISTRY_USER_DIR", (root + "/registry").c_str(), 1);
  setenv("VELMORA_LOCK_DIR", (root + "/locks").c_str(), 1);
  SetMachineValue("ProgPath", server);
  // Keeps the firewall out of reach and the probes short where a test runs the real steps.
  SetMachineValue("FirewallBackend", "none");
  SetMachineValue("ProbeTimeout", "2");
  SetLocalHostNameSource([] { return std::string("localhost"); });
  // The settings object lives as long as the process, so values from an earlier test are wiped
  // here.
  TheWizardSettings() = WizardSettings{};
  RegisterWizardResources();
  ui = std::make_unique<UiTestScope>();
}

void WizardFixture::TearDown() {
  // The dialog goes before the UI scope it was created in.
  dlg.reset();
  ui.reset();
  SetLocalHostNameSource(nullptr);
  SetProgramDirectory("");
  SetPrimaryDomainName("");
  // With an error code, remove_all does not throw, so a failed clean-up can't break the run.
  std::error_code ec;
  fs::remove_all(root, ec);
}

void WizardFixture::WriteFile(const std::string& relative, const std::string& text) const {
  fs::path p = server + relative;
  fs::create_directories(p.parent_path());
  // Binary mode keeps "\r\n" exactly as given. The stream is a temporary, so the file is flushed
  // and closed when the statement ends.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A missing file gives an empty string, the same as an empty one; use FileExists to tell them
// apart.
std::string WizardFixture::ReadFile(const std::string& relative) const {
  std::ifstream in(server + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WizardFixture::FileExists(const std::string& relative) const {
  return fs::exists(server + relative);
}

void WizardFixture::WriteSystemCfg(const std::string& inner) const {
  WriteFile("data/system.cfg",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database>" + inner + "</database>\r\n");
}

void WizardFixture::SetMachineValue(const std::string& name, const std::string& value) const {
  // A failure here leaves only this function; the calling test carries on, marked as failed.
  ASSERT_TRUE(platform::RegWriteString(platform::HKEY_LOCAL_MACHINE,
                                       "SOFTWARE\\Sorrel Velmora\\Server", name, value));
}

std::string WizardFixture::Sqlite(const std::string& file, const std::string& sql) const {
  // The query goes through a file, so quotes in it need no escaping for the shell. Error output is
  // merged into the result, which makes a failed query show up in the comparison.
  std::string sqlFile = root + "/query.sql";
  std::ofstream(sqlFile, std::ios::trunc) << sql << "\n";
  std::string cmd = "sqlite3 -batch '" + server + "data/" + file + "' < '" + sqlFile + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

CInitializersDlg& WizardFixture::OpenDialog() {
  // The new dialog is built first, then the old one is destroyed, which invalidates references
  // from earlier calls.
  dlg = std::make_unique<CInitializersDlg>();
  // EXPECT, because ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(dlg->Create());
  return *dlg;
}

void WizardFixture::Type(const std::string& mailbox, const std::string& domain,
                         const std::string& password, const std::string& confirm) {
  dlg->TypeItemText(IDC_MAILBOX, Utf8ToWide(mailbox));
  dlg->TypeItemText(IDC_DOMAIN, Utf8ToWide(domain));
  dlg->TypeItemText(IDC_PASSWORD, Utf8ToWide(password));
  dlg->TypeItemText(IDC_CONFIRM, Utf8ToWide(confirm));
}

void WizardFixture::PressSetup() { dlg->ClickItem(IDOK); }

void WizardFixture::WithoutServiceSteps() { dlg->serviceSteps = nullptr; }

namespace {

std::string Pane(const std::string& steps, const std::string& summary, bool failed) {
  const std::string sep = "=========================================";
  // The separator follows the steps directly, so each block passed in must end with its own line
  // breaks.
  return "Initializtion starting......\r\n\r\n" + steps + sep + "\r\n\r\n" +
         "Initializtion finish.\r\n" +
         (failed ? "The set-up did not complete: see the failed steps above.\r\n" : "") + "\r\n" +
         "You can test the mailbox using Outlook Express, Palqua, etc.\r\n" + sep + "\r\n" +
         summary;
}

}  // namespace

std::string PaneOf(const std::string& domainBlock, const std::string& mailboxBlock,
                   const std::string& serviceBlock, const std::string& summary) {
  return Pane(domainBlock + mailboxBlock + serviceBlock, summary, false);
}

std::string FailedPaneOf(const std::string& domainBlock, const std::string& mailboxBlock,
                         const std::string& serviceBlock) {
  return Pane(domainBlock + mailboxBlock + serviceBlock, "", true);
}
