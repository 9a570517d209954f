// Domain rule files and record texts take any bytes: an imported rule is checked and unique,
// its exported line has exactly seven fields and, when it fits the line limit, reads back to
// the same rule; the splitters never hand out a rule holding ";" or a record without its key
// fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/shell/SettingsText.h"
#include "admin/transfer/SmtpParaRecords.h"
#include "shared/codec/TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::wstring> lines;
  SplitListFileBytes(bytes, lines);

  std::vector<DomainDeliveryRule> rules;
  const size_t added = ImportDomainHostLines(lines, rules);
  if (added != rules.size()) std::abort();
  DomainRuleKeys keys({});
  std::string file = WideToUtf8(kDomainHostHeader) + "\r\n";
  // a long password grows when enciphered: its line may pass the readers' line limit, and
  // only the rules whose lines fit come back
  std::vector<const DomainDeliveryRule*> fitting;
  for (size_t i = 0; i < rules.size(); ++i) {
    const auto& r = rules[i];
    if (r.domain.empty() || r.host.empty() || r.port == 0 || r.ssl) std::abort();
    if (r.order != i) std::abort();
    if (!keys.Insert(r.domain, r.host)) std::abort();  // duplicates are skipped
    const std::wstring line = FormatDomainHostLine(r);
    size_t commas = 0;
    for (wchar_t c : line) commas += c == L',';
    if (commas != 6) std::abort();
    const std::string bytes8 = WideToUtf8(line);
    if (bytes8.size() <= kListFileLineMax) fitting.push_back(&r);
    file += bytes8 + "\r\n";
  }
  // what was exported reads back to the same rules
  std::vector<std::wstring> again;
  SplitListFileBytes(file, again);
  std::vector<DomainDeliveryRule> back;
  if (ImportDomainHostLines(again, back) != fitting.size()) std::abort();
  for (size_t i = 0; i < fitting.size(); ++i) {
    const DomainDeliveryRule& r = *fitting[i];
    if (back[i].domain != r.domain || back[i].host != r.host || back[i].port != r.port ||
        back[i].mailfrom != r.mailfrom || back[i].user != r.user || back[i].auth != r.auth ||
        back[i].pass.text != r.pass.text)
      std::abort();
  }

  // the reply's splitters on the whole input as one element text
  const std::wstring text = Utf8ToWide(bytes);
  std::uint32_t order = 0;
  for (const auto& part : SplitDomainRuleTexts(text)) {
    if (part.empty() || part.find(L';') != std::wstring::npos) std::abort();
    DomainDeliveryRule r;
    if (ParseDomainRule(part, order++, r) && (r.domain.empty() || r.host.empty() || r.port == 0))
      std::abort();
  }
  RelayServerEntry e;
  if (ParseRelayItem(text, e) && (e.host.empty() || e.port == 0)) std::abort();
  HeaderReplaceRule h;
  if (ParseReplaceItem(text, h)) FormatReplaceItem(h);
  return 0;
}
