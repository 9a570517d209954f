/*
 * Lists the server's services and starts, stops or configures the selected one. Refresh requests
 * the list, ReadServices turns the reply into records in table order and ServiceCell renders their
 * cells; the rows and m_services are replaced together. SelectedKey leads from the selected row
 * back to its service, and the button states, StartStop and OnSetup all build on it. After an
 * accepted change the list is requested again, so the rows show the state the server reports, not
 * an assumed one.
 */
#include "admin/monitoring/ServiceView.h"

#include <algorithm>
#include <cwctype>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ServiceConfig.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"

namespace {
constexpr unsigned kKeyF5 = 116;

// Reads up to the first character that is not a digit: "587 tcp" gives 587, while an empty text or
// "abc" gives 0. Capping at 0xFFFFFFFF on each step keeps the 64-bit sum from overflowing however
// long the digits run.
unsigned LeadingDigits(const std::wstring& t) {
  unsigned long long n = 0;
  for (wchar_t c : t) {
    if (c < L'0' || c > L'9') break;
    n = std::min<unsigned long long>(n * 10 + unsigned(c - L'0'), 0xFFFFFFFFull);
  }
  return unsigned(n);
}
}  // namespace

using ServiceRecord = CSystemServiceView::ServiceRecord;

// A row's position becomes ServiceRecord::order, so moving a row here moves it in the list. The
// display names have to stay distinct, because SelectedKey finds a service by the name shown.
const std::vector<ServiceTableEntry>& ServiceTable() {
  static const std::vector<ServiceTableEntry> t = {
      {L"admin", L"ADMIN", 6000},      {L"smtp", L"SMTP", 25},
      {L"smtpmsa", L"SMTP(MSA)", 587}, {L"smtpssl", L"Secure SMTP", 465},
      {L"pop3", L"POP3", 110},         {L"pop3ssl", L"Secure POP3", 995},
      {L"imap4", L"IMAP", 143},        {L"imap4ssl", L"Secure IMAP", 993},
      {L"http", L"HTTP", 6080},        {L"httpssl", L"Secure HTTP", 6443},
      {L"ftp", L"FTP", 6021},          {L"ftpssl", L"Secure FTP", 6990},
      {L"ldap", L"LDAP", 389}};
  return t;
}

bool IsAdminService(const std::wstring& key) {
  if (key.size() != 5) return false;
  std::wstring k;
  for (wchar_t c : key) k += wchar_t(std::towlower(c));
  return k == L"admin";
}

// A reply without the protocol and service elements gives an empty list, not an error. Tags are
// compared with the table keys exactly, including letter case.
std::vector<ServiceRecord> ReadServices(const std::string& reply) {
  std::vector<ServiceRecord> out;
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  if (!doc.FindElem("protocol") || !doc.IntoElem() || !doc.FindElem("service") ||
      !doc.IntoElem())
    return out;
  const auto& table = ServiceTable();
  while (doc.FindElem()) {
    const std::wstring tag = Utf8ToWide(doc.GetTagName());
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const ServiceTableEntry& e) { return tag == e.key; });
    if (it == table.end()) continue;
    ServiceRecord r;
    r.key = it->key;
    r.name = it->name;
    r.order = int(it - table.begin());
    std::wstring bindIp;
    unsigned bindPort = 0;
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string name = doc.GetChildTagName();
      const std::wstring text = Utf8ToWide(doc.GetChildData());
      if (name == "bindip") {
        bindIp = text;
      } else if (name == "port") {
        bindPort = LeadingDigits(text);
      } else if (name == "ip") {
        size_t bar = text.find(L'|');
        if (bar == std::wstring::npos)
          r.addresses.push_back({text, it->defaultPort});
        else
          r.addresses.push_back({text.substr(0, bar), LeadingDigits(text.substr(bar + 1))});
      } else if (name == "status") {
        r.status = int(LeadingDigits(text));
      } else if (name == "autorun") {
        r.autorun = int(LeadingDigits(text));
      }
    }
    // Added after the loop because bindip and port are separate elements that may come in either
    // order, and only when both are present. Being last, the pair is what columns 3 and 4 show
    // only if the service has no ip element.
    if (!bindIp.empty() && bindPort != 0) r.addresses.push_back({bindIp, bindPort});
    out.push_back(std::move(r));
  }
  // Stable, so a service that occurs twice in the reply keeps its reply order.
  std::stable_sort(out.begin(), out.end(),
                   [](const ServiceRecord& a, const ServiceRecord& b) { return a.order < b.order; });
  return out;
}

