#pragma once
// The contact export's file as bytes: an optional mark and "# utf-8" line, an optional
// header of the ticked columns, then one line per contact. A value holding a comma, a double
// quote or a line break is enclosed in double quotes (inner quotes doubled) so the import
// reads it back whole.
#include <array>
#include <string>
#include <vector>

#include "admin/groups/ContactFields.h"

struct ContactExportOptions {
  std::array<bool, kContactFieldCount> columns;  // [0] "Name" is always written
  bool header = true;
  bool utf8 = false;
  ContactExportOptions() { columns.fill(true); }
};

std::wstring BuildHeaderLine(const ContactExportOptions& options);
std::wstring BuildContactLine(const ContactExportOptions& options, const ContactRecord& rec);
std::string ContactFileBytes(const ContactExportOptions& options,
                             const std::vector<ContactRecord>& contacts);
// "%s-contacts.csv" with the domain text, path separators made "_".
std::wstring ProposedContactFileName(const std::wstring& domain);
