#pragma once
// The text side of the settings views, without windows: the list editor's model, list files
// and the record splitter.
//
// The list model keeps the entries sorted without regard to case or in the order given, with
// an ordered index for the duplicate test, so adding many entries costs a look-up each and
// not a scan.
//
// List files: UTF-8 without a byte-order mark, one entry a line, every line ended by CR LF.
// Reading takes LF or CR LF, a last line without a line end, and at most 2047 bytes a line:
// a longer line is skipped whole.
#include <functional>
#include <set>
#include <string>
#include <vector>

inline constexpr size_t kListFileLineMax = 2047;

// Writes the lines (and a header line first when given); false when the file cannot be written.
bool WriteListFile(const std::wstring& path, const std::vector<std::wstring>& lines,
                   const std::wstring& header = {});
// The lines of a list file; false when it cannot be read or is not a text file (ImportText.h).
bool ReadListFile(const std::wstring& path, std::vector<std::wstring>& lines);
// The same over bytes in memory (the fuzz target's entry).
void SplitListFileBytes(const std::string& bytes, std::vector<std::wstring>& lines);

struct StringListOptions {
  bool sorted = true;            // false: kept in the order of adding
  bool exactDuplicates = false;  // true: case kept and duplicates compared exactly
  bool normalise = true;         // trim, tabs removed, lower case
  wchar_t separator = L';';      // Add takes several entries joined by it
  // 0 accepts; otherwise the message id of the refusal (Add checks the whole trimmed text,
  // Import each line)
  std::function<int(const std::wstring&)> validate;
};

class StringListModel {
 public:
  explicit StringListModel(StringListOptions o = {}) : m_opt(std::move(o)) {}
  const StringListOptions& Options() const { return m_opt; }

  // The entries of a reply, as they are (no normalising, duplicates kept).
  void Assign(std::vector<std::wstring> items);
  const std::vector<std::wstring>& Items() const;
  size_t Size() const { return m_opt.sorted ? m_sorted.size() : m_items.size(); }

  // One entry after normalising; false when it is empty or already listed.
  bool AddEntry(const std::wstring& text);
  // What Add does with the typed text: 0 when it was taken (even if every part was listed),
  // the validator's message id when refused, -1 when it was empty.
  int AddText(const std::wstring& typed);
  // Removes the entries at the selected positions; the position to select afterwards
  // (the caret's minus one, or 0), -1 when the list is empty.
  int Delete(const std::vector<int>& selected, int caret);
  // Ordered lists: moves an entry one place; the new position, or -1.
  int MoveUp(int index);
  int MoveDown(int index);
  // Lines of a list file added as entries (invalid and duplicate lines skipped); the count added.
  size_t Import(std::vector<std::wstring> lines);

  static std::wstring Normalise(const std::wstring& text, bool lower);

 private:
  struct Entry {
    // sorted by (folded, text): without regard to case, then exact; folded stays empty when
    // the text is its own folded form
    std::wstring folded, text;
    const std::wstring& Key() const { return folded.empty() ? text : folded; }
  };
  static Entry MakeEntry(std::wstring text);
  static bool Before(const Entry& a, const Entry& b) {
    int c = a.Key().compare(b.Key());
    return c != 0 ? c < 0 : a.text < b.text;
  }
  // Whether an entry equal to this one (by the duplicate rule) is listed.
  bool Listed(const Entry& e) const;
  void Rebuild(std::vector<std::wstring> items);

  StringListOptions m_opt;
  // Sorted lists keep their entries in a sorted vector, which is also the duplicate test's
  // ordered index; ordered lists keep their order and an index of keys beside it.
  std::vector<Entry> m_sorted;
  mutable std::vector<std::wstring> m_items;  // sorted lists: the texts, made when asked
  mutable bool m_stale = false;
  std::multiset<std::wstring> m_index;  // ordered lists: the duplicate test's keys
};

// "||" parts of a record, or ":" parts when the text holds no "||" (older servers); empty
// parts are kept.
std::vector<std::wstring> SplitRecordFields(const std::wstring& text);
