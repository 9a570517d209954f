#include "wizard/InitializersApp.h"

#include "maildata/BackendPool.h"
#include "shared/net/BlockSocket.h"
#include "shared/net/LeanBlockSocket.h"
#include "wizard/InitializersDlg.h"
#include "wizard/resources/WizardResources.h"

bool CInitializersApp::InitInstance() {
  RegisterWizardResources();
  if (InitSocketLibrary(nullptr, nullptr) != 0) {
    MessageBoxW(LoadStringRes(125), LoadStringRes(106), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CInitializersDlg dlg;
  dlg.DoModal();
  exitCode_ = dlg.runFailed ? 1 : 0;
  return false;
}

int CInitializersApp::ExitInstance() {
  // the kept database connections close here, so their journal files go with them
  DropPooledBackends();
  CleanupSocketLibrary();
  return CWinApp::ExitInstance();
}
