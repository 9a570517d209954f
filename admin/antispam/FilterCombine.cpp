#include "admin/antispam/FilterCombine.h"

#include <algorithm>

#include "admin/antispam/MailFilterIds.h"

void LimitTyping(CWnd& dlg, int id, int chars) {
  dlg.SetItemCharFilter(id, [&dlg, id, chars](wchar_t ch) {
    if (ch < 0x20 || ch == 0x7F) return false;  // editing keys, not characters
    return int(dlg.GetDlgItemText(id).size()) >= chars && dlg.GetItemSelectedText(id).empty();
  });
}

void InitConditionControls(CWnd& dlg, int contentChars) {
  for (int r = 1; r <= kFilterRows; ++r) {
    const int field = ConditionFieldCtl(r), match = ConditionMatchCtl(r);
    dlg.ComboResetContent(field);
    dlg.ComboResetContent(match);
    for (int i = 0; i < kFilterFieldListed; ++i)
      dlg.ComboAddString(field, LoadStringRes(FilterFieldNames[size_t(i)].stringId));
    for (int i = 0; i < kFilterMatchCount; ++i)
      dlg.ComboAddString(match, LoadStringRes(FilterMatchNames[size_t(i)].stringId));
    dlg.ComboSetCurSel(field, 0);
    dlg.ComboSetCurSel(match, 0);
    LimitTyping(dlg, ConditionContentCtl(r), contentChars);
  }
}

void ShowConditions(CWnd& dlg, const FilterConditions& c) {
  for (int r = 1; r <= kFilterRows; ++r) {
    const FilterConditionRow& row = c.rows[size_t(r - 1)];
    dlg.ComboSetCurSel(ConditionFieldCtl(r),
                       row.field >= 0 && row.field < kFilterFieldListed ? row.field : -1);
    dlg.ComboSetCurSel(ConditionMatchCtl(r),
                       row.match >= 0 && row.match < kFilterMatchCount ? row.match : -1);
    dlg.SetDlgItemText(ConditionContentCtl(r), row.content);
  }
  dlg.CheckDlgButton(kCtlConditionAnd, c.choice == 0);
  dlg.CheckDlgButton(kCtlConditionOr, c.choice != 0);
}

void ReadConditions(const CWnd& dlg, FilterConditions& c) {
  for (int r = 1; r <= kFilterRows; ++r) {
    FilterConditionRow& row = c.rows[size_t(r - 1)];
    row.field = std::max(dlg.ComboGetCurSel(ConditionFieldCtl(r)), 0);
    row.match = std::max(dlg.ComboGetCurSel(ConditionMatchCtl(r)), 0);
    row.content = dlg.GetDlgItemText(ConditionContentCtl(r));
  }
  if (dlg.IsDlgButtonChecked(kCtlConditionAnd))
    c.choice = 0;
  else if (dlg.IsDlgButtonChecked(kCtlConditionOr))
    c.choice = 1;
}

bool CheckConditionContents(CWnd& dlg, const FilterConditions& c) {
  const int r = FirstRowMissingContent(c);
  if (r < 0) return true;
  dlg.SetItemFocus(ConditionContentCtl(r + 1));
  WarningBox(kStrFilterContentEmpty);
  return false;
}

CFilterCombine::CFilterCombine(CWnd* parent) : CDialog(kFormFilterCombine, parent) {}

bool CFilterCombine::OnInitDialog() {
  InitConditionControls(*this, kCombineContentChars);
  ParseConditionText(ConditionText, m_conditions);
  ShowConditions(*this, m_conditions);
  return true;
}

void CFilterCombine::OnOK() {
  ReadConditions(*this, m_conditions);
  if (!CheckConditionContents(*this, m_conditions)) return;
  ConditionText = BuildConditionText(m_conditions);
  EndDialog(IDOK);
}

bool RunFilterCombine(CWnd* parent, std::string& text) {
  CFilterCombine dlg(parent);
  if (!text.empty()) dlg.ConditionText = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.ConditionText;
  return true;
}
