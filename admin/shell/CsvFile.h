#pragma once
// The comma-separated files the areas write and read back: one field of a line written or
// read, and a whole file replaced only once it is complete. A field holding a comma, a
// double quote, CR or LF is enclosed in double quotes, inner quotes doubled; a field that
// begins with a double quote is read up to its closing quote (line breaks included), a
// doubled quote standing for one. Everything else is written and read byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

// first: the line's first field, quoted also when it begins with "#" so it reads as no comment
void AppendCsvField(std::string& out, std::string_view field, bool first = false);

// Reads the field at pos into raw (emptied first) and moves pos past it: true when a comma
// followed (pos is then on the next field), false at the end of the line (pos past its line
// feed, the CR before it not part of the field) or of the bytes. A quote left open runs to
// the end of the bytes.
bool ReadCsvField(std::string_view bytes, std::size_t& pos, std::string& raw);

// Writes bytes to a private file (mode 0600) beside path and renames it over path, so a
// failed write leaves an existing file as it was. false on any failure (creating, writing,
// closing, renaming).
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
// The same for exports the user shares: the new file gets the rights a newly created file
// gets (the umask's), not the private mode.
bool WriteFileReplacing(const std::wstring& path, const std::string& bytes);
