#include "admin/system/SystemArea.h"

#include "admin/shell/BlockedList.h"
#include "admin/system/AutoShield.h"
#include "admin/system/ServiceDlgForms.h"
#include "admin/system/ProxyView.h"
#include "admin/system/AiAssistantView.h"
#include "admin/system/SystemView.h"

void RegisterSystemArea() {
  RegisterSystemForms();
  RegisterOptionPagesForms();
  RegisterSystemNodeViews();
  SetBlockedListOpener(OpenAutoShieldSheet);
  RegisterServiceDlg();
  RegisterProxyView();
  RegisterAiAssistantView();
}
