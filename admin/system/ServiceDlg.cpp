#include "admin/system/ServiceDlg.h"

#include <algorithm>
#include <cstdlib>

#include "admin/connection/ResultMessage.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ServiceConfig.h"
#include "admin/system/ServiceDlgIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

// A decimal read from the start of the text, signed; text without a number reads as 0.
std::uint32_t Decimal(const std::string& s) {
  return std::uint32_t(std::strtoll(s.c_str(), nullptr, 10));
}

std::wstring Line(const wchar_t* name, const std::wstring& text) {
  return std::wstring(L"<") + name + L">" + text + L"</" + name + L">\r\n";
}
std::wstring Number(std::uint32_t n) { return std::to_wstring(n); }

std::wstring AddressText(const ServiceAddress& a) {
  return a.address == L"0.0.0.0" ? LoadStringRes(kStrSvcAllLocal) : a.address;
}

StringListOptions IpListOptions() {
  StringListOptions o;
  o.validate = [](const std::wstring& t) { return IsValidIpList(t, false) ? 0 : kStrFormatInvalid; };
  return o;
}

// The first group of an address and whether it is IPv6 (its first separator is ":").
std::pair<std::string, bool> FirstGroup(const std::string& a) {
  size_t p = a.find_first_of(".:");
  if (p == std::string::npos) return {a, false};
  return {a.substr(0, p), a[p] == ':'};
}

}  // namespace

bool IsServiceKeyAccepted(const std::wstring& key) {
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
  });
}

bool ServiceHasLimits(const std::wstring& key) {
  static const wchar_t* const kKeys[] = {L"smtp",  L"smtpmsa",  L"smtpssl", L"pop3",  L"pop3ssl",
                                         L"imap4", L"imap4ssl", L"ftp",     L"ftpssl"};
  std::wstring k = ToLowerCopy(key);
  return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const wchar_t* s) { return k == s; });
}

bool ServiceAddressConflicts(const std::vector<ServiceAddress>& list, const ServiceAddress& a,
                             int skip) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (int(i) == skip) continue;
    const auto& e = list[i];
    if (e.port == a.port &&
        (a.address == L"0.0.0.0" || e.address == L"0.0.0.0" || e.address == a.address))
      return true;
  }
  return false;
}

bool CompareServerAddress(const std::string& a, const std::string& b) {
  auto rank = [](const std::string& s) { return s == "127.0.0.1" ? 0 : s == "::1" ? 1 : 2; };
  int ra = rank(a), rb = rank(b);
  if (ra != rb || ra < 2) return ra < rb;
  auto [ga, v6a] = FirstGroup(a);
  auto [gb, v6b] = FirstGroup(b);
  if (v6a != v6b) return !v6a;
  return ga < gb;
}

ServiceRecord ParseServiceRecord(const std::string& recordUtf8) {
  ServiceRecord r;
  std::wstring bindIp;
  std::uint32_t bindPort = 0;
  CXmlDB doc;
  if (doc.SetDoc(recordUtf8) && doc.FindElem()) {
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName();
      const std::string data = doc.GetChildData();
      if (tag == "bindip") {
        bindIp = Utf8ToWide(data);
      } else if (tag == "port") {
        bindPort = Decimal(data);
      } else if (tag == "ip") {
        std::vector<std::wstring> parts;
        SplitText(Utf8ToWide(data), L';', parts, true);
        for (const auto& p : parts) {
          size_t bar = p.find(L'|');
          if (bar == std::wstring::npos)
            r.addresses.push_back({p, 0});
          else
            r.addresses.push_back(
                {p.substr(0, bar), Decimal(WideToUtf8(p.substr(bar + 1)))});
        }
      } else if (tag == "control") {
        r.control = int(Decimal(data));
      } else if (tag == "autorun") {
        r.autoStart = Decimal(data) != 0;
      } else if (tag == "accessip") {
        r.accessList = Utf8ToWide(data);
      } else if (tag == "status") {
        r.running = Decimal(data) != 0;
      } else if (tag == "maxconnectnum") {
        r.maxClients = Decimal(data);
      } else if (tag == "timeout") {
        r.timeout = Decimal(data);
      } else if (tag == "maxconnectsperip") {
        r.perIp = Decimal(data);
      } else if (tag == "ipconnectspermin") {
        r.perMinute = Decimal(data);
      } else if (tag == "unlimitedip") {
        r.unlimitedList = Utf8ToWide(data);
      }
    }
  }
  if (!bindIp.empty() && bindPort != 0) r.addresses.push_back({bindIp, bindPort});
  return r;
}

