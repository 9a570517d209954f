/*
 * Keeps lists of name and value records as text, one database row per area. DemoRecordsText and
 * DemoParseRecords convert between the two forms, and escaping keeps separators inside values
 * apart from real ones. Reads and writes each open their own connection and run Ensure first, so
 * the table is there before the query. DemoLoadOrSeed joins these parts: it parses an existing
 * row, or stores the seed when there is none.
 */
#include "tests/support/demo/DemoState.h"

#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"

#include <stdexcept>

namespace {

void Escape(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char n = text[++i];
    // A letter other than t, n or r stands for itself, which also turns a doubled backslash into
    // one. A lone backslash at the end of the text is kept by the branch above.
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

// The table lives beside the mailboxes, under the back end's table prefix (an identifier:
// the back end refuses any other); its names are plain lower-case words that every back end
// takes unquoted.
std::string Table(CDBSql* db) { return db->TablePrefix() + "demostate"; }

// Also covers a null or closed database, so callers can pass the connection's pointer unchecked.
bool Ensure(CDBSql* db) {
  return db && db->IsOpen() &&
         db->ExecuteParams("CREATE TABLE IF NOT EXISTS " + Table(db) +
                               " (area VARCHAR(64) NOT NULL PRIMARY KEY, body TEXT)",
                           {});
}

}  // namespace

// One record a line: element, tab, value, tab... with tab, line ends and backslash escaped.
std::string DemoRecordsText(const DemoRecords& records) {
  std::string out;
  for (const DemoRecord& record : records) {
    bool first = true;
    for (const auto& [name, value] : record) {
      if (!first) out += '\t';
      first = false;
      Escape(out, name);
      out += '\t';
      Escape(out, value);
    }
    out += '\n';
  }
  return out;
}

DemoRecords DemoParseRecords(const std::string& text) {
  DemoRecords records;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a cut last line is dropped
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    DemoRecord record;
    std::vector<std::string> parts;
    size_t p = 0;
    while (true) {
      size_t tab = line.find('\t', p);
      // The line is split before unescaping, because an escaped tab is still two plain characters
      // here and cannot be taken for a separator. After the last tab the count is npos, which
      // takes the rest of the line.
      parts.push_back(Unescape(line.substr(p, tab == std::string::npos ? tab : tab - p)));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    if (line.empty()) parts.clear();
    // A name without a value is dropped: the parts a, 1, b give only a=1.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) record.emplace_back(parts[i], parts[i + 1]);
    records.push_back(std::move(record));
  }
  return records;
}

namespace {
// A missing row and a failed read must stay distinct: if a failure passed for kNone,
// DemoLoadOrSeed would write the seed over records that are still stored.
enum class Loaded { kRow, kNone, kFailed };
Loaded Load(const std::string& area, std::string& text) {
  StoreConnection c(kTableMailUser);
  if (!Ensure(c.Db())) return Loaded::kFailed;
  DbRowList rows;
  if (!c.Db()->QueryParams("SELECT body FROM " + Table(c.Db()) + " WHERE area=?", {DbValue::Text(area)}, rows))
    return Loaded::kFailed;
  if (rows.empty()) return Loaded::kNone;
  text = rows[0]["body"];
  return Loaded::kRow;
}
}  // namespace

bool DemoLoadState(const std::string& area, std::string& text) {
  // On false the caller's text is unchanged, since Load sets it only when a row was found.
  return Load(area, text) == Loaded::kRow;
}

bool DemoSaveState(const std::string& area, const std::string& text) {
  StoreConnection c(kTableMailUser);
  CDBSql* db = c.Db();
  if (!Ensure(db)) return false;
  DbRowList rows;
  if (!db->QueryParams("SELECT area FROM " + Table(db) + " WHERE area=?", {DbValue::Text(area)}, rows))
    return false;
  // The query above decides between the two statements, as area is the primary key and a second
  // insert for it would be refused.
  if (rows.empty())
    return db->ExecuteParams("INSERT INTO " + Table(db) + "(area,body) VALUES(?,?)",
                             {DbValue::Text(area), DbValue::Text(text)});
  return db->ExecuteParams("UPDATE " + Table(db) + " SET body=? WHERE area=?",
                           {DbValue::Text(text), DbValue::Text(area)});
}

DemoRecords DemoLoadOrSeed(const std::string& area, const std::function<DemoRecords()>& seed) {
  std::string text;
  switch (Load(area, text)) {
    case Loaded::kRow: return DemoParseRecords(text);
    case Loaded::kFailed: throw std::runtime_error("the demo table cannot be read");
    case Loaded::kNone: break;
  }
  // Without a seed function an empty list is stored. That row then counts as present, so a later
  // call returns no records and does not seed again.
  DemoRecords records = seed ? seed() : DemoRecords{};
  if (!DemoSaveState(area, DemoRecordsText(records)))
    throw std::runtime_error("the demo table cannot be written");
  return records;
}

std::string DemoField(const DemoRecord& record, const std::string& name) {
  // The first match wins when a name repeats, and an empty value looks the same as a missing one.
  for (const auto& [k, v] : record)
    if (k == name) return v;
  return "";
}
