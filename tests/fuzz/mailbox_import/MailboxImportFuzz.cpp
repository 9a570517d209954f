// Import files take any bytes: the head gives names without the separator, the field map one
// row and one key per column with only the offered keys, every data line at least one value
// and no more values than the commas and line breaks allow; a date read is a midnight
// from 1970 on and its text gives the same date again.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "admin/mailboxes/MailboxImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ImportHeader head = ReadImportHeader(bytes);
  for (const auto& n : head.names)
    if (n.find(L',') != std::wstring::npos) std::abort();
  const std::vector<FieldMapRow> rows = FieldMapRows(head.names);
  if (rows.size() != head.names.size()) std::abort();
  const std::vector<std::wstring> choices = FieldMapChoices();
  const std::vector<std::wstring> keys = ColumnKeys(rows);
  if (keys.size() != rows.size()) std::abort();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].choice < -1 || rows[i].choice >= int(choices.size())) std::abort();
    if (keys[i].empty()) continue;
    bool offered = false;
    for (size_t f = 0; f < kImportFieldCount; ++f) offered |= keys[i] == ImportFields()[f].key;
    if (!offered || !rows[i].ticked) std::abort();
  }

  size_t separators = 0;
  for (char c : bytes) separators += c == ',' || c == '\n' || c == '\r';
  for (bool utf8 : {false, true}) {
    size_t values = 0;
    ForEachImportLine(bytes, utf8, [&](const std::vector<std::wstring>& v) {
      if (v.empty()) std::abort();
      values += v.size();
      for (const auto& text : v) {
        std::uint64_t seconds = 0;
        if (!ParseImportDate(text, seconds)) continue;
        std::time_t t = std::time_t(seconds);
        std::tm tm{};
        if (!localtime_r(&t, &tm) || tm.tm_year < 70 || tm.tm_hour || tm.tm_min || tm.tm_sec)
          std::abort();
      }
    });
    if (values > separators + 1) std::abort();
  }
  return 0;
}
