#include "admin/antispam/FilterCombineText.h"

#include <vector>

#include "admin/antispam/MailFilterIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

const std::array<FilterName, kFilterFieldCount> FilterFieldNames = {{
    {kStrFieldNone, ""},
    {kStrFieldFrom, "From"},
    {kStrFieldTo, "To"},
    {kStrFieldCc, "Cc"},
    {kStrFieldSubject, "Subject"},
    {kStrFieldReceived, "Received"},
    {kStrFieldHeader, "Header"},
    {kStrFieldBody, "Content"},
    {kStrFieldAttachment, "Attachment"},
    {kStrFieldSource, "Source"},
    {kStrFieldImageOcr, "Imageocr"},
    {kStrFieldCombination, "Combination"},
}};

const std::array<FilterName, kFilterMatchCount> FilterMatchNames = {{
    {kStrMatchNone, ""},
    {kStrMatchEmpty, "empty"},
    {kStrMatchMissing, "missing"},
    {kStrMatchContain, "contain"},
    {kStrMatchContainNoCase, "containnocase"},
    {kStrMatchNotContain, "notcontain"},
    {kStrMatchNotContainNoCase, "notcontainnocase"},
    {kStrMatchEqual, "equal"},
    {kStrMatchEqualNoCase, "equalnocase"},
    {kStrMatchNotEqual, "notequal"},
    {kStrMatchNotEqualNoCase, "notequalnocase"},
}};

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

template <size_t N>
int FindName(const std::array<FilterName, N>& table, std::string_view name) {
  if (name.empty()) return int(N);
  for (size_t i = 1; i < N; ++i)
    if (EqualsNoCase(table[i].name, name)) return int(i);
  return int(N);
}

bool Listed(int index, int count) { return index >= 1 && index < count; }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  SplitString(text, separator, parts, true);
  return parts;
}

}  // namespace

int FindFilterField(std::string_view name) { return FindName(FilterFieldNames, name); }
int FindFilterMatch(std::string_view name) { return FindName(FilterMatchNames, name); }
bool IsCombinationField(std::string_view name) {
  return EqualsNoCase(name, FilterFieldNames[kFilterCombination].name);
}

bool IsConditionSet(const FilterConditionRow& row) {
  return Listed(row.field, kFilterFieldListed) && Listed(row.match, kFilterMatchCount);
}

int FirstRowMissingContent(const FilterConditions& c) {
  for (int r = 0; r < kFilterRows; ++r) {
    const FilterConditionRow& row = c.rows[size_t(r)];
    if (row.match >= kFilterMatchNeedsContent && row.match < kFilterMatchCount &&
        row.content.empty())
      return r;
  }
  return -1;
}

std::string BuildConditionText(const FilterConditions& c) {
  std::string text;
  for (const FilterConditionRow& row : c.rows) {
    if (!IsConditionSet(row)) continue;
    text += ';';
    text += FilterFieldNames[size_t(row.field)].name;
    text += '$';
    text += FilterMatchNames[size_t(row.match)].name;
    text += '$';
    if (!row.content.empty()) text += EncodeBase64Value(WideToUtf8(row.content));
  }
  if (!text.empty()) text.insert(text.begin(), c.choice == 0 ? '&' : '|');
  return text;
}

std::wstring DecodeConditionContent(const std::string& part) {
  return Utf8ToWide(DecodeBase64ValueToString(part));
}

void ParseConditionText(const std::string& text, FilterConditions& c) {
  const std::vector<std::string> parts = Split(text, ';');
  if (parts.empty()) return;
  for (size_t k = 1; k < parts.size() && k <= size_t(kFilterRows); ++k) {
    const std::vector<std::string> sub = Split(parts[k], '$');
    if (sub.size() < 2) continue;
    FilterConditionRow& row = c.rows[k - 1];
    row.field = FindFilterField(sub[0]);
    row.match = FindFilterMatch(sub[1]);
    row.content = sub.size() == 3 ? DecodeConditionContent(sub[2]) : std::wstring();
  }
  c.choice = parts[0] == "&" ? 0 : 1;
}

std::wstring FilterFieldText(std::string_view name, const FilterTextLookup& text) {
  const int i = FindFilterField(name);
  return i < kFilterFieldCount ? text(FilterFieldNames[size_t(i)].stringId) : std::wstring();
}

std::wstring FilterMatchText(std::string_view name, const FilterTextLookup& text) {
  const int i = FindFilterMatch(name);
  return i < kFilterMatchCount ? text(FilterMatchNames[size_t(i)].stringId) : std::wstring();
}

std::wstring CombinationDescription(const std::string& content, const FilterTextLookup& text) {
  const std::vector<std::string> parts = Split(content, ';');
  std::wstring out;
  for (size_t k = 1; k < parts.size(); ++k) {
    const std::vector<std::string> sub = Split(parts[k], '$');
    if (sub.size() < 2) continue;
    if (!out.empty()) out += L" " + AnsiToWide(parts[0]) + L" ";
    out += FilterFieldText(sub[0], text) + L" " + FilterMatchText(sub[1], text) + L" ";
    if (sub.size() == 3) out += DecodeConditionContent(sub[2]);
  }
  return out.empty() ? AnsiToWide(content) : out;
}
