#pragma once

#include "platform/ui/Frame.h"

class CInitializersApp : public CWinApp {
 public:
  // Starts the socket library, runs dialog 102 modally; false so that the program ends
  // when the dialog closes.
  bool InitInstance() override;
  int ExitInstance() override;
  // The program's exit status: 1 when the dialog's last set-up run failed, else 0.
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_ = 0;
};