// ---- pages ------------------------------------------------------------------------------------

bool CServicePage::CreateOnTab(CWnd* dialog, int tabId, int index) {
  const DialogDef* def = FindDialogTemplate(TemplateId());
  if (!def || !CreateChildInTab(dialog, tabId, index)) return false;
  BuildControls(*def);
  m_created = true;
  OnInitDialog();
  return true;
}

bool CServicePage::ReadNumber(int control, std::uint32_t& value) {
  std::uint64_t n = 0;
  const std::wstring t = GetDlgItemText(control);
  if (!t.empty() && t[0] >= L'0' && t[0] <= L'9' && ParseTypedNumber(t, n) && n <= 0xFFFFFFFFull) {
    value = std::uint32_t(n);
    return true;
  }
  ShowMessage(LoadStringRes(kStrSetEnterPositive), MessageIcon::Warning);
  SetItemFocus(control);
  return false;
}

// ---- the IP address dialog ----------------------------------------------------------------------

CServiceIPDlg::CServiceIPDlg(CWnd* parent) : CDialog(kFormServiceIp, parent) {}

std::uint32_t CServiceIPDlg::GetDefaultPort(const std::wstring& key) {
  static const std::pair<const wchar_t*, std::uint32_t> kPorts[] = {
      {L"admin", 6000}, {L"smtp", 25},      {L"smtpmsa", 587}, {L"smtpssl", 465},
      {L"pop3", 110},   {L"pop3ssl", 995},  {L"imap4", 143},   {L"imap4ssl", 993},
      {L"http", 6080},  {L"httpssl", 6443}, {L"ftp", 6021},    {L"ftpssl", 6990},
      {L"ldap", 389},   {L"msms", 6060}};
  std::wstring k = ToLowerCopy(key);
  for (const auto& [name, port] : kPorts)
    if (k == name) return port;
  return 0;
}

bool CServiceIPDlg::OnInitDialog() {
  if (m_port == 0) m_port = GetDefaultPort(m_serviceName);
  ComboResetContent(kCtlSvcIpCombo);
  ComboAddString(kCtlSvcIpCombo, LoadStringRes(kStrSvcAllLocal));
  std::vector<std::string> addresses;
  SplitString(m_serverAddresses, ';', addresses, true);
  std::stable_sort(addresses.begin(), addresses.end(), CompareServerAddress);
  for (const auto& a : addresses) ComboAddString(kCtlSvcIpCombo, AnsiToWide(a));
  ComboSetCurSel(kCtlSvcIpCombo, 0);
  if (!m_address.empty()) {
    int i = ComboFindString(kCtlSvcIpCombo, m_address);
    if (i >= 0) ComboSetCurSel(kCtlSvcIpCombo, i);
  }
  SetItemLimitText(kCtlSvcIpPort, 5);
  SetDlgItemInt(kCtlSvcIpPort, m_port);
  OnCommand(kCtlSvcIpDefaultPort, [this] { OnDefaultPort(); });
  return true;
}

void CServiceIPDlg::OnDefaultPort() {
  m_port = GetDefaultPort(m_serviceName);
  SetDlgItemInt(kCtlSvcIpPort, m_port);
}

void CServiceIPDlg::OnOK() {
  // an empty or unreadable port counts as none given
  std::uint64_t n = 0;
  m_port = ParseTypedNumber(GetDlgItemText(kCtlSvcIpPort), n) && n <= 0xFFFFFFFFull
               ? std::uint32_t(n)
               : 0;
  int sel = ComboGetCurSel(kCtlSvcIpCombo);
  m_address = sel == 0 ? L"0.0.0.0" : sel > 0 ? ComboGetText(kCtlSvcIpCombo, sel) : L"";
  if (m_address.empty()) {
    ErrorBox(kStrSvcSelectIp);
    return;
  }
  if (m_port == 0 || m_port > 65535) {
    ErrorBox(kStrSvcBadPort);
    SetItemFocus(kCtlSvcIpPort);
    return;
  }
  EndDialog(IDOK);
}

// ---- Basic Parameters -----------------------------------------------------------------------

CServiceParaPage::CServiceParaPage() : CServicePage(kFormServicePara) {}

