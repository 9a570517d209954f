#pragma once
// "Add Filter Rule" (dialog 248) and "Edit Filter Rule" (dialog 249): one mail filter rule with
// its five condition rows and its action, checked on OK and turned into a request body. The
// dialogs send nothing; the rule list does.
#include <cstdint>
#include <string>

#include "admin/antispam/FilterRule.h"
#include "platform/ui/Wnd.h"
#include "shared/markup/XmlDB.h"

class CFilterRuleDlg : public CDialog {
 public:
  FilterRule m_rule;
  // The body of the rule as it stands in the members (after OK).
  virtual std::wstring GetRequestBody() const = 0;

 protected:
  CFilterRuleDlg(int templateId, bool add, CWnd* parent);
  bool OnInitDialog() override;
  void OnOK() override;
  void ShowRule();
  void ReadRule();
  void EnableSubjectAdd(bool enable);

 private:
  bool m_add;
};

class CFilterAddDlg : public CFilterRuleDlg {
 public:
  explicit CFilterAddDlg(CWnd* parent = nullptr);
  // The order number the dialog opens with ("0" unless the caller presets it).
  void SetOrderNumber(std::wstring text) { m_rule.orderno = std::move(text); }
  std::wstring GetRequestBody() const override;
};

class CFilterEditDlg : public CFilterRuleDlg {
 public:
  explicit CFilterEditDlg(CWnd* parent = nullptr);
  // A copy of the read reply (10913), from which the dialog reads the rule as it opens.
  CXmlDB RuleDocument;
  // The rule the dialog changes, whatever the reply names (the row that was chosen).
  void SetRuleNumber(std::uint32_t id) { m_fixedId = id, m_hasFixedId = true; }
  void LoadRule();
  std::wstring GetRequestBody() const override;

 protected:
  bool OnInitDialog() override;

 private:
  std::uint32_t m_fixedId = 0;
  bool m_hasFixedId = false;
};
