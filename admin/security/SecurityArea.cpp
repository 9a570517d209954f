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
  RegisterNode<CScheduleView>({kNodeSchedule,
                               kStrNodeSchedule,
                               kNodeSystemSetup,
                               kFormSchedule,
                               NodeKind::Plain,
                               {L"sys_scheduler"}});
  // only the super administrator sees it
  RegisterNode<CAdministratorView>({kNodeAdministrators,
                                    kStrNodeAdministrators,
                                    kNodeUsersGroups,
                                    kFormAdministrators,
                                    NodeKind::Plain,
                                    {}});
  RegisterNode<CChgPasswdView>({kNodeChangePassword,
                                kStrNodeChangePassword,
                                kNodeSystemInfo,
                                kFormChangePassword,
                                NodeKind::Settings,
                                {.domain = DomainAdmins::All, .everyRole = true},
                                kImageChangePassword});
  RegisterNode<CSSLCertView>({kNodeCertificates,
                              kStrNodeCertificates,
                              kNodeAdvanced,
                              kFormCertificates,
                              NodeKind::Plain,
                              {L"sys_ssl"}});
  RegisterRightWithoutNode(L"sys_iplocate", kStrRightIpLocations, kNodeCertificates);
  RegisterNode<CPop3View>(
      {kNodePop3, kStrNodePop3, kNodeMailGateway, kFormPop3, NodeKind::Plain, {L"sys_pop3"}});
}
