// Dialog 102 of the first-run wizard (the set-up run behind its Setup button) and its
// About box.
#pragma once

#include <functional>
#include <string>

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

  // Steps of the set-up run, in its order (OnOK runs them all).
  bool ValidateInput();
  int AddFirstDomain();   // 0 added, 1 exists (domain or alias), -1 refused
  int AddFirstMailbox();  // 0 added, 1 the name is taken, 2 a limit of the domain, -1 refused

  void OnSysCommand(unsigned command) override;

  // The firewall and service steps of the run (11 and 12); tests replace them.
  std::function<void(WizardStepContext&)> serviceSteps;

  // The fields the controls are read into, and what the run produced.
  std::string confirmPassword, domainName, mailboxName, password;
  std::string resultText, pop3User, summaryText, languageFile;
  int mailboxOutcome = -1;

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

  WizardStepContext steps_;
};

// Every step of a run after the mailbox: the firewall rules, then the five service sections.
void RunServiceSteps(WizardStepContext& ctx);
