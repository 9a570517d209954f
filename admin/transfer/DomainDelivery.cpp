#include "admin/transfer/DomainDelivery.h"

#include <algorithm>

#include "admin/shell/ImportText.h"
#include "admin/shell/SettingsText.h"
#include "admin/transfer/SmtpIds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Validators.h"

// ---- the dialog ------------------------------------------------------------------------------

CSmtpDomainHostDlg::CSmtpDomainHostDlg() : CSmtpHostDlg(kFormSmtpDomainHostDlg) {
  OnCommand(kCtlHostAuth, [this] { EnableAuth(); });
  auto port = [this] {
    SetDlgItemText(kCtlHostPort, IsDlgButtonChecked(kCtlHostSsl) ? L"465" : L"25");
  };
  OnCommand(kCtlHostSsl, port);
  OnCommand(kCtlHostDefaultPort, port);
}

void CSmtpDomainHostDlg::FromRule(const DomainDeliveryRule& r) {
  m_domain = r.domain;
  m_host = r.host;
  m_port = std::to_wstring(r.port);
  m_ssl = r.ssl;
  m_mailfrom = r.mailfrom;
  m_auth = r.auth;
  m_user = r.user;
  m_password = r.pass.text;
}

bool CSmtpDomainHostDlg::OnInitDialog() {
  auto set = [this](int id, const std::wstring& t, int limit) {
    SetItemLimitText(id, limit);
    SetDlgItemText(id, t);
  };
  set(kCtlHostDomain, m_domain, 64);
  set(kCtlHostHost, m_host, 128);
  set(kCtlHostPort, m_port, 5);
  CheckDlgButton(kCtlHostSsl, m_ssl);
  set(kCtlHostSender, m_mailfrom, 128);
  CheckDlgButton(kCtlHostAuth, m_auth);
  set(kCtlHostUser, m_user, 128);
  set(kCtlHostPassword, m_password, 64);
  EnableAuth();
  return true;
}

void CSmtpDomainHostDlg::ToMembers() {
  m_domain = GetDlgItemText(kCtlHostDomain);
  ReadHostFields();
}

void CSmtpDomainHostDlg::OnOK() {
  ToMembers();
  auto refuse = [this](int message, int focus) {
    ShowMessage(LoadStringRes(message), MessageIcon::Warning);
    SetItemFocus(focus);
  };
  if (m_domain.empty() || !IsValidDomainName(m_domain, true))
    return refuse(kStrSmtpDomainInvalid, kCtlHostDomain);
  if (m_host.empty() || (!IsValidHostName(m_host, true) && !IsValidIpAddress(m_host, true)))
    return refuse(kStrSmtpHostInvalid, kCtlHostHost);
  if (m_auth && (m_user.empty() || !IsValidAccountChars(m_user)))
    return refuse(kStrSmtpNameInvalid, kCtlHostUser);
  // rules are split on ";" and their fields on "||": the sender and user name may hold neither
  if (HoldsRuleSeparator(m_mailfrom)) return refuse(kStrSmtpFormatInvalid, kCtlHostSender);
  if (HoldsRuleSeparator(m_user)) return refuse(kStrSmtpFormatInvalid, kCtlHostUser);
  EndDialog(IDOK);
}

// ---- the page --------------------------------------------------------------------------------

CSmtpParaPage5View::CSmtpParaPage5View() : CSettingsPage(kFormSmtpDomainDelivery) {
}

