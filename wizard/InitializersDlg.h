// Dialog 102 of the first-run wizard (the set-up run behind its Setup button) and its
// About box.
#pragma once

#include <functional>
#include <string>

#include "maildata/DomainDB.h"
#include "platform/ui/Wnd.h"
#include "wizard/Report.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();

 protected:
  bool OnInitDialog() override;
};

class CInitializersDlg : public CDialog {
 public:
  CInitializersDlg();

  // The text of message N: the string table's text, replaced by key N of section
  // "InitResult" of the language file (messages 101 and 125 only from the string table).
  std::string GetResultText(int id) const;

  // Steps of the set-up run, in its order (OnOK runs them all). A step that fails reports
  // its failure line and the reason in the pane.
  bool ValidateInput();
  int AddFirstDomain();   // 0 added, 1 exists (domain or alias), -1 refused
  int AddFirstMailbox();  // 0 added, 1 the name is taken, 2 a limit of the domain, -1 refused
  // The SMTP options; false when their save failed (reported).
  bool WriteSmtpOptionsStep();

  void OnSysCommand(unsigned command) override;

  // The firewall and service steps of the run (11 and 12); tests replace them.
  std::function<void(WizardStepContext&)> serviceSteps;

  // The fields the controls are read into, and what the run produced.
  std::string confirmPassword, domainName, mailboxName, password;
  std::string resultText, pop3User, summaryText, languageFile;
  int mailboxOutcome = -1;
  // The last run left something undone: a write failed, the domain or the mailbox was not
  // added, or system.cfg could not be read. The program's exit status follows it.
  bool runFailed = false;

  void OnOK() override;

 protected:
  bool OnInitDialog() override;

 private:
  // Reads the edits into the fields with their length limits.
  void ReadControls();
  // Shows resultText in the pane; with repaint the pane is drawn at once.
  void ShowResult(bool repaint);
  void ScrollResultToEnd();
  int ShowMessage(const std::string& text, unsigned flags);
  void FillStepContext();
  // Message 150 with the reason, and a line end.
  void AppendReason(const std::string& why);
  // Re-reads system.cfg when the start could not; false (reported, the run ends) while it
  // still cannot be read.
  bool ConfigurationReadable();
  // The typed mailbox exists: when its domain counts fewer mailboxes than it holds (a run
  // that stopped between the two writes), adds the mailbox to the counters. False with the
  // reason when the database could not be asked or written.
  bool CountExistingMailbox(CMailUserDB& users, const DomainRow& d, std::string& why);

  bool recounted_ = false;  // the mailbox step brought the domain's counters up to date

  WizardStepContext steps_;
};

// Every step of a run after the mailbox: the firewall rules, then the five service sections.
void RunServiceSteps(WizardStepContext& ctx);
