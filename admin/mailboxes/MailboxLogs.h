#pragma once
// The five log pages of the modify sheet (Access, Sending, Receiving, Deleted and Password
// Changed List): one engine reading the mailbox's status document by a description per
// page - its list element, fields and kinds, columns and sort keys, totals and export.
// Each page class keeps its own sort order for the whole run of the program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/CsvFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

enum class LogKind { Time, Count, Size, Text, Folder };

struct LogFieldSpec {
  const char* element;
  LogKind kind;
  bool fromMail = false;  // taken from mail: an export never lets it start a formula
};

// What a cell shows: the field by its kind, or one of the pages' own forms.
enum class LogCell { Field, LocalRemote, RemoteType, MailDate };

struct LogColumnLayout {
  int caption;
  const wchar_t* text;
  int width;
  int field;      // shown field
  int sortField;  // the field the column sorts by
  LogCell cell = LogCell::Field;
};

struct LogExportField {
  int field;
  bool quoted = false;
  LogCell cell = LogCell::Field;  // MailDate: empty as in the list
};

struct LogPageLayout {
  int form;
  const wchar_t* caption;
  const wchar_t* label;
  const char* listElement;
  std::vector<LogFieldSpec> fields;
  std::vector<LogColumnLayout> columns;
  // the totals' elements: local count, local bytes, remote count, remote bytes (none: empty)
  std::vector<const char*> totals;
  const wchar_t* totalsGroup = L"";
  const wchar_t* localLabel = L"";
  const wchar_t* remoteLabel = L"";
  const wchar_t* suffix;
  const char* header;
  std::vector<LogExportField> line;
};

struct LogValue {
  std::int64_t number = 0;  // times signed; counts 32-bit and sizes 64-bit, both unsigned
  std::wstring text;
};
using LogEntry = std::vector<LogValue>;

struct LogSort {
  int column = 0;
  bool ascending = false;  // newest first
};

class CMailboxLogPage : public CPropertyPage {
 public:
  CMailboxLogPage(const LogPageLayout& layout, LogSort& sort);
  ~CMailboxLogPage() override { *m_alive = false; }
  void LoadEntries();
  void SortAndShow();
  void OnColumnClick(int column);
  std::wstring OnGetDispInfo(int row, int column) const;
  void OnExport();
  // The export's bytes for the entries in their shown order.
  std::string ExportText() const;
  std::wstring SuggestedFileName() const;
  const std::vector<LogEntry>& Entries() const { return m_entries; }
  const LogPageLayout& Layout() const { return m_layout; }
  LogSort& SortState() const { return m_sort; }

  std::string m_status;      // the status document
  std::wstring m_name;       // the mailbox, without its domain
  std::wstring m_domain;     // not used by the page
  std::uint32_t m_localCount = 0, m_remoteCount = 0;
  std::int64_t m_localBytes = 0, m_remoteBytes = 0;

 protected:
  bool OnInitDialog() override;

 private:
  std::wstring CellText(const LogEntry& e, int field, LogCell cell) const;
  const LogPageLayout& m_layout;
  LogSort& m_sort;
  std::vector<LogEntry> m_entries;
  CListCtrl m_list;
  // the list may ask for cells while its window is going away after the page
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CAddUserPage10 : public CMailboxLogPage {
 public:
  CAddUserPage10();
  static LogSort& Sort();
};
class CAddUserPage12 : public CMailboxLogPage {
 public:
  CAddUserPage12();
  static LogSort& Sort();
};
class CAddUserPage14 : public CMailboxLogPage {
 public:
  CAddUserPage14();
  static LogSort& Sort();
};
class CAddUserPage16 : public CMailboxLogPage {
 public:
  CAddUserPage16();
  static LogSort& Sort();
};
class CAddUserPage17 : public CMailboxLogPage {
 public:
  CAddUserPage17();
  static LogSort& Sort();
};

// Local time in the program's format; empty for a time that has no local time.
std::wstring LogTimeText(std::int64_t seconds);
// One export field: quoted when asked or when it holds a comma, a quote, CR or LF (inner
// quotes doubled); a field from mail starting with "=", "+", "-" or "@" gets an apostrophe.
std::wstring CsvField(const std::wstring& text, bool quoted, bool fromMail);

void RegisterMailboxLogForms();
