#include "admin/security/SecurityArea.h"

void RegisterSecurityArea() {
  RegisterSecurityForms();
  RegisterCertPop3Forms();
  RegisterSecurityNodeViews();
}

#include "admin/security/AdministratorView.h"
#include "admin/security/CertView.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/Pop3View.h"
#include "admin/security/ScheduleView.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

void RegisterSecurityNodeViews() {
  RegisterNodeView<CScheduleView>(kNodeSchedule, kFormSchedule);
  RegisterNodeView<CAdministratorView>(kNodeAdministrators, kFormAdministrators);
  RegisterNodeView<CChgPasswdView>(kNodeChangePassword, kFormChangePassword);
  RegisterNodeView<CSSLCertView>(kNodeCertificates, kFormCertificates);
  RegisterNodeView<CPop3View>(kNodePop3, kFormPop3);
}