std::wstring ServiceCell(const ServiceRecord& r, int column) {
  switch (column) {
    case 0: return r.name;
    case 1: return LoadStringRes(r.status == 1 ? kStrRunning : kStrStopped);
    case 2: return LoadStringRes(r.autorun == 1 ? kStrAutomatic : kStrManual);
    case 3:
      if (r.addresses.empty() || r.addresses.front().first == L"0.0.0.0")
        return LoadStringRes(kStrAllLocalIp);
      return r.addresses.front().first;
    case 4: {
      // The port belongs to the same first address as column 3. The table default is used only
      // when the record has no address, and "0" only when its key is not in the table.
      if (!r.addresses.empty()) return std::to_wstring(r.addresses.front().second);
      for (const auto& e : ServiceTable())
        if (r.key == e.key) return std::to_wstring(e.defaultPort);
      return L"0";
    }
  }
  return {};
}

// The key becomes the element name without escaping, so it has to be a plain name such as the
// table's keys.
std::wstring ServiceActionBody(const std::wstring& key, bool start) {
  return L"<" + key + L">\r\n<action>" + (start ? L"1" : L"0") + L"</action>\r\n</" + key +
         L">\r\n";
}

CSystemServiceView::CSystemServiceView() : CFormView(kFormServices), m_list(*this, kCtlServiceList) {}

void CSystemServiceView::OnInitialUpdate() {
  m_list.SetImageStrip(kImageServiceStates);
  // SelectedKey returns a key only for exactly one selected row.
  m_list.SetSingleSelection(true);
  // wider than the form's 100: the display names are cut otherwise
  m_list.InsertColumn(0, LoadStringRes(kStrColServiceName), LVCFMT_LEFT, 130);
  m_list.InsertColumn(1, LoadStringRes(kStrColServiceStatus), LVCFMT_LEFT, 80);
  m_list.InsertColumn(2, LoadStringRes(kStrColStartupType), LVCFMT_LEFT, 100);
  m_list.InsertColumn(3, LoadStringRes(kStrColBindIp), LVCFMT_LEFT, 200);
  m_list.InsertColumn(4, LoadStringRes(kStrColPort), LVCFMT_LEFT, 50);
  // the buttons follow the selection however it moves: a click or the arrow keys
  m_list.OnSelChanged([this] { OnListClick(); });
  m_list.OnDblClick([this](int) { OnSetup(); });
  m_list.OnKeyDown([this](int key) {
    if (unsigned(key) == kKeyF5) Refresh();
  });
  OnCommand(kCtlServiceStart, [this] { OnStart(); });
  OnCommand(kCtlServiceStop, [this] { OnStop(); });
  OnCommand(kCtlServiceSetup, [this] { OnSetup(); });
  OnCommand(kCtlServiceRefresh, [this] { Refresh(); });
}

namespace {
// Whether a read left out anything of a service the view lists.
bool ListedServiceLeftOut(const UnshowableBytes& left) {
  // Only services in the table count: ReadServices skips other elements, so a loss inside one of
  // those does not change the list.
  for (const auto& e : ServiceTable())
    if (left.LeftOutWithin("service/" + WideToUtf8(e.key))) return true;
  return false;
}
}  // namespace

