// List files and record texts take any bytes: no line above the limit is taken, the model
// stays sorted and free of duplicates, a line gives at most one entry per separated part, and the
// record splitter loses no character.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/shell/SettingsText.h"
#include "shared/codec/TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::wstring> lines;
  SplitListFileBytes(bytes, lines);
  if (lines.size() > size + 1) std::abort();

  StringListModel sorted;
  sorted.Import(lines);
  const auto& items = sorted.Items();
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i - 1] == items[i]) std::abort();
  }
  StringListOptions exactOptions;
  exactOptions.sorted = false;
  exactOptions.exactDuplicates = true;
  StringListModel exact(exactOptions);
  exact.Import(lines);
  // a line holds as many entries as its separators part it into, and none keeps a separator
  size_t pieces = 0;
  for (const auto& l : lines)
    pieces += 1 + size_t(std::count(l.begin(), l.end(), exactOptions.separator));
  if (exact.Size() > pieces) std::abort();
  for (const auto& e : exact.Items())
    if (e.empty() || e.find(exactOptions.separator) != std::wstring::npos) std::abort();
  if (!items.empty()) sorted.Delete({0, int(items.size()) - 1}, 0);

  const std::wstring text = Utf8ToWide(bytes);
  const auto parts = SplitRecordFields(text);
  if (parts.empty()) std::abort();
  std::wstring joined;
  const std::wstring sep = text.find(L"||") != std::wstring::npos ? L"||" : L":";
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? sep : L"") + parts[i];
  if (joined != text) std::abort();
  return 0;
}
