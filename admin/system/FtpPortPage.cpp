#include "admin/system/FtpPortPage.h"

#include "admin/system/OptionPagesIds.h"
#include "admin/system/SystemIds.h"

namespace {
std::wstring Trimmed(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t\r\n"), e = s.find_last_not_of(L" \t\r\n");
  return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

SettingBlock<FtpPortModel> FtpBlock() {
  using M = FtpPortModel;
  SettingBlock<M> b;
  b.name = "ftpoption";
  b.rows = {Setting::Text("ftpdataip", &M::ftpIp, kCtlFtpIp, 64),
            Setting::Number("ftpdataportmin", &M::ftpMin, kCtlFtpPortMin, 10, 0, 0, 0xFFFFFFFFull),
            Setting::Number("ftpdataportmax", &M::ftpMax, kCtlFtpPortMax, 10, 0, 0, 0xFFFFFFFFull),
            Setting::Text("ftpssldataip", &M::ftpsIp, kCtlFtpsIp, 64),
            Setting::Number("ftpssldataportmin", &M::ftpsMin, kCtlFtpsPortMin, 10, 0, 0, 0xFFFFFFFFull),
            Setting::Number("ftpssldataportmax", &M::ftpsMax, kCtlFtpsPortMax, 10, 0, 0, 0xFFFFFFFFull)};
  return b;
}

bool BadPort(std::uint32_t p) { return p == 0 || p > 65535; }
}  // namespace

CSystemParaPage6Dlg::CSystemParaPage6Dlg() : CModelSettingsPage(kFormSysFtp, {FtpBlock()}) {}

void CSystemParaPage6Dlg::ApplySinglePortFallback(FtpPortModel& m, std::uint32_t p,
                                                  std::uint32_t q) {
  // a single port of 10 or less gives no range: the bound stays 0 and the check refuses it
  if ((m.ftpMin == 0 || m.ftpMax == 0) && p > 10) {
    m.ftpMin = p - 10;
    m.ftpMax = p;
  }
  if (m.ftpsMin == 0 && q > 10) {
    m.ftpsMin = q - 10;
    m.ftpsMax = q;
  }
}

void CSystemParaPage6Dlg::LoadFromXml(CXmlDB& doc) {
  m_model = FtpPortModel{};  // the defaults on every load
  if (FindSettingsElement(doc, {}, "ftpoption")) {
    std::uint32_t p = 0, q = 0;
    const auto& rows = m_blocks.front().rows;
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName(), data = doc.GetChildData();
      auto single = [&data] {
        std::uint64_t n = SettingsParseNumber(data);
        return std::uint32_t(n > 0xFFFFFFFFull ? 0xFFFFFFFFull : n);
      };
      if (tag == "ftpdataport")
        p = single();
      else if (tag == "ftpssldataport")
        q = single();
      else
        for (const auto& r : rows)
          if (r.element == tag) SettingsTable<FtpPortModel>::ReadRow(r, data, m_model, m_kept);
      ApplySinglePortFallback(m_model, p, q);
    }
  }
  ShowModel();
}

bool CSystemParaPage6Dlg::OnReadBack() {
  m_model.ftpIp = Trimmed(m_model.ftpIp);
  m_model.ftpsIp = Trimmed(m_model.ftpsIp);
  return true;
}

SettingsCheck CSystemParaPage6Dlg::Validate() {
  OnReadBack();
  if (m_model.ftpIp.empty() && m_model.ftpsIp.empty())
    return {false, kStrFtpAddressMissing, kCtlFtpIp};
  const std::pair<std::uint32_t, int> bounds[] = {{m_model.ftpMin, kCtlFtpPortMin},
                                                  {m_model.ftpMax, kCtlFtpPortMax},
                                                  {m_model.ftpsMin, kCtlFtpsPortMin},
                                                  {m_model.ftpsMax, kCtlFtpsPortMax}};
  for (const auto& [port, box] : bounds)
    if (BadPort(port)) return {false, kStrFtpPortRange, box};
  return {};
}
