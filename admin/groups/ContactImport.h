#pragma once
// The contact import as functions over bytes: the file's head (character set and column
// names), the field map and its check, the contact lines, the e-mail classification, the
// import's own "<item>" and the run that adds each contact. A value that begins with a double
// quote runs to its closing quote (a doubled quote stands for one, line breaks included), as
// the contact export writes values holding commas, quotes or line breaks.
#include <functional>
#include <string>
#include <vector>

#include "admin/groups/ContactRecord.h"

struct ContactHeader {
  bool utf8 = false;
  std::vector<std::wstring> names;  // the import field names, in file order
};
// The head of the file: the mark and "# utf-8" line say UTF-8; the header line cut at every
// ",", a leading "#" dropped from the first name.
ContactHeader ReadHeader(const std::string& bytes);

// One row per import field: checked and preset when the name is a contact field's display
// name (letter case ignored), else unchecked with no choice (-1).
struct ContactMapRow {
  std::wstring importName;
  bool checked = false;
  int field = -1;
};
std::vector<ContactMapRow> FillMapList(const ContactHeader& header);
// The column map of the rows: the field index of each checked row, -1 for the others.
std::vector<int> ColumnMap(const std::vector<ContactMapRow>& rows);
// Accepted when a checked row maps to "Name" and no two checked rows map to one field.
bool IsMapAccepted(const std::vector<ContactMapRow>& rows);

// One record of the data (its values split); true when it gives a contact.
bool ParseContactLine(const std::vector<std::wstring>& values, const std::vector<int>& map,
                      const std::vector<std::wstring>& domains, ContactRecord& rec);
// Type 0 with cn the account name when mail lies in one of the domains, else type 1.
void ClassifyContactMail(ContactRecord& rec, const std::vector<std::wstring>& domains);
// The whole file into contacts: the mark skipped, decoded by utf8, records read one by one;
// records that begin with "#" or "," (after blanks) are passed over.
std::vector<ContactRecord> ReadDataFile(const std::string& bytes, bool utf8,
                                        const std::vector<int>& map,
                                        const std::vector<std::wstring>& domains);
// "<item><cn>..</cn><type>..</type>...<uid>..</uid></item>"; false when cn is empty.
bool BuildContactItem(const ContactRecord& rec, std::wstring& item);
// 12910 with the item; true when the reply's result is "success".
bool AddContact(const ContactRecord& rec);
// Adds each contact in order; the accepted ones, in order.
std::vector<ContactRecord> RunImport(const std::vector<ContactRecord>& contacts);