void CServiceParaPage::SetData(const std::wstring& service,
                               const std::vector<ServiceAddress>& addresses, int autoStart,
                               std::uint32_t maxClients, std::uint32_t timeout, bool restart) {
  m_serviceName = service;
  m_addresses = addresses;
  m_autoStart = autoStart != 0;
  m_maxClients = maxClients;
  m_timeout = timeout;
  m_restart = restart;
}

bool CServiceParaPage::OnInitDialog() {
  CSpinButtonCtrl(*this, kCtlSvcMaxClients).SetRange(10, 50000);
  CSpinButtonCtrl(*this, kCtlSvcTimeout).SetRange(30, 3600);
  CListCtrl list(*this, kCtlSvcAddrList);
  list.InsertColumn(0, LoadStringRes(kStrSvcBindIp), LVCFMT_LEFT, 200);
  list.InsertColumn(1, LoadStringRes(kStrSvcPort), LVCFMT_LEFT, 50);
  if (ToLowerCopy(m_serviceName) == L"admin") EnableItem(kCtlSvcAutoStart, false);
  // the numbers as received: the spins' ranges apply only when they are stepped
  SetDlgItemInt(kCtlSvcMaxClients, m_maxClients);
  SetDlgItemInt(kCtlSvcTimeout, m_timeout);
  CheckDlgButton(kCtlSvcAutoStart, m_autoStart);
  CheckDlgButton(kCtlSvcRestart, m_restart);
  list.DeleteAllItems();
  for (size_t i = 0; i < m_addresses.size(); ++i) {
    list.InsertItem(int(i), L"");
    ShowRow(int(i));
  }
  OnCommand(kCtlSvcAddrAdd, [this] { OnAdd(); });
  OnCommand(kCtlSvcAddrEdit, [this] { OnEdit(); });
  OnCommand(kCtlSvcAddrDelete, [this] { OnDelete(); });
  list.OnDblClick([this](int) { OnDblClkList(); });
  // Enter inside the page presses none of its buttons and does not close the dialog; Escape
  // cancels the dialog from any of its controls
  SetKeySwallow([](unsigned vk) { return vk == kVkReturn; });
  return true;
}

void CServiceParaPage::ShowRow(int row) {
  CListCtrl list(*this, kCtlSvcAddrList);
  const auto& a = m_addresses[size_t(row)];
  list.SetItemText(row, 0, AddressText(a));
  list.SetItemText(row, 1, Number(a.port));
}

bool CServiceParaPage::AskAddress(ServiceAddress& a, int skip) {
  for (;;) {
    CServiceIPDlg dlg;
    dlg.m_serviceName = m_serviceName;
    dlg.m_serverAddresses = m_serverAddresses;
    dlg.m_address = a.address;
    dlg.m_port = a.port;
    if (dlg.DoModal() != IDOK) return false;
    a = {dlg.m_address, dlg.m_port};
    if (!ServiceAddressConflicts(m_addresses, a, skip)) return true;
    // refused: said so, and asked again with what was chosen
    ShowMessage(LoadStringRes(kStrRecordExists), MessageIcon::Warning);
  }
}

void CServiceParaPage::OnAdd() {
  ServiceAddress a;
  if (!AskAddress(a, -1)) return;
  m_addresses.push_back(a);
  CListCtrl(*this, kCtlSvcAddrList).InsertItem(int(m_addresses.size()) - 1, L"");
  ShowRow(int(m_addresses.size()) - 1);
}

void CServiceParaPage::OnEdit() {
  auto rows = CListCtrl(*this, kCtlSvcAddrList).GetSelectedRows();
  if (rows.size() != 1 || rows[0] < 0 || rows[0] >= int(m_addresses.size())) return;
  ServiceAddress a = m_addresses[size_t(rows[0])];
  if (!AskAddress(a, rows[0])) return;
  m_addresses[size_t(rows[0])] = a;
  ShowRow(rows[0]);
}

void CServiceParaPage::OnDelete() {
  CListCtrl list(*this, kCtlSvcAddrList);
  auto rows = list.GetSelectedRows();
  std::sort(rows.begin(), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 0 || *it >= int(m_addresses.size())) continue;
    m_addresses.erase(m_addresses.begin() + *it);
    list.DeleteItem(*it);
  }
}

bool CServiceParaPage::ReadBack() {
  if (!IsCreated()) return true;
  if (!ReadNumber(kCtlSvcMaxClients, m_maxClients) || !ReadNumber(kCtlSvcTimeout, m_timeout))
    return false;
  m_autoStart = IsDlgButtonChecked(kCtlSvcAutoStart);
  m_restart = IsDlgButtonChecked(kCtlSvcRestart);
  return true;
}

