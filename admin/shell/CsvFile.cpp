/*
 * Writes and reads comma-separated text one field at a time; the caller puts in the commas and
 * line ends when writing, and when reading calls ReadCsvField with the same pos until it returns
 * false.
 */
#include "admin/shell/CsvFile.h"

#include "shared/codec/TextConv.h"

#include <cstring>

void AppendCsvField(std::string& out, std::string_view field, bool first) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos &&
      !(first && !field.empty() && field[0] == '#')) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool ReadCsvField(std::string_view bytes, std::size_t& pos, std::string& raw) {
  raw.clear();
  const std::size_t n = bytes.size();
  const char* d = bytes.data();
  std::size_t quoted = 0;  // bytes of raw that came from inside quotes
  if (pos < n && d[pos] == '"') {
    ++pos;
    while (pos < n) {
      const void* qp = std::memchr(d + pos, '"', n - pos);
      const std::size_t q = qp ? std::size_t(static_cast<const char*>(qp) - d) : n;
      raw.append(d + pos, q - pos);
      pos = q < n ? q + 1 : n;
      if (q < n && pos < n && d[pos] == '"') {
        raw += '"';
        ++pos;
      } else {
        break;
      }
    }
    quoted = raw.size();
  }
  std::size_t stop = pos;
  while (stop < n && d[stop] != ',' && d[stop] != '\n') ++stop;
  // Text after a closing quote is kept: "ab"cd gives abcd.
  raw.append(d + pos, stop - pos);
  pos = stop;
  if (pos < n && d[pos] == ',') {
    ++pos;
    return true;
  }
  // Only a CR from outside the quotes belongs to the line end: x CR LF gives x, but a CR inside
  // the quotes stays even as the last byte.
  if (raw.size() > quoted && raw.back() == '\r') raw.pop_back();
  if (pos < n) ++pos;  // the line feed
  return false;
}

bool WriteFileReplacing(const std::wstring& path, std::string_view bytes, FileAccess access,
                        FileWriteError* error) {
  return WriteFileReplacing(WideToUtf8(path), bytes, access, error);
}
