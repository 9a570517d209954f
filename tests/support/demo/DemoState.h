// The demo's own records of the areas the mail data library keeps nothing for (certificates,
// POP3 accounts, scheduled tasks, rules, public folders, the queue, logs...): one row per
// area in a table "demostate" of the mailbox database, its text a list of records. The
// handlers load an area's records, let the area's stand-in answer, and store them again when
// the answer changed them, so a change is there after Refresh and after a restart.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using DemoRecord = std::vector<std::pair<std::string, std::string>>;
using DemoRecords = std::vector<DemoRecord>;

// The stored text of records and back; a malformed text reads as the records before the
// fault.
std::string DemoRecordsText(const DemoRecords& records);
DemoRecords DemoParseRecords(const std::string& text);

// An area's row: false when there is none (or the database cannot be read).
bool DemoLoadState(const std::string& area, std::string& text);
bool DemoSaveState(const std::string& area, const std::string& text);

// The area's records; when it has no row yet, seed() gives them and they are stored.
// Throws std::runtime_error when the table cannot be read or the seed not stored, so that
// nothing is answered (or written back) from records that were never read: every handler
// runs under DemoGuarded.
DemoRecords DemoLoadOrSeed(const std::string& area, const std::function<DemoRecords()>& seed);

// A record's value ("" when missing).
std::string DemoField(const DemoRecord& record, const std::string& name);

// Runs a handler: a request whose numbers a stand-in cannot read, or a demo table that
// cannot be read, is refused ("failure"), never fatal to the server.
template <class F>
std::string DemoGuarded(F&& answer) {
  try {
    return answer();
  } catch (const std::exception&) {
    return "<protocol>\r\n<result>failure</result>\r\n</protocol>\r\n";
  }
}
