#include "admin/transfer/RelayServer.h"

#include <cwctype>

#include "admin/shell/Pickers.h"
#include "admin/transfer/SmtpIds.h"
#include "platform/ui/Controls.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Validators.h"

namespace {
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
  return true;
}
}  // namespace

// ---- the dialog ------------------------------------------------------------------------------

CSmtpRelayDlg::CSmtpRelayDlg() : CSmtpHostDlg(kFormSmtpRelayDlg) {
  OnCommand(kCtlHostAuth, [this] { EnableAuth(); });
  OnCommand(kCtlHostSsl, [this] { DefaultPort(); });
  OnCommand(kCtlHostDefaultPort, [this] { DefaultPort(); });
  OnCommand(kCtlHostActionFor, [this] { OnActionFor(); });
}

void CSmtpRelayDlg::FromEntry(const RelayServerEntry& e) {
  m_host = e.host;
  m_port = std::to_wstring(e.port);
  m_ssl = e.ssl;
  m_mailfrom = e.mailfrom;
  m_auth = e.auth;
  m_user = e.user;
  m_password = e.password.text;
  m_exclude = e.exclude;
  m_actionusers = e.actionusers;
}

bool CSmtpRelayDlg::OnInitDialog() {
  SetItemLimitText(kCtlHostHost, 128);
  SetItemLimitText(kCtlHostPort, 5);
  SetItemLimitText(kCtlHostSender, 128);
  SetItemLimitText(kCtlHostUser, 128);
  SetItemLimitText(kCtlHostPassword, 64);
  FromMembers();
  return true;
}

void CSmtpRelayDlg::FromMembers() {
  SetDlgItemText(kCtlHostHost, m_host);
  SetDlgItemText(kCtlHostPort, m_port);
  CheckDlgButton(kCtlHostSsl, m_ssl);
  SetDlgItemText(kCtlHostSender, m_mailfrom);
  CheckDlgButton(kCtlHostAuth, m_auth);
  SetDlgItemText(kCtlHostUser, m_user);
  SetDlgItemText(kCtlHostPassword, m_password);
  EnableAuth();
}

void CSmtpRelayDlg::DefaultPort() {
  SetDlgItemText(kCtlHostPort, IsDlgButtonChecked(kCtlHostSsl) ? L"465" : L"25");
}

void CSmtpRelayDlg::OnActionFor() {
  ReadHostFields();
  PickActionUsers(m_actionusers, m_exclude);
}

void CSmtpRelayDlg::OnOK() {
  ReadHostFields();
  auto refuse = [this](int message, int focus) {
    ShowMessage(LoadStringRes(message), MessageIcon::Warning);
    SetItemFocus(focus);
  };
  if (m_host.empty() || (!IsValidHostName(m_host, true) && !IsValidIpAddress(m_host, true)))
    return refuse(kStrSmtpHostInvalid, kCtlHostHost);
  if (m_auth && (m_user.empty() || !IsValidAccountChars(m_user)))
    return refuse(kStrSmtpNameInvalid, kCtlHostUser);
  // "||" separates the item's fields: a sender holding it would shift them on the next read
  if (HoldsFieldSeparator(m_mailfrom)) return refuse(kStrSmtpFormatInvalid, kCtlHostSender);
  if (HoldsFieldSeparator(m_user)) return refuse(kStrSmtpFormatInvalid, kCtlHostUser);
  if (HoldsFieldSeparator(m_actionusers)) return refuse(kStrSmtpFormatInvalid, kCtlHostActionFor);
  EndDialog(IDOK);
}

// ---- the page --------------------------------------------------------------------------------

namespace {
SettingBlock<SmtpDeliveryModel> DeliveryBlock() {
  using M = SmtpDeliveryModel;
  SettingBlock<M> b;
  b.name = "delivery";
  b.path = {"smtpoption"};
  auto mode = Setting::Switch("deliverymode", &M::mode);
  mode.field = Field::Radio({kCtlDelDns, kCtlDelRelay}, &M::mode);
  b.rows = {mode, Setting::Switch("directdeliveryfail", &M::fallback, kCtlDelFallback),
            Setting::Switch("enablesslclient", &M::startTls, kCtlDelStartTls)};
  return b;
}
}  // namespace

