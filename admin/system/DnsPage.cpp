#include "admin/system/DnsPage.h"

#include "admin/connection/SystemRequests.h"
#include "admin/system/DnsCache.h"
#include "admin/system/SystemIds.h"
#include "shared/util/Validators.h"

namespace {
std::wstring Trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t\r\n"), e = s.find_last_not_of(L" \t\r\n");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::vector<SettingBlock<DnsSetupModel>> DnsBlocks() {
  using M = DnsSetupModel;
  SettingBlock<M> total;
  total.name = "dnstotal";
  total.readOnly = true;
  total.afterRead = [](CXmlDB& doc, M& m, bool found) {
    m.total = found ? SettingsUtf8ToWide(doc.GetData()) : L"0";
  };
  SettingBlock<M> b;
  b.name = "dnssetup";
  b.path = {"advanced"};
  SettingRow<M> type = Setting::Number("dnstype", &M::dnsType, 0, 0, 0, 0, ~std::uint64_t(0));
  type.field = Field::Radio<M>({kCtlDnsWindows, kCtlDnsSpecified}, &M::dnsType, 0);
  type.emptyOk = true;  // radios, not a number box
  b.rows = {type, Setting::Text("dnsip", &M::dnsIp),
            Setting::Switch("lookuprootdns", &M::lookupRoot, kCtlDnsLookupRoot),
            Setting::List("rootdns", &M::rootDns)};
  // "<dnsip>": the first part is the primary server, the second the other; a present
  // element sets both (a missing second part empties it)
  b.afterRead = [](CXmlDB& doc, M& m, bool found) {
    if (!found) return;
    doc.ResetChildPos();
    if (!doc.FindChildElem("dnsip")) return;
    std::wstring all = SettingsUtf8ToWide(doc.GetChildData());
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= all.size()) {
      size_t e = all.find(L';', start);
      if (e == std::wstring::npos) e = all.size();
      if (e > start) parts.push_back(all.substr(start, e - start));
      start = e + 1;
    }
    m.primary = parts.size() > 0 ? parts[0] : L"";
    m.second = parts.size() > 1 ? parts[1] : L"";
  };
  return {total, b};
}

bool Specified(const DnsSetupModel& m) { return m.dnsType != 0; }
bool Fallback(const DnsSetupModel& m) { return m.lookupRoot != 0; }
}  // namespace

CSystemParaPage4Dlg::CSystemParaPage4Dlg()
    : CModelSettingsPage(kFormSysDns, DnsBlocks(),
                         {{kCtlDnsPrimary, Specified},
                          {kCtlDnsSecond, Specified},
                          {kCtlDnsRootEntry, Fallback},
                          {kCtlDnsRootList, Fallback},
                          {kCtlDnsRootAdd, Fallback},
                          {kCtlDnsRootDelete, Fallback},
                          {kCtlDnsRootUp, Fallback},
                          {kCtlDnsRootDown, Fallback}}),
      m_roots({.entry = kCtlDnsRootEntry,
               .list = kCtlDnsRootList,
               .add = kCtlDnsRootAdd,
               .remove = kCtlDnsRootDelete,
               .up = kCtlDnsRootUp,
               .down = kCtlDnsRootDown},
              {.sorted = false,
               .exactDuplicates = true,
               .normalise = false,
               .separator = L'\0',
               .validate = [](const std::wstring& t) {
                 return IsValidDomainName(t, true) ? 0 : kStrDnsInvalidName;
               }}) {
  // the two server boxes are page fields without an element of their own
  m_fields.push_back(Field::Text(kCtlDnsPrimary, &DnsSetupModel::primary, 64));
  m_fields.push_back(Field::Text(kCtlDnsSecond, &DnsSetupModel::second, 64));
  m_fields.push_back(Field::Text(kCtlDnsTotal, &DnsSetupModel::total, 0));
  PageTable<DnsSetupModel>::Defaults(m_fields, m_values);
}

bool CSystemParaPage4Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  // either radio sets the source at once, so the enabling follows it
  for (int id : {kCtlDnsWindows, kCtlDnsSpecified})
    OnCommand(id, [this] {
      m_values.index[kCtlDnsWindows] = IsDlgButtonChecked(kCtlDnsSpecified) ? 1 : 0;
      Modified();
      ApplyEnables();
    });
  m_roots.Attach(this, [this] { Modified(); });
  m_roots.Show();
  OnCommand(kCtlDnsClear, [this] { OnClear(); });
  OnCommand(kCtlDnsList, [this] { OnList(); });
  return true;
}

void CSystemParaPage4Dlg::OnLoaded() {
  m_roots.Model().Assign(m_model.rootDns);
  m_roots.Show();
}

bool CSystemParaPage4Dlg::OnReadBack() {
  m_model.rootDns = m_roots.Model().Items();
  std::wstring a = Trimmed(m_model.primary), b = Trimmed(m_model.second);
  m_model.dnsIp = !a.empty() && !b.empty() ? a + L";" + b : a.empty() ? b : a;
  return true;
}

SettingsCheck CSystemParaPage4Dlg::Validate() {
  if (m_model.dnsType != 0 && Trimmed(m_model.primary).empty() && Trimmed(m_model.second).empty())
    return {false, kStrDnsServerMissing, kCtlDnsPrimary};
  return {};
}

void CSystemParaPage4Dlg::OnClear() {
  std::string error;
  if (EmptyDnsCache(error) == kTextSuccess) {
    m_model.total = L"0";
    if (IsCreated()) SetDlgItemText(kCtlDnsTotal, m_model.total);
    ShowMessage(LoadStringRes(kStrDnsEmptied), MessageIcon::Information);
  } else {
    ShowMessage(LoadStringRes(kStrDnsEmptyFailed), MessageIcon::Warning);
  }
}

void CSystemParaPage4Dlg::OnList() {
  CDnsCacheSheet sheet(kStrDnsCacheCaption, this);
  sheet.DoModal();
}
