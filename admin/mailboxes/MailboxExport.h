#pragma once
// The mailbox export file as bytes: with the UTF-8 switch the mark and "# utf-8" line, the
// header of 24 column names, then one line per mailbox kept on this server. Lines end with
// CR LF; a value holding a comma, a double quote, CR or LF is enclosed in double quotes
// (inner quotes doubled), so the import reads it back whole. Dates are "%Y/%m/%d" of the
// local calendar, the one form the import reads.
#include <string>
#include <vector>

#include "admin/connection/Records.h"

// "#" and the 24 names joined with commas, CR LF; in UTF-8 or the system code page.
std::string FormatHeader(bool utf8);
// One mailbox: its 24 values joined with commas, CR LF. domain: the shown domain, for a
// record without one.
std::string FormatLine(const UserRecord& rec, const std::wstring& domain, bool utf8);
// The whole file; mailboxes with a mail host (kept on another server) are left out.
std::string ExportFileBytes(const std::vector<UserRecord>& rows, const std::wstring& domain,
                            bool utf8);
// "%s-users.csv" with the domain, path separators made "_".
std::wstring ProposedExportFileName(const std::wstring& domain);
