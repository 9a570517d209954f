#pragma once
// Domain Direct Delivery: per-domain delivery hosts in their order, the fallback to the
// remote delivery rules, and "domainhost.txt"; each rule edited in "Domain Delivery".
#include <string>
#include <vector>

#include "admin/shell/SettingsPage.h"
#include "admin/transfer/SmtpHostDlg.h"
#include "admin/transfer/SmtpParaRecords.h"

// "Domain Delivery": one rule's fields, the port as typed.
class CSmtpDomainHostDlg : public CSmtpHostDlg {
 public:
  CSmtpDomainHostDlg();
  std::wstring m_domain;
  void FromRule(const DomainDeliveryRule& r);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ToMembers();
};

class CSmtpParaPage5View : public CSettingsPage {
 public:
  CSmtpParaPage5View();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;  // "<domaindelivery>"
  bool ReadBack() override;

  std::vector<DomainDeliveryRule>& Rules() { return m_rules; }
  bool Fallback() const { return m_fallback; }
  // Sorts the rules by their order and rebuilds the rows; none stays selected.
  void RefillList();

  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnUp();
  void OnDown();
  void OnImport();
  void OnExport();

 protected:
  bool OnInitDialog() override;

 private:
  int SelectedRow() const;
  void AddRow(const DomainDeliveryRule& r);
  std::vector<DomainDeliveryRule> m_rules;
  bool m_fallback = false;
};