bool CSmtpParaPage5View::OnInitDialog() {
  CListCtrl list(*this, kCtlDomDelList);
  list.InsertColumn(0, LoadStringRes(kStrColDomainName), LVCFMT_LEFT, 250);
  list.InsertColumn(1, LoadStringRes(kStrColDeliveryHost), LVCFMT_LEFT, 250);
  list.OnDblClick([this](int) { OnModify(); });
  OnCommand(kCtlDomDelFallback, [this] {
    m_fallback = IsDlgButtonChecked(kCtlDomDelFallback);
    Modified();
  });
  OnCommand(kCtlSmtpAdd, [this] { OnAdd(); });
  OnCommand(kCtlSmtpModify, [this] { OnModify(); });
  OnCommand(kCtlSmtpDelete, [this] { OnDelete(); });
  OnCommand(kCtlSmtpUp, [this] { OnUp(); });
  OnCommand(kCtlSmtpDown, [this] { OnDown(); });
  OnCommand(kCtlSmtpImport, [this] { OnImport(); });
  OnCommand(kCtlSmtpExport, [this] { OnExport(); });
  CheckDlgButton(kCtlDomDelFallback, m_fallback);
  RefillList();
  return true;
}

void CSmtpParaPage5View::LoadFromXml(CXmlDB& doc) {
  m_rules.clear();
  // older servers keep the rules in "option" and the fallback in "delivery"
  bool found = FindSettingsElement(doc, {"smtpoption"}, "domaindelivery");
  if (!found) found = FindSettingsElement(doc, {"smtpoption"}, "option");
  bool fallbackFound = false;
  if (found) {
    std::uint32_t order = 0;
    doc.ResetChildPos();
    while (doc.FindChildElem("domainhost"))
      for (const auto& text : SplitDomainRuleTexts(Utf8ToWide(doc.GetChildData()))) {
        DomainDeliveryRule r;
        if (ParseDomainRule(text, order, r)) m_rules.push_back(std::move(r));
        ++order;
      }
    doc.ResetChildPos();
    if (doc.FindChildElem("domainhostfail")) {
      m_fallback = SmtpFieldNumber(Utf8ToWide(doc.GetChildData())) == 1;
      fallbackFound = true;
    }
  }
  if (!fallbackFound && FindSettingsElement(doc, {"smtpoption"}, "delivery")) {
    doc.ResetChildPos();
    if (doc.FindChildElem("domainhostfail"))
      m_fallback = SmtpFieldNumber(Utf8ToWide(doc.GetChildData())) == 1;
  }
  if (IsCreated()) CheckDlgButton(kCtlDomDelFallback, m_fallback);
  RefillList();
}

bool CSmtpParaPage5View::ReadBack() {
  if (IsCreated()) m_fallback = IsDlgButtonChecked(kCtlDomDelFallback);
  return true;
}

bool CSmtpParaPage5View::BuildXml(std::wstring& out) {
  ReadBack();
  out += L"<domaindelivery>\r\n";
  for (auto& r : m_rules) out += L"<domainhost>" + FormatDomainRule(r) + L"</domainhost>\r\n";
  out += m_fallback ? L"<domainhostfail>1</domainhostfail>\r\n"
                    : L"<domainhostfail>0</domainhostfail>\r\n";
  out += L"</domaindelivery>\r\n";
  return true;
}

void CSmtpParaPage5View::RefillList() {
  std::stable_sort(
      m_rules.begin(), m_rules.end(),
      [](const DomainDeliveryRule& a, const DomainDeliveryRule& b) { return a.order < b.order; });
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlDomDelList);
  list.DeleteAllItems();
  for (const auto& r : m_rules) AddRow(r);
}

void CSmtpParaPage5View::AddRow(const DomainDeliveryRule& r) {
  CListCtrl list(*this, kCtlDomDelList);
  int row = list.InsertItem(list.GetItemCount(), r.domain);
  list.SetItemText(row, 1, r.host);
}

int CSmtpParaPage5View::SelectedRow() const {
  if (!IsCreated()) return -1;
  CListCtrl list(const_cast<CSmtpParaPage5View&>(*this), kCtlDomDelList);
  auto rows = list.GetSelectedRows();
  return rows.size() == 1 && rows[0] < int(m_rules.size()) ? rows[0] : -1;
}

