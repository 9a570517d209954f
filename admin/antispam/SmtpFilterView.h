#pragma once
// "SMTP Filter" (node 24): the SMTP-level spam checks, the trap mailbox, what happens to spam
// and the per-user flow control, the filter elements of the shared "option" block. Every other
// child of "option" (the bad and good lists among them) is kept from the last read and written
// back after "maxsendfreq".
#include <cstdint>
#include <string>

#include "admin/antispam/SettingsFormView.h"

struct SmtpFilterSettings {
  std::uint32_t mailFromEmpty = 1, checkAddress = 0, dnsCheck = 0, checkRcpt = 0, checkEhlo = 0;
  std::uint32_t ehloMatch = 1;  // 0 to 3, the class list's index
  std::uint32_t fromField = 0, toField = 0, spf = 0;
  std::uint32_t spfLevel = 0;  // no control: kept from the read, 0 written as 3
  std::uint32_t spfExist = 0, dkim = 0, ptr = 0, trap = 0;
  std::wstring trapMailbox;
  std::uint32_t spamAssassin = 0, senderServer = 0;
  std::uint32_t spamDeal = 0;  // 0 refuse, 1 deliver to spamTo, 2 continue
  std::uint32_t quarantine = 0;
  std::wstring spamTo;
  std::uint32_t flow = 0;
  std::wstring maxSend = L"0";
  // the wire forms of the three mapped values, made on every read-back
  std::wstring ehloWire, spfWire, spamDealWire;
};

// The wire texts of the mapped values.
std::wstring EhloMatchWire(std::uint32_t v);   // "0", "2", "3", else "1"
std::wstring SpamDealWire(std::uint32_t v);    // "1", "2", else "0"

class CSmtpFilterView : public CSettingsFormView<SmtpFilterSettings> {
 public:
  CSmtpFilterView();
  void OnSetNonFilterHosts();
  void OnDynamicFilteredHosts();

 protected:
  void OnViewCreated() override;
  void BeforeRead() override;
  void OnOtherChild(const std::string& tag, const std::string& data) override;
  void OnRefreshed() override;
  bool OnReadBack() override;
  bool CheckBeforeWrite() override;
  void OnFieldChanged(int control) override;
  std::wstring InsertKept(const std::wstring& block) override;

 private:
  void EnableSpamControls(int deal);
  int CheckedDeal() const;
  std::wstring m_keptText;
  bool m_keptRead = false;
};
