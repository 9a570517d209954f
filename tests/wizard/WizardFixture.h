#pragma once
// A server folder of its own (data/, config/, language/), a machine registry of its own
// whose "ProgPath" names that folder, the wizard's resources and a UI test scope that
// records every message box and modal run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/UiTest.h"
#include "wizard/InitializersDlg.h"

class WizardFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file under the server folder ("data/system.cfg"), made with its folders.
  void WriteFile(const std::string& relative, const std::string& text) const;
  std::string ReadFile(const std::string& relative) const;
  bool FileExists(const std::string& relative) const;
  // <database>inner</database> as data/system.cfg.
  void WriteSystemCfg(const std::string& inner) const;
  void SetMachineValue(const std::string& name, const std::string& value) const;
  // The output of the sqlite3 shell for one query on data/<file> (rows "|"-separated,
  // each line ending in "\n").
  std::string Sqlite(const std::string& file, const std::string& sql) const;

  // Makes the dialog and runs its start-up (OnInitDialog) without showing it.
  CInitializersDlg& OpenDialog();
  // Types into the four edits as the administrator would.
  void Type(const std::string& mailbox, const std::string& domain, const std::string& password,
            const std::string& confirm);
  void Type(const std::string& mailbox, const std::string& domain, const std::string& password) {
    Type(mailbox, domain, password, password);
  }
  // Presses Setup.
  void PressSetup();
  // The firewall and service steps do nothing (most runs look at the database steps only).
  void WithoutServiceSteps();

  std::string root;    // the test's temporary folder
  std::string server;  // the server folder, ending in "/"
  std::unique_ptr<UiTestScope> ui;
  std::unique_ptr<CInitializersDlg> dlg;
};

// The pane of a run on an empty database with stub service steps: the domain and mailbox
// lines, then the summary part with an empty summary.
std::string PaneOf(const std::string& domainBlock, const std::string& mailboxBlock,
                   const std::string& serviceBlock = "", const std::string& summary = "");
// The same for a run that failed: its summary part says so.
std::string FailedPaneOf(const std::string& domainBlock, const std::string& mailboxBlock,
                         const std::string& serviceBlock = "");