void CSmtpParaPage5View::OnAdd() {
  CSmtpDomainHostDlg dlg;
  while (true) {
    if (dlg.DoModal() != IDOK || dlg.m_domain.empty() || dlg.m_host.empty()) return;
    if (!DomainRuleKeys(m_rules).Has(dlg.m_domain, dlg.m_host)) break;
    ShowMessage(LoadStringRes(kStrSmtpRecordExists), MessageIcon::Warning);
  }
  DomainDeliveryRule r;
  r.order = NextDomainRuleOrder(m_rules);
  r.domain = dlg.m_domain;
  r.host = dlg.m_host;
  r.ssl = dlg.m_ssl;
  r.port = SmtpDefaultPort(SmtpFieldNumber(dlg.m_port), r.ssl);
  r.mailfrom = dlg.m_mailfrom;
  r.auth = dlg.m_auth;
  r.user = dlg.m_user;
  r.pass.Set(dlg.m_password);
  m_rules.push_back(std::move(r));
  if (IsCreated()) AddRow(m_rules.back());
  Modified();
}

void CSmtpParaPage5View::OnModify() {
  int row = SelectedRow();
  if (row < 0) return;
  DomainDeliveryRule& r = m_rules[size_t(row)];
  CSmtpDomainHostDlg dlg;
  dlg.FromRule(r);
  if (dlg.DoModal() != IDOK || dlg.m_host.empty()) return;
  r.domain = dlg.m_domain;
  r.host = dlg.m_host;
  r.ssl = dlg.m_ssl;
  if (!dlg.m_port.empty()) r.port = SmtpFieldNumber(dlg.m_port);
  r.port = SmtpDefaultPort(r.port, r.ssl);
  r.mailfrom = dlg.m_mailfrom;
  r.auth = dlg.m_auth;
  r.user = dlg.m_user;
  if (dlg.m_password != r.pass.text) r.pass.Set(dlg.m_password);
  CListCtrl list(*this, kCtlDomDelList);
  list.SetItemText(row, 0, r.domain);
  list.SetItemText(row, 1, r.host);
  Modified();
}

void CSmtpParaPage5View::OnDelete() {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlDomDelList);
  int row = list.GetSelectionMark();
  if (row < 0 || row >= int(m_rules.size())) return;
  m_rules.erase(m_rules.begin() + row);
  list.DeleteItem(row);
  Modified();
}

void CSmtpParaPage5View::OnUp() {
  int row = SelectedRow();
  if (row <= 0) return;
  std::swap(m_rules[size_t(row)].order, m_rules[size_t(row - 1)].order);
  RefillList();
  Modified();
}

void CSmtpParaPage5View::OnDown() {
  int row = SelectedRow();
  if (row < 0 || row + 1 >= int(m_rules.size())) return;
  std::swap(m_rules[size_t(row)].order, m_rules[size_t(row + 1)].order);
  RefillList();
  Modified();
}

void CSmtpParaPage5View::OnExport() {
  auto path = AskSaveFileName(L"", LoadStringRes(kStrSmtpListFilter), L"domainhost.txt");
  if (!path) return;
  CWaitCursor wait;
  bool ok = WriteDomainHostFile(*path, m_rules);
  ShowMessage(LoadStringRes(ok ? kStrSmtpExportSuccess : kStrSmtpExportFailed),
              ok ? MessageIcon::Information : MessageIcon::Warning);
}

void CSmtpParaPage5View::OnImport() {
  auto path = AskOpenFileName(L"", LoadStringRes(kStrSmtpListFilter));
  if (!path) return;
  {
    CWaitCursor wait;
    std::vector<std::wstring> lines;
    if (ImportListFile(*path, lines)) {
      size_t before = m_rules.size();
      ImportDomainHostLines(lines, m_rules);
      if (IsCreated())
        for (size_t i = before; i < m_rules.size(); ++i) AddRow(m_rules[i]);
    }
  }
  Modified();
}
