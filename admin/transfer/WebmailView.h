#pragma once
// "Webmail Setup": the webmail settings (command 13413 read, 13414 write) on five tabs.
#include "admin/shell/SettingsTabView.h"
#include "admin/transfer/WebmailPages.h"

class CWebmailParaView : public CSettingsTabView {
 public:
  CWebmailParaView();

  CWebmailParaPage1& IndexPage() { return m_page1; }
  CWebmailParaPage2& MainPage() { return m_page2; }
  CWebmailParaPage3& RegisterPage() { return m_page3; }
  CWebmailParaPage4& WeakPage() { return m_page4; }
  CWebmailParaPage5& TwiceAuthPage() { return m_page5; }

 private:
  CWebmailParaPage1 m_page1;
  CWebmailParaPage2 m_page2;
  CWebmailParaPage3 m_page3;
  CWebmailParaPage4 m_page4;
  CWebmailParaPage5 m_page5;
};

void RegisterWebmailNodeViews();
void RegisterWebmailForms();
