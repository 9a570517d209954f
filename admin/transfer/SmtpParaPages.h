#pragma once
// The SMTP setup's pages without a record list of their own: Basic Parameters, Open Relay
// Domains, Trusted Hosts and Secret (the blind copies of classified mail).
#include <cstdint>
#include <string>

#include "admin/shell/SettingsListEditor.h"
#include "admin/shell/SettingsPage.h"

// Basic Parameters: the first lines inside "<option>".
struct SmtpBasicModel {
  std::uint32_t maxSize = 20971520, inSize = 20971520, outSize = 20971520;
  std::wstring inSizeText, outSizeText;  // the elements as sent: empty takes the maximum
  std::wstring maxRcpt = L"50", maxReset = L"20", maxHops = L"20";
  std::uint32_t retry = 1800, queueKeep = 10800, signKeep = 259200;
  std::wstring remoteTimeout = L"600", outIp, postmaster, helo;
  std::uint32_t sendAuth = 1, senderLocal = 1, senderSameAuth = 0, localSendAuth = 0,
                localSendAuthExclude = 1, tnef = 0, startTls = 0, vrfy = 0, plainAuth = 0,
                mtaAuth = 0, addSender = 1, addClientIp = 1, addAuthUser = 1;
};
class CSmtpParaPage1View : public CModelSettingsPage<SmtpBasicModel> {
 public:
  CSmtpParaPage1View();
  bool BuildXml(std::wstring& out) override;  // the 26 lines, without "<option>"
  SettingsCheck Validate() override;          // postmaster, then HELO host

 protected:
  void OnLoaded() override;

 private:
  bool m_loaded = false, m_locked = false;
};

// A page of one ";"-joined list inside "<option>", edited with an entry box.
class CSmtpListPage : public CSettingsPage {
 public:
  CSmtpListPage(int templateId, std::string element, StringListControls controls,
                StringListOptions options);
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;  // the element's line
  CStringListEditor& Editor() { return m_editor; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string m_element;
  CStringListEditor m_editor;
};

// Open Relay Domains: "<rcpthost>", "rcpthost.txt".
class CSmtpParaPage3View : public CSmtpListPage {
 public:
  CSmtpParaPage3View();
};
// Trusted Hosts: "<relayclient>", "relayclient.txt".
class CSmtpParaPage4View : public CSmtpListPage {
 public:
  CSmtpParaPage4View();
};

// Secret: "<msgsecret>"; the boxes pair with "secret", "confidential" and "topsecret".
struct SmtpSecretModel {
  std::wstring secret, confidential, topsecret;
};
class CSmtpParaPage7View : public CModelSettingsPage<SmtpSecretModel> {
 public:
  CSmtpParaPage7View();
  SettingsCheck Validate() override;  // each filled box a mailbox, the filled ones distinct
};
