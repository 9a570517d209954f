#pragma once
// The combined condition text of the mail filters: up to five conditions on parts of a
// message joined by AND or OR, in one line of ASCII, and the name tables it is made of.
// Pure functions without windows, shared by the conditions dialog, both rule dialogs and the
// rule list.
//
//   "&" or "|", then per condition ";" field "$" match "$" [ "{BASE64}" Base64 of the content ]
#include <array>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kFilterRows = 5;

// One name of a table: the text its list shows (string id) and the name in the text.
struct FilterName {
  int stringId;
  const char* name;
};

// Entry 0 is "not set"; 1 to 10 stand in the field lists; 11, "Combination", never stands in a
// condition: it is the field of a rule whose content is a combined condition text.
inline constexpr int kFilterFieldCount = 12, kFilterFieldListed = 11, kFilterCombination = 11;
extern const std::array<FilterName, kFilterFieldCount> FilterFieldNames;
// Entry 0 is "not set"; from entry 3 ("contain") on a condition needs a content.
inline constexpr int kFilterMatchCount = 11, kFilterMatchNeedsContent = 3;
extern const std::array<FilterName, kFilterMatchCount> FilterMatchNames;

// The position of a name in its table, letters A to Z compared without case; the table's size
// (a position past its last entry) when none matches. An empty name matches nothing.
int FindFilterField(std::string_view name);
int FindFilterMatch(std::string_view name);
bool IsCombinationField(std::string_view name);

// One condition row: indexes into the tables (outside 1 to 10: the row is not set) and the
// content as typed.
struct FilterConditionRow {
  int field = 0;
  int match = 0;
  std::wstring content;
  bool operator==(const FilterConditionRow&) const = default;
};
struct FilterConditions {
  std::array<FilterConditionRow, kFilterRows> rows;
  int choice = 0;  // 0 all conditions (AND), 1 any condition (OR)
  bool operator==(const FilterConditions&) const = default;
};

// A row whose field and match are both 1 to 10 is written; the others are skipped.
bool IsConditionSet(const FilterConditionRow& row);
// A row whose match asks for a content (3 to 10) and has none; the first such row (0-based),
// -1 when every row is complete. The field is not looked at.
int FirstRowMissingContent(const FilterConditions& c);

// The text of the set rows in row order (empty when none is set).
std::string BuildConditionText(const FilterConditions& c);
// Reads a text into the rows and the choice. No part at all changes nothing; a part with fewer
// than two names leaves its row as it was; a name not in its table gives a position past the
// table's end. A content is decoded whole.
void ParseConditionText(const std::string& text, FilterConditions& c);

// The content of a condition's third part: a "{BASE64}" value decoded whole (the buffer is
// sized from the text), any other text taken as it stands; UTF-8 to wide text.
std::wstring DecodeConditionContent(const std::string& part);

// The list's display text of a field or match name (letters A to Z without case; empty for an
// empty or unknown name), through text(stringId).
using FilterTextLookup = std::function<std::wstring(int stringId)>;
std::wstring FilterFieldText(std::string_view name, const FilterTextLookup& text);
std::wstring FilterMatchText(std::string_view name, const FilterTextLookup& text);
// The rule list's description of a combination rule's content: "Subject contain offer & From
// equal news"; the whole content (system code page) when no condition can be described.
std::wstring CombinationDescription(const std::string& content, const FilterTextLookup& text);
