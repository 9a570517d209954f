#include "admin/transfer/SmtpParaPages.h"

#include "admin/transfer/SmtpIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Validators.h"

namespace {
// Sizes travel in bytes, times in seconds; the boxes show them in the largest unit that
// divides them.
const SizeUnits kSmtpSizeUnits{
    {{kStrSmtpUnitMb, 20, 3}, {kStrSmtpUnitKb, 10, 6}, {kStrSmtpUnitB, 0, 9}}, 0};
const std::vector<TimeUnit> kSmtpTimeUnits = {{kStrSmtpUnitDays, 86400, 2},
                                              {kStrSmtpUnitHours, 3600, 4},
                                              {kStrSmtpUnitMinutes, 60, 6},
                                              {kStrSmtpUnitSeconds, 1, 6}};

template <class M>
SettingRow<M> ReadOnly(SettingRow<M> r, std::vector<std::string> older = {}) {
  r.noWrite = true;
  r.older = std::move(older);
  return r;
}

SettingBlock<SmtpBasicModel> BasicBlock() {
  using M = SmtpBasicModel;
  SettingBlock<M> b;
  b.name = "option";
  b.path = {"smtpoption"};
  auto outSize = Setting::Size("maxmessagesizeoutgoing", &M::outSize, kCtlSmtpOutSize,
                               kCtlSmtpOutSizeUnit, kSmtpSizeUnits, L"20971520", 2);
  outSize.older = {"maxmessagesizeoutcoming"};
  b.rows = {
      Setting::Size("maxmessagesize", &M::maxSize, kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit,
                    kSmtpSizeUnits, L"20971520", 2),
      Setting::Size("maxmessagesizeincoming", &M::inSize, kCtlSmtpInSize, kCtlSmtpInSizeUnit,
                    kSmtpSizeUnits, L"20971520", 2),
      outSize,
      Setting::Digits("maxrcpttocount", &M::maxRcpt, kCtlSmtpMaxRcpt, 3),
      Setting::Digits("maxresetcount", &M::maxReset, kCtlSmtpMaxReset, 3),
      Setting::Digits("maxhops", &M::maxHops, kCtlSmtpMaxHops, 3),
      Setting::Time("retryinterval", &M::retry, 180, kCtlSmtpRetry, kCtlSmtpRetryUnit,
                    &kSmtpTimeUnits),
      Setting::Time("queuekeeptime", &M::queueKeep, 300, kCtlSmtpQueueKeep, kCtlSmtpQueueKeepUnit,
                    &kSmtpTimeUnits),
      Setting::Time("mailsignkeeptime", &M::signKeep, 300, kCtlSmtpSignKeep, kCtlSmtpSignKeepUnit,
                    &kSmtpTimeUnits),
      Setting::Digits("remotetimeout", &M::remoteTimeout, kCtlSmtpRemoteTimeout, 4),
      Setting::Text("remoteoutip", &M::outIp, kCtlSmtpOutIp, 32),
      Setting::Text("bouncemailaddress", &M::postmaster, kCtlSmtpPostmaster, 128),
      Setting::Text("ehlohostname", &M::helo, kCtlSmtpHelo, 128),
      Setting::Switch("sendauth", &M::sendAuth, kCtlSmtpSendAuth),
      Setting::Switch("senderinlocal", &M::senderLocal, kCtlSmtpSenderLocal),
      Setting::Switch("sendersameauthuser", &M::senderSameAuth, kCtlSmtpSenderSameAuth),
      Setting::Switch("localsendauth", &M::localSendAuth, kCtlSmtpLocalSendAuth),
      Setting::Switch("localsendauthexclude", &M::localSendAuthExclude,
                      kCtlSmtpLocalSendAuthExclude),
      Setting::Switch("tnef2mime", &M::tnef, kCtlSmtpTnef),
      Setting::Switch("sslstart", &M::startTls, kCtlSmtpStartTls),
      Setting::Switch("vrfyexpn", &M::vrfy, kCtlSmtpVrfy),
      Setting::Switch("plainauth", &M::plainAuth, kCtlSmtpPlainAuth),
      Setting::Switch("mtaauth", &M::mtaAuth, kCtlSmtpMtaAuth),
      Setting::Switch("addsender", &M::addSender, kCtlSmtpAddSender),
      Setting::Switch("addclientip", &M::addClientIp, kCtlSmtpAddClientIp),
      Setting::Switch("addauthuser", &M::addAuthUser, kCtlSmtpAddAuthUser),
      // whether the reply carried the two sizes that fall back to the maximum
      ReadOnly(Setting::Text("maxmessagesizeincoming", &M::inSizeText)),
      ReadOnly(Setting::Text("maxmessagesizeoutgoing", &M::outSizeText),
               {"maxmessagesizeoutcoming"}),
  };
  b.beforeChildren = [](M& m) {
    m.inSizeText.clear();
    m.outSizeText.clear();
  };
  return b;
}

bool Blank(const std::wstring& s) { return s.find_first_not_of(L" \t\r\n") == std::wstring::npos; }
}  // namespace

// ---- Basic Parameters ------------------------------------------------------------------------

CSmtpParaPage1View::CSmtpParaPage1View()
    : CModelSettingsPage(
          kFormSmtpBasic, {BasicBlock()},
          {// a closed relay cannot be opened again from here
           {kCtlSmtpSendAuth, [this](const SmtpBasicModel&) { return m_loaded && !m_locked; }},
           {kCtlSmtpSenderLocal,
            [this](const SmtpBasicModel& m) { return m_loaded && m.sendAuth; }},
           {kCtlSmtpLocalSendAuth,
            [this](const SmtpBasicModel& m) { return m_loaded && m.sendAuth; }},
           {kCtlSmtpSenderSameAuth,
            [this](const SmtpBasicModel& m) { return m_loaded && m.sendAuth && m.senderLocal; }},
           {kCtlSmtpLocalSendAuthExclude,
            [](const SmtpBasicModel& m) { return m.sendAuth && m.localSendAuth; }}}) {}

