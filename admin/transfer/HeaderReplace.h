#pragma once
// Mail Header Replace: the header replacement rules, edited in "Header Replace".
#include <string>
#include <vector>

#include "admin/shell/SettingsPage.h"
#include "admin/transfer/SmtpParaRecords.h"

// "Header Replace": one rule's four fields.
class CSmtpReplaceDlg : public CDialog {
 public:
  CSmtpReplaceDlg();
  HeaderReplaceRule m_rule;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CSmtpParaPage6View : public CSettingsPage {
 public:
  CSmtpParaPage6View();
  void LoadFromXml(CXmlDB& doc) override;
  bool BuildXml(std::wstring& out) override;  // "<headerreplace>"
  std::vector<HeaderReplaceRule>& Rules() { return m_rules; }

  void OnAdd();
  void OnModify();
  void OnDelete();

 protected:
  bool OnInitDialog() override;

 private:
  void RefillList();
  std::vector<HeaderReplaceRule> m_rules;
};