CSmtpParaPage2View::CSmtpParaPage2View()
    : CModelSettingsPage(kFormSmtpDelivery, {DeliveryBlock()}) {
}

void CSmtpParaPage2View::UpdateDeliveryControls() {
  if (!IsCreated()) return;
  const bool dns = !IsDlgButtonChecked(kCtlDelRelay);
  EnableItem(kCtlDelFallback, dns);
  const bool list = !dns || IsDlgButtonChecked(kCtlDelFallback);
  for (int id :
       {kCtlDelList, kCtlSmtpAdd, kCtlSmtpModify, kCtlSmtpDelete, kCtlSmtpUp, kCtlSmtpDown})
    EnableItem(id, list);
}

bool CSmtpParaPage2View::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  CListCtrl list(*this, kCtlDelList);
  list.InsertColumn(0, LoadStringRes(kStrColRelayServer), LVCFMT_LEFT, 200);
  list.InsertColumn(1, LoadStringRes(kStrColAuthUser), LVCFMT_LEFT, 250);
  list.OnDblClick([this](int) { OnModify(); });
  // the fallback box stands between the two choices: they are kept exclusive here
  for (int id : {kCtlDelDns, kCtlDelRelay})
    OnCommand(id, [this, id] {
      CheckDlgButton(kCtlDelDns, id == kCtlDelDns);
      CheckDlgButton(kCtlDelRelay, id == kCtlDelRelay);
      Modified();
      UpdateDeliveryControls();
    });
  OnCommand(kCtlSmtpAdd, [this] { OnAdd(); });
  OnCommand(kCtlSmtpModify, [this] { OnModify(); });
  OnCommand(kCtlSmtpDelete, [this] { OnDelete(); });
  OnCommand(kCtlSmtpUp, [this] { OnUp(); });
  OnCommand(kCtlSmtpDown, [this] { OnDown(); });
  RefillList();
  UpdateDeliveryControls();
  return true;
}

void CSmtpParaPage2View::LoadFromXml(CXmlDB& doc) {
  m_entries.clear();
  if (FindSettingsElement(doc, {"smtpoption"}, "relay")) {
    bool items = false;
    doc.ResetChildPos();
    while (doc.FindChildElem("relayitem")) {
      items = true;
      RelayServerEntry e;
      if (ParseRelayItem(Utf8ToWide(doc.GetChildData()), e)) m_entries.push_back(std::move(e));
    }
    if (!items) {
      // older servers: one relay server as children of "relay"
      RelayServerEntry e;
      std::wstring password;
      doc.ResetChildPos();
      while (doc.FindChildElem()) {
        const std::string tag = doc.GetChildTagName();
        const std::wstring v = Utf8ToWide(doc.GetChildData());
        if (tag == "relayservername")
          e.host = v;
        else if (tag == "relayserverport")
          e.port = SmtpFieldNumber(v);
        else if (tag == "relayusessl")
          e.ssl = SmtpFieldNumber(v) != 0;
        else if (tag == "relayauthenabled")
          e.auth = SmtpFieldNumber(v) != 0;
        else if (tag == "relayauthuser")
          e.user = v;
        else if (tag == "relayauthpassword")
          password = v;
        else if (tag == "relaymailfrom")
          e.mailfrom = v;
      }
      if (!password.empty()) e.password.Read(e.user, password);
      if (!e.host.empty()) m_entries.push_back(std::move(e));
    }
  }
  CModelSettingsPage::LoadFromXml(doc);
  RefillList();
  UpdateDeliveryControls();
}

bool CSmtpParaPage2View::BuildXml(std::wstring& out) {
  std::wstring s;
  if (!CModelSettingsPage::BuildXml(s)) return false;
  s += L"<relay>\r\n";
  for (auto& e : m_entries) s += L"<relayitem>" + FormatRelayItem(e) + L"</relayitem>\r\n";
  s += L"</relay>\r\n";
  out += s;
  return true;
}

