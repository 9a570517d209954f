#pragma once
// The comma-separated files the areas write and read back: one field of a line written or
// read, and a whole file replaced only once it is complete. A field holding a comma, a
// double quote, CR or LF is enclosed in double quotes, inner quotes doubled; a field that
// begins with a double quote is read up to its closing quote (line breaks included), a
// doubled quote standing for one. Everything else is written and read byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/FileWriter.h"

// first: the line's first field, quoted also when it begins with "#" so it reads as no comment
void AppendCsvField(std::string& out, std::string_view field, bool first = false);

// Reads the field at pos into raw (emptied first) and moves pos past it: true when a comma
// followed (pos is then on the next field), false at the end of the line (pos past its line
// feed, the CR before it not part of the field) or of the bytes. A quote left open runs to
// the end of the bytes.
bool ReadCsvField(std::string_view bytes, std::size_t& pos, std::string& raw);

// The one file writer (platform/system/FileWriter.h), and the same for a wide path.
using platform::FileAccess;
using platform::FileWriteError;
using platform::WriteFileReplacing;
bool WriteFileReplacing(const std::wstring& path, std::string_view bytes,
                        FileAccess access = FileAccess::Private, FileWriteError* error = nullptr);
