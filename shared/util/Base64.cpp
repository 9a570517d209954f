/*
 * Converts between bytes and Base64 text, and handles stored values that are either plain text or
 * Base64 behind a "{BASE64}" marker. The value functions check the marker and hand the rest to the
 * plain decoder. The buffer decoders clear the whole output first and return the number of bytes
 * kept; the string forms size a buffer for them and cut it to that count.
 */
#include "shared/util/Base64.h"

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet keep the value 0, so they decode like 'A' and are not rejected.
struct DecodeTable {
  unsigned char value[256] = {};
  DecodeTable() {
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  }
};
const DecodeTable kTable;

bool IsSkipped(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Ignores letter case in the value, so "{base64}" matches too; a value shorter than 8 characters
// does not.
bool PrefixMatches(const std::string& value) {
  static const char prefix[] = "{BASE64}";
  size_t n = value.size() < 8 ? value.size() : 8;
  for (size_t i = 0; i < n; ++i) {
    char a = value[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return n == 8;
}

}  // namespace

std::string Base64Encode(const void* data, uint32_t length, bool lineBreaks) {
  std::string out;
  if (!data || length == 0) return out;
  const auto* b = static_cast<const unsigned char*>(data);
  // Four characters per started group of three bytes. A line of 76 characters holds 57 bytes, and
  // a full last line gets its break too: 57 bytes give 78 characters.
  out.reserve((length + 2) / 3 * 4 + (lineBreaks ? (length / 57 + 1) * 2 : 0));
  uint32_t written = 0;
  for (uint32_t i = 0; i < length; i += 3) {
    uint32_t left = length - i;
    // The single byte 'M' (0x4D) gives v = 0x4D0000, whose top two six-bit parts are 19 and 16:
    // "TQ==".
    uint32_t v = static_cast<uint32_t>(b[i]) << 16;
    if (left > 1) v |= static_cast<uint32_t>(b[i + 1]) << 8;
    if (left > 2) v |= b[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[v & 63] : '=';
    written += 4;
    if (lineBreaks && written % 76 == 0) out += "\r\n";
  }
  return out;
}

uint32_t Base64Encode(const void* data, uint32_t length, std::string& output, bool lineBreaks) {
  // The text is complete before output is replaced, so data may point into output.
  output = Base64Encode(data, length, lineBreaks);
  return static_cast<uint32_t>(output.size());
}

uint32_t Base64Decode(void* output, uint32_t capacity, const std::string& text) {
  if (!output || capacity == 0) return 0;
  auto* out = static_cast<unsigned char*>(output);
  std::memset(out, 0, capacity);
  uint64_t n = text.size();
  if (n == 0) return 0;
  // The bound counts all characters, white space and padding included, plus a closing zero: "TQ=="
  // needs 4 bytes of room though it yields one.
  if (capacity < 3 * ((n + 3) / 4) + 1) return 0;
  size_t pos = 0;
  uint32_t groups = 0, dropped = 0;
  while (pos < n) {
    unsigned char sym[4];
    int firstPad = -1;
    for (int k = 0; k < 4; ++k) {
      while (pos < n && IsSkipped(text[pos])) ++pos;
      // A used-up text pads the group.
      char c = pos < n ? text[pos++] : '=';
      if (c == '=' && firstPad < 0) firstPad = k;
      sym[k] = c == '=' ? 0 : kTable.value[static_cast<unsigned char>(c)];
    }
    uint32_t v =
        (uint32_t(sym[0]) << 18) | (uint32_t(sym[1]) << 12) | (uint32_t(sym[2]) << 6) | sym[3];
    unsigned char* dst = out + groups * 3;
    dst[0] = static_cast<unsigned char>(v >> 16);
    dst[1] = static_cast<unsigned char>(v >> 8);
    dst[2] = static_cast<unsigned char>(v);
    ++groups;
    if (firstPad >= 0) {
      // Pad at place 1: nothing kept; at 2 or 3: one byte; at 4: two.
      dropped = firstPad == 0 ? 3 : firstPad == 3 ? 1 : 2;
      break;
    }
  }
  uint32_t count = groups * 3 - dropped;
  // Dropped bytes are cleared so the data is followed by a zero at once.
  for (uint32_t i = count; i < groups * 3; ++i) out[i] = 0;
  if (groups * 3 < capacity) out[groups * 3] = 0;
  return count;
}

std::string Base64DecodeToString(const std::string& text) {
  std::string buf(3 * ((text.size() + 3) / 4) + 1, '\0');
  uint32_t n = Base64Decode(buf.data(), static_cast<uint32_t>(buf.size()), text);
  buf.resize(n);
  return buf;
}

std::string EncodeBase64Value(const void* data, uint32_t length) {
  return "{BASE64}" + Base64Encode(data, length, false);
}

uint32_t DecodeBase64Value(void* output, uint32_t capacity, const std::string& value) {
  if (!output || capacity == 0) return 0;
  std::memset(output, 0, capacity);
  if (value.empty()) return 0;
  if (!PrefixMatches(value)) {
    // An unmarked value is copied as it stands, cut to capacity without a closing zero when it
    // fills the buffer.
    uint32_t n = value.size() < capacity ? static_cast<uint32_t>(value.size()) : capacity;
    std::memcpy(output, value.data(), n);
    return n;
  }
  std::string rest = value.substr(8);
  if (rest.empty()) return 0;
  return Base64Decode(output, capacity, rest);
}

std::string DecodeBase64ValueToString(const std::string& value) {
  // Decoding shrinks the text, so this size meets the decoder's bound: "{BASE64}TQ==" offers 19
  // bytes where 4 are needed.
  std::string buf(value.size() + 8, '\0');
  uint32_t n = DecodeBase64Value(buf.data(), static_cast<uint32_t>(buf.size() - 1), value);
  buf.resize(n);
  return buf;
}