std::wstring CServiceParaPage::BuildXml() {
  std::wstring s;
  for (const auto& a : m_addresses)
    s += L"<ip>" + XmlEscape(a.address, false) + L"|" + Number(a.port) + L"</ip>\r\n";
  s += Line(L"action", m_restart ? L"1" : L"0");
  s += Line(L"autorun", m_autoStart ? L"1" : L"0");
  m_maxClients = std::clamp<std::uint32_t>(m_maxClients, 10, 50000);
  m_timeout = std::clamp<std::uint32_t>(m_timeout, 30, 3600);
  s += Line(L"maxconnectnum", Number(m_maxClients));
  s += Line(L"timeout", Number(m_timeout));
  return s;
}

// ---- the address lists ------------------------------------------------------------------------

CServiceListPage::CServiceListPage(int templateId)
    : CServicePage(templateId),
      // the controls and the file name are bound when the window exists
      m_editor(StringListControls{}, IpListOptions()) {}

void CServiceListPage::SetList(const std::wstring& service, const std::wstring& list) {
  m_serviceName = service;
  std::vector<std::wstring> parts;
  SplitText(list, L';', parts, true);
  m_editor.Model().Assign(std::move(parts));
}

void CServiceListPage::AttachList() {
  StringListControls c{kCtlSvcListEntry,  kCtlSvcList,       kCtlSvcListAdd, kCtlSvcListDelete,
                       kCtlSvcListImport, kCtlSvcListExport, 0,              0,
                       m_serviceName + L"-iplist.txt"};
  StringListModel model = m_editor.Model();
  m_editor = CStringListEditor(c, IpListOptions());
  m_editor.Model() = std::move(model);
  m_editor.Attach(this, nullptr);
  SetItemLimitText(kCtlSvcListEntry, 64);
  m_editor.Show();
}

std::wstring CServiceListPage::ListText() const {
  std::wstring s;
  for (const auto& e : const_cast<CStringListEditor&>(m_editor).Model().Items()) {
    if (e.empty()) continue;
    if (!s.empty()) s += L';';
    s += e;
  }
  return s;
}

CServiceCtrlPage::CServiceCtrlPage() : CServiceListPage(kFormServiceCtrl) {}

void CServiceCtrlPage::SetData(const std::wstring& service, int mode,
                               const std::wstring& accessList) {
  m_mode = mode;
  SetList(service, accessList);
}

bool CServiceCtrlPage::OnInitDialog() {
  AttachList();
  CheckRadioButton(kCtlSvcModeAllowOnly, kCtlSvcModeOff,
                   m_mode == 0   ? kCtlSvcModeOff
                   : m_mode == 1 ? kCtlSvcModeDisallow
                                 : kCtlSvcModeAllowOnly);
  return true;
}

int CServiceCtrlPage::Mode() const {
  if (!IsCreated()) return m_mode == 0 || m_mode == 1 ? m_mode : 2;
  if (IsDlgButtonChecked(kCtlSvcModeOff)) return 0;
  if (IsDlgButtonChecked(kCtlSvcModeDisallow)) return 1;
  return 2;
}

bool CServiceCtrlPage::ReadBack() {
  m_mode = Mode();
  return true;
}

std::wstring CServiceCtrlPage::BuildXml() {
  return Line(L"control", Number(std::uint32_t(Mode()))) +
         Line(L"accessip", XmlEscape(ListText(), false));
}

CServiceFrequencyPage::CServiceFrequencyPage() : CServiceListPage(kFormServiceFreq) {}

void CServiceFrequencyPage::SetData(const std::wstring& service, std::uint32_t perIp,
                                    std::uint32_t perMinute, const std::wstring& unlimitedList) {
  m_perIp = perIp;
  m_perMinute = perMinute;
  SetList(service, unlimitedList);
}

bool CServiceFrequencyPage::OnInitDialog() {
  SetDlgItemInt(kCtlSvcPerIp, m_perIp);
  SetDlgItemInt(kCtlSvcPerMinute, m_perMinute);
  CSpinButtonCtrl(*this, kCtlSvcPerIp).SetRange(0, 500);
  CSpinButtonCtrl(*this, kCtlSvcPerMinute).SetRange(0, 200);
  // the numbers as received (a value above the spin's range is written as it came)
  SetDlgItemInt(kCtlSvcPerIp, m_perIp);
  SetDlgItemInt(kCtlSvcPerMinute, m_perMinute);
  AttachList();
  return true;
}

