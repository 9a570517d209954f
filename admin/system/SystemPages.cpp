#include "admin/system/SystemPages.h"

#include <cwctype>

#include "admin/shell/Branding.h"
#include "admin/system/SystemIds.h"
#include "shared/util/Validators.h"

namespace {
template <class M>
SettingRow<M> Inverted(SettingRow<M> r) {
  r.inverted = true;
  return r;
}
template <class M>
SettingRow<M> Lowered(SettingRow<M> r) {
  r.field.flags |= kFieldLower;
  return r;
}
std::wstring Trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t\r\n"), e = s.find_last_not_of(L" \t\r\n");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}
}  // namespace

// ---- ADMIN Options ---------------------------------------------------------------------------

namespace {
const std::vector<std::wstring> kIntervals = {L"5", L"10", L"15", L"20", L"25", L"30"};

SettingBlock<AdminOptionModel> AdminBlock() {
  using M = AdminOptionModel;
  SettingBlock<M> b;
  b.name = "adminoption";
  b.rows = {
      Setting::MinutesSeconds("sessiontimeout", &M::sessionMinutes, kCtlAdmSessionTimeout, 3, 30),
      Setting::Switch("twiceauth", &M::twiceAuth, kCtlAdmTwiceAuth),
      Setting::Choice("interval", &M::interval, kCtlAdmInterval, kIntervals,
                      {"5", "10", "15", "20", "25", "30"}, 1, -1),
      Setting::Digits("authfailedtimes", &M::authFailed, kCtlAdmAuthFailed, 2),
      Setting::Digits("blocktime", &M::blockTime, kCtlAdmBlockTime, 4),
  };
  // above 30 counts as "30"; then the first item the text begins with, or the selection stays
  b.rows[2].match = [](const std::string& value, int current) {
    std::wstring t(value.begin(), value.end());
    if (SettingsParseNumber(value) > 30) t = L"30";
    if (t.empty()) return current;
    for (size_t i = 0; i < kIntervals.size(); ++i)
      if (kIntervals[i].compare(0, t.size(), t) == 0) return int(i);
    return current;
  };
  return b;
}
}  // namespace

CSystemParaPage12Dlg::CSystemParaPage12Dlg() : CModelSettingsPage(kFormSysAdmin, {AdminBlock()}) {}

// ---- IPv6 ------------------------------------------------------------------------------------

namespace {
SettingBlock<Ipv6Model> Ipv6Block() {
  using M = Ipv6Model;
  SettingBlock<M> b;
  b.name = "ipv6";
  b.path = {"advanced"};
  b.rows = {Setting::Switch("enable", &M::enable, kCtlIpv6Enable),
            Setting::Switch("ipv6first", &M::ipv6First, kCtlIpv6First)};
  return b;
}
}  // namespace

CSystemParaPage10Dlg::CSystemParaPage10Dlg()
    : CModelSettingsPage(kFormSysIpv6, {Ipv6Block()},
                         {{kCtlIpv6First, [](const Ipv6Model& m) { return m.enable != 0; }}}) {}

// ---- HTTP Options ----------------------------------------------------------------------------

namespace {
SettingBlock<HttpOptionModel> HttpBlock() {
  using M = HttpOptionModel;
  SettingBlock<M> b;
  b.name = "httpoption";
  b.rows = {Setting::Switch("fastcgi", &M::fastCgi, kCtlHttpFastCgi),
            Setting::Switch("phpcache", &M::phpCache, kCtlHttpPhpCache),
            Setting::Digits("maxupload", &M::maxUpload, kCtlHttpMaxUpload, 5),
            Setting::Switch("forcehttps", &M::forceHttps, kCtlHttpForceHttps),
            Setting::Text("admindir", &M::adminDir, kCtlHttpAdminDir, 32),
            Setting::Switch("allowhost", &M::allowHost, kCtlHttpAllowHost),
            Setting::List("mailhost", &M::hosts)};
  // the list is emptied by every load, also when the block is missing
  b.afterRead = [](CXmlDB&, M& m, bool found) {
    if (!found) m.hosts.clear();
  };
  return b;
}
bool HostsAllowed(const HttpOptionModel& m) { return m.allowHost != 0; }
}  // namespace

CSystemParaPage8Dlg::CSystemParaPage8Dlg()
    : CModelSettingsPage(kFormSysHttp, {HttpBlock()},
                         {{kCtlHttpHostEntry, HostsAllowed},
                          {kCtlHttpHostList, HostsAllowed},
                          {kCtlHttpHostAdd, HostsAllowed},
                          {kCtlHttpHostDelete, HostsAllowed}}),
      m_hosts({kCtlHttpHostEntry, kCtlHttpHostList, kCtlHttpHostAdd, kCtlHttpHostDelete},
              {.sorted = true,
               .exactDuplicates = false,
               .normalise = true,
               .separator = L';',
               .validate = [](const std::wstring& t) {
                 return IsValidDomainList(t) ? 0 : kStrFormatInvalid;
               }}) {
}

bool CSystemParaPage8Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  m_hosts.Attach(this, [this] {
    m_restart = true;
    Modified();
  });
  m_hosts.Show();
  return true;
}

void CSystemParaPage8Dlg::OnLoaded() {
  m_hosts.Model().Assign(m_model.hosts);
  m_hosts.Show();
}

void CSystemParaPage8Dlg::LoadFromXml(CXmlDB& doc) {
  CModelSettingsPage::LoadFromXml(doc);
  // the fields filled from what was read changed nothing the server runs with
  m_restart = false;
}

bool CSystemParaPage8Dlg::OnReadBack() {
  m_model.hosts = m_hosts.Model().Items();
  return true;
}

