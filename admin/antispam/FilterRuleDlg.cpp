/*
 * Runs the add and edit dialogs of a filter rule around one shared member, m_rule. ShowRule copies
 * it to the controls, ReadRule copies the controls back, and OnOK checks the result before it lets
 * the dialog close. The edit dialog opens through the base class first and then loads its rule
 * from RuleDocument, so the document has to be filled before the dialog is shown. After OK,
 * GetRequestBody builds the body from m_rule and no longer needs the controls.
 */
#include "admin/antispam/FilterRuleDlg.h"

#include "admin/antispam/FilterCombine.h"
#include "admin/antispam/MailFilterIds.h"
#include "shared/util/Validators.h"

namespace {
// A button's position here is the action's value, kRuleActionDiscard (0) to kRuleActionQuarantine
// (3). ShowRule, ReadRule and the click handlers all count on that order.
constexpr int kActionIds[4] = {kCtlRuleDiscard, kCtlRuleBounce, kCtlRuleDeliver,
                               kCtlRuleQuarantine};
}

CFilterRuleDlg::CFilterRuleDlg(int templateId, bool add, CWnd* parent)
    : CDialog(templateId, parent), m_add(add) {
  // The loop variable is captured by value, so each handler keeps its own action number after the
  // loop has ended.
  for (int a = 0; a < 4; ++a)
    OnCommand(kActionIds[a], [this, a] {
      // "Subject add" and its prefix serve only "Continue delivery to the receiver"
      if (IsDlgButtonChecked(kActionIds[a])) EnableSubjectAdd(a == kRuleActionDeliver);
    });
}

void CFilterRuleDlg::EnableSubjectAdd(bool enable) {
  EnableItem(kCtlRuleSubjectAdd, enable);
  EnableItem(kCtlRuleSubjectPrefix, enable);
}

bool CFilterRuleDlg::OnInitDialog() {
  InitConditionControls(*this, kRuleContentChars);
  LimitTyping(*this, kCtlRuleName, kRuleNameChars);
  LimitTyping(*this, kCtlRuleOrderNo, kRuleOrderNoChars);
  LimitTyping(*this, kCtlRuleDeliverToAddr, kRuleDeliverToChars);
  ShowRule();
  // A new rule starts with the discard action, which has no use for the subject fields. The edit
  // dialog sets this again once its rule is loaded.
  EnableSubjectAdd(false);
  return true;
}

void CFilterRuleDlg::ShowRule() {
  const FilterRule& r = m_rule;
  SetDlgItemText(kCtlRuleName, r.name);
  SetDlgItemText(kCtlRuleOrderNo, r.orderno);
  CheckDlgButton(kCtlRuleEnable, r.enable);
  ShowConditions(*this, r.conditions);
  CheckDlgButton(kCtlRuleSymbol, r.symbol);
  for (int a = 0; a < 4; ++a) CheckDlgButton(kActionIds[a], a == r.action);
  CheckDlgButton(kCtlRuleIgnoreWhite, r.ignorewhite);
  CheckDlgButton(kCtlRuleDeliverTo, r.deliverto);
  SetDlgItemText(kCtlRuleDeliverToAddr, r.delivertoaddr);
  CheckDlgButton(kCtlRuleSubjectAdd, r.chgsubject);
  SetDlgItemText(kCtlRuleSubjectPrefix, r.subjectprefix);
  CheckDlgButton(kCtlRuleContinue, r.continueNext);
}

void CFilterRuleDlg::ReadRule() {
  FilterRule& r = m_rule;
  r.name = GetDlgItemText(kCtlRuleName);
  r.orderno = GetDlgItemText(kCtlRuleOrderNo);
  r.enable = IsDlgButtonChecked(kCtlRuleEnable);
  ReadConditions(*this, r.conditions);
  r.symbol = IsDlgButtonChecked(kCtlRuleSymbol);
  // with no button checked (an action read from the server outside 0 to 3) it stays
  for (int a = 0; a < 4; ++a)
    if (IsDlgButtonChecked(kActionIds[a])) r.action = a;
  r.ignorewhite = IsDlgButtonChecked(kCtlRuleIgnoreWhite);
  r.deliverto = IsDlgButtonChecked(kCtlRuleDeliverTo);
  r.delivertoaddr = GetDlgItemText(kCtlRuleDeliverToAddr);
  r.chgsubject = IsDlgButtonChecked(kCtlRuleSubjectAdd);
  r.subjectprefix = GetDlgItemText(kCtlRuleSubjectPrefix);
  r.continueNext = IsDlgButtonChecked(kCtlRuleContinue);
}

// The controls are read before anything is checked, so m_rule already holds the typed values when
// a check refuses them. Each refusal returns before EndDialog, which leaves the dialog open with
// the input in place.
void CFilterRuleDlg::OnOK() {
  ReadRule();
  const FilterRule& r = m_rule;
  if (m_add) {
    if (r.name.empty()) {
      WarningBox(kStrRuleNameEmpty);
      return;
    }
    if (HasAngleBracket(r.name)) {
      WarningBox(kStrRuleNameBrackets);
      return;
    }
  }
  if (!CheckConditionContents(*this, r.conditions)) return;
  if (r.deliverto) {
    // Zero means the address is accepted; otherwise this is the string id of the warning. The
    // empty case comes first so that it gets its own message instead of the one for a bad format.
    const int refusal = r.delivertoaddr.empty()               ? kStrDeliverToEmpty
                        : !IsValidMailList(r.delivertoaddr) ? kStrDeliverToInvalid
                                                              : 0;
    if (refusal) {
      SetItemFocus(kCtlRuleDeliverToAddr);
      WarningBox(refusal);
      return;
    }
  }
  if (r.chgsubject && r.subjectprefix.empty()) {
    SetItemFocus(kCtlRuleSubjectPrefix);
    WarningBox(kStrSubjectPrefixEmpty);
    return;
  }
  EndDialog(IDOK);
}

CFilterAddDlg::CFilterAddDlg(CWnd* parent) : CFilterRuleDlg(kFormFilterAdd, true, parent) {}

std::wstring CFilterAddDlg::GetRequestBody() const { return FilterRuleBody(m_rule, false); }

CFilterEditDlg::CFilterEditDlg(CWnd* parent) : CFilterRuleDlg(kFormFilterEdit, false, parent) {}

bool CFilterEditDlg::OnInitDialog() {
  CFilterRuleDlg::OnInitDialog();
  LoadRule();
  return true;
}

void CFilterEditDlg::LoadRule() {
  LoadFilterRule(RuleDocument, m_rule);
  // Must follow the load, which would otherwise overwrite the chosen number with the filterid of
  // the reply.
  if (m_hasFixedId) m_rule.filterid = m_fixedId;
  ShowRule();
  // The loaded action decides here, as no click has happened yet that would run the handlers.
  EnableSubjectAdd(m_rule.action == kRuleActionDeliver);
}

std::wstring CFilterEditDlg::GetRequestBody() const { return FilterRuleBody(m_rule, true); }