bool CServiceFrequencyPage::ReadBack() {
  if (!IsCreated()) return true;
  return ReadNumber(kCtlSvcPerIp, m_perIp) && ReadNumber(kCtlSvcPerMinute, m_perMinute);
}

std::wstring CServiceFrequencyPage::BuildXml() {
  m_perMinute = std::min<std::uint32_t>(m_perMinute, 200);
  return Line(L"maxconnectsperip", Number(m_perIp)) +
         Line(L"ipconnectspermin", Number(m_perMinute)) +
         Line(L"unlimitedip", XmlEscape(ListText(), false));
}

// ---- the dialog -------------------------------------------------------------------------------

CServiceDlg::CServiceDlg(CWnd* parent) : CDialog(kFormServiceDlg, parent) {}

void CServiceDlg::LoadFromXml(const std::string& record, const std::string& serverAddresses) {
  ServiceRecord r = ParseServiceRecord(record);
  m_para.SetData(m_serviceName, r.addresses, r.autoStart, r.maxClients, r.timeout, r.running);
  m_para.SetServerAddresses(serverAddresses);
  m_ctrl.SetData(m_serviceName, r.control, r.accessList);
  m_freq.SetData(m_serviceName, r.perIp, r.perMinute, r.unlimitedList);
}

bool CServiceDlg::OnInitDialog() {
  m_limits = ServiceHasLimits(m_serviceName);
  ComboAddString(kCtlSvcTab, LoadStringRes(kStrSvcTabBasic));
  ComboAddString(kCtlSvcTab, LoadStringRes(kStrSvcTabAccess));
  if (m_limits) ComboAddString(kCtlSvcTab, LoadStringRes(kStrSvcTabLimits));
  m_para.CreateOnTab(this, kCtlSvcTab, 0);
  m_ctrl.CreateOnTab(this, kCtlSvcTab, 1);
  if (m_limits) m_freq.CreateOnTab(this, kCtlSvcTab, 2);
  ComboSetCurSel(kCtlSvcTab, 0);
  OnSelChange(kCtlSvcTab, [this] { OnSelChangeTab(); });
  return true;
}

// The tab control shows the selected tab's page and hides the others itself.
void CServiceDlg::OnSelChangeTab() {}

CServicePage* CServiceDlg::PageOnTab(int tab) {
  switch (tab) {
    case 0: return &m_para;
    case 1: return &m_ctrl;
    case 2: return ServiceHasLimits(m_serviceName) ? &m_freq : nullptr;
    default: return nullptr;
  }
}

bool CServiceDlg::BuildXml(std::wstring& block) {
  block.clear();
  if (!IsServiceKeyAccepted(m_serviceName)) return false;
  const bool limits = ServiceHasLimits(m_serviceName);
  // a refused number: its tab comes forward with the focus on the box
  for (int tab = 0; tab < 3; ++tab) {
    CServicePage* p = PageOnTab(tab);
    if (!p || p->ReadBack()) continue;
    if (IsWindow()) {
      int focus = p->GetFocusItem();
      ComboSetCurSel(kCtlSvcTab, tab);
      p->SetItemFocus(focus);
    }
    return false;
  }
  block = L"<" + m_serviceName + L">\r\n";
  block += m_para.BuildXml();
  block += m_ctrl.BuildXml();
  if (limits) block += m_freq.BuildXml();
  block += L"</" + m_serviceName + L">\r\n";
  return true;
}

void CServiceDlg::OnOK() {
  std::wstring block;
  if (!IsServiceKeyAccepted(m_serviceName)) {
    EndDialog(IDCANCEL);
    return;
  }
  if (!BuildXml(block)) return;
  m_result = std::move(block);
  EndDialog(IDOK);
}

void CServiceDlg::OnCancel() {
  m_result.clear();
  EndDialog(IDCANCEL);
}

bool EditServiceWithDialog(const std::wstring& key, const std::string& record,
                           const std::string& serverAddresses, std::wstring& block) {
  block.clear();
  if (!IsServiceKeyAccepted(key)) return false;
  CServiceDlg dlg;
  dlg.m_serviceName = key;
  dlg.LoadFromXml(record, serverAddresses);
  if (dlg.DoModal() != IDOK) return false;
  block = dlg.m_result;
  return !block.empty();
}