void CSmtpParaPage1View::OnLoaded() {
  if (Blank(m_model.inSizeText)) m_model.inSize = m_model.maxSize;
  if (Blank(m_model.outSizeText)) m_model.outSize = m_model.maxSize;
  m_loaded = true;
  m_locked = m_model.sendAuth != 0;
}

bool CSmtpParaPage1View::BuildXml(std::wstring& out) {
  std::wstring s;
  for (const auto& r : m_blocks.front().rows) {
    if (r.element.empty() || r.noWrite) continue;
    std::wstring v;
    if (!Table::WriteRow(r, m_model, m_kept, v)) return false;
    s += SettingLine(r.element, v);
  }
  out += s;
  return true;
}

SettingsCheck CSmtpParaPage1View::Validate() {
  if (m_model.postmaster.empty() || !IsValidMailAddress(m_model.postmaster))
    return {false, kStrSmtpMailboxInvalid, kCtlSmtpPostmaster};
  if (!m_model.helo.empty() && !IsValidHostName(m_model.helo, true))
    return {false, kStrSmtpHostInvalid, kCtlSmtpHelo};
  return {};
}

// ---- the list pages --------------------------------------------------------------------------

CSmtpListPage::CSmtpListPage(int templateId, std::string element, StringListControls controls,
                             StringListOptions options)
    : CSettingsPage(templateId),
      m_element(std::move(element)),
      m_editor(std::move(controls), std::move(options)) {}

void CSmtpListPage::LoadFromXml(CXmlDB& doc) {
  std::vector<std::wstring> items;
  if (FindSettingsElement(doc, {"smtpoption"}, "option")) {
    doc.ResetChildPos();
    if (doc.FindChildElem(m_element.c_str())) {
      std::wstring all = Utf8ToWide(doc.GetChildData());
      size_t start = 0;
      while (start <= all.size()) {
        size_t end = all.find(L';', start);
        if (end == std::wstring::npos) end = all.size();
        if (end > start) items.push_back(all.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  m_editor.Model().Assign(std::move(items));
  m_editor.Show();
}

bool CSmtpListPage::BuildXml(std::wstring& out) {
  std::wstring v;
  const auto& items = m_editor.Model().Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) v += L';';
    v += SettingsEscape(items[i]);
  }
  out += SettingLine(m_element, v);
  return true;
}

bool CSmtpListPage::OnInitDialog() {
  m_editor.Attach(this, [this] { Modified(); });
  m_editor.Show();
  return true;
}

CSmtpParaPage3View::CSmtpParaPage3View()
    : CSmtpListPage(kFormSmtpOpenRelay, "rcpthost",
                    {kCtlRelayDomainEntry, kCtlRelayDomainList, kCtlSmtpAdd, kCtlSmtpDelete,
                     kCtlSmtpImport, kCtlSmtpExport, 0, 0, L"rcpthost.txt", kStrSmtpListFilter},
                    {.sorted = true,
                     .exactDuplicates = false,
                     .normalise = true,
                     .separator = L';',
                     .validate = [](const std::wstring& t) {
                       return IsValidDomainList(t) ? 0 : kStrSmtpFormatInvalid;
                     }}) {}

CSmtpParaPage4View::CSmtpParaPage4View()
    : CSmtpListPage(kFormSmtpTrusted, "relayclient",
                    {kCtlTrustedEntry, kCtlTrustedList, kCtlSmtpAdd, kCtlSmtpDelete, kCtlSmtpImport,
                     kCtlSmtpExport, 0, 0, L"relayclient.txt", kStrSmtpListFilter},
                    {.sorted = true,
                     .exactDuplicates = false,
                     .normalise = true,
                     .separator = L';',
                     // the import checks its lines as Add does: only addresses are trusted
                     .validate = [](const std::wstring& t) {
                       return IsValidIpList(t, false) ? 0 : kStrSmtpFormatInvalid;
                     }}) {}

// ---- Secret ----------------------------------------------------------------------------------

namespace {
SettingBlock<SmtpSecretModel> SecretBlock() {
  using M = SmtpSecretModel;
  SettingBlock<M> b;
  b.name = "msgsecret";
  b.path = {"smtpoption"};
  b.rows = {Setting::Text("secret", &M::secret, kCtlSecretBcc, 128),
            Setting::Text("confidential", &M::confidential, kCtlConfidentialBcc, 128),
            Setting::Text("topsecret", &M::topsecret, kCtlTopSecretBcc, 128)};
  return b;
}
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
  return true;
}
}  // namespace

CSmtpParaPage7View::CSmtpParaPage7View() : CModelSettingsPage(kFormSmtpSecret, {SecretBlock()}) {}

SettingsCheck CSmtpParaPage7View::Validate() {
  const std::wstring* boxes[] = {&m_model.secret, &m_model.confidential, &m_model.topsecret};
  const int ids[] = {kCtlSecretBcc, kCtlConfidentialBcc, kCtlTopSecretBcc};
  for (int i = 0; i < 3; ++i)
    if (!boxes[i]->empty() && !IsValidMailAddress(*boxes[i]))
      return {false, kStrSmtpMailboxInvalid, ids[i]};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (!boxes[i]->empty() && !boxes[j]->empty() && SameNoCase(*boxes[i], *boxes[j]))
        return {false, kStrSmtpBccDifferent, kCtlSecretBcc};
  return {};
}