bool CSystemServiceView::Refresh() {
  std::string reply = SendCommand(102, 13);
  UnshowableBytes left;
  // On failure the old rows and m_services both stay, so they still match each other.
  if (!PrepareViewReply(reply, left)) return false;
  m_list.DeleteAllItems();
  m_services = ReadServices(reply);
  for (size_t i = 0; i < m_services.size(); ++i) {
    const ServiceRecord& r = m_services[i];
    int row = m_list.InsertItem(int(i), ServiceCell(r, 0));
    for (int c = 1; c < 5; ++c) m_list.SetItemText(row, c, ServiceCell(r, c));
    m_list.SetItemImage(row, r.status == 1 ? 0 : 1);
  }
  // Emptying the list dropped the selection, so the buttons stay off until OnListClick sees a row
  // selected again.
  EnableItem(kCtlServiceStart, false);
  EnableItem(kCtlServiceStop, false);
  EnableItem(kCtlServiceSetup, false);
  if (ListedServiceLeftOut(left)) WarningBox(kStrReplyUnshowable);
  return true;
}

std::wstring CSystemServiceView::SelectedKey() const {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return {};
  const std::wstring name = m_list.GetItemText(rows.front(), 0);
  // Matches by the text of the name column, not by row number, so the result does not depend on
  // rows and records having the same index.
  for (const auto& r : m_services)
    if (r.name == name) return r.key;
  return {};
}

void CSystemServiceView::OnListClick() {
  if (m_list.GetSelectedRows().size() != 1) {
    EnableItem(kCtlServiceStart, false);
    EnableItem(kCtlServiceStop, false);
    EnableItem(kCtlServiceSetup, false);
    return;
  }
  const std::wstring key = SelectedKey();
  if (key.empty()) return;
  auto it = std::find_if(m_services.begin(), m_services.end(),
                         [&](const ServiceRecord& r) { return r.key == key; });
  // The administration service can be set up but neither started nor stopped here; StartStop
  // refuses it as well, whatever the buttons show.
  if (IsAdminService(key)) {
    EnableItem(kCtlServiceStart, false);
    EnableItem(kCtlServiceStop, false);
  } else {
    // Any status other than 1 counts as stopped, as in ServiceCell and the row image, so exactly
    // one of the two buttons is enabled.
    const bool running = it != m_services.end() && it->status == 1;
    EnableItem(kCtlServiceStop, running);
    EnableItem(kCtlServiceStart, !running);
  }
  EnableItem(kCtlServiceSetup, true);
}

void CSystemServiceView::StartStop(bool start) {
  const std::wstring key = SelectedKey();
  // stopping or restarting the administration service would cut every administration
  // connection, this one included
  if (key.empty() || IsAdminService(key)) return;
  if (ReplyAccepted(SendCommand(102, 17, ServiceActionBody(key, start)))) Refresh();
}

void CSystemServiceView::OnSetup() {
  const std::wstring key = SelectedKey();
  if (key.empty()) return;
  // The settings are requested anew because m_services holds only what the list shows, and the
  // server's settings may have changed since the last Refresh.
  std::string reply = SendCommand(102, 13);
  UnshowableBytes left;
  if (!PrepareViewReply(reply, left, kStrSettingsUnshowable)) return;
  // a service whose settings were not read whole is not written back
  if (left.LeftOutWithin("service/" + WideToUtf8(key)) || left.LeftOutWithin("iplist")) {
    WarningBox(kStrSettingsUnshowable);
    return;
  }
  std::string record, addresses;
  ReadServiceRecord(reply, key, record, addresses);
  if (record.empty()) {
    ErrorBox(kStrNoResponse);
    return;
  }
  std::wstring block;
  // A false result ends here with nothing sent; otherwise block is the body of the request that
  // stores the settings.
  if (!EditServiceConfig(key, record, addresses, block)) return;
  if (ReplyAccepted(SendCommand(102, 14, block))) Refresh();
}
