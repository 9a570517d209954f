#include "admin/transfer/SmtpParaView.h"

#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/transfer/SmtpIds.h"

namespace {
constexpr int kModuleSmtp = 108;
}

CSmtpParaView::CSmtpParaView() : CSettingsTabView(kFormSmtpPara) {
  SettingsTabConfig c;
  c.module = kModuleSmtp;
  c.tabControl = kCtlSmtpTab;
  c.tabs = {{kStrSmtpTabBasic, &m_page1},          {kStrSmtpTabDelivery, &m_page2},
            {kStrSmtpTabOpenRelay, &m_page3},      {kStrSmtpTabTrusted, &m_page4},
            {kStrSmtpTabDomainDelivery, &m_page5}, {kStrSmtpTabHeaderReplace, &m_page6},
            {kStrSmtpTabSecret, &m_page7}};
  c.loadOrder = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5, &m_page6, &m_page7};
  // the basic settings and both lists travel inside "<option>", the other blocks beside it
  c.layout = {{L"<smtpoption>\r\n"}, {L"<option>\r\n"},  {L"", &m_page1},       {L"", &m_page3},
              {L"", &m_page4},       {L"</option>\r\n"}, {L"", &m_page2},       {L"", &m_page5},
              {L"", &m_page6},       {L"", &m_page7},    {L"</smtpoption>\r\n"}};
  c.checks = {&m_page1, &m_page2, &m_page7};
  Configure(std::move(c));
}
CSmtpParaView::~CSmtpParaView() = default;

void RegisterSmtpNodeViews() {
  RegisterNode<CSmtpParaView>({kNodeSmtpSetup,
                               kStrNodeSmtpSetup,
                               kNodeSystemSetup,
                               kFormSmtpPara,
                               NodeKind::Settings,
                               {L"sys_smtp"}});
}
