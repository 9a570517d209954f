#pragma once
// "SMTP Setup": the SMTP parameters (command 10813 read, 10814 write) on seven tabs.
#include <memory>

#include "admin/shell/SettingsTabView.h"
#include "admin/transfer/DomainDelivery.h"
#include "admin/transfer/HeaderReplace.h"
#include "admin/transfer/RelayServer.h"
#include "admin/transfer/SmtpParaPages.h"

class CSmtpParaView : public CSettingsTabView {
 public:
  CSmtpParaView();
  ~CSmtpParaView() override;

  CSmtpParaPage1View& BasicPage() { return m_page1; }
  CSmtpParaPage2View& DeliveryPage() { return m_page2; }
  CSmtpParaPage3View& OpenRelayPage() { return m_page3; }
  CSmtpParaPage4View& TrustedPage() { return m_page4; }
  CSmtpParaPage5View& DomainDeliveryPage() { return m_page5; }
  CSmtpParaPage6View& HeaderReplacePage() { return m_page6; }
  CSmtpParaPage7View& SecretPage() { return m_page7; }

 private:
  CSmtpParaPage1View m_page1;
  CSmtpParaPage2View m_page2;
  CSmtpParaPage3View m_page3;
  CSmtpParaPage4View m_page4;
  CSmtpParaPage5View m_page5;
  CSmtpParaPage6View m_page6;
  CSmtpParaPage7View m_page7;
};

void RegisterSmtpNodeViews();
