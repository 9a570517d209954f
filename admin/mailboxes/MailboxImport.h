#pragma once
// The mailbox import file as functions over bytes: its head (character set and column
// names), the field map from column names to mailbox fields, the data lines split into
// values, the dates, the generated passwords and the file of generated passwords.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One mailbox field the field map offers: its display name's string id and text, and the key
// a mapped column carries.
struct ImportField {
  int text;
  const wchar_t* name;
  const wchar_t* key;
};
inline constexpr std::size_t kImportFieldCount = 19;
// The 19 fields in the order the field map lists them after "--".
const ImportField* ImportFields();
// "--" and the 19 display names: the entries of the field map's choice column.
std::vector<std::wstring> FieldMapChoices();

struct ImportHeader {
  bool utf8 = false;
  std::vector<std::wstring> names;  // the column names, in file order
};
// The head of the file: the mark or a first line "# utf-8" (letter case ignored) says UTF-8,
// else the system code page; the header line is cut at every ",", a leading "#" dropped from
// the first name. Lines are read whole whatever their length.
ImportHeader ReadImportHeader(std::string_view bytes);

// One row of the field map: ticked and preset when the column name is one of the choices
// (letter case ignored); choice is the index into FieldMapChoices, -1 for none.
struct FieldMapRow {
  std::wstring column;
  bool ticked = false;
  int choice = -1;
};
std::vector<FieldMapRow> FieldMapRows(const std::vector<std::wstring>& names);
// One key per row: the field's key for a ticked row whose choice is a field, else empty.
std::vector<std::wstring> ColumnKeys(const std::vector<FieldMapRow>& rows);

// The values of each data line: the mark, the "# utf-8" line and the header line (the one
// ReadImportHeader reads) skipped at the start, decoded by utf8, lines that are empty or
// begin with "#" passed over. A value that begins with a double quote runs to its closing
// quote (a doubled quote stands for one, line breaks included); blanks are kept. The value
// vector is reused from line to line.
void ForEachImportLine(std::string_view bytes, bool utf8,
                       const std::function<void(const std::vector<std::wstring>&)>& each);

// A date value as seconds since 1970 of local midnight: the year at the start, the month at
// the sixth and the day at the ninth character. false for a value shorter than eight
// characters, a month outside 1-12, a day outside 1-31 or a date before 1970.
bool ParseImportDate(const std::wstring& value, std::uint64_t& seconds);

// "%x%X%x%X" of r5, the low 32 bits of now + r4, r3 and r1 + r2, the five numbers drawn in
// that order from the secure random source (0 to 32767 each).
std::wstring GeneratePassword(std::int64_t now);
std::wstring GeneratePassword();

// "import_result.txt": the mark, the header "Mailbox,Password,Full name" and CR LF, then the
// generated-password lines as they were recorded, all in UTF-8.
std::string ImportResultFileBytes(const std::wstring& generated);
