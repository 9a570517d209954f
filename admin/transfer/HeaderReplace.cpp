#include "admin/transfer/HeaderReplace.h"

#include <cwctype>

#include "admin/transfer/SmtpIds.h"
#include "platform/ui/Controls.h"
#include "shared/codec/TextConv.h"

namespace {
constexpr size_t kReplacedShown = 512;

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
  return true;
}
}  // namespace

CSmtpReplaceDlg::CSmtpReplaceDlg() : CDialog(kFormSmtpReplaceDlg) {}

bool CSmtpReplaceDlg::OnInitDialog() {
  SetItemLimitText(kCtlReplaceWith, 128);
  SetDlgItemText(kCtlReplaced, m_rule.replaced);
  SetDlgItemText(kCtlReplaceWith, m_rule.replacewith);
  CheckDlgButton(kCtlReplaceLocal, m_rule.local);
  CheckDlgButton(kCtlReplaceRemote, m_rule.remote);
  return true;
}

void CSmtpReplaceDlg::OnOK() {
  HeaderReplaceRule r;
  r.replaced = GetDlgItemText(kCtlReplaced);
  r.replacewith = GetDlgItemText(kCtlReplaceWith);
  r.local = IsDlgButtonChecked(kCtlReplaceLocal);
  r.remote = IsDlgButtonChecked(kCtlReplaceRemote);
  m_rule = r;
  if (r.replaced.empty() || r.replacewith.empty()) return;  // silent, as the dialog always was
  // "||" separates the rule's fields: such a text would shift them on the next read
  for (int id : {kCtlReplaced, kCtlReplaceWith})
    if (HoldsFieldSeparator(GetDlgItemText(id))) {
      ShowMessage(LoadStringRes(kStrSmtpFormatInvalid), MessageIcon::Warning);
      SetItemFocus(id);
      return;
    }
  EndDialog(IDOK);
}

CSmtpParaPage6View::CSmtpParaPage6View() : CSettingsPage(kFormSmtpHeaderReplace) {
}

bool CSmtpParaPage6View::OnInitDialog() {
  CListCtrl list(*this, kCtlReplaceList);
  list.InsertColumn(0, LoadStringRes(kStrColReplaceWith), LVCFMT_LEFT, 200);
  list.InsertColumn(1, LoadStringRes(kStrColReplaced), LVCFMT_LEFT, 300);
  list.OnDblClick([this](int) { OnModify(); });
  OnCommand(kCtlSmtpAdd, [this] { OnAdd(); });
  OnCommand(kCtlSmtpModify, [this] { OnModify(); });
  OnCommand(kCtlSmtpDelete, [this] { OnDelete(); });
  RefillList();
  return true;
}

void CSmtpParaPage6View::LoadFromXml(CXmlDB& doc) {
  m_rules.clear();
  // older servers keep the rules in "option"
  if (FindSettingsElement(doc, {"smtpoption"}, "headerreplace") ||
      FindSettingsElement(doc, {"smtpoption"}, "option")) {
    doc.ResetChildPos();
    while (doc.FindChildElem("replaceitem")) {
      HeaderReplaceRule r;
      if (ParseReplaceItem(Utf8ToWide(doc.GetChildData()), r)) m_rules.push_back(std::move(r));
    }
  }
  RefillList();
}

bool CSmtpParaPage6View::BuildXml(std::wstring& out) {
  out += L"<headerreplace>\r\n";
  for (const auto& r : m_rules)
    out += L"<replaceitem>" + FormatReplaceItem(r) + L"</replaceitem>\r\n";
  out += L"</headerreplace>\r\n";
  return true;
}

void CSmtpParaPage6View::RefillList() {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlReplaceList);
  list.DeleteAllItems();
  for (size_t i = 0; i < m_rules.size(); ++i) {
    int row = list.InsertItem(int(i), m_rules[i].replacewith);
    list.SetItemText(row, 1, m_rules[i].replaced.substr(0, kReplacedShown));
  }
}

void CSmtpParaPage6View::OnAdd() {
  CSmtpReplaceDlg dlg;
  while (true) {
    if (dlg.DoModal() != IDOK) return;
    bool listed = false;
    for (const auto& r : m_rules)
      if (SameNoCase(r.replaced, dlg.m_rule.replaced)) listed = true;
    if (!listed) break;
    ShowMessage(LoadStringRes(kStrSmtpRecordExists), MessageIcon::Warning);
  }
  m_rules.push_back(dlg.m_rule);
  RefillList();
  Modified();
}

void CSmtpParaPage6View::OnModify() {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlReplaceList);
  auto rows = list.GetSelectedRows();
  if (rows.size() != 1 || rows[0] >= int(m_rules.size())) return;
  CSmtpReplaceDlg dlg;
  dlg.m_rule = m_rules[size_t(rows[0])];
  if (dlg.DoModal() != IDOK) return;
  m_rules[size_t(rows[0])] = dlg.m_rule;
  RefillList();
  list.SelectRow(rows[0]);
  Modified();
}

void CSmtpParaPage6View::OnDelete() {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlReplaceList);
  int row = list.GetSelectionMark();
  if (row < 0 || row >= int(m_rules.size())) return;
  m_rules.erase(m_rules.begin() + row);
  RefillList();
  Modified();
}