SettingsCheck CSmtpParaPage2View::Validate() {
  if ((m_model.mode != 0 || m_model.fallback != 0) && m_entries.empty())
    return {false, kStrSmtpAddRelay, 0};
  return {};
}

void CSmtpParaPage2View::RefillList(int select) {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlDelList);
  list.DeleteAllItems();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    int row = list.InsertItem(int(i), m_entries[i].host);
    list.SetItemText(row, 1, m_entries[i].user);
  }
  if (select >= 0 && select < list.GetItemCount()) {
    list.SelectRow(select);
    list.EnsureVisible(select);
  }
}

int CSmtpParaPage2View::SelectedRow() const {
  if (!IsCreated()) return -1;
  CListCtrl list(const_cast<CSmtpParaPage2View&>(*this), kCtlDelList);
  auto rows = list.GetSelectedRows();
  return rows.size() == 1 && rows[0] < int(m_entries.size()) ? rows[0] : -1;
}

void CSmtpParaPage2View::OnAdd() {
  CSmtpRelayDlg dlg;
  while (true) {
    if (dlg.DoModal() != IDOK) return;
    bool listed = false;
    for (const auto& e : m_entries)
      if (SameNoCase(e.host, dlg.m_host) && SameNoCase(e.user, dlg.m_user)) listed = true;
    if (!listed) break;
    // the same host and user: say so and let the administrator correct the typed values
    ShowMessage(LoadStringRes(kStrSmtpRecordExists), MessageIcon::Warning);
  }
  RelayServerEntry e;
  e.host = dlg.m_host;
  e.ssl = dlg.m_ssl;
  e.port = SmtpDefaultPort(SmtpFieldNumber(dlg.m_port), e.ssl);
  e.mailfrom = dlg.m_mailfrom;
  e.auth = dlg.m_auth;
  e.user = dlg.m_user;
  e.password.Set(dlg.m_password);
  e.exclude = dlg.m_exclude;
  e.actionusers = dlg.m_actionusers;
  m_entries.push_back(std::move(e));
  RefillList();
  Modified();
}

void CSmtpParaPage2View::OnModify() {
  int row = SelectedRow();
  if (row < 0) return;
  RelayServerEntry& e = m_entries[size_t(row)];
  CSmtpRelayDlg dlg;
  dlg.FromEntry(e);
  if (dlg.DoModal() != IDOK) return;
  e.host = dlg.m_host;
  e.ssl = dlg.m_ssl;
  if (!dlg.m_port.empty()) e.port = SmtpFieldNumber(dlg.m_port);
  e.port = SmtpDefaultPort(e.port, e.ssl);
  e.mailfrom = dlg.m_mailfrom;
  e.auth = dlg.m_auth;
  e.user = dlg.m_user;
  if (dlg.m_password != e.password.text) e.password.Set(dlg.m_password);
  e.exclude = dlg.m_exclude;
  e.actionusers = dlg.m_actionusers;
  RefillList(row);
  Modified();
}

void CSmtpParaPage2View::OnDelete() {
  if (!IsCreated()) return;
  CListCtrl list(*this, kCtlDelList);
  int row = list.GetSelectionMark();
  if (row < 0 || row >= int(m_entries.size())) return;
  m_entries.erase(m_entries.begin() + row);
  RefillList();
  Modified();
}

void CSmtpParaPage2View::OnUp() {
  int row = SelectedRow();
  if (row <= 0) return;
  std::swap(m_entries[size_t(row)], m_entries[size_t(row - 1)]);
  RefillList(row - 1);
  Modified();
}

void CSmtpParaPage2View::OnDown() {
  int row = SelectedRow();
  if (row < 0 || row + 1 >= int(m_entries.size())) return;
  std::swap(m_entries[size_t(row)], m_entries[size_t(row + 1)]);
  RefillList(row + 1);
  Modified();
}