bool CSystemParaPage8Dlg::BuildXml(std::wstring& out) {
  if (!ReadBack()) return false;
  std::wstring typed = m_model.adminDir;
  m_model.adminDir = Trimmed(typed);
  if (m_model.adminDir.empty()) m_model.adminDir = L"admin";
  bool ok = CModelSettingsPage::BuildXml(out);
  m_model.adminDir = typed;
  return ok;
}

SettingsCheck CSystemParaPage8Dlg::Validate() {
  if (m_model.adminDir.empty()) return {false, kStrDirEmpty, kCtlHttpAdminDir};
  if (!IsValidHostChars(m_model.adminDir)) return {false, kStrDirInvalid, kCtlHttpAdminDir};
  return {};
}

// ---- System Reports --------------------------------------------------------------------------

namespace {
void AllReports(ReportModel& m, std::uint32_t on) {
  m.archive = m.del = m.usedSpace = m.usage = m.unused = m.mailStat = m.autoForward = m.diskSpace =
      m.queue = on;
}
bool AnyReport(const ReportModel& m) {
  return m.archive || m.del || m.usedSpace || m.usage || m.unused || m.mailStat || m.autoForward ||
         m.diskSpace || m.queue;
}

SettingBlock<ReportModel> ReportBlock() {
  using M = ReportModel;
  SettingBlock<M> b;
  b.name = "report";
  b.path = {"advanced"};
  b.rows = {
      Lowered(Setting::Text("reporttoaddr", &M::address, kCtlRepAddress, 128)),
      Setting::Switch("archive", &M::archive, kCtlRepArchive),
      Setting::Switch("delete", &M::del, kCtlRepDelete),
      Setting::Switch("usedspace", &M::usedSpace, kCtlRepUsedSpace),
      Setting::Switch("usage90", &M::usage, kCtlRepUsage),
      Setting::Choice("usagelimit", &M::usageLimit, kCtlRepUsageLimit,
                      {L"90%", L"80%", L"70%", L"60%"}, {"90", "80", "70", "60"}, 0, 0),
      Setting::Switch("unused", &M::unused, kCtlRepUnused),
      Setting::Switch("mailstat", &M::mailStat, kCtlRepMailStat),
      Setting::Switch("autoforward", &M::autoForward, kCtlRepAutoForward),
      Setting::Switch("diskspace", &M::diskSpace, kCtlRepDiskSpace),
      Setting::Switch("queue", &M::queue, kCtlRepQueue),
      Setting::Choice("queuelimit", &M::queueLimit, kCtlRepQueueLimit,
                      {L"50", L"100", L"200", L"300", L"500"}, {"50", "100", "200", "300", "500"},
                      1, 1),
  };
  // a block without these three means they are on
  b.beforeChildren = [](M& m) { m.autoForward = m.diskSpace = m.queue = 1; };
  b.afterRead = [](CXmlDB& doc, M& m, bool found) {
    if (!found && FindSettingsElement(doc, {"advanced"}, "parameter")) {
      // older servers: an address there turns every report on
      doc.ResetChildPos();
      if (doc.FindChildElem("reporttoaddr")) m.address = SettingsUtf8ToWide(doc.GetChildData());
      if (!m.address.empty()) {
        AllReports(m, 1);
        m.usageLimit = 0;
        m.queueLimit = 1;
      }
    }
    if (m.address.empty()) AllReports(m, 0);
  };
  return b;
}
}  // namespace

CSystemParaPage9Dlg::CSystemParaPage9Dlg() : CModelSettingsPage(kFormSysReports, {ReportBlock()}) {}

SettingsCheck CSystemParaPage9Dlg::Validate() {
  if (AnyReport(m_model) && m_model.address.empty())
    return {false, kStrReportAddressEmpty, kCtlRepAddress};
  if (m_model.address.empty() || IsValidMailAddress(m_model.address)) return {};
  return {false, kStrMailboxInvalid, kCtlRepAddress};
}

// ---- System Signature ------------------------------------------------------------------------

namespace {
std::vector<SettingBlock<SignatureModel>> SignatureBlocks() {
  using M = SignatureModel;
  SettingBlock<M> older;
  older.name = "webmail";
  older.path = {"advanced"};
  older.readOnly = true;
  // 0 is the HTML type in this form
  older.rows = {Setting::Secret("webmailsignature", &M::text, SecretForm::Base64Only),
                Inverted(Setting::Switch("webmailsigntexttype", &M::html))};
  SettingBlock<M> b;
  b.name = "signature";
  b.path = {"advanced"};
  b.rows = {Setting::Secret("signcontent", &M::text, SecretForm::Base64Only,
                            static_cast<std::wstring M::*>(nullptr), kCtlSigText),
            Setting::Switch("signformat", &M::html, kCtlSigHtml),
            Setting::Switch("signclient", &M::client, kCtlSigClient)};
  return {older, b};
}
}  // namespace

CSystemParaPage3Dlg::CSystemParaPage3Dlg()
    : CModelSettingsPage(kFormSysSignature, SignatureBlocks()) {}

bool CSystemParaPage3Dlg::OnInitDialog() {
  m_model.text = L"Message sent using " + OemBranding.systemName;
  m_model.html = 0;
  return CModelSettingsPage::OnInitDialog();
}

bool CSystemParaPage3Dlg::OnReadBack() {
  // the multi-line box holds its lines ended by CR LF
  std::wstring out;
  const std::wstring& t = m_model.text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == L'\n' && (i == 0 || t[i - 1] != L'\r')) out += L'\r';
    out += t[i];
  }
  m_model.text = std::move(out);
  return true;
}
