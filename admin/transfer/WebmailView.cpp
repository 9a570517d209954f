#include "admin/transfer/WebmailView.h"

#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/transfer/WebmailIds.h"

namespace {
constexpr int kModuleWebmail = 134;
}

CWebmailParaView::CWebmailParaView() : CSettingsTabView(kFormWebmailPara) {
  SettingsTabConfig c;
  c.module = kModuleWebmail;
  c.tabControl = kCtlWebmailTab;
  c.tabs = {{kStrTabIndexPage, &m_page1},
            {kStrTabMainPage, &m_page2},
            {kStrTabRegister, &m_page3},
            {kStrTabWeakPasswords, &m_page4},
            {kStrTabTwiceAuth, &m_page5}};
  c.loadOrder = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5};
  // the weak password block stands after the webmail block, as in the reply
  c.layout = {{L"<webmail>\r\n"}, {L"", &m_page1},     {L"", &m_page2}, {L"", &m_page3},
              {L"", &m_page5},    {L"</webmail>\r\n"}, {L"", &m_page4}};
  c.checks = {&m_page3};
  // the program's password checks take the words only once the server has them
  c.afterApply = [this] { m_page4.PublishWords(); };
  Configure(std::move(c));
}

void RegisterWebmailNodeViews() {
  RegisterNode<CWebmailParaView>({kNodeWebmail,
                                  kStrNodeWebmail,
                                  kNodeAdvanced,
                                  kFormWebmailPara,
                                  NodeKind::Settings,
                                  {L"sys_webmail"}});
}
